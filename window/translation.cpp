// Qt's Bulgarian translation, installed for the whole application.
#include "window/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zorvadin {

bool installBulgarianTranslation() {
  static QTranslator translator;
  if (!translator.isEmpty()) {
    return true;
  }
  if (!translator.load(QStringLiteral("qtbase_bg"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  return QCoreApplication::installTranslator(&translator);
}

}  // namespace zorvadin
