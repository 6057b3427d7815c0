// The QX9600's range lists, current-range texts, range status and module
// check.

#include <bit>
#include <cmath>
#include <cstdint>

#include "base/AppLog.h"
#include "base/CQxException.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "framework/Numbers.h"
#include "framework/Profile.h"
#include "models/common/DataLayout.h"
#include "models/common/IntegrationStatus.h"
#include "models/common/SpecialValues.h"
#include "models/common/UnitValue.h"
#include "models/qx9600/CEqQX9600.h"

namespace {

// Group bits of a current range's `groupFlags`. The two lowest bits are apart from them: 0x1 marks
// a row of crest factor 3, 0x2 one of crest factor 6.
constexpr int kExternalBit = 0x20;
constexpr int k5ABit = 0x10;
// The number of floats expected in the block. The highest position that OwnPositions gives is 75,
// the state of element 7.
constexpr int kPrimeValues = 82;
constexpr int kTextGroup = 17;
constexpr int kTextModuleDiffers = 1001;

// The motor and aux inputs' analog ranges, as the range status reports them.
constexpr const char* kAnalogRanges[] = {"1.0E+00", "2.0E+00", "5.0E+00", "10.0E+00", "20.0E+00"};

// The row of the analog range table whose value equals `value` in single
// precision; 0 when none does.
int AnalogRange(float value) {
  // Exact comparison works because both sides are single precision: 10.0 finds row 3. The sign
  // must be removed by the caller. A result of 0 may mean a match with the first row or no match
  // at all.
  for (std::size_t i = 0; i < std::size(kAnalogRanges); ++i)
    if (static_cast<float>(fw::atof(QByteArray(kAnalogRanges[i]))) == value) return static_cast<int>(i);
  return 0;
}

// A value of the block; `ok` false (and 0) for a position outside it.
float ValueAt(const std::vector<float>& block, long long at, bool* ok) {
  // `ok` is cleared here but not set, so a caller sets it to true once and can test several reads
  // together afterwards.
  if (at < 0 || at >= static_cast<long long>(block.size())) {
    *ok = false;
    return 0.0f;
  }
  return block[static_cast<std::size_t>(at)];
}

// Where the records of a range-status block lie (-1: not in the block).
struct PrimePositions {
  // For voltage and current this is the start of the record, and the reader adds 1 or 2 to reach
  // the other floats. The channel arrays below point at the value itself.
  std::array<long long, CEqQX9600::kMaxElements> voltage{};  // auto flag, reserved, value
  std::array<long long, CEqQX9600::kMaxElements> current{};  // auto flag, terminal, value
  std::array<long long, 8> channel{};                        // the range value of each MTR unit's channel (4 per unit)
  std::array<long long, 8> auxChannel{};
  std::array<long long, CEqQX9600::kMaxElements> states{};
};

// The block that ":NUM:PRIM? 0" returns: records of three floats from
// position 3 (voltage of elements 1 to 7, current of elements 1 to 7, the
// eight MTR channels), then the seven integration states.
PrimePositions OwnPositions() {
  // Element 1 has its voltage record at 3 and its current record at 24, element 7 at 21 and 42.
  // The channel values lie at 47, 50 and so on up to 68, and the states at 69 to 75.
  PrimePositions p;
  for (int e = 0; e < CEqQX9600::kMaxElements; ++e) {
    p.voltage[static_cast<std::size_t>(e)] = 3 * (e + 1);
    p.current[static_cast<std::size_t>(e)] = 3 * (e + 8);
    p.states[static_cast<std::size_t>(e)] = 69 + e;
  }
  // This block has one record per MTR channel, whether the unit serves motors or aux inputs, so
  // both arrays get the same positions.
  for (int c = 0; c < 8; ++c)
    p.channel[static_cast<std::size_t>(c)] = p.auxChannel[static_cast<std::size_t>(c)] = 45 + 3 * c + 2;
  return p;
}

// A word beyond the layout gives -1, which ValueAt then rejects. The sum itself is not compared
// with the block's size here; ValueAt does that as well.
long long LayoutPosition(const models::DataLayout& layout, int word, int add) {
  if (word < 0 || word >= static_cast<int>(layout.size())) return -1;
  return static_cast<long long>(layout[static_cast<std::size_t>(word)]) + add;
}

// The positions that a measurement controller's data layout gives.
PrimePositions LayoutPositions(const models::DataLayout& layout) {
  // Unlike the instrument's own block, a layout has separate words for motor and aux channels, so
  // their positions may differ. The added 2 leads to the range value in the record.
  PrimePositions p;
  for (int e = 0; e < CEqQX9600::kMaxElements; ++e) {
    const auto k = static_cast<std::size_t>(e);
    p.voltage[k] = models::DataOffset(layout, 0, e, 0);
    p.current[k] = models::DataOffset(layout, 1, e, 0);
    p.states[k] = LayoutPosition(layout, models::layout::kElementWord + e, 0);
  }
  for (int c = 0; c < 8; ++c) {
    p.channel[static_cast<std::size_t>(c)] = LayoutPosition(layout, models::layout::kMotor + c, 2);
    p.auxChannel[static_cast<std::size_t>(c)] = LayoutPosition(layout, models::layout::kAux + c, 2);
  }
  return p;
}

// The two callers of Decode choose opposite settings: GetPrimeRangeStatus logs and respects the
// auto flags, GetPrimeStatus takes everything without logging.
struct PrimeUse {
  bool always = false;  // every setting is taken, not only those on auto range
  bool log = false;     // the integration states are logged
};

}  // namespace

