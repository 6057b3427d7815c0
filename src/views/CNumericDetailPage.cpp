/*
 * Runs a property page that edits one side's numeric view settings: item count, font, colours,
 * auto-save timing and file naming. Values travel from the shared configuration record into the
 * page's members, from there to the controls through the data exchange, and back the same way when
 * the sheet applies. The change handlers mostly just mark the page modified; the record gets the
 * edited values only in StoreSettings, after every check has passed. OnInitDialog has to fill the
 * combos before LoadSettings, since the exchange selects their entries by index.
 */
#include "views/CNumericDetailPage.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <iterator>
#include <mutex>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "core/FileNames.h"
#include "framework/Process.h"
#include "framework/UiConstants.h"
#include "framework/ui/ColorDialog.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Edit.h"

namespace {

// 24 hours in seconds; the limit for both the save interval and the stop timer, so 24:00:00 passes
// and 24:00:01 is refused.
constexpr int kDetailMaxSeconds = 86400;
constexpr int kLangGroup = 4;
constexpr int kOpenFolderIcon = 610;
// The settings store an index into this list, not the count itself. Keep it ascending:
// OnInitDialog leaves out counts above the instrument's limit, and only while the dropped ones sit
// at the end do the combo's indices match these.
constexpr int kItemCounts[] = {12, 24, 48, 200, 900};

constexpr fw::DWORD kDropListStyle = fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP;
// Unlike the plain drop list, this style has an edit field, so a font size that is not in the list
// can be typed.
constexpr fw::DWORD kDropDown = fw::CBS_DROPDOWN | fw::WS_VSCROLL | fw::WS_TABSTOP;
constexpr fw::DWORD kEdit = fw::ES_AUTOHSCROLL | fw::WS_BORDER | fw::WS_TABSTOP;
constexpr fw::DWORD kNumber = kEdit | fw::ES_NUMBER;
// UDS_AUTOBUDDY ties a spin to the control created just before it, so in the template each Spin
// row must directly follow its Edit row. Putting another row between them would make the arrows
// drive the wrong control.
constexpr fw::DWORD kSpin = fw::UDS_AUTOBUDDY | fw::UDS_SETBUDDYINT | fw::UDS_ARROWKEYS;

using P = CNumericDetailPage;

// clang-format off
const fw::DlgTemplate kNumericDetail221{
    221, fw::WS_CHILD, 337, 233, "Numeric Detail",
    {
        {1447, fw::CtlKind::GroupBox, 0, "Config", 7, 4, 323, 50},
        {1444, fw::CtlKind::Static, 0, "Items", 16, 19, 42, 8},
        {P::kItems, fw::CtlKind::ComboBox, kDropListStyle, nullptr, 60, 17, 50, 80},
        {1445, fw::CtlKind::Static, 0, "Font", 136, 19, 46, 8},
        {P::kFont, fw::CtlKind::ComboBox, kDropDown, nullptr, 184, 17, 40, 120},
        {1443, fw::CtlKind::Static, 0, "Text", 16, 37, 42, 8},
        {P::kTextColor, fw::CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 60, 35, 30, 12},
        {1446, fw::CtlKind::Static, 0, "Background", 136, 37, 46, 8},
        {P::kBackColor, fw::CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 184, 35, 30, 12},
        {1448, fw::CtlKind::GroupBox, 0, "Auto Saving", 7, 58, 323, 86},
        {P::kSaveMode, fw::CtlKind::ComboBox, kDropListStyle, nullptr, 16, 71, 94, 60},
        {1449, fw::CtlKind::Static, 0, "Interval", 16, 91, 42, 8},
        {P::kIntervalMode, fw::CtlKind::ComboBox, kDropListStyle, nullptr, 60, 89, 62, 40},
        {P::kIntervalH, fw::CtlKind::Edit, kNumber, nullptr, 136, 89, 22, 12},
        {1342, fw::CtlKind::Spin, kSpin, nullptr, 158, 89, 9, 12},
        {P::kIntervalM, fw::CtlKind::Edit, kNumber, nullptr, 172, 89, 22, 12},
        {1343, fw::CtlKind::Spin, kSpin, nullptr, 194, 89, 9, 12},
        {P::kIntervalS, fw::CtlKind::Edit, kNumber, nullptr, 208, 89, 22, 12},
        {1344, fw::CtlKind::Spin, kSpin, nullptr, 230, 89, 9, 12},
        {1442, fw::CtlKind::Static, 0, "Stop Timer", 16, 109, 106, 8},
        {P::kStopH, fw::CtlKind::Edit, kNumber, nullptr, 136, 107, 22, 12},
        {1348, fw::CtlKind::Spin, kSpin, nullptr, 158, 107, 9, 12},
        {P::kStopM, fw::CtlKind::Edit, kNumber, nullptr, 172, 107, 22, 12},
        {1349, fw::CtlKind::Spin, kSpin, nullptr, 194, 107, 9, 12},
        {P::kStopS, fw::CtlKind::Edit, kNumber, nullptr, 208, 107, 22, 12},
        {1350, fw::CtlKind::Spin, kSpin, nullptr, 230, 107, 9, 12},
        {1401, fw::CtlKind::Static, 0, "Comment", 16, 127, 42, 8},
        {P::kComment, fw::CtlKind::Edit, kEdit, nullptr, 60, 125, 262, 12},
        {1428, fw::CtlKind::GroupBox, 0, "File", 7, 148, 323, 80},
        {1450, fw::CtlKind::Static, 0, "Save Path", 16, 163, 42, 8},
        {P::kSavePath, fw::CtlKind::Edit, kEdit, nullptr, 60, 161, 182, 12},
        {P::kChangeFolder, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Change...", 246, 160, 50, 14},
        {P::kOpenFolder, fw::CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 300, 160, 22, 14},
        {P::kAutoNaming, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "Auto Naming", 16, 179, 106, 10},
        {1451, fw::CtlKind::Static, 0, "File Name", 16, 196, 42, 8},
        {P::kFileName, fw::CtlKind::Edit, kEdit, nullptr, 60, 194, 182, 12},
        {1452, fw::CtlKind::Static, 0, "Line Count", 16, 212, 42, 8},
        {P::kLineCount, fw::CtlKind::Edit, kNumber, nullptr, 60, 210, 50, 12},
    },
};
// clang-format on

std::mutex& OpenerMutex() {
  // A function-local static is built on first use, and the language makes that first use
  // thread-safe, so the lock works whatever the order of static initialisation.
  static std::mutex m;
  return m;
}

// The replaceable folder opener, empty until SetFolderOpener sets one. Hold OpenerMutex while
// touching the returned reference.
CNumericDetailPage::FolderOpener& Opener() {
  static CNumericDetailPage::FolderOpener opener;
  return opener;
}

// The desktop opens the folder in its file manager.
bool OpenWithDesktop(const QString& folder) {
  // The folder goes as an argument of its own rather than inside a command line, so spaces in the
  // path need no quoting.
  return fw::Process::StartDetached(QStringLiteral("xdg-open"), {folder}) != 0;
}

void LogDetailPage(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QStringLiteral("CNumericDetailPage"), QString::fromLatin1(method), description, details,
              level);
}

// The number of the text's leading digits; 0 when it starts with none.
int DetailLeadingNumber(const QString& text) {
  // "12pt" gives 12 and "abc" gives 0. The second test on the character stops at digits of other
  // scripts, which isDigit accepts but the subtraction of '0' would turn into wrong values.
  // Stopping at 0xFFFF keeps a long run of digits from overflowing the int.
  int value = 0;
  for (QChar c : text.trimmed()) {
    if (!c.isDigit() || c.unicode() > '9') break;
    value = value * 10 + (c.unicode() - '0');
    if (value > 0xFFFF) return 0xFFFF;
  }
  return value;
}

}  // namespace

