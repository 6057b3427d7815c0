#include "models/qx7300/CHarmonics.h"

#include "base/AppLog.h"
#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/SetupBlock.h"
#include "models/qx7300/BlockLimits.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/Editions.h"

namespace qx7300 {

QString SourceToken(int elements, int position) {
  if (position < 0 || position > 2 * elements) return {};
  if (position == 2 * elements) return QStringLiteral("EXT");
  return QString::asprintf("%c%d", position % 2 == 0 ? 'U' : 'I', position / 2 + 1);
}

int SourcePosition(int elements, QStringView reply) {
  for (int p = 0; p <= 2 * elements; ++p) {
    if (reply.compare(SourceToken(elements, p), Qt::CaseInsensitive) == 0) return p;
  }
  return -1;
}

// The block numbers the sources of six elements; EXT is 12 there.
int SourceFromBlockCode(int elements, int code) { return code < 12 ? code : code + 2 * elements - 12; }

int SourceToBlockCode(int elements, int position) {
  if (position < 0 || position > 2 * elements) return -1;
  return position < 2 * elements ? position : position - 2 * elements + 12;
}

bool IsRateAuto(const CEquipment& eq) {
  const auto* model = dynamic_cast<const CEqQX7300*>(&eq);
  return model != nullptr && model->Rate.UpdateRateAutoOnOff != 0;
}

namespace {

using R = CHarmonics;
using groups::Ctx;
using groups::Setting;

constexpr std::size_t kAutoWord = 0x0E54;
constexpr std::size_t kPllOffset = 0x69E4;
constexpr std::size_t kConfigOffset = 0x69F0;
constexpr std::size_t kOrderMinOffset = 0x69FC;
constexpr std::size_t kOrderMaxOffset = 0x6A00;
constexpr std::size_t kThdOffset = 0x6A08;
constexpr std::size_t kFftOffset = 0x6A2C;  // two bytes, high byte first whatever the host order
constexpr int kFft1024Code = 3;

const groups::Token kGroupTokens[] = {{"1"}, {"2"}};
const groups::Token kThdTokens[] = {{"TOT", "1/Total"}, {"FUND", "1/Fundamental"}};
const groups::Token kFftTokens[] = {{"8192"}, {"1024"}};

bool HasHarmonics(const CEquipment& eq) { return eq.IsHarmonicsEnable(); }
bool HasDual(const CEquipment& eq) { return eq.IsDualHarmonicsEnable(); }
bool HasFft(const CEquipment& eq) { return qx7300::IsQX7300ER(eq.GetEquipmentKind()) && eq.IsHarmonicsEnable(); }

int Elements(const CEquipment& eq) { return eq.GetElementNum(false); }

// The orders a group takes: the lowest 0 or 1, the highest up to 500 (0
// before the group was ever read); one limit for the command and the
// setup block.
constexpr qx7300::blockfield::Limits kOrderMinLimits{0, 1};
constexpr qx7300::blockfield::Limits kOrderMaxLimits{0, 500};

// A reply's position into the value in effect and, when the rate is not
// AUTO, into the saved copy. A reply that names no entry has thrown
// (groups::ReplyRangeError) before: the query fails and both keep their
// values.
void TakeToken(int position, bool autoRate, int& live, int& saved) {
  live = position;
  if (!autoRate) saved = position;
}

// While the rate is AUTO the instrument fixes the assignment and group 2:
// the reply is taken as those fixed values (the query is still sent). The
// groups are numbers: a reply is compared as one, never read as a position.
int ParseConfig(const Ctx& c, R& r, int entry, const QString& reply) {
  const bool autoRate = IsRateAuto(c.eq);
  const std::size_t k = static_cast<std::size_t>(entry);
  TakeToken(groups::ReplyNumericToken(autoRate ? QStringLiteral("1") : reply, kGroupTokens), autoRate, r.Config[k],
            r.SavedConfig[k]);
  return 0;
}

int ParseOrder(const Ctx& c, R& r, int entry, const QString& reply) {
  const bool autoRate = IsRateAuto(c.eq);
  const std::size_t k = static_cast<std::size_t>(entry);
  // Both orders, each a number of the instrument's range: nothing, or a
  // part that is no such number, fails the query and the group keeps both.
  // A reply short of the highest order names no orders: the group keeps
  // nothing of it and its orders are unread. (The lowest order the
  // instrument reports may lie beyond what a set of it takes: any order of
  // the range is read.)
  const QString text = autoRate && entry == 1 ? QStringLiteral("1,100") : reply;
  if (text.count(QLatin1Char(',')) > 1) throw groups::ReplyRangeError();
  const int top = models::TruncInt(kOrderMaxLimits.high);
  int low = 0, high = 0;
  if (!groups::ReplyIntListIfWhole(text, {{&low, 0, top}, {&high, 0, top}})) {
    r.OrderMark[k].MarkUnread();
    return 0;
  }
  r.OrderMark[k].MarkRead();
  r.OrderMin[k] = low;
  r.OrderMax[k] = high;
  if (!autoRate) {
    r.SavedOrderMin[k] = low;
    r.SavedOrderMax[k] = high;
  }
  return 0;
}

int ParsePll(const Ctx& c, R& r, int entry, const QString& reply) {
  const bool autoRate = IsRateAuto(c.eq);
  const std::size_t k = static_cast<std::size_t>(entry);
  const int elements = Elements(c.eq);
  const QString source = autoRate && entry == 1 ? QStringLiteral("U1") : reply;
  int position = SourcePosition(elements, source);
  if (position < 0) position = groups::UnmatchedPosition(source, 2 * elements + 1);
  TakeToken(position, autoRate, r.PllSource[k], r.SavedPllSource[k]);
  return 0;
}

int ParseThd(const Ctx& c, R& r, int entry, const QString& reply) {
  const bool autoRate = IsRateAuto(c.eq);
  const std::size_t k = static_cast<std::size_t>(entry);
  TakeToken(groups::ReplyToken(autoRate && entry == 1 ? QStringLiteral("TOT") : reply, kThdTokens), autoRate, r.Thd[k],
            r.SavedThd[k]);
  return 0;
}

QString PllCommand(const Ctx& c, R& r, int group) {
  const int position = r.PllSource[static_cast<std::size_t>(group - 1)];
  const QString token = SourceToken(Elements(c.eq), position);
  if (token.isEmpty()) groups::ThrowValue("SetPllSource", QStringLiteral("PllSource"), QString::number(position));
  return groups::FormatCommand(":HARM%1d:PLLS %s", {group, token});
}

const groups::Index<R> kElements{.max = 6, .all = false};
const groups::Index<R> kGroups{.max = 2, .all = false};

const Setting<R> kConfig{
    .queryName = "QueryConfig",
    .setName = "SetConfig",
    .query = ":HARM:CONF:ELEM%1d?",
    .set = ":HARM:CONF:ELEM%1d %s",
    .fields = {groups::ChoiceField<R>([](R& r, int k) -> int& { return r.Config[static_cast<std::size_t>(k)]; },
                                      kGroupTokens, "Config")},
    .index = kElements,
    .gate = HasDual,
    .setError = "::Error",
    .parse = ParseConfig};

// A group's orders as the fields send them; an unread group's are none the
// instrument holds: nothing is sent for that group.
QString OrderCommand(const Ctx&, R& r, int index) {
  const auto k = static_cast<std::size_t>(index - 1);
  if (r.OrderMark[k].Unread()) return QString();
  groups::CheckInt("SetOrder", "OrderMin", r.OrderMin[k], models::TruncInt(kOrderMinLimits.low),
                   models::TruncInt(kOrderMinLimits.high));
  groups::CheckInt("SetOrder", "OrderMax", r.OrderMax[k], models::TruncInt(kOrderMaxLimits.low),
                   models::TruncInt(kOrderMaxLimits.high));
  return groups::FormatCommand(":HARM%1d:ORD %d,%d", {index, r.OrderMin[k], r.OrderMax[k]});
}

const Setting<R> kOrder{
    .queryName = "QueryOrder",
    .setName = "SetOrder",
    .query = ":HARM%1d:ORD?",
    .set = ":HARM%1d:ORD %d,%d",
    .fields = {groups::LimitedSend(
                   groups::IntField<R>([](R& r, int k) -> int& { return r.OrderMin[static_cast<std::size_t>(k)]; },
                                       "OrderMin"),
                   kOrderMinLimits.low, kOrderMinLimits.high),
               groups::LimitedSend(
                   groups::IntField<R>([](R& r, int k) -> int& { return r.OrderMax[static_cast<std::size_t>(k)]; },
                                       "OrderMax"),
                   kOrderMaxLimits.low, kOrderMaxLimits.high)},
    .index = kGroups,
    .gate = HasHarmonics,
    .parse = ParseOrder,
    .command = OrderCommand};

const Setting<R> kPll{.queryName = "QueryPllSource",
                      .setName = "SetPllSource",
                      .query = ":HARM%1d:PLLS?",
                      .set = ":HARM%1d:PLLS %s",
                      .index = kGroups,
                      .gate = HasHarmonics,
                      .parse = ParsePll,
                      .command = PllCommand};

const Setting<R> kThd{.queryName = "QueryThd",
                      .setName = "SetThd",
                      .query = ":HARM%1d:THD?",
                      .set = ":HARM%1d:THD %s",
                      .fields = {groups::ChoiceField<R>(
                          [](R& r, int k) -> int& { return r.Thd[static_cast<std::size_t>(k)]; }, kThdTokens, "Thd")},
                      .index = kGroups,
                      .gate = HasHarmonics,
                      .parse = ParseThd};

// Only group 1's FFT points reach the instrument.
const Setting<R> kFft{
    .queryName = "QueryFftPoints",
    .setName = "SetFftPoints",
    .query = ":HARM1:POIN?",
    .set = ":HARM1:POIN %s",
    .fields = {groups::ChoiceField<R>([](R& r, int) -> int& { return r.FftPoints[0]; }, kFftTokens, "FftPoints", true)},
    .gate = HasFft};

// The settings-file keys: the saved copies, groups numbered from 0.
template <class IO>
void IniFields(IO& io, R& r) {
  for (int k = 0; k < 6; ++k) io.Int({"Config", k}, r.SavedConfig[static_cast<std::size_t>(k)], 0);
  // Unread orders stay out of the file; orders the file gives are read.
  const char* const keys[2][2] = {{"Order00", "Order01"}, {"Order10", "Order11"}};
  for (std::size_t k = 0; k < 2; ++k) {
    std::array<int, 2> v{r.SavedOrderMin[k], r.SavedOrderMax[k]};
    if (groups::MarkedInts(io, {keys[k][0], keys[k][1]}, v, r.OrderMark[k]) && IO::kReading)
      r.SavedOrderMin[k] = v[0], r.SavedOrderMax[k] = v[1];
  }
  io.Int("PllSource0", r.SavedPllSource[0], 0);
  io.Int("PllSource1", r.SavedPllSource[1], 0);
  io.Int("Thd0", r.SavedThd[0], 0);
  io.Int("Thd1", r.SavedThd[1], 0);
  io.Int("FftPoints0", r.FftPoints[0], 0);
  io.Int("FftPoints1", r.FftPoints[1], 0);
}

// A saved choice the block has no code for stays out of the block.
bool Fits(const char* field, int value, int count) {
  if (value >= 0 && value < count) return true;
  groups::LogSkipped(CHarmonics::kClassName, "SaveSetup",
                     groups::ValueError(QStringLiteral("SaveSetup::Parameter Error"), QString::fromLatin1(field),
                                        QString::number(value)));
  return false;
}

}  // namespace

int CHarmonics::QueryConfig(CEquipment& eq, int id, int element) {
  const Ctx c(eq, id);
  if (element != 0) return groups::Query(c, *this, kConfig, element);
  if (!HasDual(eq)) return 0;
  for (int e = 1; e <= Elements(eq); ++e) groups::Query(c, *this, kConfig, e);
  return 0;
}

int CHarmonics::SetConfig(CEquipment& eq, int id, int element) {
  return groups::Set(Ctx(eq, id), *this, kConfig, element);
}
int CHarmonics::QueryOrder(CEquipment& eq, int id, int group) {
  return groups::Query(Ctx(eq, id), *this, kOrder, group);
}
int CHarmonics::SetOrder(CEquipment& eq, int id, int group) { return groups::Set(Ctx(eq, id), *this, kOrder, group); }
int CHarmonics::QueryPllSource(CEquipment& eq, int id, int group) {
  return groups::Query(Ctx(eq, id), *this, kPll, group);
}
int CHarmonics::SetPllSource(CEquipment& eq, int id, int group) { return groups::Set(Ctx(eq, id), *this, kPll, group); }
int CHarmonics::QueryThd(CEquipment& eq, int id, int group) { return groups::Query(Ctx(eq, id), *this, kThd, group); }
int CHarmonics::SetThd(CEquipment& eq, int id, int group) { return groups::Set(Ctx(eq, id), *this, kThd, group); }
int CHarmonics::QueryFftPoints(CEquipment& eq, int id, int) { return groups::Query(Ctx(eq, id), *this, kFft); }
int CHarmonics::SetFftPoints(CEquipment& eq, int id, int) { return groups::Set(Ctx(eq, id), *this, kFft); }

int CHarmonics::Load(CEquipment& eq, int id, int) {
  const Ctx c(eq, id);
  return groups::Guard(CHarmonics::kClassName, "Load", groups::Post::Yes, [&] {
    const int n = Elements(eq);
    const int harmonicGroups = HasDual(eq) ? 2 : 1;
    groups::Query(c, *this, kConfig, 1);
    for (int e = 2; e <= 6; ++e) {
      if (n >= e) groups::Query(c, *this, kConfig, e);
    }
    for (int g = 1; g <= harmonicGroups; ++g) {
      groups::Query(c, *this, kOrder, g);
      groups::Query(c, *this, kPll, g);
      groups::Query(c, *this, kThd, g);
    }
    groups::Query(c, *this, kFft);
  });
}

int CHarmonics::Save(CEquipment& eq, int id, int group, int mask) {
  const Ctx c(eq, id);
  const auto bits = static_cast<unsigned>(mask);
  return groups::Guard(CHarmonics::kClassName, "Save", groups::Post::Yes, [&] {
    const int n = Elements(eq);
    // The element bits name their element whatever the group index.
    for (int e = 1; e <= 6; ++e) {
      if ((bits & (0x4u << (e - 1))) != 0 && n >= e) groups::Set(c, *this, kConfig, e, CHarmonics::kClassName);
    }
    // Group 0 is both groups, also where only one exists.
    auto perGroup = [&](unsigned selected, const Setting<R>& setting) {
      if ((bits & selected) == 0) return;
      if (group != 0) {
        groups::Set(c, *this, setting, group, CHarmonics::kClassName);
        return;
      }
      groups::Set(c, *this, setting, 1, CHarmonics::kClassName);
      groups::Set(c, *this, setting, 2, CHarmonics::kClassName);
    };
    perGroup(0x1E000, kOrder);
    perGroup(0x1800, kPll);
    perGroup(0x60000, kThd);
    if ((bits & 0x180000) != 0) groups::Set(c, *this, kFft, 0, CHarmonics::kClassName);
  });
}

int CHarmonics::LoadSetup(CEquipment& eq, int, std::span<const std::uint8_t> block) {
  const groups::BlockReader io(block);
  const int n = Elements(eq);
  const bool autoRate = io.Word16(kAutoWord) != 0;
  for (std::size_t k = 0; k < 6; ++k) {
    SavedConfig[k] = io.Word16(kConfigOffset + 2 * k);
    Config[k] = autoRate ? 0 : SavedConfig[k];
  }
  for (std::size_t k = 0; k < 2; ++k) {
    SavedOrderMin[k] = io.Word16(kOrderMinOffset + 2 * k);
    SavedOrderMax[k] = static_cast<int>(io.Word32(kOrderMaxOffset + 4 * k));
    OrderMark[k].MarkRead();
    SavedPllSource[k] = SourceFromBlockCode(n, io.Word16(kPllOffset + 2 * k));
    SavedThd[k] = io.Word16(kThdOffset + 2 * k);
    const bool fixed = autoRate && k == 1;
    OrderMin[k] = fixed ? 1 : SavedOrderMin[k];
    OrderMax[k] = fixed ? 100 : SavedOrderMax[k];
    PllSource[k] = fixed ? 0 : SavedPllSource[k];
    Thd[k] = fixed ? 0 : SavedThd[k];
  }
  const int fftCode = (block[kFftOffset] << 8) | block[kFftOffset + 1];
  FftPoints[0] = fftCode == kFft1024Code ? 1 : 0;
  FftPoints[1] = 0;
  return 0;
}

int CHarmonics::SaveSetup(CEquipment& eq, int, std::span<std::uint8_t> block) {
  return groups::Guard(CHarmonics::kClassName, "Save", groups::Post::No, [&] {
    groups::BlockWriter io(block);
    const int n = Elements(eq);
    for (std::size_t k = 0; k < 6; ++k) {
      if (Fits("Config", SavedConfig[k], 2)) io.I16(kConfigOffset + 2 * k, SavedConfig[k]);
    }
    for (std::size_t k = 0; k < 2; ++k) {
      // Both orders go in together, the lowest not above the highest, as the
      // order command takes them; unread ones leave the instrument's own.
      if (!OrderMark[k].Unread() && qx7300::blockfield::Takes(CHarmonics::kClassName, "OrderMin", SavedOrderMin[k], kOrderMinLimits) &&
          qx7300::blockfield::Takes(CHarmonics::kClassName, "OrderMax", SavedOrderMax[k],
                                    {static_cast<double>(SavedOrderMin[k]), kOrderMaxLimits.high})) {
        io.I16(kOrderMinOffset + 2 * k, SavedOrderMin[k]);
        io.I32(kOrderMaxOffset + 4 * k, SavedOrderMax[k]);
      }
      if (Fits("PllSource", SavedPllSource[k], 2 * n + 1))
        io.I16(kPllOffset + 2 * k, SourceToBlockCode(n, SavedPllSource[k]));
      if (Fits("Thd", SavedThd[k], 2)) io.I16(kThdOffset + 2 * k, SavedThd[k]);
    }
    if (Fits("FftPoints", FftPoints[0], 2)) {
      io.U8(kFftOffset, 0);
      io.U8(kFftOffset + 1, FftPoints[0] == 1 ? kFft1024Code : 0);
    }
  });
}

void CHarmonics::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CHarmonics", eq.IsDualHarmonicsEnable() || eq.IsOptionG5(), "Not /G6 and /G5", file, section, map,
                 [this](inifields::FieldWriter& io) { IniFields(io, *this); });
}

