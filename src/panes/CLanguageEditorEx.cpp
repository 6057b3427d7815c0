/*
 * Shows built-in texts in a sortable, searchable list, lets one column be edited and saves the
 * result as a language file. Rows are built from LangTextTable and the text store into entries_,
 * then copied into the list. Cell edits arrive in the list first and are taken over into entries_
 * afterwards, so list row i and entries_[i] must stay the same text. A save runs syncEdits,
 * applyEdits and writeFile in that order. The sort state and the relabel hook are shared by all
 * instances.
 */
#include "panes/CLanguageEditorEx.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <mutex>
#include <utility>

#include "base/AppInterface.h"
#include "base/AppServices.h"
#include "base/ShowMessageBox.h"
#include "controls/CListEdit.h"
#include "core/CConfigData.h"
#include "core/LangFile.h"
#include "core/LanguageList.h"
#include "framework/Messages.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/FileDialog.h"
#include "framework/ui/Images.h"
#include "panes/PaneShared.h"

namespace {

constexpr int kColumnCount = 5;
constexpr int kEditColumn = 4;
constexpr int kIcon = 365;
constexpr int kNarrowColumnWidth = 150;

const fw::DlgTemplate kLanguageEditor362{
    CLanguageEditorEx::kTemplateId,
    0,
    481,
    311,
    "Language Editor",
    {
        {CLanguageEditorEx::kLoad, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Load", 7, 7, 50, 14},
        {CLanguageEditorEx::kSaveAs, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Save As", 61, 7, 50, 14},
        {CLanguageEditorEx::kList, fw::CtlKind::List,
         fw::LVS_REPORT | fw::LVS_SHOWSELALWAYS | fw::LVS_SINGLESEL | fw::WS_BORDER | fw::WS_TABSTOP, "", 7, 25, 467,
         258},
        {CLanguageEditorEx::kSearchText, fw::CtlKind::Edit, fw::ES_AUTOHSCROLL | fw::WS_BORDER | fw::WS_TABSTOP, "", 7,
         290, 150, 14},
        {CLanguageEditorEx::kSearch, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Search", 161, 290, 50, 14},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_GROUP | fw::WS_TABSTOP, "OK", 316, 290, 50, 14},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 370, 290, 50, 14},
        {CLanguageEditorEx::kApply, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Apply", 424, 290, 50, 14},
    },
};

const char* const kDefaultHeads[kColumnCount] = {"No", "Section", "Comment", "Original", "Current"};
const QString kFilter = QStringLiteral("Language File(*.lang)|*.lang|All Files (*.*)|*.*||");
const QString kExtension = QStringLiteral("lang");

// Message boxes by application text id (the language text behind the id
// when no application object answers it).
constexpr int kMsgOriginalLanguageFile = 513;  // 17/956
constexpr int kMsgStringNotFound = 605;        // 17/932
constexpr int kMsgSaveFailed = 608;            // 17/959

QString MessageText(int id, int group, int langId) {
  const QString text = CAppInterface::AppText(id);
  return text.isEmpty() ? GetLangText(group, langId) : text;
}

// The process-wide sort state of the editor's list.
int g_sortColumn = 0;
bool g_sortDescending = false;

// Held only while g_resetLanguage is set or copied. Callers run their copy after the lock is
// released, so a hook may itself call SetResetLanguageHook without a deadlock.
std::mutex g_hookMutex;
std::function<void()> g_resetLanguage;

// The language list entry at the selected position, or null.
const LanguageEntry* SelectedEntry(const CConfigData& cfg) {
  // Tested before the cast, because -1 would turn into the key 4294967295.
  if (cfg.Settings.SelectedLanguage < 0) return nullptr;
  const auto it = cfg.Languages.find(static_cast<unsigned>(cfg.Settings.SelectedLanguage));
  return it == cfg.Languages.end() ? nullptr : &it->second;
}

// In saveAs the settings still name the former language when this runs, since they change only
// after a successful write.
LanguageFileContext FileContext(const CConfigData& cfg) {
  LanguageFileContext context;
  context.LanguageFolder = cfg.LanguageFolder;
  context.Languages = cfg.Languages;
  LanguageSelection selection;
  selection.SelectedLanguage = cfg.Settings.SelectedLanguage;
  selection.CurrentLanguageFile = cfg.Settings.CurrentLanguageFile;
  context.Language = SelectedLanguageName(cfg.Languages, selection);
  context.LanguageSign = SelectedLanguageSign(cfg.Languages, selection);
  // The store keeps six pages (the analyze page has no key); the file, five.
  const int pages[5] = {0, 1, 2, 4, 5};
  // Store page 3 is the one left out: i = 2 takes page 2, i = 3 takes page 4.
  for (int i = 0; i < 5; ++i) context.ManualPages[i] = cfg.ManualPages[pages[i]];
  return context;
}

}  // namespace

CLanguageEditorEx::CLanguageEditorEx(fw::Wnd* parent) : fw::Dialog(kLanguageEditor362, parent) {
  MapCommand(kLoad, fw::BN_CLICKED, &CLanguageEditorEx::OnLoad);
  MapCommand(kSaveAs, fw::BN_CLICKED, &CLanguageEditorEx::OnSaveAs);
  MapCommand(kApply, fw::BN_CLICKED, &CLanguageEditorEx::OnApply);
  MapCommand(kSearch, fw::BN_CLICKED, &CLanguageEditorEx::OnSearch);
  MapCommand(kSearchText, fw::EN_CHANGE, &CLanguageEditorEx::updateButtons);
  MapNotify(kList, fw::LVN_COLUMNCLICK, &CLanguageEditorEx::OnColumnClick);
  for (int c = 0; c < kColumnCount; ++c) heads_[c] = QString::fromLatin1(kDefaultHeads[c]);
}

CLanguageEditorEx::~CLanguageEditorEx() = default;

const fw::DlgTemplate& CLanguageEditorEx::Template() { return kLanguageEditor362; }

void CLanguageEditorEx::SetResetLanguageHook(std::function<void()> hook) {
  std::lock_guard lock(g_hookMutex);
  g_resetLanguage = std::move(hook);
}

int CLanguageEditorEx::SortColumn() { return g_sortColumn; }
bool CLanguageEditorEx::SortDescending() { return g_sortDescending; }

void CLanguageEditorEx::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kList, list_);
  fw::DDX_Text(pDX, kSearchText, searchText_);
}

bool CLanguageEditorEx::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  // While this list is empty OnSize moves nothing, so size messages that come before the starting
  // size is known are ignored.
  resizeIds_ = {kList, kApply, fw::IDCANCEL, fw::IDOK, kSearchText, kSearch};
  fw::RECT client;
  GetClientRect(&client);
  lastWidth_ = fw::Width(client);
  lastHeight_ = fw::Height(client);
  if (QWidget* w = GetWidget()) {
    // The operator may size the window, down to a size where the list and
    // the buttons still fit.
    w->setMinimumSize(kMinWidth, kMinHeight);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  list_.SetExtendedStyle(fw::LVS_EX_DOUBLEBUFFER | fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_GRIDLINES);
  g_sortColumn = 0;
  g_sortDescending = false;
  fillList(false);
  updateButtons();
  loadEntries();
  modified_ = false;
  updateButtons();
  const QImage icon = fw::LoadIconImage(kIcon);
  if (QWidget* w = GetWidget(); w && !icon.isNull()) w->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  return true;
}

// Starts again from the English heads, so a head missing in the new language does not keep the
// former one. A control whose text is empty keeps its present caption.
void CLanguageEditorEx::fillList(bool reload) {
  for (int c = 0; c < kColumnCount; ++c) heads_[c] = QString::fromLatin1(kDefaultHeads[c]);
  auto label = [this](int id, int group, int langId) {
    const QString text = GetLangText(group, langId);
    if (text.isEmpty()) return;
    if (id == 0)
      SetWindowText(text);
    else
      SetDlgItemText(id, text);
  };
  label(0, 18, 903);
  label(kLoad, 18, 904);
  label(kSaveAs, 18, 905);
  label(kSearch, 18, 906);
  for (int c = 0; c < kColumnCount; ++c)
    if (const QString text = GetLangText(18, 907 + c); !text.isEmpty()) heads_[c] = text;
  label(fw::IDOK, 16, 912);
  label(fw::IDCANCEL, 16, 913);
  label(kApply, 16, 914);
  // The heads of columns already shown follow the language at once.
  for (int c = 0; c < list_.GetColumnCount() && c < kColumnCount; ++c) list_.SetColumnTitle(c, heads_[c]);
  if (reload) loadEntries();
}

void CLanguageEditorEx::loadEntries() {
  list_.DeleteAllItems();
  std::vector<int> widths;
  // Widths are noted before the columns go. On the first call there are no columns, and the empty
  // vector selects the default widths below.
  for (int c = 0; c < list_.GetColumnCount(); ++c) widths.push_back(list_.GetColumnWidth(c));
  while (list_.GetColumnCount() > 0) list_.DeleteColumn(0);
  for (int c = 0; c < kColumnCount; ++c) list_.InsertColumn(c, heads_[c], fw::LVCFMT_LEFT, 10);

  entries_.clear();
  entries_.reserve(kLangTextRowCount);
  const auto texts = LangTextStore::Instance().Snapshot();
  int no = 0;
  // Only neighbours are compared, so keys A, A, B give rows 1 and 2. The no > 0 test keeps a first
  // row whose key happens to equal this start value of 0.
  LangKey previous = 0;
  for (const LangTextRow& row : LangTextTable) {
    const LangKey key = MakeLangKey(row.Group, row.Id);
    // A row that repeats the key before it is the same text: one row in the
    // language texts, one row here.
    if (no > 0 && key == previous) continue;
    previous = key;
    LangEditEntry e;
    e.Key = key;
    e.No = ++no;
    e.NoText = QString::number(e.No);
    e.Section = LangSectionName(row.Group);
    e.Comment = LangKeyName(row.Id);
    e.Original = QString::fromUtf16(row.English);
    // A text without a current version shows its original one; a key the store lacks leaves the
    // cell empty.
    if (const auto it = texts->find(key); it != texts->end())
      e.Current = it->second.Current.isEmpty() ? it->second.Original : it->second.Current;
    entries_.push_back(std::move(e));
  }
  showEntries();

  list_.notifyWnd = this;
  // A bit mask by column: 1 << 4 is 16, which opens column 4 alone for editing.
  list_.editColumns = 1u << kEditColumn;
  selectRow(0);
  if (widths.empty()) {
    list_.AdjustColumnWidth(-1);
    list_.SetColumnWidth(2, kNarrowColumnWidth);
    list_.SetColumnWidth(3, kNarrowColumnWidth);
  } else {
    for (int c = 0; c < kColumnCount && c < static_cast<int>(widths.size()); ++c) list_.SetColumnWidth(c, widths[c]);
  }
  UpdateData(false);
}

void CLanguageEditorEx::showEntries() {
  // Painting is held back while the rows are replaced; the matching call at the end must run to
  // turn it on again.
  list_.SetRedraw(false);
  list_.DeleteAllItems();
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    const LangEditEntry& e = entries_[static_cast<size_t>(i)];
    // The key travels as item data, so applyEdits can tell which text a row holds whatever the
    // sort order.
    list_.InsertItem(fw::LVIF_TEXT | fw::LVIF_PARAM, i, e.NoText, 0, 0, 0, static_cast<fw::LPARAM>(e.Key));
    list_.SetItemText(i, 1, e.Section);
    list_.SetItemText(i, 2, e.Comment);
    list_.SetItemText(i, 3, e.Original);
    list_.SetItemText(i, 4, e.Current);
  }
  for (int c = 0; c < list_.GetColumnCount(); ++c) list_.SetSortMark(c, 0);
  list_.SetSortMark(g_sortColumn, g_sortDescending ? fw::HDF_SORTDOWN : fw::HDF_SORTUP);
  list_.SetRedraw(true);
}

// Reads the list and not entries_. All rows are passed on, changed or not, so a row that showed
// its original for lack of a current text hands that original over as the current one.
void CLanguageEditorEx::applyEdits() {
  std::vector<std::pair<LangKey, QString>> texts;
  texts.reserve(static_cast<size_t>(list_.GetItemCount()));
  for (int i = 0; i < list_.GetItemCount(); ++i)
    texts.emplace_back(static_cast<LangKey>(list_.GetItemData(i)), list_.GetItemText(i, kEditColumn));
  LangTextStore::Instance().SetCurrentTexts(texts);
}

// Column 0 is compared by number, so 9 comes before 10, which a text comparison would reverse.
// Equal rows give false in both directions, as std::stable_sort requires.
bool CLanguageEditorEx::compareEntries(const LangEditEntry& a, const LangEditEntry& b) {
  auto text = [](const LangEditEntry& e) -> const QString& {
    switch (g_sortColumn) {
      case 1: return e.Section;
      case 2: return e.Comment;
      case 3: return e.Original;
      default: return e.Current;
    }
  };
  int order = 0;
  if (g_sortColumn == 0)
    order = a.No < b.No ? -1 : a.No > b.No ? 1 : 0;
  else
    order = QString::compare(text(a), text(b), Qt::CaseSensitive);
  return g_sortDescending ? order > 0 : order < 0;
}

void CLanguageEditorEx::updateButtons() {
  UpdateData(true);
  EnableDlgItem(kApply, modified_);
  EnableDlgItem(kSearch, !searchText_.isEmpty());
}

void CLanguageEditorEx::selectRow(int item) {
  if (item < 0 || item >= list_.GetItemCount()) return;
  for (int i = list_.GetNextItem(-1, fw::LVNI_SELECTED); i >= 0; i = list_.GetNextItem(i, fw::LVNI_SELECTED)) {
    if (i == item) continue;
    list_.SetItemState(i, 0, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
  }
  list_.SetItemState(item, fw::LVIS_SELECTED | fw::LVIS_FOCUSED, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
  list_.EnsureVisible(item, false);
}

void CLanguageEditorEx::syncEdits() {
  // Taking the focus away closes the editor and must come first, so that its text is in the cell
  // when the loop compares.
  if (list_.GetTextEditor()) list_.SetFocus();
  bool changed = false;
  for (int i = 0; i < list_.GetItemCount() && i < static_cast<int>(entries_.size()); ++i) {
    LangEditEntry& e = entries_[static_cast<size_t>(i)];
    const QString text = list_.GetItemText(i, kEditColumn);
    if (text == e.Current) continue;
    e.Current = text;
    changed = true;
  }
  // modified_ is left as it is, because WindowProc may have taken the edits already and set it.
  if (!changed) return;
  modified_ = true;
  updateButtons();
}

// Hears the end of a cell edit, with the row in wParam and the column in lParam. Copying the cell
// into entries_ keeps it through a later sort, since showEntries refills the list from there.
fw::LRESULT CLanguageEditorEx::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_LISTEDIT_END) {
    const int row = static_cast<int>(wParam);
    if (lParam == kEditColumn && row >= 0 && row < static_cast<int>(entries_.size()))
      entries_[static_cast<size_t>(row)].Current = list_.GetItemText(row, kEditColumn);
    modified_ = true;
    updateButtons();
    return 1;
  }
  return fw::Dialog::WindowProc(message, wParam, lParam);
}

bool CLanguageEditorEx::PreTranslateMessage(fw::MSG* msg) {
  // Enter and Escape belong to the window they were typed into: an open cell
  // editor ends its edit with them; no other window of the editor acts on
  // them, and neither key ever presses OK or Cancel.
  if (msg->message == fw::WM_KEYDOWN && (msg->wParam == fw::VK_RETURN || msg->wParam == fw::VK_ESCAPE)) {
    if (dynamic_cast<CListEdit*>(fw::Wnd::FromHandle(msg->hwnd))) return false;
    return true;
  }
  return fw::Dialog::PreTranslateMessage(msg);
}

// Moves the controls by the change since the last size. Growing from 800 x 600 to 850 x 620 gives
// dx 50 and dy 20: the list gains both, the search box and its button go down 20, and the other
// buttons go right 50 and down 20.
void CLanguageEditorEx::OnSize(fw::UINT type, int cx, int cy) {
  fw::Dialog::OnSize(type, cx, cy);
  // A minimised window leaves the stored size alone, so restoring it is measured against the size
  // before.
  if (type == fw::SIZE_MINIMIZED || resizeIds_.empty()) return;
  const int dx = cx - lastWidth_;
  const int dy = cy - lastHeight_;
  for (int id : resizeIds_) {
    fw::Wnd* item = GetDlgItem(id);
    if (!item) break;
    fw::RECT r = ChildRect(item, this);
    if (id == kList) {
      r.right += dx;
      r.bottom += dy;
    } else if (id == kSearchText || id == kSearch) {
      fw::OffsetRect(r, 0, dy);
    } else {
      fw::OffsetRect(r, dx, dy);
    }
    item->MoveWindow(r, false);
    item->RedrawWindow();
  }
  lastWidth_ = cx;
  lastHeight_ = cy;
}

void CLanguageEditorEx::OnColumnClick(fw::NMHDR* header, fw::LRESULT* result) {
  *result = 0;
  // Sorting refills the list, which would pull the row from under an open editor.
  if (list_.IsEditing() || list_.GetTextEditor()) return;
  const int column = reinterpret_cast<fw::NMLISTVIEW*>(header)->iSubItem;
  if (column < 0 || column >= kColumnCount) return;
  // Uses the old g_sortColumn, so it must come before the assignment. Repeated clicks on one
  // column alternate the direction; a click on another column starts ascending.
  g_sortDescending = column == g_sortColumn && !g_sortDescending;
  g_sortColumn = column;
  // Being stable, the sort keeps equal rows in their former order: sorting by Comment and then by
  // Section leaves the comments ordered inside each section.
  std::stable_sort(entries_.begin(), entries_.end(), &CLanguageEditorEx::compareEntries);
  showEntries();
  selectRow(0);
}

// Looks below the selected row, from row 6 when row 5 is selected, and takes the first row with a
// match in any column, ignoring case. It does not wrap round, so repeated presses step through the
// matches and end with the message.
void CLanguageEditorEx::OnSearch() {
  UpdateData(true);
  const int selected = list_.GetNextItem(-1, fw::LVNI_SELECTED);
  if (searchText_.isEmpty() || selected < 0) return;
  const QString wanted = searchText_.toLower();
  for (int i = selected + 1; i < list_.GetItemCount(); ++i) {
    for (int c = 0; c < list_.GetColumnCount(); ++c) {
      if (list_.GetItemText(i, c).toLower().contains(wanted)) {
        selectRow(i);
        return;
      }
    }
  }
  ShowMessageBox(MessageText(kMsgStringNotFound, 17, 932), fw::MB_OK, this);
}

// Relabels the editor, then the rest of the program through the hook, and last rereads the rows.
// The reload leaves no unsaved edit in them, which is why modified_ is cleared after it.
void CLanguageEditorEx::afterLanguageChange() {
  fillList(false);
  updateButtons();
  std::function<void()> reset;
  {
    std::lock_guard lock(g_hookMutex);
    reset = g_resetLanguage;
  }
  if (reset) reset();
  // The rows show the texts now in use.
  fillList(true);
  modified_ = false;
  updateButtons();
}

void CLanguageEditorEx::OnLoad() {
  CConfigData* cfg = AppConfig();
  if (!cfg) return;
  fw::FileDialog dialog(true, kExtension, QString(), fw::OFN_HIDEREADONLY | fw::OFN_FILEMUSTEXIST | fw::OFN_NOCHANGEDIR,
                        kFilter, this);
  dialog.Request().initialDir = cfg->UserLanguageFolder;
  if (dialog.DoModal() != fw::IDOK) return;
  const QString path = dialog.GetPathName();
  if (path.isEmpty()) return;
  // The file is registered first, so that FindLanguageIndex can find it in the same list.
  RegisterLanguageFile(cfg->Languages, path);
  cfg->Settings.CurrentLanguageFile = path;
  cfg->Settings.SelectedLanguage = FindLanguageIndex(cfg->Languages, path);
  cfg->LoadLanguageFile(path);
  afterLanguageChange();
}

bool CLanguageEditorEx::chooseSaveFile(QString& path, QString& fileName) {
  CConfigData* cfg = AppConfig();
  fw::FileDialog dialog(false, kExtension, QString(),
                        fw::OFN_HIDEREADONLY | fw::OFN_OVERWRITEPROMPT | fw::OFN_NOCHANGEDIR, kFilter, this);
  if (cfg) dialog.Request().initialDir = cfg->UserLanguageFolder;
  if (dialog.DoModal() != fw::IDOK || dialog.GetPathName().isEmpty()) return false;
  path = dialog.GetPathName();
  fileName = dialog.GetFileName();
  return true;
}

// Leaves modified_ and the language selection alone, so after a failure the edits still count as
// unsaved and the operator can try again.
bool CLanguageEditorEx::writeFile(const QString& path) {
  CConfigData* cfg = AppConfig();
  // An empty path would make the writer regenerate the default files.
  if (!cfg || path.isEmpty() || IsDefaultLanguageFile(path)) {
    ShowMessageBox(MessageText(kMsgOriginalLanguageFile, 17, 956), fw::MB_ICONERROR, this);
    return false;
  }
  if (!SaveLanguageFile(path, FileContext(*cfg))) {
    // Not a default file: the file could not be written (the old one stays).
    ShowMessageBox(MessageText(kMsgSaveFailed, 17, 959), fw::MB_ICONERROR, this);
    return false;
  }
  cfg->LoadManualNames(path);
  return true;
}

bool CLanguageEditorEx::saveAs() {
  QString path, fileName;
  if (!chooseSaveFile(path, fileName)) return false;
  // Comes after the file dialog, so cancelling there leaves the language texts untouched.
  applyEdits();
  if (!writeFile(path)) return false;
  // Not null here, as writeFile fails without a configuration.
  CConfigData* cfg = AppConfig();
  // The settings change only after the write, so a failed save keeps the former language selected.
  cfg->Settings.CurrentLanguageFile = path;
  RegisterLanguageFile(cfg->Languages, path);
  cfg->Settings.SelectedLanguage = FindLanguageIndex(cfg->Languages, path);
  afterLanguageChange();
  return true;
}

void CLanguageEditorEx::OnSaveAs() {
  syncEdits();
  saveAs();
}

void CLanguageEditorEx::OnApply() {
  syncEdits();
  CConfigData* cfg = AppConfig();
  const LanguageEntry* entry = cfg ? SelectedEntry(*cfg) : nullptr;
  if (!entry) return;
  // An entry with LanguageDefault 0 is not written in place; its edits go to a file the operator
  // chooses.
  if (entry->LanguageDefault == 0) {
    saveAs();
    return;
  }
  applyEdits();
  if (writeFile(cfg->Settings.CurrentLanguageFile)) afterLanguageChange();
}

void CLanguageEditorEx::OnOK() {
  syncEdits();
  CConfigData* cfg = AppConfig();
  const LanguageEntry* entry = cfg ? SelectedEntry(*cfg) : nullptr;
  if (!entry) return;
  // Saves by the same rule as OnApply. A failed or cancelled save returns before EndDialog, so the
  // dialog stays open with its edits.
  if (modified_) {
    if (entry->LanguageDefault != 0) {
      applyEdits();
      if (!writeFile(cfg->Settings.CurrentLanguageFile)) return;
      std::function<void()> reset;
      {
        std::lock_guard lock(g_hookMutex);
        reset = g_resetLanguage;
      }
      // The dialog closes next, so only the program is relabelled and the rows are not reloaded.
      if (reset) reset();
    } else if (!saveAs()) {
      return;
    }
  }
  EndDialog(fw::IDOK);
}

void CLanguageEditorEx::OnCancel() {
  syncEdits();
  // syncEdits has to run before this test, or an edit still open could be dropped without the
  // question. Only the answer No keeps the dialog open.
  if (modified_ && ShowMessageBox(GetLangText(17, 930), fw::MB_YESNO | fw::MB_ICONQUESTION, this) == fw::IDNO) return;
  EndDialog(fw::IDCANCEL);
}
