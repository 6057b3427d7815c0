#pragma once

// What the display panel shares with its pages and its tree rows, so that
// neither names the panel's class: the records of an instrument's display
// settings, the panel's title and the display area a page's copy edits.

#include "instrument/SettingRecords.h"

// The records of one instrument's display settings: the display modes and
// the five pages' groups.
struct DisplayRecords {
  DisplayParam display;
  DisplayNumericParam numeric;
  DisplayWaveParam wave;
  DisplayTrendParam trend;
  DisplayBarParam bar;
  DisplayVectorParam vector;
};

// The same six records wherever they live (the panel keeps its display
// record itself and each page keeps its own).
struct DisplayRecordRefs {
  DisplayParam& display;
  DisplayNumericParam& numeric;
  DisplayWaveParam& wave;
  DisplayTrendParam& trend;
  DisplayBarParam& bar;
  DisplayVectorParam& vector;
  static DisplayRecordRefs Of(DisplayRecords& r) { return {r.display, r.numeric, r.wave, r.trend, r.bar, r.vector}; }
};

// The display panel's title (language group 3).
inline constexpr int kDisplayTitleKey = 142;

// The display panel as a page on it asks: which display area (1 or 2) the
// page's copy of the settings belongs to.
class DisplayPageOwner {
 public:
  virtual ~DisplayPageOwner() = default;
  virtual int DisplayArea() const = 0;
};
