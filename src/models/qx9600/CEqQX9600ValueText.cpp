// The QX9600's measured-value texts: how many digits and which SI prefix a
// value of each function shows with, chosen from the function's kind and,
// for voltage, current, power, motor and aux functions, from the range that
// applies; and the vector views' values taken from the newest snapshot.
#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/InfoText.h"
#include "models/common/DataLayout.h"
#include "models/common/DigitTable.h"
#include "models/common/MeasuredRecord.h"
#include "models/common/SpecialValues.h"
#include "models/common/ValueText.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/CEqQX9600ValueText.h"

namespace qx9600 {

namespace {

using models::DigitPair;
using models::DigitRow;
using models::DigitWalk;

// The first threshold, 9.99995, is where four decimals would round up to 10.0000 and show one
// digit too many, so the table changes row there and not at 10.
std::vector<DigitRow> BuildSixDigitTable() {
  std::vector<DigitRow> rows = models::BuildDigitRows("9.99995", 4, -19, 14);
  models::EndDigitTable(rows, 2, 12);
  return rows;
}

// Same scheme with one more digit: 9.999995 is the point where five decimals would round up to
// 10.00000.
std::vector<DigitRow> BuildSevenDigitTable() {
  std::vector<DigitRow> rows = models::BuildDigitRows("9.999995", 5, -19, 14);
  models::EndDigitTable(rows, 3, 12);
  return rows;
}

// Up to 6e8 the rows of the six-digit table; the gigavolt-sized ranges
// show in megas with one decimal.
std::vector<DigitRow> BuildRangeDigitTable() {
  // Rows must stay in rising order of threshold, because LookUpDigits stops at the first one that
  // is large enough; the 6e9 row may therefore only be appended after the smaller ones.
  std::vector<DigitRow> rows = models::BuildDigitRows("6", 4, -19, 8);
  rows.push_back(DigitRow{6e9, 1, 6});
  models::EndDigitTable(rows, 1, 6);
  return rows;
}

// The family's own format codes beside models::valueformat's: the
// integration time (ITime) and the time stamp's date, time and subsecond.
enum StampCode : int { kITimeCode = 22, kStampDateCode = 23, kStampTimeCode = 24, kStampSubsecondCode = 25 };

// What each function code shows: its kind and the range it is judged
// against.
struct CodeKind {
  // Both ends are inclusive, so a single code is written with first equal to last.
  int first, last;
  int kind;
  RangeClass range;
};

// Codes 119 to 138 and 143 to 150 have no row here because DisplayKindOf works them out by
// arithmetic. The rows must not overlap, since the first match wins. Codes 139 to 142 and 153 to
// 168 carry the Motor or Aux class, yet RangeOfClass has no range for them and hands back the
// value itself.
constexpr CodeKind kCodeKinds[] = {
    {0, 4, 0, RangeClass::Voltage},     {5, 9, 0, RangeClass::Current},     {10, 10, 10, RangeClass::Power},
    {11, 11, 11, RangeClass::Power},    {12, 12, 12, RangeClass::Power},    {13, 13, 4, RangeClass::None},
    {14, 14, 2, RangeClass::None},      {15, 16, 5, RangeClass::None},      {17, 18, 0, RangeClass::Voltage},
    {19, 20, 0, RangeClass::Current},   {21, 21, 2, RangeClass::Voltage},   {22, 22, 2, RangeClass::Current},
    {23, 25, 10, RangeClass::Power},    {26, 27, 5, RangeClass::None},      {28, 28, 0, RangeClass::Voltage},
    {29, 29, 0, RangeClass::Current},   {30, 30, 10, RangeClass::Power},    {31, 31, 11, RangeClass::Power},
    {32, 32, 12, RangeClass::Power},    {33, 33, 4, RangeClass::None},      {34, 34, 2, RangeClass::None},
    {35, 35, 22, RangeClass::None},     {36, 43, 6, RangeClass::None},      {44, 47, 2, RangeClass::None},
    {48, 67, 0, RangeClass::None},      {68, 75, 20, RangeClass::None},     {76, 76, 0, RangeClass::Voltage},
    {77, 77, 0, RangeClass::Current},   {78, 78, 10, RangeClass::Power},    {79, 79, 11, RangeClass::Power},
    {80, 80, 12, RangeClass::Power},    {81, 81, 4, RangeClass::None},      {82, 84, 2, RangeClass::None},
    {85, 89, 21, RangeClass::None},     {90, 101, 2, RangeClass::None},     {102, 102, 0, RangeClass::None},
    {103, 107, 2, RangeClass::None},    {108, 109, 5, RangeClass::None},    {110, 113, 16, RangeClass::Voltage},
    {114, 114, 17, RangeClass::Current}, {115, 118, 18, RangeClass::Power}, {139, 142, 2, RangeClass::Motor},
    {151, 151, 7, RangeClass::None},    {152, 152, 8, RangeClass::None},    {153, 160, 7, RangeClass::Motor},
    {161, 168, 7, RangeClass::Aux},     {169, 169, 23, RangeClass::None},   {170, 170, 24, RangeClass::None},
    {171, 171, 25, RangeClass::None},
};

// The main-table function whose kind and range a sub-table row shares.
constexpr int kVectorCodes[] = {0, 5, 10, 11, 12, 13, 14, 15, 16};
// Indexed by the row of the per-order sub-table. Its 17 entries must match the size of the array
// in OrderSpecialCodes, which GetValueText indexes with the same row once CodeAt has accepted it.
constexpr int kOrderCodes[] = {0, 5, 10, 11, 12, 13, 14, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92};
// Rows 0 to 9 map to the consecutive codes 93 to 102, then rows 10 and 11 jump to 108 and 109.
constexpr int kDistortionCodes[] = {93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 108, 109};

// Volts of the motor and aux input ranges "1V" .. "20V".
constexpr float kInputRangeVolts[] = {1.0f, 2.0f, 5.0f, 10.0f, 20.0f};

// An index outside the list gives 0 volts, which makes the whole analog range 0; the digits then
// follow the size of the value alone.
float InputRangeVolts(int index) {
  return index >= 0 && index < static_cast<int>(std::size(kInputRangeVolts)) ? kInputRangeVolts[index] : 0.0f;
}

// A row outside the table gives -1, a code that DisplayKindOf refuses, so GetValueText ends with
// an empty text unless a special text was found first.
template <std::size_t N>
int CodeAt(const int (&codes)[N], int position) {
  return position >= 0 && position < static_cast<int>(N) ? codes[position] : -1;
}

// Copying the bytes is the defined way to see a float's bits; reading it through an integer
// pointer would break the aliasing rules.
std::uint32_t BitsOf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Reinterprets the word and does not convert it: 1.0f gives 1065353216, not 1. The time stamp's
// date, time and subsecond travel this way in float-typed words.
std::int32_t IntOf(float value) { return static_cast<std::int32_t>(BitsOf(value)); }

// Current ranges show in amperes or milliamperes by the size of the range.
DigitPair CurrentRangeDigits(float value, bool externalSensor) {
  // The tests run from large to small and each relies on the ones before it having failed, so
  // their order matters. Without a sensor, 5 A gets one decimal, 2.5 A two, 1 A one, 0.5 A two,
  // 0.05 A one decimal in milliamperes, and 0.0025 A two decimals in milliamperes.
  const float x = std::fabs(value);
  if (!externalSensor) {
    if (x >= 3.0f) return {1, 0};
    if (x > 2.0f) return {2, 0};
    if (x >= 0.9f) return {1, 0};
    if (x >= 0.4f) return {2, 0};
    if (x >= 0.004f) return {1, -3};
    return {2, -3};
  }
  // With an external sensor the limits around 2 are widened to 1.9 and 2.1, so a range near 2
  // keeps one decimal after its ratio is divided out. 1.25 falls between 1.2 and 1.9 and needs
  // three decimals to show in full.
  if (x >= 3.0f) return {1, 0};
  if (x > 2.1f) return {2, 0};
  if (x >= 1.9f) return {1, 0};
  if (x >= 1.2f) return {3, 0};
  if (x >= 0.9f) return {1, 0};
  return {1, -3};
}

}  // namespace

// Built on the first call and shared from then on; the language makes the initialisation of a
// local static safe between threads, and the reference stays valid while the program runs. The two
// tables below work the same way.
const std::vector<DigitRow>& SixDigitTable() {
  static const std::vector<DigitRow> table = BuildSixDigitTable();
  return table;
}

const std::vector<DigitRow>& SevenDigitTable() {
  static const std::vector<DigitRow> table = BuildSevenDigitTable();
  return table;
}

const std::vector<DigitRow>& RangeDigitTable() {
  static const std::vector<DigitRow> table = BuildRangeDigitTable();
  return table;
}

// A quantity equal to a threshold still belongs to that row. In the range table 600 gets code 2,
// while 601 moves on to the row of 6000 and gets code 4 with "k".
DigitPair LookUpDigits(const std::vector<DigitRow>& table, double quantity) {
  return models::WalkDigitTable(table, quantity, DigitWalk::AtLeast);
}

// The outputs are written only when the result is true; on false the caller's values are left as
// they were.
bool DisplayKindOf(int code, int* kind, RangeClass* range) {
  if (code >= 119 && code <= 138) {
    // Five per motor: speed, torque, sync speed, slip, Pm.
    static constexpr int kMotorKinds[] = {13, 14, 0, 3, 15};
    // Code 126 gives 126 - 119 = 7, so slot 2 of the second motor: its sync speed, kind 0. Only
    // slots 0 and 1, speed and torque, have an input range to be judged against.
    const int slot = (code - 119) % 5;
    *kind = kMotorKinds[slot];
    *range = slot < 2 ? RangeClass::Motor : RangeClass::None;
    return true;
  }
  // Even offsets from 143 take the kind of a motor's speed and odd ones that of its torque.
  // RangeOfClass uses the same offset, code - 143, as the channel index.
  if (code >= 143 && code <= 150) {
    *kind = (code - 143) % 2 == 0 ? 13 : 14;
    *range = RangeClass::Aux;
    return true;
  }
  for (const CodeKind& row : kCodeKinds) {
    if (code >= row.first && code <= row.last) {
      *kind = row.kind;
      *range = row.range;
      return true;
    }
  }
  return false;
}

QString IntegrationTimeText(float seconds) {
  // Counted in 64 bits: the longest integration times overflow 32-bit
  // milliseconds.
  const double ms = std::trunc(static_cast<double>(seconds) * 1000.0);
  // The test has to come before the conversion, because turning a NaN, an infinity or a number
  // beyond 64 bits into an integer is undefined. 9.2e18 lies just under the limit of about
  // 9.22e18.
  if (!std::isfinite(ms) || std::fabs(ms) >= 9.2e18) return models::SpecialText(models::kTextNoData);
  const auto t = models::TruncInt<long long>(ms);
  // 3661.5 s is 3661500 ms, which splits into 1 hour, 1 minute, 1 second and 500 ms. Hours are not
  // wrapped at 24.
  return ClockText(t / 3600000, (t / 60000) % 60, (t / 1000) % 60, t % 1000, 3);
}

}  // namespace qx9600

