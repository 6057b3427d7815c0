#pragma once

#include <QString>

#include "models/common/GroupReply.h"
#include "models/common/RateRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx9600 {

// The QX9600's update rate group: the rate (rows of the nine fixed rates,
// 9 the automatic rate), the automatic update's time-out and the automatic
// state (256 while the instrument updates automatically, which only the
// update mode 2 brings). The model's AutoUpdateMode mirrors the state.
// Changing the rate makes the instrument change dependent settings, which
// the set reads back through the other groups.
class CRate : public records::RateRecord {
 public:
  static constexpr const char* kClassName = "CEqQX9600::CRate";
  static constexpr int kRateCount = 9;
  static constexpr int kAutoRate = 9;    // the automatic rate: no token of its own
  static constexpr int kAutoState = 256;

  // The panel's choice of the automatic rate (0x100 while "Auto" is chosen),
  // kept apart from the state the instrument reports.
  int AutoRateFlag = 0;

  // The nine rate tokens ("50.0E-03" .. "20.00E+00").
  static groups::Tokens RateTokens();

  int Load(CEquipment& eq, int id);
  // Mask bits: 0x2 the rate, 0x4 the time-out.
  int Save(CEquipment& eq, int id, int mask);
  // A reply below 50 ms (or no number) is answered once by programming
  // 50 ms; when the instrument still reports less, the query fails.
  int QueryUpdateRate(CEquipment& eq, int id);
  // Rate 9 sends no rate (the instrument already updates automatically) and
  // only reads the state back; a rate outside the table is refused before
  // anything is sent ("SetUpdateRate::Parameter Error").
  int SetUpdateRate(CEquipment& eq, int id);
  int QueryUpdateRateAutoTimeout(CEquipment& eq, int id);
  // Enters the automatic rate (rate 9, state 256, the model's flag set).
  void EnterAutoRate(CEquipment& eq);

  // Section "EQRATE" + n of a settings file.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);

 private:
  int SetRate(CEquipment& eq, int id, bool fromSave);
  bool correcting_ = false;  // inside the one correction of a too-fast rate
};

}  // namespace qx9600
