/*
 * Runs the page of buttons that chooses which instrument and element the settings apply to.
 * CreateButtons lays the grid out from equipmentCount and elementCount, so it has to run again
 * when either changes. A chosen button goes through OnTargetCommand, which sets the all-target
 * flags, stores the command id and then brings the setting dialogs into line. The free functions
 * at the end find the page through Current() and read the stored choice, with defaults when there
 * is no page. Buttons count instruments from 1 and use 0 for all, while the registry and the
 * dialogs count from 0.
 */
#include "panels/selectors/CSettingTarget.h"

#include <QWidget>

#include <algorithm>
#include <atomic>

#include "base/AppServices.h"
#include "base/LangText.h"
#include "controls/CMFCTabCtrlEx.h"
#include "controls/ModelIcons.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Images.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelAbilities.h"
#include "views/CTriggerSettingsDlg.h"

// ---- CSettingTarget ---------------------------------------------------------------

namespace {

constexpr int kTargetLeft = 7;
constexpr int kTargetTop = 7;
// The size of this icon is used for every button and for the width of the bands, whichever icon a
// button shows.
constexpr int kAllIcon = 440;

// The page created last. The pointer does not own the page; the destructor clears it.
std::atomic<CSettingTarget*> current{nullptr};

// The instrument object of a registry index, or null.
const CEquipment* registered(int index) {
  const CConfigData* cfg = AppServices::Get().Config();
  EquipmentEntry entry;
  return cfg && cfg->GetEquipmentEntry(index, entry) ? entry.Equipment : nullptr;
}

// Without a model the element's own position serves as its number.
int displayed(const CEquipment* model, int element) { return model ? model->ElementToDisplay(element) : element; }

}  // namespace

CSettingTarget::CSettingTarget() = default;

CSettingTarget::~CSettingTarget() {
  // The exchange clears the pointer only if it still names this page, so a page created later
  // stays registered. It needs a local copy because a failed exchange overwrites its first
  // argument.
  CSettingTarget* self = this;
  current.compare_exchange_strong(self, nullptr);
  DestroyGrid();
}

CSettingTarget* CSettingTarget::Current() { return current.load(); }

int CSettingTarget::ModelIcon(int modelKind) { return ModelPictureId(modelKind); }

// The setting window's target buttons number the elements of both QX8500
// editions; the measure side's selector (CMeasureEquipment::IconFor) numbers
// those of the first-edition QX8500 and the power scope instead. Each
// selector keeps its own set.
int CSettingTarget::ElementIcon(int modelKind, int element) {
  // Elements 1 to 4 give 501 to 504; any other element falls back on the model's icon.
  if (AbilitiesOf(modelKind).equipment.numberedTargetElements && element >= 1 && element <= 4) return 500 + element;
  return ModelIcon(modelKind);
}

// The window must exist before its buttons. The page is registered before CreateButtons because
// that call can apply an earlier choice, and lookups made meanwhile should find this page.
bool CSettingTarget::CreatePage(fw::Wnd* owner) {
  if (!Create(fw::WS_POPUP, fw::RECT{0, 0, 1, 1}, owner, 0)) return false;
  current = this;
  CreateButtons(0, 0);
  ShowWindow(fw::SW_HIDE);
  return true;
}

// Either output may be null, and both stay untouched when the command has no button. The numbers
// are the button's own: instrument from 1, with 0 for all instruments or all elements.
bool CSettingTarget::FindTarget(int commandId, int* instrument, int* element) const {
  const CSettingButton* b = FindButton(commandId);
  if (!b) return false;
  if (instrument) *instrument = b->equipment;
  if (element) *element = b->element;
  return true;
}

int CSettingTarget::makeBand(int row, const QString& text, int top, int width) {
  selector::MakeBand(bands_[static_cast<size_t>(row)], this, text, fw::RECT{0, top, width, top + selector::kBandHeight},
                     kFirstBand + row);
  return top + selector::kBandHeight;
}

// Returns the bottom of the button's caption band.
int CSettingTarget::makeButton(int index, int equipment, int element, const QString& caption, const QString& tip,
                               int left, int top, fw::SIZE size) {
  const int icon = element > 0 ? ElementIcon(iconModel, element) : ModelIcon(iconModel);
  return MakeCaptionedButton(index, fw::RECT{left, top, left + size.cx, top + size.cy}, icon, tip, caption, equipment,
                             element);
}

