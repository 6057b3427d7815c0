// The QX600's value texts: the status text of a measured value (no data,
// error, over limit, overflow) and the number with its decimals and SI
// prefix chosen from the value's range.

#include <QString>

#include <cmath>
#include <iterator>
#include <mutex>

#include "instrument/ScaledRange.h"
#include "models/common/DigitTable.h"
#include "models/common/SpecialValues.h"
#include "models/common/ValueText.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx600/FunctionTable.h"

namespace {

using models::DigitPair;
using models::DigitRow;
using models::DigitWalk;

// Tells GetValueText which scaled range decides the digits of a value. With kNone no range is
// looked up and the value is its own reference.
enum Range : int { kNone = 0, kVoltage = 1, kCurrent = 2, kPower = 3 };

// The format selects the case in GetValueText's switch. For the fixed-decimal formats the number
// is itself the count of decimals. The range is looked up before that switch and matters to the
// formats that end in RangeRule.
struct DisplayRow {
  int format;
  int range;
};

// By function row (the numeric display table, found by its function row).
constexpr DisplayRow kNumeric[qx600::kFunctionRows] = {
    {0, kVoltage},  {0, kVoltage}, {0, kVoltage},  {0, kVoltage},  {0, kVoltage},   // 0-4
    {0, kCurrent},  {0, kCurrent}, {0, kCurrent},  {0, kCurrent},  {0, kCurrent},   // 5-9
    {10, kPower},   {11, kPower},  {12, kPower},   {4, kNone},     {2, kNone},      // 10-14
    {5, kNone},     {5, kNone},    {0, kVoltage},  {0, kVoltage},  {0, kCurrent},   // 15-19
    {0, kCurrent},  {3, kVoltage}, {3, kCurrent},  {9, kNone},     {6, kNone},      // 20-24
    {6, kNone},     {6, kNone},    {6, kNone},     {6, kNone},     {6, kNone},      // 25-29
    {6, kNone},     {6, kNone},    {3, kNone},     {3, kNone},     {0, kNone},      // 30-34
    {0, kNone},     {0, kNone},    {0, kNone},     {0, kNone},     {0, kNone},      // 35-39
    {0, kNone},     {0, kNone},    {0, kVoltage},  {0, kCurrent},  {10, kPower},    // 40-44
    {11, kPower},   {12, kPower},  {4, kNone},     {2, kNone},     {2, kNone},      // 45-49
    {2, kNone},     {3, kNone},    {3, kNone},     {3, kNone},     {3, kNone},      // 50-54
    {3, kNone},     {3, kNone},    {2, kNone},     {2, kNone},     {2, kNone},      // 55-59
    {2, kNone},     {2, kNone},    {16, kVoltage}, {17, kVoltage}, {18, kVoltage},  // 60-64
    {19, kCurrent}, {7, kNone},    {8, kNone},                                      // 65-67
};
// Bar items have their own short numbering. Each entry repeats the kNumeric entry of the function
// row that kBarStatusRows gives for the same position, so the two arrays must be changed together.
constexpr DisplayRow kBar[] = {{0, kVoltage}, {0, kCurrent}, {10, kPower}, {11, kPower}, {12, kPower},
                               {4, kNone},    {2, kNone},    {5, kNone},   {5, kNone}};
// The status row of a list item is not tabled here; HarmonicListStatusRow finds it by name.
constexpr DisplayRow kList[] = {{0, kVoltage}, {0, kCurrent}, {10, kPower}, {11, kPower}, {12, kPower}, {4, kNone},
                                {2, kNone},    {2, kNone},    {2, kNone},   {3, kNone},   {3, kNone},   {3, kNone}};
constexpr DisplayRow kDistortionDisplay[] = {{3, kNone}, {3, kNone}, {3, kNone}, {5, kNone}};
// Maps a bar item to the function row whose status rules it follows. Item 1 maps to row 5, which
// reports over limit, and item 3 to row 11, which reports overflow.
constexpr int kBarStatusRows[] = {0, 5, 10, 11, 12, 13, 14, 15, 16};

// GetValueText compares these as whole values and does not test single bits, so a kind with one
// more bit set is treated as a numeric item.
constexpr int kMaskBar = 0x10000;
constexpr int kMaskList = 0x40040;
constexpr int kMaskDistortion = 0x820040;

struct StatusRow {
  int kind;  // models::SpecialTextKind; 0 where the row has no kind of its own
  double limit;
};

// The tests run upward and each relies on those before it having returned: row 12 gets past the
// first test and stops at the second. A new group has to go in by row number. Negative rows and
// rows past the function table are sorted out by GetValueFormat before this is called.
StatusRow StatusOf(int row) {
  if (row <= 10) return {models::kTextOverLimit, 1e10};
  if (row <= 12) return {models::kTextOverFlow, 1e10};
  if (row == 13) return {models::kTextError, 10};
  if (row == 14) return {models::kTextError, 1000};
  if (row <= 16) return {models::kTextError, 1e10};
  if (row <= 20) return {models::kTextOverFlow, 1e10};
  if (row <= 22) return {models::kTextError, 1000};
  if (row == 23) return {models::kTextOverFlow, 3.6e8};
  if (row <= 31) return {models::kTextOverFlow, 9.999991e11};
  if (row <= 33) return {models::kTextError, 1000};
  if (row <= 41) return {models::kTextNoData, 1e10};
  if (row <= 46) return {models::kTextOverLimit, 1e10};
  if (row == 47) return {models::kTextError, 10};
  if (row <= 53) return {models::kTextError, 1000};
  if (row <= 56) return {models::kTextOverFlow, 1000};
  if (row <= 61) return {models::kTextError, 1000};
  if (row <= 65) return {models::kTextError, 1e10};
  return {models::kTextOverLimit, 1e10};
}

QString Text(int kind) { return models::SpecialText(kind); }

// Built once, on the first call. The row added by hand and the closing one both keep exponent 6
// with one decimal, so the largest ranges stay in mega, up to 6000.0, and do not move on to the
// next prefix.
const std::vector<DigitRow>& RangeTable() {
  static const std::vector<DigitRow> t = [] {
    std::vector<DigitRow> rows = models::BuildDigitRows("6", 4, -19, 8);
    rows.push_back({6e9, 1, 6});
    models::EndDigitTable(rows, 1, 6);
    return rows;
  }();
  return t;
}

// The step lies at 9.99995 because four decimals would round that value up to 10.0000, one digit
// too many. From there the next row, with fewer decimals, has to take over.
const std::vector<DigitRow>& FiveDigitTable() {
  static const std::vector<DigitRow> t = [] {
    std::vector<DigitRow> rows = models::BuildDigitRows("9.99995", 4, -19, 14);
    models::EndDigitTable(rows, 2, 12);
    return rows;
  }();
  return t;
}

// Holds six digits in the same way: five decimals would round 9.999995 up to 10.00000. The rows
// added by hand stay at exponent 6 and give up a decimal at a time, so the digit count holds:
// 9999.99, then 99999.9, then 999999. They must stay in ascending order, with the closing row
// last.
const std::vector<DigitRow>& SixDigitTable() {
  static const std::vector<DigitRow> t = [] {
    std::vector<DigitRow> rows = models::BuildDigitRows("9.999995", 5, -19, 8);
    rows.push_back({9.999995e9, 2, 6});
    rows.push_back({9.999995e10, 1, 6});
    models::EndDigitTable(rows, 0, 6);
    return rows;
  }();
  return t;
}

// The decimals and prefix of a value against its range reference.
DigitPair RangeRule(float x, float reference) {
  // Up to 1.4 times the range the digits follow the range, so they stay still while the value
  // moves. Beyond that they follow the value. On a range of 100, a value of 120 uses the range's
  // digits and 150 its own. Where the reference is the value itself the test is false, and the
  // range table is used.
  if (std::fabs(x) > 1.4f * std::fabs(reference))
    return models::WalkDigitTable(FiveDigitTable(), std::fabs(x), DigitWalk::AtLeast);
  return models::WalkDigitTable(RangeTable(), std::fabs(reference), DigitWalk::AtLeast);
}

// Picks decimals and prefix for a current range from steps that are tested from the top down, so
// their order matters. Without a sensor 0.5 gives two decimals, 0.2 gives one decimal in milli
// (200.0), and 0.003 two decimals in milli (3.00). Exactly 2 gets one decimal because that test is
// strict.
DigitPair CurrentRangeRule(float x, bool sensor) {
  if (!sensor) {
    if (x >= 3) return {1, 0};
    if (x > 2) return {2, 0};
    if (x >= 0.9f) return {1, 0};
    if (x >= 0.4f) return {2, 0};
    if (x >= 0.004f) return {1, -3};
    return {2, -3};
  }
  // With a sensor the steps differ: 1.25 gets three decimals, 2 gets one, 2.5 gets two, and
  // whatever lies below 0.9 is shown in milli with one decimal.
  if (x >= 3) return {1, 0};
  if (x > 2.1f) return {2, 0};
  if (x >= 1.9f) return {1, 0};
  if (x >= 1.2f) return {3, 0};
  if (x >= 0.9f) return {1, 0};
  return {1, -3};
}

// NaN fails each of these comparisons and counts as not beyond, here and in Overflow. It is left
// to Rest to report it.
bool Beyond(float x, double limit) { return std::isinf(x) || x <= -limit || x >= limit; }
bool Overflow(float x) { return x >= 9.999e9f || x <= -9.999e9f; }
// (b) and (c) of the general rule.
QString Rest(float x) {
  // Infinity already counts as overflow here, so the finite test that follows is left with NaN,
  // which reads as no data.
  if (Overflow(x)) return Text(models::kTextOverFlow);
  return std::isfinite(x) ? QString() : Text(models::kTextNoData);
}

}  // namespace