// ---- Range lists ---------------------------------------------------------

void CEqQX9600::GetRangeTable(QList<QStringList>& voltage, QList<QList<QStringList>>& current,
                              QList<QStringList>& external) const {
  // Compares the whole flag word, so a row with any further flag is left out. With `dropExt`, a
  // label such as "Ext 1V" is listed as "1V".
  auto labels = [](const std::vector<RangeEntry>& table, int flags, bool dropExt) {
    QStringList out;
    for (const RangeEntry& r : table)
      if (r.groupFlags == flags)
        out << (dropExt && r.label.startsWith(QLatin1String("Ext ")) ? r.label.mid(4) : r.label);
    return out;
  };
  // The order is part of the result: crest factor 3 first, then 6, here and in each pair below.
  voltage << labels(qx9600::VoltageRangeTable(), 0x1, false) << labels(qx9600::VoltageRangeTable(), 0x2, false);
  // Group 0x0 is the direct input of the 30 A module and k5ABit that of the 5 A module, as
  // GetRangeConfigList uses them. The position in this list is what tells a caller which group it
  // has.
  for (int group : {0x0, k5ABit, 0x100, 0x200, 0x400, 0x800})
    current << QList<QStringList>{labels(qx9600::CurrentRangeTable(), group | 0x1, false),
                                  labels(qx9600::CurrentRangeTable(), group | 0x2, false)};
  external << labels(qx9600::CurrentRangeTable(), kExternalBit | 0x1, true)
           << labels(qx9600::CurrentRangeTable(), kExternalBit | 0x2, true);
}

// Lists rows of the voltage range table. Both vectors are appended to, not cleared, and indexes[k]
// is the table row of rows[k]. A crest factor index other than 1 counts as crest factor 3.
void CEqQX9600::GetSensorList(std::vector<RangeEntry>& rows, std::vector<int>& indexes, int crestFactorIndex) const {
  const int bit = crestFactorIndex == 1 ? 0x2 : 0x1;
  for (const RangeEntry& r : qx9600::VoltageRangeTable()) {
    if (r.groupFlags != bit) continue;
    rows.push_back(r);
    indexes.push_back(r.row);
  }
}

void CEqQX9600::GetVoltageRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes) const {
  GetSensorList(rows, indexes, Input.CrestFactor == 6 ? 1 : 0);
}

