#include "models/qx600/CInput.h"

#include <QStringList>

#include "core/IniFields.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/InputRows.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx600/Wiring.h"

namespace qx600 {

namespace {

using groups::Ctx;
using groups::Setting;

// The wiring texts by element count (the model's wiring table).
int ElementCount(const CEquipment& eq) { return eq.GetElementNum(false); }
bool Several(const CEquipment& eq) { return ElementCount(eq) >= 2; }

// The instrument spells its NULL state one way: "OFF" or "ON" (or 0 and
// 1); any other reply names no state and fails the query.
constexpr groups::Token kNullStates[] = {{"OFF"}, {"ON"}};

int ParseNull(const Ctx&, CInput& r, int, const QString& reply) {
  r.Null = groups::ReplyExactToken(reply.trimmed(), kNullStates);
  return 0;
}

int ParseWiring(const Ctx& c, CInput& r, int, const QString& reply) {
  c.eq.CreateWiringTable();
  const QStringList table = CreateWiringTable(ElementCount(c.eq));
  const QString text = reply.trimmed();
  // A reply that is no row of the wiring table (nothing, a word, a unit
  // the instrument lacks) names no wiring: the query fails and the record
  // keeps its wiring, rather than reading as the first row.
  qsizetype row = -1;
  for (qsizetype k = 0; k < table.size() && row < 0; ++k)
    if (table[k].compare(text, Qt::CaseInsensitive) == 0) row = k;
  if (row < 0) throw groups::ReplyRangeError();
  // Every unit of a row of the table is known.
  std::array<int, 3> elements{};
  const QStringList units = text.split(QLatin1Char(','));
  int unit = 0;
  for (int e = 0; e < 3;) {
    const QString token = unit < units.size() ? units[unit].trimmed().toUpper() : QString();
    if (token.isEmpty()) {
      elements[std::size_t(e++)] = 0;
      continue;
    }
    const int code = WiringCode(token);
    if (code < 0) throw groups::ReplyRangeError();
    for (int k = 0; k < WiringElements(code) && e < 3; ++k) elements[std::size_t(e++)] = code;
    ++unit;
  }
  r.Wiring = static_cast<int>(row);
  r.ElementWiring = elements;
  return 0;
}

QString WiringCommand(const Ctx& c, CInput& r, int) {
  const QStringList table = CreateWiringTable(ElementCount(c.eq));
  if (r.Wiring < 0 || r.Wiring >= table.size())
    groups::ThrowValue("SetWiring", QStringLiteral("Wiring"), QString::number(r.Wiring));
  return QStringLiteral(":INP:WIR ") + table[r.Wiring];
}

void AfterCrest(const Ctx& c, CInput& r, int) {
  for (int e = 0; e < ElementCount(c.eq) && e < 3; ++e) r.Elements[std::size_t(e)].RereadRanges(c.eq, c.id, false);
}

void AfterIndependent(const Ctx& c, CInput& r, int) {
  if (r.Independent != 0 || r.PreviousIndependent != 1) return;
  for (int e = 0; e < ElementCount(c.eq) && e < 3; ++e) r.Elements[std::size_t(e)].RereadRanges(c.eq, c.id, true);
}

void AfterWiring(const Ctx& c, CInput& r, int) {
  // A new wiring changes the delta computation's type.
  if (auto* model = dynamic_cast<CEqQX600*>(&c.eq)) model->MeasureCalc.QueryDeltaType(c.eq, c.id);
  for (int e = 0; e < ElementCount(c.eq) && e < 3; ++e) r.Elements[std::size_t(e)].RereadRanges(c.eq, c.id, true);
}

// The input rows the other families share, with this family's own: the crest
// factor is checked and read as 3 or 6 only, the independent setting and
// the wiring need several elements, and a change re-reads the ranges.
const models::InputRows<CInput> kInputRows = [] {
  auto rows = models::SharedInputRows<CInput>();
  rows.crestFactor.fields = {groups::IntField<CInput>(groups::Member<&CInput::CrestFactor>)};
  rows.crestFactor.check = [](const Ctx&, CInput& r, int) {
    if (r.CrestFactor != 3 && r.CrestFactor != 6)
      groups::ThrowValue("SetMiscCrestFactor", QStringLiteral("CrestFactor"), QString::number(r.CrestFactor));
  };
  // 3 or 6: any other reply names no crest factor, and the record keeps
  // the one it held.
  rows.crestFactor.parse = [](const Ctx&, CInput& r, int, const QString& reply) {
    const int crest = groups::ReplyIntIn(reply, 3, 6);
    if (crest != 3 && crest != 6) throw groups::ReplyRangeError();
    r.CrestFactor = crest;
    return 0;
  };
  rows.crestFactor.after = AfterCrest;
  rows.independent.fields = {groups::SwitchField<CInput>(groups::Member<&CInput::Independent>)};
  rows.independent.gate = Several;
  rows.independent.after = AfterIndependent;
  rows.null.parse = ParseNull;
  // A one-element instrument has no wiring setting to read or send: its
  // one unit is fixed, as `QueryWiring` reads it.
  rows.wiring.gate = Several;
  rows.wiring.parse = ParseWiring;
  rows.wiring.command = WiringCommand;
  rows.wiring.after = AfterWiring;
  return rows;
}();
const Setting<CInput>& kCrest = kInputRows.crestFactor;
const Setting<CInput>& kIndependent = kInputRows.independent;
const Setting<CInput>& kNull = kInputRows.null;
const Setting<CInput>& kWiring = kInputRows.wiring;

template <class IO>
void InputIniFields(IO& io, CInput& r) {
  io.Int("CrestFactor", r.CrestFactor, 3);
  io.Int("Independent", r.Independent, 0);
  io.Int("Null", r.Null, 0);
  for (int e = 0; e < 3; ++e) io.Int(inifields::Key("WiringElement", e + 1), r.ElementWiring[std::size_t(e)], 0);
  io.Int("Wiring", r.Wiring, 0);
}

}  // namespace

int CInput::QueryMiscCrestFactor(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kCrest); }
int CInput::SetMiscCrestFactor(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kCrest); }
int CInput::QueryMiscIndependent(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kIndependent); }
int CInput::SetMiscIndependent(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kIndependent); }
int CInput::SetNull(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kNull); }
int CInput::SetWiring(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kWiring); }

