// The check of user-defined function expressions before they are sent.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "instrument/CEqRG2600.h"
#include "instrument/ExpressionChecker.h"

namespace expression_checker_test {

namespace {

constexpr std::uint32_t kElements = 0x7F;     // elements 1 to 7
constexpr std::uint32_t kSigmas = 0xE000;     // sigma A to C
constexpr std::uint32_t kOrders = 0x3E00000;  // total, 0, 1, 2, 3 and up
constexpr std::uint32_t kMath = 0x100000;
constexpr std::uint32_t kMemory = 0x8000000;

ExpressionFunctionRow Row(char kind, int code, const char* name, std::uint32_t mask) {
  ExpressionFunctionRow r;
  r.kind = static_cast<std::int16_t>(kind);
  r.code = static_cast<std::int16_t>(code);
  std::strncpy(r.name, name, sizeof r.name - 1);
  r.argumentMask = mask;
  r.argumentCount = 3;
  return r;
}

// A small table in the models' form: longer names before their prefixes.
std::vector<ExpressionFunctionRow> Table() {
  return {
      Row('c', 0x2028, "(", 0),
      Row('c', 0x2029, ")", 0),
      Row(0x40, 0x202A, "*", 0),
      Row(0x40, 0x202B, "+", 0),
      Row(0x40, 0x202D, "-", 0),
      Row(0x40, 0x202F, "/", 0),
      Row(':', 0x202C, ",", 0),
      Row(':', 0x2020, " ", 0),
      Row('f', 0x0101, "URMS", kElements | kSigmas),
      Row('f', 0x0102, "IRMS", kElements | kSigmas | kMemory),
      Row('h', 0x20D5, "PWHH", 0),
      Row('f', 0x0103, "P", kElements | kSigmas),
      Row('f', 0x0104, "Q", 0),
      Row('f', 0x00F0, "SQRT", kMath),
      Row('f', 0x00F1, "ABS", kMath),
      Row('f', 0x00F3, "TIMEOF", 0x1),
      Row('T', 0x00F4, "T", 0),
      Row('g', 0x0110, "UK", kElements | kOrders),
      Row('g', 0x0111, "U1K", kElements | (1u << 21)),
      Row('f', 0x20E0, "FILT1", kElements),
      Row('f', 0x20E1, "FILT2", kElements),
      Row('f', 0x20D4, "HLBT", kElements),
      Row('F', 0x00F2, "ETA", 0),
  };
}

// The checker as a QX7300 model sets it up, or as a QX9600 with its flags.
ExpressionChecker Checker(bool qx9600 = false) {
  ExpressionChecker c;
  c.Initialize();
  c.MaxOrder = 500;
  c.ElementCount = qx9600 ? 7 : 6;
  c.SigmaCount = 3;
  if (qx9600)
    c.Features = ExpressionChecker::kElementOperands | ExpressionChecker::kConstants |
                 ExpressionChecker::kMemoryOperands | ExpressionChecker::kSeveralArguments |
                 ExpressionChecker::kSigmaLetters;
  c.SetFunctionTable(Table());
  return c;
}

struct Case {
  const char* text;
  int expected;
  bool qx9600 = false;
  unsigned slot = 0;
};

TEST(ExpressionChecker, ValidAndInvalidExpressions) {
  const Case cases[] = {
      // Valid forms.
      {"URMS(E1)*IRMS(E1)", 0},
      {"(URMS(E1)+URMS(E2))/2", 0},
      {"SQRT(URMS(E1)*URMS(E1)+1.5E-3)", 0},
      {"Q()*2", 0},
      {"UK(E1,OR3)+UK(E2,ORT)", 0},
      {"UK(E1,OR0)", 0},
      {"URMS(E7)", 0},   // the first sigma group on a six-element model
      {"URMS(E10)", 9},  // read as E1 followed by a number
      {"TIMEOF(T)", 0},
      {"ETA(E1*E2)", 0},
      {"ETA(E3)", 0},
      {"PWHH(E1,1,2)", 0},
      {"FILT1(E1)+FILT2(E2)", 0},
      {"   urms ( e1 )  ", 0},  // lower case and blanks are accepted
      // Syntax errors.
      {"URMS(E1)+", 9},
      {"+URMS(E1)", 9},
      {"URMS(E1", 9},
      {"URMS(E1))", 9},
      {"()", 9},
      {"1,2", 9},
      {"E1*2", 9},  // an element alone needs the element-operand flag
      {"E1*2", 0, true},
      {"URMS(SA)", 0, true},  // sigma letters on the QX9600
      {"K1*2", 9},            // constants need their flag
      {"K1*2", 0, true},
      {"URMS(1)", 9},
      {"UK(E1,OR3", 9},
      {"U1K(E1,OR3)", 9},  // an order its mask does not allow
      {"ETA(E2*E3)", 9},   // not a neighbouring pair of one unit
      {"1+ETA(E1)", 9},    // only as the whole expression
      {"ETA(E1)+1", 9},
      {"PWHH(E1,1,2)+1", 9},  // a pulse-width function only at the very end
      {"1+PWHH(E1,1,2)", 9},
      {"FILT1(E1)+FILT2(E1)+HLBT(E1)", 9},
      {"SQRT(1,2)", 9},
      {"SQRT(1,2)", 0, true},  // several arguments with the flag
      {"OR3", 9},
      {"T", 9},
      // Tokenizer errors.
      {"K6*2", 2, true},
      {"K0", 8},
      {"XRMS(E1)", 8},
      {"1E31", 10},
      {"-2.9E30+1", 9},
      {"UK(E1,OR501)", 11},
      {"M17", 11},
      {"M0", 11},
      {"QQQQQQQQQQQQQQQQ", 13},
      {"QQQQQQQQQQQQQQQ", 9},  // fifteen functions are allowed; the syntax is not
  };
  for (const Case& c : cases) {
    ExpressionChecker checker = Checker(c.qx9600);
    EXPECT_EQ(c.expected, checker.CheckExpression(c.slot, c.text)) << c.text << (c.qx9600 ? " (9600)" : "");
  }
}

TEST(ExpressionChecker, NumbersAndConstantsAreLimitedToSixteen) {
  ExpressionChecker c = Checker(true);
  std::string sixteen = "1";
  for (int i = 1; i < 16; ++i) sixteen += "+1";
  EXPECT_EQ(0, c.CheckExpression(0, sixteen.c_str()));
  EXPECT_EQ(3, c.CheckExpression(1, (sixteen + "+K1").c_str()));
}

TEST(ExpressionChecker, IndexAndLengthLimits) {
  ExpressionChecker c = Checker();
  EXPECT_EQ(-1, c.CheckExpression(20, "URMS(E1)"));
  EXPECT_EQ(-1, c.CheckExpression(0, nullptr));
  const std::string sixty = "URMS(E1)" + std::string(52, ' ');
  EXPECT_EQ(0, c.CheckExpression(0, sixty.c_str()));  // blanks count for the length...
  EXPECT_EQ("URMS(E1)", c.Text(0));                   // ...and are dropped from the text
  EXPECT_EQ(-1, c.CheckExpression(1, (sixty + " ").c_str()));

  c.SlotCount = 8;
  EXPECT_EQ(-1, c.CheckExpression(8, "URMS(E1)"));
  EXPECT_EQ(0, c.CheckExpression(7, "URMS(E1)"));
}

TEST(ExpressionChecker, MemoryReferencesOnlyToEarlierExpressions) {
  ExpressionChecker c = Checker(true);
  EXPECT_EQ(0, c.CheckExpression(3, "M1+M3"));
  EXPECT_EQ(9, c.CheckExpression(3, "M4*2"));  // its own
  EXPECT_EQ(9, c.CheckExpression(3, "M5*2"));  // a later one
  EXPECT_EQ(0, c.CheckExpression(3, "IRMS(M2)"));
  EXPECT_EQ(9, c.CheckExpression(3, "IRMS(M4)"));
  ExpressionChecker plain = Checker();
  EXPECT_EQ(9, plain.CheckExpression(3, "M1+1"));  // memory operands need their flag
}

// A failed check leaves every slot as it was: the text, the tokens and the
// error code of the earlier valid expression of the same slot too.
TEST(ExpressionChecker, AFailedCheckRestoresEverySlot) {
  ExpressionChecker c = Checker();
  ASSERT_EQ(0, c.CheckExpression(3, "urms(e1) * 2"));
  ASSERT_EQ(0, c.CheckExpression(4, "IRMS(E2)"));
  const auto tokens4 = c.Tokens(4);
  const auto uses4 = c.FunctionUses(4);

  EXPECT_EQ(9, c.CheckExpression(4, "IRMS(E2"));
  EXPECT_EQ(8, c.CheckExpression(4, "NOPE"));
  EXPECT_EQ(2, c.CheckExpression(4, "K9"));

  EXPECT_EQ("URMS(E1)*2", c.Text(3));
  EXPECT_EQ("IRMS(E2)", c.Text(4));
  EXPECT_EQ(0, c.ErrorByte(4));
  ASSERT_EQ(tokens4.size(), c.Tokens(4).size());
  ASSERT_EQ(1u, uses4.size());
  EXPECT_EQ(0x102, c.FunctionUses(4)[0].code);
  EXPECT_EQ(1, c.FunctionUses(4)[0].element);

  // A valid check replaces only its own slot.
  EXPECT_EQ(0, c.CheckExpression(4, "P(E3)"));
  EXPECT_EQ("P(E3)", c.Text(4));
  EXPECT_EQ("URMS(E1)*2", c.Text(3));
}

TEST(ExpressionChecker, ElementAndSigmaTokens) {
  ExpressionChecker c = Checker();
  int length = 0, found = 0;
  EXPECT_EQ(0, c.ScanElementToken("E6)", &length, &found, false));
  EXPECT_EQ(6, found);
  EXPECT_EQ(0, c.ScanElementToken("E9", &length, &found, false));  // sigma C of six elements
  EXPECT_EQ(16, found);
  EXPECT_EQ(0, c.ScanElementToken("SB", &length, &found, true));
  EXPECT_EQ(15, found);
  EXPECT_EQ(-1, c.ScanElementToken("SB", &length, &found, false));
  EXPECT_EQ(-1, c.ScanElementToken("X1", &length, &found, false));

  bool constant = false;
  double value = 0;
  EXPECT_EQ(0, c.ScanNumberToken("12.5E+03*", &length, &constant, &value));
  EXPECT_EQ(8, length);
  EXPECT_EQ(12500.0, value);
  EXPECT_EQ(0, c.ScanNumberToken("2E", &length, &constant, &value));  // no exponent digits
  EXPECT_EQ(1, length);
  EXPECT_EQ(0, c.ScanNumberToken("K3", &length, &constant, &value));
  EXPECT_TRUE(constant);
  EXPECT_EQ(-1, c.ScanNumberToken(".E1", &length, &constant, &value));
}

// The model interface's own check accepts any text; models override it.
TEST(ExpressionChecker, TheBaseModelAcceptsEveryExpression) {
  CEqRG2600 rg;
  EXPECT_TRUE(rg.CheckUserFunction(0, QStringLiteral("((")));
  EXPECT_TRUE(rg.CheckUserFunction(25, QString()));
}

}  // namespace

}  // namespace expression_checker_test