// `element` counts from 0; outside the instrument's elements the vectors stay as they were.
// Otherwise the rows are appended, each with its table row in `indexes`, so a list position can be
// turned back into a range index.
void CEqQX9600::GetRangeConfigList(int element, std::vector<RangeEntry>& rows, std::vector<int>& indexes,
                                   int crestFactorIndex, int external, int) const {
  if (element < 0 || element >= kMaxElements) return;
  const qx9600::ElementInput in = ElementInputOf(element);
  const int crest = crestFactorIndex == 1 ? 0x2 : 0x1;
  const int moduleBit = qx9600::ModuleBit(in.moduleCode);
  // The current-sensor module's group as if the terminal were direct.
  qx9600::ElementInput direct = in;
  direct.terminal = 0;
  // The crest bits are cleared since `group` below has them cleared too; the crest factor is
  // tested separately for each row.
  const int sensorGroup = qx9600::SensorFlags(direct, crestFactorIndex == 1 ? 6 : 3) & ~0x3;
  const bool scaled = Input.Element[static_cast<std::size_t>(element)].ExSensorDisplay == 1;
  for (const RangeEntry& r : qx9600::CurrentRangeTable()) {
    // A row must be enabled for this module, belong to the crest factor and not be an auto row;
    // the group is checked after that.
    if ((r.enableMask & moduleBit) == 0 || (r.groupFlags & crest) == 0 || (r.groupFlags & qx9600::kAutoRowFlag) != 0)
      continue;
    const int group = r.groupFlags & ~0x3;
    // The external list takes the external group whatever the module. The direct list uses a fixed
    // group for the 30 A and 5 A modules and the group from SensorFlags for other modules.
    if (external != 0) {
      if (group != kExternalBit) continue;
    } else if (in.moduleCode == qx9600::kModule30A || in.moduleCode == qx9600::kModule5A) {
      if (group != (in.moduleCode == qx9600::kModule5A ? k5ABit : 0)) continue;
    } else if (group != sensorGroup) {
      continue;
    }
    RangeEntry entry = r;
    // The text is rewritten in the copy, so the shared table keeps its labels. Passing 1 or 2
    // states the input outright, so the list asked for is formatted correctly whichever terminal
    // is in use. FormatCurrentRangeText counts elements from 1.
    if (scaled) FormatCurrentRangeText(r.row, element + 1, true, &entry.label, nullptr, external != 0 ? 1 : 2);
    rows.push_back(entry);
    indexes.push_back(r.row);
  }
}

void CEqQX9600::GetElementCurrentRangeList(int element, std::vector<RangeEntry>& rows, std::vector<int>& indexes,
                                           bool external) const {
  GetRangeConfigList(element, rows, indexes, Input.CrestFactor == 6 ? 1 : 0, external ? 1 : 0, 1);
}

// Bit k stands for the k-th row that GetVoltageRangeList gives at the present crest factor, not
// for a row of the table. An element out of range gives an empty mask.
CEqQX9600::RangeEnableMask CEqQX9600::GetRangeEnableMask(int element) const {
  RangeEnableMask mask;
  if (element < 0 || element >= kMaxElements) return mask;
  const QStringList& enabled = Input.Element[static_cast<std::size_t>(element)].VoltageEnable;
  std::vector<RangeEntry> rows;
  std::vector<int> indexes;
  GetVoltageRangeList(rows, indexes);
  // The mask is built by shifting within 32 bits, so rows past the 32nd get no bit.
  for (std::size_t k = 0; k < rows.size() && k < 32; ++k) {
    // An empty list of enabled ranges means that every range is enabled.
    bool on = enabled.isEmpty();
    // A text matches by spelling or by number, so "15" and "1.5E+01" name the same range.
    for (const QString& text : enabled)
      on = on || text == rows[k].command || fw::atof(text) == fw::atof(rows[k].command);
    if (on) mask.voltage |= 1u << k;
  }
  // The current and external-sensor masks stay empty: this model lists its
  // current ranges per element, not in the shared list they are built over.
  return mask;
}

