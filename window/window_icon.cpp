// The hamburger icon: the small drawing for the first frame, the large ones
// decoded beside it on another thread, or after it.
#include "window/window_icon.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace zorvadin {

namespace {

constexpr std::array<int, 4> kLargeSizes{48, 64, 128, 256};

// One of the hamburger's PNG drawings.  Told the format, the reader goes
// straight to Qt's own PNG decoder; asked to find it out, it would load every
// image format plugin (GIF, ICO, JPEG) to ask each whether it reads "png".
// Safe on any thread.
QImage hamburgerDrawing(const QString& file) {
  QImageReader reader(file, QByteArrayLiteral("png"));
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

QImage largeHamburgerDrawing(int size) {
  return hamburgerDrawing(QStringLiteral(":/zorvadin/icons/hamburger-%1.png").arg(size));
}

using LargeDrawings = std::array<QImage, kLargeSizes.size()>;

// The 32-pixel hamburger alone: one small picture to decode before the
// first frame.
QIcon smallHamburgerIcon() {
  return QIcon(QPixmap::fromImage(hamburgerDrawing(QStringLiteral(":/zorvadin/hamburger.png"))));
}

QIcon hamburgerIcon(LargeDrawings large) {
  QIcon icon = smallHamburgerIcon();
  for (QImage& drawing : large) {
    icon.addPixmap(QPixmap::fromImage(std::move(drawing)));
  }
  return icon;
}

LargeDrawings decodeLargeDrawings() {
  LargeDrawings large;
  for (std::size_t i = 0; i < kLargeSizes.size(); ++i) {
    large.at(i) = largeHamburgerDrawing(kLargeSizes.at(i));
  }
  return large;
}

// The large drawings being decoded on another thread, if they are.  Touched
// on the GUI thread only.
std::future<LargeDrawings>& preparedDrawings() {
  static std::future<LargeDrawings> prepared;
  return prepared;
}

// The prepared drawings, or none where no preparation was made, it did not
// run, or a window took them already.
std::optional<LargeDrawings> takePreparedDrawings() {
  std::future<LargeDrawings>& prepared = preparedDrawings();
  if (!prepared.valid()) {
    return std::nullopt;
  }
  try {
    return prepared.get();
  } catch (const std::future_error&) {  // the preparation was dropped unrun
    return std::nullopt;
  }
}

// Decoding the four large icon sizes, and handing them to the platform, is
// a tenth of the start-up; the first frame needs none of it.  So the window
// starts with the small icon, and this filter gives it every size: as it is
// shown, where the large drawings were decoded on another thread meanwhile,
// else once its first frame has been painted.  Given before the first frame,
// the large sizes cost 0.65 MiB less of the peak memory than after it (the
// memory the platform's conversions take and give back is reused by what
// follows); decoded on the GUI thread then, they would cost 4 ms.
class FullIcon final : public QObject {
 public:
  explicit FullIcon(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) {
      return false;
    }
    if (event->type() == QEvent::Show) {
      if (std::optional<LargeDrawings> large = takePreparedDrawings()) {
        window_->removeEventFilter(this);
        window_->setWindowIcon(hamburgerIcon(std::move(*large)));
        deleteLater();
      }
    } else if (event->type() == QEvent::Paint) {
      window_->removeEventFilter(this);
      // Queued, so that the frame reaches the screen first.
      QMetaObject::invokeMethod(
          this,
          [this] {
            window_->setWindowIcon(hamburgerIcon(decodeLargeDrawings()));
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
  new FullIcon(&window);
}

std::function<void()> hamburgerIconPreparation() {
  auto task = std::make_shared<std::packaged_task<LargeDrawings()>>(&decodeLargeDrawings);
  preparedDrawings() = task->get_future();
  return [task] { (*task)(); };
}

void dropPreparedHamburgerIcon() { preparedDrawings() = {}; }

}  // namespace zorvadin
