/*
 * Runs a modal dialog that copies one instrument's matrix record into members, lets the user
 * change them and writes them back on OK or Apply. Opening goes through captions, controls and
 * record, in that order. The handlers for font, colour and variant then mark the dialog modified
 * and call enableControl, which reads the controls back into the members. setParam turns the
 * members into the stored form, and Apply also posts a message to the owner. The record itself
 * stays in the configuration store and is looked up again through Setting() when needed.
 */
#include "views/CNumericMatrixSetupDlg.h"

#include <cstdint>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "core/MatrixViewSetting.h"
#include "core/ViewSettings.h"
#include "framework/Messages.h"
#include "framework/ui/ColorDialog.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DataExchange.h"
#include "instrument/CEquipment.h"

namespace {

// Three characters allow sizes up to 999, which fit easily into the high 16 bits that setParam
// stores them in.
constexpr int kFontTextLimit = 3;

using Dlg = CNumericMatrixSetupDlg;

// The first variant button and OK both carry WS_GROUP, so the five radio buttons between them form
// one group and are exchanged as a single index 0-4. The English texts are defaults:
// updateCaptions and initializeControl replace them where they have a text.
const fw::DlgTemplate kMatrixSetup225{
    Dlg::kTemplateId,
    fw::DS_MODALFRAME,
    186,
    150,
    "Numeric Matrix Detail",
    {
        {Dlg::kFontLabel, fw::CtlKind::Static, fw::SS_LEFT, "Font", 10, 10, 50, 10},
        {Dlg::kFontCombo, fw::CtlKind::ComboBox, fw::CBS_DROPDOWN | fw::WS_VSCROLL | fw::WS_TABSTOP, "", 70, 8, 50,
         120},
        {Dlg::kTextLabel, fw::CtlKind::Static, fw::SS_LEFT, "Text", 10, 28, 50, 10},
        {Dlg::kTextColor, fw::CtlKind::PushButton, fw::WS_TABSTOP, "", 70, 26, 50, 13},
        {Dlg::kBackLabel, fw::CtlKind::Static, fw::SS_LEFT, "Background", 10, 46, 55, 10},
        {Dlg::kBackColor, fw::CtlKind::PushButton, fw::WS_TABSTOP, "", 70, 44, 50, 13},
        {Dlg::kModeFrame, fw::CtlKind::GroupBox, 0, "Measure Mode", 7, 64, 172, 56},
        {Dlg::kFirstMode, fw::CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "RMS", 15, 78, 50, 10},
        {Dlg::kFirstMode + 1, fw::CtlKind::RadioButton, 0, "MEAN", 70, 78, 50, 10},
        {Dlg::kFirstMode + 2, fw::CtlKind::RadioButton, 0, "DC", 125, 78, 50, 10},
        {Dlg::kFirstMode + 3, fw::CtlKind::RadioButton, 0, "RMEAN", 15, 98, 50, 10},
        {Dlg::kFirstMode + 4, fw::CtlKind::RadioButton, 0, "AC", 70, 98, 50, 10},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_GROUP | fw::WS_TABSTOP, "OK", 7, 129, 54, 14},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 66, 129, 54, 14},
        {Dlg::kApply, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Apply", 125, 129, 54, 14},
    },
};

// The leading decimal number of a text, as the font field is read; 0 when
// the text does not begin with one.
int MatrixLeadingNumber(const QString& text) {
  const QString t = text.trimmed();
  int i = 0;
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
  // Nine digits at most keep the value within an int: 999999999 still fits, while ten digits could
  // overflow. The count starts after a sign, so "-8" gives -8 and " 14px" gives 14.
  const int digits = i;
  while (i < t.size() && t[i].isDigit() && i - digits < 9) ++i;
  // No digit was consumed, as with "abc" or a lone "+", so the result is 0, which setParam takes
  // as no usable size.
  return i == digits ? 0 : t.left(i).toInt();
}

}  // namespace

const fw::DlgTemplate& CNumericMatrixSetupDlg::Template() { return kMatrixSetup225; }

// Both forms can give the same height: 0x000C0000 has 12 in its high half, and the old index 3
// gives 3 * 2 + 6 = 12. The unsigned word keeps the shift free of sign extension.
int CNumericMatrixSetupDlg::DecodeFontSize(int font) {
  const auto word = static_cast<std::uint32_t>(font);
  const int high = static_cast<int>(word >> 16);
  if (high != 0) return high;
  return static_cast<int>(word & 0xFFFFu) * 2 + 6;
}

// With several bits set the lowest wins: 6 (bits 1 and 2) gives 1. setParam writes back 1 <<
// index, so such a word becomes 2 once it is stored.
int CNumericMatrixSetupDlg::ModeIndex(int measureMode) {
  for (int i = 0; i < kModes; ++i)
    if (measureMode & (1 << i)) return i;
  return 0;
}

