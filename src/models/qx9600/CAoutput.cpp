/*
 * Reads and sends the D/A output channels' items, modes and rates and the shared rated time. The
 * item setting is the common one with its reply parser replaced by ParseChanel, and Load, Save and
 * the two item operations all reach it through Chanel. Load and Save return 0 without the D/A
 * option and otherwise run their steps inside groups::Guard.
 */
#include "models/qx9600/CAoutput.h"

#include "models/common/GroupOps.h"

namespace qx9600 {

namespace {

using groups::Ctx;
using groups::Setting;
using records::AoutputRecord;

// Only the exact "NONE" empties a channel; any other spelling goes to the
// item codec like every other item text.
int ParseChanel(const Ctx& c, AoutputRecord& r, int entry, const QString& reply) {
  AoutputRecord::Channel& ch = r.Channels[static_cast<std::size_t>(entry)];
  // Without an item codec the channel is emptied too, whatever the reply says.
  if (reply == QLatin1String("NONE") || c.items == nullptr) {
    ch.Function = 0, ch.Element = -1, ch.Order = -1;
    return 0;
  }
  const models::ItemCode code = c.items->ReplyItem(reply, AoutputRecord::kItemList, false);
  // Function 0 means an empty channel, so codec functions are stored one higher: 0 becomes 1.
  ch.Function = code.function + 1, ch.Element = code.element, ch.Order = code.order;
  return 0;
}

const Setting<AoutputRecord>& Chanel() {
  // Copied once, on first use, so the shared setting keeps its own parser.
  static const Setting<AoutputRecord> s = [] {
    Setting<AoutputRecord> own = records::aoutput::ChanelSetting();
    own.parse = ParseChanel;
    return own;
  }();
  return s;
}

}  // namespace

int CAoutput::QueryChanel(CEquipment& eq, int id, int channel) {
  return groups::Query<AoutputRecord>(Ctx(eq, id), *this, Chanel(), channel);
}
int CAoutput::SetChanel(CEquipment& eq, int id, int channel) {
  return groups::Set<AoutputRecord>(Ctx(eq, id), *this, Chanel(), channel);
}
int CAoutput::QueryMode(CEquipment& eq, int id, int channel) {
  return records::aoutput::QueryMode(eq, id, *this, channel);
}
int CAoutput::SetMode(CEquipment& eq, int id, int channel) { return records::aoutput::SetMode(eq, id, *this, channel); }

int CAoutput::Load(CEquipment& eq, int id) {
  if (!eq.IsDAOutputEnable()) return 0;
  const Ctx c(eq, id);
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    // The rated time belongs to no channel and is read once, before the loop over channels 1 to
    // kChannelCount.
    groups::Query<AoutputRecord>(c, *this, records::aoutput::IrTimeSetting());
    for (int channel = 1; channel <= kChannelCount; ++channel) {
      groups::Query<AoutputRecord>(c, *this, Chanel(), channel);
      groups::Query<AoutputRecord>(c, *this, records::aoutput::ModeSetting(), channel);
      groups::Query<AoutputRecord>(c, *this, records::aoutput::RateSetting(), channel);
    }
  });
}

int CAoutput::Save(CEquipment& eq, int id, int channel, int mask) {
  if (!eq.IsDAOutputEnable()) return 0;
  const Ctx c(eq, id);
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    // One bit of a row is enough to select it: mask 0x12 picks the item (0x2) and the mode (0x10).
    groups::SaveMasked<AoutputRecord>(c, *this,
                                      {{0x800, &records::aoutput::IrTimeSetting()},
                                       {0x2 | 0x4 | 0x8, &Chanel()},
                                       {0x10, &records::aoutput::ModeSetting()},
                                       {0x20 | 0x40, &records::aoutput::RateSetting()}},
                                      channel, static_cast<unsigned>(mask), kClassName);
  });
}

}  // namespace qx9600
