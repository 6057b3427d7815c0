#pragma once

#include "instrument/SettingRecords.h"

// The setting groups as plain numbers, for the panel registry, the panels'
// own keys and the host's tables. A panel, a row of the panel registry, a
// column of the batch copy and CEquipment::CopyData all name a group by the
// one SettingKey numbering. UDefEvent has no panel; MotorAux has no
// batch-copy text.
constexpr int kSettingWiring = static_cast<int>(SettingKey::Wiring);
constexpr int kSettingUtility = static_cast<int>(SettingKey::Utility);
constexpr int kSettingRange = static_cast<int>(SettingKey::Range);
constexpr int kSettingScaling = static_cast<int>(SettingKey::Scaling);
constexpr int kSettingSyncSrc = static_cast<int>(SettingKey::SyncSrc);
constexpr int kSettingFilter = static_cast<int>(SettingKey::Filter);
constexpr int kSettingUpdateRate = static_cast<int>(SettingKey::UpdateRate);
constexpr int kSettingAverag = static_cast<int>(SettingKey::Averag);
constexpr int kSettingIntegration = static_cast<int>(SettingKey::Integration);
constexpr int kSettingUDefFunction = static_cast<int>(SettingKey::UDefFunction);
constexpr int kSettingHarmonics = static_cast<int>(SettingKey::Harmonics);
constexpr int kSettingHarmGroup = static_cast<int>(SettingKey::HarmGroup);
constexpr int kSettingDAOutput = static_cast<int>(SettingKey::DAOutput);
constexpr int kSettingDisplay = static_cast<int>(SettingKey::Display);
constexpr int kSettingWave = static_cast<int>(SettingKey::Wave);
constexpr int kSettingDelta = static_cast<int>(SettingKey::Delta);
constexpr int kSettingMeasure = static_cast<int>(SettingKey::Measure);
constexpr int kSettingFrequency = static_cast<int>(SettingKey::Frequency);
constexpr int kSettingEfficiency = static_cast<int>(SettingKey::Efficiency);
constexpr int kSettingMotor = static_cast<int>(SettingKey::Motor);
constexpr int kSettingAux = static_cast<int>(SettingKey::Aux);
constexpr int kSettingDisplay400 = static_cast<int>(SettingKey::Display400);
constexpr int kSettingUDefEvent = static_cast<int>(SettingKey::UDefEvent);
constexpr int kSettingMotorAux = static_cast<int>(SettingKey::MotorAux);

// The two pages a panel can sit on.
constexpr int kPlaceFavorites = 0;
constexpr int kPlaceSetting = 1;
