/*
 * Holds the QX110's range tables, starts the instrument up and fills the name and range lists.
 * Initialize runs the base class's start, takes the options from OptionText and then sets up
 * status reporting; the QX130 class follows the same path and afterwards picks its series member.
 * The lists are built anew at each call from the driver's state, such as the element limit, the
 * options, the crest factor, the current input and the harmonic mode, so those that depend on
 * options need Initialize first. A range is named by its row's position in the fixed tables, not
 * by its place in a filtered list.
 */
#include "models/qx410/CEqQX110.h"

#include "instrument/SettingRecords.h"
#include "models/common/GroupReply.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/GroupFrame.h"

namespace {

// Bits of a row's groupFlags: 1 or 2 for the crest factor it belongs to, 128 for an AUTO row. The
// current table adds 0x10 and 0x20 for the sensor inputs; none of these overlap, so each can be
// tested alone.
constexpr int kVoltCf3 = 1, kVoltCf6 = 2, kAuto = 128;

// The kind ends up in groupFlags, where the list functions filter on it. The row number must equal
// the entry's position, because GetRange indexes the tables with the row the Range group holds.
RangeEntry Row(int row, const char* label, const char* token, const char* number, float value, int unit, int kind) {
  RangeEntry e;
  e.row = row;
  e.label = QString::fromLatin1(label);
  e.command = QString::fromLatin1(token);
  e.number = QString::fromLatin1(number);
  e.value = value;
  e.unitCode = unit;
  e.enableMask = 1;
  e.groupFlags = kind;
  return e;
}

// The match is exact, so callers trim the reply first. Any other reply gives back the value passed
// in, which lets Initialize keep the filter setting it already had.
int StatusRow(const QString& reply, int unchanged) {
  const char* const rows[] = {"RISE", "FALL", "BOTH", "NEV"};
  for (int k = 0; k < 4; ++k)
    if (reply == QLatin1String(rows[k])) return k;
  return unchanged;
}

}  // namespace

// Rows 0 to 6 belong to crest factor 3 and rows 7 to 13 to crest factor 6, whose ranges are half
// as large (15 V in row 0, 7.5 V in row 7). Labels repeat between the halves, 15 V being both row
// 0 and row 8, so a label alone does not identify a range. An AUTO row carries the highest range
// of its half as its value.
const std::vector<RangeEntry>& CEqQX110::VoltageRangeTable() {
  static const std::vector<RangeEntry> rows = {
      Row(0, "15 V", "15.0E+00", "15", 15, 4, kVoltCf3),
      Row(1, "30 V", "30.0E+00", "30", 30, 4, kVoltCf3),
      Row(2, "60 V", "60.0E+00", "60", 60, 4, kVoltCf3),
      Row(3, "150 V", "150.0E+00", "150", 150, 4, kVoltCf3),
      Row(4, "300 V", "300.0E+00", "300", 300, 4, kVoltCf3),
      Row(5, "600 V", "600.0E+00", "600", 600, 4, kVoltCf3),
      Row(6, "AUTO", "AUTO", "AUTO", 600, 4, kVoltCf3 + kAuto),
      Row(7, "7.5 V", "7.5E+00", "7.5", 7.5f, 4, kVoltCf6),
      Row(8, "15 V", "15.0E+00", "15", 15, 4, kVoltCf6),
      Row(9, "30 V", "30.0E+00", "30", 30, 4, kVoltCf6),
      Row(10, "75 V", "75.0E+00", "75", 75, 4, kVoltCf6),
      Row(11, "150 V", "150.0E+00", "150", 150, 4, kVoltCf6),
      Row(12, "300 V", "300.0E+00", "300", 300, 4, kVoltCf6),
      Row(13, "AUTO", "AUTO", "AUTO", 300, 4, kVoltCf6 + kAuto),
      RangeEntry{},
  };
  return rows;
}

