// The QX600's settings files: the groups' sections written from the model,
// or read into it and sent to the instrument, on the shared frame; and the
// lists and look-ups the views and range panels ask beside them.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <vector>

#include "base/BusyCursor.h"
#include "base/CIniFileMap.h"
#include "models/common/SettingLimits.h"
#include "models/common/SettingsFileFrame.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx600/FunctionTable.h"
#include "models/qx600/RangeTables.h"
#include "models/qx600/Wiring.h"

namespace {

namespace frame = models::settingsfile;
using E = CEqQX600;
using frame::Gated;
using frame::Section;

// The count is used to index Input.Elements, so it is held between 0 and kMaxElements whatever the
// instrument reports.
int Elements(const E& eq) { return std::clamp(eq.GetElementNum(false), 0, E::kMaxElements); }

// The external sensor's ratio is a setting of the EX option: without it it
// is never sent, while the file keeps it within what the option's set takes.
const frame::OptionValue<E> kSensorRatios = frame::OptionReal<E>(
    qx600::CInputElement::kClassName, "CurrentSensorRatio", 3,
    [](E& eq, int e) -> double& { return eq.Input.Elements[static_cast<std::size_t>(e)].CurrentSensorRatio; },
    models::limits::kRatioLow, models::limits::kRatioHigh);

// One table serves both directions: FileToEquipment sends from it and EquipmentToFile writes from
// it, so a group added here joins both. It is built on the first call and kept. The harmonics
// entry carries a condition on the instrument, and the input entry one on the EX option for the
// sensor ratios.
const std::vector<frame::GroupSection<E>>& Sections() {
  static const std::vector<frame::GroupSection<E>> sections = {
      frame::OptionGated<E>({"EQINPUT",
       [](E& eq, int id, const QString& f, const QString& s) {
         eq.Input.FileToEquipment(eq, f, s);
         // The mask 0xffffefff has every bit but 0x1000, the NULL switch, which the last Save of
         // this section sends alone.
         int result = eq.Input.Save(eq, id, static_cast<int>(0xffffefffu));
         // The ranges are checked against the crest factor the instrument
         // holds now, whether or not it took the file's.
         result |= eq.Input.QueryMiscCrestFactor(eq, id);
         // The elements are read from the file only now, after the crest factor query. The answers
         // are joined with |=, so one failing element leaves the result nonzero while the others
         // are still sent.
         for (int e = 0; e < Elements(eq); ++e) {
           qx600::CInputElement& element = eq.Input.Elements[std::size_t(e)];
           element.FileToEquipment(f, s);
           result |= element.Save(eq, id, 0, -1);
         }
         // NULL is switched last, on the settings now in place.
         return result | eq.Input.Save(eq, id, 0x1000);
       },
       [](E& eq, const QString& f, const QString& s, CIniFileMap* m) { eq.Input.EquipmentToFile(eq, f, s, m); }},
                            [](const E& eq) { return eq.IsOptionEX(); }, {kSensorRatios}),
      Section("EQRATE", &E::Rate, [](E& eq, int id) { return eq.Rate.Save(eq, id, -1); }),
      Section("EQCOMMUNICATE", &E::Communicate, [](E& eq, int id) { return eq.Communicate.Save(eq, id); }),
      Section("EQCURSOR", &E::Cursor, [](E& eq, int id) { return eq.Cursor.Save(eq, id); }),
      Section("EQDISPLAY", &E::Display, [](E& eq, int id) { return eq.Display.Save(eq, id, 0, -1); }),
      Gated(Section("EQHARMONICS", &E::Harmonics, [](E& eq, int id) { return eq.Harmonics.Save(eq, id, -1); }),
            [](const E& eq) { return eq.IsHarmonicsEnable(); }),
      Section("EQINTEGRATE", &E::Integrate, [](E& eq, int id) { return eq.Integrate.Save(eq, id, -1); }),
      Section("EQMEASURE", &E::MeasureCalc, [](E& eq, int id) { return eq.MeasureCalc.Save(eq, id, 0, 0, -1); }),
      Section("EQNUMERIC", &E::Numeric, [](E& eq, int id) { return eq.Numeric.Save(eq, id); }),
      Section("EQWAVE", &E::Wave, [](E& eq, int id) { return eq.Wave.Save(eq, id); }),
  };
  return sections;
}

}  // namespace

