/*
 * Lists the .cfg settings files of the sample folder and the chosen folder, marks which fit the
 * connected instruments, and keeps the location, naming and comment fields. ReadEntry turns a file
 * into an entry, UpdateFileList collects the entries, sortEntries orders them and fillFileList
 * writes the rows. rowEntries_ leads from a row back to its entry, so a change of entries_ must be
 * followed by a new fill. Refreshes started by timers wait in OnTimer while a save or load runs.
 * The fields are stored at each refresh, the column widths when the pane goes.
 */
#include "panes/CAssistantFile.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringEncoder>

#include <algorithm>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "core/SettingsFile.h"
#include "framework/Messages.h"
#include "framework/Profile.h"
#include "framework/WindowHandles.h"
#include "framework/ui/Button.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/Edit.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Menu.h"
#include "framework/ui/Static.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelIdentTable.h"
#include "instrument/ModelKindTable.h"
#include "panes/CDlgWait.h"
#include "panes/PaneShared.h"

// Static, so the chosen order outlasts a pane that is destroyed and made again.
int CAssistantFile::SortColumn = 0;
bool CAssistantFile::SortDescending = false;

namespace {

// Control ids of form 151.
enum : int {
  kTitleMethod = 1005,
  kGroupMethod = 1471,
  kRadioBoth = 1280,
  kRadioViewer = 1282,
  kRadioEquipment = 1284,
  kGroupPictures = 1379,
  kPictureViewer = 1383,
  kPictureEquipment = 1381,
  kTitleInfo = 1007,
  kGroupInfo = 1473,
  kLabelComment = 1401,
  kEditComment = 1174,
  kLabelLocation = 1403,
  kEditLocation = 1371,
  kButtonFolderLeft = 1369,
  kCheckAutoNaming = 1150,
  kLabelName = 1404,
  kEditName = 1372,
  kButtonSave = 1110,
  kButtonLoad = 1111,
  kFileBackground = 1055,
  kLabelRightLocation = 1375,
  kEditRightLocation = 1373,
  kButtonFolderRight = 1370,
  kFileList = 1374,
};

// The identity of instrument n as a settings file records it.
struct FileEquipment {
  QString model, option, serial;
  // 19 stands for no known type: readFileEquipment rejects it, and ReadEntry stores it for a file
  // without an equipment part.
  int type = 19;
};

// False when the file holds no (complete) instrument n: a missing model or
// serial, or no known type. An empty option text is an instrument without
// options (it answers "*OPT?" with nothing), not a missing instrument: its
// file must still list as fitting it and load.
bool readFileEquipment(int n, const QString& path, FileEquipment& eq) {
  eq.model = ReadEqModel(n, path);
  if (eq.model.isEmpty()) return false;
  eq.option = ReadEqOption(n, path);
  eq.type = ReadEqType(n, path);
  if (eq.type == 19) return false;
  eq.serial = ReadEqSerial(n, path);
  return !eq.serial.isEmpty();
}

// Command of the right-click menu; it leads to the same handler as the Load button.
constexpr fw::UINT kCommandLoad = 32834;
constexpr int kCommentLimit = 100;
constexpr int kFileColumnCount = 8;
constexpr int kColumnComment = 1;
constexpr int kColumnName = 6;
constexpr int kDefaultWidths[kFileColumnCount] = {120, 100, 115, 115, 115, 100, 100, 200};
const char* const kFileDefaultHeads[kFileColumnCount] = {
    "Date", "Comment", "Pelmora Setting", "Equipment Setting", "QX Model", "Serial No", "File Name", "Module"};

const fw::DlgTemplate kFile151{
    151,
    fw::WS_CHILD,
    677,
    380,
    nullptr,
    {
        {kTitleMethod, fw::CtlKind::Static, fw::SS_LEFT, "File Method", 7, 7, 250, 14},
        {kGroupMethod, fw::CtlKind::GroupBox, 0, "", 7, 22, 250, 92},
        {kRadioBoth, fw::CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "Pelmora Setting + Equipment Setting", 15,
         30, 235, 10},
        {kRadioViewer, fw::CtlKind::RadioButton, 0, "Pelmora Setting", 15, 43, 235, 10},
        {kRadioEquipment, fw::CtlKind::RadioButton, 0, "Equipment Setting", 15, 56, 235, 10},
        {kGroupPictures, fw::CtlKind::GroupBox, 0, "", 15, 69, 235, 40},
        {kPictureViewer, fw::CtlKind::Static, fw::SS_ICON, "", 40, 75, 32, 28},
        {kPictureEquipment, fw::CtlKind::Static, fw::SS_ICON, "", 160, 75, 32, 28},
        {kTitleInfo, fw::CtlKind::Static, fw::SS_LEFT, "File Information", 7, 120, 250, 14},
        {kGroupInfo, fw::CtlKind::GroupBox, 0, "", 7, 135, 250, 238},
        {kLabelComment, fw::CtlKind::Static, fw::SS_LEFT, "Comment", 15, 143, 100, 10},
        {kEditComment, fw::CtlKind::Edit,
         fw::ES_MULTILINE | fw::ES_AUTOVSCROLL | fw::ES_WANTRETURN | fw::WS_BORDER | fw::WS_TABSTOP, "", 15, 155, 235,
         62},
        {kLabelLocation, fw::CtlKind::Static, fw::SS_LEFT, "Location", 15, 223, 100, 10},
        {kEditLocation, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "", 15, 235, 178, 14},
        {kButtonFolderLeft, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Folder...", 198, 235, 52, 14},
        {kCheckAutoNaming, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "AutoNaming", 15, 256, 120, 10},
        {kLabelName, fw::CtlKind::Static, fw::SS_LEFT, "Name", 15, 270, 100, 10},
        {kEditName, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "", 15, 282, 235, 14},
        {kButtonSave, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Save", 15, 304, 70, 16},
        {kButtonLoad, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Load", 92, 304, 70, 16},
        {kFileBackground, fw::CtlKind::Static, fw::SS_LEFT, "", 264, 7, 406, 366},
        {kLabelRightLocation, fw::CtlKind::Static, fw::SS_LEFT, "Location", 271, 15, 40, 10},
        {kEditRightLocation, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "", 313, 13, 292, 14},
        {kButtonFolderRight, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Folder...", 610, 13, 54, 14},
        {kFileList, fw::CtlKind::List,
         // Drawn by the list itself: model and module pictures instead of codes.
         fw::LVS_REPORT | fw::LVS_OWNERDRAWFIXED | fw::LVS_SHOWSELALWAYS | fw::LVS_SINGLESEL | fw::WS_BORDER |
             fw::WS_TABSTOP,
         "", 271, 33, 393, 334},
    },
};

// A kind that is no model gives an empty text, so it shows and sorts as blank.
QString ModelName(int kind) {
  return modelkind::IsModel(kind) ? QString::fromLatin1(GetModelKindName(kind)) : QString();
}

// The row's item data as the list keeps it (the status sign-extended).
fw::UINT_PTR StatusData(std::int32_t status) { return fw::UINT_PTR(fw::LPARAM(status)); }

// At least one character stays, so the root folder remains a path: "data//" becomes "data", but
// "/" stays "/".
QString WithoutTrailingSeparators(QString folder) {
  while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))) folder.chop(1);
  return folder;
}

// Reads one settings file into a cleared entry; false when the file holds
// no settings (ConfigType has neither part) or the method leaves it out.
bool ReadEntry(const QString& path, int method, ConfigFileEntry& entry) {
  const QString system = QStringLiteral("SYSTEM");
  // Bit 1 of ConfigType tells of a viewer part, bit 2 of an equipment part. With ConfigType 1 the
  // entry gets HasViewerSetting true and EquipmentNum 0, so methods 0 and 1 list it and method 2
  // does not.
  const int configType = fw::GetPrivateProfileInt(system, QStringLiteral("ConfigType"), 0, path);
  const int equipmentNum = fw::GetPrivateProfileInt(system, QStringLiteral("EquipmentNum"), 0, path);
  if ((configType & 3) == 0) return false;
  entry = ConfigFileEntry();
  entry.Name = QFileInfo(path).completeBaseName();
  entry.DateTime = FormatFileTime(path);
  entry.Comment = ReadFileComment(path);
  // Stops at the first incomplete instrument, so one that follows a gap is not read. An entry has
  // room for four instruments with seven elements each.
  for (int n = 0; n < 4; ++n) {
    FileEquipment eq;
    if (!readFileEquipment(n, path, eq)) break;
    entry.EqModel[n] = eq.model;
    entry.Option[n] = eq.option;
    entry.EqSerial[n] = eq.serial;
    // Only the type is blanked without an equipment part. Model, option and serial stay, because
    // checkEquipment compares them.
    entry.EqType[n] = (configType & 2) ? eq.type : 19;
    entry.ElementCount[n] = ReadEquipmentModel(n, path);
    for (int e = 0; e < 7; ++e) {
      entry.Module[n][e] = ReadInputModule(n, e, path);
      entry.ModuleSerial[n][e] = ReadInputModuleSerial(n, e, path);
    }
  }
  entry.HasViewerSetting = (configType & 1) != 0;
  // This is the number the file states, not the count read by the loop, so loops over it must also
  // stop at 4.
  entry.EquipmentNum = (configType & 2) ? equipmentNum : 0;
  // Method 1 needs the viewer part and method 2 at least one instrument; method 0 takes either.
  if (method == 1 && !entry.HasViewerSetting) return false;
  if (method == 2 && entry.EquipmentNum == 0) return false;
  return true;
}

}  // namespace

// ---- Entries and helpers ----------------------------------------------------------

ConfigFileEntry::ConfigFileEntry() {
  // -1 marks an element that was not read from the file and keeps it apart from module index 0.
  for (auto& row : Module)
    for (int& m : row) m = -1;
}

// A semicolon stands between modules and an extra ";:" before each further instrument. Modules 3
// and 4 in the first and 5 in the second instrument give "3;4;:;5".
QString ConfigFileEntry::ModuleText() const {
  QString text;
  for (int n = 0; n < EquipmentNum && n < 4; ++n) {
    if (n > 0) text += QStringLiteral(";:");
    for (int e = 0; e < ElementCount[n] && e < 7; ++e) {
      if (n != 0 || e != 0) text += QLatin1Char(';');
      text += QString::number(Module[n][e]);
    }
  }
  return text;
}

// One line for each element; the numbers start at 1 again for each instrument. An empty serial
// shows as a pair of quotation marks, so the line keeps its three parts.
QStringList ConfigFileEntry::ToolTipLines() const {
  QStringList lines;
  for (int n = 0; n < EquipmentNum && n < 4; ++n)
    for (int e = 0; e < ElementCount[n] && e < 7; ++e) {
      const QString serial = ModuleSerial[n][e].isEmpty() ? QStringLiteral("\"\"") : ModuleSerial[n][e];
      lines << QStringLiteral("Element%1 : %2, %3").arg(e + 1).arg(Module[n][e]).arg(serial);
    }
  return lines;
}

// Year first and padded with zeros to a fixed width, so that comparing the texts in compareEntries
// gives the order in time.
QString FormatFileTime(const QString& path) {
  const QDateTime t = QFileInfo(path).lastModified().toLocalTime();
  const QDate d = t.date();
  const QTime h = t.time();
  return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), h.hour(), h.minute(),
                           h.second());
}

