/*
 * Edits the calculator's constants, and optionally two filters, in a property grid and keeps the
 * member texts in step with it. Each value in the grid carries a numeric id, and a change notice
 * from the grid is routed by that id to the member the value was built from. Validation reads the
 * members, not the grid, before OK closes the dialog or Apply passes the constants on. Cancel
 * passes on savedConstants, which this class only reads, so they have to be filled from outside
 * before then.
 */
#include "controls/CDetailCalcCtrl.h"

#include <QRegularExpression>
#include <QWidget>

#include <cmath>

#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "controls/CalculatorMenuHost.h"
#include "framework/Numbers.h"

namespace {

const fw::DlgTemplate kDetail584{
    CDetailCalcCtrl::kTemplateId,
    fw::DS_MODALFRAME | fw::WS_POPUP | fw::WS_CAPTION | fw::WS_SYSMENU,
    230,
    246,
    "Detail Setting",
    {
        {CDetailCalcCtrl::kFrameId, fw::CtlKind::Static, fw::SS_ETCHEDFRAME, "", 7, 7, 216, 208},
        {CDetailCalcCtrl::kSeparatorId, fw::CtlKind::Static, fw::SS_ETCHEDFRAME, "", 7, 96, 216, 1},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_GROUP | fw::WS_TABSTOP, "OK", 59, 224, 50, 14},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 116, 224, 50, 14},
        {CDetailCalcCtrl::kApplyId, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Apply", 173, 224, 50, 14},
    },
};

// Property data ids: 1 to 5 the constants, 6 to 13 the filter settings.
constexpr int kFirstFilterId = 6;
// Four ids per filter, in the order type, band, first and second cut-off: 6 to 9 belong to the
// first filter, 10 to 13 to the second.
constexpr int kLastFilterId = 13;

constexpr int kMessageGroup = 17;
constexpr int kNotAllowedText = 1008;
constexpr int kTooLargeText = 1009;

// The built-in English text stands in when the language lookup gives an empty one.
QString text(int group, int id, const char* fallback) {
  const QString t = GetLangText(group, id);
  return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

// Area of a control in the dialog's client coordinates; a control that does not exist gives an
// all-zero rectangle.
fw::RECT childRect(fw::Wnd* dialog, int id) {
  fw::RECT r{};
  if (fw::Wnd* w = dialog->GetDlgItem(id)) {
    w->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
  }
  return r;
}

}  // namespace

CDetailCalcCtrl::CDetailCalcCtrl(bool showFunctionsIn, fw::Wnd* parent, CalculatorMenuHost* calculator)
    : fw::Dialog(kDetail584, parent), showFunctions(showFunctionsIn), calculator_(calculator) {
  MapCommand(kApplyId, fw::BN_CLICKED, &CDetailCalcCtrl::OnApply);
  MapMessage(fw::WM_PROPERTY_CHANGED, &CDetailCalcCtrl::OnPropertyChanged);
}

// The grid is created last because its area comes from the frame, which the constants-only form
// shortens first.
bool CDetailCalcCtrl::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  SetWindowText(text(3, 312, "Detail Setting"));
  SetDlgItemText(fw::IDOK, text(16, 912, "OK"));
  SetDlgItemText(fw::IDCANCEL, text(16, 913, "Cancel"));
  SetDlgItemText(kApplyId, text(16, 914, "Apply"));
  UpdateData(false);

  fw::RECT frame = childRect(this, kFrameId);
  if (!showFunctions) {
    // Only the constants: the grid ends at the separator and the buttons
    // and the window move up by what was cut.
    const fw::RECT separator = childRect(this, kSeparatorId);
    // Taken before the frame's bottom is overwritten. In the template's units the frame ends at 7
    // + 208 = 215 and the separator at 96 + 1 = 97, so 118 units are cut.
    const int d = frame.bottom - separator.bottom;
    frame.bottom = separator.bottom;
    if (fw::Wnd* f = GetDlgItem(kFrameId)) f->MoveWindow(frame);
    for (int id : {int(fw::IDOK), int(fw::IDCANCEL), kApplyId}) {
      fw::RECT r = childRect(this, id);
      fw::OffsetRect(r, 0, -d);
      if (fw::Wnd* b = GetDlgItem(id)) b->MoveWindow(r);
    }
    fw::RECT client;
    GetClientRect(&client);
    // A dialog's window keeps the size it was made with; this one is made shorter.
    if (QWidget* w = GetWidget()) w->setFixedSize(fw::Width(client), fw::Height(client) - d);
  }
  fw::RECT area = frame;
  // The inset leaves the etched frame visible around the grid.
  fw::InflateRect(area, -2, -2);
  grid_.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER | fw::WS_TABSTOP, area, this, kGridId);
  grid_.EnableHeaderCtrl(true, QStringLiteral("Property"), QStringLiteral("Value"));
  grid_.SetVSDotNetLook(true);
  grid_.MarkModifiedProperties(true);
  grid_.SetAlphabeticMode(false);
  buildProperties();
  return true;
}