// The shared frame drives the load through two callbacks: the first decides whether integration
// allows it, the second sends the sections. The second holds the arguments by reference, so it may
// only run before this call returns.
bool CEqQX600::FileToEquipment(int index, int fileIndex, const QString& file, bool interactive, fw::HWND) {
  return frame::ReadIntoEquipment(
      *this, kClassName, index, fileIndex, file, interactive,
      [this] { return frame::SingleIntegrationAllowsLoad(*this, kClassName); },
      [&](int n) {
        // The transfer takes a while; the cursor says so (shown only where
        // the transfer runs on the windows' thread).
        const BusyCursor busy;
        return frame::SendGroupSections(*this, kClassName, DeviceId, file, interactive, n, Sections());
      });
}

// Writes the model as it stands, through the same section table as the load.
bool CEqQX600::EquipmentToFile(int index, const QString& file) {
  return frame::WriteFromEquipment(*this, kClassName, index, file, [&](CIniFileMap& map, int n) {
    const BusyCursor busy;
    frame::WriteGroupSections(*this, file, map, n, Sections());
  });
}

void CEqQX600::EquipmentToFile_EqVersion(CIniFileMap* map, int index, const QString& file) {
  frame::WriteIdentification(*this, kClassName, map, index, file);
}

// ---- Lists and look-ups ------------------------------------------------------------

void CEqQX600::GetAvailableFunctionList(std::map<int, int>& codeToIndex, std::vector<int>& ids) const {
  // Collects the function rows allowed in the present item context. ids lists them in table order,
  // and codeToIndex gives the way back from a row to its place in ids: if only rows 0 and 2 are
  // allowed, an empty ids becomes {0, 2} and the map holds 0 to 0 and 2 to 1.
  const qx600::ItemContext c = ItemContextNow();
  for (int row = 0; row < qx600::kFunctionRows; ++row) {
    if (!qx600::RowAllowed(row, c)) continue;
    // The size is taken before the row is appended, which makes it the row's own index.
    codeToIndex[row] = static_cast<int>(ids.size());
    ids.push_back(row);
  }
}

void CEqQX600::ResetItem(int first) {
  // The end is the smaller of the model's item limit and the list's real size, so a short list is
  // not overrun. A negative first starts at 0, and one at or past the end changes nothing. Only
  // the model is reset; nothing is sent.
  const int last = std::min(GetNumNormItemMax(), static_cast<int>(Numeric.NormalItems.size()));
  for (int i = std::max(first, 0); i < last; ++i) Numeric.NormalItems[std::size_t(i)] = models::ItemCode{};
}

void CEqQX600::GetVoltageRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes) const {
  const int crest = qx600::CrestBit(Input.CrestFactor);
  for (const RangeEntry& r : qx600::VoltageRangeTable()) {
    // Left out are rows with no enable bit in the low four, rows of the other crest factor and the
    // auto entry, which is no fixed range.
    if ((r.enableMask & 0xf) == 0 || (r.groupFlags & crest) == 0 || (r.groupFlags & qx600::kGroupAuto)) continue;
    rows.push_back(r);
    // The two lists grow in step, so a choice in rows leads back to its table row through the same
    // place in indexes.
    indexes.push_back(r.row);
  }
}