// ---- Value texts ----------------------------------------------------------------

namespace {

using qx9600::RangeClass;

// The per-order sub-table's special-value codes, looked up once for every
// reader: view threads never write to it.
const std::array<int, 17>& OrderSpecialCodes(const CEqQX9600& model) {
  // The names are resolved through whichever model calls first and the codes then serve later
  // models too, so the lookup must give the same codes for each model object.
  static const std::array<int, 17> codes = [&model] {
    std::array<int, 17> out{};
    for (int p = 0; p < 17; ++p)
      out[static_cast<std::size_t>(p)] =
          model.GetFunctionIndexByName(model.GetBasicFunctionName(p) + QStringLiteral("(k)"));
    return out;
  }();
  return codes;
}

}  // namespace

namespace qx9600 {

ElementRanges ScaledRangesOf(const CEqQX9600& model, int element, float voltageRange, float currentRange,
                             int terminal) {
  // An element index outside the instrument gets the ranges back unscaled with a factor of 1.
  // RangeOfClass depends on this when a unit's element count runs past the last element.
  ElementRanges r{voltageRange, currentRange, 1.0f};
  if (element < 0 || element >= CEqQX9600::kMaxElements) return r;
  const CInputElement& el = model.Input.Element[static_cast<std::size_t>(element)];
  const bool scaling = el.Scaling == 1;
  if (scaling) {
    r.voltage = static_cast<float>(voltageRange * el.PtRatio);
    r.factor = static_cast<float>(el.ScalingFactor);
  }
  const double ct = scaling ? el.CtRatio : 1.0;
  double sensor = 1.0;
  // The current-sensor module states its ratio as it is; the others in mV/A.
  if (terminal == 1) sensor = el.Module == qx9600::kModuleCS ? el.CurrentSensorRatio : el.CurrentSensorRatio / 1000.0;
  // With terminal 1, a 10 V range and a sensor of 10 mV/A, the divisor is 10 / 1000 = 0.01 and the
  // range becomes 1000 A before the CT ratio. A sensor ratio of 0 gives a range of 0 and avoids
  // the division.
  r.current = sensor != 0.0 ? static_cast<float>(currentRange / sensor * ct) : 0.0f;
  return r;
}

float RangeOfClass(const CEqQX9600& model, int code, RangeClass range, float value, const ScaledRangeArgs& args,
                   int wiring) {
  // Number of neighbouring elements in the unit: one for wiring 0, three for wirings 3 and 4, two
  // for the others.
  const int units = wiring == 0 ? 1 : (wiring == 3 || wiring == 4) ? 3 : 2;
  float voltage = 0.0f, current = 0.0f, power = 0.0f;
  // Each maximum is taken on its own, and power is compared per element, not built from the two
  // maxima. With 100 V and 5 A, a PT ratio of 10 on one element gives 5000 W and a CT ratio of 20
  // on the next gives 10000 W; the power range is 10000 W, although the largest voltage times the
  // largest current would be 100000.
  for (int k = 0; k < units; ++k) {
    const ElementRanges r = ScaledRangesOf(model, args.element + k, args.voltageRange, args.currentRange, args.terminal);
    if (k == 0 || r.voltage > voltage) voltage = r.voltage;
    if (k == 0 || r.current > current) current = r.current;
    const float p = r.voltage * r.current * r.factor;
    if (k == 0 || p > power) power = p;
  }
  switch (range) {
    case RangeClass::Power: return power;
    case RangeClass::Voltage: return voltage;
    case RangeClass::Current: return current;
    case RangeClass::Motor: {
      // Only speed and torque, slots 0 and 1, have a range here; another code gets its own value
      // back. The check also keeps the motor index below within 0 to 3.
      if (code < 119 || code > 138 || (code - 119) % 5 > 1) return value;
      const CMotor::Settings& m = model.Motor.Motors[static_cast<std::size_t>((code - 119) / 5)];
      if ((code - 119) % 5 == 0) {
        // For an analog input the range is the slope times the scaling times the input volts:
        // slope 100, scaling 1 and the 20 V input give 2000. A pulse input uses the first number
        // of its pulse range.
        return m.SpeedType == 0
                   ? static_cast<float>(m.SpeedLscaleAvalue * m.SpeedScaling) * InputRangeVolts(m.SpeedRange)
                   : static_cast<float>(m.SpeedPulseRange[0]);
      }
      return m.TorqueType == 0
                 ? static_cast<float>(m.TorqueLscaleAvalue * m.TorqueScaling) * InputRangeVolts(m.TorqueRange)
                 : static_cast<float>(m.TorquePulseRange[0]);
    }
    case RangeClass::Aux: {
      if (code < 143 || code > 150) return value;
      const CAux::Channel& c = model.Aux.Channels[static_cast<std::size_t>(code - 143)];
      return c.Type == 0 ? static_cast<float>(c.Avalue * c.Scaling) * InputRangeVolts(c.Range)
                         : static_cast<float>(c.PulseRangeUpper);
    }
    case RangeClass::None: break;
  }
  // With the value as its own range, the test against 1.4 times the range in GetValueText cannot
  // succeed, so the digits come from the range table by the value's own size.
  return value;
}

}  // namespace qx9600

