/*
 * Gives a panel its title strip, fold state, tooltip and tree group, and runs its delayed load.
 * ScheduleLoad turns the busy cursor on and starts a timer, whose tick posts a reload message;
 * FinishLoad counts down a total shared by all panels and does the closing work when it reaches
 * zero. Mouse presses are mapped to a zone of the strip, and the panel host carries out the
 * resulting action. The input gate and the tooltip text are shared by all panels too.
 */
#include "panels/base/CSettingBase.h"

#include <QGuiApplication>

#include <mutex>

#include "base/AppInterface.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "controls/TextItem.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/GdiObjects.h"
#include "panels/base/PanelHost.h"
#include "panels/base/SettingKey.h"
#include "panels/base/ParameterTree.h"

namespace {

constexpr int kTitleIcon = 397;
constexpr int kLoadTimer = 1;
constexpr int kSettingMode = 1;
// The strip sits this far right of the panel's left edge.
constexpr int kStripOffsetX = 5;
constexpr fw::COLORREF kPanelBackColor = 0x9FCA89;  // RGB(0x89, 0xCA, 0x9F)

// One tooltip text for all panels: what the pointer is over now.
QString& sharedTipText() {
  static QString text;
  return text;
}

bool inSettingMode() {
  CAppInterface* app = CAppInterface::Get();
  return app && app->CurrentMode == kSettingMode;
}

void setBusy(bool on) {
  if (CAppInterface* app = CAppInterface::Get()) app->SetConnectCursorFlag(on);
}

// What a panel's input passes first (CSettingBase::SetInputGate).
CSettingBase::InputGate g_inputGate = nullptr;

}  // namespace

// Callers change the count through the returned reference. FinishLoad does so while holding
// kPanelRefreshLock.
int& PendingLoadCount() {
  static int count = 0;
  return count;
}

void CSettingBase::SetInputGate(InputGate gate) { g_inputGate = gate; }

CSettingBase::CSettingBase(int templateId, fw::Wnd* parent) : fw::Dialog(templateId, parent) {
  BindControl(kPanelTitleStripId, titleStrip_);
  BindControl(kPanelFrameId, frame_);
}

CSettingBase::~CSettingBase() { toolTip_.DestroyWindow(); }

bool CSettingBase::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  SetBackgroundColor(kPanelBackColor);
  toolTip_.Create(this);
  // The tool starts with an empty text; PreTranslateMessage fills it in once the pointer reaches a
  // mark.
  toolTip_.AddTool(this, QString());
  return true;
}

// Bit 0 of markFlags is the favourite mark. The other bits stay as they are, so 6 becomes 7.
void CSettingBase::SetFavoriteMark() {
  titleStrip_.markFlags |= 1;
  titleStrip_.Invalidate(true);
}

void CSettingBase::ClearFavoriteMark() {
  titleStrip_.markFlags &= ~1;
  titleStrip_.Invalidate(true);
}

// From here to ReloadPanel stand neutral defaults and plain accessors: loads and edits do nothing,
// no edit is pending, the edit mode is 0 and leaving is allowed.
CSettingBase::NotifyCallback CSettingBase::GetNotifyCallback() { return nullptr; }
void CSettingBase::StartLoadData(int) {}
void CSettingBase::ApplyTreeEdit(int, int, int, int) {}
int CSettingBase::GetControlEditMode(int, int, int, int, ControlEditMode*) { return 0; }
void CSettingBase::SyncLoadData(int, int, int, int) {}
void CSettingBase::SyncReLoadData(int, int, std::vector<int>, int, int) {}
bool CSettingBase::IsEditPending(int, int, int, int) { return false; }
bool CSettingBase::IsExpanded() { return expanded_; }
void CSettingBase::SetExpanded(bool expanded) { expanded_ = expanded; }
int CSettingBase::GetTitleKey() { return titleKey_; }
int CSettingBase::GetSettingKey() { return settingKey_; }
bool CSettingBase::QueryLeave() { return true; }
void CSettingBase::ClearInstance(int) {}

int CSettingBase::ReloadPanel(int, int) { return 0; }