// Both arguments are ignored. A single instrument gets one band with ALL and its elements;
// otherwise an ALL band with a button per instrument comes first, then a band per instrument. With
// no instrument only the ALL button is left.
void CSettingTarget::CreateButtons(int, int) {
  DestroyGrid();
  pageWidth = 0;
  pageHeight = 0;
  const fw::SIZE size = selector::IconSize(kAllIcon);
  // One band slot is held back because slot 0 belongs to the ALL band when there are several
  // instruments.
  const int count = std::clamp(equipmentCount, 0, kBands - 1);
  const int elements = std::max(elementCount, 0);
  int index = 0;
  // With equipment 0 the loop counts instruments and makes buttons (k, 0); otherwise it counts
  // elements and makes (equipment, k). So equipment 2 from 1 with three elements gives (2,1),
  // (2,2) and (2,3). The slot index runs on across rows, and the loop ends when the slots are used
  // up.
  auto rowOf = [&](int equipment, int first, const QString& rowText, int top, auto captionOf, auto tipOf) {
    // One row of buttons below a band; the bottom of its last caption band
    // (or top when the row got none).
    int left = kTargetLeft, bottom = top;
    for (int k = first; k <= (equipment == 0 ? count : elements) && index < kButtons; ++k) {
      const QString caption = captionOf(k);
      bottom = makeButton(index, equipment == 0 ? k : equipment, equipment == 0 ? 0 : k, caption,
                          tipOf(rowText, caption), left, top + 1, size);
      left = selector::RectIn(buttons_[static_cast<size_t>(index)].button, this).right + 1;
      ++index;
    }
    return bottom;
  };
  // Gives tips such as W1EL2 for a single instrument, and the dashed form W2-EL3 for several.
  // ActivatePage later replaces them where tooltipId has a text.
  const auto joined = [](const QString& row, const QString& caption) { return row + caption; };
  const auto dashed = [](const QString& row, const QString& caption) { return row + QLatin1Char('-') + caption; };

  if (count == 1) {
    const QString row = QStringLiteral("W1");
    const int bandBottom = makeBand(0, row, kTargetTop, size.cx);
    if (const CEquipment* model = registered(0)) {
      rowOf(
          1, 0, row, bandBottom,
          [&](int k) { return k == 0 ? QStringLiteral("ALL") : QStringLiteral("EL%1").arg(displayed(model, k)); },
          joined);
    }
  } else {
    const QString all = QStringLiteral("ALL");
    int last = rowOf(
        0, 0, all, makeBand(0, all, kTargetTop, size.cx),
        [](int e) { return e == 0 ? QStringLiteral("ALL") : QStringLiteral("W%1").arg(e); }, joined);
    for (int e = 1; e <= count; ++e) {
      const QString row = QStringLiteral("W%1").arg(e);
      const int bandTop = last + kTargetTop;
      last = makeBand(e, row, bandTop, size.cx);
      // An instrument that is not registered keeps its band but gets no buttons, and the next band
      // follows straight below.
      const CEquipment* model = registered(e - 1);
      if (model && elements > 0)
        last = rowOf(
            e, 1, row, last, [&](int k) { return QStringLiteral("EL%1").arg(displayed(model, k)); }, dashed);
    }
  }
  finishLayout();

  // The chosen button again; a choice without a button now (the rebuild
  // dropped it) falls back to the default one, which is then applied too,
  // so that the flags and the panels never follow a button that is gone.
  if (selected == 0) {
    // A first build only marks the default; the flags and dialogs are not touched until a command
    // or a later rebuild applies it.
    selected = defaultCommand();
  } else if (FindButton(selected)) {
    OnTargetCommand(selected);
  } else {
    selected = defaultCommand();
    if (selected != 0) OnTargetCommand(selected);
  }
}

void CSettingTarget::finishLayout() {
  SizeToCaptions();
  // A page without buttons still shows its bands.
  if (pageWidth == selector::kMargin)
    for (const CSettingBanner& b : bands_)
      if (b.GetSafeHwnd()) pageHeight = std::max<int>(pageHeight, selector::RectIn(b, this).bottom + selector::kMargin);
  selector::FinishPage(bands_.data(), bands_.size(), this);
}

// The default is element 1 of instrument 1, not an ALL button. The result is 0 when that button
// does not exist, for example with no elements.
int CSettingTarget::defaultCommand() const {
  for (const CSettingButton& b : buttons_)
    if (b.Exists() && b.equipment == 1 && b.element == 1) return b.commandId;
  return 0;
}

