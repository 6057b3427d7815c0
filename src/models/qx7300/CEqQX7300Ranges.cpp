/*
 * Answers range and wiring questions from the settings held in Input. The range lookups take the
 * present crest factor and, for currents, the input module of an element, and hand both to the
 * table functions of qx7300. The wiring queries all start from PresentWiring, which builds
 * WiringTable when it is empty, so callers need no set-up call; wiringLock_ guards that table. The
 * list functions filter the range tables by flag bits, and BuildRangeMask turns an element's
 * enabled texts into bit words. GetSensorRangeText counts elements from 1, while the list and mask
 * functions count from 0.
 */
#include "base/AppLog.h"
#include "models/common/NumericText.h"
#include "models/common/UnitValue.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/RangeTables.h"
#include "models/qx7300/Wiring.h"

namespace {

// The element entry of a 0-based index taken from a caller, a file or a
// block; null when the index names no element.
const qx7300::CInputElement* ElementAt(const qx7300::CInput& input, int element) {
  return element >= 0 && element < 6 ? &input.Elements[element] : nullptr;
}

// An index that names no element yields 50, so the table lookups still receive a module value and
// nothing is read outside the element array.
int ModuleOf(const qx7300::CInput& input, int element) {
  const qx7300::CInputElement* e = ElementAt(input, element);
  return e ? e->Module : 50;
}

// Gives the groupFlags bit a range row must carry to be listed at this crest factor. Other factors
// give 0, which matches no row, so the lists come out empty.
int CrestMask(int crestFactor) {
  if (crestFactor == 3) return 0x01;
  if (crestFactor == 6) return 0x02;
  return 0;
}

// Bit i for each list entry whose command value is one of the enabled
// texts (as numbers or as texts); every entry when nothing is listed.
void MaskFromEnableList(int& word, const std::vector<RangeEntry>& list, const QStringList& enabled) {
  if (enabled.isEmpty()) {
    // Here the bits are added to what the word already holds; the branch with listed texts starts
    // from zero. Both loops stop at 32 entries, because a shift beyond the width of the word is
    // undefined.
    for (std::size_t i = 0; i < list.size() && i < 32; ++i) word |= 1 << i;
    return;
  }
  word = 0;
  for (std::size_t i = 0; i < list.size() && i < 32; ++i) {
    for (const QString& text : enabled) {
      // One match is enough for an entry. With four entries of which the first and third are
      // enabled, the word becomes 1 | 4 = 5.
      if (CompareNumericText(list[i].command, text) == 0 || list[i].command == text) {
        word |= 1 << i;
        break;
      }
    }
  }
}

}  // namespace

// The result serves as a range row: SetRange sends it as the new current range and also uses it as
// the upper bound of a step.
int CEqQX7300::GetCurrentRangeMax(bool external, int element) const {
  return qx7300::GetCurrentRangeMax(GetCrestFactor(), IsOptionEX(), ModuleOf(Input, element),
                                    external ? 1 : 0);
}

int CEqQX7300::GetCurrentRangeMin(bool external, int element) const {
  return qx7300::GetCurrentRangeMin(GetCrestFactor(), IsOptionEX(), ModuleOf(Input, element),
                                    external ? 1 : 0);
}

// The tables' lookups select the sensor rows for sensor flag 1 only; the
// flag reported back says whether they did.
int CEqQX7300::GetCurrentRangeByValue(float value, bool* external, int flag, int element) const {
  // Starts at 0 so that external reads false when the lookup leaves the flag alone. A caller that
  // needs just the row may pass null for external.
  int sensor = 0;
  const int row =
      qx7300::GetCurrentRangeByValue(GetCrestFactor(), ModuleOf(Input, element), value, &sensor, flag);
  if (external) *external = sensor == 1;
  return row;
}

int CEqQX7300::GetCurrentRangeByName(const QString& range, bool* external, int kind, int element) const {
  int sensor = 0;
  const int row =
      qx7300::GetCurrentRangeByName(GetCrestFactor(), ModuleOf(Input, element), range, &sensor, kind);
  if (external) *external = sensor == 1;
  return row;
}

