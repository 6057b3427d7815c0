#include "models/qx410/CDAOutput.h"

#include <QStringList>

#include <cmath>
#include <optional>

#include "base/AppLog.h"
#include "base/CQxException.h"
#include "core/IniFields.h"
#include "framework/Numbers.h"
#include "instrument/CEquipment.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/GroupReply.h"
#include "models/common/IniValues.h"
#include "models/qx410/GroupFrame.h"
#include "models/qx410/ItemTokens.h"

namespace qx410 {

namespace {

constexpr const char* kModes[] = {"FIX", "MAN", "COMP"};

// The channels an argument addresses; a channel above the count throws the
// operation's "Parameter Error".
std::pair<int, int> ChannelRange(const CEquipment& eq, int channel, const char* operation) {
  const int n = eq.GetDAOutputNum();
  if (channel < 0 || channel > n) throw CQxException(QLatin1String(operation) + QStringLiteral("::Parameter Error"));
  return channel == 0 ? std::pair{1, n} : std::pair{channel, channel};
}

bool Present(const CEquipment& eq) { return eq.GetDAOutputNum() != 0; }

// The largest rate of a channel either way.
constexpr double kRateLimit = 9.999e12;

void LogEnd(const char* method, bool present) {
  WriteAppLog(QString(), QStringLiteral("CDAOutput"), QString::fromLatin1(method), QStringLiteral("End"),
              present ? QString() : QStringLiteral("Not /DA"), LogDebug);
}

}  // namespace

QString CDAOutput::ItemText(const Channel& c) {
  if (c.function == 0) return QStringLiteral("NONE");
  bool noElement = false;
  const QString token = ItemFunctionToken(c.function - 1, kKindDAOutput, &noElement);
  if (noElement) return token;
  return token + QLatin1Char(',') + (c.element > 2 ? QStringLiteral("SIGMA") : QString::number(c.element + 1));
}

int CDAOutput::Load(CEquipment& eq, int id) {
  return Guard(kClassName, "Load", [&] {
    if (!Present(eq)) return;
    Preset = 2;
    QueryIrTime(eq, id);
    for (int c = 1; c <= eq.GetDAOutputNum(); ++c) {
      QueryChanel(eq, id, c);
      QueryMode(eq, id, c);
      QueryRate(eq, id, c);
    }
  });
}

int CDAOutput::Save(CEquipment& eq, int id, int channel, int mask) {
  return Guard(kClassName, "Save", [&] {
    if (!Present(eq)) return;
    SetPreset(eq, id);
    if (mask & 0x800) SaveStep(kClassName, [&] { SetIrTime(eq, id); });
    if (mask & (0x2 | 0x4)) SaveStep(kClassName, [&] { SetChanel(eq, id, channel); });
    if (mask & 0x10) SaveStep(kClassName, [&] { SetMode(eq, id, channel); });
    if (mask & (0x20 | 0x40)) SaveStep(kClassName, [&] { SetRate(eq, id, channel); });
  });
}

void CDAOutput::SetPreset(CEquipment& eq, int id) {
  if (!Present(eq) || (Preset != 0 && Preset != 1)) return;
  Send(eq, id, QStringLiteral(":AOUT:PRES %1").arg(QLatin1String(Preset == 0 ? "NORM" : "INTEG")));
  QueryChanel(eq, id, 0);
}

void CDAOutput::QueryIrTime(CEquipment& eq, int id) {
  if (!Present(eq)) return;
  const QString reply = Ask(eq, id, QStringLiteral(":AOUT:IRT?"));
  // A reply of fewer than three numbers is one the load goes on past:
  // nothing of it is stored and the rated time is unread. A time beyond a
  // time's limits fails the query and the rated time stays whole.
  const std::optional<std::array<int, 3>> time =
      groups::ParseReply(QStringLiteral(":AOUT:IRT? Error"), [&] { return groups::ReplyTimeIfWhole(reply); });
  if (!time) {
    IrTimeMark.MarkUnread();
    return;
  }
  IrHour = (*time)[0], IrMinute = (*time)[1], IrSecond = (*time)[2];
  IrTimeMark.MarkRead();
}

void CDAOutput::SetIrTime(CEquipment& eq, int id) {
  // An unread time is none the instrument reported: the instrument keeps
  // its own.
  if (!Present(eq) || IrTimeMark.Unread()) return;
  const int h = IrHour, m = IrMinute, s = IrSecond;
  groups::CheckTime("SetIrTime", "IrTime", h, m, s);
  Send(eq, id, QString::asprintf(":AOUT:IRT %d,%d,%d", h, m, s));
  QueryIrTime(eq, id);
  if (h != IrHour || m != IrMinute || s != IrSecond) throw CQxException(QStringLiteral("Setting Error"));
}

void CDAOutput::QueryChanel(CEquipment& eq, int id, int channel) {
  if (!Present(eq)) return;
  const auto [first, last] = ChannelRange(eq, channel, "QueryChanel");
  for (int c = first; c <= last; ++c) {
    const QString error = QStringLiteral("QueryChanel::Error");
    const QString reply = groups::Ask(eq, id, QString::asprintf(":AOUT:NORM:CHAN%d?", c), error).trimmed();
    Channel& ch = Channels[std::size_t(c - 1)];
    if (reply == QLatin1String("NONE")) {
      ch.function = 0;
      ch.element = -1;
      continue;
    }
    const QStringList parts = reply.split(QLatin1Char(','));
    // A function no row names fails the query: it is no function of ours.
    int function = 0;
    const auto rows = DAOutputItems();
    for (std::size_t k = 0; k < rows.size(); ++k)
      if (parts[0] == QLatin1String(rows[k].token)) function = static_cast<int>(k) + 1;
    if (function == 0) throw CQxException(error);
    ch.function = function;
    if (parts.size() > 1)
      ch.element = groups::ParseReply(error, [&] { return ParseElement(parts[1]); });
    else
      ch.element = -1;
    if (parts[0] == QLatin1String("MATH") || parts[0] == QLatin1String("TIME")) ch.element = 0;
  }
}

void CDAOutput::SetChanel(CEquipment& eq, int id, int channel) {
  if (!Present(eq)) return;
  const auto [first, last] = ChannelRange(eq, channel, "SetChanel");
  // Every channel's text first: a function beyond the table (from a file or
  // another instrument) has no token and is not sent.
  for (int c = first; c <= last; ++c) {
    const Channel& ch = Channels[std::size_t(c - 1)];
    if (ch.function < 0 || ch.function > 18)
      ThrowIndex(QStringLiteral("SetChanel"), "ChannelFunction", QString::number(ch.function));
  }
  QStringList sent;
  for (int c = first; c <= last; ++c) {
    sent.append(ItemText(Channels[std::size_t(c - 1)]));
    groups::Send(eq, id, QString::asprintf(":AOUT:NORM:CHAN%d ", c) + sent.back(), QStringLiteral("SetChanel::Error"));
  }
  QueryChanel(eq, id, channel);
  // An item the instrument refused (an element it lacks, say) is not
  // reported as set: the channel keeps the instrument's item, as read back.
  for (int c = first; c <= last; ++c)
    if (ItemText(Channels[std::size_t(c - 1)]) != sent[c - first]) throw CQxException(QStringLiteral("Setting Error"));
}

void CDAOutput::QueryMode(CEquipment& eq, int id, int channel) {
  if (!Present(eq)) return;
  const auto [first, last] = ChannelRange(eq, channel, "QueryMode");
  for (int c = first; c <= last; ++c) {
    const QString reply =
        groups::Ask(eq, id, QString::asprintf(":AOUT:NORM:MODE%d?", c), QStringLiteral("QueryMode::Error")).trimmed();
    int& mode = Channels[std::size_t(c - 1)].mode;
    int read = -1;
    for (int k = 0; k < 3 && read < 0; ++k)
      if (reply.compare(QLatin1String(kModes[k]), Qt::CaseInsensitive) == 0) read = k;
    // A mode of no list: the query fails and the channel keeps its mode.
    if (read < 0)
      read = groups::ParseReply(QStringLiteral("QueryMode::Error"),
                                [&] { return groups::UnmatchedPosition(reply, 3); });
    mode = read;
  }
}

void CDAOutput::SetMode(CEquipment& eq, int id, int channel) {
  if (!Present(eq)) return;
  const auto [first, last] = ChannelRange(eq, channel, "SetMode");
  for (int c = first; c <= last; ++c) {
    const int mode = Channels[std::size_t(c - 1)].mode;
    if (mode < 0 || mode > 2) ThrowIndex(QStringLiteral("SetMode"), "Mode", QString::number(mode));
  }
  for (int c = first; c <= last; ++c)
    groups::Send(eq, id,
                 QString::asprintf(":AOUT:NORM:MODE%d %s", c, kModes[Channels[std::size_t(c - 1)].mode]),
                 QStringLiteral("SetMode::SendData Error"));
  QueryMode(eq, id, channel);
}

void CDAOutput::QueryRate(CEquipment& eq, int id, int channel) {
  if (!Present(eq)) return;
  const auto [first, last] = ChannelRange(eq, channel, "QueryRate");
  for (int c = first; c <= last; ++c) {
    const QStringList parts =
        groups::Ask(eq, id, QString::asprintf(":AOUT:NORM:RATE%d?", c), QStringLiteral("QueryRate::Error"))
            .trimmed()
            .split(QLatin1Char(','));
    Channel& ch = Channels[std::size_t(c - 1)];
    ch.rateMax = parts.size() > 0 ? groups::ReplyFinite(parts[0]) : 0.0;
    ch.rateMin = parts.size() > 1 ? groups::ReplyFinite(parts[1]) : 0.0;
  }
}

void CDAOutput::SetRate(CEquipment& eq, int id, int channel) {
  if (!Present(eq)) return;
  const auto [first, last] = ChannelRange(eq, channel, "SetRate");
  // A rate that is no number, or one beyond what the instrument takes
  // (-9.999E+12 to 9.999E+12), has no place (from a file or a panel):
  // refused before anything is sent.
  for (int c = first; c <= last; ++c) {
    const Channel& ch = Channels[std::size_t(c - 1)];
    groups::CheckReal("SetRate", "RateMax", ch.rateMax, -kRateLimit, kRateLimit);
    groups::CheckReal("SetRate", "RateMin", ch.rateMin, -kRateLimit, kRateLimit);
  }
  for (int c = first; c <= last; ++c) {
    const Channel& ch = Channels[std::size_t(c - 1)];
    groups::Send(eq, id, QString::asprintf(":AOUT:NORM:RATE%d %1.3e,%1.3e", c, ch.rateMax, ch.rateMin),
                 QStringLiteral("SetRate::SendData Error"));
  }
  QueryRate(eq, id, channel);
}

void CDAOutput::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) const {
  LogStep("CDAOutput", "EquipmentToFile", "Start");
  if (!eq.IsDAOutputEnable()) return LogEnd("EquipmentToFile", false);
  if (!IrTimeMark.Unread()) {  // an unread time stays out of the file
    WriteInt(map, section, "IrTimeHour", IrHour, file);
    WriteInt(map, section, "IrTimeMinute", IrMinute, file);
    WriteInt(map, section, "IrTimeSecond", IrSecond, file);
  }
  for (int s = 0; s < kChannels; ++s) {
    const Channel& ch = Channels[std::size_t(s)];
    const auto key = [s](const char* name) { return KeyWithIndex(QLatin1String(name), s); };
    WriteIniString(map, section, key("ChannelFunction"), IntToText(ch.function), file);
    WriteIniString(map, section, key("ChannelElement"), IntToText(ch.element), file);
    WriteIniString(map, section, key("Mode"), IntToText(ch.mode), file);
    WriteIniString(map, section, key("RateMax"), RealToText(ch.rateMax), file);
    WriteIniString(map, section, key("RateMin"), RealToText(ch.rateMin), file);
  }
  LogEnd("EquipmentToFile", true);
}

