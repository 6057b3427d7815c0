/*
 * Reads and sets the D/A output channels and the rated time, using the setting rows shared by
 * related models with a few changes for this one. Each changed row is a copy made on first use, so
 * the shared rows stay as they are. The changes concern how a channel's item is parsed, when the
 * rated time may be sent, what is read back after setting all channels, and how far the rates may
 * go. Load and Save do nothing without the D/A option.
 */
#include "models/qx8500/CAoutput.h"

#include "models/common/GroupOps.h"
#include "models/qx8500/GroupFrame.h"

namespace qx8500 {

namespace {

using groups::Ctx;
using groups::Setting;
using records::AoutputRecord;

constexpr double kRateBound = 9.999e30;  // the rated values, either way

// Only the exact "NONE" empties a channel; any other text goes to the codec.
int ParseChanel(const Ctx& c, AoutputRecord& r, int entry, const QString& reply) {
  AoutputRecord::Channel& ch = r.Channels[static_cast<std::size_t>(entry)];
  const QString text = reply.trimmed();
  // Without an item codec the reply cannot be decoded, so the channel is emptied as for "NONE".
  if (text == QLatin1String("NONE") || c.items == nullptr) {
    ch.Function = 0, ch.Element = -1, ch.Order = -1;
    return 0;
  }
  const models::ItemCode code = c.items->ReplyItem(text, AoutputRecord::kItemList, false);
  // The function is stored one higher than the codec's code, because 0 marks an empty channel:
  // code 0 becomes 1.
  ch.Function = code.function + 1, ch.Element = code.element, ch.Order = code.order;
  return 0;
}

// Channel 0 stands for all channels. After setting a single channel nothing is queried, so the
// record keeps the values that were sent.
template <const Setting<AoutputRecord>& (*Shared)()>
void ReadBackAll(const Ctx& c, AoutputRecord& r, int channel) {
  if (channel == 0) groups::Query(c, r, Shared(), 0);
}

// The shared rows with this model's own reading, read-backs and band guard.
const Setting<AoutputRecord>& Chanel() {
  static const Setting<AoutputRecord> s = [] {
    Setting<AoutputRecord> own = records::aoutput::ChanelSetting();
    own.parse = ParseChanel;
    return own;
  }();
  return s;
}
const Setting<AoutputRecord>& IrTimeRow() {
  static const Setting<AoutputRecord> s = [] {
    Setting<AoutputRecord> own = records::aoutput::IrTimeSetting();
    own.command = [](const Ctx& c, AoutputRecord& r, int) {
      // The empty command holds the rated time back while the band is wide. This test comes first,
      // so the time is checked only when it is to be sent.
      if (BandWide(c.eq)) return QString();
      groups::CheckTime("SetIRTime", "IrTime", r.IrTime.wHour, r.IrTime.wMinute, r.IrTime.wSecond);
      return groups::FormatCommand(":AOUT:NORM:IRT %d,%d,%d",
                                   {int{r.IrTime.wHour}, int{r.IrTime.wMinute}, int{r.IrTime.wSecond}});
    };
    return own;
  }();
  return s;
}
const Setting<AoutputRecord>& Mode() {
  static const Setting<AoutputRecord> s = [] {
    Setting<AoutputRecord> own = records::aoutput::ModeSetting();
    own.readBack = ReadBackAll<records::aoutput::ModeSetting>;
    return own;
  }();
  return s;
}
const Setting<AoutputRecord>& Rate() {
  static const Setting<AoutputRecord> s = [] {
    Setting<AoutputRecord> own = records::aoutput::RateSetting();
    own.readBack = ReadBackAll<records::aoutput::RateSetting>;
    // The QX8500 takes rated values up to 9.999E+30 either way.
    for (auto& field : own.fields) field = groups::LimitedSend(field, -kRateBound, kRateBound);
    return own;
  }();
  return s;
}

}  // namespace

// The record type is spelled out because the rows are written for the base AoutputRecord, while
// *this is a CAoutput.
int CAoutput::QueryIRTime(CEquipment& eq, int id) {
  return groups::Query<AoutputRecord>(Ctx(eq, id), *this, IrTimeRow());
}
int CAoutput::SetIRTime(CEquipment& eq, int id) { return groups::Set<AoutputRecord>(Ctx(eq, id), *this, IrTimeRow()); }
int CAoutput::QueryChanel(CEquipment& eq, int id, int channel) {
  return groups::Query<AoutputRecord>(Ctx(eq, id), *this, Chanel(), channel);
}
int CAoutput::SetChanel(CEquipment& eq, int id, int channel) {
  return groups::Set<AoutputRecord>(Ctx(eq, id), *this, Chanel(), channel);
}
int CAoutput::SetMode(CEquipment& eq, int id, int channel) {
  return groups::Set<AoutputRecord>(Ctx(eq, id), *this, Mode(), channel);
}
int CAoutput::SetRate(CEquipment& eq, int id, int channel) {
  return groups::Set<AoutputRecord>(Ctx(eq, id), *this, Rate(), channel);
}

int CAoutput::Load(CEquipment& eq, int id) {
  if (!eq.IsDAOutputEnable()) return 0;
  const Ctx c(eq, id);
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    groups::Query<AoutputRecord>(c, *this, IrTimeRow());
    // Channel numbers start at 1 because 0 means all channels.
    for (int channel = 1; channel <= kChannelCount; ++channel) {
      groups::Query<AoutputRecord>(c, *this, Chanel(), channel);
      groups::Query<AoutputRecord>(c, *this, Mode(), channel);
      groups::Query<AoutputRecord>(c, *this, Rate(), channel);
    }
  });
}

int CAoutput::Save(CEquipment& eq, int id, int channel, int mask) {
  if (!eq.IsDAOutputEnable()) return 0;
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    // Several bits can lead to one row, since item, element and order travel in one command, as do
    // both rates. A mask of 0x30 selects the mode and the rates.
    groups::SaveMasked<AoutputRecord>(
        Ctx(eq, id), *this,
        {{0x800, &IrTimeRow()}, {0x2 | 0x4 | 0x8, &Chanel()}, {0x10, &Mode()}, {0x20 | 0x40, &Rate()}}, channel,
        static_cast<unsigned>(mask), kClassName);
  });
}

}  // namespace qx8500
