#include "framework/ui/ComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include "framework/ui/DialogTemplate.h"

namespace fw {

// The list's opening and closing are notifications of their own. They go to
// the combo only while it still owns the widget: a combo being destroyed
// hides its widget after it has let go of it, and that closes the list too.
class ComboWidget : public WndWidget<QComboBox> {
 public:
  ComboWidget(ComboBox* wnd, QWidget* parent) : WndWidget<QComboBox>(wnd, parent) {}
  void showPopup() override {
    if (ComboBox* owner = combo()) {
      const HWND hwnd = owner->GetSafeHwnd();
      if (!owner->m_silent) owner->NotifyParent(CBN_DROPDOWN);
      if (!Wnd::FromHandle(hwnd)) return;
    }
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (ComboBox* owner = combo(); owner && !owner->m_silent) owner->NotifyParent(CBN_CLOSEUP);
  }

 private:
  // Only a ComboBox attaches this widget; null once it has released it.
  ComboBox* combo() const { return static_cast<ComboBox*>(wnd()); }
};

namespace {
QComboBox* comboOf(QWidget* w) { return qobject_cast<QComboBox*>(w); }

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
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  combo->setFixedHeight(kComboClosedHeight);
  combo->setMaxVisibleItems(30);
  if (combo->isEditable()) {
    combo->setCompleter(nullptr);
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this] {
      NotifyParent(CBN_EDITUPDATE);
      NotifyParent(CBN_EDITCHANGE);
    });
  }
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this](int) {
    if (!m_silent) NotifyParent(CBN_SELCHANGE);
  });
  return combo;
}

RECT ComboBox::AdjustMoveRect(const RECT& rect) {
  m_droppedHeight = qMax(0, Height(rect) - kComboClosedHeight);
  if (auto* combo = comboOf(GetWidget())) {
    const int itemHeight = qMax(1, combo->fontMetrics().height() + 2);
    combo->setMaxVisibleItems(qMax(1, m_droppedHeight / itemHeight));
  }
  return RECT{rect.left, rect.top, rect.right, rect.top + kComboClosedHeight};
}

void ComboBox::SetText(const QString& text) {
  auto* combo = comboOf(GetWidget());
  if (!combo) return;
  Silent s(m_silent);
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
    index = 0;
    while (index < combo->count() && QString::compare(combo->itemText(index), text, Qt::CaseInsensitive) <= 0)
      ++index;
  }
  return InsertString(index, text);
}

int ComboBox::InsertString(int index, const QString& text) {
  auto* combo = comboOf(GetWidget());
  if (!combo || index > combo->count()) return CB_ERR;
  Silent s(m_silent);
  const bool noSelection = combo->currentIndex() < 0;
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

int ComboBox::DeleteString(int index) {
  auto* combo = comboOf(GetWidget());
  if (!combo || index < 0 || index >= combo->count()) return CB_ERR;
  Silent s(m_silent);
  combo->removeItem(index);
  return combo->count();
}

void ComboBox::ResetContent() {
  auto* combo = comboOf(GetWidget());
  if (!combo) return;
  Silent s(m_silent);
  combo->clear();
  if (combo->isEditable()) combo->setEditText(QString());
}

int ComboBox::GetCount() const {
  auto* combo = comboOf(GetWidget());
  return combo ? combo->count() : CB_ERR;
}

int ComboBox::GetCurSel() const {
  auto* combo = comboOf(GetWidget());
  return combo ? combo->currentIndex() : CB_ERR;
}

int ComboBox::SetCurSel(int index) {
  auto* combo = comboOf(GetWidget());
  if (!combo) return CB_ERR;
  Silent s(m_silent);
  if (index < 0 || index >= combo->count()) {
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(QString());
    return CB_ERR;
  }
  combo->setCurrentIndex(index);
  return index;
}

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

static int findFrom(const QComboBox* combo, int start, const QString& text, bool exact) {
  const int n = combo->count();
  for (int k = 0; k < n; ++k) {
    const int i = (start + 1 + k) % n;
    const QString item = combo->itemText(i);
    const bool hit = exact ? QString::compare(item, text, Qt::CaseInsensitive) == 0
                           : item.startsWith(text, Qt::CaseInsensitive);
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

int ComboBox::SelectString(int start, const QString& prefix) {
  const int index = FindString(start, prefix);
  if (index != CB_ERR) SetCurSel(index);
  return index;
}

bool ComboBox::LimitText(int max) {
  auto* combo = comboOf(GetWidget());
  if (!combo || !combo->isEditable()) return false;
  combo->lineEdit()->setMaxLength(max <= 0 ? 32767 : max);
  return true;
}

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
  Silent s(m_silent);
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

int ComboBox::GetDroppedWidth() const {
  auto* combo = comboOf(GetWidget());
  if (!combo || !combo->view()) return CB_ERR;
  return qMax(combo->width(), combo->view()->minimumWidth());
}

bool ComboBox::DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) {
  const bool result = base(e);
  NotifyFocusChange(e, CBN_SETFOCUS, CBN_KILLFOCUS);
  return result;
}

}  // namespace fw
