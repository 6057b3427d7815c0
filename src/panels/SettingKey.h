#pragma once

// The setting groups. A panel, a row of the panel registry, a column of the
// batch copy and CEquipment::CopyData all name a group by this number.
// UDefEvent has no panel; MotorAux has no batch-copy text.
enum SettingKey : int {
  kSettingWiring = 0,
  kSettingUtility = 1,
  kSettingRange = 2,
  kSettingScaling = 3,
  kSettingSyncSrc = 4,
  kSettingFilter = 5,
  kSettingUpdateRate = 6,
  kSettingAverag = 7,
  kSettingIntegration = 8,
  kSettingUDefFunction = 9,
  kSettingHarmonics = 10,
  kSettingHarmGroup = 11,
  kSettingDAOutput = 12,
  kSettingDisplay = 13,
  kSettingWave = 14,
  kSettingDelta = 15,
  kSettingMeasure = 16,
  kSettingFrequency = 17,
  kSettingEfficiency = 18,
  kSettingMotor = 19,
  kSettingAux = 20,
  kSettingDisplay400 = 21,
  kSettingUDefEvent = 22,
  kSettingMotorAux = 23,
};

constexpr int kSettingKeyCount = 24;

// The two pages a panel can sit on.
constexpr int kPlaceFavorites = 0;
constexpr int kPlaceSetting = 1;
