/*
 * Keeps the harmonic settings, which are the order range, the PLL source and the THD formula, in
 * step with the instrument and with the settings file. One table of rows describes how each
 * setting is queried, checked and sent; the query and set methods pass their row to the shared
 * group functions, and Save builds its steps from the same table. The PLL source is stored as a
 * position in a list that depends on the element count, so its number has a meaning only together
 * with that count. Instrument and file access both depend on the harmonics option.
 */
#include "models/qx600/CHarmonics.h"

#include <algorithm>
#include <array>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/SharedGroupRows.h"

namespace qx600 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

// The stored Thd value is the position in this table, so the order of the entries must not change.
constexpr Token kThdTokens[] = {{"TOT", "1/Total"}, {"FUND", "1/Fundamental"}};
// The element count's sources; the rows after "EXT" are empty.
constexpr Token kPll[3][8] = {{{"U1"}, {"I1"}, {"EXT", "Ext Clk"}, {""}, {""}, {""}, {""}, {""}},
                              {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"EXT", "Ext Clk"}, {""}, {""}, {""}},
                              {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}, {"EXT", "Ext Clk"}, {""}}};

// Picks the block of kPll for the element count: 1 to 3 elements give 0 to 2. The clamp also maps
// a count of 0 to the first block, so the index stays inside the table.
int Block(const CEquipment& eq) { return std::clamp(eq.GetElementNum(false), 1, 3) - 1; }
bool HasHarmonics(const CEquipment& eq) { return eq.IsHarmonicsEnable(); }

int& First(CHarmonics& r, int) { return r.OrderFirst; }
int& Last(CHarmonics& r, int) { return r.OrderLast; }
int& Thd(CHarmonics& r, int) { return r.Thd; }

// Stores the position of the replied source within the current block. The same number can mean
// different sources: 2 is EXT with one element but U2 with two.
int ParsePll(const Ctx& c, CHarmonics& r, int, const QString& reply) {
  r.PllSource = groups::ReplyToken(reply, kPll[Block(c.eq)]);
  return 0;
}

// A row with no source in this element count's block is never sent.
QString PllCommand(const Ctx& c, CHarmonics& r, int) {
  // Both a position outside the block and one of its empty rows are caught here, before a command
  // is built. With one element, position 2 gives ":HARM:PLLS EXT", while position 4 is empty and
  // throws.
  const char* token = groups::TokenAt(kPll[Block(c.eq)], r.PllSource);
  if (token == nullptr || *token == '\0')
    groups::ThrowValue("SetPllSource", QStringLiteral("PllSource"), QString::number(r.PllSource));
  return QStringLiteral(":HARM:PLLS ") + QLatin1String(token);
}

// Starts from the shared rows and replaces what differs for this instrument: order limits, PLL
// parsing and command, THD choices. All three rows get the harmonics gate. The order fields are
// listed first, then last, and that sequence has to match the instrument's order command.
const models::HarmonicsRows<CHarmonics> kHarmonicsRows = [] {
  auto rows = models::SharedHarmonicsRows<CHarmonics>();
  // The instrument's harmonic orders are 0 to 50.
  rows.order.fields = {groups::Limited(groups::IntField<CHarmonics>(First, "Order1"), 0, 50),
                       groups::Limited(groups::IntField<CHarmonics>(Last, "Order2"), 0, 50)};
  rows.order.gate = HasHarmonics;
  rows.pllSource.gate = HasHarmonics;
  rows.pllSource.parse = ParsePll;
  rows.pllSource.command = PllCommand;
  rows.thd.fields = {groups::ChoiceField<CHarmonics>(Thd, kThdTokens, "Thd")};
  rows.thd.gate = HasHarmonics;
  return rows;
}();

// One function serves both writing and reading, so the keys cannot drift apart between the two
// directions. IO decides which way the values go.
template <class IO>
void HarmonicsIniFields(IO& io, CHarmonics& r) {
  // Unread orders stay out of the file; orders the file gives are read.
  std::array<int, 2> orders{r.OrderFirst, r.OrderLast};
  // The orders pass through a copy and are put back just when reading, so writing a file leaves
  // the members as they were.
  if (groups::MarkedInts(io, {"Order0", "Order1"}, orders, r.OrderMark) && IO::kReading)
    r.OrderFirst = orders[0], r.OrderLast = orders[1];
  io.Int("PllSource", r.PllSource, 0);
  io.Int("Thd", r.Thd, 0);
}

}  // namespace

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

// The element count must be known before this runs, because the PLL reply is matched against the
// block for that count.
int CHarmonics::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    QueryOrder(eq, id);
    QueryPllSource(eq, id);
    QueryThd(eq, id);
  });
}

int CHarmonics::Save(CEquipment& eq, int id, int mask) {
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    // The mask selects the steps to send. They are built from kHarmonicsRows, so the changes made
    // to the rows there carry over to Save.
    groups::SaveMasked<CHarmonics>(Ctx(eq, id), *this, models::HarmonicsSaveSteps(kHarmonicsRows), 0,
                                   static_cast<unsigned>(mask), kClassName);
  });
}

void CHarmonics::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  // The harmonics condition is passed along with the text that explains its absence;
  // FileToEquipment passes the same pair, so writing and reading are governed alike.
  groups::ToFile("CHarmonics", HasHarmonics(eq), "Not /G6 and /G5", file, section, map,
                 [this](inifields::FieldWriter& io) { HarmonicsIniFields(io, *this); });
}

void CHarmonics::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile("CHarmonics", HasHarmonics(eq), "Not /G6 and /G5", file, section,
                   [this](inifields::FieldReader& io) { HarmonicsIniFields(io, *this); });
}

}  // namespace qx600
