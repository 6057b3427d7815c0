/*
 * Lays out a row of element buttons for the instrument being measured and, when one is picked,
 * brings the tab strip's pictures up to date and posts WM_BAR_ACTIVATE. createButtons reads
 * elementCount and modelKind only while it builds, so it must run again after either changes.
 */
#include "panes/CMeasureElement.h"

#include <algorithm>

#include "base/AppServices.h"
#include "controls/CMFCTabCtrlMeasure.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelAbilities.h"

CMeasureElement::CMeasureElement() = default;

int CMeasureElement::IconFor(int kind) {
  // A model may show a picture of its own here beside the equipment panel's.
  if (const int own = AbilitiesOf(kind).equipment.elementPanelPicture; own >= 0) return own;
  return CMeasureEquipment::IconFor(kind, -1);
}

void CMeasureElement::createButtons() {
  // Clearing comes first, so that a missing configuration or instrument leaves an empty page.
  DestroyControls();
  pageWidth = 0;
  pageHeight = 0;
  selected = 0;
  const CConfigData* cfg = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!cfg || !cfg->GetEquipmentEntry(cfg->MeasureEquipmentIndex(), entry) || !entry.Equipment) return;
  MakeBand(0, QStringLiteral("Element"), 7);
  const int count = std::clamp(elementCount, 0, kButtons);
  const int icon = IconFor(modelKind);
  for (int e = 0; e < count; ++e) {
    // Elements count from 1 while e counts from 0. The label shows the instrument's display number
    // for the element, while the button itself is given e + 1.
    const QString text = QStringLiteral("EL%1").arg(entry.Equipment->ElementToDisplay(e + 1));
    MakeButton(e, 1, e + 1, text, text, 7 + e * (kButtonSize + 1), 7 + kBandHeight + 1, kButtonSize, kButtonSize, icon,
               icon, kLabelColor);
  }
  FinishLayout();
  for (int i = 0; i < kButtons; ++i)
    if (Button(i).Exists() && Button(i).equipment == 1) {
      // The first button whose equipment is 1 wins; with none, selected stays 0.
      selected = Button(i).commandId;
      break;
    }
}

void CMeasureElement::OnPick(const CSettingButton& button) {
  (void)button;
  // Without a strip there are no pictures to set; the pick still goes to
  // the window that owns the page.
  auto* strip = dynamic_cast<CMFCTabCtrlMeasure*>(tabCtrl);
  if (!strip) {
    if (fw::Wnd* owner = GetParent()) owner->PostMessage(fw::WM_BAR_ACTIVATE, 0, 0);
    return;
  }
  for (int tab = 0; tab < strip->GetTabsNum(); ++tab) strip->SetTabIcon(tab, strip->FindElementTab(tab));
  strip->RedrawWindow(nullptr, fw::RDW_INVALIDATE | fw::RDW_ERASE | fw::RDW_UPDATENOW);
  strip->PostMessage(fw::WM_BAR_ACTIVATE, 0, 0);
}
