/*
 * Builds a grid page of copy buttons, one row per source, and turns a click into a run of the
 * batch copy dialog. CreatePage makes the window and the check box, then CreateButtons lays out
 * the rows and puts the box below them; a later CreateButtons tears the grid down and starts
 * again. A click passes through OnCopyCommand, which marks the button as selected and hands its
 * source and destination to the runner or the dialog. ActivatePage and OnCopyResultClicked keep
 * the check box and CConfigData::CopyResult in step.
 */
#include "panels/copy/CSettingCopy.h"

#include <QWidget>

#include <algorithm>
#include <memory>

#include "base/AppServices.h"
#include "base/LangText.h"
#include "controls/CMFCTabCtrlEx.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "panels/copy/CDialogBatchCopy.h"
#include "panels/kit/PanelKit.h"
#include "panels/selectors/CSettingTarget.h"

namespace {

constexpr int kCopyLeft = 7;
constexpr int kCopyTop = 7;
constexpr int kIconSizeOf = 440;
constexpr int kCheckBoxWidth = 150;
constexpr int kCheckBoxHeight = 16;
constexpr int kCheckBoxGap = 15;

// One runner shared by all pages, made on first use. An empty function means that OnCopyCommand
// opens the modal dialog itself, so setting an empty one restores that.
std::function<void(int, int, int)>& dialogRunner() {
  static std::function<void(int, int, int)> runner;
  return runner;
}

// The first tooltip id of a source row (536, 540, 544, 548).
int tooltipBase(int source) { return 536 + 4 * (source - 1); }

}  // namespace

void CSettingCopy::SetDialogRunner(std::function<void(int, int, int)> runner) { dialogRunner() = std::move(runner); }

CSettingCopy::CSettingCopy() = default;

CSettingCopy::~CSettingCopy() { destroyControls(); }

bool CSettingCopy::CreatePage(fw::Wnd* owner) {
  if (!Create(fw::WS_POPUP, fw::RECT{0, 0, 1, 1}, owner, 0)) return false;
  // The check box must exist before CreateButtons, which places it under the last row and adds its
  // height to the page.
  checkBox_.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::BS_AUTOCHECKBOX | fw::WS_TABSTOP,
                   fw::RECT{0, 0, kCheckBoxWidth, kCheckBoxHeight}, this, kCopyResult,
                   QStringLiteral("Display a copy result"));
  UpdateCaptions();
  CreateButtons();
  ShowWindow(fw::SW_HIDE);
  return true;
}

void CSettingCopy::destroyControls() {
  DestroyGrid();
  tooltips_.fill(0);
}

int CSettingCopy::TooltipId(int index) const {
  return index >= 0 && index < kButtons ? tooltips_[static_cast<size_t>(index)] : 0;
}