// Returns the status text of a value, or an empty string when the number itself is to be shown;
// GetValueText depends on that. The marker values are sorted out first, since they stand for a
// state and must not be judged by size. After that the row's limit decides.
QString CEqQX600::GetValueFormat(float x, int f, int order) const {
  const std::uint32_t bits = models::FloatBits(x);
  if (models::IsNoDataValue(x) || f < 0) return Text(models::kTextNoData);
  // A row outside the function table has no status: nothing is read.
  if (f >= qx600::kFunctionRows) return QString();
  // The two error markers are compared by bit pattern, so the match is exact and does not depend
  // on the rules of float comparison.
  if (bits == models::kErrorBitsA || bits == models::kErrorBitsB) return Text(models::kTextError);
  // What this marker means depends on the row: an error in the first groups, no data in rows 54 to
  // 56. In other rows it goes on to the limit tests like an ordinary number.
  if (models::IsErrorMarker(x)) {
    if ((f >= 15 && f <= 22) || (f >= 32 && f <= 41) || (f >= 47 && f <= 50) || (f >= 57 && f <= 65))
      return Text(models::kTextError);
    if (f >= 54 && f <= 56) return Text(models::kTextNoData);
  }
  const StatusRow s = StatusOf(f);
  const bool over = x <= -s.limit || x >= s.limit;
  // In these rows an infinite value gives the row's own error text, but a finite one past the
  // limit gives overflow. In row 13, with a limit of 10, a value of 12 reads as overflow.
  if (f == 13 || f == 14) {
    if (std::isinf(x)) return Text(s.kind);
    if (over) return Text(models::kTextOverFlow);
    return Rest(x);
  }
  // The bounds are not symmetric in this row: 3.6e8 above, but -1 below.
  if (f == 23) return x >= 3.6e8f || x <= -1 ? Text(models::kTextOverFlow) : QString();
  // Rest is bypassed here because its overflow bound of 9.999e9 lies far below this group's limit
  // of 9.999991e11. A value of 5e10 is valid in these rows and would otherwise be reported as
  // overflow.
  if (f >= 24 && f <= 31) {
    if (over) return Text(models::kTextOverFlow);
    return std::isfinite(x) ? QString() : Text(models::kTextNoData);
  }
  if (f >= 34 && f <= 41) {
    if (over) return Text(models::kTextOverFlow);
    return Rest(x);
  }
  // From order 1 up a value beyond the limit reads as overflow; below that the row's own text
  // applies. In row 42 a value of 2e10 reads as over limit at order 0 and as overflow at order 3.
  if (f == 42 || f == 43) {
    if (Beyond(x, s.limit)) return Text(order >= 1 ? models::kTextOverFlow : s.kind);
    return Rest(x);
  }
  // Here the order matters for infinite values alone. A finite value past the limit is overflow
  // whatever the order.
  if (f >= 44 && f <= 46) {
    if (std::isinf(x)) return Text(order >= 1 ? models::kTextOverFlow : s.kind);
    if (over) return Text(models::kTextOverFlow);
    return Rest(x);
  }
  if (Beyond(x, s.limit)) return Text(s.kind);
  return Rest(x);
}

