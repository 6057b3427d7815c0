/*
 * Keeps a tree of GridProperty objects and mirrors it in a QTreeWidget, one row per property, with
 * each row holding a raw pointer back to its property. Properties may be added before the widget
 * exists; OnCreate then attaches them, and later additions get their rows at once. An edit goes
 * from the delegate's editor to userChanged, which stores the text, redraws the cell and tells the
 * parent. Changes from code go through SetValue and share only the redraw.
 */
#include "framework/ui/PropertyGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace fw {
namespace {

constexpr int kPropertyRole = Qt::UserRole + 1;

// The pointer is stored in column 0 only, so a value cell has to go through its sibling there. An
// index without one gives null.
GridProperty* propertyOf(const QModelIndex& index) {
  return static_cast<GridProperty*>(index.sibling(index.row(), 0).data(kPropertyRole).value<void*>());
}

// Null until the widget has been created, which callers use to tell whether there are rows to
// update.
QTreeWidget* treeOf(const Wnd* wnd) { return qobject_cast<QTreeWidget*>(wnd->GetWidget()); }

}  // namespace

// The editors of the value cells: a line edit, or a drop-down of the
// property's options (editable only when the property allows free text).
class PropertyGridDelegate : public QStyledItemDelegate {
 public:
  PropertyGridDelegate(PropertyGridCtrl* grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    GridProperty* p = propertyOf(index);
    // Returning no editor is what keeps group rows and the name column read-only.
    if (!p || p->IsGroup() || index.column() != 1) return nullptr;
    if (!p->options_.isEmpty()) {
      auto* combo = new QComboBox(parent);
      combo->addItems(p->options_);
      combo->setEditable(p->allowEdit_);
      // Committing and closing here stores the choice at once instead of waiting for the focus to
      // leave the cell. Picking the current value again also arrives here, but setModelData drops
      // it as unchanged.
      if (!p->allowEdit_) {
        // A choice from the list is the whole edit.
        QObject::connect(combo, &QComboBox::activated, combo, [this, combo] {
          // createEditor is const, while emitting the delegate's signals needs a non-const object.
          auto* self = const_cast<PropertyGridDelegate*>(this);
          emit self->commitData(combo);
          emit self->closeEditor(combo);
        });
      }
      return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    return edit;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    GridProperty* p = propertyOf(index);
    if (!p) return;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // A value missing from the options is shown as free text when that is allowed. Otherwise
      // nothing is selected, and setModelData takes that as no choice made.
      const int at = combo->findText(p->value_);
      if (at >= 0) combo->setCurrentIndex(at);
      else if (combo->isEditable()) combo->setEditText(p->value_);
      else combo->setCurrentIndex(-1);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      edit->setText(p->value_);
      edit->selectAll();
    }
  }

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    GridProperty* p = propertyOf(index);
    if (!p) return;
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // Leaving the list without a choice must keep a value that is not among the options, not
      // replace it with empty text.
      if (!combo->isEditable() && combo->currentIndex() < 0) return;
      text = combo->currentText();
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      text = edit->text();
    }
    // The model is not written here: userChanged stores the value and refresh() updates the cell.
    // Equal text stops here, so the parent hears only of real changes.
    if (text != p->value_) grid_->userChanged(p, text);
  }

 private:
  PropertyGridCtrl* grid_;
};

// ---- GridProperty -----------------------------------------------------------------

GridProperty::GridProperty(const QString& groupName, UINT_PTR data) : group_(true), name_(groupName), data_(data) {}

GridProperty::GridProperty(const QString& name, const QString& value, const QString& description, UINT_PTR data)
    : name_(name), value_(value), original_(value), description_(description), data_(data) {}

GridProperty::~GridProperty() = default;

// Ownership passes even when the call fails: a sub-item offered to a plain value is deleted, so
// the caller must not use the pointer after false.
bool GridProperty::AddSubItem(GridProperty* sub) {
  if (!sub || !group_) {
    delete sub;
    return false;
  }
  sub->parent_ = this;
  subs_.emplace_back(sub);
  // A group already shown gives the new item its row now; otherwise the row comes when the group
  // itself is attached.
  if (grid_ && item_) sub->attach(grid_, item_);
  return true;
}

GridProperty* GridProperty::GetSubItem(int index) const {
  return index >= 0 && index < GetSubItemsCount() ? subs_[static_cast<size_t>(index)].get() : nullptr;
}

void GridProperty::SetValue(const QString& value) {
  value_ = value;
  refresh();
}