// Button (2,3) gives the dialogs instrument 1 and element 3 with both flags off. Button (2,0)
// gives instrument 1 and element 1 with allElement on, and (0,0) gives 0 and 1 with both on. An
// unknown id changes nothing.
void CSettingTarget::OnTargetCommand(int id) {
  const CSettingButton* b = FindButton(id);
  if (!b) return;
  allTarget = false;
  allElement = false;
  int equipment = 0, element = 1;
  if (b->equipment == 0) {
    allTarget = true;
    allElement = true;
  } else {
    equipment = b->equipment - 1;
    if (b->element == 0)
      allElement = true;
    else
      element = b->element;
  }
  // The choice and the flags are stored before the icons and dialogs update, so that code reading
  // them during the update sees the new target.
  selected = id;
  if (tabCtrl) tabCtrl->UpdateTabIcons();
  AppServices::Get().SyncAllSettingDialogs(equipment, element);
}

// Text ids run in blocks: 503 for ALL, 503 plus the number for a whole instrument, then seven per
// instrument from 508. Element 3 of W2 gives 508 + 7 + 2 = 517. The element counts by its
// displayed number, not its position, and 0 means no text.
int CSettingTarget::tooltipId(const CSettingButton& b) const {
  const bool single = std::clamp(equipmentCount, 0, kBands - 1) == 1;
  if (b.equipment == 0) return 503;
  if (b.element == 0) return single ? 504 : 503 + b.equipment;
  const int shown = displayed(registered(b.equipment - 1), b.element);
  if (shown < 1 || shown > 7 || b.equipment > 4) return 0;
  return 508 + 7 * (b.equipment - 1) + shown - 1;
}

// The tips are fetched on every call, also when the page is being deactivated.
void CSettingTarget::ActivatePage(bool active) {
  selector::Activate(buttons_.data(), buttons_.size(), active, selected);
  for (CSettingButton& b : buttons_) {
    if (!b.Exists()) continue;
    const int tip = tooltipId(b);
    if (tip == 0) continue;
    if (QWidget* w = b.button.GetWidget()) w->setToolTip(GetLangText(3, tip));
  }
}

void CSettingTarget::StretchHeaders(int width) {
  for (CSettingBanner& band : bands_) selector::StretchBand(band, this, width);
}

SettingTargetSelection CSettingTarget::Selection() const {
  SettingTargetSelection s;
  s.SelectedId = selected;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const CSettingButton& b = buttons_[i];
    // A slot without a button answers nothing.
    if (b.Exists()) s.Buttons[i] = {b.equipment, b.element, b.commandId};
  }
  return s;
}

// The pair (0, 0) stands both for the ALL button and for no choice at all, so callers cannot tell
// these apart.
std::pair<int, int> CSettingTarget::ActiveTarget() const {
  const CSettingButton* b = selected ? FindButton(selected) : nullptr;
  return b ? std::make_pair(b->equipment, b->element) : std::make_pair(0, 0);
}

// ---- The target lookup ------------------------------------------------------------

int SelectedTargetEquipment() {
  // The result counts instruments from 0, unlike ActiveTarget, and is also 0 when there is no
  // page.
  const CSettingTarget* page = CSettingTarget::Current();
  return page ? GetSelectedButtonValue(page->Selection()) : 0;
}

int SelectedTargetElement() {
  const CSettingTarget* page = CSettingTarget::Current();
  const int element = page ? page->ActiveTarget().second : 0;
  // A choice of all elements and a missing page both read as element 1, the same element
  // OnTargetCommand passes on for an ALL button.
  return element <= 0 ? 1 : element;
}

// The lookups capture nothing and ask for the current page on each call, so they can be installed
// before a page exists and keep working when it is replaced.
void InstallSettingTargetLookup(bool on) {
  if (!on) {
    CTriggerSettingsDlg::SetTargetLookup(nullptr);
    AppServices::Get().SetActiveSettingTarget(nullptr);
    return;
  }
  // The dialog takes an instrument number (from 1).
  CTriggerSettingsDlg::SetTargetLookup([] { return SelectedTargetEquipment() + 1; });
  // This lookup passes the button's numbers on unchanged, with 0 for all, whereas the trigger
  // dialog's lookup never gives an all value.
  AppServices::Get().SetActiveSettingTarget([] {
    const CSettingTarget* page = CSettingTarget::Current();
    return page ? page->ActiveTarget() : std::make_pair(0, 0);
  });
}
