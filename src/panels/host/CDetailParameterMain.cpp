/*
 * Hosts the setting panels on two stacked pages, favourites above settings, and passes changes
 * between the panels, the parameter tree and the settings file. CreateSettingDialog picks the
 * panels the first instrument supports and makes them; ReloadSettingDialogs then starts their
 * loads. pageMap_ owns the panels by page and is the state nearly everything here walks, while
 * each entry's current height decides the stacking done in DisplayDialog. Layout changes are
 * mostly posted to the pages, which call back into DisplayDialog. Other code finds the host
 * through GetDetailParameterMain and the hooks, which look it up at the time of the call.
 */
#include "panels/host/CDetailParameterMain.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelAbilities.h"
#include "panels/host/CDetailFavorite.h"
#include "panels/host/CDetailSetting.h"
#include "panels/host/SettingInfo.h"
#include "panels/kit/PanelKit.h"
#include "panels/selectors/CSettingTarget.h"
#include "panels/tree/CParameterTreeView.h"
#include "panels/tree/CSettingDetailList.h"
#include "panels/tree/ColumnChoices.h"
#include "panels/base/ParameterTree.h"

namespace {

const QString kParameterMainClass = QStringLiteral("CDetailParameterMain");
constexpr int kFavoriteHeight = 350;
constexpr int kPageGap = 3;

// The host whose OnInitDialog ran last. It is atomic because GetDetailParameterMain may be asked
// from other threads too.
std::atomic<CDetailParameterMain*> g_parameterMain{nullptr};

void logDebug(const QString& method, const QString& text, const QString& details = QString()) {
  WriteAppLog(QString(), kParameterMainClass, method, text, details, LogDebug);
}

// True means that out.Equipment is not null, so callers may use it without a check of their own. A
// missing configuration, an empty slot and an entry without an instrument object all give false.
bool entryAt(int index, EquipmentEntry& out) {
  CConfigData* cfg = AppServices::Get().Config();
  return cfg && cfg->GetEquipmentEntry(index, out) && out.Equipment;
}

// A function-local map is built on first use, so a page factory can be registered during static
// initialisation, whatever the order in which the source files are initialised.
std::map<int, CDetailParameterMain::TabPageFactory>& tabFactories() {
  static std::map<int, CDetailParameterMain::TabPageFactory> map;
  return map;
}

// Before the application object exists qApp is null and the answer is false.
bool onUiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

}  // namespace

CDetailParameterMain* GetDetailParameterMain() {
  // A host with a window wins. Otherwise the UI thread gets one default host, made once and kept
  // for the rest of the run, and other threads get null, so callers have to check the result.
  if (CDetailParameterMain* host = g_parameterMain.load()) return host;
  // The default host holds no window; it is made where windows live.
  static std::once_flag once;
  static CDetailParameterMain* fallback = nullptr;
  if (!onUiThread()) return nullptr;
  std::call_once(once, [] { fallback = new CDetailParameterMain(); });
  return g_parameterMain.load() ? g_parameterMain.load() : fallback;
}

// The panel base, the pages and the panel kit reach the host of the run by
// its interface.
[[maybe_unused]] const bool g_hostSourceSet =
    (SetPanelHostSource([]() -> PanelHost* { return GetDetailParameterMain(); }), true);

CDetailParameterMain::CDetailParameterMain(fw::Wnd* parent) : fw::Dialog(kTemplateId, parent) {
  BindControl(kTabAreaId, tabArea_);
  tabs_.SetHost(this);
}

CDetailParameterMain::~CDetailParameterMain() {
  // The panels go first, while the pages that are their parent windows still exist; the members
  // that own the pages are destroyed after this body.
  DestroySettingDialogs();
  CloseCalc();
  CDetailParameterMain* self = this;
  // The pointer is cleared only if it still names this host. A newer host that has stored itself
  // in the meantime stays in place, and the test on the tree host below works the same way.
  g_parameterMain.compare_exchange_strong(self, nullptr);
  if (GetParameterTreeHost() == this) InstallParameterTreeHost(nullptr);
}

void CDetailParameterMain::SetTabPageFactory(int tab, TabPageFactory factory) {
  // An empty factory removes the registration, after which CreateTabPage makes its built-in page
  // for that tab again.
  if (factory)
    tabFactories()[tab] = std::move(factory);
  else
    tabFactories().erase(tab);
}

std::unique_ptr<CSettingBarChild> CDetailParameterMain::CreateTabPage(int tab) {
  // A registered factory has the last word: even a null page from it is returned, with no fall
  // back to the built-in pages. Tabs 1 and 2 share one page class, and tabs from 3 up have no
  // built-in page.
  auto it = tabFactories().find(tab);
  if (it != tabFactories().end()) return it->second();
  switch (tab) {
    case 0: return std::make_unique<CSettingTarget>();
    case 1:
    case 2: return std::make_unique<CSettingView>(this);
    default: return nullptr;
  }
}

QString CDetailParameterMain::TabToolTip(int tab) {
  if (tab < 0 || tab > 3) return QString();
  // The texts are consecutive, so tab 0 reads entry 495 and tab 3 entry 498.
  return GetLangText(3, 495 + tab);
}

// ---- Instruments -------------------------------------------------------------

int CDetailParameterMain::GetEquipmentCount() {
  int count = 0;
  EquipmentEntry e;
  // The whole range of slots is searched because used slots need not be adjacent. The result is
  // the number of instruments, not the highest used index plus one.
  for (int i = 0; i < kMaxEquipments; ++i)
    if (entryAt(i, e)) ++count;
  return count;
}

int CDetailParameterMain::GetMaxElementCount() {
  // Stays 0 when no instrument is connected.
  int most = 0;
  EquipmentEntry e;
  for (int i = 0; i < kMaxEquipments; ++i)
    if (entryAt(i, e)) most = std::max(most, e.Equipment->GetElementNum(false));
  return most;
}

// The target is the one lookup of the target page.
bool CDetailParameterMain::IsAllTarget() const {
  const CSettingTarget* page = CSettingTarget::Current();
  return page && page->allTarget;
}

int CDetailParameterMain::TargetEquipment() const { return SelectedTargetEquipment(); }

int CDetailParameterMain::TargetElement() const { return SelectedTargetElement(); }

// ---- Creation ------------------------------------------------------------------

bool CDetailParameterMain::OnInitDialog() {
  logDebug(QStringLiteral("OnInitDialog"), QStringLiteral("Start"));
  fw::Dialog::OnInitDialog();
  // Stored before any page or panel is made, since a panel's OnInitDialog already asks the host
  // for its place. A later store would send such calls to the default host.
  g_parameterMain.store(this);
  InstallSettingHostHooks(true);
  InstallParameterTreeHost(this);
  SetBackgroundColor(kBackColor);
  // The pages do not exist yet, so this call makes no panels; it fills available_ if the first
  // slot holds an instrument. Panels come from a call that finds the setting page with a window.
  CreateSettingDialog();
  createPages();
  handModelToTabs(8);
  fw::RECT area{};
  if (tabArea_.GetWidget()) {
    // The placeholder reports screen coordinates, but the tabs are placed in the host's client
    // area. Without a placeholder window the area stays an empty rectangle.
    tabArea_.GetWindowRect(&area);
    ScreenToClient(&area);
  }
  tabs_.CreateTabs(this, area);
  logDebug(QStringLiteral("OnInitDialog"), QStringLiteral("End"));
  return true;
}

