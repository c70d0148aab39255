// The photographs at one device pixel per pixel, decoded when the program
// was built, in the pixel format the raster engine draws without a copy: a
// picture box shows one without decoding its JPEG file, and so without
// loading the JPEG reader, while the program starts.
#pragma once

#include <span>

namespace zorvadin {

struct DecodedPhotograph {
  const char16_t* resource;  // the photograph's resource path
  int width;
  int height;
  int bytesPerLine;
  int format;          // a QImage::Format
  const char* pixels;  // part of the program file, aligned to 16 bytes
};

// Every photograph decoded when the program was built; none where the build
// decodes none (a build for another machine, and Windows, whose program file
// keeps to its size).
std::span<const DecodedPhotograph> decodedPhotographs();

}  // namespace zorvadin