// The element is ignored: the voltage rows are looked up by crest factor alone.
int CEqQX7300::GetVoltageRangeMax(int /*element*/) const {
  return qx7300::GetVoltageRangeMax(GetCrestFactor());
}

int CEqQX7300::GetVoltageRangeMin(int /*element*/) const {
  return qx7300::GetVoltageRangeMin(GetCrestFactor());
}

int CEqQX7300::GetVoltageRangeByValue(float value) const {
  return qx7300::GetVoltageRangeByValue(GetCrestFactor(), value);
}

int CEqQX7300::GetVoltageRangeByName(const QString& range) const {
  return qx7300::GetVoltageRangeByName(GetCrestFactor(), range);
}

void CEqQX7300::GetRangeTable(QList<QStringList>& voltage, QList<QList<QStringList>>& current,
                              QList<QStringList>& sensor) const {
  qx7300::GetRangeTable(voltage, current, sensor);
}

int CEqQX7300::CreateWiringTable() {
  // The lock is held through the logging, because the loop walks WiringTable itself. A std::mutex
  // cannot be taken twice by one thread, so callers must not hold wiringLock_.
  std::lock_guard<std::mutex> guard(wiringLock_);
  WiringTable = qx7300::BuildWiringTable(GetElementNum(false));
  WriteAppLog(QString(), QStringLiteral("CEqQX7300"), QStringLiteral("CreateWiringTable"), QString(),
              QString(), LogDebug);
  for (const QString& text : WiringTable) {
    WriteAppLog(QString(), QStringLiteral("CEqQX7300"), QStringLiteral("Wiring Table"), text,
                QString(), LogDebug);
  }
  return 0;
}

QString CEqQX7300::PresentWiring() {
  {
    // This scope ends before CreateWiringTable takes the same lock; holding on to it would
    // deadlock. Two threads may both find the table empty and both build it, in which case the
    // later build replaces the earlier one.
    std::lock_guard<std::mutex> guard(wiringLock_);
    if (!WiringTable.isEmpty()) return qx7300::PresentWiringText(WiringTable, Input.Wiring);
  }
  CreateWiringTable();
  std::lock_guard<std::mutex> guard(wiringLock_);
  return qx7300::PresentWiringText(WiringTable, Input.Wiring);
}

void CEqQX7300::GetSigmaFirstElements(int out[3]) {
  const std::array<int, 3> first = qx7300::GetSigmaFirstElements(PresentWiring());
  // The caller's array must hold three values. GetWiringParam reads a negative entry as a sigma
  // group without a unit.
  for (int i = 0; i < 3; ++i) out[i] = first[i];
}

int CEqQX7300::GetSigmaOfElement(int element) {
  return qx7300::GetSigmaOfElement(PresentWiring(), element);
}

void CEqQX7300::GetVoltageRangeList(std::vector<RangeEntry>& entries, std::vector<int>& indexes) const {
  const int m = CrestMask(GetCrestFactor());
  const auto& table = qx7300::VoltageRangeTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const RangeEntry& r = table[i];
    // A row is listed when bit 0 of enableMask and the crest factor bit are set and 0x80 is clear.
    // Both vectors are appended to, not cleared, and stay in step: if table rows 0 and 2 pass,
    // indexes gains 0 and 2.
    if ((r.enableMask & 1) == 0 || (r.groupFlags & m) == 0 || (r.groupFlags & 0x80) != 0) continue;
    entries.push_back(r);
    indexes.push_back(static_cast<int>(i));
  }
}

