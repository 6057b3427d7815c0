#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

class CEquipment;
class CIniFileMap;

namespace qx7300 {

class CDisplay;

// High-speed data capturing settings (option HS): capture count, capture
// display, synchronization and filters, the measurement mode of each
// element, recording to a file on the instrument, and the capture trigger,
// with the state the instrument reports.
//
// Every operation needs option HS (nothing sent, nothing changed, 0
// without); the AUX and motor record items also need their options. While
// the capture is off (Status 3) the instrument refuses most settings, so
// those sets send nothing. The trigger is one instrument setting shared
// with the waveform display: the trigger-mode query and the setup block
// keep the display group's trigger fields in step. While the update rate is
// AUTO the trigger mode in effect is OFF and the user's mode waits in
// SavedTriggerMode. Query and set operations throw their error texts; Load
// and Save catch, log and report the failure once (answer 1).
class CHspeed {
 public:
  static constexpr const char* kClassName = "CEqQX7300::CHspeed";
  static constexpr int kStatusOff = 3;

  int Captured = 0;                      // read only
  int Count = 0;                         // 0 = infinite
  int ColumnNumber = 0;                  // 0 "4", 1 "6"
  std::array<int, 6> ColumnItem{};       // 0 "NONE", 1-6 elements, 7-9 SIGMA-SIGMC
  int Page = 0;
  int ExtSync = 0;
  double HsFilter = 0.0;                 // 0.0 = off
  std::array<double, 6> LineFilter{};
  int MaxCount = 0;                      // read only
  std::array<int, 6> MeasureU{};         // 0 "RMS", 1 "MEAN", 2 "DC", 3 "RMEAN"
  std::array<int, 6> MeasureI{};
  int PeakOver = 0;                      // read only
  int RecordAutoNaming = 0;              // 0 "OFF", 1 "NUMB", 2 "DATE"
  int RecordConvertAuto = 0;
  int RecordFileFree = 0;                // read only
  QString RecordFileName;
  QString RecordFilePath;                // read only
  int RecordFileStatus = 0;              // 0 "READ" .. 4 "OFF"
  std::array<int, 2> RecordItemAux{};
  std::array<int, 9> RecordItemVoltage{};  // items 1-6 elements, 7-9 sum groups A-C
  std::array<int, 9> RecordItemCurrent{};
  std::array<int, 9> RecordItemPower{};
  std::array<int, 3> RecordItemMotor{};  // speed, torque, motor power
  int RecordStatus = 0;
  int Status = 0;                        // 0 "INIT", 1 "READ", 2 "STAR", 3 "OFF"
  double TriggerLevel = 0.0;
  int TriggerMode = 0;                   // in effect: 0 "AUTO", 1 "NORM", 2 "OFF"
  int TriggerSlope = 0;                  // 0 "RISE", 1 "FALL", 2 "BOTH"
  int TriggerSource = 0;                 // U1, I1, ... Un, In, EXT = 2n
  int SavedTriggerMode = 0;

