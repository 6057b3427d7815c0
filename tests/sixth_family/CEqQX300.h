#pragma once

// The QX300: a model family of the tests' own, made as the checklist of
// docs/models.md ("Adding a driver") says, to show that a family plugs in
// through the registration the program's drivers use. One element, two
// setting groups (the update rate and the averaging), their two panels,
// and the settings file of the two.

#include <QString>

#include "instrument/CEquipment.h"
#include "instrument/SettingRecords.h"

namespace qx300 {

// The update rate: a position in the instrument's rate list.
struct CRate {
  static constexpr const char* kClassName = "CEqQX300::CRate";
  int UpdateRate = 0;
  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id, int mask);
  void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(const QString& file, const QString& section);
};

// The averaging: on or off, the type and the count.
struct CAveraging {
  static constexpr const char* kClassName = "CEqQX300::CAveraging";
  int State = 0;
  int Type = 0;   // 0 exponential, 1 linear
  int Count = 0;  // a position in the count list
  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id, int mask);
  void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(const QString& file, const QString& section);
};

}  // namespace qx300

class CEqQX300 : public CEquipment {
 public:
  static constexpr const char* kClassName = "CEqQX300";
  // The first number the kind table leaves free (none of the program's rows
  // names it), taken on the first call: computed while the program's
  // globals are still being set up, the table would not be filled yet and
  // the number would be one of the program's own kinds.
  static int Kind();

  int Initialize(int flag) override;
  int Load() override;
  int GetElementNum(bool displayRows) const override;
  // Its own function table, numbered as its kind (no other table is).
  int GetFunctionTableIndex() const override { return Kind(); }
  bool IsSettingFileEnable() const override { return true; }

  int GetUpdateRateParam(UpdateRateParam* record, int element, int arg3, int arg4) override;
  int SetUpdateRateParam(UpdateRateParam* record, int element, int arg3, int arg4) override;
  int GetAveragingParam(AveragingParam* record, int element, int arg3, int arg4) override;
  int SetAveragingParam(AveragingParam* record, int element, int arg3, int arg4) override;

  bool FileToEquipment(int index, int fileIndex, const QString& file, bool interactive, fw::HWND progress) override;
  bool EquipmentToFile(int index, const QString& file) override;
  void EquipmentToFile_EqVersion(CIniFileMap* map, int index, const QString& file) override;

  qx300::CRate Rate;
  qx300::CAveraging Averaging;
};
