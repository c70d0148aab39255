// The start-up work beside the GUI thread: Qt's font database and the
// photographs, each ready before the window needs it.
#include "window/startup_preparation.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include "window/layout.h"
#include "window/photo_box.h"
#include "window/resources.h"

namespace zorvadin {

StartupPreparation::StartupPreparation() {
  registerWindowResources();
  preparePhotographs();
  fonts_ = std::thread(&StartupPreparation::warmFonts);
}

StartupPreparation::~StartupPreparation() {
  fonts_.join();
  dropPreparedPhotographs();
}

void StartupPreparation::warmFonts() {
  // Fonts made here, not shared with the GUI thread's: a font caches its
  // engine in itself.  The application's font is only measured (a new text
  // box lays out its empty document in it); the window's shows Latin and
  // Cyrillic letters.
  QFont windowFont = layout::windowFont();
  QFont applicationFont = QGuiApplication::font();
  applicationFont.setPointSizeF(applicationFont.pointSizeF());  // a copy of its own
  static_cast<void>(QFontMetricsF(applicationFont).height());
  static_cast<void>(QFontMetricsF(windowFont).horizontalAdvance(QStringLiteral("Aa Яя")));
}

}  // namespace zorvadin