// `element` counts from 1 here. `text` and `unit` may each be null when not wanted; for an element
// out of range, those given are set to an empty text and 0.
void CEqQX9600::FormatCurrentRangeText(int row, int element, bool label, QString* text, int* unit, int sensor) const {
  if (element < 1 || element > kMaxElements) {
    if (text) text->clear();
    if (unit) *unit = 0;
    return;
  }
  const auto e = static_cast<std::size_t>(element - 1);
  const qx9600::CInputElement& r = Input.Element[e];
  // `sensor` 1 forces the sensor input, 0 follows the element's terminal, and another value such
  // as 2 forces the direct input.
  const bool sensorInput = sensor == 1 || (sensor == 0 && r.Terminal == 1);
  // The sensor mark: 0 "E ", 2 "P ", any other none.
  int kind = 1;
  double divisor = 1.0;
  double scale = 1.0;
  if (sensorInput) {
    divisor = r.CurrentSensorRatio;
    // The current-sensor module gets its own mark and keeps the scale of 1; other modules use 1000
    // with the sensor ratio. A 30 A module on its sensor terminal with ratio 10 thus passes kind
    // 0, divisor 10 and scale 1000.
    if (r.Module == qx9600::kModuleCS) {
      kind = 2;
    } else {
      kind = 0;
      scale = 1000.0;
    }
  }
  // The CT ratio counts only while scaling is switched on for the element.
  const double factor = r.Scaling == 1 ? r.CtRatio : 1.0;
  FormatUnitValue(kind, label, text, unit, qx9600::CurrentRow(row).value, divisor, factor, scale);
}

// ---- Range status ----------------------------------------------------------

