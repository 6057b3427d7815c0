/*
 * Builds and runs a pop-up page of icon buttons from which the user picks one element of one
 * instrument. CreatePage makes the hidden window and calls the derived class's Build; in
 * CMeasureEquipment this fills fixed arrays through MakeBand and MakeButton and ends in
 * FinishLayout, which sizes the window. A click reaches OnCommand, which keeps the command id in
 * selected and calls OnPick, while a label click goes through a short timer and comes back as its
 * button's command. ActivatePage turns selected back into focus, check and face.
 */
#include "panes/CMeasureEquipment.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

#include "base/AppInterface.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "controls/CMFCTabCtrlEx.h"
#include "controls/ModelIcons.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Images.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelAbilities.h"

namespace {

constexpr int kEquipmentMargin = 14;
constexpr int kEquipmentLeft = 7;
constexpr int kTop = 7;

}  // namespace

// ---- CMeasureSelectorPanel ------------------------------------------------------

CMeasureSelectorPanel::CMeasureSelectorPanel() { selected = kFirstButton; }

CMeasureSelectorPanel::~CMeasureSelectorPanel() { DestroyControls(); }

// The 1 x 1 rectangle is a placeholder, since the size is known once the controls exist. Build is
// pure virtual and its controls need a parent window, so it runs here after Create and not in the
// constructor.
bool CMeasureSelectorPanel::CreatePage(fw::Wnd* owner) {
  if (!Create(fw::WS_POPUP, fw::RECT{0, 0, 1, 1}, owner, 0)) return false;
  Build();
  ShowWindow(fw::SW_HIDE);
  return true;
}

// Clearing the pending id as well as the timer makes a late tick fall through to the base class
// instead of posting a command.
void CMeasureSelectorPanel::OnDestroy() {
  KillTimer(kLabelTimer);
  pendingLabel_ = 0;
  CSettingBarChild::OnDestroy();
}

void CMeasureSelectorPanel::DestroyControls() { DestroySelectors(buttons_, {labels_, bands_}); }

int CMeasureSelectorPanel::ButtonCount() const {
  return static_cast<int>(
      std::count_if(buttons_.begin(), buttons_.end(), [](const CSettingButton& b) { return b.Exists(); }));
}

// Slots without a made button are skipped, so an id left over from an earlier layout gives null.
const CSettingButton* CMeasureSelectorPanel::FindButton(int commandId) const {
  for (const CSettingButton& b : buttons_)
    if (b.Exists() && b.commandId == commandId) return &b;
  return nullptr;
}

// Either output pointer may be null, and on failure neither output is written. The numbers are
// those given to MakeButton; createEquipmentButtons counts both from 1.
bool CMeasureSelectorPanel::FindTarget(int commandId, int* instrument, int* element) const {
  const CSettingButton* b = FindButton(commandId);
  if (!b) return false;
  if (instrument) *instrument = b->equipment;
  if (element) *element = b->element;
  return true;
}

// The text width plus 10 is a first size that FinishLayout replaces with the panel width. The row
// is not checked here, so callers keep it below kBands.
void CMeasureSelectorPanel::MakeBand(int row, const QString& text, int top) {
  CSettingBanner& band = bands_[static_cast<size_t>(row)];
  const int width = QFontMetrics(fw::DialogFont()).horizontalAdvance(text) + 10;
  band.Create(text, fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, top, width, top + kBandHeight}, this,
              static_cast<fw::UINT>(kFirstBand + row));
  band.textColor = 0xFFFFFF;
  band.startColor = kBandColor;
  band.endColor = kBandColor;
}

void CMeasureSelectorPanel::MakeButton(int index, int equipment, int element, const QString& text, const QString& tip,
                                       int left, int top, int width, int height, int normalIcon, int checkedIcon,
                                       fw::COLORREF labelColor) {
  // The index picks the array slot and both ids, and callers keep it below kButtons. Index 4 gives
  // button 2005 and label 2045, the fixed distance of 40 that OnCommand relies on.
  CSettingButton& b = buttons_[static_cast<size_t>(index)];
  const int id = kFirstButton + index;
  b.button.flatStyle = CMFCButtonEx::StyleSemiFlat;
  b.button.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::BS_AUTORADIOBUTTON | fw::BS_PUSHLIKE,
                  fw::RECT{left, top, left + width, top + height}, this, static_cast<fw::UINT>(id));
  b.button.SetIcons(fw::LoadIconImage(normalIcon, width, height), fw::LoadIconImage(checkedIcon, width, height));
  if (QWidget* w = b.button.GetWidget()) {
    w->setToolTip(tip);
    w->setFont(fw::DialogFont());
  }
  b.equipment = equipment;
  b.element = element;
  b.commandId = id;

  CSettingBanner& label = labels_[static_cast<size_t>(index)];
  const int labelTop = top + height + 1;
  // A static control reports clicks to its parent only with SS_NOTIFY; without it the label would
  // not act for its button.
  label.Create(text, fw::WS_CHILD | fw::WS_VISIBLE | fw::SS_NOTIFY,
               fw::RECT{left, labelTop, left + width, labelTop + kBandHeight}, this,
               static_cast<fw::UINT>(kFirstLabel + index));
  label.mode = 1;
  label.textFormat = fw::DT_CENTER;
  label.textColor = 0;
  label.startColor = labelColor;
  label.endColor = labelColor;
}