// The converter's result counts only if it could encode the whole text; one character it cannot
// take sends the whole text to the count by hand. Two ASCII letters and one kanji make 4 bytes.
int ShiftJisByteCount(const QString& text) {
  QStringEncoder encoder("Shift_JIS");
  if (encoder.isValid()) {
    const QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError()) return int(bytes.size());
  }
  // Without a converter: the single-byte characters of the code page (ASCII,
  // the yen sign and overline in their places, half-width katakana) take one
  // byte, every other character two.
  int count = 0;
  for (int i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      // Steps over the low half, so that a surrogate pair is counted once.
      ++i;
      count += 1;  // not in the code page: one replacement byte
    } else if (c < 0x80 || c == 0xA5 || c == 0x203E || (c >= 0xFF61 && c <= 0xFF9F)) {
      count += 1;
    } else {
      count += 2;
    }
  }
  return count;
}

// ---- The pane -----------------------------------------------------------------------

const fw::DlgTemplate& CAssistantFile::Template() { return kFile151; }

CAssistantFile::CAssistantFile() : fw::FormView(kFile151) {
  // The built-in heads come first, so that each column has a title before UpdateCaptions looks for
  // language texts.
  for (int c = 0; c < kFileColumnCount; ++c) heads_[c] = QString::fromLatin1(kFileDefaultHeads[c]);
  MapCommand(kButtonFolderLeft, fw::BN_CLICKED, &CAssistantFile::OnBnClickedButtonFolderLeft);
  MapCommand(kButtonFolderRight, fw::BN_CLICKED, &CAssistantFile::OnBnClickedButtonFolderRight);
  MapCommand(kCheckAutoNaming, fw::BN_CLICKED, &CAssistantFile::OnBnClickedCheckAutoNaming);
  MapCommand(kButtonSave, fw::BN_CLICKED, &CAssistantFile::OnBnClickedButtonSave);
  MapCommand(kButtonLoad, fw::BN_CLICKED, &CAssistantFile::OnBnClickedButtonLoad);
  // A menu command carries the notification code 0, unlike the button's click.
  MapCommand(kCommandLoad, 0, &CAssistantFile::OnBnClickedButtonLoad);
  // The range runs over ids 1280 to 1284 and is meant for the radio buttons 1280, 1282 and 1284. A
  // control given 1281 or 1283 would land in the same handler.
  MapCommandRange(kRadioBoth, kRadioEquipment, fw::BN_CLICKED, &CAssistantFile::OnBnClickedRadioMethod);
  MapCommandRange(kEditRightLocation, kEditRightLocation, fw::EN_CHANGE, &CAssistantFile::OnEnChangeLocation);
  MapCommandRange(kEditLocation, kEditLocation, fw::EN_CHANGE, &CAssistantFile::OnEnChangeLocation);
  MapCommandRange(kEditRightLocation, kEditRightLocation, fw::EN_KILLFOCUS, &CAssistantFile::OnEnKillfocusLocation);
  MapCommandRange(kEditLocation, kEditLocation, fw::EN_KILLFOCUS, &CAssistantFile::OnEnKillfocusLocation);
  MapCommand(kEditComment, fw::EN_UPDATE, &CAssistantFile::OnEnUpdateComment);
  MapNotify(kFileList, fw::LVN_COLUMNCLICK, &CAssistantFile::OnLvnColumnclick);
  MapNotify(kFileList, fw::LVN_ITEMCHANGED, &CAssistantFile::OnLvnItemchanged);
  MapNotify(kFileList, fw::NM_DBLCLK, &CAssistantFile::OnNmDblclk);
  MapNotify(kFileList, fw::NM_RCLICK, &CAssistantFile::OnNmRclick);
}

