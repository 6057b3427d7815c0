/*
 * Turns the instrument's item text into function, element and order numbers and back, and checks
 * both directions against tables and each other. Caps supplies what the conversion depends on: the
 * element count, which places the sigma codes, and the options, which decide whether a function
 * exists. Elements count from 0, while the text counts from 1. Order 0 is TOT, 1 is DC and k + 1
 * is harmonic k.
 */
#include <gtest/gtest.h>

#include "models/qx7300/ItemTokens.h"

namespace item_tokens_test_names {

using namespace qx7300;
using models::ItemCode;

namespace {

// Without a second argument the options keep their defaults, which the tests use as an instrument
// with no option.
Capabilities Caps(int elements, Options options = {}) {
  Capabilities caps;
  caps.elementCount = elements;
  caps.options = options;
  return caps;
}

Options All() { return Options{true, true, true, true, true}; }

}  // namespace

TEST(ItemTokens, ParsesRepliesOfTheNumericList) {
  // Sigma codes follow the last element: SIGMB is 4 + 1 = 5 with four elements, SIGM is 2 with
  // two, and SIGMC is 6 + 2 = 8 with six.
  struct Case { const char* reply; int elements; ItemCode item; };
  const Case cases[] = {
      {"NONE", 6, {-1, -1, -1}},
      {"URMS,1", 6, {0, 0, 0}},
      {"URMS,1,5", 6, {67, 0, 6}},         // a numbered order makes it U(k)
      {"URMS,1,DC", 6, {67, 0, 1}},
      {"URMS,SIGMB,TOT", 4, {0, 5, 0}},    // TOT keeps the basic function
      {"P,SIGM", 2, {10, 2, 0}},
      {"LAMB,SIGMC,3", 6, {72, 8, 4}},
      {"NOSUCH,2,3", 6, {-1, 1, 4}},       // unknown token: element and order still read
      {"SPE", 6, {110, -1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseItemToken(QString::fromLatin1(c.reply), 0, false, Caps(c.elements, All())), c.item)
        << c.reply;
  }
}

// A known token still gives -1 when its option is missing or when the lookup takes harmonics
// alone.
TEST(ItemTokens, UnavailableTokenParsesToNoFunction) {
  EXPECT_EQ(ParseItemToken(QStringLiteral("SPE"), 0, false, Caps(6)).function, -1);
  EXPECT_EQ(ParseItemToken(QStringLiteral("UK,1,3"), 0, false, Caps(6)).function, -1);
  // Harmonic-only lookups take harmonic functions only.
  EXPECT_EQ(ParseItemToken(QStringLiteral("URMS,1"), 0, true, Caps(6, All())).function, -1);
  EXPECT_EQ(ParseItemToken(QStringLiteral("UK,1,3"), 0, true, Caps(6, All())).function, 67);
}

TEST(ItemTokens, FormatsItemsForSetCommands) {
  struct Case { int function; int element; int order; Options options; const char* text; };
  Options motor;
  motor.motor = true;
  // Order -1 leaves the order field out. Element 11 lies past the last sigma code of six elements
  // and is still written as SIGMC. Order 501 is harmonic 500, the last one; 502 gives empty text.
  const Case cases[] = {
      {0, 6, 0, {}, "URMS,SIGMA,TOT"},
      {0, 7, 0, {}, "URMS,SIGMB,TOT"},
      {0, 11, 0, {}, "URMS,SIGMC,TOT"},
      {0, 2, -1, {}, "URMS,3"},
      {67, 0, 1, All(), "UK,1,DC"},
      {67, 0, 6, All(), "UK,1,5"},
      {110, 0, 0, motor, "SPE"},           // no element field
      {110, 0, 0, {}, ""},                 // option missing: no text
      {-1, 0, 0, {}, "NONE"},
      {-7, 0, 0, {}, ""},                  // below no item
      {121, 0, 0, All(), ""},              // beyond the list
      {119, 6, -1, All(), "NONE"},         // Urange is never an item
      {67, 0, 501, All(), "UK,1,500"},
      {67, 0, 502, All(), ""},             // beyond the order list
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatItemToken(0, c.function, c.element, c.order, Caps(6, c.options)),
              QString::fromLatin1(c.text))
        << c.function << "," << c.element << "," << c.order;
  }
}

TEST(ItemTokens, RoundTripsThroughTheInstrumentsText) {
  const ItemCode items[] = {{0, 6, 0},  {5, 7, 0},  {67, 8, 1}, {69, 0, 501},
                            {84, 3, -1}, {99, -1, 0}, {-1, -1, -1}};
  const Capabilities caps = Caps(6, All());
  for (const ItemCode& item : items) {
    const QString text = FormatItemToken(0, item.function, item.element, item.order, caps);
    // The same capabilities must serve both directions, since they fix the sigma codes and the
    // functions on offer.
    ItemCode back = ParseItemToken(text, 0, false, caps);
    ItemCode expected = item;
    if (item.order < 0 && item.function >= 0) expected.order = 0;  // no order field reads as 0
    if (text == QLatin1String("FPLL")) expected = {99, -1, 0};
    EXPECT_EQ(back, expected) << text.toStdString();
  }
  // Other list kinds: list 1 (trend and list items) and list 4 counted by available rows.
  EXPECT_EQ(FormatItemToken(1, 0, 0, 0, caps), QStringLiteral("U,1,TOT"));
  EXPECT_EQ(ParseItemToken(QStringLiteral("U,1,TOT"), 1, false, caps), (ItemCode{0, 0, 0}));
  const Capabilities plain = Caps(6);
  // In list 4 without options IRMS has number 8, and the same number has to lead back to the same
  // text.
  const ItemCode spe = ParseItemToken(QStringLiteral("IRMS,2"), 4, false, plain);
  EXPECT_EQ(spe, (ItemCode{8, 1, 0}));
  EXPECT_EQ(FormatItemToken(4, 8, 1, -1, plain), QStringLiteral("IRMS,2"));
}

}  // namespace item_tokens_test_names