// Measures the made controls in client coordinates. Four 24-pixel buttons from x 7 with a step of
// 25 end at 106, which gives a page width of 120.
void CMeasureSelectorPanel::FinishLayout() {
  int right = 0, bottom = 0;
  auto extent = [&](const fw::Wnd& w) {
    if (!w.GetSafeHwnd()) return;
    fw::RECT r;
    w.GetWindowRect(&r);
    ScreenToClient(&r);
    right = std::max<int>(right, r.right);
    bottom = std::max<int>(bottom, r.bottom);
  };
  for (const CSettingButton& b : buttons_) extent(b.button);
  for (const CSettingBanner& l : labels_) extent(l);
  // The bands take the panel's width afterwards; they set the extent only
  // of a panel without buttons.
  if (right == 0)
    for (const CSettingBanner& b : bands_) extent(b);
  else
    for (const CSettingBanner& b : bands_) {
      if (!b.GetSafeHwnd()) continue;
      fw::RECT r;
      b.GetWindowRect(&r);
      ScreenToClient(&r);
      bottom = std::max<int>(bottom, r.bottom);
    }
  pageWidth = right + kEquipmentMargin;
  pageHeight = bottom + kEquipmentMargin;
  // The bands are widened after the width is settled, because their own text widths must not count
  // towards a page that has buttons.
  for (CSettingBanner& band : bands_) {
    if (!band.GetSafeHwnd()) continue;
    fw::RECT r;
    band.GetWindowRect(&r);
    ScreenToClient(&r);
    band.MoveWindow(0, r.top, pageWidth, kBandHeight);
  }
  SetWindowPos(nullptr, 0, 0, pageWidth, pageHeight, fw::SWP_NOMOVE | fw::SWP_NOZORDER);
}

fw::Wnd* CMeasureSelectorPanel::PickTarget() const {
  if (tabCtrl) return tabCtrl;
  return GetOwner();
}

// Button ids 2001 to 2040 are picks and label ids 2041 to 2080 are delayed picks; other ids go to
// the base class. An id in the button range without a made button is swallowed and leaves selected
// as it was.
bool CMeasureSelectorPanel::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const int id = fw::LOWORD(wParam);
  if (id >= kFirstButton && id < kFirstButton + kButtons) {
    const CSettingButton* b = FindButton(id);
    if (!b) return true;
    selected = id;
    OnPick(*b);
    return true;
  }
  if (id >= kFirstLabel && id < kFirstLabel + kButtons) {
    // Label 2043 stands for button 2003. A second label click before the timer fires replaces the
    // first, so one pick results.
    pendingLabel_ = id - kButtons;
    SetTimer(kLabelTimer, kLabelDelayMs);
    return true;
  }
  return CSettingBarChild::OnCommand(wParam, lParam);
}

void CMeasureSelectorPanel::OnTimer(fw::UINT_PTR id) {
  if (id == kLabelTimer && pendingLabel_ != 0) {
    // A window timer repeats until it is killed, so it is stopped before the command is posted.
    // Posting lets the pick run through OnCommand after this handler has returned.
    KillTimer(kLabelTimer);
    PostMessage(fw::WM_COMMAND, static_cast<fw::WPARAM>(pendingLabel_), 0);
    pendingLabel_ = 0;
    return;
  }
  CSettingBarChild::OnTimer(id);
}

// First brings every made button to the same plain state, then marks the selected one.
// Deactivating leaves selected alone, so the next activation shows the same choice again.
void CMeasureSelectorPanel::ActivatePage(bool active) {
  for (CSettingButton& b : buttons_) {
    if (!b.Exists()) continue;
    b.button.EnableWindow(active && MayEnable(b));
    b.button.SetState(false);
    b.button.SetCheck(fw::BST_UNCHECKED);
    b.button.SetFaceColor(CMFCButtonEx::kNoFace);
  }
  if (!active || selected == 0) return;
  for (CSettingButton& b : buttons_) {
    if (!b.Exists() || b.commandId != selected) continue;
    b.button.SetFocus();
    b.button.SetCheck(fw::BST_CHECKED);
    b.button.SetFaceColor(kSelectedFace);
    break;
  }
}

void CMeasureSelectorPanel::StretchHeaders(int width) {
  for (CSettingBanner& band : bands_) {
    if (!band.GetSafeHwnd()) continue;
    fw::RECT r;
    band.GetWindowRect(&r);
    ScreenToClient(&r);
    band.MoveWindow(r.left, r.top, width, fw::Height(r));
  }
}