CAssistantFile::~CAssistantFile() {
  // The modal wait keeps the pane alive while a worker runs; a worker still
  // running here (the window went during the wait) is waited for.
  if (worker_) worker_->Join(600000);
}

// fileMethod_ is the index within the radio group, not a control id: 0 for both parts, 1 for the
// viewer part, 2 for the equipment part. The two location fields have members of their own, so a
// handler that changes one must copy it to the other before UpdateData(false).
void CAssistantFile::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Radio(pDX, kRadioBoth, fileMethod_);
  fw::DDX_Text(pDX, kEditLocation, location_);
  fw::DDX_Text(pDX, kEditRightLocation, rightLocation_);
  fw::DDX_Check(pDX, kCheckAutoNaming, autoNaming_);
  fw::DDX_Text(pDX, kEditName, fileName_);
  fw::DDX_Text(pDX, kEditComment, comment_);
  fw::DDX_Control(pDX, kFileList, list_);
  fw::DDX_Control(pDX, kTitleMethod, titles_[0]);
  fw::DDX_Control(pDX, kTitleInfo, titles_[1]);
  fw::DDX_Control(pDX, kGroupMethod, groups_[0]);
  fw::DDX_Control(pDX, kGroupInfo, groups_[1]);
  fw::DDX_Control(pDX, kGroupPictures, groups_[2]);
  fw::DDX_Control(pDX, kFileBackground, background_);
}

// Null for a row outside the list or without an entry. The pointer leads into entries_ and is good
// only until the entries are read or sorted again.
const ConfigFileEntry* CAssistantFile::RowEntry(int row) const {
  if (row < 0 || row >= int(rowEntries_.size())) return nullptr;
  const int index = rowEntries_[size_t(row)];
  return index >= 0 && index < int(entries_.size()) ? &entries_[size_t(index)] : nullptr;
}

// Sample entries lie in the sample folder, all others in location_, so location_ must still be the
// folder the list was read from.
QString CAssistantFile::entryFolder(const ConfigFileEntry& entry) const {
  CConfigData* cfg = AppConfig();
  return entry.IsSample ? WithoutTrailingSeparators(cfg ? cfg->SampleFolder : QString()) : location_;
}

// ---- Set-up and captions -----------------------------------------------------------------

