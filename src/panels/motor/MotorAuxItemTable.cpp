/*
 * Holds the panel's fixed tree of items and turns an item number into a row, a place in a settings
 * record, a displayed text, a check of typed text and an editing rule. MTR2's numbers mirror
 * MTR1's, so Base strips the unit, and MotorItem and AuxItem split the rest into a motor or
 * channel and a field number on which the lookups switch. ItemOf and TextOf find the storage;
 * ValueText, CheckItemValue, StoreText, SameValue and CopyItem build on them. StoreText checks no
 * limits, so typed text has to pass CheckItemValue first. The row table, its index and the
 * dependents table are shared statics built on first use.
 */
#include "panels/motor/MotorAuxItemTable.h"

#include <cstdlib>
#include <map>

#include "base/AppInterface.h"
#include "base/ShowMessageBox.h"
#include "base/TextFill.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "measurement/NumberText.h"
#include "panels/kit/PanelKit.h"

namespace motoraux {

namespace {

using panelkit::LeadingInteger;
using panelkit::Significant;

using R = MotorAuxItemRow;

// ---- The rows --------------------------------------------------------------

void AddMotor(std::vector<R>& t, int offset, int text) {
  // The offsets 0 and 51 give items 1 to 44 and 52 to 95, exactly the two ranges MotorItem
  // recognises, so neither can change alone.
  const int o = offset;
  const int top = 2001;
  t.push_back({1 + o, text, top, false, false});
  t.push_back({2 + o, 366, 1 + o, false, false});
  // The order here is the row order, not the numeric one: 34 sits between 17 and 18. A row number
  // is a position in the finished table, so moving an entry shifts whatever is kept by row.
  const int speed[][2] = {{3, 347},  {4, 348},  {5, 356},  {6, 358},  {7, 359},  {8, 362},
                          {9, 381},  {10, 364}, {11, 365}, {12, 368}, {13, 369}, {14, 370},
                          {15, 371}, {16, 372}, {17, 373}, {34, 374}, {18, 379}, {19, 380}};
  for (const auto& s : speed) t.push_back({s[0] + o, s[1], 2 + o, false, true});
  t.push_back({20 + o, 367, 1 + o, false, false});
  const int torque[][2] = {{21, 349}, {22, 350}, {23, 357}, {24, 360}, {25, 361}, {26, 362}, {27, 381},
                           {28, 368}, {29, 369}, {30, 370}, {31, 371}, {32, 372}, {33, 373}, {35, 377},
                           {36, 378}, {37, 375}, {38, 376}, {39, 379}, {40, 380}};
  for (const auto& s : torque) t.push_back({s[0] + o, s[1], 20 + o, false, true});
  t.push_back({41 + o, 355, 1 + o, false, false});
  t.push_back({42 + o, 351, 41 + o, false, true});
  t.push_back({43 + o, 352, 41 + o, false, true});
  t.push_back({44 + o, 363, 1 + o, false, true});
}

// AUX captions of a full channel (Aux1, Aux2) and of a pulse-only one.
constexpr int kAuxFull[16] = {397, 398, 399, 402, 400, 401, 394, 403, 404, 405, 406, 407, 408, 409, 410, 411};
// Lacks entries 4 to 6 of the full list (auto range, range and line filter), so the later entries
// sit three places earlier. AuxItem makes up for the gap.
constexpr int kAuxPulse[13] = {397, 398, 399, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411};

// Lists MTR1's 156 rows, each parent ahead of its children. BuildTable copies them for MTR2, so a
// row added here appears in both units.
std::vector<R> MtrHalf() {
  std::vector<R> t;
  t.push_back({2001, 414, -1, false, false});
  t.push_back({2002, 416, 2001, false, true});
  AddMotor(t, 0, 427);
  AddMotor(t, 51, 428);
  t.push_back({45, 382, 2001, false, false});
  for (const auto& e : {std::pair{46, 383}, std::pair{47, 385}, std::pair{50, 387}})
    t.push_back({e.first, e.second, 45, false, true});
  // A group's children follow its own number without gaps: 201 owns 202 to 217 and 235 owns 236 to
  // 248. AuxItem repeats these four numbers and has to agree with them.
  const int groups[4] = {201, 218, 235, 249}, texts[4] = {395, 396, 421, 422};
  for (int k = 0; k < 4; ++k) {
    t.push_back({groups[k], texts[k], 2001, false, false});
    const bool full = k < 2;
    for (int i = 0; i < (full ? 16 : 13); ++i)
      t.push_back({groups[k] + 1 + i, full ? kAuxFull[i] : kAuxPulse[i], groups[k], false, true});
  }
  return t;
}

// Joins MTR1's half, its renumbered copy for MTR2 and one shared row: 156 + 156 + 1 = 313 rows.
std::vector<R> BuildTable() {
  std::vector<R> t = MtrHalf();
  std::vector<R> second = t;
  for (R& r : second) {
    // The unit's root and mode rows move by 3, not 1000, because UnitOf and Base know MTR2's
    // numbers only as 1001 to 1999 and 2004 to 2006.
    if (r.ItemId == 2001 || r.ItemId == 2002) {
      r.ItemId += 3;
      r.TextId = r.ItemId == 2004 ? 415 : 416;
    } else {
      r.ItemId += 1000;
    }
    // Parents are renumbered by the same rule as the items, otherwise MTR2's rows would hang under
    // MTR1. A root keeps its -1.
    if (r.ParentId == 2001)
      r.ParentId = 2004;
    else if (r.ParentId != -1)
      r.ParentId += 1000;
    if (r.ItemId == 1001) r.TextId = 429;
    if (r.ItemId == 1052) r.TextId = 430;
    if (r.ItemId == 1201) r.TextId = 423;
    if (r.ItemId == 1218) r.TextId = 424;
    if (r.ItemId == 1235) r.TextId = 425;
    if (r.ItemId == 1249) r.TextId = 426;
  }
  t.insert(t.end(), second.begin(), second.end());
  // The trigger row is shared by both units. It is added after the copy is made, so there is no
  // item 1051, and code elsewhere in this file tests for 51 before or apart from the unit
  // arithmetic.
  t.push_back({51, 390, -1, true, true});
  return t;
}

// Maps an item number to its table position. Numbers have to be unique, since a repeated one would
// leave only its later row reachable.
const std::map<int, int>& RowIndex() {
  static const std::map<int, int> index = [] {
    std::map<int, int> m;
    const auto& t = MotorAuxItemTable();
    for (size_t i = 0; i < t.size(); ++i) m[t[i].ItemId] = static_cast<int>(i);
    return m;
  }();
  return index;
}

// ---- Items and fields ------------------------------------------------------

// The item's number inside its unit (MTR2 less 1000; 2004 to 2006 as 2001
// to 2003).
int Base(int item) {
  if (item >= 2004 && item <= 2006) return item - 3;
  if (item > 1000 && item < 2000) return item - 1000;
  return item;
}

// A motor item: its motor m and first-motor field f.
bool MotorItem(int b, int* m, int* f) {
  if (b >= 1 && b <= 44) {
    *m = 0;
    *f = b;
    return true;
  }
  // Items 45 to 51 lie between the motors and belong to neither. Item 85 gives motor 1 and field
  // 85 - 51 = 34, the same field as item 34 of motor 0.
  if (b >= 52 && b <= 95) {
    *m = 1;
    *f = b - 51;
    return true;
  }
  return false;
}

// An AUX item: its channel k and Aux1 field number (2 to 17).
bool AuxItem(int b, int* k, int* f) {
  const int groups[4] = {201, 218, 235, 249};
  // Searching from the highest group down makes the first number below b the right group. Item 240
  // lies above 235, so its position is 4 and its field 5 + 4 = 9, the noise filter, just as for
  // item 209 of the first channel. A group row such as 218 lands at position 16 of the channel
  // before it and is turned away by the range test.
  for (int c = 3; c >= 0; --c) {
    if (b <= groups[c]) continue;
    const int i = b - groups[c] - 1;  // position in the channel
    if (c < 2) {
      if (i > 15) return false;
      *f = 2 + i;
    } else {
      if (i > 12) return false;
      // Name, Scaling, Unit, SenseType, NoiseFilter, then A to PulseRangeLower.
      *f = i <= 3 ? 2 + i : 5 + i;
    }
    *k = c;
    return b < 263;
  }
  return false;
}

// The order is fixed by the indices DetailIndex returns. Entry 8 is reached from speed fields only
// and entries 9 to 12 from torque fields only.
ParamItem MotorSensorDetail::*const kDetail[15] = {
    &MotorSensorDetail::Pole,           &MotorSensorDetail::SyncSpeedSource, &MotorSensorDetail::LinearA,
    &MotorSensorDetail::LinearB,        &MotorSensorDetail::CalcP1X,         &MotorSensorDetail::CalcP1Y,
    &MotorSensorDetail::CalcP2X,        &MotorSensorDetail::CalcP2Y,         &MotorSensorDetail::PulseCount,
    &MotorSensorDetail::RatedUpper,     &MotorSensorDetail::RatedFreqUpper,  &MotorSensorDetail::RatedLower,
    &MotorSensorDetail::RatedFreqLower, &MotorSensorDetail::PulseRangeUpper, &MotorSensorDetail::PulseRangeLower};
ParamItem AuxSensorDetail::*const kAuxDetail[8] = {
    &AuxSensorDetail::LinearA,         &AuxSensorDetail::LinearB,        &AuxSensorDetail::CalcP1X,
    &AuxSensorDetail::CalcP1Y,         &AuxSensorDetail::CalcP2X,        &AuxSensorDetail::CalcP2Y,
    &AuxSensorDetail::PulseRangeUpper, &AuxSensorDetail::PulseRangeLower};

// The sensor-detail item of a motor field: channel (2m speed, 2m+1 torque)
// and the detail index; -1 when the field is none.
int DetailIndex(int f, int* torque) {
  *torque = 0;
  // Speed and torque fields of the same meaning share an index: 12 and 28 both give 2, LinearA.
  // Field 34 has to be caught among the speed fields although its number lies in the torque range.
  if (f == 10) return 0;
  if (f == 11) return 1;
  if (f >= 12 && f <= 17) return f - 10;
  if (f == 34) return 8;
  if (f == 18) return 13;
  if (f == 19) return 14;
  *torque = 1;
  if (f >= 28 && f <= 33) return f - 26;
  if (f >= 35 && f <= 38) return f - 26;
  if (f == 39) return 13;
  if (f == 40) return 14;
  return -1;
}

enum class Kind { None, Label, Text, Number, Trigger };

// What a motor field shows.
Kind MotorKind(int f) {
  if (f == 4 || f == 22 || f == 43) return Kind::Text;
  if ((f >= 5 && f <= 11) || (f >= 23 && f <= 27) || f == 44) return Kind::Label;
  if (f == 3 || f == 21 || f == 42 || (f >= 12 && f <= 19) || (f >= 28 && f <= 40)) return Kind::Number;
  // Only the group rows 1, 2, 20 and 41 get here; they hold no value.
  return Kind::None;
}
Kind AuxKind(int f) {
  if (f == 2 || f == 4) return Kind::Text;
  if (f >= 5 && f <= 9) return Kind::Label;
  return Kind::Number;
}

QString LabelText(const ParamItem& item) {
  if (item.kind == 0 || item.current < 0) return QString();
  return item.CurrentText();
}
// Choices may span two lines, which a tree cell shows joined by " / ". StoreText makes the same
// replacement before comparing, so the two have to change together.
QString TriggerText(const ParamItem& item) {
  return item.Count() > 0 && item.current >= 0 ? item.CurrentText().replace(QLatin1Char('\n'), QStringLiteral(" / "))
                                               : QString();
}

// How a number shows: FS10, FE/FS10, "%d", "%dHz", "%.2f" or FSS4.
enum class Format { Significant, ExponentOr, Integer, Hertz, TwoDecimals, Signed4 };
QString Render(const ParamItem& item, Format format, double value) {
  switch (format) {
    case Format::Significant: return Significant(value);
    case Format::ExponentOr: return item.kind == 11 ? FormatExponent(value) : Significant(value);
    case Format::Integer: return QString::number(static_cast<int>(value));
    case Format::Hertz: return QString::number(static_cast<int>(value)) + QStringLiteral("Hz");
    case Format::TwoDecimals: return QString::asprintf("%.2f", value);
    case Format::Signed4: return FormatSignificantSigned(4, value);
  }
  return QString();
}

// A number item's format and placeholder of kind 0 ("-----" for the motor
// channels' details).
struct NumberForm {
  Format format = Format::Significant;
  bool integer = false;
  bool placeholder = false;
};
// Doubles as the test for a numeric item: false means the item is a text, a choice or a group row,
// and *out is left alone.
bool NumberFormOf(int item, NumberForm* out) {
  const int b = Base(item);
  int m = 0, f = 0, k = 0;
  if (b == 47) {
    *out = {Format::TwoDecimals, false, false};
    return true;
  }
  if (MotorItem(b, &m, &f)) {
    if (MotorKind(f) != Kind::Number) return false;
    if (f == 3 || f == 21 || f == 42)
      *out = {Format::Significant, false, false};
    else if ((f >= 12 && f <= 17) || (f >= 28 && f <= 33))
      *out = {Format::ExponentOr, false, true};
    else if (f == 34)
      *out = {Format::Integer, true, true};
    else if (f == 36 || f == 38)
      *out = {Format::Hertz, true, true};
    else
      *out = {Format::Significant, false, true};
    return true;
  }
  if (AuxItem(b, &k, &f)) {
    if (AuxKind(f) != Kind::Number) return false;
    if (f == 3)
      *out = {Format::Significant, false, false};
    else if (f >= 10 && f <= 15)
      *out = {Format::ExponentOr, false, false};
    else
      *out = {Format::Signed4, false, false};
    return true;
  }
  return false;
}

// An item of kind 0 never shows its stored number, only the placeholder or nothing. The integer
// flag decides which choice type is read, so it has to match how the item stores its value.
QString NumberText(const ParamItem& item, const NumberForm& form) {
  if (item.kind == 0) return form.placeholder ? QStringLiteral("-----") : QString();
  if (form.integer) return Render(item, form.format, IntOf(item));
  return Render(item, form.format, RealOf(item));
}

}  // namespace

const std::vector<MotorAuxItemRow>& MotorAuxItemTable() {
  static const std::vector<MotorAuxItemRow> table = BuildTable();
  return table;
}

int RowOf(int itemId) {
  const auto& index = RowIndex();
  const auto it = index.find(itemId);
  return it == index.end() ? -1 : it->second;
}

// Lists the ancestors from the root down, without the item itself: item 3 gives 2001, 1, 2. A root
// row and an invalid row both give the single entry -1.
std::vector<int> ItemPath(int row) {
  const auto& t = MotorAuxItemTable();
  if (row < 0 || row >= static_cast<int>(t.size()) || t[static_cast<size_t>(row)].ParentId == -1) return {-1};
  std::vector<int> path;
  for (int parent = t[static_cast<size_t>(row)].ParentId; parent != -1;
       parent = t[static_cast<size_t>(RowOf(parent))].ParentId)
    path.insert(path.begin(), parent);
  return path;
}

// Answers 1 for whatever is not in MTR2's ranges, which includes the shared item 51 and unknown
// numbers.
int UnitOf(int itemId) { return (itemId > 1000 && itemId < 2000) || (itemId >= 2004 && itemId <= 2006) ? 2 : 1; }

// Translates an item into the pair of numbers for its field and part. Part 0 is the unit's mode
// and angle switch, 1 and 2 the motors, 3 to 6 the AUX channels. Item 1085 has base 85, so motor 1
// and field 34, and gives {34, 2}; the unit is not in the pair and comes from UnitOf. Group rows
// and the sense type of Aux3 and Aux4 answer false.
bool FieldOf(int itemId, Field* out) {
  if (RowOf(itemId) < 0) return false;
  const int unit = UnitOf(itemId), b = Base(itemId);
  int m = 0, f = 0, k = 0;
  if (b == 2002)
    *out = {unit == 1 ? 2 : 5, 0};
  else if (b == 46)
    *out = {unit == 1 ? 3 : 6, 0};
  else if (b == 47 || b == 50)
    *out = {b, unit};
  else if (itemId == 51)
    *out = {51, 1};
  else if (MotorItem(b, &m, &f) && MotorKind(f) != Kind::None)
    *out = {f, 1 + m};
  else if (AuxItem(b, &k, &f) && !(k >= 2 && f == 5))
    *out = {f, 3 + k};
  else
    return false;
  return true;
}

// Only the mode and the angle switch are indexed by unit inside the record. For the rest the unit
// is dropped: items 3 and 1003 both give SpeedScaling[0], so the caller has to pass the record
// that belongs to the item's unit. Text items and group rows give null.
ParamItem* ItemOf(MotorAuxParam& r, int itemId) {
  const int unit = UnitOf(itemId), b = Base(itemId);
  int m = 0, f = 0, k = 0;
  if (b == 2002) return &r.MtrConfig[static_cast<size_t>(unit - 1)];
  if (b == 46) return &r.EAngleState[static_cast<size_t>(unit - 1)];
  if (b == 47) return &r.EAngleCorrection;
  if (b == 50) return &r.EAngleEnterTarget;
  if (itemId == 51) return &r.HarmTrigger;
  if (MotorItem(b, &m, &f)) {
    const size_t mi = static_cast<size_t>(m);
    switch (f) {
      case 3: return &r.SpeedScaling[mi];
      case 5: return &r.SpeedSenseType[mi];
      case 6: return &r.SpeedAutoRange[mi];
      case 7: return &r.SpeedRange[mi];
      case 8: return &r.SpeedLineFilter[mi];
      case 9: return &r.SpeedNoiseFilter[mi];
      case 21: return &r.TorqueScaling[mi];
      case 23: return &r.TorqueSenseType[mi];
      case 24: return &r.TorqueAutoRange[mi];
      case 25: return &r.TorqueRange[mi];
      case 26: return &r.TorqueLineFilter[mi];
      case 27: return &r.TorqueNoiseFilter[mi];
      case 42: return &r.PmScaling[mi];
      case 44: return &r.SyncSource[mi];
      default: break;
    }
    int torque = 0;
    const int d = DetailIndex(f, &torque);
    if (d < 0) return nullptr;
    // Each motor owns two neighbouring details, speed then torque: the second motor's torque
    // fields use SensorDetail[2 * 1 + 1], the last of four.
    return &(r.SensorDetail[static_cast<size_t>(2 * m + torque)].*kDetail[d]);
  }
  if (AuxItem(b, &k, &f)) {
    const size_t ki = static_cast<size_t>(k);
    switch (f) {
      case 3: return &r.AuxScaling[ki];
      case 5: return &r.AuxSenseType[ki];
      case 6: return k < 2 ? &r.AuxAutoRange[ki] : nullptr;
      case 7: return k < 2 ? &r.AuxRange[ki] : nullptr;
      case 8: return k < 2 ? &r.AuxLineFilter[ki] : nullptr;
      case 9: return &r.AuxNoiseFilter[ki];
      default: break;
    }
    if (f >= 10 && f <= 17) return &(r.AuxDetail[ki].*kAuxDetail[f - 10]);
  }
  return nullptr;
}
// Borrows the writable lookup to keep one switch; nothing is written and the result is const
// again.
const ParamItem* ItemOf(const MotorAuxParam& r, int itemId) { return ItemOf(const_cast<MotorAuxParam&>(r), itemId); }

// Names and units are plain strings, not ParamItems. An item has storage through TextOf or ItemOf
// but never both, so a null here sends callers on to ItemOf.
QString* TextOf(MotorAuxParam& r, int itemId) {
  const int b = Base(itemId);
  int m = 0, f = 0, k = 0;
  if (MotorItem(b, &m, &f)) {
    const size_t mi = static_cast<size_t>(m);
    if (f == 4) return &r.SpeedUnit[mi];
    if (f == 22) return &r.TorqueUnit[mi];
    if (f == 43) return &r.PmUnit[mi];
  } else if (AuxItem(b, &k, &f)) {
    if (f == 2) return &r.AuxName[static_cast<size_t>(k)];
    if (f == 4) return &r.AuxUnit[static_cast<size_t>(k)];
  }
  return nullptr;
}

// False means the row has no value cell at all; true with an empty text means the cell exists but
// has nothing to show. The text and trigger cases come first because the number and label rules do
// not cover them.
bool ValueText(int itemId, const MotorAuxParam& record, QString& out) {
  out.clear();
  const int row = RowOf(itemId);
  if (row < 0 || !MotorAuxItemTable()[static_cast<size_t>(row)].HasValue) return false;
  MotorAuxParam& r = const_cast<MotorAuxParam&>(record);
  if (const QString* text = TextOf(r, itemId)) {
    out = *text;
    return true;
  }
  if (itemId == 51) {
    out = TriggerText(r.HarmTrigger);
    return true;
  }
  const ParamItem* item = ItemOf(r, itemId);
  if (!item) return false;
  NumberForm form;
  if (NumberFormOf(itemId, &form)) {
    out = NumberText(*item, form);
    return true;
  }
  int k = 0, f = 0;
  // An AUX sense type shows whenever it has choices (Aux3 and Aux4 are
  // pulse-only and offered as kind 0).
  if (AuxItem(Base(itemId), &k, &f) && f == 5) {
    if (item->Count() > 0 && item->current >= 0) out = item->CurrentText();
    return true;
  }
  out = LabelText(*item);
  return true;
}

// The blank record only gives TextOf something to point into; whether the pointer is null depends
// on the item alone.
bool IsTypedItem(int itemId) {
  NumberForm form;
  static MotorAuxParam blank;
  return NumberFormOf(itemId, &form) || TextOf(blank, itemId) != nullptr;
}

// Judges a typed text in a fixed order: character rules for names and units, then unchanged, then
// limits. The answer is the same whatever `show` is; 1 merely adds the message box on refusal.
int CheckItemValue(const MotorAuxParam& record, int itemId, const QString& text, const QString& current, int show) {
  const bool message = show == 1;
  MotorAuxParam& r = const_cast<MotorAuxParam&>(record);
  if (TextOf(r, itemId)) return panelkit::CheckCharacters(text, current, message);
  NumberForm form;
  if (!NumberFormOf(itemId, &form)) return panelkit::kCheckValid;  // an item without a rule
  const int b = Base(itemId);
  int m = 0, f = 0, k = 0;
  const bool motor = MotorItem(b, &m, &f);
  const bool aux = !motor && AuxItem(b, &k, &f);
  // Linear-scaling rows compare numbers; every other row the texts.
  const bool numberTest = (motor && ((f >= 12 && f <= 17) || (f >= 28 && f <= 33))) || (aux && f >= 10 && f <= 15);
  // Typing "1.50" over "1.5" counts as unchanged for a linear-scaling row but as a new text
  // elsewhere. An empty current cell is never a match for the numeric test, since it would
  // otherwise be taken for a number.
  if (numberTest ? (!current.isEmpty() && fw::atof(text) == fw::atof(current)) : text == current)
    return panelkit::kCheckUnchanged;
  // A motor's pulse ranges are both checked against the lower value's limits.
  const ParamItem* limits = ItemOf(r, itemId);
  if (motor && (f == 18 || f == 19 || f == 39 || f == 40)) limits = ItemOf(r, itemId + (f == 18 || f == 39 ? 1 : 0));
  if (!limits) return panelkit::kCheckValid;
  const auto refuse = [&](double lower, double upper) {
    if (message) {
      // The box shows frequency limits as bare integers, without the "Hz" that the cell carries.
      const QString box =
          FillTextArguments(CAppInterface::AppText(2019),
                            {Render(*limits, form.format == Format::Hertz ? Format::Integer : form.format, lower),
                             Render(*limits, form.format == Format::Hertz ? Format::Integer : form.format, upper)});
      ShowMessageBox(box, fw::MB_ICONERROR);
    }
    return panelkit::kCheckRefused;
  };
  if (form.integer) {
    int value = 0, lower = 0, upper = 0;
    panelkit::GetIntLimits(*limits, &value, &lower, &upper);
    const int n = LeadingInteger(text);
    // Empty text is refused by itself, because a number read from it could still fall inside the
    // limits.
    if (text.isEmpty() || n < lower || n > upper) return refuse(lower, upper);
    return panelkit::kCheckValid;
  }
  double value = 0, lower = 0, upper = 0;
  limits->GetRealLimits(&value, &lower, &upper);
  const double x = fw::atof(text);
  if (text.isEmpty() || x < lower || x > upper) return refuse(lower, upper);
  // An AUX channel's A scales by its value: exactly 0 would lose the signal.
  if (aux && f == 10 && x == 0.0) return refuse(lower, upper);
  return panelkit::kCheckValid;
}

// Writes the text into the record only; nothing is sent from here. True means the item can be
// stored, not that its value changed, because an unmatched choice or a missing number slot also
// ends in true.
bool StoreText(MotorAuxParam& r, int itemId, const QString& text) {
  Field field;
  if (!FieldOf(itemId, &field)) return false;
  if (QString* t = TextOf(r, itemId)) {
    *t = text;
    return true;
  }
  ParamItem* item = ItemOf(r, itemId);
  if (!item) return false;
  const int b = Base(itemId);
  if (b == 2002 || b == 46) {
    // The unit's mode and electrical-angle switch keep their choice when the
    // text names none.
    const int found = item->FindText(text);
    // FindText alone is not enough: the choice is taken only if its text equals the given one
    // exactly.
    if (found >= 0 && item->GetChoiceText(found) == text) item->current = found;
    return true;
  }
  if (itemId == 51) {
    // Unlike the mode and the angle switch, an unmatched trigger text falls back to the first
    // choice.
    item->current = 0;
    for (int i = 0; i < item->Count(); ++i)
      if (item->GetChoiceText(i).replace(QLatin1Char('\n'), QStringLiteral(" / ")) == text) {
        item->current = i;
        break;
      }
    return true;
  }
  NumberForm form;
  if (NumberFormOf(itemId, &form)) {
    if (form.integer) {
      // A number lives in choice 0. An item whose first choice is of another type is left as it
      // was.
      if (IntChoice* c = item->IntAt(0)) c->value = LeadingInteger(text);
    } else if (RealChoice* c = item->RealAt(0)) {
      c->value = fw::atof(text);
    }
    return true;
  }
  item->current = panelkit::TreeTextChoice(*item, text);
  return true;
}

// The answer follows from the unit's mode, the angle switches and the sense types in the record,
// so it has to be asked again when one of these changes. MtrOneDependents lists the items
// affected. With hasRule false the returned false carries no verdict.
bool IsEditable(int itemId, const MotorAuxParam& r, bool* hasRule) {
  *hasRule = true;
  const int unit = UnitOf(itemId), b = Base(itemId);
  const size_t u = static_cast<size_t>(unit - 1);
  // A mode outside 0 to 3 sets none of the four flags, so rows that need a particular mode come
  // out as not editable.
  const int mode = r.MtrConfig[u].current;
  const bool single_pulse = mode == 0, single_analog = mode == 1, dbl = mode == 2, auxiliary = mode == 3;
  const auto on = [](const ParamItem& item) { return item.current == 1; };
  const auto analog = [](const ParamItem& item) { return item.current == 0; };
  if (b == 2002) return unit == 1 ? r.MotorOption : r.MotorOption2;
  if (b == 46) return single_pulse;
  if (b == 47 || b == 50) return on(r.EAngleState[u]);
  // The trigger serves both units, so one active angle switch is enough.
  if (itemId == 51) return on(r.EAngleState[0]) || on(r.EAngleState[1]);
  int m = 0, f = 0, k = 0;
  if (MotorItem(b, &m, &f)) {
    if (f == 5) return false;
    // The first motor's speed rows follow the mode alone, while its torque rows follow the torque
    // sense type. In mode 2 with that type at 1, item 24 (auto range) is locked and item 27 (noise
    // filter) is open.
    if (m == 0) {
      switch (f) {
        case 3:
        case 4:
        case 10:
        case 11:
        case 21:
        case 22:
        case 23:
        case 42:
        case 43:
        case 44: return !auxiliary;
        case 6:
        case 7:
        case 8: return single_analog;
        case 9:
        case 34:
        case 18:
        case 19: return single_pulse || dbl;
        default: break;
      }
      if (f >= 12 && f <= 17) return single_analog;
      if (f == 24 || f == 25 || f == 26 || (f >= 28 && f <= 33)) return !auxiliary && analog(r.TorqueSenseType[0]);
      if (f == 27 || (f >= 35 && f <= 40)) return !auxiliary && !analog(r.TorqueSenseType[0]);
    } else {
      // The second motor is in use only in mode 2, and there its speed rows follow their own sense
      // type as well.
      switch (f) {
        case 3:
        case 4:
        case 10:
        case 11:
        case 21:
        case 22:
        case 23:
        case 42:
        case 43:
        case 44: return dbl;
        case 6:
        case 7:
        case 8: return dbl && analog(r.SpeedSenseType[1]);
        case 9:
        case 34:
        case 18:
        case 19: return dbl && !analog(r.SpeedSenseType[1]);
        default: break;
      }
      if (f >= 12 && f <= 17) return dbl && analog(r.SpeedSenseType[1]);
      if (f == 24 || f == 25 || f == 26 || (f >= 28 && f <= 33)) return dbl && analog(r.TorqueSenseType[1]);
      if (f == 27 || (f >= 35 && f <= 40)) return dbl && !analog(r.TorqueSenseType[1]);
    }
  } else if (AuxItem(b, &k, &f)) {
    const bool auxAnalog = analog(r.AuxSenseType[static_cast<size_t>(k)]);
    if (f == 2 || f == 3 || f == 4 || (f >= 10 && f <= 15)) return auxiliary;
    // Only the first two AUX channels can choose their sense type; the others are pulse-only.
    if (f == 5) return k < 2 && auxiliary;
    if (f >= 6 && f <= 8) return auxiliary && auxAnalog;
    if (f == 9 || f == 16 || f == 17) return auxiliary && !auxAnalog;
  }
  *hasRule = false;
  return false;
}

namespace {

// Lists, in MTR1's numbers, the other cells a change of item b can affect, whether in value or in
// being editable. A new condition in IsEditable needs its items added here, or their cells keep
// the old state.
std::vector<int> MtrOneDependents(int b) {
  std::vector<int> out;
  const auto range = [&out](int from, int to) {
    for (int i = from; i <= to; ++i) out.push_back(i);
  };
  switch (b) {
    case 2002:
      for (const MotorAuxItemRow& row : MotorAuxItemTable()) {
        // A mode change touches each of the unit's value rows. Numbers from 1000 up are MTR2's or
        // the mode rows, and 51 is held back to be added once at the end.
        if (row.ItemId >= 1000 || !row.HasValue || row.ItemId == 51 || row.ItemId == 2002) continue;
        out.push_back(row.ItemId);
      }
      out.push_back(51);
      break;
    case 5:
      range(6, 17);
      out.insert(out.end(), {34, 18, 19});
      break;
    case 6: out = {7}; break;
    // The speed and torque line filters of a motor refresh each other, here 8 and 26 and below 59
    // and 77.
    case 8: out = {26}; break;
    case 18: out = {19}; break;
    case 19: out = {18}; break;
    case 23:
      range(24, 33);
      range(35, 40);
      break;
    case 24: out = {25}; break;
    case 26: out = {8}; break;
    case 39: out = {40}; break;
    case 40: out = {39}; break;
    case 46: out = {47, 50, 51}; break;
    // The second motor repeats the first one's lists 51 higher: 56 is sense type 5, 57 to 68 are 6
    // to 17, and 85 is 34.
    case 56:
      range(57, 68);
      out.insert(out.end(), {85, 69, 70});
      break;
    case 57: out = {58}; break;
    case 59: out = {77}; break;
    case 69: out = {70}; break;
    case 70: out = {69}; break;
    case 74:
      range(75, 84);
      range(86, 91);
      break;
    case 75: out = {76}; break;
    case 77: out = {59}; break;
    case 90: out = {91}; break;
    case 91: out = {90}; break;
    case 205: range(206, 217); break;
    case 206: out = {207}; break;
    case 216: out = {217}; break;
    case 222: range(223, 234); break;
    case 223: out = {224}; break;
    case 233: out = {234}; break;
    case 239: range(240, 248); break;
    case 247: out = {248}; break;
    case 253: range(254, 262); break;
    case 261: out = {262}; break;
    default: break;
  }
  return out;
}

const std::map<int, std::vector<int>>& DependentTable() {
  static const std::map<int, std::vector<int>> table = [] {
    std::map<int, std::vector<int>> m;
    for (const MotorAuxItemRow& row : MotorAuxItemTable()) {
      if (!row.HasValue) continue;
      const int item = row.ItemId, unit = UnitOf(item);
      std::vector<int> list = MtrOneDependents(Base(item) == 2002 ? 2002 : Base(item));
      // The lists are written for MTR1, so MTR2's entries move up by 1000 while the shared 51
      // stays. Item 1046 ends up with 1047, 1050, 51 and, from the line after, itself.
      if (unit == 2 && item != 51)
        for (int& d : list)
          if (d != 51) d = d == 2002 ? 2005 : d + 1000;
      list.push_back(item);
      m[item] = std::move(list);
    }
    return m;
  }();
  return table;
}

}  // namespace

// The list includes the item itself as its last entry. Group rows and unknown numbers give null;
// the pointer stays valid, as the table is never changed once built.
const std::vector<int>* Dependents(int itemId) {
  const auto& t = DependentTable();
  const auto it = t.find(itemId);
  return it == t.end() ? nullptr : &it->second;
}

// Choices are compared by index and numbers exactly, without tolerance. The lists of choices and
// the limits are not compared.
bool SameValue(const MotorAuxParam& a, const MotorAuxParam& b, int itemId) {
  MotorAuxParam& x = const_cast<MotorAuxParam&>(a);
  MotorAuxParam& y = const_cast<MotorAuxParam&>(b);
  if (const QString* t = TextOf(x, itemId)) return *t == *TextOf(y, itemId);
  const ParamItem* p = ItemOf(x, itemId);
  const ParamItem* q = ItemOf(y, itemId);
  // An item without storage, such as a group row, counts as equal, so a search for differences
  // passes over it.
  if (!p || !q) return true;
  NumberForm form;
  if (!NumberFormOf(itemId, &form)) return p->current == q->current;
  if (form.integer) return IntOf(*p) == IntOf(*q);
  return RealOf(*p) == RealOf(*q);
}

// Copies the whole ParamItem, choices and limits included, and not just the value SameValue looks
// at. The target pointers need no test, because the same item number finds the same member in both
// records.
void CopyItem(MotorAuxParam& to, const MotorAuxParam& from, int itemId) {
  MotorAuxParam& source = const_cast<MotorAuxParam&>(from);
  if (const QString* text = TextOf(source, itemId)) {
    *TextOf(to, itemId) = *text;
  } else if (const ParamItem* item = ItemOf(source, itemId)) {
    *ItemOf(to, itemId) = *item;
  }
}

// Gives 0 when choice 0 holds no real number, so a caller cannot tell that from a stored zero.
// IntOf does the same for integers.
double RealOf(const ParamItem& item) {
  const RealChoice* c = item.RealAt(0);
  return c ? c->value : 0.0;
}
int IntOf(const ParamItem& item) {
  const IntChoice* c = item.IntAt(0);
  return c ? c->value : 0;
}

}  // namespace motoraux
