/*
 * Builds an IPv4 address entry from four line edits in one frame and turns typing in them into
 * notifications to the parent. Key presses and focus losses of the edits pass through an event
 * filter, which moves the focus between fields and calls back into the control. The address is
 * stored nowhere but in the text of the edits; beside it the control holds the field ranges and
 * the silent_ counter, which holds notifications back while code changes the text. Setting the
 * address before the widget exists has no effect, and reading it then gives a blank one.
 */
#include "framework/ui/IPAddressCtrl.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace fw {

// The four fields and the dots between them, in a sunken frame.
class IpWidget : public WndWidget<QFrame> {
 public:
  IpWidget(IPAddressCtrl* ctrl, QWidget* parent) : WndWidget<QFrame>(ctrl, parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
      if (i > 0) {
        auto* dot = new QLabel(QStringLiteral("."), this);
        dot->setAlignment(Qt::AlignCenter);
        row->addWidget(dot);
      }
      fields[i] = new QLineEdit(this);
      fields[i]->setFrame(false);
      fields[i]->setMaxLength(3);
      fields[i]->setAlignment(Qt::AlignCenter);
      // The filter is shared by the four edits and reads this property to learn which field an
      // event belongs to.
      fields[i]->setProperty("ipField", i);
      row->addWidget(fields[i], 1);
    }
    // Focus given to the control as a whole lands in the first field.
    setFocusProxy(fields[0]);
  }
  QLineEdit* fields[4] = {};
};

// Typed characters of the fields: digits only, "." and a third digit move
// on, Backspace in an empty field moves back; leaving a field clamps it.
class IpFieldFilter : public QObject {
 public:
  IpFieldFilter(IPAddressCtrl* ctrl, IpWidget* w) : QObject(w), ctrl_(ctrl), w_(w) {}