void CDetailParameterMain::handModelToTabs(int kindWhenNone) {
  EquipmentEntry e;
  CConfigData* cfg = AppServices::Get().Config();
  // The model is taken from the entry itself, so it counts even when the entry has no instrument
  // object; entryAt would refuse that case.
  tabs_.modelKind = cfg && cfg->GetEquipmentEntry(0, e) ? e.EqID : kindWhenNone;
  if (auto* target = dynamic_cast<CSettingTarget*>(tabs_.Page(0))) {
    target->iconModel = tabs_.modelKind;
    target->equipmentCount = GetEquipmentCount();
    target->elementCount = GetMaxElementCount();
    // Each call also drops an "all" choice on the target page. ReloadSettingDialogs therefore
    // saves the selected buttons before it rebuilds the tabs and puts them back after its last
    // call here.
    target->allTarget = false;
    target->allElement = false;
  }
}

void CDetailParameterMain::createPages() {
  if (!GetWidget()) return;
  favorite_ = std::make_unique<CDetailFavorite>();
  setting_ = std::make_unique<CDetailSetting>();
  const fw::DlgTemplate* favTpl = fw::FindDialogTemplate(CDetailFavorite::kTemplateId);
  const fw::DlgTemplate* setTpl = fw::FindDialogTemplate(CDetailSetting::kTemplateId);
  // The pages exist as a pair or not at all. If one fails, both are released, so that LayoutPages
  // can test the two together and Page returns null for either.
  if (!favTpl || !setTpl || !favorite_->Create(*favTpl, this) || !setting_->Create(*setTpl, this)) {
    WriteAppLog(QString(), kParameterMainClass, QStringLiteral("createPages"), QStringLiteral("Error"),
                QStringLiteral("Create"), LogError);
    favorite_.reset();
    setting_.reset();
    return;
  }
  // The pages get their host after Create, so the first sizing in their OnInitDialog finds none
  // and moves no panels. The relayout messages posted below do the first real stacking.
  favorite_->SetMain(this);
  setting_->SetMain(this);
  fw::RECT client;
  GetClientRect(&client);
  auto areaOf = [this](int id) {
    fw::RECT r{};
    if (fw::Wnd* area = GetDlgItem(id)) {
      area->GetWindowRect(&r);
      ScreenToClient(&r);
    }
    return r;
  };
  const fw::RECT fav = areaOf(kFavoriteAreaId);
  fw::RECT set = areaOf(kSettingAreaId);
  // The setting page takes all the height below its placeholder's top edge, whatever height the
  // template gives the placeholder.
  set.bottom = client.bottom;
  favorite_->MoveWindow(fav);
  setting_->MoveWindow(set);
  favorite_->PostMessage(fw::WM_PANEL_RELAYOUT, 0, 0);
  setting_->PostMessage(fw::WM_PANEL_RELAYOUT, 0, 0);
  LayoutPages(favoriteMode_, settingMode_);
}

// Null for an unknown place and as long as createPages has not succeeded, so callers test the
// result.
CDetailChildDlg* CDetailParameterMain::Page(int place) const {
  if (place == kPlaceFavorites) return favorite_.get();
  if (place == kPlaceSetting) return setting_.get();
  return nullptr;
}

int CDetailParameterMain::CreateSettingDialog() {
  logDebug(QStringLiteral("CreateSettingDialog"), QStringLiteral("Start"));
  for (int tab : {0, 1})
    if (CSettingBarChild* page = tabs_.Page(tab)) page->ClearSelection();
  // The low 16 bits of a mode hold the visibility and the upper bits are carried along: 0x20001
  // becomes 0x20000 for the favourites (off) and stays 0x20001 for the settings (shown).
  LayoutPages(favoriteMode_ & ~0xFFFF, (settingMode_ & ~0xFFFF) | 1);
  EquipmentEntry first;
  // The first slot decides which panels exist. Without an instrument there, available_ keeps its
  // former rows and the caller gets -1.
  if (!entryAt(0, first)) return -1;
  available_.clear();
  for (const SettingDialogInfo& row : SettingDialogTable)
    if (IsSettingDialogAvailable(row, first, first.EqID)) available_.push_back(row);
  if (setting_ && setting_->GetWidget()) {
    // Panels are appended to pageMap_, which is not emptied here. DestroySettingDialogs has to run
    // between two calls, or the setting page would hold two panels for the same key.
    createSettingDialogs();
    // A new connection starts with the range panel as the one favourite
    // and every panel folded; a loaded condition restores its own.
    if (AppServices::Get().ConnectStartMode.load() == 0) {
      if (CSettingBase* range = FindSettingDialog(kSettingRange)) {
        // The mark goes on the setting page's panel; the copy on the favourites page gets its own
        // mark inside FavoriteSettingDialog.
        range->SetFavoriteMark();
        FavoriteSettingDialog(range, true, kSettingRange, true);
      }
      // Runs after the favourite is added so that the copy is folded as well.
      ShowAllSettingDialogs(false, true);
    }
  }
  logDebug(QStringLiteral("CreateSettingDialog"), QStringLiteral("End"));
  return 0;
}

namespace {

// The update-rate panel of a target laid out for the update mode and trigger
// is made from that template.
void pickTemplate(SettingDialogInfo& row, int targetIndex) {
  // This changes the row it is given, which is one of available_. The row keeps the other template
  // until CreateSettingDialog fills the list again, so a favourite made later uses the same
  // template.
  EquipmentEntry target;
  if (row.settingKey == kSettingUpdateRate && entryAt(targetIndex, target) &&
      AbilitiesOf(target.EqID).update.modeLayout)
    row.dialogId = kUpdateRateModeTemplate;
}

}  // namespace

void CDetailParameterMain::createSettingDialogs() {
  for (SettingDialogInfo& row : available_) {
    // The template depends on the present target, so it is chosen here and not when available_ is
    // filled.
    pickTemplate(row, TargetEquipment());
    PanelEntry entry;
    if (createDialogEntry(entry, setting_.get(), row, kPlaceSetting))
      pageMap_[kPlaceSetting].push_back(std::move(entry));
  }
  // New panels are stacked at once, whatever restores their states later.
  setting_->PostMessage(fw::WM_PANEL_RELAYOUT, 0, 0);
}