int CInput::QueryNull(CEquipment& eq, int id, bool throwOnError) {
  if (throwOnError) return groups::Query(Ctx(eq, id), *this, kNull);
  try {
    return groups::Query(Ctx(eq, id), *this, kNull);
  } catch (const CQxException&) {
    // A failed read is no state: the NULL state stays as it was.
    return 1;
  }
}

int CInput::QueryWiring(CEquipment& eq, int id) {
  if (ElementCount(eq) == 1) {
    Wiring = 0;
    ElementWiring = {};
    return 0;
  }
  return groups::Query(Ctx(eq, id), *this, kWiring);
}

int CInput::Load(CEquipment& eq, int id) {
  const int result = groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    QueryMiscCrestFactor(eq, id);
    QueryMiscIndependent(eq, id);
    QueryNull(eq, id, true);
    QueryWiring(eq, id);
  });
  if (result != 0) return result;
  // An element that fails has logged and reported itself; the first that
  // fails (a lost reply) ends the group's load with its result, so the
  // connect never counts a setting it could not read as read.
  for (int e = 0; e < ElementCount(eq) && e < 3; ++e)
    if (const int failed = Elements[std::size_t(e)].Load(eq, id)) return failed;
  return 0;
}

int CInput::Save(CEquipment& eq, int id, int mask) {
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    groups::SaveMasked<CInput>(Ctx(eq, id), *this,
                               {{0x2, &kCrest}, {0x400, &kIndependent}, {0x4 | 0x8, &kWiring}, {0x1000, &kNull}}, 0,
                               static_cast<unsigned>(mask), kClassName);
  });
}

void CInput::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  for (CInputElement& e : Elements) e.EquipmentToFile(file, section, map);
  groups::ToFile("CInput", true, "", file, section, map,
                 [this](inifields::FieldWriter& io) { InputIniFields(io, *this); });
}

void CInput::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  groups::FromFile("CInput", true, "", file, section,
                   [this](inifields::FieldReader& io) { InputIniFields(io, *this); });
}

}  // namespace qx600
