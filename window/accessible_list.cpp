// The lists' own interface.  A list is a widget's interface (which gives the
// label relation, the name, the description, the states, the place and the
// parent) with a child for each row, and a one-column table over the rows,
// as Qt's own interface of a list is: the AT-SPI bridge tells a client that
// a table manages its descendants, and Orca then asks the list for its rows
// afresh rather than keeping them.  A row stands on its model index, which
// follows the row as rows before it come and go; the interface of a row that
// went is let go.
#include "window/accessible_list.h"

#include <QAbstractItemModel>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>

namespace zorvadin {

namespace {

class ListInterface;

// A row of a list: a list item with the row's text, selectable, and its one
// action, which chooses the row or lets it go.
class RowInterface final : public QAccessibleInterface,
                           public QAccessibleTableCellInterface,
                           public QAccessibleActionInterface {
 public:
  RowInterface(QAbstractItemView* view, const QModelIndex& index) : view_(view), index_(index) {}

  [[nodiscard]] bool isValid() const override {
    return view_ != nullptr && view_->model() != nullptr && index_.isValid();
  }
  [[nodiscard]] QObject* object() const override { return nullptr; }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    return view_ == nullptr ? nullptr : QAccessible::queryAccessibleInterface(view_);
  }
  [[nodiscard]] QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  [[nodiscard]] int childCount() const override { return 0; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* /*child*/) const override {
    return -1;
  }
  [[nodiscard]] QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override {
    return nullptr;
  }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ListItem; }

  [[nodiscard]] QString text(QAccessible::Text type) const override {
    if (!isValid()) {
      return {};
    }
    if (type == QAccessible::Name) {
      const QString spoken = index_.data(Qt::AccessibleTextRole).toString();
      return spoken.isEmpty() ? index_.data(Qt::DisplayRole).toString() : spoken;
    }
    if (type == QAccessible::Description) {
      return index_.data(Qt::AccessibleDescriptionRole).toString();
    }
    return {};
  }
  void setText(QAccessible::Text /*type*/, const QString& text) override {
    if (isValid() && (index_.flags() & Qt::ItemIsEditable) != 0) {
      view_->model()->setData(index_, text);
    }
  }

  // Where the row is drawn, on the screen; none for a row not laid out.
  [[nodiscard]] QRect rect() const override {
    if (!isValid()) {
      return {};
    }
    QRect drawn = view_->visualRect(index_);
    if (!drawn.isNull()) {
      drawn.translate(view_->viewport()->mapTo(view_, QPoint(0, 0)));
      drawn.translate(view_->mapToGlobal(QPoint(0, 0)));
    }
    return drawn;
  }

  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      return state;
    }
    const QRect shown(view_->mapToGlobal(QPoint(0, 0)), view_->size());
    state.invisible = !shown.intersects(rect());
    state.selected = view_->selectionModel()->isSelected(index_);
    state.focused = view_->selectionModel()->currentIndex() == index_;
    const QVariant check = index_.data(Qt::CheckStateRole);
    state.checked = check.toInt() == Qt::Checked;
    const Qt::ItemFlags flags = index_.flags();
    state.checkable = (flags & Qt::ItemIsUserCheckable) != 0 && check.isValid();
    if ((flags & Qt::ItemIsSelectable) != 0) {
      state.selectable = true;
      state.focusable = true;
      state.multiSelectable = view_->selectionMode() == QAbstractItemView::MultiSelection;
      state.extSelectable = view_->selectionMode() == QAbstractItemView::ExtendedSelection;
    }
    state.editable = (flags & Qt::ItemIsEditable) != 0;
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface) {
      return static_cast<QAccessibleTableCellInterface*>(this);
    }
    if (type == QAccessible::ActionInterface) {
      return static_cast<QAccessibleActionInterface*>(this);
    }
    return nullptr;
  }

  // The row as a cell of the list's one column.
  [[nodiscard]] bool isSelected() const override { return isValid() && state().selected; }
  [[nodiscard]] QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  [[nodiscard]] QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  [[nodiscard]] int columnIndex() const override { return isValid() ? index_.column() : -1; }
  [[nodiscard]] int rowIndex() const override { return isValid() ? index_.row() : -1; }
  [[nodiscard]] int columnExtent() const override { return 1; }
  [[nodiscard]] int rowExtent() const override { return 1; }
  [[nodiscard]] QAccessibleInterface* table() const override { return parent(); }

  // Toggle chooses the row, or lets a chosen row go where the list can be
  // left with none chosen.
  [[nodiscard]] QStringList actionNames() const override { return {toggleAction()}; }
  [[nodiscard]] QStringList keyBindingsForAction(const QString& /*actionName*/) const override {
    return {};
  }
  void doAction(const QString& actionName) override {
    if (actionName != toggleAction() || !isValid() ||
        view_->selectionMode() == QAbstractItemView::NoSelection) {
      return;
    }
    QItemSelectionModel* selection = view_->selectionModel();
    if (!selection->isSelected(index_)) {
      if (view_->selectionMode() == QAbstractItemView::SingleSelection) {
        view_->clearSelection();
      }
      selection->select(index_, QItemSelectionModel::Select);
    } else if (view_->selectionMode() == QAbstractItemView::MultiSelection ||
               view_->selectionMode() == QAbstractItemView::ExtendedSelection ||
               selection->selectedIndexes().size() > 1) {
      selection->select(index_, QItemSelectionModel::Deselect);
    }
  }

  [[nodiscard]] const QAbstractItemView* view() const { return view_; }
  [[nodiscard]] const QPersistentModelIndex& index() const { return index_; }

 private:
  QPointer<QAbstractItemView> view_;
  QPersistentModelIndex index_;
};