// Builds the panel and its window and measures it. On false the entry holds no panel and the
// caller drops it; a key without a registered factory or template fails quietly, while a failed
// window creation is logged.
bool CDetailParameterMain::createDialogEntry(PanelEntry& entry, CDetailChildDlg* page, const SettingDialogInfo& row,
                                             int place) {
  entry.settingKey = row.settingKey;
  entry.dialogId = row.dialogId;
  entry.titleKey = row.titleKey;
  PanelFactory factory = FindPanelFactory(row.settingKey);
  const fw::DlgTemplate* tpl = fw::FindDialogTemplate(row.dialogId);
  if (!factory || !tpl || !page) return false;
  entry.panel = factory();
  if (!entry.panel) return false;
  entry.panel->SetDialogIdForCreate(row.dialogId);
  if (!entry.panel->Create(*tpl, page)) {
    WriteAppLog(QString(), kParameterMainClass, QStringLiteral("createDialogEntry"), QStringLiteral("Error"),
                QString::fromLatin1(row.className), LogError);
    entry.panel.reset();
    return false;
  }
  entry.place = place;
  entry.expanded = true;
  entry.notify = entry.panel->GetNotifyCallback();
  fw::RECT r;
  entry.panel->GetWindowRect(&r);
  // width and height keep the full size; curWidth and curHeight are what DisplayDialog uses.
  // Folding changes just curHeight, so unfolding can restore it from height without measuring
  // again.
  entry.width = entry.curWidth = r.right - r.left;
  entry.height = entry.curHeight = r.bottom - r.top;
  return true;
}

void CDetailParameterMain::destroyEntry(PanelEntry& entry) {
  // An entry without a panel is left alone, so a second call does nothing. The entry itself stays
  // in its list, and the caller has to remove it.
  if (!entry.panel) return;
  entry.panel->ClearInstance(entry.place);
  entry.panel->DestroyWindow();
  entry.panel.reset();
}

void CDetailParameterMain::DestroySettingDialogs() {
  // The windows go before the lists are cleared. Afterwards available_ is empty too, so no
  // favourite can be added until CreateSettingDialog has run again. The pages and their modes
  // stay.
  for (auto& [place, entries] : pageMap_)
    for (PanelEntry& entry : entries) destroyEntry(entry);
  pageMap_.clear();
  available_.clear();
}

// ---- Loading ---------------------------------------------------------------------

void CDetailParameterMain::ReloadSettingDialogs() {
  AppServices& services = AppServices::Get();
  const bool first = !services.SettingLoadedOnce.load();
  // A tree made anew since the panels last loaded (the setting views were
  // closed: a settings file was loaded, the link was lost) holds none of
  // their groups: the panels load in full, as the first time, or the tree
  // stays empty.
  const int tree = ParameterTreeGeneration();
  const bool full = first || tree != loadedTree_;
  loadedTree_ = tree;
  // The pointers are gathered before the first load, favourites first. This gives the count needed
  // below and keeps the loads from running inside a walk over pageMap_.
  std::vector<CSettingBase*> panels;
  for (int place : {kPlaceFavorites, kPlaceSetting})
    for (PanelEntry& e : pageMap_[place])
      if (e.panel) panels.push_back(e.panel.get());
  {
    // Only a full series counts its loads: later ones run no end-of-series
    // actions of their own.
    std::lock_guard lock(AppState::Get().LockTable[panelkit::kPanelRefreshLock]);
    // The count is complete before the first StartLoadData below, so a panel that finishes early
    // cannot take the series for ended.
    PendingLoadCount() = full ? static_cast<int>(panels.size()) : 0;
  }
  for (CSettingBase* panel : panels) {
    const int key = panel->GetSettingKey();
    const bool rearms = key == kSettingRange || key == kSettingIntegration || key == kSettingDisplay ||
                        key == kSettingWave || key == kSettingMotor || key == kSettingAux;
    // Mode 1 loads in full. On a later reload into the same tree the six panels named above get 2
    // and the others 0; a tree made anew puts every panel back to 1.
    panel->StartLoadData(full ? 1 : (rearms ? 2 : 0));
  }
  // -1 sets all 32 bits of a mask, so the lock mode starts with no column masked out. Later
  // reloads keep what the user chose in OnColumnSet.
  if (first) columnMasks_.fill(-1);
  if (tabs_.columnMode & CMFCTabCtrlEx::ColumnLock) applyColumnMasks(columnMasks_);
  services.SettingLoadedOnce = true;
  // With its panels loaded into the tree, leaving the setting mode hides
  // the setting views and entering it shows the same ones again.
  if (CAppInterface* app = CAppInterface::Get(); app && !panels.empty()) app->KeepSettingViews = true;
  handModelToTabs(0);
  if (GetWidget() && tabs_.GetWidget()) {
    fw::RECT area{};
    if (tabArea_.GetWidget()) {
      tabArea_.GetWindowRect(&area);
      ScreenToClient(&area);
    }
    // The pages are made again but keep their selected buttons (a loaded
    // condition's target among them), and the new target page gets the
    // model and counts, so that the rebuild applies that target.
    int kept[2] = {0, 0};
    // Read before RecreateTabs, which replaces the page objects. A kept value of 0 means that no
    // button was selected, and the new page then keeps its own default.
    for (int tab : {0, 1})
      if (CSettingBarChild* page = tabs_.Page(tab)) kept[tab] = page->SelectedCommand();
    tabs_.RecreateTabs(this, area);
    handModelToTabs(0);
    for (int tab : {0, 1})
      if (CSettingBarChild* page = tabs_.Page(tab); page && kept[tab] != 0) page->SelectedCommand() = kept[tab];
    // Comes after the model, the counts and the selected buttons are in place, because the pages
    // take their state from them at this point.
    tabs_.UpdateTabs();
    RedrawWindow();
  }
}

CSettingBase* CDetailParameterMain::FindSettingDialog(int settingKey) {
  // Without a place the setting page is meant, so a favourite copy is not found this way.
  return FindSettingDialog(settingKey, kPlaceSetting);
}

CSettingBase* CDetailParameterMain::FindSettingDialog(int settingKey, int place) {
  // find is used and not the index operator, so asking for a place without panels adds no empty
  // list to the map.
  auto it = pageMap_.find(place);
  if (it == pageMap_.end()) return nullptr;
  for (PanelEntry& e : it->second)
    if (e.settingKey == settingKey) return e.panel.get();
  return nullptr;
}

// Finds an entry by the panel's address and leaves place untouched on failure, so callers preset
// their default. The returned pointer lasts until a panel is added to or removed from that page.
PanelEntry* CDetailParameterMain::findEntry(CSettingBase* panel, int* place) {
  for (auto& [p, entries] : pageMap_)
    for (PanelEntry& e : entries)
      if (panel && e.panel.get() == panel) {
        if (place) *place = p;
        return &e;
      }
  return nullptr;
}

int CDetailParameterMain::GetSettingDialogPlace(CSettingBase* panel) {
  // The setting page is the answer when neither an entry nor a parent page can be found, and also
  // for a null panel.
  int place = kPlaceSetting;
  if (findEntry(panel, &place)) {
    logDebug(QStringLiteral("GetSettingDialogPlace"), QStringLiteral("Start"), QStringLiteral("Find"));
    logDebug(QStringLiteral("GetSettingDialogPlace"), QStringLiteral("End"), QStringLiteral("Find"));
    return place;
  }
  // A panel still being made (its OnInitDialog asks) has no entry yet: the
  // page it is made on decides.
  for (fw::Wnd* w = panel ? panel->GetParent() : nullptr; w; w = w->GetParent())
    if (auto* page = dynamic_cast<CDetailChildDlg*>(w)) return page->GetPlaceIndex();
  return place;
}

