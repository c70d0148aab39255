// What a screen reader reads of the lists: each list is labelled by the label
// over it, and its children are its rows, in order, named by their stones,
// with the chosen row selected and focused, also after a load has taken a
// row from the pile and put one into the cart, and after rows came and went
// anywhere in a list; a row that stayed keeps its interface, one that went
// is let go.
#include "window/accessible_list.h"

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "fixed_random.h"
#include "logic/form_state.h"
#include "window/main_window.h"

using zorvadin::MainWindow;

namespace {

bool onWindows() { return QGuiApplication::platformName() == QLatin1String("windows"); }

// The rows as the list's interface tells them, against the list itself:
// each child is the row at its number, with the row's text, its list as its
// parent, selected and focused as the list has it, and the same interface
// each time it is asked for; the table over them says the same.
void verifyRows(const QListWidget& list, const char* what) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(
      const_cast<QListWidget*>(&list));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  QVERIFY2(iface != nullptr, what);
  QCOMPARE(iface->role(), QAccessible::List);
  QCOMPARE(iface->childCount(), list.count());
  QAccessibleTableInterface* table = iface->tableInterface();
  QVERIFY2(table != nullptr, what);
  QCOMPARE(table->rowCount(), list.count());
  QList<int> selected;
  for (int row = 0; row < list.count(); ++row) {
    const QByteArray where = QByteArray(what) + " row " + QByteArray::number(row);
    QAccessibleInterface* child = iface->child(row);
    QVERIFY2(child != nullptr && child->isValid(), where);
    QCOMPARE(child->role(), QAccessible::ListItem);
    QCOMPARE(child->text(QAccessible::Name), list.item(row)->text());
    QVERIFY2(child->parent() == iface, where);
    QCOMPARE(iface->indexOfChild(child), row);
    QVERIFY2(iface->child(row) == child, where);
    QVERIFY2(table->cellAt(row, 0) == child, where);
    QCOMPARE(child->state().selected, list.item(row)->isSelected());
    QCOMPARE(child->state().focused, list.currentRow() == row);
    if (list.item(row)->isSelected()) {
      selected.append(row);
    }
  }
  QVERIFY2(iface->child(list.count()) == nullptr, what);
  QCOMPARE(table->selectedRows(), selected);
  QCOMPARE(iface->focusChild(), list.currentRow() < 0 ? nullptr : iface->child(list.currentRow()));
}

}  // namespace

class AccessibleListTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { zorvadin::installAccessibleLists(); }

  // Each list is labelled by the label standing over it, which has the
  // list's name: Orca shows a list on the braille display by that label.
  void listsAreLabelledByTheLabelsOverThem() {
    zorvadin::testing::FixedRandom random;
    MainWindow window(random);
    for (const int index : {zorvadin::kPile, zorvadin::kCart}) {
      auto* list = window.findChild<QListWidget*>(QStringLiteral("List1_%1").arg(index));
      auto* label = window.findChild<QLabel*>(QStringLiteral("Label1_%1").arg(index));
      QVERIFY(list != nullptr && label != nullptr);
      if (onWindows()) {
        // UI Automation reads Qt's own interface there.
        QVERIFY(zorvadin::accessibleListFactory(QStringLiteral("QListWidget"), list) == nullptr);
        continue;
      }
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
      const auto labels = iface->relations(QAccessible::Label);
      QCOMPARE(labels.size(), 1);
      QCOMPARE(labels.front().first, QAccessible::queryAccessibleInterface(label));
      QCOMPARE(labels.front().first->text(QAccessible::Name), iface->text(QAccessible::Name));
      QCOMPARE(iface->text(QAccessible::Name), list->accessibleName());
      QCOMPARE(iface->text(QAccessible::Description), list->toolTip());
      QVERIFY(iface->relations(QAccessible::Labelled).isEmpty());
    }
  }

  // A stone loaded by keys: the chosen row is selected and focused, and
  // after the load the pile's rows after it keep their interfaces, the row
  // that went is let go, and the cart has the stone as its row.
  void rowsFollowALoad() {
    if (onWindows()) {
      QSKIP("On Windows the lists keep Qt's own interface");
    }
    zorvadin::testing::FixedRandom random;
    MainWindow window(random);
    window.open();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* pile = window.findChild<QListWidget*>(QStringLiteral("List1_0"));
    auto* cart = window.findChild<QListWidget*>(QStringLiteral("List1_1"));
    const auto key = [](Qt::Key pressed, int times) {
      for (int i = 0; i < times; ++i) {
        QTest::keyClick(QApplication::focusWidget(), pressed);
      }
    };
    key(Qt::Key_Tab, 5);  // to "Пореден курс", which hands the focus to the pile
    key(Qt::Key_Enter, 1);
    QCOMPARE(QApplication::focusWidget(), pile);
    key(Qt::Key_Down, 3);  // the third stone, 16
    QCOMPARE(pile->currentRow(), 2);
    verifyRows(*pile, "the third stone chosen");
    verifyRows(*cart, "the empty cart");
    QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(pile);
    const QAccessible::Id loaded = QAccessible::uniqueId(rows->child(2));
    QAccessibleInterface* next = rows->child(3);
    QCOMPARE(next->text(QAccessible::Name), QStringLiteral("19"));

    key(Qt::Key_Enter, 1);
    QCOMPARE(cart->count(), 1);
    verifyRows(*pile, "the pile after the load");
    verifyRows(*cart, "the cart after the load");
    QCOMPARE(QAccessible::queryAccessibleInterface(cart)->child(0)->text(QAccessible::Name),
             QStringLiteral("16"));
    QVERIFY(rows->child(2) == next);
    QVERIFY(QAccessible::accessibleInterface(loaded) == nullptr);
  }

  // Rows taken away and put in at the start, in the middle and at the end,
  // and all of them replaced; the list is told of it as a screen reader's
  // event tells it, or not at all, as when none listens.
  void rowsFollowTheirList_data() {
    QTest::addColumn<std::function<void(QListWidget&)>>("change");
    QTest::addColumn<bool>("told");
    const QList<std::pair<const char*, std::function<void(QListWidget&)>>> changes{
        {"first row taken", [](QListWidget& l) { delete l.takeItem(0); }},
        {"middle rows taken",
         [](QListWidget& l) {
           delete l.takeItem(2);
           delete l.takeItem(2);
         }},
        {"last row taken", [](QListWidget& l) { delete l.takeItem(l.count() - 1); }},
        {"the chosen row taken", [](QListWidget& l) { delete l.takeItem(l.currentRow()); }},
        {"row put in first", [](QListWidget& l) { l.insertItem(0, QStringLiteral("new")); }},
        {"rows put in the middle",
         [](QListWidget& l) {
           l.insertItems(3, {QStringLiteral("new"), QStringLiteral("newer")});
         }},
        {"row added last", [](QListWidget& l) { l.addItem(QStringLiteral("new")); }},
        {"one row taken, one put in",
         [](QListWidget& l) {
           delete l.takeItem(1);
           l.insertItem(4, QStringLiteral("new"));
         }},
        {"all rows replaced",
         [](QListWidget& l) {
           l.clear();
           l.addItems({QStringLiteral("x"), QStringLiteral("y")});
           l.setCurrentRow(1);
         }},
        {"every row taken", [](QListWidget& l) { l.clear(); }},
    };
    for (const auto& [name, change] : changes) {
      QTest::addRow("%s, told", name) << change << true;
      QTest::addRow("%s, untold", name) << change << false;
    }
  }
  void rowsFollowTheirList() {
    if (onWindows()) {
      QSKIP("On Windows the lists keep Qt's own interface");
    }
    QFETCH(std::function<void(QListWidget&)>, change);
    QFETCH(bool, told);
    auto list = std::make_unique<QListWidget>();
    list->addItems({"a", "b", "c", "d", "e", "f"});
    list->setCurrentRow(3);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list.get());
    QHash<QString, QAccessibleInterface*> before;
    QHash<QString, QAccessible::Id> ids;
    for (int row = 0; row < list->count(); ++row) {
      before.insert(list->item(row)->text(), iface->child(row));
      ids.insert(list->item(row)->text(), QAccessible::uniqueId(iface->child(row)));
    }

    change(*list);
    if (told) {
      QAccessibleTableModelChangeEvent event(list.get(),
                                             QAccessibleTableModelChangeEvent::ModelReset);
      iface->tableInterface()->modelChange(&event);
    }
    verifyRows(*list, QTest::currentDataTag());
    QStringList stayed;
    for (int row = 0; row < list->count(); ++row) {
      const QString text = list->item(row)->text();
      if (before.contains(text) && ids.contains(text)) {
        stayed.append(text);
        QVERIFY2(iface->child(row) == before.value(text), qPrintable(text));
      }
    }
    for (auto at = ids.constBegin(); at != ids.constEnd(); ++at) {
      // Untold, a row that went may linger until the list next looks for
      // a row, but never as a row.
      QAccessibleInterface* gone = QAccessible::accessibleInterface(at.value());
      if (!stayed.contains(at.key())) {
        QVERIFY2(gone == nullptr || (!told && !gone->isValid()), qPrintable(at.key()));
      }
    }
  }
};

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  AccessibleListTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "accessible_list_test.moc"