// The members are read once, here; afterwards values flow the other way, from the grid to the
// members through OnPropertyChanged. A new value therefore needs an id here and a matching case
// there.
void CDetailCalcCtrl::buildProperties() {
  auto* root = new fw::GridProperty(QStringLiteral("Detail Setting"));
  auto* constantGroup = new fw::GridProperty(QStringLiteral("Constant"));
  for (int i = 0; i < 5; ++i)
    constantGroup->AddSubItem(new fw::GridProperty(QStringLiteral("K%1").arg(i + 1), constants[i], QString(),
                                                   static_cast<fw::UINT_PTR>(i + 1)));
  root->AddSubItem(constantGroup);
  if (showFunctions) {
    auto* function = new fw::GridProperty(QStringLiteral("Function"));
    auto* filter = new fw::GridProperty(QStringLiteral("Filter"));
    for (int f = 0; f < 2; ++f) {
      auto* group = new fw::GridProperty(QStringLiteral("Filter%1").arg(f + 1));
      const int base = kFirstFilterId + 4 * f;
      auto* type = new fw::GridProperty(QStringLiteral("Type"), *filterMember(base), QString(), base);
      for (const char* c : {"Gauss", "Gauss1", "Gauss2"}) type->AddOption(QString::fromLatin1(c));
      type->AllowEdit(false);
      auto* band = new fw::GridProperty(QStringLiteral("Band"), *filterMember(base + 1), QString(), base + 1);
      for (const char* c : {"LowPass", "LowPass1", "LowPass2"}) band->AddOption(QString::fromLatin1(c));
      band->AllowEdit(false);
      group->AddSubItem(type);
      group->AddSubItem(band);
      group->AddSubItem(
          new fw::GridProperty(QStringLiteral("Cut Off1(60.00kHz)"), *filterMember(base + 2), QString(), base + 2));
      group->AddSubItem(
          new fw::GridProperty(QStringLiteral("Cut Off2(60.00kHz)"), *filterMember(base + 3), QString(), base + 3));
      filter->AddSubItem(group);
    }
    function->AddSubItem(filter);
    root->AddSubItem(function);
  }
  root->Expand(true);
  grid_.AddProperty(root);
  grid_.ExpandAll(true);
}

// The order of the array must follow the ids given in buildProperties: id 11 gives index 5, the
// second filter's band. Ids outside the filter range give null, which OnPropertyChanged uses to
// ignore them.
QString* CDetailCalcCtrl::filterMember(int id) {
  QString* members[] = {&filter1Type, &filter1Band, &filter1CutOff1, &filter1CutOff2,
                        &filter2Type, &filter2Band, &filter2CutOff1, &filter2CutOff2};
  return id >= kFirstFilterId && id <= kLastFilterId ? members[id - kFirstFilterId] : nullptr;
}

// The text is stored unchecked, so a member may hold an invalid constant until OK or Apply looks
// at it.
fw::LRESULT CDetailCalcCtrl::OnPropertyChanged(fw::WPARAM, fw::LPARAM lParam) {
  auto* property = reinterpret_cast<fw::GridProperty*>(lParam);
  if (!property) return 0;
  const int id = static_cast<int>(property->GetData());
  const QString value = property->GetValue();
  if (id >= 1 && id <= 5) constants[id - 1] = value;
  else if (QString* member = filterMember(id)) *member = value;
  return 0;
}

// An empty text passes. "1.5e3" and ".5" pass as well, "1.2.3" and "1e" are refused as not
// allowed, and "4e30" is refused as too large.
int CDetailCalcCtrl::CheckConstant(const QString& value) {
  if (value.isEmpty()) return 0;
  // The whole text must be one number: sign, digits with at most one
  // decimal point, and an optional exponent.
  static const QRegularExpression number(
      QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  if (!number.match(value).hasMatch()) return kNotAllowedText;
  const double v = fw::atof(value.toLatin1().constData());
  // The limit itself is accepted, and the sign does not matter: 3e30 passes while -4e30 is
  // refused.
  if (!std::isfinite(v) || std::fabs(v) > kConstantMax) return kTooLargeText;
  return 0;
}

bool CDetailCalcCtrl::ValidateConstants() {
  for (const QString& value : constants) {
    const int refused = CheckConstant(value);
    if (!refused) continue;
    const char* fallback = refused == kNotAllowedText
                               ? "It contains not allowed characters."
                               : "The value exceeds the maximum value that can be specified by a constant.";
    ShowMessageBox(text(kMessageGroup, refused, fallback), fw::MB_ICONWARNING | fw::MB_TOPMOST, this);
    return false;
  }
  return true;
}

// Does nothing without a calculator. The controls are refreshed once, after all five constants are
// in place.
void CDetailCalcCtrl::giveConstants(const QString (&texts)[5]) {
  if (!calculator_) return;
  for (int i = 0; i < 5; ++i) calculator_->SetConstant(i, texts[i]);
  calculator_->UpdateControls();
}

// A refused constant leaves the dialog open. An accepted set stays in the members; unlike Apply,
// OK does not hand it to the calculator itself.
void CDetailCalcCtrl::OnOK() {
  if (ValidateConstants()) EndDialog(fw::IDOK);
}

void CDetailCalcCtrl::OnApply() {
  if (ValidateConstants()) giveConstants(constants);
}

// Takes back what an earlier Apply handed over. The saved texts go out without a check, whether or
// not Apply was pressed.
void CDetailCalcCtrl::OnCancel() {
  giveConstants(savedConstants);
  EndDialog(fw::IDCANCEL);
}