const fw::DlgTemplate& CNumericDetailPage::Template() { return kNumericDetail221; }

// An empty opener brings back the desktop's own way of opening the folder.
void CNumericDetailPage::SetFolderOpener(FolderOpener opener) {
  std::lock_guard lock(OpenerMutex());
  Opener() = std::move(opener);
}

// Only wires up handlers and gives the colour buttons a neutral face; the settings are read later,
// in OnInitDialog. The link may be null, and the page then edits the measure side's settings.
CNumericDetailPage::CNumericDetailPage(NumericSheetLink* link) : fw::PropertyPage(kNumericDetail221), link_(link) {
  textColorButton_.color = fw::GetSysColor(fw::COLOR_BTNFACE);
  backColorButton_.color = fw::GetSysColor(fw::COLOR_BTNFACE);
  MapCommand(kItems, fw::CBN_SELCHANGE, &CNumericDetailPage::onItemsChanged);
  MapCommand(kFont, fw::CBN_SELCHANGE, &CNumericDetailPage::onFontChanged);
  // A size picked from the list and a size typed into the field arrive as different notifications,
  // so both are mapped.
  MapCommand(kFont, fw::CBN_EDITCHANGE, &CNumericDetailPage::onFontChanged);
  for (int id : {kComment, kIntervalH, kIntervalM, kIntervalS, kStopH, kStopM, kStopS, kFileName, kLineCount})
    MapCommand(fw::UINT(id), fw::EN_CHANGE, &CNumericDetailPage::onEditChanged);
  MapCommand(kSaveMode, fw::CBN_SELCHANGE, &CNumericDetailPage::onModeChanged);
  MapCommand(kIntervalMode, fw::CBN_SELCHANGE, &CNumericDetailPage::onModeChanged);
  MapCommand(kAutoNaming, fw::BN_CLICKED, &CNumericDetailPage::onAutoNaming);
  MapCommand(kChangeFolder, fw::BN_CLICKED, &CNumericDetailPage::onChangeFolder);
  MapCommand(kTextColor, fw::BN_CLICKED, &CNumericDetailPage::onTextColor);
  MapCommand(kBackColor, fw::BN_CLICKED, &CNumericDetailPage::onBackColor);
  MapCommand(kOpenFolder, fw::BN_CLICKED, &CNumericDetailPage::onOpenFolder);
  // Empty number fields are refilled when the focus leaves them, not on each change, so the user
  // can clear a field and type a new number. The range mapping is used because it hands the
  // control id to the handler.
  for (int id : {kLineCount, kIntervalH, kIntervalM, kIntervalS, kStopH, kStopM, kStopS})
    MapCommandRange(fw::UINT(id), fw::UINT(id), fw::EN_KILLFOCUS, &CNumericDetailPage::refill);
}

