#pragma once

#include <QString>

#include "models/common/GroupReply.h"

class CEquipment;
class CIniFileMap;

namespace qx9600 {

// The QX9600's update mode and trigger group: how the instrument decides
// when to update (constant or triggered), its update method and response,
// and the trigger of the triggered mode. Mode, method and response replies
// must match their tokens exactly; the trigger's ignore case.
class CUpdate {
 public:
  static constexpr const char* kClassName = "CEqQX9600::CUpdate";

  int UpdateMode = 0;              // 0 "CONST", 1 "TRIG"
  int UpdateMethod = 0;            // 0 "SSP", 1 "DF"
  int UpdateResponse = 0;          // 0 "FAST" .. 3 "VSL"
  double WaveTriggerLevel = 0.0;   // the trigger level (the file spells its key "WaveTriggerLavel")
  int WaveTriggerMode = 0;         // 0 "AUTO", 1 "NORM"
  int WaveTriggerSlope = 0;        // 0 "RISE", 1 "FALL", 2 "BOTH"
  int WaveTriggerSource = 0;       // "U1", "I1", ... for the element count, then "EXT"

  // The trigger-source tokens of an instrument with `elements` elements.
  static groups::Tokens SourceTokens(int elements);

  int Load(CEquipment& eq, int id);
  // Mask bits: 1 << 20 trigger mode, 1 << 16 update mode (then the rate is
  // read again), 1 << 17 method, 1 << 18 response, 1 << 23 level,
  // 1 << 22 slope, 1 << 21 source, sent in this order.
  int Save(CEquipment& eq, int id, int mask);
  int QueryUpdateMode(CEquipment& eq, int id);
  int QueryUpdateMethod(CEquipment& eq, int id);
  int QueryUpdateResponse(CEquipment& eq, int id);
  int QueryWaveTriggerLevel(CEquipment& eq, int id);
  // While the automatic rate is on, the trigger mode reads as 0.
  int QueryWaveTriggerMode(CEquipment& eq, int id);
  int QueryWaveTriggerSlope(CEquipment& eq, int id);
  int QueryTriggerSource(CEquipment& eq, int id);

  // Section "EQUPDATE" + n of a settings file.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx9600
