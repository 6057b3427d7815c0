// The QX8500's tables: function table, range tables and lookups, wiring
// combinations and the item-token codec.
#include <gtest/gtest.h>

#include "instrument/EquipmentFactory.h"
#include "instrument/ModelKinds.h"
#include "models/common/NumericFunctionLists.h"
#include "models/qx8500/FunctionTable.h"
#include "models/qx8500/ItemTokens.h"
#include "models/qx8500/RangeTables.h"
#include "models/qx8500/RegisterQX8500.h"
#include "models/qx8500/Wiring.h"
#include "support/DriverTablesCheck.h"
#include "support/TestLog.h"

namespace {

using qx8500::CurrentRow;
using qx8500::ElementInput;
using qx8500::VoltageRow;

// Checks tables and lookups that need no instrument. Rows and positions serve as keys throughout:
// range lookups narrow the table by crest factor, module and terminal to a row number, wiring
// texts become table positions and sum groups, and the item codec turns tokens into item codes and
// back over five lists. Moving or inserting a row therefore shifts the numbers expected here.
// Elements and orders are zero-based indexes inside the code, and one-based or named in the texts.
TEST(Qx8500FunctionTable, NumericListKeepsTheTableRowsAndNames) {
  const auto table = qx8500::FunctionTable();
  const auto& list = qx8500::NumericFunctionList();
  ASSERT_EQ(table.size(), 91u);
  ASSERT_EQ(list.size(), 91u);
  // Tokens are not unique: U names rows 0 and 49, LAMB rows 5 and 54, and NONE both range rows.
  // The takesOrder flag separates the first two pairs, so name, token and flags are checked
  // together per row.
  const struct {
    int row;
    const char* name;
    const char* token;
    bool element;
    bool order;
    unsigned flags;
  } cases[] = {{0, "U", "U", true, false, 0x20},          {5, "λ", "LAMB", true, false, 0x20},
               {16, "Time", "TIME", true, false, 0x20},    {25, "η1", "ETA1", false, false, 0x20},
               {29, "F01", "F1", false, false, 0x20},      {48, "F20", "F20", false, false, 0x20},
               {49, "U(k)", "U", true, true, 0x1050},      {54, "PF(k)", "LAMB", true, true, 0x1050},
               {58, "Uhdf(k)", "UHDF", true, true, 0x1050}, {61, "Z(k)", "Z", true, true, 0x1050},
               {66, "Uthd", "UTHD", true, false, 0x1040},  {75, "φUi-Uj", "PHI_U1U2", true, false, 0x1840},
               {80, "⊿F1", "DELTA1", false, false, 0x80},  {84, "Speed", "SPE", false, false, 0x2000000},
               {88, "Pm", "PM", false, false, 0x2000000}, {89, "Urange", "NONE", true, false, 0x20},
               {90, "Irange", "NONE", true, false, 0x20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const auto& row = table[std::size_t(c.row)];
    EXPECT_STREQ(row.name, c.name);
    EXPECT_STREQ(row.token, c.token);
    EXPECT_EQ(row.flags, c.flags);
    EXPECT_STREQ(list[std::size_t(c.row)].name, c.name);
    EXPECT_EQ(list[std::size_t(c.row)].takesElement, c.element);
    EXPECT_EQ(list[std::size_t(c.row)].takesOrder, c.order);
  }
}

// The driver registers its layouts and its list (function table 0) with
// its model objects.
TEST(Qx8500FunctionTable, TheDriverRegistersItsTables) {
  RegisterQX8500Driver();
  ExpectDriverTables({modelkind::QX8500, modelkind::QX8500E}, 0, qx8500::NumericFunctionList());
  // Registration is shared state, so it is taken back to keep it out of the tests that run
  // afterwards.
  ClearModelDrivers();
}

TEST(Qx8500RangeTables, TablesHaveTheirGroupsAutoRowsAndEnd) {
  // The voltage rows are 0 to 7 for crest factor 3 and 9 to 16 for crest factor 6, with AUTO in
  // row 8 between them. The current table is split further by module and by sensor input.
  ASSERT_EQ(qx8500::VoltageRangeTable().size(), 19u);
  ASSERT_EQ(qx8500::CurrentRangeTable().size(), 55u);
  EXPECT_EQ(VoltageRow(8).label, "AUTO)");
  EXPECT_EQ(VoltageRow(8).groupFlags, 0x81);
  EXPECT_EQ(VoltageRow(8).position, 8);
  EXPECT_FLOAT_EQ(VoltageRow(17).value, 500.0f);
  EXPECT_EQ(VoltageRow(9).label, "7.5V");
  // The position starts again within a group: row 9 is the first range of crest factor 6, so its
  // position is 0.
  EXPECT_EQ(VoltageRow(9).position, 0);
  EXPECT_EQ(CurrentRow(26).groupFlags, 0xa1);
  EXPECT_EQ(CurrentRow(26).unitCode, 4);
  EXPECT_EQ(CurrentRow(35).label, "2.5mA");
  EXPECT_EQ(CurrentRow(35).groupFlags, 0x12);
  EXPECT_EQ(CurrentRow(45).unitCode, 6);
  EXPECT_EQ(CurrentRow(45).number, "25");
  EXPECT_EQ(CurrentRow(53).groupFlags, 0xa2);
  EXPECT_EQ(CurrentRow(54).groupFlags, 0);  // the terminating row
  // An index past the end gives an empty row and does not read beyond the table.
  EXPECT_TRUE(CurrentRow(99).label.isEmpty());
}

TEST(Qx8500RangeTables, LookupsFollowCrestModuleAndTerminal) {
  // The second value is the terminal: 0 for the direct input, 1 for the external sensor.
  const ElementInput twoAmp{qx8500::kModule2A, 0};
  const ElementInput thirty{qx8500::kModule30A, 0};
  const ElementInput sensor{qx8500::kModule30A, 1};
  // Nine ranges of the 2 A module at crest factor 6, rows 35 to 43, from 2.5mA to 1A.
  EXPECT_EQ(qx8500::GetCurrentRangeMin(6, twoAmp, false), 35);
  EXPECT_EQ(qx8500::GetCurrentRangeMax(6, twoAmp, false), 43);
  EXPECT_EQ(qx8500::GetCurrentRangeMin(3, thirty, false), 0);
  EXPECT_EQ(qx8500::GetCurrentRangeMax(3, thirty, false), 6);
  // With the sensor terminal and the flag both set, the external ranges apply; their last row at
  // crest factor 3 is 25.
  EXPECT_EQ(qx8500::GetCurrentRangeMax(3, sensor, true), 25);
  EXPECT_EQ(qx8500::GetCurrentRangeMax(3, thirty, true), 6);  // the terminal is direct

  bool external = false;
  // Row 24 is the one before the last external range in row 25. The flag is written on a match and
  // on a failure alike, so the next call turns it back to false.
  EXPECT_EQ(qx8500::GetCurrentRangeByName(3, thirty, "EXT,5.0E+00", 9, &external), 24);
  EXPECT_TRUE(external);
  EXPECT_EQ(qx8500::GetCurrentRangeByName(3, thirty, "EXT,5.0E+00", 0, &external), -1);  // no direct range
  EXPECT_FALSE(external);
  // The same text gives different rows by module: 16 is the top range of the 2 A module, 2 the
  // third range of the 30 A module.
  EXPECT_EQ(qx8500::GetCurrentRangeByName(3, twoAmp, "2.0E+00", 0), 16);
  EXPECT_EQ(qx8500::GetCurrentRangeByName(3, thirty, "2.0E+00", 0), 2);
  EXPECT_EQ(qx8500::GetCurrentRangeByName(3, thirty, "2", 9), 2);  // by number
  EXPECT_EQ(qx8500::GetCurrentRangeByValue(6, twoAmp, 0.0025f, false), 35);
  // A value no row holds gives 0 here, whereas the lookup by name gives -1. As 0 is also the first
  // row, the result alone does not tell a match from none.
  EXPECT_EQ(qx8500::GetCurrentRangeByValue(6, twoAmp, 0.003f, false), 0);

  // The last range of crest factor 3. Crest factor 6 ends at 500V, so the same number finds
  // nothing there.
  EXPECT_EQ(qx8500::GetVoltageRangeByName(3, "1000"), 7);
  EXPECT_EQ(qx8500::GetVoltageRangeByName(6, "1000"), -1);  // no range at crest factor 6
  EXPECT_EQ(qx8500::GetVoltageRangeByValue(6, 7.5f), 9);
  EXPECT_EQ(qx8500::GetVoltageRangeByValue(3, 7.5f), 0);
  EXPECT_EQ(qx8500::GetVoltageRangeMax(3), 7);
  EXPECT_EQ(qx8500::GetVoltageRangeMin(6), 9);
  EXPECT_EQ(qx8500::GetVoltageRangeMax(6), 16);
}

TEST(Qx8500RangeTables, PanelListsOfferTheCrestGroupWithoutAuto) {
  const auto labels = [](const std::vector<RangeEntry>& rows) {
    QStringList out;
    for (const RangeEntry& r : rows) out << r.label;
    return out.join(QLatin1Char(' '));
  };
  std::vector<RangeEntry> rows;
  std::vector<int> indexes;
  qx8500::VoltageRangeList(6, rows, indexes);
  EXPECT_EQ(labels(rows), "7.5V 15V 30V 50V 75V 150V 300V 500V");
  // Voltage indexes are rows of the whole table, here from 9, unlike the current indexes below,
  // which start at 0 in each group. The two cannot be used interchangeably.
  EXPECT_EQ(indexes.front(), 9);
  const struct {
    // The sensor terminal brings the external ranges even with sensorList false, as the third case
    // shows.
    int crest;
    ElementInput element;
    bool sensorList;
    const char* first;
    const char* last;
    int count;
  } cases[] = {{3, {30, 0}, false, "500mA", "30A", 7},       {3, {2, 0}, false, "5mA", "2A", 9},
               {3, {30, 1}, false, "Ext 50mV", "Ext 10V", 8}, {6, {30, 0}, false, "250mA", "15A", 7},
               {6, {2, 0}, false, "2.5mA", "1A", 9},          {6, {30, 1}, true, "Ext 25mV", "Ext 5V", 8}};
  for (const auto& c : cases) {
    // The same vectors serve all cases, so they are emptied to let the count speak for one list.
    rows.clear();
    indexes.clear();
    qx8500::CurrentRangeList(c.crest, c.element, c.sensorList, rows, indexes);
    ASSERT_EQ(int(rows.size()), c.count) << c.first;
    EXPECT_EQ(rows.front().label, c.first);
    EXPECT_EQ(rows.back().label, c.last);
    EXPECT_EQ(indexes.front(), 0);  // numbered within the group
  }
}

TEST(Qx8500Wiring, TableListsEverySequenceInOrder) {
  EXPECT_EQ(qx8500::CreateWiringTable(1), QStringList{"P1W2"});
  EXPECT_EQ(qx8500::CreateWiringTable(2), (QStringList{"P1W2,P1W2", "P1W3", "P3W3"}));
  // The first three entries are P1W2 followed by the two-element list in its own order; the larger
  // patterns come next, with P1W2 filling the rest. The order counts because the model stores a
  // wiring as its position in this list.
  EXPECT_EQ(qx8500::CreateWiringTable(3), (QStringList{"P1W2,P1W2,P1W2", "P1W2,P1W3", "P1W2,P3W3", "P1W3,P1W2",
                                                       "P3W3,P1W2", "P3W4", "V3A3"}));
  const QStringList four = qx8500::CreateWiringTable(4);
  ASSERT_GE(four.size(), 4);
  // These are P1W2 in front of the first four entries of the three-element list.
  EXPECT_EQ(four.mid(0, 4),
            (QStringList{"P1W2,P1W2,P1W2,P1W2", "P1W2,P1W2,P1W3", "P1W2,P1W2,P3W3", "P1W2,P1W3,P1W2"}));
  EXPECT_EQ(four.mid(four.size() - 2), (QStringList{"P3W4,P1W2", "V3A3,P1W2"}));
  EXPECT_TRUE(qx8500::CreateWiringTable(0).isEmpty());
}

TEST(Qx8500Wiring, SumGroupsOfAWiringText) {
  // P1W2 uses up element index 0, so the first sum group starts at index 1; groups that do not
  // exist are -1.
  EXPECT_EQ(qx8500::SigmaStartElements("P1W2,P3W4"), (std::array<int, 3>{1, -1, -1}));
  // A single-phase element belongs to no unit and gives -1, not a unit of its own.
  EXPECT_EQ(qx8500::WiringUnitOf("P1W2,P3W4", 0), -1);
  EXPECT_EQ(qx8500::WiringUnitOf("P1W2,P3W4", 2), 0);
  // Units are counted from 0 over the sum groups: index 3 lies in the second P1W3.
  EXPECT_EQ(qx8500::WiringUnitOf("P1W3,P1W3", 3), 1);
  EXPECT_EQ(qx8500::WiringUnitOf("", 0), -1);
  // The sum name follows directly after the elements it covers, and the single element comes after
  // it.
  EXPECT_EQ(qx8500::WiringSigmaNames("P3W4,P1W2", true), (QStringList{"1", "2", "3", "SIGMA", "4"}));
  EXPECT_EQ(qx8500::WiringSigmaNames("P1W2,P1W2,P1W2,P1W2", true), (QStringList{"1", "2", "3", "4"}));
  int pattern = -1;
  // With four elements, indexes 0 to 3 are elements, 4 is sum group A and 5 is sum group B.
  EXPECT_EQ(qx8500::ElementRange("P1W3,P1W3", 4, 5, &pattern), 2);
  EXPECT_EQ(pattern, 1);
  EXPECT_EQ(qx8500::ElementRange("P1W3,P1W3", 4, 2, &pattern), 2);
  EXPECT_EQ(pattern, 0);
  EXPECT_EQ(qx8500::ElementRange("P1W2,P3W3,P1W2", 4, 5, &pattern), 4);  // no group B
  EXPECT_EQ(pattern, 0);
  const qx8500::SigmaMasks m = qx8500::ParseWiring("P1W3,P1W3");
  // One bit per element: indexes 0 and 1 give 0x3, indexes 2 and 3 give 0xc.
  EXPECT_EQ(m.a, 0x3);
  EXPECT_EQ(m.b, 0xc);
  EXPECT_EQ(m.c, 0);
  const qx8500::SigmaGroups g = qx8500::FillWiringGroups("P1W2,P3W3,P1W2");
  // Kind 2 is 3P3W and 0 means no group, matching the -1 in the first elements.
  EXPECT_EQ(g.kind, (std::array<int, 3>{2, 0, 0}));
  EXPECT_EQ(g.first, (std::array<int, 3>{1, -1, -1}));
}

TEST(Qx8500Wiring, PanelChoicesFindTheirTableEntry) {
  const QStringList table = qx8500::CreateWiringTable(4);
  // One 30 A module followed by three 2 A modules, so a group that includes the first element
  // mixes modules.
  const std::array<int, 4> mixed{30, 2, 2, 2};
  const std::array<int, 4> same{30, 30, 30, 30};
  // Fills in sum group A alone; a kind of 0 also marks it as not shown.
  const auto choice = [](int kindA, int firstA, int mask) {
    qx8500::WiringChoice c;
    c.kind[0] = kindA;
    c.first[0] = firstA;
    c.shown[0] = kindA != 0;
    c.mask = mask;
    return c;
  };
  // ΣA 3P3W without a first element slides past the unlike module.
  EXPECT_EQ(table.value(qx8500::FindWiringIndex(choice(2, -1, 0x4), table, 0, 4, mixed)), "P1W2,P3W3,P1W2");
  // The same choice with its first element fixed at index 0 would pair modules 30 and 2. A fixed
  // start does not slide, so there is no match.
  EXPECT_EQ(qx8500::FindWiringIndex(choice(2, 0, 0x4), table, 0, 4, mixed), qx8500::kWiringNotFound);
  // 3P4W needs three elements, and from index 2 an instrument with four has two left.
  EXPECT_EQ(qx8500::FindWiringIndex(choice(3, 2, 0x8), table, 0, 4, same), qx8500::kWiringNoRoom);
  const int p3w4 = qx8500::FindWiringIndex(choice(3, 0, 0x4), table, 0, 4, same);
  EXPECT_EQ(table.value(p3w4), "P3W4,P1W2");
  // The current wiring is now the one just found, so the same choice is reported as unchanged and
  // not as a position.
  EXPECT_EQ(qx8500::FindWiringIndex(choice(3, 0, 0x4), table, p3w4, 4, same), qx8500::kWiringUnchanged);
}

TEST(Qx8500ItemTokens, AnUnknownTokenReadsAsTheEmptyItemAndIsLogged) {
  testlog::Start();
  // The log may already hold such entries, so the check below uses the difference. Of the three
  // parses only XYZ adds one: NONE is a valid empty item.
  const int logged = testlog::Count(QStringLiteral("Unknown Item"));
  qx8500::ItemContext four;
  EXPECT_EQ(qx8500::ParseItemToken("XYZ,1,3", 0, false, four).function, -1);
  qx8500::ParseItemToken("NONE", 0, false, four);
  qx8500::ParseItemToken("U,1,3", 0, false, four);
  EXPECT_EQ(testlog::Count(QStringLiteral("Unknown Item")), logged + 1);
  EXPECT_GE(testlog::Count(QStringLiteral("XYZ,1,3")), 1);
}

TEST(Qx8500ItemTokens, ParseAndFormatOverTheFiveLists) {
  qx8500::ItemContext four;
  four.options.harmonics = true;
  qx8500::ItemContext three = four;
  three.elementCount = 3;
  // Order index 0 is TOT, 1 is DC and order n is n + 1, so order 3 becomes 4. A numbered order
  // also turns the shared token U into the per-order row 49.
  EXPECT_EQ(qx8500::ParseItemToken("U,1,3", 0, false, four), (models::ItemCode{49, 0, 4}));
  // SIGMA is the index right after the elements, so it is 3 with three elements and 4 with four;
  // TOT leads to the plain row 0.
  EXPECT_EQ(qx8500::ParseItemToken("U,SIGMA,TOT", 0, false, three), (models::ItemCode{0, 3, 0}));
  EXPECT_EQ(qx8500::ParseItemToken("LAMB,SIGMB,DC", 0, false, four), (models::ItemCode{54, 5, 1}));
  EXPECT_EQ(qx8500::ParseItemToken("NONE", 0, false, four), (models::ItemCode{-1, -1, -1}));
  EXPECT_EQ(qx8500::ParseItemToken("ETA1", 0, false, four), (models::ItemCode{25, -1, 0}));
  EXPECT_EQ(qx8500::ParseItemToken("U,1", 0, true, four), (models::ItemCode{49, 0, 0}));  // the per-order row
  EXPECT_EQ(qx8500::ParseItemToken("SPE", 0, false, four).function, -1);  // no motor option
  EXPECT_EQ(qx8500::ParseItemToken("PHDF,2", 3, false, four), (models::ItemCode{16, 1, 0}));
  EXPECT_EQ(qx8500::ParseItemToken("Xp,1", 2, false, four).function, 13);
  // The motor option is off here as well, but list 1 still finds its PM row; in list 0 the option
  // hides SPE.
  EXPECT_EQ(qx8500::ParseItemToken("PM", 1, false, four).function, 9);

  EXPECT_EQ(qx8500::FormatItemToken(0, 49, 4, 0, four), "U,SIGMA,TOT");
  EXPECT_EQ(qx8500::FormatItemToken(0, 49, 5, 2, four), "U,SIGMB,1");
  // List 1 writes no order, so the 5 given is dropped.
  EXPECT_EQ(qx8500::FormatItemToken(1, 1, 0, 5, four), "U,1");
  EXPECT_EQ(qx8500::FormatItemToken(0, 25, 0, -1, four), "ETA1");
  EXPECT_EQ(qx8500::FormatItemToken(0, 84, 0, 0, four), QString());  // motor row without the option
  // The function table has 91 rows, 0 to 90. A row that cannot be written gives an empty text,
  // unlike function -1 below, which is the valid item NONE.
  EXPECT_EQ(qx8500::FormatItemToken(0, 91, 0, 0, four), QString());
  EXPECT_EQ(qx8500::FormatItemToken(0, 89, 4, -1, four), "NONE");  // Urange is never an item
  EXPECT_EQ(qx8500::FormatItemToken(0, 0, 0, 102, four), QString());  // beyond order 100
  // Order index 101 is order 100, the highest allowed; 102 above would be 101.
  EXPECT_EQ(qx8500::FormatItemToken(0, 0, 0, 101, four), "U,1,100");
  EXPECT_EQ(qx8500::FormatItemToken(0, -1, 0, 0, four), "NONE");
}

TEST(Qx8500ItemTokens, DaPositionsCountOnlyTheRowsTheOptionsAllow) {
  ASSERT_EQ(qx8500::DaRowCount(), 82);
  qx8500::ItemContext bare;
  qx8500::ItemContext all;
  all.options = {true, true, true};
  // Without harmonics φU, φI, Z .. Phdf and Uthd .. hcf drop out before FreqU.
  EXPECT_EQ(qx8500::FindFunctionByToken("FU", 4, false, all.options), 9);
  // Two rows ahead of FU drop out without harmonics, so it moves from position 9 to 7. A position
  // is valid only together with the options it was found under.
  EXPECT_EQ(qx8500::FindFunctionByToken("FU", 4, false, bare.options), 7);
  EXPECT_EQ(qx8500::FindFunctionByToken("DELTA1", 4, false, bare.options), -1);
  // The way back counts the same shortened list: position 7 is FU here, while with all options it
  // is PHIU, as the last check shows.
  EXPECT_EQ(qx8500::FormatItemToken(4, 7, 1, 0, bare), "FU,2,TOT");
  EXPECT_EQ(qx8500::FormatItemToken(4, 81, 0, 0, all), "F20");
  // 81 is the last of the 82 rows in the full list, so it lies past the end of the shortened one.
  EXPECT_EQ(qx8500::FormatItemToken(4, 81, 0, 0, bare), QString());
  EXPECT_EQ(qx8500::ParseItemToken("PHIU,1,TOT", 4, true, all), (models::ItemCode{7, 0, 0}));
}

}  // namespace
