#include "models/qx8500/CInput.h"

#include <algorithm>
#include <array>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/InputRows.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/GroupFrame.h"
#include "models/qx8500/Wiring.h"

namespace qx8500 {

namespace {

using groups::Ctx;
using groups::Setting;

int& Crest(CInput& r, int) { return r.CrestFactor; }
int& Independent(CInput& r, int) { return r.Independent; }

int Elements(const CEquipment& eq) { return std::clamp(eq.GetElementNum(false), 0, 4); }

template <class F>
void EachElement(CEquipment& eq, CInput& r, F&& f) {
  for (int e = 0; e < Elements(eq); ++e) f(r.Elements[std::size_t(e)]);
}

void RereadRanges(const Ctx& c, CInput& r, int) {
  EachElement(c.eq, r, [&](CInputElement& e) { e.RereadRanges(c.eq, c.id); });
}

void AfterIndependent(const Ctx& c, CInput& r, int) {
  if (r.Independent == 0 && r.PreviousIndependent == 1)
    EachElement(c.eq, r, [&](CInputElement& e) { e.RereadAll(c.eq, c.id); });
}

// Exact replies: "ON" and "1" switch NULL on, "OFF" and "0" off; any other
// reply fails the query and NULL stays.
int ParseNull(const Ctx&, CInput& r, int, const QString& reply) {
  r.Null = groups::ReplyExactOnOff(reply, groups::Around::Trimmed);
  return 0;
}

// A wiring position outside the table names no wiring: never sent.
QString WiringCommand(const Ctx& c, CInput& r, int) {
  CEqQX8500& model = Model(c.eq);
  QStringList table = model.WiringTable();
  if (table.isEmpty()) {
    model.CreateWiringTable();
    table = model.WiringTable();
  }
  if (r.Wiring < 0 || r.Wiring >= table.size())
    groups::ThrowValue("SetWiring", QStringLiteral("Wiring"), QString::number(r.Wiring));
  return QStringLiteral(":INP:WIR ") + table[r.Wiring];
}

void AfterWiring(const Ctx& c, CInput& r, int) {
  r.QueryWiring(c.eq, c.id);
  // The sum groups' delta modes follow the new units.
  Model(c.eq).Measure.QueryDeltaSigmaMode(c.eq, c.id, -1);
  EachElement(c.eq, r, [&](CInputElement& e) { e.RereadAll(c.eq, c.id); });
}

// The instrument's crest factors are 3 and 6 only.
void CheckCrest(const Ctx&, CInput& r, int) {
  if (r.CrestFactor != 3 && r.CrestFactor != 6)
    groups::ThrowValue("SetMiscCrestFactor", QStringLiteral("CrestFactor"), QString::number(r.CrestFactor));
}

// The input rows the other families share, with this family's own: the
// crest factor is checked before it is sent, the wiring is formed from the
// model's table and read back with the units' kinds, and a change re-reads
// the elements.
const models::InputRows<CInput> kInputRows = [] {
  auto rows = models::SharedInputRows<CInput>();
  rows.crestFactor.fields = {groups::IntField<CInput>(Crest, "CrestFactor")};
  rows.crestFactor.check = CheckCrest;
  rows.crestFactor.after = RereadRanges;
  rows.independent.fields = {groups::Limited(groups::SwitchField<CInput>(Independent, "Independent"), 0, 1)};
  rows.independent.after = AfterIndependent;
  rows.null.parse = ParseNull;
  rows.wiring.command = WiringCommand;
  rows.wiring.readBack = AfterWiring;
  return rows;
}();
const Setting<CInput>& kCrest = kInputRows.crestFactor;
const Setting<CInput>& kIndependent = kInputRows.independent;
const Setting<CInput>& kNull = kInputRows.null;
const Setting<CInput>& kWiring = kInputRows.wiring;

bool Several(const CEquipment& eq) { return eq.GetElementNum(false) > 1; }

}  // namespace

CInput::CInput() {
  for (int e = 0; e < 4; ++e) Elements[std::size_t(e)].Element = e + 1;
}

int CInput::QueryMiscCrestFactor(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kCrest); }
int CInput::SetMiscCrestFactor(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kCrest); }

int CInput::QueryMiscIndependent(CEquipment& eq, int id) {
  return Several(eq) ? groups::Query(Ctx(eq, id), *this, kIndependent) : 0;
}
int CInput::SetMiscIndependent(CEquipment& eq, int id) {
  return Several(eq) ? groups::Set(Ctx(eq, id), *this, kIndependent) : 0;
}