CSettingBase* CDetailParameterMain::GetMainSettingDialog(CSettingBase* panel) {
  // A favourite is traded for the setting page's panel with the same key, which can be null. Any
  // other panel is returned as it is, null included.
  if (!IsFavoriteDialog(panel)) return panel;
  return FindSettingDialog(panel->GetSettingKey());
}

bool CDetailParameterMain::IsFavoriteDialog(CSettingBase* panel) {
  int place = kPlaceSetting;
  // A panel still being created has no entry yet and so counts as not being a favourite, even on
  // the favourites page.
  return findEntry(panel, &place) && place == kPlaceFavorites;
}

// ---- Showing and folding ---------------------------------------------------------

int CDetailParameterMain::ShowSettingDialog(CSettingBase* panel, int mode, bool keepScroll, bool post) {
  const QString method = QStringLiteral("ShowSettingDialog");
  logDebug(method, QStringLiteral("Start"));
  int place = kPlaceSetting;
  // Mode 1 unfolds and any other value folds. The result is 0 when nothing was posted: unknown
  // panel, state already right, or post false. Otherwise 1 stands for the setting page and 2 for
  // the favourites. The panel's own expanded flag is not touched, so callers set it with
  // SetExpanded.
  PanelEntry* e = findEntry(panel, &place);
  if (!e) {
    logDebug(method, QStringLiteral("End"), QStringLiteral("None"));
    return 0;
  }
  if (mode == 1) {
    // No relayout is posted for an unchanged state. LoadSettingInfo relies on the 0 to know that
    // it still has to post one.
    if (e->expanded) return 0;
    e->expanded = true;
    e->curWidth = e->width;
    e->curHeight = e->height;
  } else {
    if (!e->expanded) return 0;
    e->expanded = false;
    e->curHeight = kCollapsedHeight;
  }
  if (!post) {
    logDebug(method, QStringLiteral("End"));
    return 0;
  }
  if (CDetailChildDlg* page = Page(place)) page->PostMessage(fw::WM_PANEL_RELAYOUT, 0, keepScroll ? 1 : 0);
  return place == kPlaceSetting ? 1 : 2;
}

void CDetailParameterMain::ShowAllSettingDialogs(bool expand, bool relayout) {
  for (int place : {kPlaceFavorites, kPlaceSetting})
    for (PanelEntry& e : pageMap_[place]) {
      // Each panel is switched without a post, and one relayout per page follows at the end. Entry
      // and panel keep separate expanded flags, so both are set.
      ShowSettingDialog(e.panel.get(), expand ? 1 : 0, false, false);
      if (e.panel) e.panel->SetExpanded(expand);
    }
  if (!relayout) return;
  for (int place : {kPlaceFavorites, kPlaceSetting})
    if (CDetailChildDlg* page = Page(place)) page->PostMessage(fw::WM_PANEL_RELAYOUT, 0, 0);
}

void CDetailParameterMain::RegenerateSettingDialog(CSettingBase* panel, int, int newHeight) {
  const QString method = QStringLiteral("RegenerateSettingDialog");
  logDebug(method, QStringLiteral("Start"));
  for (auto& [place, entries] : pageMap_)
    for (PanelEntry& e : entries) {
      if (e.panel.get() != panel) continue;
      // The full height is stored even for a folded panel, whose visible height stays
      // kCollapsedHeight; unfolding it later then uses the new size. The width argument is
      // ignored, and the page keeps its scroll position.
      e.height = newHeight;
      e.curHeight = e.expanded ? newHeight : kCollapsedHeight;
      if (CDetailChildDlg* page = Page(place)) page->PostMessage(fw::WM_PANEL_RELAYOUT, 0, 1);
    }
  logDebug(method, QStringLiteral("End"), QStringLiteral("None"));
}

int CDetailParameterMain::DisplayDialog(int place, bool ignoreScroll) {
  const QString method = QStringLiteral("DisplayDialog");
  logDebug(method, QStringLiteral("Start"));
  CDetailChildDlg* page = Page(place);
  auto it = pageMap_.find(place);
  if (!page || it == pageMap_.end() || it->second.empty()) {
    logDebug(method, QStringLiteral("End"), QStringLiteral("None"));
    return 0;
  }
  const int x = 0;
  // Panels of heights 200, 30 and 400 at scroll position 50 are placed at -50, 150 and 180. With
  // ignoreScroll they start at 0. The returned total is 630 both times.
  int y = ignoreScroll ? 0 : -page->ScrollPos();
  int total = 0;
  for (PanelEntry& e : it->second) {
    if (e.panel) e.panel->MoveWindow(x, y, e.curWidth, e.curHeight);
    y += e.curHeight;
    total += e.curHeight;
  }
  // The total is what the page adds to its client height to get the scroll range; 0 from the early
  // return above tells it that there is nothing to scroll.
  logDebug(method, QStringLiteral("End"), QStringLiteral("Get"));
  return total;
}

void CDetailParameterMain::LayoutPages(int favoriteMode, int settingMode) {
  // The modes are stored only once both pages have windows. A call made earlier changes nothing,
  // not even favoriteMode_ and settingMode_.
  if (!favorite_ || !setting_ || !favorite_->GetWidget() || !setting_->GetWidget()) return;
  favoriteMode_ = favoriteMode;
  settingMode_ = settingMode;
  // A low word of 1 shows a page. Another non-zero value hides it but still reserves its space
  // below, and 0 gives the space to the other page.
  const bool favShown = (favoriteMode & 0xFFFF) == 1;
  const bool setShown = (settingMode & 0xFFFF) == 1;
  fw::RECT client;
  GetClientRect(&client);
  fw::RECT fav;
  favorite_->GetWindowRect(&fav);
  ScreenToClient(&fav);
  favorite_->ShowWindow(favShown ? fw::SW_SHOW : fw::SW_HIDE);
  fav.bottom = (settingMode & 0xFFFF) != 0 ? fav.top + kFavoriteHeight : client.bottom;
  setting_->ShowWindow(setShown ? fw::SW_SHOW : fw::SW_HIDE);
  fw::RECT set = fav;
  // With the favourites' top at 40 and both modes on, the favourites run from 40 to 390 and the
  // setting page starts at 393. With the favourites off the setting page starts at 40; with the
  // setting mode 0 the favourites reach down to the client's bottom.
  set.top = (favoriteMode & 0xFFFF) != 0 ? fav.bottom + kPageGap : fav.top;
  set.bottom = client.bottom;
  setting_->MoveWindow(set);
  // WM_RELAYOUT keeps the scroll position, unlike WM_PANEL_RELAYOUT with 0, so resizing the window
  // does not throw the user back to the top.
  setting_->PostMessage(fw::WM_RELAYOUT, 0, 0);
  favorite_->MoveWindow(fav);
  favorite_->PostMessage(fw::WM_RELAYOUT, 0, 0);
}