// The element counts from 0. An index outside the element table gets a default ElementScaling
// instead of reading past the array. The ratios are narrowed to float, the type in which the range
// calculation works with the values.
ElementScaling CEqQX600::ElementScalingOf(int element) const {
  ElementScaling s;
  if (element < 0 || element >= kMaxElements) return s;
  const CInputElement& e = Input.Elements[std::size_t(element)];
  s.scaling = e.Scaling != 0;
  s.vtRatio = static_cast<float>(e.PtRatio);
  s.ctRatio = static_cast<float>(e.CtRatio);
  s.scalingFactor = static_cast<float>(e.ScalingFactor);
  s.sensorRatio = static_cast<float>(e.CurrentSensorRatio);
  return s;
}

// The name lookup is done once per item and its result kept, since the row is needed for every
// value shown. The lock covers the cache in this const method. It is held during the lookup too,
// so nothing called there may take valueCacheMutex_ again.
int CEqQX600::HarmonicListStatusRow(int p) const {
  std::lock_guard<std::mutex> lock(valueCacheMutex_);
  const auto found = harmonicListRows_.find(p);
  if (found != harmonicListRows_.end()) return found->second;
  const int row = GetFunctionIndexByName(GetBasicFunctionName(p) + QStringLiteral("(k)"));
  harmonicListRows_[p] = row;
  return row;
}