  // Returning true swallows the event, false lets the line edit handle it as well. Tab, the arrow
  // keys and shortcuts such as Ctrl+C fall through to the final false, because their text is empty
  // or not printable.
  bool eventFilter(QObject* obj, QEvent* e) override {
    auto* edit = qobject_cast<QLineEdit*>(obj);
    if (!edit) return false;
    const int field = edit->property("ipField").toInt();
    if (e->type() == QEvent::FocusOut) {
      // The edit still needs its own FocusOut handling, so the event is passed on after the field
      // has been clamped and reported.
      ctrl_->fieldLeft(field);
      return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const QString t = k->text();
    if (k->key() == Qt::Key_Backspace && edit->text().isEmpty() && field > 0) {
      focusField(field - 1);
      return true;
    }
    if (t == QLatin1String(".") || t == QLatin1String(" ")) {
      // In an empty field the dot is swallowed without moving, so typing "10..5" gives the same
      // fields as "10.5".
      if (!edit->text().isEmpty() && field < 3) focusField(field + 1);
      return true;
    }
    if (t.size() == 1 && t[0].isPrint() && !t[0].isDigit()) {
      MessageBeep();
      return true;
    }
    if (t.size() == 1 && t[0].isDigit()) {
      // A selection makes room for the digit, since insert replaces it; a field with three digits
      // selected therefore doesn't count as full.
      const bool full = edit->text().size() >= 3 && !edit->hasSelectedText();
      if (full) {
        if (field < 3) {
          // The focus moves first, so that the field being left is clamped and reported before the
          // digit lands in the next one. As focusField selects the whole text, the digit replaces
          // what stood there. In the last field an extra digit is dropped.
          focusField(field + 1);
          w_->fields[field + 1]->insert(t);
          ctrl_->fieldEdited();
        }
        return true;
      }
      edit->insert(t);
      ctrl_->fieldEdited();
      // Typing 300 with the default range inserts the third digit, reports the edit, then moves
      // on; the focus loss makes fieldLeft turn the text into 255.
      if (edit->text().size() >= 3 && field < 3) focusField(field + 1);
      return true;
    }
    return false;
  }

  void focusField(int field) {
    w_->fields[field]->setFocus(Qt::TabFocusReason);
    w_->fields[field]->selectAll();
  }

 private:
  IPAddressCtrl* ctrl_;
  IpWidget* w_;
};

IPAddressCtrl::IPAddressCtrl() = default;
IPAddressCtrl::~IPAddressCtrl() = default;

// Null until the widget has been created, so callers test the result first.
static IpWidget* ipWidget(const Wnd* w) { return dynamic_cast<IpWidget*>(w->GetWidget()); }

QWidget* IPAddressCtrl::CreateWidget(QWidget* parent, DWORD style) {
  auto* w = new IpWidget(this, parent);
  // The widget is the filter's parent and deletes it, so the filter doesn't outlive the edits it
  // watches.
  auto* filter = new IpFieldFilter(this, w);
  for (QLineEdit* f : w->fields) {
    f->installEventFilter(filter);
    // Edits of the text by other means (paste, delete) are changes too.
    QObject::connect(f, &QLineEdit::textEdited, f, [this](const QString&) { fieldEdited(); });
  }
  (void)style;
  return w;
}

void IPAddressCtrl::StyleChanged(DWORD oldStyle, DWORD newStyle) { Wnd::StyleChanged(oldStyle, newStyle); }

void IPAddressCtrl::fieldEdited() {
  if (!silent_) NotifyParent(EN_CHANGE);
}

// Clamps and reports a field that lost the focus. A blank field stays blank and sends nothing.
// With a range of 10 to 50, a typed 7 becomes 10 and iValue carries 10, the corrected value; the
// notification goes out even when the text did not change.
void IPAddressCtrl::fieldLeft(int field) {
  IpWidget* w = ipWidget(this);
  if (!w || silent_ || field < 0 || field > 3) return;
  QLineEdit* edit = w->fields[field];
  if (edit->text().isEmpty()) return;
  const int typed = edit->text().toInt();
  const int value = std::clamp(typed, ranges_[field].lower, ranges_[field].upper);
  if (value != typed) {
    ++silent_;
    edit->setText(QString::number(value));
    --silent_;
  }
  NMIPADDRESS nm;
  nm.hdr.code = IPN_FIELDCHANGED;
  nm.iField = field;
  nm.iValue = value;
  NotifyParent(&nm.hdr);
}

void IPAddressCtrl::SetAddress(DWORD address) {
  SetAddress(static_cast<BYTE>(FIRST_IPADDRESS(address)), static_cast<BYTE>(SECOND_IPADDRESS(address)),
             static_cast<BYTE>(THIRD_IPADDRESS(address)), static_cast<BYTE>(FOURTH_IPADDRESS(address)));
}

// Writes the values as given, without applying the ranges; a value outside its range stays until
// the user leaves that field.
void IPAddressCtrl::SetAddress(BYTE f0, BYTE f1, BYTE f2, BYTE f3) {
  IpWidget* w = ipWidget(this);
  if (!w) return;
  const BYTE v[4] = {f0, f1, f2, f3};
  ++silent_;
  for (int i = 0; i < 4; ++i) w->fields[i]->setText(QString::number(v[i]));
  --silent_;
}

int IPAddressCtrl::GetAddress(DWORD& address) const {
  BYTE f[4] = {};
  const int n = GetAddress(f[0], f[1], f[2], f[3]);
  address = MAKEIPADDRESS(f[0], f[1], f[2], f[3]);
  return n;
}

int IPAddressCtrl::GetAddress(BYTE& f0, BYTE& f1, BYTE& f2, BYTE& f3) const {
  BYTE* out[4] = {&f0, &f1, &f2, &f3};
  IpWidget* w = ipWidget(this);
  int filled = 0;
  for (int i = 0; i < 4; ++i) {
    const QString t = w ? w->fields[i]->text() : QString();
    if (!t.isEmpty()) ++filled;
    *out[i] = static_cast<BYTE>(std::clamp(t.toInt(), 0, 255));
  }
  return filled;
}

void IPAddressCtrl::ClearAddress() {
  IpWidget* w = ipWidget(this);
  if (!w) return;
  ++silent_;
  for (QLineEdit* f : w->fields) f->clear();
  --silent_;
}

bool IPAddressCtrl::IsBlank() const {
  IpWidget* w = ipWidget(this);
  if (!w) return true;
  return std::all_of(std::begin(w->fields), std::end(w->fields), [](QLineEdit* f) { return f->text().isEmpty(); });
}

// Swapped bounds are put in order, because std::clamp requires lower <= upper. Text already in the
// field is not checked again here.
void IPAddressCtrl::SetFieldRange(int field, BYTE lower, BYTE upper) {
  if (field < 0 || field > 3) return;
  ranges_[field].lower = std::min(lower, upper);
  ranges_[field].upper = std::max(lower, upper);
}

void IPAddressCtrl::SetFieldFocus(int field) {
  IpWidget* w = ipWidget(this);
  if (!w) return;
  field = std::clamp(field, 0, 3);
  w->fields[field]->setFocus(Qt::OtherFocusReason);
  w->fields[field]->selectAll();
}

QString IPAddressCtrl::GetFieldText(int field) const {
  IpWidget* w = ipWidget(this);
  return w && field >= 0 && field < 4 ? w->fields[field]->text() : QString();
}

QString IPAddressCtrl::Text() const {
  IpWidget* w = ipWidget(this);
  if (!w) return QString();
  QStringList parts;
  for (QLineEdit* f : w->fields) parts << (f->text().isEmpty() ? QStringLiteral("0") : f->text());
  return parts.join(QLatin1Char('.'));
}

// Missing parts leave their fields blank and parts after the fourth are ignored: "10.1" fills two
// fields and clears the other two.
void IPAddressCtrl::SetText(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('.'));
  IpWidget* w = ipWidget(this);
  if (!w) return;
  ++silent_;
  for (int i = 0; i < 4; ++i) w->fields[i]->setText(i < parts.size() ? parts[i].trimmed() : QString());
  --silent_;
}

}  // namespace fw