void CDetailParameterMain::OnSize(fw::UINT type, int cx, int cy) {
  fw::Dialog::OnSize(type, cx, cy);
  // Size messages that arrive before the pages exist end in LayoutPages' first test.
  LayoutPages(favoriteMode_, settingMode_);
}

void CDetailParameterMain::OnLButtonDown(fw::UINT flags, fw::POINT point) {
  // A click on the host's own surface closes a popped-up tab page. The column commands below call
  // the same helper before they act.
  hidePoppedPage();
  fw::Dialog::OnLButtonDown(flags, point);
}

void CDetailParameterMain::hidePoppedPage() {
  if (tabs_.GetWidget() && tabs_.PoppedPage() >= 0) tabs_.ShowPage(-1);
}

// A panel's title strip pages through its page: the panel after it (next)
// or the one before it is scrolled to the top.
void CDetailParameterMain::ScrollToNeighbour(CSettingBase* panel, int place, bool next) {
  CDetailChildDlg* page = Page(place);
  std::vector<PanelEntry>& entries = PageEntries(place);
  // sum becomes the height of the panels above this one, which is where the panel lies in the
  // stack when the page is not scrolled.
  int sum = 0;
  size_t index = 0;
  for (; index < entries.size() && entries[index].panel.get() != panel; ++index) sum += entries[index].curHeight;
  // A panel that is not on this page has no neighbour to go to.
  if (index == entries.size() || !page) return;
  fw::RECT r;
  panel->GetWindowRect(&r);
  page->ScreenToClient(&r);
  const int top = r.top;
  if (next) {
    if (index + 1 == entries.size()) return;
    // sum - top is the present scroll position, so the target is that position plus this panel's
    // height and the next panel lands where this one stood. With sum 200, top 0 and a height of
    // 300 the page goes from 200 to 500.
    page->PostMessage(fw::WM_PANEL_SCROLL_TO, 0, sum + entries[index].curHeight - top);
  } else {
    if (index == 0) return;
    const int back = sum - top - entries[index - 1].curHeight;
    // A negative target has to become 0 here, because ScrollTo takes a negative position as a
    // request to stay.
    page->PostMessage(fw::WM_PANEL_SCROLL_BACK, 0, back < 0 ? 0 : back);
  }
}

// Panels that draw their own lists repaint after a scroll.
void CDetailParameterMain::RepaintOwnDrawnPanels() {
  for (int place : {kPlaceSetting, kPlaceFavorites})
    for (PanelEntry& e : PageEntries(place))
      if (e.panel && (e.settingKey == kSettingUDefFunction || e.settingKey == kSettingUDefEvent ||
                      e.settingKey == kSettingDAOutput || e.settingKey == kSettingMotor ||
                      e.settingKey == kSettingAux))
        e.panel->Invalidate(true);
}

// ---- Favourites ------------------------------------------------------------------

void CDetailParameterMain::FavoriteSettingDialog(CSettingBase* panel, bool on, int settingKey, bool relayout) {
  const QString method = QStringLiteral("FavoriteSettingDialog");
  fw::WaitCursor wait;
  logDebug(method, QStringLiteral("Start"));
  std::vector<PanelEntry>& favorites = pageMap_[kPlaceFavorites];
  if (on) {
    // Only a key in available_ can be added. Whether a copy exists already is not tested, so
    // asking twice for the same key makes two copies.
    auto row = std::find_if(available_.begin(), available_.end(),
                            [&](const SettingDialogInfo& r) { return r.settingKey == settingKey; });
    if (row != available_.end()) {
      pickTemplate(*row, TargetEquipment());
      PanelEntry entry;
      if (createDialogEntry(entry, favorite_.get(), *row, kPlaceFavorites)) {
        CSettingBase* copy = entry.panel.get();
        copy->SetFavoriteMark();
        // The entry has to be in the list before ShowSettingDialog, which looks the copy up there
        // and otherwise does nothing. The pointer in copy stays good, as the move passes on
        // ownership without moving the panel object.
        favorites.push_back(std::move(entry));
        // The copy takes over the fold state of the panel it was made from. With no such panel it
        // starts folded.
        const bool expanded = panel ? panel->IsExpanded() : false;
        copy->SetExpanded(expanded);
        // A new entry counts as unfolded, so this call changes something only for a folded copy.
        // The relayout posted at the end covers the other case.
        ShowSettingDialog(copy, expanded ? 1 : 0, false, true);
        // The tree has the key's group already; the range panel's copy
        // must not start the range panel's timed work a second time.
        copy->StartLoadData(settingKey == kSettingRange ? 10 : 1);
      }
    }
  } else {
    auto it = std::find_if(favorites.begin(), favorites.end(),
                           [&](const PanelEntry& e) { return e.settingKey == settingKey; });
    if (it != favorites.end()) {
      destroyEntry(*it);
      favorites.erase(it);
      // The keyboard focus may have been inside the panel just destroyed, so the host takes it.
      if (GetWidget()) SetFocus();
    }
  }
  if (favorite_) favorite_->PostMessage(fw::WM_PANEL_RELAYOUT, 0, 0);
  if (relayout) LayoutPages(favoriteMode_, settingMode_);
  logDebug(method, QStringLiteral("End"));
}

// ---- Synchronisation -------------------------------------------------------------

namespace {

int lastParent(const std::vector<int>* parents) {
  // Gives the innermost real parent: {5, 12, -1} yields 12. A null list, an empty one or one
  // holding just -1 yields -1.
  if (!parents) return -1;
  for (auto it = parents->rbegin(); it != parents->rend(); ++it)
    if (*it != -1) return *it;
  return -1;
}

}  // namespace

int CDetailParameterMain::SyncSettingDialog(CSettingBase* sender, int settingKey, int a, int b, int c, int d,
                                            bool updateTree, int itemId, const std::vector<int>* parents) {
  // The sender's own page is skipped, because the sender already shows the change; its counterpart
  // on the other page is loaded. A null sender counts as the setting page, so then the favourites
  // are updated.
  const int place = GetSettingDialogPlace(sender);
  for (auto& [p, entries] : pageMap_) {
    if (p == place) continue;
    for (PanelEntry& e : entries)
      if (e.settingKey == settingKey && e.panel) {
        e.panel->SyncLoadData(a, b, c, d);
        break;
      }
  }
  if (updateTree) {
    GetParameterTreeView()->ShowItem(settingKey, itemId, lastParent(parents));
    // With updateTree the result is 0 and not the sender's place.
    return 0;
  }
  return place;
}

