/*
 * Holds the harmonic measurement settings in step with the instrument and with an ini file. Choice
 * values are stored as positions in token tables, and two of those tables have a row per element
 * count, so such a position means something only together with that count. Rows of type Setting
 * pair a command with its parse or format function, and the public methods hand them to the shared
 * Query and Set. Load reads through the same rows that Save sends through. Load, Save and the file
 * methods all depend on HasHarmonics.
 */
#include "models/qx8500/CHarmonics.h"

#include <algorithm>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/SharedGroupRows.h"
#include "models/qx8500/GroupFrame.h"

namespace qx8500 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

// A token's position is the value kept in the record: Fband 1 is sent as ":HARM:FBAN WIDE".
// Reordering a table changes what stored ini files mean.
constexpr Token kBands[] = {{"NORM"}, {"WIDE"}};
constexpr Token kGroupings[] = {{"OFF"}, {"TYPE1"}, {"TYPE2"}};
constexpr Token kThd[] = {{"TOT", "1/Total"}, {"FUND", "1/Fundamental"}};

// The element count's rows; cells after the last token are empty.
constexpr Token kObjects[4][7] = {{{"ELEM1"}, {""}, {""}, {""}, {""}, {""}, {""}},
                                  {{"ELEM1"}, {"ELEM2"}, {"SIGM"}, {""}, {""}, {""}, {""}},
                                  {{"ELEM1"}, {"ELEM2"}, {"ELEM3"}, {"SIGM"}, {""}, {""}, {""}},
                                  {{"ELEM1"}, {"ELEM2"}, {"ELEM3"}, {"ELEM4"}, {"SIGM"}, {"SIGMB"}, {""}}};
// The clock tokens follow the element inputs, so their positions move with the element count:
// "EXT" is 2 with one element, 4 with two and 8 with four. Position 4 is "EXT" with two elements
// but "U3" with three.
constexpr Token kPll[4][11] = {
    {{"U1"}, {"I1"}, {"EXT", "Ext Clk"}, {"SAMP", "Samp Clk"}, {""}, {""}, {""}, {""}, {""}, {""}, {""}},
    {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"EXT", "Ext Clk"}, {"SAMP", "Samp Clk"}, {""}, {""}, {""}, {""}, {""}},
    {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}, {"EXT", "Ext Clk"}, {"SAMP", "Samp Clk"}, {""}, {""}, {""}},
    {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}, {"U4"}, {"I4"}, {"EXT", "Ext Clk"}, {"SAMP", "Samp Clk"}, {""}}};

// Clamping keeps the index inside the four-row tables whatever count is reported: 0 gives row 0, 2
// gives row 1, 7 gives row 3.
int Row(const CEquipment& eq) { return std::clamp(eq.GetElementNum(false), 1, 4) - 1; }

int& Grouping(CHarmonics& r, int entry) { return r.Grouping[std::size_t(entry)]; }
// The entry argument is ignored here and in OrderHigh: each is tied to one slot, so a single row
// can carry both orders as two fields.
int& OrderLow(CHarmonics& r, int) { return r.Order[0]; }
int& OrderHigh(CHarmonics& r, int) { return r.Order[1]; }

// Only the filled cells of the element count's row are matched, so the empty padding can't match a
// reply. With two elements "SIGM" is stored as 2, with three as 3.
int ParseObject(const Ctx& c, CHarmonics& r, int, const QString& reply) {
  r.Object = groups::ReplyToken(reply, Filled(kObjects[Row(c.eq)]));
  return 0;
}
int ParsePll(const Ctx& c, CHarmonics& r, int, const QString& reply) {
  r.PllSource = groups::ReplyToken(reply, Filled(kPll[Row(c.eq)]));
  return 0;
}
// A position with no token in the element count's row is never sent.
QString PllCommand(const Ctx& c, CHarmonics& r, int) {
  const char* token = groups::TokenAt(kPll[Row(c.eq)], r.PllSource);
  // Catches both ways of having no token: a null, and an empty padding cell. With one element
  // PllSource 3 still gives "SAMP", while 4 lands on padding and is refused.
  if (token == nullptr || *token == '\0')
    groups::ThrowValue("SetPllSource", QStringLiteral("PllSource"), QString::number(r.PllSource));
  return QStringLiteral(":HARM:PLLS ") + QLatin1String(token);
}

const Setting<CHarmonics> kFband{
    .queryName = "QueryFband",
    .setName = "SetFband",
    .query = ":HARM:FBAN?",
    .set = ":HARM:FBAN %s",
    .fields = {groups::ChoiceField<CHarmonics>(groups::Member<&CHarmonics::Fband>, kBands, "Fband")}};
