// Qt's Bulgarian translation, installed for the whole application from the
// copy compiled into the program.
#include "window/translation.h"

#include <QCoreApplication>
#include <QTranslator>

#include "window/resources.h"

namespace zorvadin {

bool installBulgarianTranslation() {
  static QTranslator translator;
  if (!translator.isEmpty()) {
    return true;
  }
  registerWindowResources();
  if (!translator.load(QStringLiteral("qtbase_bg"), QStringLiteral(":/zorvadin/translations"))) {
    return false;
  }
  return QCoreApplication::installTranslator(&translator);
}

}  // namespace zorvadin