QString CEqQX9600::GetValueText(float value, int function, ScaledRangeArgs args, int category) {
  using qx9600::CodeAt;
  // The row the value is shown by, and the code its special texts follow.
  int code = function;
  int special = function;
  switch (category) {
    case 0x10000:
      code = special = CodeAt(qx9600::kVectorCodes, function);
      break;
    case 0x40040:
      code = CodeAt(qx9600::kOrderCodes, function);
      // The test on code guards the array: a row that CodeAt refused must not be used as an index.
      special = code < 0 ? 0 : OrderSpecialCodes(*this)[static_cast<std::size_t>(function)];
      break;
    case 0x820040:
      code = CodeAt(qx9600::kDistortionCodes, function);
      special = GetFunctionIndexByName(GetHarmFunctionName(function));
      break;
    default:
      break;
  }
  // A text found here is final. It comes before DisplayKindOf, so a code without a kind can still
  // show a special text.
  const QString fixed = GetValueFormat(value, special, args.order);
  if (!fixed.isEmpty()) return fixed;
  int kind = 0;
  RangeClass rangeClass = RangeClass::None;
  if (!qx9600::DisplayKindOf(code, &kind, &rangeClass)) return QString();

  int wiring = 0;
  // Must run before RangeOfClass, which starts at args.element and steps through as many elements
  // as the wiring asks for.
  args.element = GetElementRange(args.element, &wiring);
  const float range = qx9600::RangeOfClass(*this, code, rangeClass, value, args, wiring);
  const float magnitude = std::fabs(value);
  using qx9600::LookUpDigits;
  models::DigitPair digits;
  namespace vf = models::valueformat;
  switch (kind) {
    case vf::kDecimals2:
    case vf::kDecimals3:
    case vf::kDecimals4: digits = {kind, 0}; break;
    // Frequency shows one decimal fewer than the six-digit table gives: 9.9 finds the 9.99995 row
    // with 4 and is shown with 3.
    case vf::kFrequency:
      digits = LookUpDigits(qx9600::SixDigitTable(), value);
      digits.decimals -= 1;
      break;
    case vf::kIntegrated:
    case vf::kImpedance: digits = LookUpDigits(qx9600::SixDigitTable(), magnitude); break;
    case vf::kRange: digits = {magnitude < 10.0f ? 2 : 1, 0}; break;
    case vf::kCurrentRange: digits = qx9600::CurrentRangeDigits(value, args.terminal != 0); break;
    case vf::kSpeed:
    case vf::kTorque: {
      // Aux values take the analog path whatever the channel's type, as RangeOfClass supplies an
      // upper limit for both; a motor input does so only when its type is 0.
      bool analog = rangeClass == RangeClass::Aux;
      if (rangeClass == RangeClass::Motor) {
        const CMotor::Settings& m = Motor.Motors[static_cast<std::size_t>((code - 119) / 5)];
        analog = (kind == vf::kSpeed ? m.SpeedType : m.TorqueType) == 0;
      }
      // 1.4 times the range is a floor, so small readings keep the digits of the range. With a
      // range of 2000 the quantity is at least 2800, and a reading of 3 uses the 6000 row, in "k"
      // like the full range. Pulse inputs go by the reading alone.
      digits = analog ? LookUpDigits(qx9600::RangeDigitTable(), std::max<double>(magnitude, 1.4 * range))
                      : LookUpDigits(qx9600::SixDigitTable(), magnitude);
      break;
    }
    case vf::kMotorPower: digits = LookUpDigits(qx9600::SevenDigitTable(), magnitude); break;
    case vf::kDelta1:
    case vf::kDelta2:
    // The larger of reading and range decides, so a small reading is not given finer digits than
    // its range.
    case vf::kDelta3: digits = LookUpDigits(qx9600::SixDigitTable(), std::max(magnitude, std::fabs(range))); break;
    case vf::kEvent: {
      // Codes 68 to 75 give events 0 to 7. Values 0 and 1 show the event's own labels, while 2 and
      // 3 stand for the plain numbers 0 and 1 and are shown with three decimals.
      const auto& event = MeasureCalc.Events[static_cast<std::size_t>(code - 68)];
      if (value == 0.0f) return event.Flabel;
      if (value == 1.0f) return event.Tlabel;
      return FormatPrefixedValueEx(value == 2.0f || value == 3.0f ? value - 2.0f : value, 3, 0);
    }
    case qx9600::kITimeCode: return qx9600::IntegrationTimeText(value);
    case qx9600::kStampDateCode: return FormatDateText(qx9600::IntOf(value));
    case qx9600::kStampTimeCode: return FormatTimeText(qx9600::IntOf(value));
    case qx9600::kStampSubsecondCode:
      // Tested on the float first, because the bits of a no-data value would otherwise be printed
      // as an ordinary integer.
      if (models::IsNoDataValue(value)) return QStringLiteral("---------");
      return IntegerText(static_cast<long>(qx9600::IntOf(value)));
    default:
      // Up to 1.4 times the range the digits depend on the range alone, so they do not jump as the
      // reading moves. On a 300 V range the limit is 420: 230 V and 0 V both use the 600 row, and
      // 450 V is shown by its own size.
      digits = magnitude > 1.4f * std::fabs(range) ? LookUpDigits(qx9600::SixDigitTable(), magnitude)
                                                    : LookUpDigits(qx9600::RangeDigitTable(), std::fabs(range));
      break;
  }
  return FormatPrefixedValueEx(value, digits.decimals, digits.exponent);
}