void CDetailParameterMain::SyncSettingDialogItems(CSettingBase* sender, int settingKey, int equipment, int element,
                                                  int field, bool updateTree, int itemId,
                                                  const std::vector<int>* parents) {
  // The tree is left out of this call, since the lines below update it under an extra condition:
  // the application's mode has to be 1.
  SyncSettingDialog(sender, settingKey, equipment, element, 0, field, false, 0, nullptr);
  CAppInterface* app = CAppInterface::Get();
  if (updateTree && app && app->CurrentMode == 1)
    GetParameterTreeView()->ShowItem(settingKey, itemId, lastParent(parents));
}

void CDetailParameterMain::SyncAllSettingDialogs(int equipment, int element) {
  fw::WaitCursor wait;
  std::vector<CSettingBase*> panels;
  for (auto& [place, entries] : pageMap_)
    for (PanelEntry& e : entries)
      if (e.panel) panels.push_back(e.panel.get());
  // Every panel loads before the first one is asked to show its unknown values, so the second pass
  // works on the values loaded here. The pointers are copied first, so neither pass walks
  // pageMap_.
  for (CSettingBase* panel : panels) panel->SyncLoadData(equipment, element, 0, 1);
  for (CSettingBase* panel : panels) panelkit::ShowUnknownValues(*panel);
}

void CDetailParameterMain::SyncReLoadSettingDialogs(CSettingBase*, int equipment, int element,
                                                    const std::vector<int>& keys, bool updateTree, bool highlight) {
  std::vector<CSettingBase*> panels;
  for (auto& [place, entries] : pageMap_)
    for (PanelEntry& e : entries)
      if (e.panel && (keys.empty() || std::find(keys.begin(), keys.end(), e.settingKey) != keys.end()))
        panels.push_back(e.panel.get());
  // An empty key list selected every panel above. The sender is not looked at, so it reloads along
  // with the others if its key matches.
  for (CSettingBase* panel : panels) panel->SyncReLoadData(equipment, element, keys, updateTree, highlight);
  for (CSettingBase* panel : panels) panelkit::ShowUnknownValues(*panel);
}

fw::LRESULT CDetailParameterMain::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_RELOAD_SETTINGS) {
    const int equipment = static_cast<int>(wParam);
    // The general load uses element 0, while the reload after it uses the element carried in
    // lParam. The reload comes second so that the values it fetches are the ones left showing.
    SyncAllSettingDialogs(equipment, 0);
    SyncReLoadSettingDialogs(nullptr, equipment, static_cast<int>(lParam), {}, true, true);
    return 1;
  }
  return fw::Dialog::WindowProc(message, wParam, lParam);
}

// ---- Calculator ------------------------------------------------------------------

bool CDetailParameterMain::CheckCalcEditing() {
  // True means that the calculator may take a new expression. The question appears only when it is
  // open, visible and changed; No keeps the typed text and returns false, and a yes throws it
  // away.
  if (!calc_ || !calc_->IsVisible() || !calc_->IsModified()) return true;
  const int answer = ShowMessageBox(GetLangText(17, 936), fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_TOPMOST, this);
  if (answer == fw::IDNO) return false;
  calc_->DiscardEdits();
  return true;
}

void CDetailParameterMain::ShowCalc(int row, const QString& expression) {
  // The calculator is not created here, so without one the call does nothing. If the user keeps
  // the text being edited, the new expression is dropped.
  if (!calc_) return;
  if (CheckCalcEditing())
    calc_->SetExpression(row, expression);
  else
    logDebug(QStringLiteral("ShowCalc"), QStringLiteral("CalcControl"), QStringLiteral("Editing continue"));
}

// Closes at once, without the question of CheckCalcEditing, so typed text is lost.
void CDetailParameterMain::CloseCalc() { calc_.reset(); }

// ---- Shell calls -----------------------------------------------------------------

void CDetailParameterMain::ShowSettingBar(bool show) {
  if (bar_ && bar_->GetWidget()) bar_->ShowWindow(show ? fw::SW_SHOW : fw::SW_HIDE);
}

void CDetailParameterMain::LeaveSettingMode() {
  for (auto& [place, entries] : pageMap_)
    for (PanelEntry& e : entries)
      if (e.panel) e.panel->StartLoadData(0);
  CloseCalc();
}

void CDetailParameterMain::UpdatePanelCaptions() {
  for (auto& [place, entries] : pageMap_)
    for (PanelEntry& e : entries)
      if (e.panel) e.panel->UpdateCaptions();
  // The choice words of the lists (an averaging type, a preset) are the
  // language's too: the panels and the tree show the models' values again,
  // in the new language.
  SyncReLoadSettingDialogs(nullptr, 0, 1, {}, true, false);
}

void CDetailParameterMain::RouteWheel(fw::HWND target, int delta, int screenX, int screenY) {
  // The page under the pointer scrolls its panels, whatever control of a
  // panel the pointer is over; the parameter tree's own list scrolls
  // itself; the wheel over anything else does nothing.
  for (fw::Wnd* w = fw::Wnd::FromHandle(target); w; w = w->GetParent()) {
    if (auto* page = dynamic_cast<CDetailChildDlg*>(w)) {
      // The nearest page above the pointer's window gets the wheel and the walk ends there, so the
      // tree branch below is reached only outside both pages.
      page->OnMouseWheel(0, static_cast<short>(delta), fw::POINT{screenX, screenY});
      return;
    }
  }
  fw::Wnd* w = fw::Wnd::FromHandle(target);
  auto* view = w ? dynamic_cast<CParameterTreeView*>(w->GetParent()) : nullptr;
  // Only the list itself counts. Other children of the tree view fail the second test and get no
  // wheel.
  if (!view || &view->Tree() != w) return;
  QWidget* widget = w->GetWidget();
  // A scrolling list takes the wheel in its viewport.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) widget = area->viewport();
  // sendEvent runs at once. If handling the event leads back into this function, the flag ends the
  // nested call and prevents endless recursion.
  static bool routing = false;
  if (!widget || routing) return;
  routing = true;
  const QPointF global(screenX, screenY);
  // Qt wants the position both in the widget and on the screen. The pixel delta stays empty, and
  // the wheel's delta goes into the vertical angle.
  QWheelEvent wheel(widget->mapFromGlobal(global), global, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(widget, &wheel);
  routing = false;
}

// ---- Tree columns ----------------------------------------------------------------

void CDetailParameterMain::applyColumnMasks(const std::array<int, 4>& masks) {
  ParameterTree* tree = GetParameterTreeView();
  std::uint32_t* target = tree->ColumnMasks();
  // The masks are written straight into the tree's own array, which must have room for four; they
  // take effect with ApplyColumnMask. The cast turns -1 into 0xFFFFFFFF.
  for (int i = 0; i < 4; ++i) target[i] = static_cast<std::uint32_t>(masks[i]);
  tree->ApplyColumnMask();
}

void CDetailParameterMain::OnColumnAuto() {
  hidePoppedPage();
  tabs_.columnMode = CMFCTabCtrlEx::ColumnAuto;
  // 127 sets bits 0 to 6, and the 255 used by OnColumnAll adds bit 7. Neither command changes
  // columnMasks_, so OnColumnLock can bring the user's own choice back.
  applyColumnMasks({127, 127, 127, 127});
}

void CDetailParameterMain::OnColumnAll() {
  hidePoppedPage();
  tabs_.columnMode = CMFCTabCtrlEx::ColumnAll;
  applyColumnMasks({255, 255, 255, 255});
}

void CDetailParameterMain::OnColumnLock() {
  hidePoppedPage();
  tabs_.columnMode = CMFCTabCtrlEx::ColumnLock;
  // Applies the stored masks unchanged; ReloadSettingDialogs does the same after a reload as long
  // as this mode is set.
  applyColumnMasks(columnMasks_);
}

void CDetailParameterMain::OnColumnSet() {
  hidePoppedPage();
  const int n = GetMaxElementCount();
  for (size_t i = 0; i < ColumnChoices.size(); ++i)
    ColumnChoices[i] = ColumnChoiceFromMask(static_cast<std::uint32_t>(columnMasks_[i]), n);
  CSettingDetailList dialog(this);
  if (dialog.DoModal() != fw::IDOK) return;
  for (size_t i = 0; i < ColumnChoices.size(); ++i)
    columnMasks_[i] = static_cast<int>(ColumnMaskFromChoice(ColumnChoices[i]));
  // In the other modes the new masks are just kept, and show when the user turns the lock on.
  if (tabs_.columnMode & CMFCTabCtrlEx::ColumnLock) OnColumnLock();
}

bool CDetailParameterMain::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (wParam & 0xFFFF) {
    // The command id is in the low word of wParam; other ids go on to the base dialog.
    case CMFCTabCtrlEx::CmdAuto: OnColumnAuto(); return true;
    case CMFCTabCtrlEx::CmdAll: OnColumnAll(); return true;
    case CMFCTabCtrlEx::CmdLock: OnColumnLock(); return true;
    case CMFCTabCtrlEx::CmdSet: OnColumnSet(); return true;
    default: return fw::Dialog::OnCommand(wParam, lParam);
  }
}