void CAssistantFile::OnInitialUpdate() {
  fw::FormView::OnInitialUpdate();
  // Runs before the columns are inserted, because they take their titles from heads_.
  UpdateCaptions();
  for (CGroupBoxEx& g : groups_) {
    g.style = 4;
    g.frameColor = fw::GetSysColor(fw::COLOR_BTNFACE);
    g.Invalidate();
  }
  SetBackgroundColor(fw::RGB(0x8C, 0xCC, 0xCB));
  list_.SetExtendedStyle(fw::LVS_EX_DOUBLEBUFFER | fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_GRIDLINES);
  for (int c = 0; c < kFileColumnCount; ++c)
    list_.InsertColumn(c, heads_[c], c == 2 || c == 3 ? fw::LVCFMT_CENTER : fw::LVCFMT_LEFT, 100);
  list_.listKind = CListCtrlEx::kFilePane;
  // These numbers must match the columns fillFileList writes: 4 holds the models, 7 the module
  // codes.
  list_.iconColumn = 4;
  list_.moduleColumn = 7;
  // Needs the columns in place, as it sets their widths.
  loadFileSetup();
  UpdateData(true);
  updateSaveControls();
  // Off until UpdateFileList has found entries.
  EnableDlgItem(kButtonLoad, false);

  // The two method pictures, each centred in its half of their frame.
  if (fw::Wnd* frame = GetDlgItem(kGroupPictures)) {
    const fw::RECT f = ChildRect(frame, this);
    const int half = fw::Width(f) / 2;
    const int ids[2] = {kPictureViewer, kPictureEquipment};
    for (int i = 0; i < 2; ++i) {
      fw::Wnd* picture = GetDlgItem(ids[i]);
      if (!picture) continue;
      const fw::RECT p = ChildRect(picture, this);
      // With the frame at 10 and 200 wide, a picture 32 wide goes to 10 + 34 = 44 in the left half
      // and to 10 + 100 + 34 = 144 in the right half.
      const int x = f.left + i * half + (half - fw::Width(p)) / 2;
      const int y = f.top + (fw::Height(f) - fw::Height(p)) / 2;
      picture->MoveWindow(x, y, fw::Width(p), fw::Height(p));
      methodRects_[i] = fw::RECT{x, y, x + fw::Width(p), y + fw::Height(p)};
    }
  }
  // Starts the first fill as a chain of timers: 1 selects method 0 and starts 4, which reads the
  // folders and fills the list, then 3 fills it once more.
  SetTimer(1, 100);
}

void CAssistantFile::UpdateCaptions() {
  // Back to the built-in heads first, so that a language without an entry does not leave a head in
  // the language before.
  for (int c = 0; c < kFileColumnCount; ++c) heads_[c] = QString::fromLatin1(kFileDefaultHeads[c]);
  static const int kHeadTexts[kFileColumnCount] = {859, 860, 861, 862, 864, 865, 866, 867};
  for (int c = 0; c < kFileColumnCount; ++c)
    if (const QString t = GetLangText(12, kHeadTexts[c]); !t.isEmpty()) heads_[c] = t;
  struct Caption {
    int id, group, text;
  };
  static const Caption kCaptions[] = {
      {kTitleMethod, 12, 848},        {kRadioBoth, 12, 849},        {kRadioViewer, 12, 850},
      {kRadioEquipment, 12, 851},     {kTitleInfo, 12, 852},        {kLabelComment, 12, 853},
      {kLabelLocation, 12, 854},      {kCheckAutoNaming, 12, 855},  {kLabelName, 12, 856},
      {kLabelRightLocation, 12, 854}, {kButtonFolderLeft, 16, 918}, {kButtonFolderRight, 16, 918},
      {kButtonSave, 16, 919},         {kButtonLoad, 16, 920},
  };
  for (const Caption& c : kCaptions)
    if (const QString t = GetLangText(c.group, c.text); !t.isEmpty()) SetDlgItemText(c.id, t);
  // Follows the captions above, because each item copies its text from the window. A title not yet
  // attached by the data exchange has no handle and is passed over.
  for (CStaticIcon& title : titles_) {
    if (!title.GetSafeHwnd()) continue;
    TextItem item;
    item.id = 362;
    item.iconId = 362;
    item.textStyle = 2;
    title.GetWindowText(item.text);
    title.GetClientRect(&item.textRect);
    title.SetIconInfo(item);
  }
}

int CAssistantFile::getEquipmentIconId(bool on) const {
  // Stays -1 when no instrument is found, and the picture table is then asked for that kind.
  int kind = -1;
  if (CConfigData* cfg = AppConfig()) {
    EquipmentEntry entry;
    if (cfg->GetEquipmentEntry(AppServices::Get().SettingEquipment(), entry) && entry.Equipment) kind = entry.EqID;
  }
  const ModelPictures& pictures = ModelPicturesOf(kind);
  return on ? pictures.FileOn : pictures.FileOff;
}

void CAssistantFile::applyMethodPictures() {
  // Method 1 leaves out the equipment part and method 2 the viewer part, so the picture of the
  // part left out changes to its off form. Method 0 shows both as on.
  const int method = fileMethod_;
  if (auto* equipment = dynamic_cast<fw::Static*>(GetDlgItem(kPictureEquipment)))
    equipment->SetIcon(getEquipmentIconId(method != 1));
  if (auto* viewer = dynamic_cast<fw::Static*>(GetDlgItem(kPictureViewer))) viewer->SetIcon(method != 2 ? 299 : 300);
}

void CAssistantFile::updateSaveControls() {
  // With automatic naming the name field can be read but not edited.
  if (auto* name = dynamic_cast<fw::Edit*>(GetDlgItem(kEditName))) name->SetReadOnly(autoNaming_ != 0);
  CConfigData* cfg = AppConfig();
  // Saving needs at least one connected instrument; without a configuration the button is off too.
  EnableDlgItem(kButtonSave, cfg && cfg->IsAnyEquipmentConnected());
}

// ---- File setup ---------------------------------------------------------------------------

