/*
 * Describes the setting window's host and its two pages as dialog templates and, in one call,
 * hands them to the window layer along with the registrations of the setting panels. The host
 * template holds three placeholder areas only, whose ids come from the host class so that template
 * and class agree on them. The copy page takes another way in: it is given to the tab strip as a
 * factory, and a CSettingCopy is made when that factory is called.
 */
#include "panels/host/PanelTemplates.h"

#include <memory>

#include "framework/UiConstants.h"
#include "framework/ui/DialogTemplate.h"
#include "panels/copy/CSettingCopy.h"
#include "panels/display/CSettingDisplay.h"
#include "panels/display/CSettingDisplay400.h"
#include "panels/filter/CSettingFilter.h"
#include "panels/host/CDetailFavorite.h"
#include "panels/host/CDetailParameterMain.h"
#include "panels/host/CDetailSetting.h"
#include "panels/motor/CSettingAux.h"
#include "panels/motor/CSettingMotor.h"
#include "panels/motor/CSettingMotorAux.h"
#include "panels/range/CSettingRange.h"
#include "panels/settings/CSettingAveraging.h"
#include "panels/settings/CSettingDAOutput.h"
#include "panels/settings/CSettingDelta.h"
#include "panels/settings/CSettingEfficiency.h"
#include "panels/settings/CSettingFrequency.h"
#include "panels/settings/CSettingHarmGroup.h"
#include "panels/settings/CSettingHarmonics.h"
#include "panels/settings/CSettingIntegration.h"
#include "panels/settings/CSettingMeasure.h"
#include "panels/settings/CSettingScaling.h"
#include "panels/settings/CSettingSyncSrc.h"
#include "panels/settings/CSettingUDef.h"
#include "panels/settings/CSettingUpdateRate.h"
#include "panels/settings/CSettingUtility.h"
#include "panels/settings/CSettingWave.h"
#include "panels/settings/CSettingWiring.h"

namespace {

using fw::CtlKind;

// The host: the tab strip's area at the top, the favourites page's area,
// and the setting page's area, which the host stretches to its bottom.
const fw::DlgTemplate kHost398{
    CDetailParameterMain::kTemplateId,
    fw::WS_CHILD,
    221,
    419,
    nullptr,
    {
        {CDetailParameterMain::kTabAreaId, CtlKind::Static, 0, nullptr, 0, 0, 202, 34},
        {CDetailParameterMain::kFavoriteAreaId, CtlKind::Static, 0, nullptr, 0, 36, 202, 191},
        {CDetailParameterMain::kSettingAreaId, CtlKind::Static, 0, nullptr, 0, 229, 202, 179},
    }};

// The pages hold nothing of their own: panels are stacked on them.
const fw::DlgTemplate kSetting399{CDetailSetting::kTemplateId, fw::WS_CHILD | fw::WS_VSCROLL, 213, 218, nullptr, {}};
// Both pages have the same size and scroll style, so a panel finds the same room on either.
const fw::DlgTemplate kFavorite400{CDetailFavorite::kTemplateId, fw::WS_CHILD | fw::WS_VSCROLL, 213, 218, nullptr,
                                   {}};

}  // namespace

// Has to run before the setting window is made: CSettingControlBar::Create looks its child's
// template up by id and returns false when none is found.
void RegisterPanelDialogTemplates() {
  // The host's areas lie 2 units apart: the strip ends at 34, the favourites run from 36 to 36 +
  // 191 = 227, and the setting page from 229 to 229 + 179 = 408.
  fw::RegisterDialogTemplate(kHost398);
  // CDetailSetting hands the same kTemplateId to its base class, so the id registered here is the
  // one the page asks for.
  fw::RegisterDialogTemplate(kSetting399);
  fw::RegisterDialogTemplate(kFavorite400);
  // The panels there are, each with its template and factory.
  RegisterSettingAveraging();
  // The list is kept by hand: a panel whose call is left out gets neither template nor factory
  // from here.
  RegisterSettingAux();
  RegisterSettingDelta();
  RegisterSettingEfficiency();
  RegisterSettingFrequency();
  RegisterSettingRange();
  RegisterSettingScaling();
  RegisterSettingWiring();
  RegisterSettingFilter();
  RegisterSettingHarmonics();
  RegisterSettingHarmGroup();
  RegisterSettingWave();
  RegisterSettingUDef();
  RegisterSettingIntegration();
  RegisterSettingMeasure();
  RegisterSettingSyncSrc();
  RegisterSettingUpdateRate();
  RegisterSettingUtility();
  RegisterSettingDisplay();
  RegisterSettingDisplay400();
  RegisterSettingDAOutput();
  // The copy page is the tab strip's fourth page.
  CDetailParameterMain::SetTabPageFactory(3, [] { return std::make_unique<CSettingCopy>(); });
  RegisterSettingMotor();
  RegisterSettingMotorAux();
}