// Looks the record up anew on each call, so a change of the link's analyze flag takes effect at
// once. Null without a configuration store; callers must check.
NumericViewSetting* CNumericDetailPage::record() const {
  CConfigData* cfg = AppServices::Get().Config();
  if (!cfg) return nullptr;
  return link_ && link_->analyze != 0 ? &cfg->AnalyzeViews.Numeric : &cfg->MeasureViews.Numeric;
}

// UpdateData runs this in both directions: true reads the controls into the members, false writes
// the members out. Either way it covers all the values, so a handler that changes one member reads
// first and writes afterwards, or it would overwrite what the user has typed elsewhere.
void CNumericDetailPage::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kItems, itemsCombo_);
  fw::DDX_Control(pDX, kFont, fontCombo_);
  fw::DDX_Control(pDX, 1342, intervalSpins_[0]);
  fw::DDX_Control(pDX, 1343, intervalSpins_[1]);
  fw::DDX_Control(pDX, 1344, intervalSpins_[2]);
  fw::DDX_Control(pDX, 1348, stopSpins_[0]);
  fw::DDX_Control(pDX, 1349, stopSpins_[1]);
  fw::DDX_Control(pDX, 1350, stopSpins_[2]);
  fw::DDX_Control(pDX, kSaveMode, saveModeCombo_);
  fw::DDX_Control(pDX, kTextColor, textColorButton_);
  fw::DDX_Control(pDX, kBackColor, backColorButton_);
  fw::DDX_Control(pDX, kIntervalMode, intervalCombo_);
  fw::DDX_Control(pDX, 1447, frames_[0]);
  fw::DDX_Control(pDX, 1448, frames_[1]);
  fw::DDX_Control(pDX, 1428, frames_[2]);
  fw::DDX_Control(pDX, kOpenFolder, openButton_);
  fw::DDX_CBIndex(pDX, kItems, ItemsIndex);
  // The window text, not a list prefix: a typed size such as "3" must not
  // turn into "30".
  fw::DDX_Text(pDX, kFont, FontText);
  fw::DDX_Text(pDX, kSavePath, SavePath);
  fw::DDX_Text(pDX, kLineCount, LineCount);
  fw::DDX_Check(pDX, kAutoNaming, AutoNaming);
  fw::DDX_Text(pDX, kComment, Comment);
  fw::DDX_Text(pDX, kIntervalH, IntervalH);
  fw::DDX_Text(pDX, kIntervalM, IntervalM);
  fw::DDX_Text(pDX, kIntervalS, IntervalS);
  fw::DDX_Text(pDX, kStopH, StopH);
  fw::DDX_Text(pDX, kStopM, StopM);
  fw::DDX_Text(pDX, kStopS, StopS);
  fw::DDX_CBIndex(pDX, kSaveMode, SaveMode);
  fw::DDX_Text(pDX, kFileName, FileName);
  fw::DDX_CBIndex(pDX, kIntervalMode, IntervalMode);
}