// Each branch returns five entries, because initializeControl indexes the list by button without
// checking its length. An empty entry hides the button in that position, so the position keeps
// matching the bit in the stored mode.
QStringList CNumericMatrixSetupDlg::ModeTexts(const CEquipment& model) {
  const int mode = model.GetMatrixMode();
  if (model.IsSingleElementSelect() || mode == 0) return {QString(), QString(), QString(), QString(), QString()};
  if (mode == 5)
    return {QStringLiteral("RMS"), QStringLiteral("MEAN"), QStringLiteral("DC"), QStringLiteral("RMEAN"),
            QStringLiteral("AC")};
  return {QStringLiteral("RMS"), QStringLiteral("VMEAN"), QStringLiteral("DC"), QString(), QString()};
}

CNumericMatrixSetupDlg::CNumericMatrixSetupDlg(fw::Wnd* owner, int analyze, int equipment)
    : fw::Dialog(kMatrixSetup225, owner), owner_(owner), analyze_(analyze), equipment_(equipment) {
  MapCommand(kApply, fw::BN_CLICKED, &CNumericMatrixSetupDlg::onApply);
  MapCommand(kFontCombo, fw::CBN_SELCHANGE, &CNumericMatrixSetupDlg::onFontChange);
  MapCommand(kFontCombo, fw::CBN_EDITCHANGE, &CNumericMatrixSetupDlg::onFontChange);
  MapCommand(kTextColor, fw::BN_CLICKED, &CNumericMatrixSetupDlg::onTextColor);
  MapCommand(kBackColor, fw::BN_CLICKED, &CNumericMatrixSetupDlg::onBackColor);
  MapCommandRange(kFirstMode, kFirstMode + kModes - 1, fw::BN_CLICKED, &CNumericMatrixSetupDlg::onMode);
}

// The colours take no part in this exchange; the two buttons are just bound here. getParam and
// chooseColor therefore set the colour members and the button colours themselves.
void CNumericMatrixSetupDlg::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kTextColor, textButton_);
  fw::DDX_Control(pDX, kBackColor, backButton_);
  fw::DDX_Control(pDX, kModeFrame, frame_);
  fw::DDX_CBString(pDX, kFontCombo, fontText);
  fw::DDX_Radio(pDX, kFirstMode, measureModeIndex);
}

// Returns a pointer into the configuration store, not a copy, so a write through it changes the
// record at once. Callers must expect null when there is no store or the instrument index is out
// of range.
MatrixViewSetting* CNumericMatrixSetupDlg::Setting() const {
  CConfigData* config = AppServices::Get().Config();
  if (!config || equipment_ < 0 || equipment_ >= kViewEquipments) return nullptr;
  return &(analyze_ ? config->AnalyzeViews : config->MeasureViews).Matrix[equipment_];
}

CEquipment* CNumericMatrixSetupDlg::model(const char* method) const {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  // Setting() is tested here too, so a caller that got a model may dereference the record without
  // a check of its own, as getParam does.
  if (!config || !config->GetEquipmentEntry(equipment_, entry) || !entry.Equipment || !Setting()) {
    WriteAppLog(QString(), QStringLiteral("CNumericMatrixSetupDlg"), QString::fromLatin1(method),
                QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return nullptr;
  }
  return entry.Equipment;
}

bool CNumericMatrixSetupDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  frame_.style = 1;
  frame_.frameColor = fw::GetSysColor(fw::COLOR_BTNFACE);
  updateCaptions();
  initializeControl();
  getParam();
  // Loading is not an edit, so the flag is cleared before enableControl uses it to set the Apply
  // button, which therefore starts disabled.
  modified_ = 0;
  enableControl();
  // From here on Changed can tell whether this run of the dialog stored a modification; setParam
  // sets it again.
  if (MatrixViewSetting* s = Setting()) s->Changed = 0;
  fontText = QString::asprintf("%d", openingFontSize_);
  UpdateData(false);
  if (auto* combo = dynamic_cast<fw::ComboBox*>(GetDlgItem(kFontCombo))) combo->LimitText(kFontTextLimit);
  return true;
}

void CNumericMatrixSetupDlg::updateCaptions() {
  const QString title = GetLangText(kLangGroupMeasure, 706);
  if (!title.isEmpty()) SetWindowText(title);
  const struct {
    int control, group, id;
  } captions[] = {{kFontLabel, kLangGroupMeasure, 707}, {kTextLabel, kLangGroupMeasure, 708},
                  {kBackLabel, kLangGroupMeasure, 709}, {kModeFrame, kLangGroupMeasure, 710},
                  {fw::IDOK, kLangGroupButton, 912},    {fw::IDCANCEL, kLangGroupButton, 913},
                  {kApply, kLangGroupButton, 914}};
  for (const auto& c : captions) {
    const QString text = GetLangText(c.group, c.id);
    if (!text.isEmpty()) SetDlgItemText(c.control, text);
  }
}

void CNumericMatrixSetupDlg::initializeControl() {
  CEquipment* eq = model("initializeControl");
  if (!eq) return;
  if (auto* combo = dynamic_cast<fw::ComboBox*>(GetDlgItem(kFontCombo))) {
    combo->ResetContent();
    // Gives 18 entries, 6 to 40. They match the heights DecodeFontSize computes for the old
    // indexes 0 to 17.
    for (int size = 6; size <= 40; size += 2) combo->AddString(QString::asprintf("%d", size));
  }
  const QStringList texts = ModeTexts(*eq);
  for (int i = 0; i < kModes; ++i) {
    fw::Wnd* button = GetDlgItem(kFirstMode + i);
    if (!button) continue;
    if (texts[i].isEmpty()) {
      button->ShowWindow(fw::SW_HIDE);
    } else {
      button->SetWindowText(texts[i]);
    }
  }
}