// ---- CMeasureEquipment ----------------------------------------------------------

CMeasureEquipment::CMeasureEquipment() = default;

// The measure side numbers the elements of the first-edition QX8500 and of
// the power scope; the QX8500E shows its model picture here, though the
// setting window's target buttons (CSettingTarget::ElementIcon) number the
// elements of both QX8500 editions. Each selector keeps its own set.
int CMeasureEquipment::IconFor(int kind, int element) {
  // Elements 0 to 3 of a model with numbered elements map to images 501 to 504; an element outside
  // that range gets the model picture.
  if (AbilitiesOf(kind).equipment.numberedMeasureElements && element >= 0 && element < 4) return 501 + element;
  return ModelPictureId(kind);
}

void CMeasureEquipment::createEquipmentButtons(int equipmentIndex, int elementIndex) {
  // The old controls go first because the new ones reuse the same slots and ids.
  DestroyControls();
  const CConfigData* cfg = AppServices::Get().Config();
  EquipmentEntry entry;
  const bool hasModel = cfg && cfg->GetEquipmentEntry(equipmentIndex, entry) && entry.Equipment;
  // These two fields describe the instrument at equipmentIndex, with 4 and 8 standing in when it
  // has no model. The rows below ask their own entries instead.
  elementCount = hasModel ? entry.Equipment->GetElementNum(false) : 4;
  modelKind = hasModel ? entry.EqID : 8;
  // One row per registered instrument (QX1 to QX4), so that every connected
  // instrument can be the one the measure and analyze views show; the row
  // of QX1 stands even when nothing is registered.
  rowCount = cfg ? std::clamp(cfg->GetEquipmentCount(), 1, kBands - 1) : 1;
  pageWidth = 0;
  pageHeight = 0;

  // One image sets the size and spacing of all buttons, so the rows line up in columns whatever
  // picture each button shows.
  const QImage probe = fw::LoadIconImage(440);
  const int bw = probe.isNull() ? 24 : probe.width();
  const int bh = probe.isNull() ? 24 : probe.height();
  int index = 0;
  int top = kTop;
  for (int r = 0; r < rowCount && r < kBands; ++r) {
    const QString row = QStringLiteral("QX%1").arg(r + 1);
    MakeBand(r, row, top);
    EquipmentEntry rowEntry;
    if (!cfg || !cfg->GetEquipmentEntry(r, rowEntry) || !rowEntry.Equipment) {
      // A row without an instrument keeps its band and takes 19 pixels; a full row with 24-pixel
      // icons takes 62.
      top += kBandHeight + 1;
      continue;
    }
    // Each row shows its own instrument's elements and pictures.
    const int count = std::clamp(rowEntry.Equipment->GetElementNum(false), 0, kButtons);
    const int buttonTop = top + kBandHeight;
    // The index runs on across rows, so ids depend on the element counts above: after a first row
    // of four, the second row starts at 2005. Once 40 buttons exist, further elements get none.
    for (int e = 0; e < count && index < kButtons; ++e, ++index) {
      const QString text = QStringLiteral("EL%1").arg(rowEntry.Equipment->ElementToDisplay(e + 1));
      const int icon = IconFor(rowEntry.EqID, e);
      MakeButton(index, r + 1, e + 1, text, row + QLatin1Char('-') + text, kEquipmentLeft + e * (bw + 1), buttonTop, bw,
                 bh, icon, icon, kLabelColor);
    }
    top = buttonTop + bh + 1 + kBandHeight + 1;
  }
  FinishLayout();

  // The same instrument and element keep their selection; else the first.
  selected = kFirstButton;
  // The arguments count from 0 and the stored numbers from 1, so (1, 2) matches equipment 2,
  // element 3.
  for (int i = 0; i < kButtons; ++i) {
    const CSettingButton& b = Button(i);
    if (b.Exists() && b.equipment == equipmentIndex + 1 && b.element == elementIndex + 1) selected = b.commandId;
  }
}

// The application's choice is set before the message is posted, so the target finds the new
// instrument when it handles it.
void CMeasureEquipment::OnPick(const CSettingButton& button) {
  if (CAppInterface* app = CAppInterface::Get()) {
    app->SetMeasureEquipment(button.equipment - 1);
    app->SetAnalyzeEquipment(button.equipment - 1);
  }
  if (fw::Wnd* target = PickTarget()) target->PostMessage(fw::WM_BAR_ACTIVATE, 0, 1);
}

bool CMeasureEquipment::MayEnable(const CSettingButton& button) const {
  // While measuring only the chosen instrument's buttons stay live.
  if (AppState::Get().MeasureState.load() == 0 || selected == 0) return true;
  const CSettingButton* chosen = FindButton(selected);
  // A selection without a made button restricts nothing; otherwise buttons in the chosen
  // instrument's row pass.
  return !chosen || chosen->equipment == button.equipment;
}