void CSettingCopy::CreateButtons() {
  destroyControls();
  const AppServices& app = AppServices::Get();
  if (CConfigData* cfg = app.Config()) {
    // Without an entry that has equipment, iconModel keeps its earlier value, 8 at first.
    EquipmentEntry e;
    if (cfg->GetEquipmentEntry(app.SettingEquipment(), e) && e.Equipment) iconModel = e.EqID;
  }
  equipmentCount = std::clamp(static_cast<int>(panelkit::InstrumentIndexes().size()), 0, kBands);
  // Both sizes restart at zero because the check box's height is added below; otherwise each
  // rebuild would make the page taller.
  pageWidth = 0;
  pageHeight = 0;
  selected = 0;
  const fw::SIZE size = selector::IconSize(kIconSizeOf);
  const int icon = CSettingTarget::ModelIcon(iconModel);
  int index = 0;
  int lastBottom = 0;  // the bottom of the band created last
  for (int source = 1; source <= equipmentCount; ++source) {
    const QString row = QStringLiteral("W%1").arg(source);
    const int top = source == 1 ? kCopyTop : lastBottom + kCopyTop;
    selector::MakeBand(bands_[static_cast<size_t>(source - 1)], this, row,
                       fw::RECT{0, top, size.cx, top + selector::kBandHeight}, kFirstBand + source - 1);
    lastBottom = top + selector::kBandHeight;
    const int buttonTop = lastBottom + 1;
    int left = kCopyLeft;
    int position = 0;  // the button's place in its row, for its tooltip
    for (int destination = 0; destination <= equipmentCount && index < kButtons; ++destination) {
      // A row has no button to itself, and with two instruments "->ALL" would repeat the single
      // other one. Four instruments give 4 x 4 = 16 buttons, which is what the grid holds; one
      // instrument gives a band without buttons.
      if (destination == source || (destination == 0 && equipmentCount <= 2)) continue;
      // Position 0 belongs to the "->ALL" tooltip, so without that button the count starts at 1:
      // for two instruments, W1->W2 gets 536 + 1 = 537 and W2->W1 gets 540 + 1 = 541.
      if (position == 0 && equipmentCount <= 2) position = 1;
      const QString caption = destination == 0 ? QStringLiteral("->ALL") : QStringLiteral("->W%1").arg(destination);
      lastBottom = MakeCaptionedButton(index, fw::RECT{left, buttonTop, left + size.cx, buttonTop + size.cy}, icon,
                                       row + caption, caption, source, destination);
      tooltips_[static_cast<size_t>(index)] = tooltipBase(source) + position;
      ++position;
      left = selector::RectIn(buttons_[static_cast<size_t>(index)].button, this).right + 1;
      ++index;
    }
  }
  SizeToCaptions();
  // The default: row 1's button to instrument 2, or to all of them.
  const int wanted = equipmentCount <= 2 ? 2 : 0;
  // With a single instrument nothing matches and selected stays 0.
  for (const CSettingButton& b : buttons_)
    if (b.Exists() && b.equipment == 1 && b.element == wanted) {
      selected = b.commandId;
      break;
    }
  if (checkBox_.GetSafeHwnd()) {
    const fw::RECT r = selector::RectIn(checkBox_, this);
    const int top = lastBottom + kCheckBoxGap;
    checkBox_.MoveWindow(0, top, std::max<int>(r.right, kCheckBoxWidth), fw::Height(r));
    pageHeight += fw::Height(r) + kCheckBoxGap;
    pageWidth = std::max<int>(pageWidth, r.right);
  }
  selector::FinishPage(bands_.data(), bands_.size(), this);
}

void CSettingCopy::UpdateCaptions() {
  const QString text = GetLangText(3, 552);
  if (!text.isEmpty() && checkBox_.GetSafeHwnd()) checkBox_.SetWindowText(text);
}

void CSettingCopy::ActivatePage(bool active) {
  UpdateCaptions();
  selector::Activate(buttons_.data(), buttons_.size(), active, selected);
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (!buttons_[i].Exists()) continue;
    if (QWidget* w = buttons_[i].button.GetWidget()) w->setToolTip(GetLangText(3, tooltips_[i]));
  }
  const CConfigData* cfg = AppServices::Get().Config();
  // Without a configuration the box shows checked; any non-zero value counts as checked too.
  if (checkBox_.GetSafeHwnd()) checkBox_.SetCheck(!cfg || cfg->CopyResult != 0 ? fw::BST_CHECKED : fw::BST_UNCHECKED);
}

void CSettingCopy::StretchHeaders(int width) {
  for (CSettingBanner& band : bands_) selector::StretchBand(band, this, width);
}

void CSettingCopy::OnCopyResultClicked() {
  if (CConfigData* cfg = AppServices::Get().Config()) cfg->CopyResult = checkBox_.GetCheck() == fw::BST_CHECKED ? 1 : 0;
}

void CSettingCopy::OnCopyCommand(int id) {
  const CSettingButton* b = FindButton(id);
  if (!b) return;
  selected = id;
  if (tabCtrl) tabCtrl->UpdateTabIcons();
  const int source = b->equipment, destination = b->element, count = equipmentCount;
  if (dialogRunner()) {
    dialogRunner()(source, destination, count);
    return;
  }
  CDialogBatchCopy dialog(source, destination, count, this);
  dialog.DoModal();
}

bool CSettingCopy::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  // Only the low word, the control id, is compared, so every notification of the check box ends
  // here.
  if (fw::LOWORD(wParam) == kCopyResult) {
    OnCopyResultClicked();
    return true;
  }
  return SelectorGridPage::OnCommand(wParam, lParam);
}
