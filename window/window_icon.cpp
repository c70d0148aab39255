// The hamburger icon: the small drawing for the first frame, the large ones
// decoded beside it on another thread, or after it.
#include "window/window_icon.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <array>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace zorvadin {

namespace {

// The sides of the hamburger's drawings, the 32-pixel one first.
constexpr std::array<int, 5> kSides{32, 48, 64, 128, 256};

// One of the hamburger's PNG drawings.  Told the format, the reader goes
// straight to Qt's own PNG decoder; asked to find it out, it would load every
// image format plugin (GIF, ICO, JPEG) to ask each whether it reads "png".
// Safe on any thread.
QImage hamburgerDrawing(const QString& file) {
  QImageReader reader(file, QByteArrayLiteral("png"));
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

QImage hamburgerDrawingOfSide(int side) {
  return side == kSides.front()
             ? hamburgerDrawing(QStringLiteral(":/zorvadin/hamburger.png"))
             : hamburgerDrawing(QStringLiteral(":/zorvadin/icons/hamburger-%1.png").arg(side));
}

// The drawings larger than the 32-pixel one, in the order of kSides.
using LargeDrawings = std::array<QImage, kSides.size() - 1>;

// The 32-pixel hamburger alone: one small picture to decode before the
// first frame.
QIcon smallHamburgerIcon() {
  return QIcon(QPixmap::fromImage(hamburgerDrawingOfSide(kSides.front())));
}

// The hamburger at every size, chosen and scaled as Qt's own icon of the five
// drawings would (the smallest drawing at least as large as asked, else the
// largest, scaled down smoothly to fit), but holding each drawing only until
// it is first asked for.  The platform asks for each size once, as the icon
// is given to the window, and keeps what it made of them; an icon holding on
// to all five would keep 350 KiB the window never shows again.  A size asked
// for again is decoded again.
class HamburgerIconEngine final : public QIconEngine {
 public:
  explicit HamburgerIconEngine(LargeDrawings large) {
    held_.front() = QPixmap::fromImage(hamburgerDrawingOfSide(kSides.front()));
    for (std::size_t i = 0; i < large.size(); ++i) {
      held_.at(i + 1) = QPixmap::fromImage(std::move(large.at(i)));
    }
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/) override {
    const std::size_t chosen = bestFor(size);
    QPixmap drawing = std::exchange(held_.at(chosen), QPixmap());
    if (drawing.isNull()) {
      drawing = QPixmap::fromImage(hamburgerDrawingOfSide(kSides.at(chosen)));
    }
    const QSize fitted = fittedSize(drawing.size(), size);
    if (drawing.size() != fitted) {
      drawing = drawing.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (mode != QIcon::Normal) {
      QStyleOption option;
      option.palette = QGuiApplication::palette();
      drawing = QApplication::style()->generatedIconPixmap(mode, drawing, &option);
    }
    return drawing;
  }

  QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
    const int side = kSides.at(bestFor(size));
    return fittedSize(QSize(side, side), size);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }

  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    QList<QSize> sizes;
    if (mode == QIcon::Normal && state == QIcon::Off) {
      for (const int side : kSides) {
        sizes.append(QSize(side, side));
      }
    }
    return sizes;
  }

  [[nodiscard]] QIconEngine* clone() const override { return new HamburgerIconEngine(*this); }

 private:
  // As Qt's icon compares its drawings: by area.
  static std::size_t bestFor(const QSize& size) {
    const qint64 asked = qint64{size.width()} * size.height();
    for (std::size_t i = 0; i < kSides.size(); ++i) {
      if (qint64{kSides.at(i)} * kSides.at(i) >= asked) {
        return i;
      }
    }
    return kSides.size() - 1;
  }

  static QSize fittedSize(QSize drawing, const QSize& asked) {
    if (drawing.width() > asked.width() || drawing.height() > asked.height()) {
      drawing.scale(asked, Qt::KeepAspectRatio);
    }
    return drawing;
  }

  std::array<QPixmap, kSides.size()> held_;
};

QIcon hamburgerIcon(LargeDrawings large) {
  return QIcon(new HamburgerIconEngine(std::move(large)));
}

LargeDrawings decodeLargeDrawings() {
  LargeDrawings large;
  for (std::size_t i = 0; i < large.size(); ++i) {
    large.at(i) = hamburgerDrawingOfSide(kSides.at(i + 1));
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
// starts with the small icon, and this filter gives it every size: just
// after it is mapped, before its first frame, where the large drawings were
// decoded on another thread meanwhile, else once its first frame has been
// painted.  Given before the first frame, the large sizes cost less of the
// peak memory than after it (the memory the platform's conversions take and
// give back is reused by what follows); decoded on the GUI thread then, they
// would cost 4 ms.
class FullIcon final : public QObject {
 public:
  explicit FullIcon(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::Paint)) {
      // Queued: from Show, the sizes are handed to the platform just after
      // the window is mapped, before its first frame, so that the mapping
      // need not wait for 350 KiB of icon; from the first Paint, once the
      // frame is on the screen.
      const bool shown = event->type() == QEvent::Show;
      if (!shown) {
        window_->removeEventFilter(this);
      }
      QMetaObject::invokeMethod(
          this, [this, shown] { give(shown); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  // Every size, with the drawings decoded on another thread; from the first
  // Paint, decoded here where none were.
  void give(bool shown) {
    if (given_) {
      return;
    }
    std::optional<LargeDrawings> large = takePreparedDrawings();
    if (!large && shown) {
      return;  // none prepared: once the first frame is painted
    }
    given_ = true;
    window_->removeEventFilter(this);
    window_->setWindowIcon(hamburgerIcon(large ? std::move(*large) : decodeLargeDrawings()));
    deleteLater();
  }

  QWidget* window_;
  bool given_ = false;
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