void CEqQX7300::GetElementCurrentRangeList(int element, std::vector<RangeEntry>& entries,
                                           std::vector<int>& indexes, bool sensor) const {
  const qx7300::CInputElement* e = ElementAt(Input, element);
  if (!e) return;
  const int m = CrestMask(GetCrestFactor());
  const bool scaledLabels = sensor && e->Terminal == 1 && e->ExSensorDisplay == 1;
  for (const RangeEntry& r : qx7300::CurrentRangeTable()) {
    if ((r.enableMask & 1) == 0 || (r.groupFlags & m) == 0 || (r.groupFlags & 0x80) != 0) continue;
    // The rows fall into three groups: 0x20 for sensor ranges, 0x10 for the direct ranges of
    // module 5, and neither bit for the direct ranges of other modules.
    if (sensor) {
      if ((r.groupFlags & 0x20) == 0) continue;
    } else if (e->Module == 5) {
      if ((r.groupFlags & 0x10) == 0) continue;
    } else if ((r.groupFlags & 0x30) != 0) {
      continue;
    }
    RangeEntry entry = r;
    // Only the copy gets the scaled label, so the table keeps its own. The + 1 is needed because
    // GetSensorRangeText counts elements from 1.
    if (scaledLabels) GetSensorRangeText(r.row, element + 1, 1, &entry.label, nullptr);
    entries.push_back(entry);
    indexes.push_back(r.position);
  }
}

void CEqQX7300::GetCurrentRangeList(std::vector<RangeEntry>&, std::vector<int>&, bool) const {
  // The QX7300's current ranges depend on the element: GetElementCurrentRangeList.
}

void CEqQX7300::GetSensorRangeText(int row, int element, int flag, QString* text, int* unit) const {
  const qx7300::CInputElement* e = ElementAt(Input, element - 1);
  if (!e) {
    if (text) text->clear();
    if (unit) *unit = 0;
    return;
  }
  // The CT ratio takes part only while scaling is on: a CtRatio of 100 is passed as 100 with
  // Scaling 1, and as 1.0 otherwise.
  const double ct = e->Scaling == 1 ? e->CtRatio : 1.0;
  FormatUnitValue(0, flag != 0, text, unit, qx7300::CurrentRow(row).value, e->CurrentSensorRatio, ct,
                  1000.0);
}

void CEqQX7300::BuildRangeMask(RangeMask& mask, int element) const {
  const qx7300::CInputElement* e = ElementAt(Input, element);
  if (!e) return;
  std::vector<RangeEntry> list;
  std::vector<int> indexes;
  GetCurrentRangeList(list, indexes, false);
  MaskFromEnableList(mask.current, list, e->CurrentEnable);
  list.clear();
  GetCurrentRangeList(list, indexes, true);
  MaskFromEnableList(mask.sensor, list, e->ExSensorEnable);
  // GetVoltageRangeList appends, so the list must be empty here for bit 0 to mean the first
  // voltage range listed. The bits follow list positions at the present crest factor, not table
  // rows.
  list.clear();
  GetVoltageRangeList(list, indexes);
  MaskFromEnableList(mask.voltage, list, e->VoltageEnable);
}

int CEqQX7300::GetElementRange(int index, int* wiring) {
  int code = 0;
  const int first = qx7300::GetElementRange(PresentWiring(), GetElementNum(false), index, &code);
  if (wiring) *wiring = code;
  return first;
}

int CEqQX7300::GetElementRangeNext(std::uint16_t* index, int* wiring) {
  const int n = GetElementNum(false);
  const int unit = index ? *index : 0;
  // Shifts the index past the element numbers: with six elements and *index 1 it asks for 7 and
  // writes 7 back. Passing the written value in again would shift it twice. A null index asks for
  // n itself.
  const int result = GetElementRange(n + unit, wiring);
  if (index) *index = static_cast<std::uint16_t>(unit + n);
  return result;
}

void CEqQX7300::ParseWiring(int* first, int* second, int* third) {
  // The text is parsed once, so the three words describe the same wiring even if it changes
  // meanwhile. Null outputs are skipped.
  const std::array<int, 3> words = qx7300::ParseWiring(PresentWiring());
  if (first) *first = words[0];
  if (second) *second = words[1];
  if (third) *third = words[2];
}
