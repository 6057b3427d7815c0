/*
 * Gives a QComboBox the behaviour of a Win32 combo box: Qt's signals become CBN_ notifications to
 * the parent. Methods that change the entries, the text or the selection hold a Silent guard on
 * silent_, so that their effects are not reported as the user's. typedOver_ notes that the user
 * typed over the selection, and GetCurSel() then reports none until an entry is chosen or set. In
 * an owner-drawn combo the closed field and the list rows are both painted through paintItem(),
 * which calls DrawItem(), while row heights come from measuredHeight(), which asks MeasureItem()
 * and remembers the answer.
 */
#include "framework/ui/ComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>

#include "framework/ui/DC.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Edit.h"

namespace fw {

// The list's opening and closing are notifications of their own. They go to
// the combo only while it still owns the widget: a combo being destroyed
// hides its widget after it has let go of it, and that closes the list too.
class ComboWidget : public WndWidget<QComboBox> {
 public:
  ComboWidget(ComboBox* wnd, QWidget* parent) : WndWidget<QComboBox>(wnd, parent) {}
  void showPopup() override {
    if (ComboBox* owner = combo()) {
      // The parent is told before the list opens, so it can still fill it. Its handler may also
      // destroy the combo, and this widget with it. The handle is therefore read beforehand, and
      // when it no longer resolves the call ends without touching either object.
      const HWND hwnd = owner->GetSafeHwnd();
      if (!owner->silent_) owner->NotifyParent(CBN_DROPDOWN);
      if (!Wnd::FromHandle(hwnd)) return;
    }
    QComboBox::showPopup();
  }
  void hidePopup() override {
    // The list is closed first, and the owner is looked up only afterwards; the notification comes
    // last, so nothing here is used after the handler has run.
    QComboBox::hidePopup();
    if (ComboBox* owner = combo(); owner && !owner->silent_) owner->NotifyParent(CBN_CLOSEUP);
  }

 protected:
  // An owner-drawn combo draws its closed field itself: the frame and arrow
  // from the style, the current item by DrawItem.
  void paintEvent(QPaintEvent* e) override {
    ComboBox* owner = combo();
    if (!owner || !owner->ownerDrawn() || isEditable()) {
      QComboBox::paintEvent(e);
      return;
    }
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // A focused closed field counts as selected too, so DrawItem() can highlight it.
    // ODS_COMBOBOXEDIT tells it apart from a row of the list.
    UINT state = ODS_COMBOBOXEDIT | (hasFocus() ? (ODS_SELECTED | ODS_FOCUS) : 0u) | (isEnabled() ? 0u : ODS_DISABLED);
    owner->paintItem(&p, field, currentIndex(), state);
  }

 private:
  // Only a ComboBox attaches this widget; null once it has released it.
  ComboBox* combo() const { return static_cast<ComboBox*>(wnd()); }
};

// The dropped list's items of an owner-drawn combo: sized by MeasureItem,
// drawn by DrawItem.
class ComboItemDelegate : public QStyledItemDelegate {
 public:
  explicit ComboItemDelegate(QWidget* combo) : QStyledItemDelegate(combo), combo_(combo) {}
  // Does not call the base class, so Qt draws no text or highlight of its own under what
  // DrawItem() paints.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ComboBox* owner = this->owner();
    if (!owner) return;
    const UINT state = (option.state & QStyle::State_Selected) ? ODS_SELECTED : 0u;
    owner->paintItem(painter, option.rect, index.row(), state);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Qt's width is kept; only the height is replaced by the measured one.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (ComboBox* owner = this->owner()) size.setHeight(owner->measuredHeight(index.row()));
    return size;
  }

 private:
  // The combo whose widget this is, while it still has it.
  ComboBox* owner() const { return dynamic_cast<ComboBox*>(Wnd::FromWidget(combo_)); }
  QWidget* combo_;
};

