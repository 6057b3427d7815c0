/*
 * Routes each request from a panel to whatever currently serves as the setting window. An injected
 * call wins when it is set; otherwise the current PanelHost is asked, and with neither the answer
 * is a neutral default such as false, null or the setting place. The injected calls sit in two
 * sets with different rules: one is copied out under a mutex, the other is read without a lock.
 * Higher-level steps such as panel reloads are built on the single lookups, so they follow the
 * same choice.
 */
#include "panels/kit/PanelKit.h"

// The kit's calls into the setting window: through the calls a test or the
// host sets (SetPanelHostCalls, SetHostReloadCalls), else the registered
// PanelHost. The host stands above the kit and is known here by that
// interface alone.

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "base/AppServices.h"
#include "panels/base/CSettingBase.h"
#include "panels/base/PanelHost.h"
#include "panels/base/SettingKey.h"
#include "panels/selectors/CSettingTarget.h"

namespace panelkit {

namespace {

std::mutex g_hostMutex;
PanelHostCalls g_host;  // guarded by g_hostMutex

// Answers a copy, so the lock is released before any of the calls runs. A call that itself comes
// back into this file would otherwise lock the non-recursive mutex twice.
PanelHostCalls HostCalls() {
  std::lock_guard lock(g_hostMutex);
  return g_host;
}

}  // namespace

// ---- The setting window ----

void SetPanelHostCalls(PanelHostCalls calls) {
  std::lock_guard lock(g_hostMutex);
  g_host = std::move(calls);
}

bool IsAllTarget() {
  const PanelHostCalls calls = HostCalls();
  if (calls.isAllTarget) return calls.isAllTarget();
  PanelHost* host = CurrentPanelHost();
  return host && host->IsAllTarget();
}

void SyncSettingDialog(CSettingBase* panel, int settingKey, const SyncArgs& args) {
  // The path points into this local vector, so it is valid only until the call below returns. A
  // parentId of -1 passes null instead of a one-entry path.
  const std::vector<int> parents{args.parentId};
  const std::vector<int>* path = args.parentId == -1 ? nullptr : &parents;
  const PanelHostCalls calls = HostCalls();
  if (calls.syncSettingDialog) {
    calls.syncSettingDialog(panel, settingKey, args.equipment, args.element, args.field, args.arg, args.updateTree,
                            args.itemId, path);
  } else if (PanelHost* host = CurrentPanelHost()) {
    host->SyncSettingDialog(panel, settingKey, args.equipment, args.element, args.field, args.arg, args.updateTree,
                            args.itemId, path);
  }
}

// Writes first and syncs only if the answer lets it go on; without goesOn only 0 does. If the
// write answers 1 and goesOn accepts it, the dialog is synced with updateTree off and the result
// is true.
bool ApplyControlChange(CSettingBase* panel, int settingKey, SyncArgs sync, const std::function<int()>& write,
                        const std::function<bool(int)>& goesOn) {
  const int answer = write();
  if (goesOn ? !goesOn(answer) : answer != 0) return false;
  sync.updateTree = sync.updateTree && answer == 0;
  SyncSettingDialog(panel, settingKey, sync);
  return true;
}

int PlaceOf(const CSettingBase* panel) {
  const PanelHostCalls calls = HostCalls();
  if (calls.placeOf) return calls.placeOf(panel);
  PanelHost* host = CurrentPanelHost();
  return host ? host->GetSettingDialogPlace(const_cast<CSettingBase*>(panel)) : kPlaceSetting;
}

CSettingBase* PanelOf(int settingKey, int place) {
  const PanelHostCalls calls = HostCalls();
  if (calls.panelOf) return calls.panelOf(settingKey, place);
  PanelHost* host = CurrentPanelHost();
  return host ? host->FindSettingDialog(settingKey, place) : nullptr;
}

// The second place is looked up only after fn has run on the first. A panel whose window does not
// exist is skipped, so fn runs at most twice.
void ForEachPlacedPanel(int settingKey, const std::function<void(CSettingBase&)>& fn) {
  for (int place : {kPlaceFavorites, kPlaceSetting})
    if (CSettingBase* panel = PanelOf(settingKey, place); panel && panel->GetSafeHwnd()) fn(*panel);
}

void ReloadPlacedPanels(int settingKey, int field, int highlight) {
  ForEachPlacedPanel(settingKey, [&](CSettingBase& panel) { panel.ReloadPanel(field, highlight); });
}

int PanelNotifyCallback(CSettingBase* panel) {
  PlaceOf(panel);
  return 0;
}

Target CurrentTarget() {
  const auto [number, element] = AppServices::Get().ActiveSettingTarget();
  // Turns the 1-based instrument number into a 0-based index and lifts values below 1: (3, 0)
  // gives index 2, element 1, and (0, 2) gives index 0, element 2.
  return Target{(number < 1 ? 1 : number) - 1, element < 1 ? 1 : element};
}

// ---- The all-elements choice, the host's reloads, the tree-edit counter ----

bool IsAllElements() {
  if (const CSettingTarget* page = CSettingTarget::Current()) return page->allElement;
  const auto [number, element] = AppServices::Get().ActiveSettingTarget();
  // Element 0 alone is not enough when the number is 0 too: then the all-target state decides.
  return element == 0 && (number != 0 || IsAllTarget());
}

WriteTargets ElementTargetsOf(int equipment, int element, bool fromTree) {
  WriteTargets t = TargetsOf(equipment, element, fromTree);
  t.allElements = !fromTree && IsAllElements();
  return t;
}

namespace {
HostReloadCalls g_reloads;  // user-interface thread only
}  // namespace

void SetHostReloadCalls(HostReloadCalls calls) { g_reloads = std::move(calls); }

void SyncAllSettingDialogs(int equipment, int element) {
  if (g_reloads.syncAll) return g_reloads.syncAll(equipment, element);
  if (PanelHost* host = CurrentPanelHost()) host->SyncAllSettingDialogs(equipment, element);
}

void SyncReLoadSettingDialogs(int equipment, int element, const std::vector<int>& keys, bool updateTree,
                              bool highlight) {
  if (g_reloads.syncReLoad) return g_reloads.syncReLoad(equipment, element, keys, updateTree, highlight);
  if (!HostCalls().panelOf) {
    if (PanelHost* host = CurrentPanelHost())
      host->SyncReLoadSettingDialogs(nullptr, equipment, element, keys, updateTree, highlight);
    return;
  }
  std::vector<int> all;
  // Empty keys stand for every setting key in this walk, yet each panel still receives the
  // original empty list.
  if (keys.empty())
    for (int key = 0; key < kSettingKeyCount; ++key) all.push_back(key);
  for (int key : keys.empty() ? all : keys)
    ForEachPlacedPanel(
        key, [&](CSettingBase& panel) { panel.SyncReLoadData(equipment, element, keys, updateTree, highlight); });
}

int TreeEditApplyCount(int settingKey) {
  PanelHost* host = CurrentPanelHost();
  // The key is checked before it indexes the host's array, which is taken to hold kSettingKeyCount
  // entries.
  if (!host || settingKey < 0 || settingKey >= kSettingKeyCount) return 0;
  const int* counts = host->TreeEditCounts();
  return counts ? counts[settingKey] : 0;
}

}  // namespace panelkit
