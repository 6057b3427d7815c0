#pragma once

#include <QString>

#include <array>

#include "models/common/ReadMark.h"

class CEquipment;
class CIniFileMap;

namespace qx410 {

// The D/A output option: preset, rated integration time and, per channel,
// the output item, mode and scaling range. Channels 1 to the model's D/A
// channel count exist; channel 0 addresses all of them.
class CDAOutput {
 public:
  static constexpr const char* kClassName = "CEqQX410::CDAOutput";
  static constexpr int kChannels = 12;
  struct Channel {
    int number = 0;    // written by the group exchange only
    int function = 0;  // 0 none, 1 to 18 a row of the D/A function table
    int element = 0;   // element number - 1; 3 the sigma, -1 none
    int mode = 0;      // 0 "FIX", 1 "MAN", 2 "COMP"
    double rateMax = 0.0;
    double rateMin = 0.0;
  };
  int Preset = 2;  // 0 normal, 1 integration, 2 none
  int IrHour = 0, IrMinute = 0, IrSecond = 0;
  // Unread while the last reply to the rated time's query held fewer than
  // three numbers (the load goes on past it; see records::ReadMark).
  records::ReadMark IrTimeMark;
  std::array<Channel, kChannels> Channels{};

  int Load(CEquipment& eq, int id);
  // The preset first; 0x800 rated time, 0x2/0x4 item, 0x10 mode, 0x20/0x40 rate.
  int Save(CEquipment& eq, int id, int channel, int mask);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) const;
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);

  void SetPreset(CEquipment& eq, int id);
  void QueryIrTime(CEquipment& eq, int id);
  void SetIrTime(CEquipment& eq, int id);
  void QueryChanel(CEquipment& eq, int id, int channel);
  void SetChanel(CEquipment& eq, int id, int channel);
  void QueryMode(CEquipment& eq, int id, int channel);
  void SetMode(CEquipment& eq, int id, int channel);
  void QueryRate(CEquipment& eq, int id, int channel);
  void SetRate(CEquipment& eq, int id, int channel);

  // The item text of a channel ("NONE", the token, or token and element).
  static QString ItemText(const Channel& c);
};

}  // namespace qx410