class ListInterface final : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit ListInterface(QListWidget* list) : QAccessibleWidget(list, QAccessible::List) {}
  ListInterface(const ListInterface&) = delete;
  ListInterface& operator=(const ListInterface&) = delete;
  ~ListInterface() override {
    for (const QAccessible::Id id : std::as_const(rows_)) {
      QAccessible::deleteAccessibleInterface(id);
    }
  }

  // A table for the bridge, and none of a widget's actions: Qt's own
  // interface of a list has no "SetFocus".
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) {
      return static_cast<QAccessibleTableInterface*>(this);
    }
    return nullptr;
  }

  [[nodiscard]] int childCount() const override { return rowCount(); }

  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    const QModelIndex row = list()->model()->index(index, 0, list()->rootIndex());
    if (!row.isValid()) {
      return nullptr;
    }
    if (QAccessibleInterface* known = knownRow(index)) {
      return known;
    }
    renumberRows();
    if (QAccessibleInterface* known = knownRow(index)) {
      return known;
    }
    auto* made = new RowInterface(list(), row);
    QAccessible::registerAccessibleInterface(made);
    rows_.insert(index, QAccessible::uniqueId(made));
    return made;
  }

  [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* row = dynamic_cast<const RowInterface*>(child);
    return row != nullptr && row->view() == list() && row->isValid() ? row->index().row() : -1;
  }

  [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint inViewport = list()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex row = list()->indexAt(inViewport);
    return row.isValid() ? child(row.row()) : nullptr;
  }

  [[nodiscard]] QAccessibleInterface* focusChild() const override {
    const QModelIndex current = list()->currentIndex();
    return current.isValid() ? child(current.row()) : nullptr;
  }

  // The list as a table of one column, a row for each stone.
  [[nodiscard]] QAccessibleInterface* cellAt(int row, int column) const override {
    return column == 0 ? child(row) : nullptr;
  }
  [[nodiscard]] QAccessibleInterface* caption() const override { return nullptr; }
  [[nodiscard]] QAccessibleInterface* summary() const override { return nullptr; }
  [[nodiscard]] QString columnDescription(int column) const override {
    return list()->model()->headerData(column, Qt::Horizontal).toString();
  }
  [[nodiscard]] QString rowDescription(int row) const override {
    return list()->model()->headerData(row, Qt::Vertical).toString();
  }
  [[nodiscard]] int columnCount() const override { return list()->model()->columnCount(); }
  [[nodiscard]] int rowCount() const override { return list()->model()->rowCount(); }
  [[nodiscard]] int selectedCellCount() const override {
    return static_cast<int>(selection()->selectedIndexes().size());
  }
  [[nodiscard]] int selectedColumnCount() const override {
    return static_cast<int>(selection()->selectedColumns().size());
  }
  [[nodiscard]] int selectedRowCount() const override {
    return static_cast<int>(selection()->selectedRows().size());
  }
  [[nodiscard]] QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (const QModelIndex& index : selection()->selectedIndexes()) {
      cells.append(child(index.row()));
    }
    return cells;
  }
  [[nodiscard]] QList<int> selectedColumns() const override {
    QList<int> columns;
    for (const QModelIndex& index : selection()->selectedColumns()) {
      columns.append(index.column());
    }
    return columns;
  }
  [[nodiscard]] QList<int> selectedRows() const override {
    QList<int> rows;
    for (const QModelIndex& index : selection()->selectedRows()) {
      rows.append(index.row());
    }
    return rows;
  }
  [[nodiscard]] bool isColumnSelected(int column) const override {
    return selection()->isColumnSelected(column, list()->rootIndex());
  }
  [[nodiscard]] bool isRowSelected(int row) const override {
    return selection()->isRowSelected(row, list()->rootIndex());
  }

  // A row is chosen as a click chooses it; in a list that keeps one row
  // chosen, that row cannot be let go.  A list's column is never chosen
  // whole.
  bool selectRow(int row) override {
    const QModelIndex index = list()->model()->index(row, 0, list()->rootIndex());
    if (!index.isValid() || list()->selectionMode() == QAbstractItemView::NoSelection) {
      return false;
    }
    if (list()->selectionMode() == QAbstractItemView::SingleSelection) {
      list()->clearSelection();
    }
    selection()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return true;
  }
  bool unselectRow(int row) override {
    const QModelIndex index = list()->model()->index(row, 0, list()->rootIndex());
    if (!index.isValid() || (list()->selectionMode() == QAbstractItemView::SingleSelection &&
                             selectedRowCount() == 1)) {
      return false;
    }
    selection()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
  }
  bool selectColumn(int /*column*/) override { return false; }
  bool unselectColumn(int /*column*/) override { return false; }

  // Rows came or went: each row kept is filed under its new number, and the
  // interfaces of the rows that went are let go.
  void modelChange(QAccessibleTableModelChangeEvent* /*event*/) override { renumberRows(); }

 private:
  [[nodiscard]] QListWidget* list() const { return static_cast<QListWidget*>(widget()); }
  [[nodiscard]] QItemSelectionModel* selection() const { return list()->selectionModel(); }

  // The interface made for row `index`, if it is still that row.
  [[nodiscard]] QAccessibleInterface* knownRow(int index) const {
    const auto found = rows_.constFind(index);
    if (found == rows_.constEnd()) {
      return nullptr;
    }
    auto* row = static_cast<RowInterface*>(QAccessible::accessibleInterface(found.value()));
    return row != nullptr && row->isValid() && row->index().row() == index ? row : nullptr;
  }

  // Files every row's interface under the row's number now.  Rows change
  // also while no screen reader listens, when the list is told nothing, so a
  // row is looked for here again wherever its number does not fit.
  void renumberRows() const {
    QHash<int, QAccessible::Id> renumbered;
    for (auto at = rows_.constBegin(); at != rows_.constEnd(); ++at) {
      auto* row = static_cast<RowInterface*>(QAccessible::accessibleInterface(at.value()));
      if (row != nullptr && row->isValid() && !renumbered.contains(row->index().row())) {
        renumbered.insert(row->index().row(), at.value());
      } else if (row != nullptr) {
        QAccessible::deleteAccessibleInterface(at.value());
      }
    }
    rows_ = std::move(renumbered);
  }

  // Each row's interface by the row's number.
  mutable QHash<int, QAccessible::Id> rows_;
};

}  // namespace

QAccessibleInterface* accessibleListFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QListWidget") ||
      QGuiApplication::platformName() == QLatin1String("windows")) {
    return nullptr;
  }
  auto* list = qobject_cast<QListWidget*>(object);
  return list == nullptr ? nullptr : new ListInterface(list);
}

void installAccessibleLists() { QAccessible::installFactory(&accessibleListFactory); }

}  // namespace zorvadin