void CSettingBase::UpdateCaptions() {
  const QString title = GetLangText(3, titleKey_);
  if (!titleStrip_.GetWidget()) return;
  fw::RECT r;
  titleStrip_.GetClientRect(&r);
  r.right -= 35;  // room for the marks at the right
  TextItem item;
  item.id = kTitleIcon;
  item.iconId = kTitleIcon;
  item.text = title;
  item.textRect = r;
  titleStrip_.SetIconInfo(item);
  // Only flags still at 0 get the starting value 6 (bits 1 and 2), so a later caption refresh
  // keeps a favourite mark that is already set.
  if (titleStrip_.markFlags == 0) titleStrip_.markFlags = 6;
  titleStrip_.Invalidate(true);
  if (frame_.GetWidget()) {
    frame_.style = 4;
    frame_.SetBackgroundColor(fw::GetSysColor(fw::COLOR_BTNFACE));
    // Frame and strip overlap as siblings; with this style the frame does not paint over the part
    // the strip covers.
    frame_.ModifyStyle(0, fw::WS_CLIPSIBLINGS);
    // The frame reaches up into the strip; the strip is painted over it
    // (a later sibling would cover all of the strip but its top line).
    if (titleStrip_.GetWidget())
      frame_.SetWindowPos(&titleStrip_, 0, 0, 0, 0, fw::SWP_NOMOVE | fw::SWP_NOSIZE | fw::SWP_NOACTIVATE);
  }
}

// Takes panel coordinates and shifts x into the strip, so x = 12 is tested as 7. The marks lie
// within the strip and must be tested before it, or each of them would count as the fold zone. The
// favourite mark gets 2 extra units on each side and wins where it meets a neighbour.
int CSettingBase::HitTestTitle(int x, int y) const {
  if (!titleStrip_.GetWidget()) return kZoneNone;
  const fw::POINT p{x - kStripOffsetX, y};
  fw::RECT favorite = titleStrip_.MarkRect(0);
  fw::InflateRect(favorite, 2, 2);
  if (fw::PtInRect(favorite, p)) return kZoneFavorite;
  if (fw::PtInRect(titleStrip_.MarkRect(1), p)) return kZoneNext;
  if (fw::PtInRect(titleStrip_.MarkRect(2), p)) return kZonePrevious;
  // The rest of the strip folds the panel.
  fw::RECT strip;
  titleStrip_.GetClientRect(&strip);
  if (fw::PtInRect(strip, p)) return kZoneCollapse;
  return kZoneNone;
}

void CSettingBase::AddTreeGroup() {
  const QString title = GetLangText(3, titleKey_);
  // A null result leaves treeGroup_ as it was, and the load is scheduled either way.
  if (fw::HTREEITEM group = GetParameterTreeView()->AddGroupItem(title, settingKey_)) treeGroup_ = group;
  ScheduleLoad();
}

bool CSettingBase::AddsTreeGroup(int mode) {
  if (mode != 1) return false;
  AddTreeGroup();
  return true;
}

void CSettingBase::ScheduleLoad() {
  // These three groups get the shorter timer, 2 instead of 5, so their reload message tends to be
  // posted sooner.
  const bool fast =
      settingKey_ == kSettingRange || settingKey_ == kSettingUDefFunction || settingKey_ == kSettingDAOutput;
  SetTimer(kLoadTimer, fast ? 2 : 5);
  setBusy(true);
}

// Called once for each finished load. With 3 pending, the first two calls only lower the count to
// 2 and 1, and the third goes on to the closing work. The lock is held to the end, so the count
// and that work form one step.
void CSettingBase::FinishLoad() {
  std::lock_guard lock(AppState::Get().LockTable[panelkit::kPanelRefreshLock]);
  int& pending = PendingLoadCount();
  // A load that was not counted ends here: the cursor is reset and the count cannot fall below
  // zero.
  if (pending == 0) {
    setBusy(false);
    return;
  }
  if (--pending != 0) return;
  // Expansion is restored only after the last load, and only in setting mode. Without a
  // configuration the tree gets an empty list.
  if (inSettingMode()) {
    std::vector<bool> states;
    if (CConfigData* cfg = AppServices::Get().Config()) states = cfg->TreeExpandStates;
    GetParameterTreeView()->RestoreExpansion(states);
  }
  // These four panels load once more after the others. The messages are posted, so they do not run
  // inside this lock, and their last argument is 1 where OnTimer sends 0.
  if (PanelHost* host = CurrentPanelHost()) {
    for (int key : {kSettingRange, kSettingMotor, kSettingAux, kSettingMotorAux})
      if (CSettingBase* panel = host->FindSettingDialog(key, kPlaceSetting))
        panel->PostMessage(fw::WM_RELOAD_SETTINGS, 0, 1);
  }
  setBusy(false);
}