// The kind combines a crest factor bit with a sensor bit: 0x21 is crest factor 3 with the EXT2
// sensor, 0x12 crest factor 6 with EXT1. The crest factor 6 rows begin at 19. A row inserted
// before others shifts their numbers, and those numbers are what the Range group and the records
// carry.
const std::vector<RangeEntry>& CEqQX110::CurrentRangeTable() {
  // The lambda runs once, at the first call; later calls return the same vector, so references to
  // it stay valid.
  static const std::vector<RangeEntry> rows = [] {
    struct R {
      const char* label;
      const char* token;
      const char* number;
      float value;
      int unit;
      int kind;
    };
    const R table[] = {
        {"5 mA", "0.005E+00", "5", 0.005f, 3, 1},
        {"10 mA", "0.010E+00", "10", 0.01f, 3, 1},
        {"20 mA", "0.020E+00", "20", 0.02f, 3, 1},
        {"50 mA", "0.050E+00", "50", 0.05f, 3, 1},
        {"100 mA", "0.100E+00", "100", 0.1f, 3, 1},
        {"200mA", "0.200E+00", "200", 0.2f, 3, 1},
        {"0.5A", "0.500E+00", "0.5", 0.5f, 1, 1},
        {"1A", "1.000E+00", "1", 1, 1, 1},
        {"2A", "2.000E+00", "2", 2, 1, 1},
        {"5A", "5.000E+00", "5", 5, 1, 1},
        {"10A", "10.000E+00", "10", 10, 1, 1},
        {"20A", "20.000E+00", "20", 20, 1, 1},
        {"AUTO", "AUTO", "AUTO", 20, 1, 1 + kAuto},
        {"Ext 50mV", "50.0E-03", "50", 0.05f, 6, 0x21},
        {"Ext 100mV", "100.0E-03", "100", 0.1f, 6, 0x21},
        {"Ext 200mV", "200.0E-03", "200", 0.2f, 6, 0x21},
        {"Ext 2.5V", "2.5E+00", "2.5", 2.5f, 4, 0x11},
        {"Ext 5V", "5.0E+00", "5", 5, 4, 0x11},
        {"Ext 10V", "10.0E+00", "10", 10, 4, 0x11},
        {"2.5 mA", "2.5E-03", "2.5", 0.0025f, 3, 2},
        {"5 mA", "0.005E+00", "5", 0.005f, 3, 2},
        {"10 mA", "0.010E+00", "10", 0.01f, 3, 2},
        {"25 mA", "0.025E+00", "25", 0.025f, 3, 2},
        {"50 mA", "0.050E+00", "50", 0.05f, 3, 2},
        {"100 mA", "0.100E+00", "100", 0.1f, 3, 2},
        {"250 mA", "0.250E+00", "250", 0.25f, 3, 2},
        {"0.5A", "0.5E+00", "0.5", 0.5f, 1, 2},
        {"1A", "1.0E+00", "1", 1, 1, 2},
        {"2.5A", "2.5E+00", "2.5", 2.5f, 1, 2},
        {"5A", "5.0E+00", "5", 5, 1, 2},
        {"10A", "10.0E+00", "10", 10, 1, 2},
        {"AUTO", "AUTO", "AUTO", 10, 1, 2 + kAuto},
        {"Ext 25mV", "25.0E-03", "25", 0.025f, 6, 0x22},
        {"Ext 50mV", "50.0E-03", "50", 0.05f, 6, 0x22},
        {"Ext 100mV", "100.0E-03", "100", 0.1f, 6, 0x22},
        {"Ext 1.25V", "1.25E+00", "1.25", 1.25f, 4, 0x12},
        {"Ext 2.5V", "2.5E+00", "2.5", 2.5f, 4, 0x12},
        {"Ext 5V", "5.0E+00", "5", 5, 4, 0x12},
    };
    std::vector<RangeEntry> out;
    int row = 0;
    // Numbering the rows while copying them keeps each row number equal to its index.
    for (const R& r : table) out.push_back(Row(row++, r.label, r.token, r.number, r.value, r.unit, r.kind));
    out.push_back(RangeEntry{});
    return out;
  }();
  return rows;
}

OptionWordList CEqQX110::OptionWords() const { return CEqQX410::kOptionWords; }

// The order of the tests decides when several words are present: EXT2 overrides EXT1, and CMP with
// DA12 sets the channel count to 4 and then to 12.
void CEqQX110::ReadOptions() {
  const auto has = [this](const char* word) { return OptionText.contains(QLatin1String(word)); };
  if (has("EXT1")) OptionEX = 1;
  if (has("EXT2")) OptionEX = 2;
  if (has("HARM")) OptionHarmonics = true;
  if (has("CMP")) OptionComparator = true, DAChannelCount = 4;
  if (has("DA4")) DAChannelCount = 4;
  if (has("DA12")) DAChannelCount = 12;
}

int CEqQX110::Initialize(int flag) {
  // A nonzero result of the base start is returned unchanged, before any option is read or any
  // status command is sent.
  if (const int result = CEquipment::Initialize(flag)) return result;
  ReadOptions();
  return qx410::Guard(kClassName, "Initialize", [&] {
    // The enable word and both filters are read before the commands below overwrite them, so the
    // members hold what the instrument had on connection.
    StatusEnable = groups::ReplyInt(qx410::Ask(*this, DeviceId, QStringLiteral(":STAT:EESE?")));
    StatusFilter[0] = StatusRow(qx410::Ask(*this, DeviceId, QStringLiteral(":STAT:FILT1?")).trimmed(), StatusFilter[0]);
    StatusFilter[1] = StatusRow(qx410::Ask(*this, DeviceId, QStringLiteral(":STAT:FILT2?")).trimmed(), StatusFilter[1]);
    const int qmes = groups::ReplyInt(qx410::Ask(*this, DeviceId, QStringLiteral(":STAT:QMES?")));
    qx410::Send(*this, DeviceId, QStringLiteral(":STAT:EESE 3"));
    qx410::Send(*this, DeviceId, QStringLiteral(":STAT:FILT1 FALL"));
    qx410::Send(*this, DeviceId, QStringLiteral(":STAT:FILT2 FALL"));
    if (qmes == 0) qx410::Send(*this, DeviceId, QStringLiteral(":STAT:QMES ON"));
    QString error;
    QueryStatusError(error);
    SetStatusClear();
  });
}

