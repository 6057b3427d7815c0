/*
 * Reads, sets and files two groups of settings: the scaling switch with its ratios per element,
 * and what the four display areas show. In both, a query stores the instrument's answer, a set
 * method checks and sends the stored value and then queries it again, and Load and Save run these
 * methods as a group. In the display group MeasureMode also selects which half of the record, Norm
 * or Harm, an item query or command works on, so it has to be right before those methods run.
 * Sensor ratios are skipped without the EX option, and the display mode and harmonic order without
 * harmonics.
 */
#include "models/qx410/CScaling.h"

#include "framework/Numbers.h"
#include "core/IniFields.h"
#include "instrument/CEquipment.h"
#include "models/common/GroupOps.h"
#include "models/common/GroupReply.h"
#include "models/common/IniValues.h"
#include "models/common/ItemCodec.h"
#include "models/qx410/GroupFrame.h"
#include "models/qx410/ItemTokens.h"

namespace qx410 {

namespace {

// Indexed by kind 0 to 2. The sensor ratio, kind 3, has no word here because its command is built
// differently.
constexpr const char* kWords[] = {"VT", "CT", "SFAC"};
// Indexed by kind 0 to 3, so the order must follow the Kind enum; otherwise ratios would be filed
// under each other's keys.
constexpr const char* kKeys[] = {"PtRatio", "CtRatio", "ScalingFactor", "CurrentSensorRatio"};
// The item lookups take an area as a bit, 1 << area: area 2 is passed as 4.
constexpr int kAreaBits[] = {1, 2, 4, 8};

// The sensor kind must branch off first, since kWords has no fourth entry. Kind 1 with the target
// "ELEM2?" gives ":INP:SCAL:CT:ELEM2?", kind 3 gives ":INP:CURR:SRAT:ELEM2?". A query brings its
// question mark in the target; a set appends the value afterwards.
QString ValueCommand(int kind, const QString& target) {
  if (kind == CScaling::kSensor) return QStringLiteral(":INP:CURR:SRAT:%1").arg(target);
  return QStringLiteral(":INP:SCAL:%1:%2").arg(QLatin1String(kWords[kind]), target);
}

}  // namespace

// ---- CScaling ---------------------------------------------------------------------

int CScaling::Load(CEquipment& eq, int id) {
  return Guard(kClassName, "Load", [&] {
    QueryScalingState(eq, id);
    for (int slot = 0; slot < 3; ++slot) {
      // A slot without a valid element is not asked, and its ratios in the record stay as they
      // were.
      if (!eq.IsElementValid(slot, false)) continue;
      for (int kind = 0; kind < 4; ++kind) QueryScalingValue(eq, id, kind, slot);
    }
  });
}

int CScaling::Save(CEquipment& eq, int id, int slot, int mask) {
  return Guard(kClassName, "Save", [&] {
    if (mask & 0x2) SaveStep(kClassName, [&] { SetScalingState(eq, id); });
    const std::pair<int, int> steps[] = {{0x4, kVT}, {0x8, kCT}, {0x10, kFactor}, {0x2000, kSensor}};
    // The lambda takes kind through an init-capture because, before C++20, a structured binding
    // could not be captured itself.
    for (const auto& [bit, kind] : steps)
      if (mask & bit) SaveStep(kClassName, [&, kind = kind] { SetScalingValue(eq, id, kind, slot); });
  });
}

void CScaling::QueryScalingState(CEquipment& eq, int id) {
  State = groups::ReplySwitch(Ask(eq, id, QStringLiteral(":INP:SCAL:STAT?")));
}

void CScaling::SetScalingState(CEquipment& eq, int id) {
  CheckOnOff(State, "SetScalingState", "Scaling");
  const int sent = State;
  Send(eq, id, QStringLiteral(":INP:SCAL:STAT %1").arg(QLatin1String(OnOff(sent))));
  QueryScalingState(eq, id);
  CheckReadBack(sent, State);
}

void CScaling::QueryScalingValue(CEquipment& eq, int id, int kind, int slot) {
  // Arguments out of range are ignored here, whereas SetScalingValue throws on them.
  if (kind < 0 || kind > 3 || slot < 0 || slot > 2) return;
  if (kind == kSensor && !eq.IsOptionEX()) return;
  const QString reply = Ask(eq, id, ValueCommand(kind, QStringLiteral("ELEM%1?").arg(slot + 1)));
  Values[std::size_t(slot)][std::size_t(kind)] = groups::ReplyFinite(reply);
}

int CScaling::SetScalingValue(CEquipment& eq, int id, int kind, int slot) {
  if (kind < 0 || kind > 3 || slot < 0 || slot > 2)
    ThrowIndex(QStringLiteral("SetScalingValue"), "Element", QString::number(slot));
  // Without the EX option nothing is sent and 0 is returned, so a save that includes the sensor
  // bit passes over it.
  if (kind == kSensor && !eq.IsOptionEX()) return 0;
  const double value = Values[std::size_t(slot)][std::size_t(kind)];
  groups::CheckReal("SetScalingValue", "Ratio", value, kRatioLow, kRatioHigh);
  // Slots count from 0, the instrument's elements from 1. Slot 0 with kVT and 1.0 sends
  // ":INP:SCAL:VT:ELEM1 1.000000e+00"; with AllElements, "ELEM1" becomes "ALL".
  const QString target = AllElements ? QStringLiteral("ALL") : QStringLiteral("ELEM%1").arg(slot + 1);
  Send(eq, id, ValueCommand(kind, target) + QString::asprintf(" %e", value));
  // The ALL form reaches beyond this slot, so re-reading one value would leave the other elements
  // stale in the record.
  if (AllElements) return Load(eq, id);
  QueryScalingValue(eq, id, kind, slot);
  return 0;
}

void CScaling::EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const {
  LogStep("CScaling", "EquipmentToFile", "Start");
  WriteInt(map, section, "Scaling", State, file);
  // Slots are filed with the index 0 to 2, unlike the display areas, which use 1 to 4. All three
  // slots are written, whether or not the element is valid.
  for (int slot = 0; slot < 3; ++slot)
    for (int kind = 0; kind < 4; ++kind)
      WriteIniString(map, section, KeyWithIndex(QLatin1String(kKeys[kind]), slot),
                     RealToText(Values[std::size_t(slot)][std::size_t(kind)]), file);
  LogStep("CScaling", "EquipmentToFile", "End");
}

void CScaling::FileToEquipment(const QString& file, const QString& section) {
  groups::FromFile("CScaling", true, "", file, section, [this](inifields::FieldReader& io) {
    io.Int("Scaling", State, 0);
    // The "1.0" given with each ratio is the value a fresh record holds as well.
    for (int slot = 0; slot < 3; ++slot)
      for (int kind = 0; kind < 4; ++kind)
        io.Real({kKeys[kind], slot}, Values[std::size_t(slot)][std::size_t(kind)], "1.0", "%f");
  });
}

// ---- CDisplay -----------------------------------------------------------------------

int CDisplay::Load(CEquipment& eq, int id) {
  return Guard(kClassName, "Load", [&] { QueryAll(eq, id); });
}

void CDisplay::QueryAll(CEquipment& eq, int id) {
  QueryMeasureMode(eq, id);
  // From here on the field serves as a selector: 0 makes QueryDisplayItem fill Norm, 1 makes it
  // fill Harm. No set command is sent, so the instrument's own mode does not change.
  const int kept = MeasureMode;
  MeasureMode = 0;
  for (int area = 0; area < 4; ++area) {
    QueryDisplayItem(eq, id, area);
    // Returns at once in this pass, because MeasureMode is 0.
    QueryHarmDisplayOrder(eq, id, area);
  }
  if (eq.IsHarmonicsEnable()) {
    MeasureMode = 1;
    for (int area = 0; area < 4; ++area) {
      QueryDisplayItem(eq, id, area);
      QueryHarmDisplayOrder(eq, id, area);
    }
  }
  // Back to the mode that was read at the start, on which later item commands depend.
  MeasureMode = kept;
  QueryResolution(eq, id);
}

int CDisplay::Save(CEquipment& eq, int id, int mask) {
  return Guard(kClassName, "Save", [&] {
    // SetMeasureMode ends in QueryAll, which refills Harm, Norm and Resolution from the
    // instrument. Without these copies the later steps would send the instrument its own settings
    // instead of the stored ones.
    const auto harm = Harm;
    const auto norm = Norm;
    const int resolution = Resolution;
    if (mask & 0x2) SaveStep(kClassName, [&] { SetMeasureMode(eq, id); });
    Harm = harm;
    Norm = norm;
    Resolution = resolution;
    // One command carries both function and element, so any bit of an area's group sends the whole
    // item. The mask 0x120, for example, sends the items of areas 0 and 1 and then, through 0x20,
    // the harmonic order.
    const int areaBits[] = {0x8 | 0x10 | 0x20, 0x80 | 0x100, 0x400 | 0x800, 0x2000 | 0x4000};
    for (int area = 0; area < 4; ++area)
      if (mask & areaBits[area]) SaveStep(kClassName, [&] { SetDisplayItem(eq, id, area); });
    // Area 0 stands for all areas, since the order command carries no area number. In the normal
    // display the step does nothing.
    if (mask & 0x20) SaveStep(kClassName, [&] { SetHarmDisplayOrder(eq, id, 0); });
    if (mask & 0x8000) SaveStep(kClassName, [&] { SetResolution(eq, id); });
  });
}

void CDisplay::QueryMeasureMode(CEquipment& eq, int id) {
  // Without harmonics nothing is asked and MeasureMode keeps what it held.
  if (!eq.IsHarmonicsEnable()) return;
  MeasureMode = groups::ReplySwitch(Ask(eq, id, QStringLiteral(":HARM:DISP:STAT?")));
}

void CDisplay::SetMeasureMode(CEquipment& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return;
  CheckOnOff(MeasureMode, "SetMeasureMode", "MeasureMode");
  const int sent = MeasureMode;
  Send(eq, id, QStringLiteral(":HARM:DISP:STAT %1").arg(QLatin1String(OnOff(sent))));
  QueryMeasureMode(eq, id);
  CheckReadBack(sent, MeasureMode);
  // The areas read anew in the mode now in force; a reply lost here fails
  // the step, as the read-back above does.
  QueryAll(eq, id);
}

void CDisplay::QueryResolution(CEquipment& eq, int id) {
  // Five digits or four. Any other reply is one the load goes on past: it
  // names no resolution, so nothing is stored and the resolution is unread.
  const QString reply = Ask(eq, id, QStringLiteral(":SYST:RES?"));
  // A reply of 5 is stored as 0 and 4 as 1; SetResolution turns this round. The catch takes the
  // range error and no more, so other exceptions still reach the caller.
  try {
    Resolution = groups::ReplyIntIn(reply, 4, 5) == 5 ? 0 : 1;
    ResolutionMark.MarkRead();
  } catch (const groups::ReplyRangeError&) {
    ResolutionMark.MarkUnread();
  }
}

void CDisplay::SetResolution(CEquipment& eq, int id) {
  // An unread resolution is none the instrument reported: it keeps its own.
  if (ResolutionMark.Unread()) return;
  CheckOnOff(Resolution, "SetResolution", "Resolution");
  const int sent = Resolution;
  Send(eq, id, QStringLiteral(":SYST:RES %1").arg(sent == 0 ? 5 : 4));
  QueryResolution(eq, id);
  CheckReadBack(sent, Resolution);
}

void CDisplay::QueryDisplayItem(CEquipment& eq, int id, int area) {
  if (area < 0 || area > 3) return;
  const bool harmonic = MeasureMode != 0;
  const QString query = QStringLiteral(":DISP:%1:ITEM%2?").arg(QLatin1String(harmonic ? "HARM" : "NORM")).arg(area + 1);
  const QString reply = Ask(eq, id, query).trimmed();
  const qsizetype comma = reply.indexOf(QLatin1Char(','));
  // The item stands before the first comma and the element after it. A reply without a comma is
  // the item alone and counts as element "1".
  const QString token = comma < 0 ? reply : reply.left(comma);
  const QString element = comma < 0 ? QStringLiteral("1") : reply.mid(comma + 1);
  const QString error = Keyword(query) + QStringLiteral(" Error");
  // Nothing, "NAN" or "INF" as the token, or an element that is no number,
  // is garbled: the query fails and the area keeps both, never read as the
  // first row or as no element.
  if (groups::NotFiniteWord(token)) throw CQxException(error);
  const int function = DisplayItemIndex(token, harmonic, kAreaBits[area]);
  // Both parts are parsed before either is stored, so an exception here cannot leave a new
  // function beside an old element.
  const int parsed = groups::ParseReply(error, [&] { return ParseElement(element); });
  Area& a = harmonic ? Harm[std::size_t(area)] : Norm[std::size_t(area)];
  a.function = function;
  a.element = parsed;
}

// Sends the item from the half of the record that MeasureMode selects. The area must be 0 to 3,
// since it indexes the arrays directly.
void CDisplay::SetDisplayItem(CEquipment& eq, int id, int area) {
  const bool harmonic = MeasureMode != 0;
  const Area& a = harmonic ? Harm[std::size_t(area)] : Norm[std::size_t(area)];
  const QString token = DisplayItemToken(a.function, harmonic, kAreaBits[area]);
  // A function beyond the area's list or an element outside 0 to 3 (from a
  // file or another instrument) names nothing the instrument knows.
  if (token.isEmpty()) ThrowIndex(QStringLiteral("SetDisplayItem"), "Function", QString::number(a.function));
  if (a.element < 0 || a.element > 3)
    ThrowIndex(QStringLiteral("SetDisplayItem"), "Element", QString::number(a.element));
  // Elements 0 to 2 go out as 1 to 3, and 3 as SIGM. Area 1 with element 3 in the normal display
  // gives ":DISP:NORM:ITEM2 <token>,SIGM".
  const QString element = a.element == 3 ? QStringLiteral("SIGM") : QString::number(a.element + 1);
  Send(eq, id,
       QStringLiteral(":DISP:%1:ITEM%2 %3,%4")
           .arg(QLatin1String(harmonic ? "HARM" : "NORM"))
           .arg(area + 1)
           .arg(token, element));
  // Replaces function and element but not order, so a stored order is still there for
  // SetHarmDisplayOrder.
  QueryDisplayItem(eq, id, area);
}

void CDisplay::QueryHarmDisplayOrder(CEquipment& eq, int id, int area) {
  if (!eq.IsHarmonicsEnable() || MeasureMode == 0 || area < 0 || area > 3) return;
  const QString query = QStringLiteral(":HARM:DISP:ORD?");
  const QString reply = Ask(eq, id, query).trimmed();
  // The query names no area, so each area asked receives the same order. The record counts from 0:
  // a reply of 5 is stored as 4. A reply of 0 is accepted and becomes -1, which lies outside the
  // range that SetHarmDisplayOrder checks for.
  Harm[std::size_t(area)].order =
      groups::ParseReply(query + QStringLiteral(" Error"),
                         [&] { return groups::ReplyIntIn(reply, 0, models::kMaxOrderNumber); }) -
      1;
}

void CDisplay::SetHarmDisplayOrder(CEquipment& eq, int id, int area) {
  if (!eq.IsHarmonicsEnable() || MeasureMode == 0 || area < 0 || area > 3) return;
  const int sent = Harm[std::size_t(area)].order;
  // The harmonic orders the family shows are 1 to 50.
  groups::CheckInt("SetHarmDisplayOrder", "Order", sent, 0, 49);
  // Back to the instrument's count from 1: a stored 49 is sent as 50.
  Send(eq, id, QString::asprintf(":HARM:DISP:ORD %d", sent + 1));
  QueryHarmDisplayOrder(eq, id, area);
  CheckReadBack(sent, Harm[std::size_t(area)].order);
}

void CDisplay::EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const {
  LogStep("CDisplay", "EquipmentToFile", "Start");
  WriteInt(map, section, "MeasureMode", MeasureMode, file);
  // FileMode travels between file and record; no command of this class carries it.
  WriteInt(map, section, "Mode", FileMode, file);
  if (!ResolutionMark.Unread()) WriteInt(map, section, "Resolution", Resolution, file);  // unread: left out
  for (int k = 0; k < 4; ++k) {
    // Areas are numbered from 1 in the file, so k = 3 is filed with the index 4. FileToEquipment
    // must use the same k + 1.
    const auto key = [k](const char* name) { return KeyWithIndex(QLatin1String(name), k + 1); };
    const Area& n = Norm[std::size_t(k)];
    const Area& h = Harm[std::size_t(k)];
    WriteIniString(map, section, key("NormFunction"), IntToText(n.function), file);
    WriteIniString(map, section, key("NormElement"), IntToText(n.element), file);
    WriteIniString(map, section, key("NormOrder"), IntToText(n.order), file);
    WriteIniString(map, section, key("HarmFunction"), IntToText(h.function), file);
    WriteIniString(map, section, key("HarmElement"), IntToText(h.element), file);
    WriteIniString(map, section, key("HarmOrder"), IntToText(h.order), file);
  }
  LogStep("CDisplay", "EquipmentToFile", "End");
}

void CDisplay::FileToEquipment(const QString& file, const QString& section) {
  groups::FromFile("CDisplay", true, "", file, section, [this](inifields::FieldReader& io) {
    io.Int("MeasureMode", MeasureMode, 0);
    io.Int("Mode", FileMode, 0);
    // Read into a local first, so that the field changes only when MarkedInts returns true.
    int resolution = Resolution;
    if (groups::MarkedInts(io, {"Resolution"}, std::span<int>(&resolution, 1), ResolutionMark)) {
      // Has to come before the assignment, while the field still holds its former value.
      inifields::ReadJournal::Note(Resolution);
      Resolution = resolution;
    }
    for (int k = 0; k < 4; ++k) {
      Area& n = Norm[std::size_t(k)];
      Area& h = Harm[std::size_t(k)];
      io.Int({"NormFunction", k + 1}, n.function, 0);
      io.Int({"NormElement", k + 1}, n.element, 0);
      io.Int({"NormOrder", k + 1}, n.order, 0);
      io.Int({"HarmFunction", k + 1}, h.function, 0);
      io.Int({"HarmElement", k + 1}, h.element, 0);
      io.Int({"HarmOrder", k + 1}, h.order, 0);
    }
  });
}

}  // namespace qx410