void CEqQX600::GetElementCurrentRangeList(int element, std::vector<RangeEntry>& rows, std::vector<int>& indexes,
                                          bool sensorOnly) const {
  if (element < 0 || element >= kMaxElements) return;
  const int crest = qx600::CrestBit(Input.CrestFactor);
  const bool sens = Input.Elements[std::size_t(element)].Terminal == 1;
  for (const RangeEntry& r : qx600::CurrentRangeTable()) {
    if ((r.enableMask & 0xf) == 0 || (r.groupFlags & crest) == 0 || (r.groupFlags & qx600::kGroupAuto)) continue;
    const bool sensorRow = (r.groupFlags & qx600::kGroupSensor) != 0;
    // With sensorOnly, sensor rows are taken if the element is on the sensor input, and otherwise
    // none. Without it, an element on the sensor input gets the sensor rows and one on the direct
    // input gets the rows with no bit of 0xf0 set.
    const bool take = sensorOnly ? (sensorRow && sens) : (sens ? sensorRow : (r.groupFlags & 0xf0) == 0);
    if (!take) continue;
    rows.push_back(r);
    // Here the index is the entry's position, where the voltage list gives its row.
    indexes.push_back(r.position);
  }
}

// An index below the element count is that element. Past it, the index names a sigma unit, and the
// answer is the unit's first element. With three elements and units one and two elements wide,
// index 3 gives k = 0; the first unit moves position to 1, the second matches and 1 is returned.
int CEqQX600::GetElementRange(int index, int* wiring) {
  const int n = GetElementNum(false);
  if (index < n) {
    if (wiring != nullptr) *wiring = 0;
    return index;
  }
  const int k = index - n;
  int position = 0;
  int unit = 0;
  int group = 0;
  const QStringList parts = PresentWiring().split(QLatin1Char(','));
  for (qsizetype p = 0; p < parts.size() && p < 3; ++p) {
    const int code = qx600::WiringCode(parts[p].trimmed());
    // Keeps the last known wiring code, reported when no unit matches.
    if (code >= 0) unit = code;
    const int width = qx600::WiringElements(code);
    // The count goes up only for units wider than one element, since a single element forms no
    // sigma.
    if (width > 1 && group++ == k) {
      if (wiring != nullptr) *wiring = code;
      return position;
    }
    position += width;
  }
  if (wiring != nullptr) *wiring = unit;
  // No such unit: the element count is returned, one past the last element, so callers must test
  // for it before indexing.
  return n;
}

// Positions past the elements are the sigma units: the caller walks them
// from 0, and the index moves past the element block each time.
int CEqQX600::GetElementRangeNext(std::uint16_t* index, int* wiring) {
  const int n = GetElementNum(false);
  // With three elements, 0 looks up index 3, the first sigma unit, and leaves 3 in *index. A null
  // index counts as 0 and nothing is stored.
  const int unit = index != nullptr ? *index : 0;
  const int first = GetElementRange(unit + n, wiring);
  if (index != nullptr) *index = static_cast<std::uint16_t>(unit + n);
  return first;
}

// Turns the wiring into bit masks of elements, bit 0 being the first. The first unit of several
// elements goes to groupA, the later ones are merged into groupB, and groupC is 0. "P1W2,P3W3"
// skips one element and then sets bits 1 and 2, so groupA is 6 and groupB 0.
void CEqQX600::ParseWiring(int* groupA, int* groupB, int* groupC) {
  int first = 0;
  int others = 0;
  bool seen = false;
  int s = 0;
  for (const QString& part : PresentWiring().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString t = part.trimmed();
    if (t == QLatin1String("P1W2")) {
      // A single-element unit sets no bit but still moves the start of the units after it.
      ++s;
      continue;
    }
    // Two names are two elements wide; another name counts as three.
    const int width = t == QLatin1String("P1W3") || t == QLatin1String("P3W3") ? 2 : 3;
    int bits = 0;
    for (int k = 0; k < width; ++k) bits |= 1 << (s + k);
    (seen ? others : first) |= bits;
    seen = true;
    s += width;
  }
  if (groupA != nullptr) *groupA = first;
  if (groupB != nullptr) *groupB = others;
  if (groupC != nullptr) *groupC = 0;
}