bool CNumericDetailPage::OnInitDialog() {
  // The base class goes first, because the code below already works on the combos, spins and
  // frames that the data exchange binds.
  fw::PropertyPage::OnInitDialog();
  applied_ = true;
  if (link_) {
    fw::RECT client;
    GetClientRect(&client);
    client.bottom += 30;
    link_->detailLimit = client;
  }
  for (CGroupBoxEx& frame : frames_) {
    frame.style = 1;
    frame.frameColor = fw::GetSysColor(fw::COLOR_BTNHIGHLIGHT);
    frame.Invalidate();
  }
  SetLanguageTexts();
  CConfigData* cfg = AppServices::Get().Config();
  // Without a configuration there is no known limit, so every count is offered.
  const int limit = cfg ? cfg->GetMaxNumericItems() : INT_MAX;
  itemsCombo_.ResetContent();
  for (int count : kItemCounts)
    if (limit >= count) itemsCombo_.AddString(QString::number(count));
  fontCombo_.ResetContent();
  for (int size = 6; size <= 40; size += 2) fontCombo_.AddString(QString::number(size));
  // Hours go up to 24 so that a full day can be entered; the check of the total in StoreSettings
  // refuses anything beyond it.
  for (fw::SpinButton* spin : {&intervalSpins_[0], &stopSpins_[0]}) spin->SetRange32(0, 24);
  for (fw::SpinButton* spin : {&intervalSpins_[1], &intervalSpins_[2], &stopSpins_[1], &stopSpins_[2]})
    spin->SetRange32(0, 59);
  LoadSettings();
  EnableControls();
  // Reset only after the fill, so that change notifications raised by filling the controls do not
  // leave the page marked as edited. Bit 1 of the record's change flags is cleared for the same
  // fresh start.
  Modified = 0;
  SetModified(false);
  if (NumericViewSetting* r = record()) r->ChangeFlags &= ~1;
  fontCombo_.LimitText(3);
  openButton_.SetIconId(kOpenFolderIcon);
  return true;
}

// Rows for the same combo are added in table order, and that order gives the index stored as
// SaveMode or IntervalMode, so do not reorder them. Resetting the combos also drops their
// selection, which the caller must set again, as OnInitDialog does through LoadSettings.
void CNumericDetailPage::SetLanguageTexts() {
  saveModeCombo_.ResetContent();
  intervalCombo_.ResetContent();
  // clang-format off
  static const struct { int control, text; } kTexts[] = {
      {1447, 575}, {1444, 576}, {1445, 577}, {1443, 578}, {1446, 579}, {1448, 580},
      {kSaveMode, 581}, {kSaveMode, 582}, {kSaveMode, 583}, {1449, 584}, {kIntervalMode, 585},
      {kIntervalMode, 586}, {1442, 587}, {1401, 588}, {1428, 589}, {1450, 590}, {kChangeFolder, 591},
      {kAutoNaming, 592}, {1451, 593}, {1452, 594},
  };
  // clang-format on
  for (const auto& t : kTexts) {
    const QString text = GetLangText(kLangGroup, t.text);
    if (text.isEmpty()) continue;
    if (t.control == kSaveMode)
      saveModeCombo_.AddString(text);
    else if (t.control == kIntervalMode)
      intervalCombo_.AddString(text);
    else
      SetDlgItemText(t.control, text);
  }
}

