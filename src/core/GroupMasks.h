#pragma once

// Field masks of the group records (SettingRecordsGroups.h) as the store
// sets and asks them: the models' own bits.
namespace groupmask {
constexpr int kAll = -1;        // every field
constexpr int kGroup = 0xFFFF;  // every field of a group asked whole
// Setup (element from 1): measure mode, wiring, update rate, sync source,
// math, max hold. Null goes with the record, never flagged.
constexpr int kSetupFields = 0x11F;
constexpr int kAveragingFields = 0x7;
constexpr int kFilterFields = 0x3;
// Scaling (element from 1): on/off; the ratio fields of most models, VT,
// CT, SF and SC (the ratio itself travels in RatioValue).
constexpr int kScaling = 0x1;
constexpr int kRatios[4] = {0x80, 0x800, 0x8000, 0x80000};
// The QX410 family has one ratio field per element e (from 0).
constexpr int ElementVTRatio(int e) { return 1 << (4 + e); }
constexpr int ElementCTRatio(int e) { return 1 << (8 + e); }
constexpr int ElementSFRatio(int e) { return 1 << (16 + e); }
// Display: the page-independent fields go with page -1; item n of a page
// is kDisplayItems[n - 1] (function, element and, for the first, order).
constexpr int kPageless = -1;
constexpr int kDispSetting = 0x1, kDispMode = 0x2000, kResolution = 0x4000;
constexpr int kDisplayItems[4] = {0xE, 0x30, 0x180, 0xC00};
// Harmonics: order, PLL source and element, THD formula.
constexpr int kHarmonicsFields = 0xE;
// D/A output: the rated time; an output's number and its two values.
constexpr int kRatedTime = 0x1C, kOutputNumber = 0x20, kOutputValues = 0xC0;
constexpr int kCrestFactor = 0x1;
// Range (element from 1).
constexpr int kVoltageRange = 0x1, kVoltageAuto = 0x2, kCurrentRange = 0x4, kCurrentSensor = 0x8, kCurrentAuto = 0x10;
// Integrate: the whole instrument is element -1. The state is 0 reset,
// 1 ready, 2 started, 3 stopped, 4 error, 5 time-up.
constexpr int kWholeInstrument = -1;
constexpr int kIntegMode = 0x1, kIntegTimer = 0x2, kIntegReset = 0x10, kIntegState = 0x20;
constexpr int kTimeDiv = 0x1;
// Numeric: the count and an item (ItemIndex from 0) of the numeric items
// and of the numeric list.
constexpr int kNumericCount = 0x1, kNumericItem = 0x2, kListCount = 0x4, kListItem = 0x8;
}  // namespace groupmask
