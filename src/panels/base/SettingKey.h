#pragma once

#include "instrument/SettingRecords.h"

// The setting groups as plain numbers (kSettingWiring, kSettingUtility, ...),
// for the panel registry, the panels' own keys and the host's tables. A
// panel, a row of the panel registry, a column of the batch copy and
// CEquipment::CopyData all name a group by the one SettingKey numbering.
// UDefEvent has no panel.
#define PE_SETTING_GROUP_NUMBER(name) constexpr int kSetting##name = static_cast<int>(SettingKey::name);
PE_SETTING_GROUPS(PE_SETTING_GROUP_NUMBER)
#undef PE_SETTING_GROUP_NUMBER

// The two pages a panel can sit on.
constexpr int kPlaceFavorites = 0;
constexpr int kPlaceSetting = 1;