void CNumericDetailPage::LoadSettings() {
  const NumericViewSetting* r = record();
  if (!r) return;
  TextColor = fw::COLORREF(r->TextColor);
  BackColor = fw::COLORREF(r->BackColor);
  textColorButton_.color = TextColor;
  backColorButton_.color = BackColor;
  textColorButton_.Invalidate();
  backColorButton_.Invalidate();
  // An index beyond what the combo offers (a file written for an instrument
  // with more items) shows the largest count offered.
  const int offered = itemsCombo_.GetWidget() ? itemsCombo_.GetCount() : int(std::size(kItemCounts));
  // With a limit of 48 the combo offers three counts, so a stored index of 4 becomes 2. With
  // nothing offered the index is -1, which StoreSettings takes as "leave the stored value alone".
  ItemsIndex = offered > 0 ? std::clamp(r->Items, 0, offered - 1) : -1;
  // The font value has two forms. A nonzero high word is the size itself; otherwise the low word
  // is an index into the size list, which starts at 6 and goes up in steps of 2, so index 3 means
  // size 12. StoreSettings writes only the first form.
  const int high = (r->Font >> 16) & 0xFFFF;
  FontSizeAtLoad = high != 0 ? high : (r->Font & 0xFFFF) * 2 + 6;
  FontText = QString::number(FontSizeAtLoad);
  SavePath = r->SavePath;
  FileName = r->FileName;
  LineCount = r->LineCount;
  AutoNaming = r->AutoNaming ? 1 : 0;
  SaveMode = std::clamp(r->AutoSaving, 0, 2);
  Comment = r->Comment;
  IntervalMode = r->UpdateRate[0] == 1 ? 1 : 0;
  // Negative times count as 0. The seconds are split for the three fields: 3725 becomes 1 h, 2
  // min, 5 s.
  const int interval = std::max(r->UpdateRate[1], 0);
  IntervalH = interval / 3600;
  IntervalM = interval / 60 % 60;
  IntervalS = interval % 60;
  const int stop = std::max(r->StopTimer, 0);
  StopH = stop / 3600;
  StopM = stop / 60 % 60;
  StopS = stop % 60;
  UpdateData(false);
}

// Drops a typed size and shows the one found at load. The exchange rewrites the other controls
// from their members too.
void CNumericDetailPage::RefreshFontText() {
  FontText = QString::number(FontSizeAtLoad);
  UpdateData(false);
  fontCombo_.SetWindowText(FontText);
}

void CNumericDetailPage::EnableControls() {
  // Reads the controls first, so the choice follows what is on screen now. This is also why
  // LoadSettings must have written the members out before this runs; otherwise they would be
  // overwritten with the controls' old content.
  UpdateData(true);
  const bool autoSaving = SaveMode == 1;
  EnableDlgItem(kIntervalMode, autoSaving);
  // The spins are switched together with their edits, since an enabled arrow could still change
  // the number in a disabled field.
  for (int id : {kIntervalH, kIntervalM, kIntervalS, 1342, 1343, 1344})
    EnableDlgItem(id, autoSaving && IntervalMode == 1);
  for (int id : {kStopH, kStopM, kStopS, 1348, 1349, 1350}) EnableDlgItem(id, autoSaving);
  EnableDlgItem(kComment, SaveMode == 2);
  EnableDlgItem(kFileName, AutoNaming == 0);
}

void CNumericDetailPage::failMessage(int control, int textId) {
  ShowMessageBox(CAppInterface::AppText(textId), fw::MB_OK | fw::MB_ICONERROR, this);
  // Selects the whole entry so that typing replaces it; a control that is not an edit gets the
  // message only.
  if (auto* edit = dynamic_cast<fw::Edit*>(GetDlgItem(control))) {
    edit->SetSel(0, -1);
    edit->SetFocus();
  }
}

