#include "models/qx8500/CHarmonics.h"

#include <algorithm>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"

namespace qx8500 {

namespace {

using R = CHarmonics;
using groups::Ctx;
using groups::Setting;
using groups::Token;

constexpr Token kBands[] = {{"NORM"}, {"WIDE"}};
constexpr Token kGroupings[] = {{"OFF"}, {"TYPE1"}, {"TYPE2"}};
constexpr Token kThd[] = {{"TOT", "1/Total"}, {"FUND", "1/Fundamental"}};

// The element count's rows; cells after the last token are empty.
constexpr Token kObjects[4][7] = {
    {{"ELEM1"}, {""}, {""}, {""}, {""}, {""}, {""}},
    {{"ELEM1"}, {"ELEM2"}, {"SIGM"}, {""}, {""}, {""}, {""}},
    {{"ELEM1"}, {"ELEM2"}, {"ELEM3"}, {"SIGM"}, {""}, {""}, {""}},
    {{"ELEM1"}, {"ELEM2"}, {"ELEM3"}, {"ELEM4"}, {"SIGM"}, {"SIGMB"}, {""}}};
constexpr Token kPll[4][11] = {
    {{"U1"}, {"I1"}, {"EXT", "Ext Clk"}, {"SAMP", "Samp Clk"}, {""}, {""}, {""}, {""}, {""}, {""}, {""}},
    {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"EXT", "Ext Clk"}, {"SAMP", "Samp Clk"}, {""}, {""}, {""}, {""}, {""}},
    {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}, {"EXT", "Ext Clk"}, {"SAMP", "Samp Clk"}, {""}, {""}, {""}},
    {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}, {"U4"}, {"I4"}, {"EXT", "Ext Clk"}, {"SAMP", "Samp Clk"}, {""}}};

int Row(const CEquipment& eq) { return std::clamp(eq.GetElementNum(false), 1, 4) - 1; }

bool HasHarmonics(const CEquipment& eq) { return eq.IsHarmonicsEnable(); }
bool HasG6(const CEquipment& eq) { return eq.IsOptionQX8500B(); }

template <int R::*M>
int& At(R& r, int) {
  return r.*M;
}
int& Grouping(R& r, int entry) { return r.Grouping[std::size_t(entry)]; }
int& OrderLow(R& r, int) { return r.Order[0]; }
int& OrderHigh(R& r, int) { return r.Order[1]; }

int ParseObject(const Ctx& c, R& r, int, const QString& reply) {
  r.Object = groups::ReplyToken(reply, kObjects[Row(c.eq)]);
  return 0;
}
int ParsePll(const Ctx& c, R& r, int, const QString& reply) {
  r.PllSource = groups::ReplyToken(reply, kPll[Row(c.eq)]);
  return 0;
}
// A position with no token in the element count's row is never sent.
QString PllCommand(const Ctx& c, R& r, int) {
  const char* token = groups::TokenAt(kPll[Row(c.eq)], r.PllSource);
  if (token == nullptr || *token == '\0')
    groups::ThrowValue("SetPllSource", QStringLiteral("PllSource"), QString::number(r.PllSource));
  return QStringLiteral(":HARM:PLLS ") + QLatin1String(token);
}

const Setting<R> kFband{.queryName = "QueryFband", .setName = "SetFband", .query = ":HARM:FBAN?",
                        .set = ":HARM:FBAN %s", .fields = {groups::ChoiceField<R>(At<&R::Fband>, kBands, "Fband")}};
const Setting<R> kObject{.queryName = "QueryHarmonicsObject", .query = ":HARM:IEC:OBJ?", .parse = ParseObject};
const Setting<R> kUGrouping{.queryName = "QueryGrouping", .query = ":HARM:IEC:UGR?",
                            .fields = {groups::ChoiceField<R>(Grouping, kGroupings)}};
const Setting<R> kIGrouping{.queryName = "QueryGrouping", .query = ":HARM:IEC:IGR?",
                            .fields = {groups::ChoiceField<R>(
                                [](R& r, int) -> int& { return r.Grouping[1]; }, kGroupings)}};
const Setting<R> kOrder{.queryName = "QueryOrder", .setName = "SetOrder", .query = ":HARM:ORD?",
                        .set = ":HARM:ORD %d,%d",
                        .fields = {groups::IntField<R>(OrderLow), groups::IntField<R>(OrderHigh)},
                        .form = groups::Form::List};
const Setting<R> kPllSource{.queryName = "QueryPllSource", .setName = "SetPllSource", .query = ":HARM:PLLS?",
                            .parse = ParsePll, .command = PllCommand};
const Setting<R> kThdRow{.queryName = "QueryThd", .setName = "SetThd", .query = ":HARM:THD?", .set = ":HARM:THD %s",
                         .fields = {groups::ChoiceField<R>(At<&R::Thd>, kThd, "Thd")}};

template <class IO>
void IniFields(IO& io, R& r) {
  io.Int("FBand", r.Fband, 0);
  io.Int("Object", r.Object, 0);
  io.Int("Grouping0", r.Grouping[0], 0);
  io.Int("Grouping1", r.Grouping[1], 0);
  io.Int("Order0", r.Order[0], 0);
  io.Int("Order1", r.Order[1], 0);
  io.Int("PllSource", r.PllSource, 0);
  io.Int("Thd", r.Thd, 0);
}

}  // namespace

int CHarmonics::QueryFband(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kFband); }
int CHarmonics::SetFband(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kFband); }
int CHarmonics::QueryHarmonicsObject(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kObject); }
int CHarmonics::QueryGrouping(CEquipment& eq, int id) {
  groups::Query(Ctx(eq, id), *this, kUGrouping);
  return groups::Query(Ctx(eq, id), *this, kIGrouping);
}
int CHarmonics::QueryOrder(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kOrder); }
int CHarmonics::SetOrder(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kOrder); }
int CHarmonics::QueryPllSource(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kPllSource); }
int CHarmonics::SetPllSource(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kPllSource); }
int CHarmonics::QueryThd(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kThdRow); }
int CHarmonics::SetThd(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kThdRow); }

int CHarmonics::Load(CEquipment& eq, int id) {
  if (!HasHarmonics(eq)) return 0;
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    if (HasG6(eq)) {
      QueryFband(eq, id);
      QueryHarmonicsObject(eq, id);
      QueryGrouping(eq, id);
    }
    QueryOrder(eq, id);
    QueryPllSource(eq, id);
    QueryThd(eq, id);
  });
}

int CHarmonics::Save(CEquipment& eq, int id, int mask) {
  if (!HasHarmonics(eq)) return 0;
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    groups::SaveMasked<R>(Ctx(eq, id), *this, {{0x4 | 0x8, &kOrder}, {0x2, &kPllSource}, {0x10, &kThdRow}}, 0,
                          static_cast<unsigned>(mask), kClassName);
  });
}

void CHarmonics::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CHarmonics", HasHarmonics(eq), "Not /G6 and /G5", file, section, map,
                 [this](inifields::FieldWriter& io) { IniFields(io, *this); });
}

void CHarmonics::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile("CHarmonics", HasHarmonics(eq), "Not /G6 and /G5", file, section,
                   [this](inifields::FieldReader& io) { IniFields(io, *this); });
}

}  // namespace qx8500