// ---- Vector values ----------------------------------------------------------------

namespace {

// The vector items' functions: U(k) .. PF(k), then the five phase
// differences of a unit; item 12 is the unit's U-I angle.
constexpr int kVectorItemCodes[] = {76, 77, 78, 79, 80, 81, -1, 103, 104, 105, 106, 107, 105};

long long LayoutWord(const models::DataLayout& layout, int word) {
  if (word < 0 || word >= static_cast<int>(layout.size())) return -1;
  return layout[static_cast<std::size_t>(word)];
}

// A word outside the record reads as 0, so a missing range or terminal does not stop the value
// from being shown.
float WordOf(const std::vector<float>& values, long long at) {
  return at >= 0 && at < static_cast<long long>(values.size()) ? values[static_cast<std::size_t>(at)] : 0.0f;
}

}  // namespace

// Finds the item's word through the layout, reads it from the record and, if asked, formats it
// with the ranges stored in that same record. On failure it returns NaN and leaves *text
// untouched.
double CEqQX9600::GetDisplayValue(int itemCode, int element, int unit, int firstElement, QString* text, int dataSide,
                                  int recordIndex) {
  const double none = std::nan("");
  // Item 6 lies past the element's seven vector words and has no function.
  if (itemCode < 0 || itemCode > 12 || kVectorItemCodes[itemCode] < 0) return none;
  CConfigData* config = AppServices::Get().Config();
  if (config == nullptr) return none;
  const bool analyze = dataSide != 0;
  const int index = analyze ? config->AnalyzeEquipmentIndex() : config->MeasureEquipmentIndex();

  namespace L = models::layout;
  const models::DataLayout layout = models::DataLayoutOf(index);
  long long position = -1;
  // Items 7 to 11 are the five words from the unit's own position on. For an element, item 12
  // takes the word at its position and items 0 to 5 the six words after it.
  if (itemCode >= 7 && itemCode <= 11) {
    if (unit >= 0 && unit < 3) position = LayoutWord(layout, L::kSigmaStatus + unit);
    if (position >= 0) position += itemCode - 7;
  } else if (element >= 0 && element < kMaxElements) {
    position = LayoutWord(layout, L::kElementStatus + element);
    if (position >= 0 && itemCode != 12) position += itemCode + 1;
  }
  if (position < 0) return none;

  std::vector<float> record;
  if (!models::MeasuredRecordOf(index, analyze, recordIndex, record)) return none;
  // The record can be shorter than the layout promises, so the position is checked against its
  // real size too.
  if (position >= static_cast<long long>(record.size())) return none;
  const float value = record[static_cast<std::size_t>(position)];

  ScaledRangeArgs args;
  args.function = kVectorItemCodes[itemCode];
  args.element = itemCode >= 7 ? unit : element;
  args.order = 0;
  // The block of function 0 supplies the voltage range and that of function 1 the current range,
  // each two words in; the word before the current range tells the terminal.
  const int voltageAt = models::DataOffset(layout, 0, firstElement, 0);
  const int currentAt = models::DataOffset(layout, 1, firstElement, 0);
  args.voltageRange = std::fabs(WordOf(record, voltageAt + 2LL));
  args.currentRange = std::fabs(WordOf(record, currentAt + 2LL));
  const float terminal = WordOf(record, currentAt + 1LL);
  // Truncated toward zero; a word that is no small number is no terminal.
  args.terminal = models::BlockInt(terminal, 1.0e6f);
  // Category 0x20 is none of the sub-tables, so GetValueText uses the function code as it is.
  if (text != nullptr) *text = GetValueText(value, args.function, args, 0x20);
  return static_cast<double>(value);
}