namespace {

// Voltage and current are taken separately: when the voltage record is missing, the current is
// still read. `record` may be null, and then only the element's settings are updated.
void TakeElement(CEqQX9600& eq, const std::vector<float>& block, const PrimePositions& p, int e, RangeGroup* record,
                 PrimeUse use) {
  const auto k = static_cast<std::size_t>(e);
  qx9600::CInputElement& el = eq.Input.Element[k];
  bool ok = true;
  // For a record at -1, adding 2 gives position 1, which is inside the block. It is this read of
  // the flag at -1 that clears `ok`, so it must not be left out.
  const float vFlag = ValueAt(block, p.voltage[k], &ok);
  const float vValue = ValueAt(block, p.voltage[k] + 2, &ok);
  if (ok) {
    const int index = eq.GetVoltageRangeByValue(std::fabs(vValue));
    const RangeEntry& row = qx9600::VoltageRow(index);
    if (record) {
      record->VoltageRange = index;
      record->VoltageAuto = models::BlockInt(vFlag);
      record->VoltageRangeText = row.number;
      record->VoltageUnitCode = row.unitCode;
      record->VoltageRangeValue = row.value;
    }
    if (use.always) el.VoltageRangeAuto = models::BlockInt(vFlag);
    // Without `always`, the stored auto flag decides, not the one in the block: a range set by
    // hand is kept even if the instrument reports another.
    if (use.always || el.VoltageRangeAuto == 1) el.VoltageRange = index;
  }
  ok = true;
  const float cFlag = ValueAt(block, p.current[k], &ok);
  const float terminal = ValueAt(block, p.current[k] + 1, &ok);
  const float cValue = ValueAt(block, p.current[k] + 2, &ok);
  if (!ok) return;
  // Must come before the range lookup, which is given the stored terminal; otherwise the value
  // would be looked up for the previous input. Without `always` the stored terminal stays in
  // force.
  if (use.always) eq.Input.Element[k].Terminal = models::BlockInt(terminal);
  bool external = false;
  const int index = eq.GetCurrentRangeByValue(std::fabs(cValue), &external, eq.Input.Element[k].Terminal, e);
  const RangeEntry& row = qx9600::CurrentRow(index);
  if (record) {
    record->CurrentRange = index;
    record->CurrentAuto = models::BlockInt(cFlag);
    record->CurrentRangeValue = row.value;
    // With the sensor display on, text and unit are formatted with the sensor ratio, and the 0
    // follows the terminal just stored. The range value above remains that of the table row.
    if (el.ExSensorDisplay == 1) {
      eq.FormatCurrentRangeText(index, e + 1, false, &record->CurrentRangeText, &record->CurrentUnitCode, 0);
    } else {
      record->CurrentRangeText = row.number;
      record->CurrentUnitCode = row.unitCode;
    }
  }
  if (use.always) el.CurrentRangeAuto = models::BlockInt(cFlag);
  if (use.always || el.CurrentRangeAuto == 1) el.CurrentRange = index;
}

// The channels of each present MTR unit: motors (speed, torque of its two
// motors) or, configured as AUX, its four aux inputs.
void TakeMotorAux(CEqQX9600& eq, const std::vector<float>& block, const PrimePositions& p, MotorRangeGroup* motor,
                  AuxRangeGroup* aux, PrimeUse use) {
  const std::array<bool, 2> present = {eq.IsMotorEnable(), eq.IsMotorEnable2()};
  for (int unit = 0; unit < 2; ++unit) {
    if (!present[static_cast<std::size_t>(unit)]) continue;
    // The configuration decides which position is read and where the result goes, so MtrConfig
    // must be current before the block is decoded.
    const bool asAux = eq.Input.MtrConfig[static_cast<std::size_t>(unit)] == CEqQX9600::kMtrAux;
    for (int ch = 0; ch < 4; ++ch) {
      const int c = 4 * unit + ch;
      bool ok = true;
      const float value = ValueAt(block, (asAux ? p.auxChannel : p.channel)[static_cast<std::size_t>(c)], &ok);
      if (!ok) continue;
      const int index = AnalogRange(std::fabs(value));
      if (asAux) {
        CEqQX9600::CAux::Channel& a = eq.Aux.Channels[static_cast<std::size_t>(c)];
        if (aux) aux->Ranges[static_cast<std::size_t>(c)] = index;
        if (use.always || a.Auto == 1) a.Range = index;
        continue;
      }
      // Two channels make one motor, the even one speed and the odd one torque. Unit 1, channel 3
      // is channel 7 of the block and the torque of motor 3, counted from 0.
      const auto m = static_cast<std::size_t>(2 * unit + ch / 2);
      CEqQX9600::CMotor::Settings& mr = eq.Motor.Motors[m];
      const bool torque = ch % 2 == 1;
      if (motor) (torque ? motor->TorqueRanges : motor->SpeedRanges)[m] = index;
      // As with the elements, a range set by hand is overwritten only when `always` is set.
      if (use.always || (torque ? mr.TorqueAuto : mr.SpeedAuto) == 1) (torque ? mr.TorqueRange : mr.SpeedRange) = index;
    }
  }
}

void TakeStates(CEqQX9600& eq, const std::vector<float>& block, const PrimePositions& p, PrimeUse use) {
  static constexpr const char* kNames[] = {"RES", "READ", "STAR", "STOP", "TIM", "ERR"};
  for (int e = 0; e < CEqQX9600::kMaxElements; ++e) {
    bool ok = true;
    const float word = ValueAt(block, p.states[static_cast<std::size_t>(e)], &ok);
    if (!ok) continue;
    // The state is an integer stored in a float's four bytes, so its bits are reinterpreted.
    // Converting the number would lose it: the bits of 2 read as a float are about 2.8e-45, which
    // converts to 0.
    const int code = std::bit_cast<std::int32_t>(word);
    if (use.log && code >= 0 && code < 6)
      WriteAppLog(QString(), QString::fromLatin1(CEqQX9600::kClassName), QStringLiteral("GetPrimeRangeStatus"),
                  QString::fromLatin1(kNames[code]), QString(), LogDebug);
    const int state = records::StateOfBlockCode(code);
    eq.Integrate.State[static_cast<std::size_t>(e)] = state;
    // Every state that was read is stored, but while the elements integrate together just the
    // first element's state is shown.
    if (eq.Integrate.Independent != 0 || e == 0) records::ShowIntegrationState(state, eq.Integrate.AutoMode, true);
  }
}

// `elements`, if given, must point to kMaxElements records. Any of the three record pointers may
// be null; the settings in `eq` are updated all the same.
void Decode(CEqQX9600& eq, const std::vector<float>& block, const PrimePositions& p, RangeGroup* elements,
            MotorRangeGroup* motor, AuxRangeGroup* aux, PrimeUse use) {
  for (int e = 0; e < CEqQX9600::kMaxElements; ++e)
    TakeElement(eq, block, p, e, elements ? &elements[e] : nullptr, use);
  TakeMotorAux(eq, block, p, motor, aux, use);
  TakeStates(eq, block, p, use);
}

}  // namespace

