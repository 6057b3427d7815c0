// The QX9600's special value texts: which measured values show as a fixed
// text (no data, error, over range, overflow, an event's truth) instead of
// a number.
#include <QString>

#include <cmath>

#include "models/common/SpecialValues.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/Wiring.h"

namespace {

using models::SpecialText;

// Selects the text that OverText returns for a value over its limit.
enum Over { kOverError = 1, kOverLimit = 2, kOverFlow = 3 };
// Each names a branch of the switch in GetValueFormat. They differ in how infinity, a finite value
// at the limit and the harmonic order are treated.
enum Case { kA, kB, kC, kD, kE, kF, kG, kH, kI };

// `first` and `last` are both included. The limit applies to either sign and is itself already
// over, except in check kD, which has its own bounds.
struct Limit {
  int first, last;
  int over;
  float limit;
  Case check;
};

// Over text, limit and check of every function code.
constexpr Limit kLimits[] = {
    {0, 10, kOverLimit, 1e10f, kA},     {11, 12, kOverFlow, 1e10f, kA},    {13, 13, kOverError, 10.0f, kB},
    {14, 14, kOverError, 1000.0f, kB},  {15, 16, kOverError, 1e10f, kA},   {17, 20, kOverFlow, 1e10f, kA},
    {21, 22, kOverError, 1000.0f, kC},  {23, 23, kOverError, 1e10f, kC},   {24, 25, kOverFlow, 1e10f, kA},
    {26, 27, kOverError, 1e10f, kA},    {28, 30, kOverLimit, 1e10f, kA},   {31, 32, kOverFlow, 1e10f, kA},
    {33, 33, kOverError, 10.0f, kB},    {34, 34, kOverError, 1000.0f, kB}, {35, 35, kOverFlow, 3.6e8f, kD},
    {36, 43, kOverFlow, 999999078400.0f, kE},                              {44, 47, kOverError, 1000.0f, kA},
    {48, 67, kOverFlow, 1e10f, kF},     {68, 75, kOverError, 10.0f, kG},   {76, 77, kOverLimit, 1e10f, kH},
    {78, 80, kOverLimit, 1e10f, kI},    {81, 81, kOverError, 10.0f, kC},   {82, 82, kOverError, 1000.0f, kC},
    {83, 84, kOverError, 1000.0f, kA},  {85, 89, kOverError, 1e10f, kA},   {90, 92, kOverError, 1000.0f, kA},
    {93, 101, kOverFlow, 1000.0f, kA},  {102, 102, kOverError, 1e10f, kB}, {103, 107, kOverError, 1000.0f, kA},
    {108, 120, kOverError, 1e10f, kB},  {139, 142, kOverError, 1000.0f, kB}, {143, 150, kOverLimit, 1e10f, kB},
    {151, 152, kOverLimit, 1e10f, kA},  {153, 160, kOverError, 1e10f, kB}, {161, 168, kOverLimit, 1e10f, kB},
};

// The motor codes 121 to 138: five per motor (speed, torque, sync speed,
// slip, Pm), speed and torque of motor 1 already in the table above.
Limit MotorLimit(int code) {
  // Code 119 is the speed of motor 1, so the remainder gives the quantity: 131 - 119 = 12,
  // remainder 2, is a sync speed, and 138 leaves 4, a Pm.
  switch ((code - 119) % 5) {
    case 2: return {code, code, kOverFlow, 1e10f, kA};    // SyncSp
    case 3: return {code, code, kOverFlow, 1000.0f, kA};  // Slip
    case 4: return {code, code, kOverLimit, 1e10f, kB};   // Pm
    default: return {code, code, kOverError, 1e10f, kB};  // Speed, Torque
  }
}

// The result may point into `scratch`, which must therefore live as long as the result is used.
// Null means that the code has no limit of its own.
const Limit* FindLimit(int code, Limit& scratch) {
  if (code >= 121 && code <= 138) {
    scratch = MotorLimit(code);
    return &scratch;
  }
  for (const Limit& l : kLimits)
    if (code >= l.first && code <= l.last) return &l;
  return nullptr;
}

// Speed, torque, aux and their ranges reach their own limit, not the
// overflow bound of the other functions.
bool SkipsOverflowBound(int code) {
  if (code == 119 || code == 120 || code == 124 || code == 125 || code == 129 || code == 130 || code == 134 ||
      code == 135)
    return true;
  // Codes 151 and 152 lie between these two runs and keep the overflow bound.
  return (code >= 143 && code <= 150) || (code >= 153 && code <= 168);
}

// Slightly below the 1e10 limit of many rows: 9.9995e9 is under that limit, yet Tail still shows
// it as overflow.
constexpr float kOverflowBound = 9998999552.0f;

// Both comparisons are false for NaN, so a NaN passes the limits and is left to the later
// finiteness tests.
bool AtOrBeyond(float value, float limit) { return value >= limit || value <= -limit; }

// The last checks for a value its own limit let through. An empty result tells the caller to show
// the number.
QString Tail(float value, int code) {
  if (!SkipsOverflowBound(code) && AtOrBeyond(value, kOverflowBound)) return SpecialText(models::kTextOverFlow);
  if (!std::isfinite(value)) return SpecialText(models::kTextNoData);
  return QString();
}

QString OverText(int over) {
  switch (over) {
    case kOverError: return SpecialText(models::kTextError);
    case kOverLimit: return SpecialText(models::kTextOverLimit);
    default: return SpecialText(models::kTextOverFlow);
  }
}

// Functions for which the error marker shows as an error. A code neither here nor in
// ErrorMarkerIsNoData goes on to the ordinary limit checks.
bool ErrorMarkerIsError(int code) {
  return (code >= 15 && code <= 22) || code == 26 || code == 27 || (code >= 81 && code <= 84) ||
         (code >= 48 && code <= 75) || (code >= 103 && code <= 109) || (code >= 119 && code <= 138);
}

bool ErrorMarkerIsNoData(int code) { return (code >= 93 && code <= 97) || (code >= 100 && code <= 102) || code > 151; }

}  // namespace