void CAssistantFile::loadFileSetup() {
  CConfigData* cfg = AppConfig();
  if (!cfg) return;
  cfg->LoadFileLocation(QString());
  // The data folder stands in until a location has been stored.
  location_ = cfg->FileLocation.isEmpty() ? cfg->DataFolder : cfg->FileLocation;
  rightLocation_ = location_;
  autoNaming_ = cfg->AutoNaming;
  comment_ = cfg->FileComment;
  // Tabs in the stored comment become line breaks in the multi-line field.
  comment_.replace(QLatin1Char('\t'), QLatin1Char('\n'));
  const int* w = cfg->ColumnWidths;
  // Ten zeros mean that no widths are stored, and a negative first width rules out the whole set.
  // In both cases all columns take the defaults.
  const bool defaults = std::all_of(w, w + 10, [](int v) { return v == 0; }) || w[0] < 0;
  for (int c = 0; c < kFileColumnCount && c < list_.GetColumnCount(); ++c)
    list_.SetColumnWidth(c, defaults ? kDefaultWidths[c] : w[c]);
  // Stored widths may be older than the rows the list shows now (the step
  // left and entered again keeps its rows).
  growPickColumns();
  UpdateData(false);
}

// Fits the comment and name columns to their contents but never makes them narrower: from a width
// of 100, contents of 140 give 140 and contents of 60 leave 100.
void CAssistantFile::growPickColumns() {
  for (int c : {kColumnComment, kColumnName}) {
    if (c >= list_.GetColumnCount()) continue;
    const int width = list_.GetColumnWidth(c);
    list_.SetColumnWidth(c, fw::LVSCW_AUTOSIZE_USEHEADER);
    if (list_.GetColumnWidth(c) < width) list_.SetColumnWidth(c, width);
  }
}

// False means that the fields could not be taken over, and UpdateFileList then stops. Without a
// configuration there is nothing to write, which counts as success.
bool CAssistantFile::saveFileSetup(bool withWidths) {
  if (!UpdateData(true)) return false;
  CConfigData* cfg = AppConfig();
  if (!cfg) return true;
  cfg->FileLocation = location_;
  // The edit's lines are stored with CR LF, the settings files' form.
  QString comment = comment_;
  // Reduced to LF first; otherwise a CR LF already in the text would become CR CR LF in the next
  // step.
  comment.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  comment.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  cfg->FileComment = comment;
  cfg->AutoNaming = autoNaming_;
  // Only OnDestroy asks for the widths. A refresh leaves the stored ones as they are.
  if (withWidths)
    for (int c = 0; c < kFileColumnCount && c < list_.GetColumnCount(); ++c)
      cfg->ColumnWidths[c] = list_.GetColumnWidth(c);
  cfg->WriteFileSetup(QString());
  return true;
}

// ---- The list -------------------------------------------------------------------------------

bool CAssistantFile::checkEquipment(const ConfigFileEntry& entry) const {
  // Compares model, option, serial and then the modules of each connected instrument with the
  // file. The first difference is logged and decides the result.
  const QString method = QStringLiteral("checkEquipment");
  LogAssistantFile(method, entry.Name, LogDebug);
  CConfigData* cfg = AppConfig();
  const int count = cfg ? cfg->GetEquipmentCount() : 0;
  // Only a file with two or more instruments must match the connected number exactly.
  if (entry.EquipmentNum >= 2 && entry.EquipmentNum != count) {
    LogAssistantFile(method, QStringLiteral("Equipment Number Error"), LogDebug);
    return false;
  }
  // With nothing connected there is nothing to compare, so the file counts as fitting. A file with
  // two or more instruments has already failed above.
  if (count == 0) return true;
  for (int i = 0; i < count; ++i) {
    const CEquipment* model = cfg->GetEquipmentModel(i);
    if (!model) continue;
    const CEquipment& eq = *model;
    // A file with one instrument is compared by its instrument 0 with each connected model.
    // Otherwise model i meets instrument i of the file, held to 3 because an entry has four
    // places.
    const int n = entry.EquipmentNum == 1 ? 0 : std::min(i, 3);
    QString failure;
    if (entry.EqModel[n] != eq.GetModel()) {
      failure = QStringLiteral("Equipment Model Error");
    } else if (entry.Option[n] != eq.GetOption()) {
      failure = QStringLiteral("Equipment Option Error");
    } else if (entry.EqSerial[n] != eq.GetSerial()) {
      failure = QStringLiteral("Equipment Serial Error");
    } else {
      // Held to seven, the number of elements an entry stores.
      const int elements = std::min(eq.GetElementNum(false), 7);
      for (int e = 0; e < elements; ++e)
        if (eq.GetSensorIndex(e) != entry.Module[n][e] || eq.GetModuleName(e) != entry.ModuleSerial[n][e]) {
          failure = QStringLiteral("Element Module or Serial Error");
          break;
        }
    }
    if (!failure.isEmpty()) {
      LogAssistantFile(method, failure, LogDebug);
      return false;
    }
  }
  return true;
}

void CAssistantFile::scanSampleFolder(int method, std::vector<ConfigFileEntry>& list) {
  CConfigData* cfg = AppConfig();
  // Without a sample folder the list simply has no samples.
  if (!cfg || cfg->SampleFolder.isEmpty()) return;
  const QDir dir(WithoutTrailingSeparators(cfg->SampleFolder));
  for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.cfg")}, QDir::Files, QDir::Name)) {
    ConfigFileEntry entry;
    if (!ReadEntry(info.filePath(), method, entry)) continue;
    // Method 1 concerns the viewer part alone, so the instruments need not fit and the check is
    // left out.
    entry.CheckStatus =
        fileMethod_ != 1 && !checkEquipment(entry) ? ConfigFileEntry::kMismatch : ConfigFileEntry::kFits;
    entry.IsSample = true;
    list.push_back(entry);
  }
}

