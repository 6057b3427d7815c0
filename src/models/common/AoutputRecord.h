#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

#include "framework/WinTypes.h"
#include "models/common/ReadMark.h"

class CEquipment;
class CIniFileMap;

namespace groups {
template <class R>
struct Setting;
}  // namespace groups

namespace records {

// The D/A output settings every model with analogue outputs shares: the
// integration rated time that scales integrated values on the outputs, and
// per output channel its item, rate mode and rate limits. Entry k is output
// channel k + 1. Other models' D/A groups embed this record and call the
// same operations.
struct AoutputRecord {
  // The group's name in log lines, the same for every model that embeds it.
  static constexpr const char* kClassName = "CEqQX7300::CAoutput";

  static constexpr int kChannelCount = 20;
  static constexpr int kItemList = 4;  // the D/A item function list of the item codec

  struct Channel {
    int Function = 0;      // position in the D/A item function list + 1; 0 = no item
    int Element = 0;       // element index from 0, sum groups after the last element
    int Order = 0;         // harmonic order as the item codec gives it
    int Mode = 0;          // 0 "FIX", 1 "MAN"
    double RateMax = 0.0;  // upper end of the output range
    double RateMin = 0.0;  // lower end of the output range
  };

  AoutputRecord() : Channels(kChannelCount) {}

  fw::SYSTEMTIME IrTime{};        // only hour, minute and second are used
  // Unread while the last reply to the rated time's query held fewer than
  // three numbers: that query lets the load go on, and IrTime is then no
  // value the instrument reported (see ReadMark).
  ReadMark IrTimeMark;
  std::vector<Channel> Channels;  // exactly 20 entries
};

// The operations on the D/A record. Every one is gated by the D/A option of
// the equipment (nothing sent, nothing changed, 0 without it); a channel is
// 1 to 20, or 0 for all twenty. Query and set operations throw their error
// texts; Load and Save catch, log and report the failure once (answer 1).
namespace aoutput {
// A reply of fewer than three numbers answers 1 and marks the rated time
// unread (the record keeps its time, which nothing sends or saves); a time
// beyond a time's limits fails the query, the time stays.
int QueryIRTime(CEquipment& eq, int id, AoutputRecord& r);
int SetIRTime(CEquipment& eq, int id, AoutputRecord& r);
int QueryChanel(CEquipment& eq, int id, AoutputRecord& r, int channel);
int SetChanel(CEquipment& eq, int id, AoutputRecord& r, int channel);
int QueryMode(CEquipment& eq, int id, AoutputRecord& r, int channel);
int SetMode(CEquipment& eq, int id, AoutputRecord& r, int channel);
int QueryRate(CEquipment& eq, int id, AoutputRecord& r, int channel);
int SetRate(CEquipment& eq, int id, AoutputRecord& r, int channel);
int Load(CEquipment& eq, int id, AoutputRecord& r);
// Mask bits: 0x800 rated time, 0x2/0x4/0x8 item, 0x10 mode, 0x20/0x40 rates.
int Save(CEquipment& eq, int id, AoutputRecord& r, int channel, int mask);

// The element a channel's item goes out with once its function changed from
// `before` to `function`: a channel without an item (function 0) holds no
// element (-1), and an item naming no element is one no instrument takes, so
// a function that takes an element starts at the first one (index 0). Any
// other change keeps `element`. Every driver's D/A pair stores the element
// this gives before the item is sent.
int ElementForFunction(int before, int function, bool takesElement, int element);

// Whether a channel may hold `value` as its element or harmonic order, of
// `count` choices: a position in the list, or -1, the none a channel holds
// whose item names no element or order (what the instrument's "NONE" and an
// item without an order leave). A D/A pair that checks the positions it
// takes checks them with this, so a channel copied or loaded as it was read
// is never refused.
inline bool TakesItemPart(int value, int count) { return value >= -1 && value < count; }

// The rows of the shared settings, for a model whose group reads one of
// them its own way or logs its Load and Save under its own name.
const groups::Setting<AoutputRecord>& IrTimeSetting();
const groups::Setting<AoutputRecord>& ChanelSetting();
const groups::Setting<AoutputRecord>& ModeSetting();
const groups::Setting<AoutputRecord>& RateSetting();

// Section "EQAOUTPUT" + n of a settings file: the rated time, then channel
// after channel, keys numbered from 0. Without the D/A option nothing is
// written or read ("Not /DA"); reading starts from the record as it is (what
// the instrument reported), which a key the shared reader keeps leaves.
void EquipmentToFile(CEquipment& eq, AoutputRecord& r, const QString& file, const QString& section,
                     CIniFileMap* map);
void FileToEquipment(CEquipment& eq, AoutputRecord& r, const QString& file, const QString& section);
}  // namespace aoutput

}  // namespace records
