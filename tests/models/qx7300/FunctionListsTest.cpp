/*
 * Pins the function tables, numbered 0 to 5, and the lookups that go from a display name or token
 * to an index and back. Calls that depend on the model's equipment take an Options value, so a row
 * can be there for one call and missing for the next. The tests share no state and write indices
 * as plain numbers, so adding or moving a table row means updating them. A miss gives -1, 0 or an
 * empty string, depending on the function asked.
 */
#include <gtest/gtest.h>

#include "models/qx7300/FunctionLists.h"

namespace function_lists_test_names {

using namespace qx7300;

namespace {

Options With(bool harmonics, bool delta = false, bool motor = false) {
  Options o;
  o.harmonics = harmonics;
  o.delta = delta;
  o.motor = motor;
  return o;
}

Options All() { return Options{true, true, true, true, true}; }

}  // namespace

TEST(FunctionLists, ListSizesAndRowsThatOtherPartsNameByIndex) {
  EXPECT_EQ(FunctionList(0).size(), 121u);
  EXPECT_EQ(FunctionList(1).size(), 8u);
  EXPECT_TRUE(FunctionList(2).empty());
  EXPECT_EQ(HarmonicListNames().size(), 14);
  EXPECT_EQ(FunctionList(3).size(), 17u);
  EXPECT_EQ(FunctionList(4).size(), 119u);
  EXPECT_EQ(FunctionList(5).size(), 111u);
  const auto& l0 = FunctionList(0);
  EXPECT_EQ(l0[67].token, QStringLiteral("UK"));
  EXPECT_EQ(l0[100].token, QStringLiteral("FPLL2"));
  EXPECT_EQ(l0[110].name, QStringLiteral("Speed"));
  EXPECT_EQ(l0[119].name, QStringLiteral("Urange"));
  EXPECT_EQ(l0[104].name, QString::fromUtf8("⊿UΣ"));
  // Row 39 is F01, so row 44 is five further on.
  EXPECT_EQ(l0[44].unit, QStringLiteral("A"));  // F06: even numbers are currents
  EXPECT_EQ(FunctionList(4)[5].name, QStringLiteral("U+peak"));
  EXPECT_EQ(FunctionList(4)[98].unit, QString());  // phase differences carry no unit here
}

TEST(FunctionLists, LookupByDisplayNameHonoursOptions) {
  // Row 67 keeps its number whether or not the options show it: in list 0 an index is the table
  // position, unlike in list 4.
  EXPECT_EQ(FindFunctionIndex(QStringLiteral("U(k)"), 0, false, With(false)), -1);
  EXPECT_EQ(FindFunctionIndex(QStringLiteral("U(k)"), 0, false, With(true)), 67);
  EXPECT_EQ(FindFunctionIndex(QStringLiteral("Speed"), 0, true, All()), -1);
  EXPECT_EQ(FindFunctionIndex(QStringLiteral("EaU"), 0, true, All()), 115);
  EXPECT_EQ(FindFunctionIndex(QStringLiteral("EaU"), 0, false, With(true, false, false)), -1);
  EXPECT_EQ(FindFunctionIndex(QStringLiteral("urms"), 0, false, All()), -1);  // exact case
  EXPECT_EQ(FindFunctionIndex(QStringLiteral("Pm"), 1, false, {}), 5);  // list 1: every row
  EXPECT_EQ(FindFunctionIndex(QStringLiteral("Uhdf"), 3, false, {}), 14);
  EXPECT_EQ(FindFunctionIndex(QStringLiteral("Urms"), 5, false, All()), -1);  // no name lookup in list 5
}

TEST(FunctionLists, List4CountsOnlyAvailableRows) {
  const int withDelta = FindFunctionByToken(QStringLiteral("SPE"), 4, false, With(true, true, true));
  // List 4 numbers just the rows the options make available, so the same token has a smaller index
  // without delta. The index converts back to SPE when GetFunctionToken gets the same options that
  // produced it.
  const int withoutDelta = FindFunctionByToken(QStringLiteral("SPE"), 4, false, With(true, false, true));
  EXPECT_EQ(withDelta - withoutDelta, 9);  // the nine delta rows come before it
  EXPECT_EQ(GetFunctionToken(withoutDelta, 4, nullptr, true, With(true, false, true)),
            QStringLiteral("SPE"));
  EXPECT_EQ(FindFunctionByToken(QStringLiteral("SPE"), 4, false, With(true)), -1);
  // Harmonic-only: other rows are counted but not compared.
  EXPECT_EQ(FindFunctionByToken(QStringLiteral("UK"), 4, true, All()),
            FindFunctionByToken(QStringLiteral("UK"), 4, false, All()));
  EXPECT_EQ(FindFunctionByToken(QStringLiteral("URMS"), 4, true, All()), -1);
}

TEST(FunctionLists, TokensAndNoElementOutput) {
  bool noElement = false;
  // The fourth argument picks the text: false gives the display name, true the token.
  EXPECT_EQ(GetFunctionToken(13, 0, &noElement, false, {}), QString::fromUtf8("λ"));
  EXPECT_FALSE(noElement);
  EXPECT_EQ(GetFunctionToken(35, 0, &noElement, true, {}), QStringLiteral("ETA1"));
  EXPECT_TRUE(noElement);
  // Preset to true, so the check below proves that the call clears the flag and does not merely
  // leave it.
  noElement = true;
  EXPECT_EQ(GetFunctionToken(16, 3, &noElement, true, {}), QStringLiteral("PHDF"));
  EXPECT_FALSE(noElement);
  noElement = true;
  // FunctionList(2) is empty, yet index 13 has a token. HarmonicListNames() has 14 entries, so 13
  // is the last index and 14 gives nothing.
  EXPECT_EQ(GetFunctionToken(13, 2, &noElement, true, {}), QStringLiteral("Xp"));
  EXPECT_TRUE(noElement);  // list 2 leaves it alone
  EXPECT_EQ(GetFunctionToken(14, 2, nullptr, true, {}), QString());
  EXPECT_EQ(GetFunctionToken(67, 0, nullptr, true, {}), QString());  // unavailable
  EXPECT_EQ(GetFunctionToken(8, 1, nullptr, true, {}), QString());
  EXPECT_EQ(GetFunctionToken(0, 6, nullptr, true, All()), QString());
  EXPECT_EQ(GetFunctionToken(143, 5, &noElement, false, All()), QStringLiteral("FreqPLL1"));
  EXPECT_TRUE(noElement);
  // Index 14 maps to 73 in list 0; list 4 leaves it at 14, and the neighbouring 15 comes back
  // unchanged.
  EXPECT_EQ(ToHarmonicFunction(14, 0), 73);
  EXPECT_EQ(ToHarmonicFunction(14, 4), 14);
  EXPECT_EQ(ToHarmonicFunction(15, 0), 15);
}

// A code of 0 means there is no function at that index, -1 that the function has a name but no
// code.
TEST(FunctionLists, SetupFunctionCodes) {
  EXPECT_EQ(GetSetupFunctionCode(0, 0, {}), 2);
  EXPECT_EQ(GetSetupFunctionCode(0, 4, {}), 2);
  EXPECT_EQ(GetSetupFunctionCode(17, 0, {}), 25);   // "Uppeak"
  EXPECT_EQ(GetSetupFunctionCode(5, 4, {}), 25);    // "U+peak"
  EXPECT_EQ(GetSetupFunctionCode(39, 0, {}), 47);   // "F01"
  EXPECT_EQ(GetSetupFunctionCode(97, 0, All()), 107);
  // No function, or one the model lacks, has the empty name: code 0.
  EXPECT_EQ(GetSetupFunctionCode(67, 0, {}), 0);
  EXPECT_EQ(GetSetupFunctionCode(-1, 0, All()), 0);
  EXPECT_EQ(GetSetupFunctionCode(-1, 4, All()), 0);
  EXPECT_EQ(GetSetupFunctionCode(119, 0, {}), -1);  // "Urange" has no code
  EXPECT_EQ(GetSetupFunctionCode(0, 1, {}), -1);
  EXPECT_EQ(SetupFunctionName(80, 4), QString::fromUtf8("λ(k)"));
  EXPECT_EQ(SetupFunctionName(80, 0), QStringLiteral("PF(k)"));
  EXPECT_EQ(SetupFunctionName(151, 0), QString());
  // The event list's item numbers are these codes.
  struct Case { const char* token; int code; };
  // List 5 has 111 rows, yet FPLL2 gives 144: the lookup returns the item's code, not its row
  // position.
  const Case cases[] = {{"URMS", 2}, {"UPP", 25}, {"CFU", 29}, {"IRMS", 8}, {"FPLL", 143},
                        {"FPLL2", 144}, {"TIME", 34}, {"ETA1", 43}, {"F1", 47}, {"UK", 75},
                        {"PHDF", 91}, {"UTHD", 92}, {"PHI_U1I1", 104}, {"PHI_U2I2", 107},
                        {"PHI_U3I3", 108}, {"DU1", 109}, {"DPS", 117}, {"SPE", 118},
                        {"EAI", 124}, {"AUX1", 125}, {"AUX2", 126}};
  for (const Case& c : cases) {
    EXPECT_EQ(FindFunctionByToken(QString::fromLatin1(c.token), 5, false, All()), c.code) << c.token;
  }
  EXPECT_EQ(FindFunctionByToken(QStringLiteral("EV1"), 5, false, All()), -1);
}

TEST(FunctionLists, NamesAndOptionBitsByIndex) {
  // The index lookups in this test ignore case and give 0 for an unknown name, which is the first
  // row's index too, whereas FindFunctionIndex is case-sensitive and gives -1.
  EXPECT_EQ(GetHarmFunctionIndex(QStringLiteral("freqpll2")), 11);
  EXPECT_EQ(GetHarmFunctionIndex(QStringLiteral("nothing")), 0);
  EXPECT_EQ(GetHarmFunctionName(9), QStringLiteral("K-factor"));
  EXPECT_EQ(GetHarmFunctionName(12), QString());
  EXPECT_EQ(GetBasicFunctionName(16), QStringLiteral("Phdf"));
  EXPECT_EQ(GetBasicFunctionName(17), QString());
  EXPECT_EQ(GetBasicFunctionName(-1), QString());
  EXPECT_EQ(GetFunctionIndexByName(QStringLiteral("u(K)")), 67);
  EXPECT_EQ(GetFunctionIndexByName(QStringLiteral("none such")), 0);
  // Row 115 is EaU; 0x2000040 has bits 6 and 25 set. Index 121 is one past the end of list 0 and
  // gives no bits.
  EXPECT_EQ(GetFunctionOptionBits(115), 0x2000040);
  EXPECT_EQ(GetFunctionOptionBits(121), 0);
  EXPECT_EQ(GetFunctionOptionBits(-1), 0);
  EXPECT_TRUE(IsMotorFunctionName(QStringLiteral("eai")));
  EXPECT_FALSE(IsMotorFunctionName(QStringLiteral("Speed")));
}

}  // namespace function_lists_test_names
