// A build step: decodes the photographs with Qt's own image readers and
// writes their pixels, as the raster engine draws them, into a C++ source of
// the program, so that the window shows them without decoding anything.
//
//   zorvadin_decode_photographs OUTPUT.cpp RESOURCE=FILE [RESOURCE=FILE ...]
//
// RESOURCE is the photograph's resource path (":/zorvadin/quarry.jpg"), FILE
// the file it is made from.  It runs on the machine that builds the program
// and for it: the pixels are written in that machine's byte order.
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace {

int fail(const QString& message) {
  std::fprintf(stderr, "zorvadin_decode_photographs: %s\n", qPrintable(message));
  return 1;
}

// The C++ text of `bytes` as one string literal, in lines of 32 bytes, each
// byte as an octal escape of three digits (one that never runs into the
// next character).
QByteArray literal(const uchar* bytes, qsizetype size) {
  QByteArray text;
  text.reserve(size * 4 + size / 8 + 8);
  static const char digits[] = "01234567";
  for (qsizetype i = 0; i < size; ++i) {
    if (i % 32 == 0) {
      text += i == 0 ? "    \"" : "\"\n    \"";
    }
    const uchar b = bytes[i];
    const char escape[] = {'\\', digits[(b >> 6) & 7], digits[(b >> 3) & 7], digits[b & 7]};
    text.append(escape, sizeof escape);
  }
  text += '"';
  return text;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() < 3) {
    return fail(QStringLiteral("usage: OUTPUT.cpp RESOURCE=FILE [RESOURCE=FILE ...]"));
  }
  const QString output = arguments.at(1);
  QByteArray pixels;
  QByteArray table;
  int number = 0;
  for (const QString& argument : arguments.mid(2)) {
    const qsizetype equals = argument.indexOf(u'=');
    if (equals <= 0) {
      return fail(QStringLiteral("not RESOURCE=FILE: ") + argument);
    }
    const QString resource = argument.left(equals);
    const QString file = argument.mid(equals + 1);
    QImage image(file);
    if (image.isNull()) {
      return fail(QStringLiteral("cannot read ") + file);
    }
    // The formats the raster engine draws without converting a copy first.
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    image = image.convertToFormat(format);
    const QByteArray name = "kPixels" + QByteArray::number(number++);
    pixels += "alignas(16) const char " + name + "[] =\n" +
              literal(image.constBits(), image.sizeInBytes()) + ";\n\n";
    table += "    {u\"" + resource.toUtf8() + "\", " + QByteArray::number(image.width()) + ", " +
             QByteArray::number(image.height()) + ", " + QByteArray::number(image.bytesPerLine()) +
             ", " + QByteArray::number(static_cast<int>(format)) + ", " + name + "},\n";
  }
  QByteArray source =
      "// Made by zorvadin_decode_photographs from the photographs; not to be edited.\n"
      "#include \"window/decoded_photographs.h\"\n\n"
      "namespace zorvadin {\n\nnamespace {\n\n" +
      pixels + "const DecodedPhotograph kDecoded[] = {\n" + table +
      "};\n\n}  // namespace\n\n"
      "std::span<const DecodedPhotograph> decodedPhotographs() { return kDecoded; }\n\n"
      "}  // namespace zorvadin\n";
  QFile out(output);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(source) != source.size() ||
      !out.flush()) {
    return fail(QStringLiteral("cannot write ") + output);
  }
  return 0;
}