void CAssistantFile::UpdateFileList(const QString& folder, int method, std::vector<ConfigFileEntry>& list, bool refill,
                                    QString select) {
  // Reads both folders anew, samples first. With refill false only the entries change, and the
  // caller must sort and fill afterwards, as timer 4 does; until then rowEntries_ still belongs to
  // the old entries.
  fw::WaitCursor wait;
  // Also brings the fields into the members. The callers pass location_ as folder by reference, so
  // the text now in the location field is the one that counts below.
  if (!saveFileSetup(false)) return;
  // Must come before the clearing, because the selected name is looked up through the entries.
  if (select.isEmpty()) getSelectedFileName(select);
  list.clear();
  scanSampleFolder(method, list);
  bool anyFile = false;
  const QDir dir(folder);
  if (!folder.isEmpty() && dir.exists()) {
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.cfg")}, QDir::Files, QDir::Name)) {
      const QString name = info.fileName();
      // Hidden files, and the bracketed names of the program's own files,
      // are no settings files of the operator's.
      if (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('['))) continue;
      // Counts every candidate of the folder, even one that ReadEntry then leaves out.
      anyFile = true;
      ConfigFileEntry entry;
      if (!ReadEntry(info.filePath(), method, entry)) continue;
      entry.CheckStatus =
          fileMethod_ != 1 && !checkEquipment(entry) ? ConfigFileEntry::kMismatch : ConfigFileEntry::kFits;
      entry.IsSample = false;
      list.push_back(entry);
    }
  }
  EnableDlgItem(kButtonLoad, !list.empty());
  if (!refill) return;
  sortEntries();
  // Without a name the fill selects the first row; the loop below then moves the selection to the
  // wanted file if it is still listed.
  fillFileList(QString());
  if (!anyFile) return;
  for (int row = 0; row < list_.GetItemCount(); ++row)
    if (list_.GetItemText(row, 6) == select) {
      list_.SetItemState(row, fw::LVIS_SELECTED | fw::LVIS_FOCUSED, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
      list_.EnsureVisible(row, false);
      break;
    }
}

bool CAssistantFile::compareEntries(const ConfigFileEntry& a, const ConfigFileEntry& b) const {
  // Fitting files come before the others in both sort directions; the chosen column decides only
  // within each group.
  const bool aFits = a.CheckStatus != ConfigFileEntry::kMismatch;
  const bool bFits = b.CheckStatus != ConfigFileEntry::kMismatch;
  if (aFits != bFits) return aFits;
  auto models = [](const ConfigFileEntry& e) {
    QString s;
    for (int t : e.EqType) s += ModelName(t);
    return s;
  };
  auto serials = [](const ConfigFileEntry& e) {
    QString s;
    // A file without an equipment part sorts as if it had no serial, the way its row shows it.
    if (e.EquipmentNum != 0)
      for (const QString& t : e.EqSerial) s += t;
    return s;
  };
  auto less = [](const auto& x, const auto& y) { return x < y; };
  // Descending order swaps the two sides instead of negating the result. Equal entries thus give
  // false both ways, which the sort requires of its comparison.
  auto order = [&](const auto& x, const auto& y) { return SortDescending ? less(y, x) : less(x, y); };
  switch (SortColumn) {
    case 0: return order(a.DateTime, b.DateTime);
    case 1: return order(a.Comment, b.Comment);
    case 2: return order(a.HasViewerSetting, b.HasViewerSetting);
    case 3: return order(a.EquipmentNum, b.EquipmentNum);
    case 4: return order(models(a), models(b));
    case 5: return order(serials(a), serials(b));
    case 6: return order(a.Name, b.Name);
    case 7: return order(a.ModuleText(), b.ModuleText());
    default: return false;
  }
}

void CAssistantFile::sortEntries() {
  // Stable, so equal entries keep their earlier order: sorted by name and then by model, the files
  // of one model stay in name order.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [this](const ConfigFileEntry& a, const ConfigFileEntry& b) { return compareEntries(a, b); });
}

