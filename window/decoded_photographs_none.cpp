// A build that decodes no photographs ahead: the picture boxes decode their
// JPEG files.
#include "window/decoded_photographs.h"

namespace zorvadin {

std::span<const DecodedPhotograph> decodedPhotographs() { return {}; }

}  // namespace zorvadin