// ---- SETTINGINFO -----------------------------------------------------------------

namespace {

QString settingsFile(const QString& path) {
  // An explicit path wins; an empty one falls back to the configuration's target file. Without a
  // configuration the result is empty, which the save and load functions test.
  if (!path.isEmpty()) return path;
  CConfigData* cfg = AppServices::Get().Config();
  return cfg ? cfg->TargetFile(path) : QString();
}

}  // namespace

bool CDetailParameterMain::SaveSettingInfo(const QString& path) {
  const QString file = settingsFile(path);
  // Having no file to write to is not an error, so the caller is told true. LoadSettingInfo
  // answers false in the same case.
  if (file.isEmpty()) return true;
  SettingInfoRecord r;
  CConfigData* cfg = AppServices::Get().Config();
  // The batch copy's option shares the section; rewriting the section keeps
  // it.
  r.CopyResult = cfg ? cfg->CopyResult : 1;
  for (PanelEntry& e : pageMap_[kPlaceSetting])
    if (e.panel) r.settingPanels.push_back({e.settingKey, QStringLiteral("OFF"), e.panel->IsExpanded() ? 1 : 0});
  QStringList regist;
  for (PanelEntry& e : pageMap_[kPlaceFavorites])
    if (e.panel) {
      r.favoritePanels.push_back({e.settingKey, QStringLiteral("ON"), e.panel->IsExpanded() ? 1 : 0});
      // The keys are joined in the order of the favourites page, for example "3,7", and
      // LoadSettingInfo adds them back in that order.
      regist << QString::number(e.settingKey);
    }
  r.FavoriteRegist = regist.join(QLatin1Char(','));
  r.ViewSetting = settingMode_;
  r.ViewFavorite = favoriteMode_;
  // 0 stands for no selected button or no such page; on loading it turns into the default command.
  r.TargetActive = tabs_.Page(0) ? tabs_.Page(0)->SelectedCommand() : 0;
  r.ViewActive = tabs_.Page(1) ? tabs_.Page(1)->SelectedCommand() : 0;
  if (cfg) {
    r.TreeColumnWidths = cfg->TreeColumnWidths;
    r.TreeItemStates = cfg->TreeExpandStates;
  }
  if (WriteSettingInfo(file, r)) return true;
  WriteAppLog(QString(), kParameterMainClass, QStringLiteral("SaveSettingInfo"), QStringLiteral("Error"), file,
              LogError);
  return false;
}

bool CDetailParameterMain::LoadSettingInfo(const QString& path) {
  const QString file = settingsFile(path);
  if (file.isEmpty()) return false;
  SettingInfoRecord r;
  // One row per key is laid down first, so that a row's index is its key. The lookups below index
  // these lists by key and depend on it.
  for (int key = 0; key < kSettingKeyCount; ++key) {
    r.settingPanels.push_back({key});
    r.favoritePanels.push_back({key});
  }
  ReadSettingInfo(file, r);
  auto favoriteSet = [&](int key) {
    return r.settingPanels[static_cast<size_t>(key)].favoriteSet.compare(QStringLiteral("ON"), Qt::CaseInsensitive) ==
           0;
  };
  // 1. No favourites.
  std::vector<PanelEntry>& favorites = pageMap_[kPlaceFavorites];
  while (!favorites.empty()) {
    const int key = favorites.front().settingKey;
    CSettingBase* main = FindSettingDialog(key);
    // Taken off before the copy goes, because step 5 only sets marks and does not clear old ones.
    if (main) main->ClearFavoriteMark();
    // The size before and after shows whether the call removed an entry.
    const size_t before = favorites.size();
    FavoriteSettingDialog(main, false, key, true);
    if (favorites.size() == before) {  // never loops on an entry it cannot remove
      destroyEntry(favorites.front());
      favorites.erase(favorites.begin());
    }
  }
  // 2. The stored favourites, in their order.
  for (const QString& item : r.FavoriteRegist.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int key = item.trimmed().toInt();
    // The range test has to come first, since favoriteSet uses the key as an index without
    // checking it.
    if (key < 0 || key >= kSettingKeyCount || !favoriteSet(key)) continue;
    CSettingBase* main = FindSettingDialog(key);
    // The copy takes its fold state from the setting page's panel for now; the next step gives it
    // the stored one.
    if (main) FavoriteSettingDialog(main, true, key, true);
  }
  // 3., 4. Folded or not.
  for (int place : {kPlaceSetting, kPlaceFavorites}) {
    const std::vector<SettingInfoRecord::Panel>& stored = place == kPlaceSetting ? r.settingPanels : r.favoritePanels;
    bool changed = false;
    std::vector<CSettingBase*> panels;
    for (PanelEntry& e : pageMap_[place])
      if (e.panel) panels.push_back(e.panel.get());
    for (CSettingBase* panel : panels) {
      const int key = panel->GetSettingKey();
      // A panel whose key lies outside the stored rows is shown unfolded.
      const bool expanded = key >= 0 && key < kSettingKeyCount ? stored[static_cast<size_t>(key)].shown != 0 : true;
      panel->SetExpanded(expanded);
      // ShowSettingDialog posts a relayout for a panel that changed. If none did, one is posted
      // after the loop, so the page is stacked either way.
      changed |= ShowSettingDialog(panel, expanded ? 1 : 0, false, true) != 0;
    }
    if (!changed)
      if (CDetailChildDlg* page = Page(place)) page->PostMessage(fw::WM_PANEL_RELAYOUT, 0, 0);
  }
  // 5. Marks.
  for (int place : {kPlaceSetting, kPlaceFavorites})
    for (PanelEntry& e : pageMap_[place])
      if (e.panel && e.settingKey >= 0 && e.settingKey < kSettingKeyCount && favoriteSet(e.settingKey))
        e.panel->SetFavoriteMark();
  // 6. Page modes.
  favoriteMode_ = r.ViewFavorite;
  settingMode_ = r.ViewSetting;
  LayoutPages(r.ViewFavorite, r.ViewSetting);
  // 7. The selected buttons.
  if (CSettingBarChild* target = tabs_.Page(0)) target->SelectedCommand() = r.TargetActive ? r.TargetActive : 2002;
  if (CSettingBarChild* view = tabs_.Page(1)) view->SelectedCommand() = r.ViewActive ? r.ViewActive : 2001;
  // The loaded commands are kept here too, with the same defaults, so they are not lost when the
  // tab pages do not exist yet.
  loadedTargetActive_ = r.TargetActive ? r.TargetActive : 2002;
  loadedViewActive_ = r.ViewActive ? r.ViewActive : 2001;
  // 8., 9. The tree's widths and states.
  if (CConfigData* cfg = AppServices::Get().Config()) {
    cfg->TreeColumnWidths = r.TreeColumnWidths;
    cfg->TreeExpandStates = r.TreeItemStates;
  }
  return true;
}