void CDAOutput::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile("CDAOutput", eq.IsDAOutputEnable(), "Not /DA", file, section, [this](inifields::FieldReader& io) {
    // What one command sends together is read whole or not at all (a file
    // cut between its keys); a time taken is sent as the file gives it.
    int hms[3] = {IrHour, IrMinute, IrSecond};
    if (groups::MarkedInts(io, {"IrTimeHour", "IrTimeMinute", "IrTimeSecond"}, hms, IrTimeMark)) {
      for (int* at : {&IrHour, &IrMinute, &IrSecond}) inifields::ReadJournal::Note(*at);
      IrHour = hms[0], IrMinute = hms[1], IrSecond = hms[2];
    }
    for (int s = 0; s < kChannels; ++s) {
      Channel& ch = Channels[std::size_t(s)];
      if (!io.CutShort({{"ChannelFunction", s}, {"ChannelElement", s}})) {
        io.Int({"ChannelFunction", s}, ch.function, 0);
        io.Int({"ChannelElement", s}, ch.element, 0);
      }
      io.Int({"Mode", s}, ch.mode, 0);
      if (!io.CutShort({{"RateMax", s}, {"RateMin", s}})) {
        io.Real({"RateMax", s}, ch.rateMax, "0.0", "%f");
        io.Real({"RateMin", s}, ch.rateMin, "0.0", "%f");
      }
    }
  });
}

}  // namespace qx410