int CEqQX130::Initialize(int flag) {
  const int result = CEqQX110::Initialize(flag);
  if (result != 0) return result;
  // Either text is enough to identify the member. If neither holds a known number the member keeps
  // its value, 1 by default; if both numbers turn up, the later test wins.
  if (Model.contains(QLatin1String("531502")) || IdentReply.contains(QLatin1String("531502"))) SeriesMember = 1;
  if (Model.contains(QLatin1String("531503")) || IdentReply.contains(QLatin1String("531503"))) SeriesMember = 2;
  return 0;
}

void CEqQX110::GetWiringName(QStringList& out) const {
  const struct {
    const char* name;
    int minimum;
  } rows[] = {{"1P2W", 1}, {"1P3W", 2}, {"3P3W", 2}, {"3P4W", 3}, {"3V3A", 3}};
  // The minimum is the number of elements a wiring needs: a limit of 1 lists only 1P2W, a limit of
  // 2 adds 1P3W and 3P3W.
  for (const auto& r : rows)
    if (r.minimum <= GetElementLimit()) out << QLatin1String(r.name);
}

void CEqQX110::GetItemName189(QStringList& out) const {
  out << QStringLiteral("100 mSec") << QStringLiteral("250 mSec") << QStringLiteral("500 mSec")
      << QStringLiteral("1 Sec") << QStringLiteral("2 Sec") << QStringLiteral("5 Sec");
}
void CEqQX110::GetItemName190(QStringList& out) const {
  out << QStringLiteral("V") << QStringLiteral("A") << QStringLiteral("OFF");
}
void CEqQX110::GetItemName192(QStringList& out) const {
  out << QStringLiteral("Linear") << QStringLiteral("Exponetial");
}
void CEqQX110::GetItemName193(QStringList& out) const {
  out << QStringLiteral("8") << QStringLiteral("16") << QStringLiteral("32") << QStringLiteral("64");
}
void CEqQX110::GetItemName207(QStringList& out) const { out << QStringLiteral("IEC") << QStringLiteral("CSA"); }

void CEqQX110::GetItemNameList(QStringList& names, QStringList& units, int area, int mask) const {
  // A nonzero mask takes precedence over the area. Without one, an area outside 0 to 2 gives no
  // bits, so no row matches and nothing is appended.
  const int bits = mask != 0 ? mask : area >= 0 && area < 3 ? qx110::kAreaBits[area] : 0;
  const auto table = Display.HarmonicMode != 0 ? qx110::HarmonicFunctionTable() : qx110::NormalFunctionTable();
  // Name and unit are appended together, so an index into one list fits the other.
  for (const qx110::FunctionRow& r : table)
    if (r.mask & bits) names << QLatin1String(r.display), units << QLatin1String(r.unit);
}

void CEqQX110::GetElementSigmaNameList(QStringList& out, bool) const {
  for (int e = 1; e <= GetElementLimit(); ++e) out << QString::number(e);
}

void CEqQX110::GetOrderNameList(QStringList& out, bool) const {
  for (int k = 1; k <= GetMaxHarmonicOrder(); ++k) out << QString::number(k);
}

void CEqQX110::GetFileName(QStringList& out) const {
  for (int k = 1; k <= GetFileNum(); ++k) out << QStringLiteral("File%1").arg(k);
}

void CEqQX110::GetElementUIName(QStringList& out) const {
  // Voltage and current alternate per element: a limit of 2 would give V1, A1, V2, A2.
  for (int e = 1; e <= GetElementLimit(); ++e) out << QStringLiteral("V%1").arg(e) << QStringLiteral("A%1").arg(e);
}

// The two outputs grow in step: indexes holds each row's place in the full table, since its place
// in the filtered list differs. At crest factor 6 the first entry is 7.5 V with index 7.
void CEqQX110::GetVoltageRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes) const {
  const int bit = GetCrestFactor() == 6 ? 2 : 1;
  const auto& table = VoltageRangeTable();
  for (std::size_t k = 0; k < table.size(); ++k)
    if ((table[k].groupFlags & bit) && !(table[k].groupFlags & kAuto)) {
      rows.push_back(table[k]);
      indexes.push_back(int(k));
    }
}

void CEqQX110::GetCurrentRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes, bool) const {
  const int bit = GetCrestFactor() == 6 ? 2 : 1;
  // Direct input asks for rows without a sensor bit. With the sensor input but no sensor option
  // the value is -1, which no row's bits can equal, so the list stays empty.
  const int sensor = Range.External != 0 ? (OptionEX == 1 ? 0x10 : OptionEX == 2 ? 0x20 : -1) : 0;
  const auto& table = CurrentRangeTable();
  for (std::size_t k = 0; k < table.size(); ++k) {
    const int kind = table[k].groupFlags;
    if (!(kind & bit) || (kind & kAuto) || (kind & 0x30) != sensor) continue;
    rows.push_back(table[k]);
    indexes.push_back(int(k));
  }
}

bool CEqQX110::IsSettingPanelEnable(int settingKey) const { return settingKey == int(SettingKey::Range); }