// ---- Hooks of the run ----------------------------------------------------------

void InstallSettingHostHooks(bool install) {
  AppServices& services = AppServices::Get();
  if (!install) {
    // Empty hooks replace all three registrations, so the application no longer calls into a host.
    services.SetSettingPanelHooks({});
    services.SetSaveSettingInfo(nullptr);
    services.SetSyncAllSettingDialogs(nullptr);
    return;
  }
  AppServices::SettingPanelHooks hooks;
  // The hooks hold no host pointer. Each looks the host up when called, so they go on working
  // after one host is replaced by another, and do nothing when there is none.
  hooks.destroySettingDialogs = [] {
    if (CDetailParameterMain* host = GetDetailParameterMain()) host->DestroySettingDialogs();
  };
  hooks.createSettingDialog = [] {
    if (CDetailParameterMain* host = GetDetailParameterMain()) host->CreateSettingDialog();
  };
  hooks.loadSettingInfo = [](const QString& file) {
    if (CDetailParameterMain* host = GetDetailParameterMain()) host->LoadSettingInfo(file);
  };
  services.SetSettingPanelHooks(std::move(hooks));
  services.SetSaveSettingInfo([](const QString& file) {
    CDetailParameterMain* host = GetDetailParameterMain();
    // Without a host there is nothing to save, and that is reported as success.
    return !host || host->SaveSettingInfo(file);
  });
  services.SetSyncAllSettingDialogs([](int equipment, int element) {
    if (CDetailParameterMain* host = GetDetailParameterMain()) host->SyncAllSettingDialogs(equipment, element);
  });
}

// ---- What the parameter tree asks ---------------------------------------------------

CSettingBase* CDetailParameterMain::panelAt(int n) {
  for (int place : {kPlaceFavorites, kPlaceSetting}) {
    std::vector<PanelEntry>& entries = pageMap_[place];
    // Numbers run through the favourites first and go on into the setting page. With 2 favourites
    // and 5 setting panels, n = 1 is the second favourite, n = 3 the second setting panel, and n =
    // 7 gives null, as does a negative n.
    if (n < static_cast<int>(entries.size())) return n >= 0 ? entries[static_cast<size_t>(n)].panel.get() : nullptr;
    n -= static_cast<int>(entries.size());
  }
  return nullptr;
}

int CDetailParameterMain::PanelCount() {
  return static_cast<int>(pageMap_[kPlaceFavorites].size() + pageMap_[kPlaceSetting].size());
}

int CDetailParameterMain::PanelSettingKey(int n) {
  CSettingBase* panel = panelAt(n);
  return panel ? panel->GetSettingKey() : -1;
}

bool CDetailParameterMain::PanelQueryLeave(int n) {
  CSettingBase* panel = panelAt(n);
  // A number without a panel does not hold up leaving.
  return !panel || panel->QueryLeave();
}

int CDetailParameterMain::PanelApplyTreeEdit(int n, int equipment, int element, int settingKey, int itemId) {
  CSettingBase* panel = panelAt(n);
  if (!panel) return 0;
  // A group's panel on both pages (a favourite and its setting-page copy)
  // writes a typed value once, through the copy asked first; the other
  // copy reads the instrument again, or the instrument would be sent the
  // same change twice.
  for (int m = 0; m < n; ++m)
    if (CSettingBase* earlier = panelAt(m); earlier && earlier->GetSettingKey() == panel->GetSettingKey()) {
      panel->SyncReLoadData(equipment, element, {settingKey}, 1, 0);
      // Just the copy that writes reports a refusal, so the tree does not hear of one bad value
      // twice.
      return 0;
    }
  // Reached by the first panel with this key. As panelAt counts the favourites first, a favourite
  // does the writing when there is one.
  panel->ApplyTreeEdit(equipment, element, settingKey, itemId);
  // A refused value stays typed and unapplied in the panel.
  return panel->IsEditPending(equipment, element, settingKey, itemId) ? kTreeEditRefused : 0;
}

bool CDetailParameterMain::PanelIsEditPending(int n, int equipment, int element, int settingKey, int itemId) {
  CSettingBase* panel = panelAt(n);
  return panel && panel->IsEditPending(equipment, element, settingKey, itemId);
}

std::optional<int> CDetailParameterMain::GetControlEditMode(int equipment, int element, int settingKey, int itemId,
                                                            ControlEditMode& mode) {
  // The first panel with the key answers, a favourite before the setting page's panel. An empty
  // result means that no panel has the key, and mode is then left as it was.
  for (int n = 0; n < PanelCount(); ++n)
    if (CSettingBase* panel = panelAt(n); panel && panel->GetSettingKey() == settingKey)
      return panel->GetControlEditMode(equipment, element, settingKey, itemId, &mode);
  return std::nullopt;
}

// False when the selected target has no instrument; entry is then not to be used.
bool CDetailParameterMain::GetSettingEquipment(EquipmentEntry& entry) { return entryAt(TargetEquipment(), entry); }

fw::HWND CDetailParameterMain::PageWindow(bool favorites) const {
  CDetailChildDlg* page = Page(favorites ? kPlaceFavorites : kPlaceSetting);
  // 0 stands for a page that has not been made.
  return page ? page->GetSafeHwnd() : 0;
}