  // Columns 1-6, elements 1-6, AUX items 1-2, record items 1-9 (7-9 the sum
  // groups A-C), motor items 1-3 (speed, torque, power).
  int QueryCaptured(CEquipment& eq, int id);
  int QueryCount(CEquipment& eq, int id);
  int SetCount(CEquipment& eq, int id);
  int QueryDisplayColumnNumber(CEquipment& eq, int id);
  int SetDisplayColumnNumber(CEquipment& eq, int id);
  int QueryDisplayItem(CEquipment& eq, int id, int column);
  int SetDisplayItem(CEquipment& eq, int id, int column);
  int QueryDisplayPage(CEquipment& eq, int id);
  int SetDisplayPage(CEquipment& eq, int id);
  int QueryExtSync(CEquipment& eq, int id);
  int SetExtSync(CEquipment& eq, int id);
  int QueryFilterHs(CEquipment& eq, int id);
  int SetFilterHs(CEquipment& eq, int id);
  int QueryLineFilter(CEquipment& eq, int id, int element);
  int SetLineFilter(CEquipment& eq, int id, int element);  // then the sampling clock is read back
  int QueryMaxCount(CEquipment& eq, int id);
  int QueryMeasure(CEquipment& eq, int id, int element);
  int SetMeasure(CEquipment& eq, int id, int element);
  int QueryPeakOver(CEquipment& eq, int id);
  int QueryRecordAutoNaming(CEquipment& eq, int id);
  int SetRecordAutoNaming(CEquipment& eq, int id);
  int QueryRecordConvertAuto(CEquipment& eq, int id);
  int SetRecordConvertAuto(CEquipment& eq, int id);
  int QueryRecordFileFree(CEquipment& eq, int id);
  int QueryRecordFileName(CEquipment& eq, int id);
  int SetRecordFileName(CEquipment& eq, int id);
  int QueryRecordFilePath(CEquipment& eq, int id);
  int QueryRecordFileStatus(CEquipment& eq, int id);
  int QueryRecordItemAux(CEquipment& eq, int id, int item);
  int SetRecordItemAux(CEquipment& eq, int id, int item);
  int QueryRecordItemVoltage(CEquipment& eq, int id, int item);
  int SetRecordItemVoltage(CEquipment& eq, int id, int item);
  int QueryRecordItemCurrent(CEquipment& eq, int id, int item);
  int SetRecordItemCurrent(CEquipment& eq, int id, int item);
  int QueryRecordItemPower(CEquipment& eq, int id, int item);
  int SetRecordItemPower(CEquipment& eq, int id, int item);
  int QueryRecordItemMotor(CEquipment& eq, int id, int item);
  int SetRecordItemMotor(CEquipment& eq, int id, int item);
  int QueryRecordStatus(CEquipment& eq, int id);
  int SetRecordStatus(CEquipment& eq, int id);
  int QueryStatus(CEquipment& eq, int id);
  int QueryTriggerLevel(CEquipment& eq, int id, int unused = 0);
  int SetTriggerLevel(CEquipment& eq, int id, int unused = 0);
  // Also sets the display group's trigger mode (and its saved copy).
  int QueryTriggerMode(CEquipment& eq, int id, int unused = 0);
  int SetTriggerMode(CEquipment& eq, int id, int unused = 0);
  int QueryTriggerSlope(CEquipment& eq, int id, int unused = 0);
  int SetTriggerSlope(CEquipment& eq, int id, int unused = 0);
  int QueryTriggerSource(CEquipment& eq, int id, int unused = 0);
  int SetTriggerSource(CEquipment& eq, int id, int unused = 0);

  int Load(CEquipment& eq, int id, int unused1 = 0, int unused2 = 0);
  // Sends every setting whatever the mask (each set keeps its own gates).
  int Save(CEquipment& eq, int id, CDisplay& display, int mask);

  // The setup-block image; both also copy the trigger into the display
  // group's waveform trigger. LoadSetup also queries the state the block
  // does not hold (and throws what those queries throw).
  int LoadSetup(CEquipment& eq, int id, CDisplay& display, std::span<const std::uint8_t> block);
  int SaveSetup(CEquipment& eq, int id, CDisplay& display, std::span<std::uint8_t> block);
  // Section "EQHSPEED" + n of a settings file.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
  // The trigger's keys in that section ("TriggerMode" holds the user's mode).
  static constexpr const char* kTriggerLevelKey = "TriggerLevel";
  static constexpr const char* kTriggerModeKey = "TriggerMode";
  static constexpr const char* kTriggerSlopeKey = "TriggerSlope";
  static constexpr const char* kTriggerSourceKey = "TriggerSource";
  // After FileToEquipment of `section`: a file holds the one trigger twice,
  // in the display section `displaySection` and in this group's. Each part
  // the display section gives (as a value its field can hold) is the one
  // the instrument gets; a key of this section that gives another is not
  // taken and is skipped with its warning, so that the load reports it
  // instead of either key overriding the other in silence. A part only this
  // section gives stands as read.
  void FollowDisplayTrigger(CEquipment& eq, const QString& file, const QString& section,
                            const QString& displaySection);
};

}  // namespace qx7300