QString CEqQX600::GetValueText(float x, int p, ScaledRangeArgs v, int k) {
  // The display row and the status row by the kind of item; a position
  // outside its table has no text.
  const DisplayRow* row = nullptr;
  // For a numeric item the position is already the function row, so it serves as the status row as
  // well. The other kinds replace it.
  int status = p;
  if (k == kMaskBar) {
    if (p < 0 || p >= int(std::size(kBar))) return QString();
    row = &kBar[p];
    status = kBarStatusRows[p];
  } else if (k == kMaskList) {
    if (p < 0 || p >= int(std::size(kList))) return QString();
    row = &kList[p];
    status = HarmonicListStatusRow(p);
  } else if (k == kMaskDistortion) {
    if (p < 0 || p >= int(std::size(kDistortionDisplay))) return QString();
    row = &kDistortionDisplay[p];
    const QString name = GetHarmFunctionName(p);
    // FreqPLL takes its status rules from the FreqU row; the other distortion items are looked up
    // under their own names.
    status = GetFunctionIndexByName(name == QLatin1String("FreqPLL") ? QStringLiteral("FreqU") : name);
  } else {
    if (p < 0 || p >= qx600::kFunctionRows) return QString();
    row = &kNumeric[p];
  }
  // The status comes first, because a marker or an overflowing value must not be formatted as a
  // number.
  const QString state = GetValueFormat(x, status, v.order);
  if (!state.isEmpty()) return state;

  const ScalingReader scaling = [this](int e) { return ElementScalingOf(e); };
  int unit = 0;
  // Replaces the element with the one whose range applies and sets unit, which is not 0 when the
  // item belongs to a wiring unit. The lambdas and the switch below depend on both. v is a copy,
  // so the caller's arguments are not touched.
  v.element = GetElementRange(v.element, &unit);
  const auto voltage = [&](const ScaledRangeArgs& a, int u) {
    return u == 0 ? GetScaledVoltageRange(a, scaling) : GetScaledVoltageRangeOfWiring(a, u, scaling);
  };
  const auto current = [&](const ScaledRangeArgs& a, int u) {
    return u == 0 ? GetScaledCurrentRange(a, scaling) : GetScaledCurrentRangeOfWiring(a, u, scaling);
  };
  float reference = x;
  switch (row->range) {
    case kPower:
      // For a single element the power range is the product of its scaled ranges: 100 V and 0.5 A
      // give 50 W. A wiring unit has its own calculation.
      reference = unit == 0 ? voltage(v, 0) * current(v, 0) : GetScaledPowerRangeOfWiring(v, unit, scaling);
      break;
    case kVoltage: reference = voltage(v, unit); break;
    case kCurrent: reference = current(v, unit); break;
    default: break;
  }
  DigitPair digits;
  namespace vf = models::valueformat;
  switch (row->format) {
    case vf::kDecimals2:
    case vf::kDecimals3:
    case vf::kDecimals4: digits = {row->format, 0}; break;
    case vf::kFrequency: digits = models::WalkDigitTable(FiveDigitTable(), x, DigitWalk::AtLeast); break;
    // The absolute value is used so that a negative total gets the same digits as a positive one
    // of the same size.
    case vf::kIntegrated: digits = models::WalkDigitTable(SixDigitTable(), std::fabs(x), DigitWalk::Exceeds); break;
    // A range below 10 shows two decimals and a larger one shows one: 8.00, but 15.0.
    case vf::kRange: digits = {x < 10 ? 2 : 1, 0}; break;
    case vf::kCurrentRange: digits = CurrentRangeRule(x, v.terminal != 0); break;
    // The time is formatted as a whole by its own method and skips the decimals and prefix below.
    case vf::kIntegrationTime: return FormatIntegTime(x);
    case vf::kDelta1:
    case vf::kDelta2:
    case vf::kDelta3:
    case vf::kDelta4: {
      // The delta functions take the range of the first sigma unit or of
      // element 0, by the delta type.
      const int type = MeasureCalc.DeltaTypeA;
      // Turns the format into an index from 0 to 3, which requires the four delta formats to be
      // numbered consecutively.
      const int d = row->format - vf::kDelta1;
      ScaledRangeArgs first = v;
      first.element = 0;
      const float element0 = voltage(first, 0);
      ScaledRangeArgs group = v;
      int groupUnit = 0;
      // Elements count from 0, so the element count used as an index is the one after the last
      // element, the first sigma unit. With three elements that is index 3.
      group.element = GetElementRange(GetElementNum(false), &groupUnit);
      // With types 3 and 4 the first three deltas are voltages and the fourth a current. With
      // types 1 and 2 the first is a voltage of the group, the second a current of the group, and
      // the others use the voltage of element 0. Any other type uses that voltage throughout.
      if (type == 3 || type == 4)
        reference = d < 3 ? voltage(group, groupUnit) : current(group, groupUnit);
      else if (type == 1 || type == 2)
        reference = d == 0 ? voltage(group, groupUnit) : d == 1 ? current(group, groupUnit) : element0;
      else
        reference = element0;
      digits = RangeRule(x, reference);
      break;
    }
    default: digits = RangeRule(x, reference); break;
  }
  return FormatPrefixedValue(x, digits.decimals, digits.exponent);
}