// An efficiency with the error marker: no data when its formula names
// nothing the instrument can compute.
QString CEqQX9600::EfficiencyErrorText(int code) const {
  // `code` must be 44 to 47, which GetValueFormat ensures; the difference is used as an index
  // unchecked.
  const int eta = code - 44;
  const qx9600::EfficiencyChoices etaList = MeasureCalc.EfficiencyEtaList();
  const qx9600::EfficiencyChoices udefList = MeasureCalc.EfficiencyUdefList();
  const auto token = [](const qx9600::EfficiencyChoices& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].Token : QString();
  };
  // A sum group the present wiring does not form has no label.
  const qx9600::SigmaMasks masks = qx9600::ParseWiring(PresentWiring());
  // Tells whether one side of the formula can be computed. "UDEF1" stands for EfficiencyUdef[0]
  // and needs at least one term other than "NONE"; "PA" and "PB" need their sum group in the
  // present wiring.
  const auto computes = [&](const QString& t) {
    if (t == QLatin1String("OFF")) return false;
    for (int u = 0; u < 2; ++u) {
      if (t != QStringLiteral("UDEF%1").arg(u + 1)) continue;
      bool any = false;
      for (int term : MeasureCalc.EfficiencyUdef[static_cast<std::size_t>(u)])
        any = any || token(udefList, term) != QLatin1String("NONE");
      if (!any) return false;
    }
    if (t == QLatin1String("PA") && masks.a == 0) return false;
    if (t == QLatin1String("PB") && masks.b == 0) return false;
    return true;
  };
  const auto& pair = MeasureCalc.EfficiencyEta[static_cast<std::size_t>(eta)];
  // One side that cannot be computed is enough for no data; an error is shown when both could have
  // been.
  if (!computes(token(etaList, pair[0])) || !computes(token(etaList, pair[1]))) return SpecialText(models::kTextNoData);
  return SpecialText(models::kTextError);
}

QString CEqQX9600::GetValueFormat(float value, int code, int order) const {
  // These codes are left to the number display before any test, even for a value without data.
  if (code >= 169 && code <= 171) return QString();
  const std::uint32_t bits = models::FloatBits(value);
  // The marker is compared by its bits because a NaN does not equal itself.
  if (bits == 0x7FC00000u || models::IsNoDataValue(value) || code < 0) return SpecialText(models::kTextNoData);
  // These two patterns are NaNs as well, so they must be caught here: Tail would show them as no
  // data.
  if (bits == 0xFFFFFFFEu || bits == 0xFFFFFFFFu) return SpecialText(models::kTextError);
  if (models::IsErrorMarker(value)) {
    if (code >= 44 && code <= 47) return EfficiencyErrorText(code);
    if (ErrorMarkerIsError(code)) return SpecialText(models::kTextError);
    if (ErrorMarkerIsNoData(code)) return SpecialText(models::kTextNoData);
  }
  Limit scratch{};
  const Limit* l = FindLimit(code, scratch);
  if (l == nullptr) return Tail(value, code);
  const QString over = OverText(l->over);
  const QString overflow = SpecialText(models::kTextOverFlow);
  const bool infinite = std::isinf(value);
  const bool beyond = AtOrBeyond(value, l->limit);
  switch (l->check) {
    case kA:
      if (infinite || beyond) return over;
      return Tail(value, code);
    case kB:
      // Infinity and a finite value over the limit give different texts: for code 13, infinity is
      // an error while 12, over its limit of 10, is an overflow.
      if (infinite) return over;
      if (beyond) return overflow;
      return Tail(value, code);
    case kC:
      if (beyond) return over;
      if (AtOrBeyond(value, kOverflowBound)) return overflow;
      return Tail(value, code);
    case kD:
      // The bounds are not symmetric: -0.5 is still shown as a number, -1 is an overflow.
      if (value >= 3.6e8f || value <= -1.0f) return overflow;
      return QString();
    case kE:
      // The limit of this row lies above the general overflow bound, so Tail is not used: it would
      // turn 5e11, a valid value here, into an overflow.
      if (beyond) return over;
      if (!std::isfinite(value)) return SpecialText(models::kTextNoData);
      return QString();
    case kF:
      if (beyond) return overflow;
      return Tail(value, code);
    case kG:
      // For these codes infinity carries the event's truth, positive for true. It must be tested
      // before the limit, which infinity exceeds too.
      if (infinite) return QLatin1String(value > 0 ? "True" : "False");
      if (beyond) return over;
      return Tail(value, code);
    case kH:
      // From order 1 upwards the text is overflow; below that it is the row's own, over limit.
      if (infinite || beyond) return order >= 1 ? overflow : over;
      return Tail(value, code);
    case kI:
      // The order matters for infinity alone: at order 0 infinity gives over limit, but 2e10 gives
      // overflow at any order.
      if (infinite) return order >= 1 ? overflow : over;
      if (beyond) return overflow;
      return Tail(value, code);
  }
  return QString();
}