void CNumericMatrixSetupDlg::getParam() {
  CEquipment* eq = model("getParam");
  if (!eq) return;
  const MatrixViewSetting& s = *Setting();
  // Kept apart from fontText, because setParam compares the entered size with the one the record
  // had at opening.
  openingFontSize_ = DecodeFontSize(s.Font);
  fontText = QString::asprintf("%d", openingFontSize_);
  textColor = static_cast<fw::COLORREF>(s.TextColor);
  backColor = static_cast<fw::COLORREF>(s.BackColor);
  textButton_.color = textColor;
  backButton_.color = backColor;
  measureModeIndex = ModeIndex(s.MeasureMode);
  // The members must reach the controls before enableControl runs, since its UpdateData(true)
  // would otherwise replace the loaded values with what the controls held before.
  UpdateData(false);
}

// Besides setting the button states, this reads the controls into the members, so the change
// handlers need no exchange of their own. The frame is hidden under the same condition for which
// ModeTexts returns five empty texts.
void CNumericMatrixSetupDlg::enableControl() {
  CEquipment* eq = model("getParam");
  if (!eq) return;
  UpdateData(true);
  EnableDlgItem(kApply, modified_ != 0);
  if (fw::Wnd* frame = GetDlgItem(kModeFrame))
    frame->ShowWindow(!eq->IsSingleElementSelect() && eq->GetMatrixMode() != 0 ? fw::SW_SHOW : fw::SW_HIDE);
}

void CNumericMatrixSetupDlg::setParam() {
  UpdateData(true);
  MatrixViewSetting* s = Setting();
  if (!s) return;
  s->TextColor = static_cast<int>(textColor);
  s->BackColor = static_cast<int>(backColor);
  int size = MatrixLeadingNumber(fontText);
  // A text that is no size (or a size below one pixel) becomes the default.
  if (size <= 0) {
    size = kDefaultFontSize;
    fontText = QString::asprintf("%d", size);
    // The default must be in the control before enableControl is called below, because that reads
    // the combo text back into fontText.
    UpdateData(false);
  }
  // Stores the height in the high half with a zero low half: 12 becomes 0x000C0000, which
  // DecodeFontSize reads back as 12.
  s->Font = static_cast<int>(static_cast<std::uint32_t>(size) << 16);
  if (size != openingFontSize_) {
    s->FontChanged = 1;
    modified_ = 1;
    enableControl();
  }
  // A stored index of a hidden button is written back as it was read.
  const int index = measureModeIndex >= 0 && measureModeIndex < kModes ? measureModeIndex : ModeIndex(s->MeasureMode);
  // The record holds a bit, not an index: button 2 is stored as 4. An index outside 0-4 falls back
  // to the mode already in the record.
  s->MeasureMode = 1 << index;
  // Without a modification the values are written all the same, but Changed keeps its state.
  if (modified_ == 1) s->Changed = 1;
}

// setParam has to run before modified_ is cleared, as it decides by that flag whether to set
// Changed. The message is posted, not sent, so the owner handles it after this handler has
// returned.
void CNumericMatrixSetupDlg::onApply() {
  setParam();
  modified_ = 0;
  enableControl();
  if (owner_ && owner_->GetSafeHwnd()) owner_->PostMessage(fw::WM_VIEW_SETUP_CHANGED, 0, 0);
}

// Posts no message to the owner; the caller learns of the stored record from the IDOK result.
void CNumericMatrixSetupDlg::OnOK() {
  setParam();
  modified_ = 0;
  enableControl();
  EndDialog(fw::IDOK);
}

// FontChanged goes into the record at the edit itself, while the size waits for setParam.
void CNumericMatrixSetupDlg::onFontChange() {
  if (MatrixViewSetting* s = Setting()) s->FontChanged = 1;
  modified_ = 1;
  enableControl();
}

// Serves both colour buttons; the references choose which member and button change. If the colour
// dialog is cancelled, nothing is touched and the modified flag stays as it was.
void CNumericMatrixSetupDlg::chooseColor(CColorButton& button, fw::COLORREF& color) {
  fw::ColorDialog dlg(color, 0, this);
  if (dlg.DoModal() != fw::IDOK) return;
  color = dlg.GetColor();
  button.color = color;
  button.Invalidate(true);
  modified_ = 1;
  enableControl();
}

void CNumericMatrixSetupDlg::onTextColor() { chooseColor(textButton_, textColor); }
void CNumericMatrixSetupDlg::onBackColor() { chooseColor(backButton_, backColor); }

// The new index is not read here; enableControl fetches it through the data exchange.
void CNumericMatrixSetupDlg::onMode(fw::UINT) {
  modified_ = 1;
  enableControl();
}