void CSettingBase::OnTimer(fw::UINT_PTR id) {
  if (id != kLoadTimer) {
    fw::Dialog::OnTimer(id);
    return;
  }
  // Stopping the timer first makes it fire once per ScheduleLoad.
  KillTimer(kLoadTimer);
  PostMessage(fw::WM_RELOAD_SETTINGS, 0, 0);
}

// Without a zone or a host nothing happens and the stored click position stays unchanged;
// otherwise it is stored even if the zone's case did nothing.
void CSettingBase::OnTitleClick(int x, int y) {
  const int zone = HitTestTitle(x, y);
  PanelHost* host = CurrentPanelHost();
  if (zone == kZoneNone || !host) return;
  const int place = host->GetSettingDialogPlace(this);
  switch (zone) {
    case kZoneFavorite: {
      // On the favourites page the mark does not react to a click.
      if (place == kPlaceFavorites) break;
      // The bit is flipped before the host is told, so the host receives the new state: 6 becomes
      // 7 and passes true, 7 becomes 6 and passes false.
      titleStrip_.markFlags ^= 1;
      titleStrip_.Invalidate(true);
      host->FavoriteSettingDialog(this, (titleStrip_.markFlags & 1) != 0, settingKey_, false);
      break;
    }
    case kZoneNext:
    case kZonePrevious: host->ScrollToNeighbour(this, place, zone == kZoneNext); break;
    case kZoneCollapse:
      // Flipped first as well, since the host is given the new state, 1 for unfolded.
      expanded_ = !expanded_;
      host->ShowSettingDialog(this, expanded_ ? 1 : 0, true, true);
      break;
    default: break;
  }
  clickX_ = x;
  clickY_ = y;
}

void CSettingBase::OnLButtonDown(fw::UINT flags, fw::POINT point) {
  fw::Dialog::OnLButtonDown(flags, point);
  OnTitleClick(point.x, point.y);
}

void CSettingBase::OnLButtonDblClk(fw::UINT flags, fw::POINT point) {
  // The other zones are left out, so a double click on the favourite mark does not toggle it
  // straight back.
  fw::Dialog::OnLButtonDblClk(flags, point);
  // A double click on the fold zone folds once more (the press before it
  // folded already).
  if (HitTestTitle(point.x, point.y) == kZoneCollapse) OnTitleClick(point.x, point.y);
}

QString CSettingBase::TitleTipText(int zone) {
  switch (zone) {
    case kZoneFavorite: return GetLangText(3, 558);
    case kZoneNext: return GetLangText(3, 560);
    case kZonePrevious: return GetLangText(3, 559);
    default: return QString();
  }
}

// The gate comes first: a message it takes reaches neither the tooltip, the page keys nor the base
// class.
bool CSettingBase::PreTranslateMessage(fw::MSG* msg) {
  if (g_inputGate && g_inputGate(*msg)) return true;
  if (msg->message >= fw::WM_MOUSEMOVE && msg->message <= fw::WM_MBUTTONUP && toolTip_.GetToolCount() > 0) {
    // Messages for child controls carry coordinates of their own window, so only the panel's own
    // moves are hit-tested.
    if (msg->message == fw::WM_MOUSEMOVE && msg->hwnd == GetSafeHwnd()) {
      // The casts to short keep the sign: a low word of 0xFFFB gives -5, not 65531.
      const int x = static_cast<short>(msg->lParam & 0xFFFF);
      const int y = static_cast<short>((msg->lParam >> 16) & 0xFFFF);
      const QString text = TitleTipText(HitTestTitle(x, y));
      QString& shared = sharedTipText();
      // The tooltip is updated only when the text changes, not on each move within one zone.
      if (text != shared) {
        shared = text;
        toolTip_.UpdateTipText(text, this);
      }
      // Over the fold zone or outside the strip the text is empty, and a tip still showing is
      // taken down.
      if (text.isEmpty()) toolTip_.Pop();
    }
    toolTip_.RelayEvent(msg);
  }
  // Ctrl with Page Up or Page Down posts a paging message to the panel itself; the key still goes
  // on to the base class.
  if (msg->message == fw::WM_KEYDOWN && (msg->wParam == fw::VK_PRIOR || msg->wParam == fw::VK_NEXT) &&
      (QGuiApplication::keyboardModifiers() & Qt::ControlModifier))
    PostMessage(msg->wParam == fw::VK_PRIOR ? fw::WM_PANEL_PAGEUP : fw::WM_PANEL_PAGEDOWN, 1, 0);
  return fw::Dialog::PreTranslateMessage(msg);
}