void CHarmonics::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile("CHarmonics", eq.IsDualHarmonicsEnable() || eq.IsOptionG5(), "Not /G6 and /G5", file, section,
                   [&](inifields::FieldReader& io) {
                     IniFields(io, *this);
                     const bool autoRate = IsRateAuto(eq);
                     const int n = Elements(eq);
                     for (std::size_t k = 0; k < 6; ++k) Config[k] = autoRate ? 0 : SavedConfig[k];
                     OrderMin[0] = SavedOrderMin[0];
                     OrderMax[0] = SavedOrderMax[0];
                     PllSource[0] = SavedPllSource[0];
                     Thd[0] = SavedThd[0];
                     if (autoRate) {
                       OrderMin[1] = 1, OrderMax[1] = 100, PllSource[1] = 0, Thd[1] = 0;
                     } else {
                       OrderMin[1] = SavedOrderMin[1];
                       OrderMax[1] = SavedOrderMax[1];
                       Thd[1] = SavedThd[1];
                       // A file written for six elements names EXT 12; it
                       // is EXT of this instrument's count.
                       PllSource[1] = SavedPllSource[1] >= 12 ? SavedPllSource[1] + 2 * n - 12 : SavedPllSource[1];
                     }
                   });
}

}  // namespace qx7300
