#pragma once

// The setting panels several families offer, from which each driver builds
// the offer it registers for its kinds (RegisterPanelOffer, with its
// tables): the rows of an offer stay with the driver that makes it.

#include "instrument/ModelKindTable.h"
#include "instrument/SettingRecords.h"

namespace models {

// The panels every measuring analyzer offers.
constexpr PanelOffer kAnalyzerPanels = Panels(
    SettingKey::Wiring, SettingKey::Range, SettingKey::Scaling, SettingKey::SyncSrc, SettingKey::Filter,
    SettingKey::UpdateRate, SettingKey::Averag, SettingKey::Integration, SettingKey::Measure, SettingKey::Utility);
// The panels of the families with a computation group (efficiency, user
// functions, delta) and the display and wave settings.
constexpr PanelOffer kComputationPanels =
    Panels(SettingKey::Efficiency, SettingKey::Display, SettingKey::UDefFunction, SettingKey::Wave, SettingKey::Delta);

}  // namespace models