void CNumericDetailPage::failRange(int control, int low, int high) {
  QString text = CAppInterface::AppText(2019);
  // Each pass replaces the first "%s" left in the text, so the low bound fills the first place and
  // the high bound the second. A text with fewer places simply shows fewer numbers.
  for (int bound : {low, high}) {
    const int at = text.indexOf(QLatin1String("%s"));
    if (at >= 0) text.replace(at, 2, QString::number(bound));
  }
  ShowMessageBox(text, fw::MB_OK | fw::MB_ICONERROR, this);
  if (auto* edit = dynamic_cast<fw::Edit*>(GetDlgItem(control))) {
    edit->SetSel(0, -1);
    edit->SetFocus();
  }
}

// Validates everything before it touches the record, so a refused page leaves the stored settings
// as they were. Returns false on the first failure, after pointing the user to the field
// concerned.
bool CNumericDetailPage::StoreSettings() {
  // Cleared up front so that each early return leaves it false; only a complete store sets it
  // again.
  applied_ = false;
  if (!UpdateData(true)) return false;
  const struct {
    int value, control, low, high;
  } ranges[] = {
      {IntervalH, kIntervalH, 0, 24},
      {IntervalM, kIntervalM, 0, 59},
      {IntervalS, kIntervalS, 0, 59},
      {StopH, kStopH, 0, 24},
      {StopM, kStopM, 0, 59},
      {StopS, kStopS, 0, 59},
      {LineCount, kLineCount, 1, 100000},
  };
  for (const auto& r : ranges) {
    if (r.value < r.low || r.value > r.high) {
      failRange(r.control, r.low, r.high);
      return false;
    }
  }
  // The fields can each be in range while the total is not: 0:00:00 is too short and 24:30:00 too
  // long. The stop timer, in contrast, may be 0.
  const int interval = IntervalH * 3600 + IntervalM * 60 + IntervalS;
  if (interval < 1 || interval > kDetailMaxSeconds) {
    failMessage(kIntervalH, 20003);
    return false;
  }
  const int stop = StopH * 3600 + StopM * 60 + StopS;
  if (stop > kDetailMaxSeconds) {
    failMessage(kStopH, 20004);
    return false;
  }
  // With automatic naming the name field is disabled, so its content is not checked, though it is
  // still stored.
  if (!AutoNaming) {
    if (FileName.isEmpty()) {
      failMessage(kFileName, 506);
      return false;
    }
    if (IsInvalidFileName(FileName)) {
      failMessage(kFileName, 505);
      return false;
    }
  }
  NumericViewSetting* r = record();
  if (!r) return false;

  r->TextColor = int(TextColor);
  r->BackColor = int(BackColor);
  if (ItemsIndex >= 0) r->Items = ItemsIndex;
  int size = DetailLeadingNumber(FontText);
  // Text without a leading number falls back to 12, and the combo is updated to show the size
  // really stored.
  if (size == 0) {
    size = 12;
    FontText = QStringLiteral("12");
    fontCombo_.SetWindowText(FontText);
  }
  r->Font = size << 16;
  // Compares with the size at load, so a real change counts even if no change handler ran. This
  // must stay ahead of the Modified test below, which sets the flags.
  if (size != FontSizeAtLoad) {
    r->FontChanged = 1;
    Modified = 1;
    SetModified(true);
  }
  r->SavePath = SavePath;
  r->FileName = FileName;
  r->LineCount = LineCount;
  r->AutoNaming = AutoNaming;
  r->AutoSaving = SaveMode;
  r->Comment = Comment;
  r->UpdateRate[0] = IntervalMode;
  r->UpdateRate[1] = interval;
  r->StopTimer = stop;
  if (Modified) {
    r->ChangeFlags |= 1;
    // Bit 2 reports that the item count has outgrown the largest one noted so far. With 1 noted
    // and index 3 chosen, both bits are set and 3 is noted; going back to 1 later sets bit 1 only.
    if (r->ItemsAllocated < r->Items) {
      r->ChangeFlags |= 2;
      r->ItemsAllocated = r->Items;
    }
  }
  applied_ = true;
  return true;
}

// Modified is cleared only after the store, because StoreSettings reads it to set the change
// flags. A failed store keeps the page marked, so the user can correct it and apply again.
bool CNumericDetailPage::OnApply() {
  if (!StoreSettings()) return false;
  Modified = 0;
  SetModified(false);
  OnOK();
  return true;
}

