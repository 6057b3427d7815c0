#include "models/qx8500/CSystem.h"

#include <QStringList>

#include <algorithm>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"

namespace qx8500 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

constexpr Token kModes[] = {{"DEF"}, {"USER"}};
constexpr const char* kColorNames[] = {"BACK", "GRAT", "CURS", "U1", "I1", "U2", "I2", "U3", "I3", "U4", "I4"};

int& Mode(CSystem& r, int) { return r.GraphColorMode; }

const Setting<CSystem> kMode{.queryName = "QueryLcdColorGraphMode",
                             .setName = "SetLcdColorGraphMode",
                             .query = ":SYST:LCD:COL:GRAP:MODE?",
                             .set = ":SYST:LCD:COL:GRAP:MODE %s",
                             .fields = {groups::ChoiceField<CSystem>(Mode, kModes, "GraphColorMode")}};

// A colour that no "r,g,b" names: what a file's colour of no place in the
// instrument's range leaves in the record until it is skipped.
constexpr int kNoColor = -1;

// "r,g,b", three whole numbers of 0 to 255, into a colour; kNoColor for
// any other text (a component missing or beyond 255 is no colour, and
// wrapping it would name one the text never did).
int ColorOf(const QString& text) {
  const QStringList parts = text.trimmed().split(QLatin1Char(','));
  if (parts.size() != 3) return kNoColor;
  int color = 0;
  for (int k = 0; k < 3; ++k) {
    bool ok = false;
    const int c = parts[k].trimmed().toInt(&ok);
    if (!ok || c < 0 || c > 255) return kNoColor;
    color |= c << (8 * k);
  }
  return color;
}

QString TextOf(int color) {
  return QString::asprintf("%d,%d,%d", color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}

// A clock reply's three numbers, its quotes dropped; a missing part is 0.
// A part that is no whole number within its field's limits (`high`) fails
// the query rather than wrapping into a clock.
void ClockParts(QString reply, QChar separator, const int (&high)[3], int out[3]) {
  reply.remove(QLatin1Char('"'));
  const QStringList parts = reply.split(separator);
  groups::ParseReply(QStringLiteral("QuerySystemTime::Error"), [&] {
    for (int k = 0; k < 3; ++k) out[k] = k < parts.size() ? groups::ReplyIntIn(parts[k], 0, high[k]) : 0;
  });
}

// The instrument writes a two-digit year; a four-digit one is taken as it
// is, to 9999.
constexpr int kDateHigh[3] = {9999, 12, 31};
constexpr int kTimeHigh[3] = {23, 59, 60};

template <class IO>
void SystemIniFields(IO& io, CSystem& r) {
  io.Int("GraphColorMode", r.GraphColorMode, 0);
  for (int i = 0; i < CSystem::kColors; ++i) {
    QString text = TextOf(r.GraphColor[std::size_t(i)]);
    io.Text(inifields::Key("GraphColor", i), text, QString());
    // No text is black, the record's first colour.
    if constexpr (IO::kReading) r.GraphColor[std::size_t(i)] = text.trimmed().isEmpty() ? 0 : ColorOf(text);
  }
}

}  // namespace

int CSystem::ColorCount(int elements) { return elements >= 1 && elements <= 4 ? 3 + 2 * elements : 3; }
const char* CSystem::ColorName(int position) {
  return position >= 0 && position < kColors ? kColorNames[position] : "";
}

int CSystem::QueryLcdColorGraphMode(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kMode); }
int CSystem::SetLcdColorGraphMode(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kMode); }

int CSystem::QueryLcdColorGraphColor(CEquipment& eq, int id) {
  const int count = ColorCount(eq.GetElementNum(false));
  auto read = GraphColor;
  for (int i = 0; i < count; ++i) {
    QString reply;
    if (eq.Query(id, QStringLiteral(":SYST:LCD:COL:GRAP:%1?").arg(QLatin1String(kColorNames[i])), reply) != 0)
      groups::Throw("QueryLcdColorGraphColor", "::Error");
    // "r,g,b", each 0 to 255, or the query fails: a component beyond is no
    // colour, and cutting it to 8 bits would name one the instrument never
    // showed. Every colour is read before any is kept.
    int rgb[3] = {0, 0, 0};
    groups::ParseReply(QStringLiteral("QueryLcdColorGraphColor::Error"), [&] {
      groups::ReplyIntList(reply, {{&rgb[0], 0, 255}, {&rgb[1], 0, 255}, {&rgb[2], 0, 255}}, groups::MissingPart::Exact);
    });
    read[std::size_t(i)] = rgb[0] | rgb[1] << 8 | rgb[2] << 16;
  }
  std::copy(read.begin(), read.begin() + count, GraphColor.begin());
  return 0;
}

int CSystem::SetLcdColorGraphColor(CEquipment& eq, int id) {
  const int count = ColorCount(eq.GetElementNum(false));
  for (int i = 0; i < count; ++i) {
    // A colour of no place (from a file) is skipped while a file is applied;
    // the others still go.
    groups::SkipRefused(kClassName, "SetLcdColorGraphColor", [&] {
      const int color = GraphColor[std::size_t(i)];
      if (color < 0 || color > 0xffffff)
        groups::ThrowValue("SetLcdColorGraphColor", QStringLiteral("GraphColor%1").arg(i), QString::number(color));
      const QString command =
          QStringLiteral(":SYST:LCD:COL:GRAP:%1 %2").arg(QLatin1String(kColorNames[i]), TextOf(color));
      if (eq.Set(id, command) != 0) groups::Throw("SetLcdColorGraphColor", "::Error");
    });
  }
  return QueryLcdColorGraphColor(eq, id);
}

int CSystem::QuerySystemTime(CEquipment& eq, int id) {
  SystemTime = fw::SYSTEMTIME{};
  QString reply;
  if (eq.Query(id, QStringLiteral(":SYST:DATE?"), reply) != 0) groups::Throw("QuerySystemTime", "::Error");
  int ymd[3];
  ClockParts(reply, QLatin1Char('/'), kDateHigh, ymd);
  SystemTime.wYear = static_cast<fw::WORD>(ymd[0] < 100 ? ymd[0] + 2000 : ymd[0]);
  SystemTime.wMonth = static_cast<fw::WORD>(ymd[1]);
  SystemTime.wDay = static_cast<fw::WORD>(ymd[2]);
  if (eq.Query(id, QStringLiteral(":SYST:TIME?"), reply) != 0) groups::Throw("QuerySystemTime", "::Error");
  int hms[3];
  ClockParts(reply, QLatin1Char(':'), kTimeHigh, hms);
  SystemTime.wHour = static_cast<fw::WORD>(hms[0]);
  SystemTime.wMinute = static_cast<fw::WORD>(hms[1]);
  SystemTime.wSecond = static_cast<fw::WORD>(hms[2]);
  return 0;
}

int CSystem::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    QueryLcdColorGraphMode(eq, id);
    QueryLcdColorGraphColor(eq, id);
  });
}

int CSystem::Save(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Save", groups::Post::No, [&] {
    SetLcdColorGraphMode(eq, id);
    SetLcdColorGraphColor(eq, id);
  });
}

void CSystem::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CSystem", true, "", file, section, map,
                 [this](inifields::FieldWriter& io) { SystemIniFields(io, *this); });
}

void CSystem::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  groups::FromFile("CSystem", true, "", file, section,
                   [this](inifields::FieldReader& io) { SystemIniFields(io, *this); });
}

}  // namespace qx8500
