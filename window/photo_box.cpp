// The picture boxes: the photographs, decoded for the screen's device pixel
// ratio, possibly ahead of time on other threads, and the box that draws them.
#include "window/photo_box.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <future>
#include <utility>
#include <vector>

#include "window/decoded_photographs.h"
#include "window/layout.h"
#include "window/resources.h"

namespace zorvadin {

namespace {

// The photograph decoded when the program was built, over the pixels in the
// program file, which a pixmap made from it shares; a null image where the
// build decoded none.
QImage decodedPhotograph(const QString& file) {
  for (const DecodedPhotograph& decoded : decodedPhotographs()) {
    if (file == QStringView(decoded.resource)) {
      return QImage(reinterpret_cast<const uchar*>(decoded.pixels), decoded.width, decoded.height,
                    decoded.bytesPerLine, static_cast<QImage::Format>(decoded.format));
    }
  }
  return {};
}

// The photograph at natural size in pixels, for a screen of `ratio` device
// pixels per pixel.  Beside each photograph lies its twice-as-large drawing,
// named by Qt's convention ("quarry@2x.jpg"), which Qt's image reader gives a
// device pixel ratio of 2.  QPixmap does not look it up by itself, and
// QIcon's lookup would take the small one at 1.25 and 1.5 and stretch it; so
// on every screen finer than one device pixel per pixel the large drawing is
// used, scaled down smoothly to the screen's own pixels where the ratio is
// not 2.  At one device pixel per pixel the photograph decoded when the
// program was built is taken where there is one.  Each is decoded once per
// ratio.
QImage photographImage(const QString& file, qreal ratio) {
  if (ratio <= 1.0) {
    if (QImage decoded = decodedPhotograph(file); !decoded.isNull()) {
      return decoded;
    }
  }
  registerPhotographResources();
  if (ratio > 1.0) {
    const qsizetype dot = file.lastIndexOf(u'.');
    QImage large(file.left(dot) + QStringLiteral("@2x") + file.mid(dot));
    if (!large.isNull()) {
      if (!qFuzzyCompare(large.devicePixelRatio(), ratio)) {
        const QSizeF natural = QSizeF(large.size()) / large.devicePixelRatio();
        // Rounded up, so that the last column and row still cover a whole
        // pixel; what lies beyond the box is cut off anyway.
        large = large.scaled(static_cast<int>(std::ceil(natural.width() * ratio)),
                             static_cast<int>(std::ceil(natural.height() * ratio)),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        large.setDevicePixelRatio(ratio);
      }
      return large;
    }
  }
  return QImage(file);
}

// The photographs being decoded on another thread (preparePhotographs), by
// file, with the ratio they are decoded for.  Touched on the GUI thread only.
struct PendingPhotograph {
  QString file;
  qreal ratio = 1.0;
  std::future<QImage> image;
};
std::vector<PendingPhotograph>& pendingPhotographs() {
  static std::vector<PendingPhotograph> pending;
  return pending;
}

QPixmap photograph(const QString& file, qreal ratio) {
  for (PendingPhotograph& pending : pendingPhotographs()) {
    if (pending.file == file && pending.image.valid()) {
      QImage image = pending.image.get();
      if (qFuzzyCompare(pending.ratio, ratio)) {
        return QPixmap::fromImage(std::move(image));
      }
    }
  }
  return QPixmap::fromImage(photographImage(file, ratio));
}

}  // namespace

void preparePhotographs() {
  // What a window not yet on a screen reports, as the picture boxes are.
  const qreal ratio = qGuiApp->devicePixelRatio();
  for (const layout::Control& c : layout::kControls) {
    if (c.kind == layout::Kind::Picture) {
      QString file = layout::qstring(c.caption);
      if (ratio <= 1.0 && !decodedPhotograph(file).isNull()) {
        continue;  // nothing to decode
      }
      pendingPhotographs().push_back(
          {file, ratio, std::async(std::launch::async, photographImage, file, ratio)});
    }
  }
}

void dropPreparedPhotographs() { pendingPhotographs().clear(); }

PhotoBox::PhotoBox(QString file, QWidget* parent) : QLabel(parent), file_(std::move(file)) {
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  shownRatio_ = devicePixelRatioF();
  photograph_ = photograph(file_, shownRatio_);
  setPixmap(photograph_);
}

void PhotoBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  const qreal ratio = devicePixelRatioF();
  if (!qFuzzyCompare(ratio, shownRatio_)) {
    shownRatio_ = ratio;
    photograph_ = photograph(file_, ratio);
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRect inside = contentsRect();
  painter.setClipRect(inside);
  painter.drawPixmap(inside.topLeft(), photograph_);
}

}  // namespace zorvadin