void GridProperty::SetOriginalValue(const QString& value) {
  original_ = value;
  refresh();
}

bool GridProperty::AddOption(const QString& option) {
  if (group_) return false;
  options_.append(option);
  return true;
}

// The flag is kept without a row too, and attach() applies it later.
void GridProperty::Expand(bool expand) {
  expanded_ = expand;
  if (item_) item_->setExpanded(expand);
}

// Builds the row for this property and then, recursively, for its sub-items. A null parentItem
// makes a top-level row. Call it once per property, since each call creates a new row.
void GridProperty::attach(PropertyGridCtrl* grid, QTreeWidgetItem* parentItem) {
  grid_ = grid;
  QTreeWidget* tree = treeOf(grid);
  if (!tree) return;
  item_ = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tree);
  // The editors and the expand handlers find the property through this pointer, so the row must
  // not outlive it.
  item_->setData(0, kPropertyRole, QVariant::fromValue(static_cast<void*>(this)));
  item_->setText(0, name_);
  item_->setToolTip(0, description_);
  if (group_) {
    item_->setFirstColumnSpanned(true);
    // Enabled only: a group row can be neither selected nor edited.
    item_->setFlags(Qt::ItemIsEnabled);
    QFont bold = tree->font();
    bold.setBold(true);
    item_->setFont(0, bold);
    item_->setBackground(0, QColor(ToQColor(RGB(227, 227, 227))));
  } else {
    item_->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
  }
  for (auto& sub : subs_) sub->attach(grid, item_);
  // Comes after the sub-items have been attached, so there are rows to unfold.
  item_->setExpanded(expanded_);
  refresh();
}

// Does nothing for a group, which has no value cell, or before a row exists; attach() calls it
// once the row is there.
void GridProperty::refresh() {
  if (!item_ || group_) return;
  item_->setText(1, value_);
  QFont font = item_->font(0);
  // With marking on and an original of "10", the value "12" is bold and setting "10" again makes
  // it plain.
  font.setBold(grid_ && grid_->markModified_ && IsModified());
  item_->setFont(1, font);
}

// ---- PropertyGridCtrl -------------------------------------------------------------

PropertyGridCtrl::PropertyGridCtrl() = default;

PropertyGridCtrl::~PropertyGridCtrl() {
  // The tree items go with the widget; the properties must not point at them.
  for (auto& p : properties_) p->grid_ = nullptr;
}

QWidget* PropertyGridCtrl::CreateWidget(QWidget* parent, DWORD style) {
  auto* tree = new WndWidget<QTreeWidget>(this, parent);
  tree->setColumnCount(2);
  // The titles and the header flag may have been set before the widget existed, so they are
  // applied from the fields.
  tree->setHeaderLabels({nameTitle_, valueTitle_});
  tree->setHeaderHidden(!header_);
  tree->header()->setStretchLastSection(true);
  tree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  tree->setItemDelegate(new PropertyGridDelegate(this, tree));
  tree->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setAllColumnsShowFocus(true);
  tree->setFrameShape((style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
  tree->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  // Folding by the user bypasses Expand(), so these two handlers keep expanded_ in step with the
  // tree.
  QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [](QTreeWidgetItem* item) {
    if (auto* p = static_cast<GridProperty*>(item->data(0, kPropertyRole).value<void*>())) p->expanded_ = true;
  });
  QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [](QTreeWidgetItem* item) {
    if (auto* p = static_cast<GridProperty*>(item->data(0, kPropertyRole).value<void*>())) p->expanded_ = false;
  });
  return tree;
}

int PropertyGridCtrl::OnCreate() {
  attachAll();
  return Wnd::OnCreate();
}

// Gives rows to the properties added before the widget existed. Those that already have one are
// skipped, which prevents duplicates.
void PropertyGridCtrl::attachAll() {
  QTreeWidget* tree = treeOf(this);
  if (!tree) return;
  for (auto& p : properties_)
    if (!p->item_) p->attach(this, nullptr);
  // Half the width goes to the names, but at least 60 pixels: a 300-pixel viewport gives 150, one
  // of 100 gives 60.
  tree->setColumnWidth(0, std::max(60, tree->viewport()->width() / 2));
}

