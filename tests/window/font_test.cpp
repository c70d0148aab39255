// Every control shows the window's font, also where the platform gives
// classes of controls fonts of their own, as Windows gives item views its
// "MS Shell Dlg 2" at 8 points.
#include <QApplication>
#include <QFontInfo>
#include <QTest>
#include <memory>

#include "fixed_random.h"
#include "window/layout.h"
#include "window/main_window.h"

namespace layout = zorvadin::layout;

namespace {

// A font no control of the window may show: small, bold, italic, underlined,
// sans serif.
QFont foreignFont() {
  QFont font(QStringLiteral("DejaVu Sans"), 7);
  font.setBold(true);
  font.setItalic(true);
  font.setUnderline(true);
  return font;
}

QString described(const QFontInfo& font) {
  return QStringLiteral("%1 %2 pt%3%4%5")
      .arg(font.family())
      .arg(font.pointSize())
      .arg(font.bold() ? QStringLiteral(" bold") : QString())
      .arg(font.italic() ? QStringLiteral(" italic") : QString())
      .arg(font.underline() ? QStringLiteral(" underlined") : QString());
}

}  // namespace

class FontTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The rows run in order and a class font, once set, stays for the whole
  // application: each row adds its classes to the ones before.
  void everyControlShowsTheWindowsFont_data() {
    QTest::addColumn<QStringList>("classes");
    QTest::newRow("no class-specific fonts") << QStringList{};
    QTest::newRow("item views with a font of their own, as on Windows")
        << QStringList{QStringLiteral("QAbstractItemView")};
    QTest::newRow("every kind of control with a font of its own")
        << QStringList{QStringLiteral("QListWidget"),    QStringLiteral("QAbstractScrollArea"),
                       QStringLiteral("QPlainTextEdit"), QStringLiteral("QLineEdit"),
                       QStringLiteral("QPushButton"),    QStringLiteral("QAbstractButton"),
                       QStringLiteral("QLabel"),         QStringLiteral("QFrame")};
  }
  void everyControlShowsTheWindowsFont() {
    QFETCH(QStringList, classes);
    for (const QString& name : classes) {
      QApplication::setFont(foreignFont(), name.toLatin1().constData());
    }
    zorvadin::testing::FixedRandom random;
    zorvadin::MainWindow window(random);
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QFontInfo expected(window.font());
    QCOMPARE(expected.pointSize(), layout::kFontPoints);
    // The foreign font must really look different, or the row proves nothing.
    QVERIFY(described(QFontInfo(foreignFont())) != described(expected));
    QStringList wrong;
    for (const layout::Control& c : layout::kControls) {
      const auto* widget =
          window.findChild<QWidget*>(layout::objectName(c), Qt::FindDirectChildrenOnly);
      QVERIFY(widget != nullptr);
      const QFontInfo shown(widget->font());
      if (described(shown) != described(expected)) {
        wrong << layout::objectName(c) + QStringLiteral(": ") + described(shown);
      }
    }
    QVERIFY2(wrong.isEmpty(),
             qPrintable(QStringLiteral("expected %1; %2")
                            .arg(described(expected), wrong.join(QStringLiteral("; ")))));
  }
};

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  FontTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "font_test.moc"
