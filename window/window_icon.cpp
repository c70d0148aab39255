// The hamburger icon: the small drawing for the first frame, the large ones
// after it.
#include "window/window_icon.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

namespace zorvadin {

namespace {

// One of the hamburger's PNG drawings.  Told the format, the reader goes
// straight to Qt's own PNG decoder; asked to find it out, it would load every
// image format plugin (GIF, ICO, JPEG) to ask each whether it reads "png".
QPixmap hamburgerPicture(const QString& file) {
  QImageReader reader(file, QByteArrayLiteral("png"));
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

// The 32-pixel hamburger alone: one small picture to decode before the
// first frame.
QIcon smallHamburgerIcon() {
  return QIcon(hamburgerPicture(QStringLiteral(":/zorvadin/hamburger.png")));
}

QIcon hamburgerIcon() {
  QIcon icon = smallHamburgerIcon();
  for (const int size : {48, 64, 128, 256}) {
    icon.addPixmap(hamburgerPicture(QStringLiteral(":/zorvadin/icons/hamburger-%1.png").arg(size)));
  }
  return icon;
}

// Decoding the four large icon sizes, and handing them to the platform, is
// a tenth of the start-up; the first frame needs none of it.  So the window
// starts with the small icon, and this filter gives it every size once its
// first frame has been painted.
class FullIconAfterFirstFrame final : public QObject {
 public:
  explicit FullIconAfterFirstFrame(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Paint) {
      window_->removeEventFilter(this);
      // Queued, so that the frame reaches the screen first.
      QMetaObject::invokeMethod(
          this,
          [this] {
            window_->setWindowIcon(hamburgerIcon());
            deleteLater();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

void giveHamburgerIcon(QWidget& window) {
  window.setWindowIcon(smallHamburgerIcon());
  new FullIconAfterFirstFrame(&window);
}

}  // namespace zorvadin