void CAssistantFile::fillFileList(const QString& select) {
  // Drawing is off during the refill and must be turned on again at the end.
  list_.SetRedraw(false);
  list_.DeleteAllItems();
  list_.ClearItemToolTips();
  rowEntries_.clear();
  int selectRow = -1;
  for (int i = 0; i < int(entries_.size()); ++i) {
    ConfigFileEntry& entry = entries_[size_t(i)];
    // Files with several instruments stay in entries_ but get no row. If the second of three
    // entries is such a file, rowEntries_ holds 0 and 2, and row 1 is the third entry.
    if (entry.EquipmentNum > 1) continue;
    // Decided again for each fill, because the connected instruments may have changed since the
    // files were read.
    entry.CheckStatus =
        fileMethod_ != 1 && !checkEquipment(entry) ? ConfigFileEntry::kMismatch : ConfigFileEntry::kFits;
    const int row = int(rowEntries_.size());
    list_.InsertItem(row, entry.DateTime);
    // The right-click menu reads the status back from here to decide whether Load is offered.
    list_.SetItemData(row, StatusData(entry.CheckStatus));
    rowEntries_.push_back(i);
    QStringList models, serials;
    for (int n = 0; n < entry.EquipmentNum && n < 4; ++n) {
      models << ModelName(entry.EqType[n]);
      serials << entry.EqSerial[n];
    }
    list_.SetItemText(row, 1, ReplaceTabs(entry.Comment));
    list_.SetItemText(row, 2, entry.HasViewerSetting ? QStringLiteral("*") : QString());
    list_.SetItemText(row, 3, entry.EquipmentNum == 1 ? QStringLiteral("*") : QString());
    list_.SetItemText(row, 4, models.join(QLatin1Char(';')));
    list_.SetItemText(row, 5, serials.join(QLatin1Char(';')));
    list_.SetItemText(row, 6, entry.Name);
    list_.SetItemText(row, 7, entry.ModuleText());
    if (!select.isEmpty() && select == entry.Name) selectRow = row;
    const QStringList tips = entry.ToolTipLines();
    // Both lists run parallel to the rows, and each row has as many rectangles as tool tip lines.
    // The rectangles start out empty.
    list_.itemToolTips.resize(size_t(row) + 1);
    list_.itemIconRects.resize(size_t(row) + 1);
    list_.itemToolTips[size_t(row)] = std::vector<QString>(tips.begin(), tips.end());
    list_.itemIconRects[size_t(row)] = std::vector<fw::RECT>(size_t(tips.size()), fw::RECT{});
  }
  if (list_.GetItemCount() > 0) {
    // The first row stands in when no name was given or the name has no row.
    const int row = selectRow >= 0 ? selectRow : 0;
    list_.SetItemState(row, fw::LVIS_SELECTED | fw::LVIS_FOCUSED, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
  }
  // Marks the sort column with its direction and clears the mark of all others.
  for (int c = 0; c < list_.GetColumnCount(); ++c)
    list_.SetSortMark(c, c == SortColumn ? (SortDescending ? fw::HDF_SORTDOWN : fw::HDF_SORTUP) : 0);
  growPickColumns();
  list_.SetRedraw(true);
  list_.Invalidate();
  ++fillCount_;
}

// Without a selection the name is empty and the result is 0, the same as for the first row, so the
// name is what tells the two apart.
int CAssistantFile::getSelectedFileName(QString& name) const {
  name.clear();
  const int row = list_.GetNextItem(-1, fw::LVNI_SELECTED);
  if (row < 0) return 0;
  if (const ConfigFileEntry* entry = RowEntry(row)) name = entry->Name;
  return row;
}

void CAssistantFile::buildEquipmentInformation(QString& text) const {
  text.clear();
  QString name;
  const int row = getSelectedFileName(name);
  const ConfigFileEntry* entry = RowEntry(row);
  if (!entry) return;
  const QString path = QDir(entryFolder(*entry)).filePath(entry->Name + QStringLiteral(".cfg"));
  // Read from the file again rather than from the entry, so the type shows even when the file has
  // no equipment part. Ends at the first incomplete instrument, as in ReadEntry.
  for (int n = 0; n < 4; ++n) {
    FileEquipment eq;
    if (!readFileEquipment(n, path, eq)) break;
    text += QStringLiteral("- Equipment Information(%1)\n").arg(n + 1);
    text += QStringLiteral(" |- Type   : %1\n").arg(ModelName(eq.type));
    text += QStringLiteral(" |- Model  : %1\n").arg(eq.model);
    text += QStringLiteral(" |- Option : %1\n").arg(eq.option);
    text += QStringLiteral(" |- Serial : %1\n").arg(eq.serial);
  }
}

// ---- Handlers --------------------------------------------------------------------------------

void CAssistantFile::selectFolder(bool left) {
  // Takes over what is typed in the fields, which UpdateData(false) below would otherwise
  // overwrite with older values.
  UpdateData(true);
  QString folder = left ? location_ : rightLocation_;
  // When no folder was chosen, both locations and the list stay as they are.
  if (!AppServices::Get().SelectFolder(GetSafeHwnd(), folder)) return;
  location_ = rightLocation_ = folder;
  // Only the left button, next to the name field, clears the name.
  if (left) fileName_.clear();
  UpdateData(false);
  UpdateFileList(location_, fileMethod_, entries_, true, QString());
  SetTimer(2, 100);
}

void CAssistantFile::OnBnClickedButtonFolderLeft() { selectFolder(true); }
void CAssistantFile::OnBnClickedButtonFolderRight() { selectFolder(false); }

void CAssistantFile::OnBnClickedCheckAutoNaming() {
  UpdateData(true);
  updateSaveControls();
}

// Only notes the change. The folder is read when the field loses the focus, not at each key.
void CAssistantFile::OnEnChangeLocation(fw::UINT id) { (id == kEditLocation ? leftChanged_ : rightChanged_) = true; }

void CAssistantFile::OnEnKillfocusLocation(fw::UINT id) {
  // Each field has its own flag, so leaving a field that was not touched reads nothing.
  bool& changed = id == kEditLocation ? leftChanged_ : rightChanged_;
  if (!changed) return;
  changed = false;
  UpdateData(true);
  // The field just left holds the newer text and overwrites the other one.
  if (id == kEditLocation)
    rightLocation_ = location_;
  else
    location_ = rightLocation_;
  UpdateData(false);
  UpdateFileList(location_, fileMethod_, entries_, true, QString());
  SetTimer(2, 100);
}

void CAssistantFile::OnBnClickedRadioMethod(fw::UINT) {
  UpdateData(true);
  applyMethodPictures();
  // The folders are read by the timer, so this handler returns at once and the new pictures can
  // show first.
  SetTimer(4, 100);
}

void CAssistantFile::OnEnUpdateComment() {
  // Putting the old text back below can raise this notification again; the flag ends that inner
  // call.
  if (inCommentRule_) return;
  auto* edit = dynamic_cast<fw::Edit*>(GetDlgItem(kEditComment));
  if (!edit) return;
  // comment_ holds the last text that was within the limit. A change that goes over it is undone
  // as a whole, not cut to length.
  const QString before = comment_;
  int start = 0, end = 0;
  edit->GetSel(start, end);
  QString now;
  edit->GetWindowText(now);
  // At most 100 bytes in the Japanese code page (a double-byte character
  // counts two), counted without touching the process locale.
  if (ShiftJisByteCount(now) > kCommentLimit) {
    inCommentRule_ = true;
    edit->SetWindowText(before);
    // Moves the caret back by the length that was refused: 4 characters typed at position 10 leave
    // it at 14, and 14 - 4 gives 10 again. The limits keep it inside the restored text.
    const int caret = std::min(std::max(0, start - int(now.size() - before.size())), int(before.size()));
    edit->SetSel(caret, caret);
    inCommentRule_ = false;
    return;
  }
  comment_ = now;
}

void CAssistantFile::OnLvnColumnclick(fw::NMHDR* header, fw::LRESULT* result) {
  *result = 0;
  const int column = reinterpret_cast<const fw::NMLISTVIEW*>(header)->iSubItem;
  if (column < 0 || column >= kFileColumnCount) return;
  // Compares with the old column, so it must come before the next line. A second click on a column
  // reverses the order, and a new column starts ascending.
  SortDescending = column == SortColumn && !SortDescending;
  SortColumn = column;
  QString name;
  // Read before sorting, because rowEntries_ still refers to the old order of the entries.
  getSelectedFileName(name);
  sortEntries();
  fillFileList(name);
}

void CAssistantFile::OnLvnItemchanged(fw::NMHDR* header, fw::LRESULT* result) {
  *result = 0;
  const auto* nm = reinterpret_cast<const fw::NMLISTVIEW*>(header);
  // The list also reports rows that lose the selection; only a newly selected row sets the name.
  if (nm->iItem < 0 || !(nm->uNewState & fw::LVIS_SELECTED)) return;
  // Takes over the other fields first, so that writing the name back does not undo what is typed
  // in them.
  UpdateData(true);
  fileName_ = list_.GetItemText(nm->iItem, 6);
  UpdateData(false);
}

void CAssistantFile::OnNmDblclk(fw::NMHDR* header, fw::LRESULT* result) {
  *result = 0;
  // A double click beside the rows has no item.
  if (reinterpret_cast<const fw::NMITEMACTIVATE*>(header)->iItem < 0) return;
  const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
  // With Ctrl, Shift and Alt held together the instruments of the file are shown instead of
  // loading it. If there is nothing to show, the load goes ahead.
  if ((QGuiApplication::keyboardModifiers() & all) == all) {
    QString text;
    buildEquipmentInformation(text);
    if (!text.isEmpty()) {
      ShowMessageBox(text, fw::MB_OK, this);
      return;
    }
  }
  OnBnClickedButtonLoad();
}

void CAssistantFile::OnNmRclick(fw::NMHDR*, fw::LRESULT* result) {
  *result = 0;
  fw::Menu menu;
  menu.CreatePopupMenu();
  const QString load = GetLangText(16, 920);
  const int row = list_.GetNextItem(-1, fw::LVNI_SELECTED);
  // Load is grey without a selection and for a file that does not fit the connected instruments.
  const bool grey = row < 0 || DataStatus(list_.GetItemData(row)) == ConfigFileEntry::kMismatch;
  menu.AppendMenu(fw::MF_STRING | (grey ? fw::MF_GRAYED : 0), kCommandLoad,
                  load.isEmpty() ? QStringLiteral("Load") : load);
  const QPoint at = QCursor::pos();
  menu.TrackPopupMenu(fw::TPM_LEFTALIGN | fw::TPM_RIGHTBUTTON, at.x(), at.y(), this);
}

void CAssistantFile::OnTimer(fw::UINT_PTR id) {
  // Stopped at once, so that each timer fires a single time unless it is set again.
  KillTimer(id);
  // A save or load runs on its worker behind the wait dialog and reads the
  // file step's settings, which a list refresh writes back: the refresh waits
  // until the worker has ended (docs/threads-and-ipc.md, "Data that several
  // threads touch").
  if (waitDialog_) {
    SetTimer(id, 100);
    return;
  }
  switch (id) {
    case 1:
      fileMethod_ = 0;
      UpdateData(false);
      OnBnClickedRadioMethod(kRadioBoth);
      break;
    case 2: UpdateFileList(location_, fileMethod_, entries_, true, QString()); break;
    case 4: {
      // The name is kept over the whole step, since both the entries and the rows are replaced.
      QString name;
      getSelectedFileName(name);
      UpdateFileList(location_, fileMethod_, entries_, false, name);
      sortEntries();
      fillFileList(name);
      SetTimer(3, 100);
      break;
    }
    case 3: fillFileList(QString()); break;
    default: break;
  }
}

void CAssistantFile::OnSize(fw::UINT type, int cx, int cy) {
  fw::FormView::OnSize(type, cx, cy);
  // A minimized window reports a size that must not reach the controls.
  if (type == fw::SIZE_MINIMIZED) return;
  for (fw::Wnd* w : {static_cast<fw::Wnd*>(&background_), static_cast<fw::Wnd*>(&list_)}) {
    // A size message can come before the data exchange has attached the controls.
    if (!w->GetSafeHwnd()) continue;
    const fw::RECT r = ChildRect(w, this);
    // Left and top stay, while right and bottom follow the window, for the list with a margin of
    // 10. At a width of 800 a list starting at 400 becomes 390 wide. A window too small for that
    // leaves the control unchanged.
    const int margin = w == &list_ ? 10 : 0;
    if (cx - margin > r.left && cy - margin > r.top)
      w->MoveWindow(r.left, r.top, cx - margin - r.left, cy - margin - r.top);
  }
}

bool CAssistantFile::PreTranslateMessage(fw::MSG* msg) {
  // F5 reads the folders again with the location as typed, even if the field still has the focus.
  // True keeps the key from going further.
  if (msg->message == fw::WM_KEYDOWN && msg->wParam == fw::VK_F5) {
    UpdateData(true);
    UpdateFileList(location_, fileMethod_, entries_, true, QString());
    SetTimer(2, 100);
    return true;
  }
  return fw::FormView::PreTranslateMessage(msg);
}

void CAssistantFile::OnDestroy() {
  // Stops all four timers first, so that no refresh comes while the pane goes.
  for (fw::UINT_PTR t = 1; t <= 4; ++t) KillTimer(t);
  // Must run before the base class handler, while the fields and columns can still be read.
  saveFileSetup(true);
  fw::FormView::OnDestroy();
}

fw::LRESULT CAssistantFile::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_LANGUAGE_CHANGED:
      UpdateCaptions();
      // UpdateCaptions renews heads_ only; the columns already in the list need their titles set
      // here.
      for (int c = 0; c < kFileColumnCount && c < list_.GetColumnCount(); ++c) list_.SetColumnTitle(c, heads_[c]);
      return 1;
    case fw::WM_FILE_LOADED:
    // The end of a load or save arrives here and ends the wait for which OnTimer holds the
    // refreshes back.
    case fw::WM_FILE_SAVED: endWaitDialog(); return 1;
    case fw::WM_LISTEDIT_COMMIT:
    case fw::WM_LISTEDIT_END:
    case fw::WM_OPEN_VIEW_SETUP: return 1;
    default: return fw::FormView::WindowProc(message, wParam, lParam);
  }
}