namespace {
QComboBox* comboOf(QWidget* w) { return qobject_cast<QComboBox*>(w); }

// Silences notifications for a scope. It counts instead of setting a flag so that scopes can nest:
// two of them take the counter through 0, 1, 2, 1, 0, and the end of the inner one does not switch
// notifications back on.
struct Silent {
  explicit Silent(int& n) : n_(n) { ++n_; }
  ~Silent() { --n_; }
  int& n_;
};
}  // namespace

QWidget* ComboBox::CreateWidget(QWidget* parent, DWORD style) {
  auto* combo = new ComboWidget(this, parent);
  const DWORD type = style & CBS_TYPEMASK;
  combo->setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
  // Otherwise Enter in the edit field would add the typed text to the list.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  // The widget has the height of the closed field only; AdjustMoveRect() turns the rest of the
  // template's height into rows of the list.
  combo->setFixedHeight(kComboClosedHeight);
  combo->setMaxVisibleItems(kMinVisibleItems);
  if (combo->isEditable()) {
    // Qt's default completer would extend what the user types.
    combo->setCompleter(nullptr);
    // textEdited comes only from the user's typing, not from text set by the program, so no check
    // of silent_ is needed.
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this] {
      typedOver_ = true;
      NotifyParent(CBN_EDITUPDATE);
      NotifyParent(CBN_EDITCHANGE);
    });
  }
  // A new index ends the typed-over state even when the program set it; only the notification
  // depends on silent_.
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this](int) {
    typedOver_ = false;
    if (!silent_) NotifyParent(CBN_SELCHANGE);
  });
  // Choosing the entry already current chooses it again over typed text.
  QObject::connect(combo, &QComboBox::activated, combo, [this](int) { typedOver_ = false; });
  if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    // The list pop-up of the native style ignores item delegates' sizes.
    combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    combo->setItemDelegate(new ComboItemDelegate(combo));
  }
  return combo;
}

// The default row height is one line of the combo's font plus 2 pixels, or 16 when there is no
// widget. Owner-drawn combos override it.
void ComboBox::MeasureItem(MEASUREITEMSTRUCT* item) {
  auto* combo = comboOf(GetWidget());
  item->itemHeight = static_cast<UINT>(combo ? combo->fontMetrics().height() + 2 : 16);
}

// Looks for a height given or measured for this row, then for the common height of the fixed
// style, and only then asks MeasureItem(). With the fixed style it asks once, for item 0, and uses
// the answer for the other rows; with the variable style it asks once for each index.
int ComboBox::measuredHeight(int index) {
  if (auto it = itemHeights_.find(index); it != itemHeights_.end()) return it->second;
  const bool variable = (GetStyle() & CBS_OWNERDRAWVARIABLE) != 0;
  if (!variable && fixedHeight_ > 0) return fixedHeight_;
  MEASUREITEMSTRUCT m;
  m.CtlType = ODT_COMBOBOX;
  m.CtlID = static_cast<UINT>(GetDlgCtrlID());
  m.itemID = static_cast<UINT>(variable ? index : 0);
  m.itemData = index >= 0 ? GetItemData(index) : 0;
  Guarded(WM_PAINT, [&] { MeasureItem(&m); });
  // At least 1, because a fixedHeight_ of 0 means not yet measured and a row without height could
  // not be seen.
  const int h = std::max(1, static_cast<int>(m.itemHeight));
  if (variable)
    itemHeights_[index] = h;
  else
    fixedHeight_ = h;
  return h;
}

// Not a pure read: the first call for a row may run MeasureItem() and store the result, hence the
// cast.
int ComboBox::GetItemHeight(int index) const { return const_cast<ComboBox*>(this)->measuredHeight(index); }

// A height set here is found before MeasureItem() is asked. Without the variable style one height
// serves the whole list, so the index is ignored.
int ComboBox::SetItemHeight(int index, int height) {
  if (height <= 0) return CB_ERR;
  if (index < 0 || !(GetStyle() & CBS_OWNERDRAWVARIABLE))
    fixedHeight_ = height;
  else
    itemHeights_[index] = height;
  if (auto* combo = comboOf(GetWidget())) combo->update();
  return 0;
}

