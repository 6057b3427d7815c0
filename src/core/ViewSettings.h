#pragma once

#include "core/BarViewSetting.h"
#include "core/MatrixViewSetting.h"
#include "core/NumericListViewSetting.h"
#include "core/NumericViewSetting.h"
#include "core/TrendViewSetting.h"
#include "core/VectorViewSetting.h"
#include "core/WaveViewSetting.h"

constexpr int kViewEquipments = 4;

// The view settings of one side (measure or analyze): the records the
// configuration store holds and the view-settings sections carry.
struct ViewSettingSet {
  NumericViewSetting Numeric;
  NumericListViewSetting NumericList[kViewEquipments];
  MatrixViewSetting Matrix[kViewEquipments];
  WaveViewSetting Wave[kViewEquipments];
  TrendViewSetting Trend;
  BarViewSetting Bar[kViewEquipments];
  VectorViewSetting Vector[kViewEquipments];
};

// View kinds of the style loaders, numbered as the view manager numbers its
// views (0 numeric, 1 numeric list, 2 numeric matrix, 3 trend, 4 bar,
// 5 vector, 6 wave).
enum ViewSettingKind : int {
  ViewKindNumeric = 0,
  ViewKindNumericList = 1,
  ViewKindMatrix = 2,
  ViewKindTrend = 3,
  ViewKindBar = 4,
  ViewKindVector = 5,
  ViewKindWave = 6,
};