int CEqQX9600::GetPrimeRangeStatus(RangeGroup* elements, MotorRangeGroup* motor, AuxRangeGroup* aux) {
  return groups::Guard(CEqQX9600::kClassName, "GetPrimeRangeStatus", groups::Post::No, [&] {
    // The block is read least significant byte first: before a measurement
    // has started, the instrument may still send its own order.
    if (!numericByteOrderSet_ && SetNumericByteOrder() != 0) throw CQxException(QStringLiteral(":NUM:PRIM? Error"));
    // The buffer has room for one float more than needed: 332 bytes are asked for, 328 are enough,
    // and a shorter answer is an error. Cutting it back to 82 values afterwards makes ValueAt
    // reject the spare place.
    std::vector<float> block(kPrimeValues + 1, 0.0f);
    int received = 0;
    if (GetBin(QStringLiteral(":NUM:PRIM? 0"), block, 4 * (kPrimeValues + 1), &received) != 0 ||
        received < 4 * kPrimeValues)
      throw CQxException(QStringLiteral(":NUM:PRIM? Error"));
    block.resize(kPrimeValues);
    Decode(*this, block, OwnPositions(), elements, motor, aux, {.always = false, .log = true});
  });
}

// The block came from the measurement: where its records lie, the
// controller's layout says; a record beyond the block is left out.
bool CEqQX9600::GetPrimeStatus(int equipmentIndex, std::vector<float>* block, RangeGroup* elements) {
  // A missing block or an empty layout is no error: nothing is changed and the result is still
  // true.
  const models::DataLayout layout = models::DataLayoutOf(equipmentIndex);
  if (block == nullptr || layout.empty()) return true;
  Decode(*this, *block, LayoutPositions(layout), elements, nullptr, nullptr, {.always = true, .log = false});
  return true;
}

// ---- Module check ------------------------------------------------------------

bool CEqQX9600::CheckModule(int index, const QString& file) {
  const QString section = QStringLiteral("EQINPUT%1").arg(index + 1);
  const QString message = GetLangText(kTextGroup, kTextModuleDiffers);
  for (int k = 1; k <= ElementNum && k <= kMaxElements; ++k) {
    const auto e = static_cast<std::size_t>(k - 1);
    // A file without this key counts as naming the 30 A module, so it passes only where the
    // element has one.
    const int module = fw::GetPrivateProfileInt(section, QStringLiteral("Module%1").arg(k), qx9600::kModule30A, file);
    if (module != Input.Element[e].Module) {
      ShowMessageBox(QStringLiteral("%1\n(%2)").arg(message, QString::number(module)),
                     fw::MB_OK | fw::MB_ICONEXCLAMATION);
      return false;
    }
    // The file writes a serial's double quotes doubled; the instrument's
    // serial is compared with the text as it was.
    QString serial =
        fw::GetPrivateProfileString(section, QStringLiteral("ModuleSerial%1").arg(k), QString(), file).left(8191);
    // Undoes the doubling, so AB""1 in the file is compared as AB"1.
    serial.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    // The message shows the serial from the file. A missing key reads as an empty text and matches
    // only an empty serial.
    if (serial != System.ModuleSerial[e]) {
      ShowMessageBox(QStringLiteral("%1\n(%2)").arg(message, serial), fw::MB_OK | fw::MB_ICONEXCLAMATION);
      return false;
    }
  }
  return true;
}