// Paints one item into an image of its own and copies that into place, so DrawItem() can count
// from 0,0 wherever the item lies. A row of 100 by 18 pixels at y = 40 gets rcItem {0, 0, 100, 18}
// and lands at y = 40 through rect.topLeft().
void ComboBox::paintItem(QPainter* painter, const QRect& rect, int index, UINT state) {
  if (rect.isEmpty()) return;
  QImage image(rect.size(), QImage::Format_RGB32);
  // A new QImage has undefined contents; whatever DrawItem() leaves unpainted shows white.
  image.fill(Qt::white);
  {
    // The inner scope ends the DC before the image is drawn with the other painter.
    SurfaceDC dc(&image);
    DRAWITEMSTRUCT di;
    di.CtlType = ODT_COMBOBOX;
    di.CtlID = static_cast<UINT>(GetDlgCtrlID());
    // Without a selection the index is -1, which reaches DrawItem() as the largest UINT, with item
    // data 0. The handler has to expect that.
    di.itemID = static_cast<UINT>(index);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = state;
    di.hwndItem = GetSafeHwnd();
    di.pDC = &dc;
    di.rcItem = RECT{0, 0, rect.width(), rect.height()};
    di.itemData = index >= 0 ? GetItemData(index) : 0;
    Guarded(WM_PAINT, [&] { DrawItem(&di); });
  }
  painter->drawImage(rect.topLeft(), image);
}

// Puts the program's own Edit in place of the combo's edit field. It works only on an editable
// combo, and one living Edit at a time can hold the field.
bool ComboBox::SubclassEdit(Edit* edit) {
  auto* combo = comboOf(GetWidget());
  // An edit that went with an earlier window of this combo (destroyed and
  // created again) no longer holds the field.
  if (edit_ && !edit_->GetWidget()) edit_ = nullptr;
  if (!combo || !combo->isEditable() || !edit || edit_) return false;
  if (!edit->CreateAsComboEdit(combo, 1001)) return false;
  auto* line = qobject_cast<QLineEdit*>(edit->GetWidget());
  if (!line) return false;
  // The new field comes with its own text, so the shown text is saved and put back. setLineEdit()
  // also deletes the old field and gives the new one a default completer, which has to be removed
  // again.
  const QString text = combo->currentText();
  combo->setLineEdit(line);
  combo->setCompleter(nullptr);
  {
    Silent s(silent_);
    combo->setEditText(text);
  }
  // The connection from CreateWidget() ended with the old field, so the new one needs the same.
  QObject::connect(line, &QLineEdit::textEdited, combo, [this] {
    typedOver_ = true;
    NotifyParent(CBN_EDITUPDATE);
    NotifyParent(CBN_EDITCHANGE);
  });
  edit_ = edit;
  return true;
}

// The given rectangle covers the closed field and the dropped list together. The part below the
// closed height becomes a number of rows: 800 pixels with rows of 20 show 40 of them, while 100
// pixels would give 5 and are raised to kMinVisibleItems. Only the closed height is returned as
// the window's.
RECT ComboBox::AdjustMoveRect(const RECT& rect) {
  droppedHeight_ = qMax(0, Height(rect) - kComboClosedHeight);
  if (auto* combo = comboOf(GetWidget())) {
    const int itemHeight = qMax(1, combo->fontMetrics().height() + 2);
    // As the system's own drop-down lists do, a list shows at least 30
    // choices when it has them, however short its template made it: a list
    // one row high would hide every choice but the selected one.
    combo->setMaxVisibleItems(qMax(kMinVisibleItems, droppedHeight_ / itemHeight));
  }
  return RECT{rect.left, rect.top, rect.right, rect.top + kComboClosedHeight};
}

void ComboBox::SetText(const QString& text) {
  auto* combo = comboOf(GetWidget());
  if (!combo) return;
  Silent s(silent_);
  if (combo->isEditable()) combo->setEditText(text);
}

