#pragma once

// What the range panel reads of an instrument and of each of its elements,
// and the element it shows, shared by the panel, its configuration dialog
// and the helpers of both.

#include <QList>
#include <QStringList>

#include <vector>

#include "instrument/RangeEntry.h"
#include "instrument/SettingRecords.h"

class CEquipment;

// One element's range group as the range panel reads it once and shows it
// everywhere: the record (every field), the element's range lists and the
// enabled-range masks of its configuration (bit n: row n of that list).
struct RangeElementView {
  RangeParam record;
  std::vector<RangeEntry> voltageRows;
  std::vector<RangeEntry> directRows;
  std::vector<RangeEntry> externalRows;
  int voltageMask = -1;
  int directMask = -1;
  int externalMask = -1;
};

// What the range panel needs of one instrument besides its elements: the
// model kind, its options and the range names of its configuration rows.
struct RangeInstrumentView {
  int index = -1;
  CEquipment* model = nullptr;
  int kind = 0;
  bool optionEX = false;
  int crestIndex = 0;  // 0 crest factor 3, 1 crest factor 6
  bool hasSensorElement = false;
  int elementCount = 0;
  QList<QStringList> voltageNames;
  QList<QList<QStringList>> currentNames;
  QList<QStringList> externalNames;
};

namespace rangepanel {

// The sensor index of an element that holds a current sensor module.
inline constexpr int kSensorModuleCode = 531903;

// The element whose current settings the range panel's controls and its
// configuration dialog show (0-based): shared by both copies of the panel,
// user-interface thread only (CSettingRange::CurrentElementIndex).
inline int currentElementIndex = 0;

}  // namespace rangepanel