// The returned index is the insertion position, also in alphabetic mode, because sorting moves
// only the rows. Null is refused with -1.
int PropertyGridCtrl::AddProperty(GridProperty* property) {
  if (!property) return -1;
  properties_.emplace_back(property);
  if (GetWidget()) property->attach(this, nullptr);
  if (QTreeWidget* tree = treeOf(this)) tree->setColumnWidth(0, std::max(60, tree->viewport()->width() / 2));
  // The new row was appended at the end, so it has to be sorted into place.
  if (alphabetic_) SetAlphabeticMode(true);
  return GetPropertyCount() - 1;
}

GridProperty* PropertyGridCtrl::GetProperty(int index) const {
  return index >= 0 && index < GetPropertyCount() ? properties_[static_cast<size_t>(index)].get() : nullptr;
}

// Searches depth first and returns the first match. A group is never returned, even if its own
// data matches. Data defaults to 0, so a search for 0 finds the first value created without any.
static GridProperty* findByData(GridProperty* p, UINT_PTR data) {
  if (!p->IsGroup() && p->GetData() == data) return p;
  for (int i = 0; i < p->GetSubItemsCount(); ++i)
    if (GridProperty* found = findByData(p->GetSubItem(i), data)) return found;
  return nullptr;
}

GridProperty* PropertyGridCtrl::FindItemByData(UINT_PTR data) const {
  for (const auto& p : properties_)
    if (GridProperty* found = findByData(p.get(), data)) return found;
  return nullptr;
}

// The rows go first because they hold raw pointers to the properties. Pointers the caller kept
// from GetProperty or FindItemByData are invalid afterwards.
void PropertyGridCtrl::RemoveAll() {
  if (QTreeWidget* tree = treeOf(this)) tree->clear();
  properties_.clear();
}

void PropertyGridCtrl::EnableHeaderCtrl(bool enable, const QString& nameTitle, const QString& valueTitle) {
  header_ = enable;
  nameTitle_ = nameTitle;
  valueTitle_ = valueTitle;
  if (QTreeWidget* tree = treeOf(this)) {
    tree->setHeaderLabels({nameTitle_, valueTitle_});
    tree->setHeaderHidden(!enable);
  }
}

// Setting the value to itself changes nothing but runs refresh(), which works out the bold font
// again.
static void refreshAll(GridProperty* p) {
  p->SetValue(p->GetValue());
  for (int i = 0; i < p->GetSubItemsCount(); ++i) refreshAll(p->GetSubItem(i));
}

void PropertyGridCtrl::MarkModifiedProperties(bool mark) {
  markModified_ = mark;
  for (auto& p : properties_) refreshAll(p.get());
}

void PropertyGridCtrl::SetAlphabeticMode(bool on) {
  alphabetic_ = on;
  QTreeWidget* tree = treeOf(this);
  if (!tree) return;
  if (on) tree->sortItems(0, Qt::AscendingOrder);
}

static void expandAll(GridProperty* p, bool expand) {
  if (p->IsGroup()) p->Expand(expand);
  for (int i = 0; i < p->GetSubItemsCount(); ++i) expandAll(p->GetSubItem(i), expand);
}

void PropertyGridCtrl::ExpandAll(bool expand) {
  for (auto& p : properties_) expandAll(p.get(), expand);
}

RECT PropertyGridCtrl::GetValueRect(const GridProperty* property) const {
  QTreeWidget* tree = treeOf(this);
  if (!tree || !property || !property->item_ || property->group_) return RECT{};
  QTreeWidgetItem* item = property->item_;
  QRect r = tree->visualItemRect(item);
  // A row inside a folded group has no visible rectangle.
  if (r.isEmpty()) return RECT{};
  const int left = tree->columnViewportPosition(1);
  // The order matters: setLeft keeps the right edge and so alters the width, which setWidth then
  // fixes to the column's.
  r.setLeft(left);
  r.setWidth(tree->columnWidth(1));
  // The rectangle is relative to the viewport, which lies below the header. With a header 20
  // pixels high, a row at y 0 becomes y 20 in the control.
  return FromQRect(r.translated(tree->viewport()->pos()));
}

bool PropertyGridCtrl::IsValueBold(const GridProperty* property) const {
  return property && property->item_ && property->item_->font(1).bold();
}

// The value is stored and the cell redrawn before the message goes out, so a handler that reads
// the property sees the new text. A grid without a parent just keeps the value.
void PropertyGridCtrl::userChanged(GridProperty* property, const QString& value) {
  property->value_ = value;
  property->refresh();
  if (Wnd* parent = GetParent())
    parent->SendMessage(WM_PROPERTY_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(property));
}

}  // namespace fw