QString ComboBox::Text() const {
  auto* combo = comboOf(GetWidget());
  return combo ? combo->currentText() : QString();
}

int ComboBox::AddString(const QString& text) {
  auto* combo = comboOf(GetWidget());
  if (!combo) return CB_ERR;
  int index = combo->count();
  if (GetStyle() & CBS_SORT) {
    // Finds the first entry that sorts after the text, ignoring case, so equal entries keep the
    // order in which they came: "Bee" added to Ant, bee, Cat goes to index 2. The scan relies on
    // the list being in order already.
    index = 0;
    while (index < combo->count() && QString::compare(combo->itemText(index), text, Qt::CaseInsensitive) <= 0) ++index;
  }
  return InsertString(index, text);
}

// A negative index appends; one beyond the end is refused. The guard matters even for a plain
// insertion, because a row put in before the selected one moves Qt's current index and emits a
// change.
int ComboBox::InsertString(int index, const QString& text) {
  auto* combo = comboOf(GetWidget());
  if (!combo || index > combo->count()) return CB_ERR;
  Silent s(silent_);
  const bool noSelection = combo->currentIndex() < 0;
  // Saved because resetting the index to -1 below also empties the edit field.
  const QString editText = combo->isEditable() ? combo->currentText() : QString();
  if (index < 0) index = combo->count();
  combo->insertItem(index, text);
  // A list without a selection keeps none (Qt would select the first item).
  if (noSelection) {
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(editText);
  }
  return index;
}

// Returns the number of entries left, not the index.
int ComboBox::DeleteString(int index) {
  auto* combo = comboOf(GetWidget());
  if (!combo || index < 0 || index >= combo->count()) return CB_ERR;
  Silent s(silent_);
  combo->removeItem(index);
  return combo->count();
}

void ComboBox::ResetContent() {
  auto* combo = comboOf(GetWidget());
  if (!combo) return;
  Silent s(silent_);
  combo->clear();
  if (combo->isEditable()) combo->setEditText(QString());
}

int ComboBox::GetCount() const {
  auto* combo = comboOf(GetWidget());
  return combo ? combo->count() : CB_ERR;
}

int ComboBox::GetCurSel() const {
  auto* combo = comboOf(GetWidget());
  // Qt keeps its current index while the user types. After choosing row 2 and typing over it the
  // answer is therefore CB_ERR, not 2.
  if (!combo || typedOver_) return CB_ERR;
  return combo->currentIndex();
}

int ComboBox::SetCurSel(int index) {
  auto* combo = comboOf(GetWidget());
  if (!combo) return CB_ERR;
  // Cleared here as well because setting the index that is already current emits no change signal.
  typedOver_ = false;
  Silent s(silent_);
  // An index outside the list, -1 included, clears the selection and the edit text; CB_ERR is then
  // the normal answer.
  if (index < 0 || index >= combo->count()) {
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(QString());
    return CB_ERR;
  }
  combo->setCurrentIndex(index);
  return index;
}

// Returns the length in UTF-16 units. On CB_ERR the caller's text is left untouched.
int ComboBox::GetLBText(int index, QString& text) const {
  auto* combo = comboOf(GetWidget());
  if (!combo || index < 0 || index >= combo->count()) return CB_ERR;
  text = combo->itemText(index);
  return static_cast<int>(text.size());
}

QString ComboBox::GetLBText(int index) const {
  QString text;
  GetLBText(index, text);
  return text;
}

int ComboBox::GetLBTextLen(int index) const {
  QString text;
  return GetLBText(index, text);
}

// The value travels through a QVariant as a 64-bit number, so a pointer fits; an entry that was
// given none reads back as 0.
int ComboBox::SetItemData(int index, UINT_PTR data) {
  auto* combo = comboOf(GetWidget());
  if (!combo || index < 0 || index >= combo->count()) return CB_ERR;
  combo->setItemData(index, QVariant::fromValue<qulonglong>(data));
  return 0;
}