int CInput::QueryNull(CEquipment& eq, int id, bool raise) {
  if (raise) return groups::Query(Ctx(eq, id), *this, kNull);
  QString reply;
  const int result = eq.Query(id, QString::fromLatin1(kNull.query), reply);
  // No reply, or one that names no state, is no state: the NULL state stays
  // as it was.
  if (result != 0) return result;
  try {
    ParseNull(Ctx(eq, id), *this, 0, reply);
  } catch (const groups::ReplyRangeError&) {
    return 1;
  }
  return result;
}

int CInput::SetNull(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kNull); }

int CInput::QueryWiring(CEquipment& eq, int id) {
  if (eq.GetElementNum(false) == 1) {
    WiringElement = {0, 0, 0, 0};
    Wiring = 0;
    return 0;
  }
  QString reply;
  if (eq.Query(id, QString::fromLatin1(kWiring.query), reply) != 0) groups::Throw("QueryWiring", "::Error");
  reply = reply.trimmed();
  CEqQX8500& model = Model(eq);
  model.CreateWiringTable();
  const QStringList table = model.WiringTable();
  qsizetype wiring = -1;
  for (qsizetype k = 0; k < table.size() && wiring < 0; ++k)
    if (table[k].compare(reply, Qt::CaseInsensitive) == 0) wiring = k;
  // A wiring of no entry of the element count's table (nothing, a kind of
  // no wiring, one that leaves elements out) names none: the query fails
  // and the record keeps its wiring and its elements' kinds.
  if (wiring < 0) groups::Throw("QueryWiring", "::Error");
  std::array<int, 4> kinds{};
  const QStringList fields = reply.split(QLatin1Char(','));
  int f = 0;
  for (int e = 0; e < 4;) {
    const QString field = f < fields.size() ? fields[f] : QString();
    if (field.isEmpty()) {
      kinds[std::size_t(e++)] = 0;
      continue;
    }
    const int kind = WiringKind(field.toUpper());
    if (kind < 0) groups::Throw("QueryWiring", "::Error");
    for (int k = 0; k < WiringElements(kind) && e < 4; ++k) kinds[std::size_t(e++)] = kind;
    ++f;
  }
  Wiring = static_cast<int>(wiring);
  WiringElement = kinds;
  return 0;
}

// One element has no wiring to set, as it has none to query.
int CInput::SetWiring(CEquipment& eq, int id) { return Several(eq) ? groups::Set(Ctx(eq, id), *this, kWiring) : 0; }

int CInput::Load(CEquipment& eq, int id) {
  const int result = groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    QueryMiscCrestFactor(eq, id);
    QueryMiscIndependent(eq, id);
    QueryNull(eq, id, true);
    QueryWiring(eq, id);
  });
  if (result != 0) return result;
  // Each element logs and reports its own failure; the first that fails
  // (a lost reply) ends the group's load with its result, so the connect
  // never counts a setting it could not read as read.
  int failed = 0;
  EachElement(eq, *this, [&](CInputElement& e) {
    if (failed == 0) failed = e.Load(eq, id);
  });
  return failed;
}

int CInput::Save(CEquipment& eq, int id, int mask) {
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    const auto m = static_cast<unsigned>(mask);
    if ((m & 0x2) != 0) groups::Set(c, *this, kCrest, 0, kClassName);
    if ((m & 0x400) != 0 && Several(eq)) groups::Set(c, *this, kIndependent, 0, kClassName);
    if ((m & (0x4 | 0x8 | 0x20 | 0x40)) != 0 && Several(eq)) groups::Set(c, *this, kWiring, 0, kClassName);
    if ((m & 0x1000) != 0) groups::Set(c, *this, kNull, 0, kClassName);
  });
}

void CInput::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CInput", true, "", file, section, map, [&](inifields::FieldWriter& io) {
    for (CInputElement& e : Elements) e.EquipmentToFile(eq, file, section, map);
    io.Int("CrestFactor", CrestFactor, 3);
    io.Int("Independent", Independent, 0);
    io.Int("Null", Null, 0);
    for (int e = 0; e < 4; ++e) io.Int(inifields::Key("WiringElement", e + 1), WiringElement[std::size_t(e)], 0);
    io.Int("Wiring", Wiring, 0);
  });
}

void CInput::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  groups::FromFile("CInput", true, "", file, section, [&](inifields::FieldReader& io) {
    io.Int("CrestFactor", CrestFactor, 3);
    io.Int("Independent", Independent, 0);
    io.Int("Null", Null, 0);
    for (int e = 0; e < 4; ++e) io.Int(inifields::Key("WiringElement", e + 1), WiringElement[std::size_t(e)], 0);
    io.Int("Wiring", Wiring, 0);
  });
}

}  // namespace qx8500