// Has no set command: the object is read from the instrument and kept in the file, but not sent
// from here.
const Setting<CHarmonics> kObject{.queryName = "QueryHarmonicsObject", .query = ":HARM:IEC:OBJ?", .parse = ParseObject};
const Setting<CHarmonics> kUGrouping{.queryName = "QueryGrouping",
                                     .query = ":HARM:IEC:UGR?",
                                     .fields = {groups::ChoiceField<CHarmonics>(Grouping, kGroupings)}};
// Tied to slot 1, the current grouping, and shares its query name with the voltage row.
const Setting<CHarmonics> kIGrouping{
    .queryName = "QueryGrouping",
    .query = ":HARM:IEC:IGR?",
    .fields = {groups::ChoiceField<CHarmonics>([](CHarmonics& r, int) -> int& { return r.Grouping[1]; }, kGroupings)}};
// Starts from the rows shared between families and replaces what differs here: the order limits,
// the PLL tokens that depend on the element count, and the THD tokens.
const models::HarmonicsRows<CHarmonics> kHarmonicsRows = [] {
  auto rows = models::SharedHarmonicsRows<CHarmonics>();
  // The instrument's harmonic orders are 0 to 100.
  rows.order.fields = {groups::Limited(groups::IntField<CHarmonics>(OrderLow, "Order1"), 0, 100),
                       groups::Limited(groups::IntField<CHarmonics>(OrderHigh, "Order2"), 0, 100)};
  rows.pllSource.parse = ParsePll;
  rows.pllSource.command = PllCommand;
  rows.thd.fields = {groups::ChoiceField<CHarmonics>(groups::Member<&CHarmonics::Thd>, kThd, "Thd")};
  return rows;
}();

// One list serves both the writer and the reader, so a key or default changed here changes for
// saving and loading alike.
template <class IO>
void HarmonicsIniFields(IO& io, CHarmonics& r) {
  io.Int("FBand", r.Fband, 0);
  io.Int("Object", r.Object, 0);
  io.Int("Grouping0", r.Grouping[0], 0);
  io.Int("Grouping1", r.Grouping[1], 0);
  groups::MarkedInts(io, {"Order0", "Order1"}, r.Order, r.OrderMark);  // unread: left out
  io.Int("PllSource", r.PllSource, 0);
  io.Int("Thd", r.Thd, 0);
}

}  // namespace

int CHarmonics::QueryFband(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kFband); }
int CHarmonics::SetFband(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kFband); }
int CHarmonics::QueryHarmonicsObject(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kObject); }
// Two queries, because voltage and current grouping have separate commands; the result returned is
// that of the current query.
int CHarmonics::QueryGrouping(CEquipment& eq, int id) {
  groups::Query(Ctx(eq, id), *this, kUGrouping);
  return groups::Query(Ctx(eq, id), *this, kIGrouping);
}
int CHarmonics::QueryOrder(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kHarmonicsRows.order); }
int CHarmonics::SetOrder(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kHarmonicsRows.order); }
int CHarmonics::QueryPllSource(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kHarmonicsRows.pllSource);
}
int CHarmonics::SetPllSource(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kHarmonicsRows.pllSource);
}
int CHarmonics::QueryThd(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kHarmonicsRows.thd); }
int CHarmonics::SetThd(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kHarmonicsRows.thd); }

// Without the harmonics option this is a success that sends nothing and leaves the record alone.
// The band, object and grouping are asked for only with G6. An exception from one query skips
// those after it, so the later fields keep their old values.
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

// The mask is made unsigned for the bit tests, and the steps come from the same rows the single
// setters use, so checks and read-backs are alike on both paths.
int CHarmonics::Save(CEquipment& eq, int id, int mask) {
  if (!HasHarmonics(eq)) return 0;
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    groups::SaveMasked<CHarmonics>(Ctx(eq, id), *this, models::HarmonicsSaveSteps(kHarmonicsRows), 0,
                                   static_cast<unsigned>(mask), kClassName);
  });
}

void CHarmonics::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CHarmonics", HasHarmonics(eq), "Not /G6 and /G5", file, section, map,
                 [this](inifields::FieldWriter& io) { HarmonicsIniFields(io, *this); });
}

// Only the record changes: the reading callback sends nothing, so the values reach the instrument
// through a later Set or Save.
void CHarmonics::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile("CHarmonics", HasHarmonics(eq), "Not /G6 and /G5", file, section,
                   [this](inifields::FieldReader& io) { HarmonicsIniFields(io, *this); });
}

}  // namespace qx8500