UINT_PTR ComboBox::GetItemData(int index) const {
  auto* combo = comboOf(GetWidget());
  if (!combo || index < 0 || index >= combo->count()) return static_cast<UINT_PTR>(CB_ERR);
  return static_cast<UINT_PTR>(combo->itemData(index).toULongLong());
}

// Searches the whole list once, beginning after start and wrapping round, so start itself is tried
// last: with 4 entries and start 2 the order is 3, 0, 1, 2. A start of -1 begins at the top.
static int findFrom(const QComboBox* combo, int start, const QString& text, bool exact) {
  const int n = combo->count();
  for (int k = 0; k < n; ++k) {
    const int i = (start + 1 + k) % n;
    const QString item = combo->itemText(i);
    const bool hit =
        exact ? QString::compare(item, text, Qt::CaseInsensitive) == 0 : item.startsWith(text, Qt::CaseInsensitive);
    if (hit) return i;
  }
  return CB_ERR;
}

int ComboBox::FindString(int start, const QString& prefix) const {
  auto* combo = comboOf(GetWidget());
  return combo && combo->count() ? findFrom(combo, start, prefix, false) : CB_ERR;
}

int ComboBox::FindStringExact(int start, const QString& text) const {
  auto* combo = comboOf(GetWidget());
  return combo && combo->count() ? findFrom(combo, start, text, true) : CB_ERR;
}

// Without a match the selection stays as it is. SetCurSel() keeps the change silent.
int ComboBox::SelectString(int start, const QString& prefix) {
  const int index = FindString(start, prefix);
  if (index != CB_ERR) SetCurSel(index);
  return index;
}

bool ComboBox::LimitText(int max) {
  auto* combo = comboOf(GetWidget());
  if (!combo || !combo->isEditable()) return false;
  // No limit means 32767, QLineEdit's own default. Text already longer than the new limit is cut.
  combo->lineEdit()->setMaxLength(max <= 0 ? 32767 : max);
  return true;
}

// A negative start removes the selection, and a negative or too large end means the end of the
// text. With 5 characters, (2, -1) selects the last 3, and (9, 20) becomes position 5 with length
// 0.
bool ComboBox::SetEditSel(int start, int end) {
  auto* combo = comboOf(GetWidget());
  if (!combo || !combo->isEditable()) return false;
  QLineEdit* line = combo->lineEdit();
  if (start < 0) {
    line->deselect();
    return true;
  }
  const int len = static_cast<int>(line->text().size());
  if (end < 0 || end > len) end = len;
  line->setSelection(qMin(start, len), end - qMin(start, len));
  return true;
}

bool ComboBox::GetDroppedState() const {
  auto* combo = comboOf(GetWidget());
  return combo && combo->view() && combo->view()->isVisible();
}

void ComboBox::ShowDropDown(bool show) {
  auto* combo = comboOf(GetWidget());
  if (!combo) return;
  // The guard covers only this call: a list opened here and closed later by the user still sends
  // CBN_CLOSEUP.
  Silent s(silent_);
  if (show)
    combo->showPopup();
  else
    combo->hidePopup();
}

int ComboBox::SetDroppedWidth(int width) {
  auto* combo = comboOf(GetWidget());
  if (!combo || !combo->view()) return CB_ERR;
  combo->view()->setMinimumWidth(width);
  return width;
}

// The list is never reported narrower than the combo: with a combo 120 wide, a dropped width set
// to 80 reads back as 120, one set to 200 as 200.
int ComboBox::GetDroppedWidth() const {
  auto* combo = comboOf(GetWidget());
  if (!combo || !combo->view()) return CB_ERR;
  return qMax(combo->width(), combo->view()->minimumWidth());
}

// Focus notifications need no extra style bit here, and go out after Qt has handled the event.
bool ComboBox::DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) {
  const bool result = base(e);
  NotifyFocusChange(e, CBN_SETFOCUS, CBN_KILLFOCUS);
  return result;
}

}  // namespace fw