// The sheet ends the dialog; the page has nothing more to do.
void CNumericDetailPage::OnOK() {}

void CNumericDetailPage::markModified() {
  Modified = 1;
  SetModified(true);
}

void CNumericDetailPage::OnVScroll(fw::UINT code, fw::UINT pos, fw::Wnd* bar) {
  // Marks the page only for its own six spins and only when a position is reported; every scroll
  // message still goes on to the base class.
  for (const fw::SpinButton* spin :
       {&intervalSpins_[0], &intervalSpins_[1], &intervalSpins_[2], &stopSpins_[0], &stopSpins_[1], &stopSpins_[2]})
    if (bar == spin && code == fw::SB_THUMBPOSITION) markModified();
  fw::PropertyPage::OnVScroll(code, pos, bar);
}

void CNumericDetailPage::onItemsChanged() { markModified(); }

void CNumericDetailPage::onFontChanged() {
  // Set in the shared record at once, without waiting for the page to be applied.
  if (NumericViewSetting* r = record()) r->FontChanged = 1;
  markModified();
}

void CNumericDetailPage::onEditChanged() { markModified(); }

void CNumericDetailPage::onModeChanged() {
  EnableControls();
  markModified();
}

void CNumericDetailPage::onAutoNaming() {
  EnableControls();
  markModified();
}

void CNumericDetailPage::onChangeFolder() {
  // Picks up a typed path as the starting folder and keeps pending edits in the other fields,
  // which the write at the end would otherwise undo. A cancelled choice or the same folder leaves
  // the page unmarked.
  UpdateData(true);
  const QString before = SavePath;
  if (!AppServices::Get().SelectFolder(GetSafeHwnd(), SavePath)) return;
  if (SavePath == before) return;
  markModified();
  UpdateData(false);
}

// Works on the member and its button together so that the two cannot differ; the record takes the
// colour only in StoreSettings.
void CNumericDetailPage::chooseColor(CColorButton& button, fw::COLORREF& color) {
  fw::ColorDialog dlg(color, 0, this);
  if (dlg.DoModal() != fw::IDOK) return;
  color = dlg.GetColor();
  button.color = color;
  button.Invalidate();
  markModified();
}

void CNumericDetailPage::onTextColor() { chooseColor(textColorButton_, TextColor); }

void CNumericDetailPage::onBackColor() { chooseColor(backColorButton_, BackColor); }

// Only an existing folder is handed to the desktop: a typed path that names
// a file or a program is never opened or run from here.
void CNumericDetailPage::onOpenFolder() {
  UpdateData(true);
  if (SavePath.trimmed().isEmpty()) return;
  const QFileInfo info(SavePath.trimmed());
  if (!info.isDir()) {
    LogDetailPage("OnOpenFolder", QStringLiteral("Not a folder"), SavePath, LogError);
    return;
  }
  // An absolute path starts with a slash, so the program started cannot mistake a folder name
  // beginning with "-" for an option.
  const QString folder = QDir::cleanPath(info.absoluteFilePath());
  FolderOpener open;
  {
    // Copies the opener under the lock and calls it after release, so a slow opener blocks nobody
    // and one that calls SetFolderOpener does not deadlock.
    std::lock_guard lock(OpenerMutex());
    open = Opener();
  }
  const bool opened = open ? open(folder) : OpenWithDesktop(folder);
  LogDetailPage("OnOpenFolder", opened ? QStringLiteral("Open") : QStringLiteral("Open Error"), folder,
                opened ? LogInformation : LogError);
}

// Fills a number field left empty with a value StoreSettings accepts. If all three interval fields
// were emptied they become 0:0:2, two seconds, which passes the one-second minimum; the line count
// gets its lowest allowed value.
void CNumericDetailPage::refill(fw::UINT id) {
  fw::Wnd* edit = GetDlgItem(int(id));
  if (!edit || !edit->GetWindowText().isEmpty()) return;
  const int control = int(id);
  edit->SetWindowText(control == kLineCount   ? QStringLiteral("1")
                      : control == kIntervalS ? QStringLiteral("2")
                                              : QStringLiteral("0"));
}
