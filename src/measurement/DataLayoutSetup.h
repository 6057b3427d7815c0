#pragma once

#include <cstdint>

#include "models/common/DataLayout.h"
#include "models/common/MeasureListKeys.h"

class CMeasure;
struct EquipmentEntry;

// Where each group of values starts in an instrument's prime block, in
// 32-bit words. A measurement start lays it out per instrument
// (setupDataLayout); a group the instrument's family does not send keeps
// the start it had.
struct DataLayout {
  std::int32_t ElementValuePos[7] = {};
  std::int32_t SigmaValuePos[3] = {};
  std::int32_t NumericItemPos = 0;
  std::int32_t HarmonicPos[7] = {};
  std::int32_t HarmonicExtraPos[2] = {};
  std::int32_t HarmonicListPos = 0;
  std::int32_t VoltageRangePos[7] = {};
  std::int32_t CurrentRangePos[7] = {};
  std::int32_t UpdateCounterPos = 0;
  std::int32_t ModuleStatusPos = 0;
  std::int32_t ElementStatusPos[7] = {};
  std::int32_t SigmaStatusPos[3] = {};
  std::int32_t MotorPos[8] = {};
  std::int32_t AuxPos[8] = {};
  std::int32_t ElementWordPos[7] = {};
  std::int32_t HighSpeedPos = 0;

  // The table of word starts that the model drivers read
  // (models::layout's numbering).
  models::DataLayout ToModelTable() const;
  static DataLayout FromModelTable(const models::DataLayout& table);
};

// What one instrument's prime read asks for: the request mask and the
// number of 32-bit words the block holds.
struct PrimeRequest {
  int requestMask = 0;
  int itemCount = 0;
  // Whether the layout has the harmonic list's place (laid out from the
  // measurement's copy of the list items, also when it holds none).
  bool listLaidOut = false;
};

// Lays out the prime block of the instrument of `entry` into its
// controller: the request mask and word count (returned, and kept in the
// controller for that instrument's reads), the controller's DataLayout and
// harmonic-list flag, and restarts the model's update numbering. The
// layout is the one the model kind's driver registered (models::
// ModelTablesOf); a model kind without one lays out nothing and gives mask
// 0 (the plain reads are used then). The harmonic list holds `listKeys`,
// the measurement's copy of the measure-side list view's items
// (models::MeasureListKeys), and the instrument's list is programmed from
// that copy: the window's set is not read. Runs on the thread that starts
// the measurement, and on the measurement's own after a reconnect.
PrimeRequest setupDataLayout(CMeasure& controller, const EquipmentEntry& entry, const models::ListKeys& listKeys);
