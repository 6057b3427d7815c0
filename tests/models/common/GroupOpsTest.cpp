// The reply forms and command formatting of the setting-group walkers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "models/common/GroupOps.h"
#include "models/common/InputJumpRecord.h"
#include "models/common/ItemCodec.h"
#include "models/common/SetupBlock.h"

namespace group_ops_test {

namespace {

using namespace groups;

TEST(GroupReply, FormsAndTheirFallbacks) {
  EXPECT_EQ(ReplyInt(u"12abc"), 12);
  EXPECT_EQ(ReplyInt(u" -3"), -3);
  EXPECT_EQ(ReplyInt(u"abc"), 0);
  EXPECT_EQ(ReplyFinite(u"1.5E+02"), 150.0);

  int a = 9, b = 9, c = 9;
  EXPECT_EQ(ReplyInts(u"1,2,3", {&a, &b, &c}), 3);
  EXPECT_EQ(c, 3);
  a = b = c = 9;
  EXPECT_EQ(ReplyInts(u"4,x,6", {&a, &b, &c}), 1);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 9);

  double x = 7, y = 7;
  EXPECT_FALSE(ReplyRealList(u"2.5", {&x, &y}, &x));
  EXPECT_EQ(x, 7.0) << "a reply short of parts stores none";
  EXPECT_EQ(y, 7.0);
  EXPECT_TRUE(ReplyRealList(u"1,2,3", {&x, &y}, &x));
  EXPECT_EQ(y, 2.0);

  const Token tokens[] = {{"FIX"}, {"MAN"}, {"100.0E-03"}};
  EXPECT_EQ(ReplyToken(u"man", tokens), 1);
  EXPECT_THROW(ReplyToken(u"MANUAL", tokens), ReplyRangeError);
  EXPECT_EQ(ReplyNumericToken(u"0.1", tokens), 2);

  EXPECT_EQ(UnquoteReply(u"\"na\"\"me\""), QStringLiteral("na\"me"));
  EXPECT_EQ(UnquoteReply(u" \"\" "), QString());
  EXPECT_EQ(UnquoteReply(u"\""), QString());
  EXPECT_EQ(UnquoteReply(u"\"open"), QStringLiteral("open"));
}

// A garbled reply is no value: every checked reader refuses it (the query
// then fails with its own error text) instead of storing a fallback.
TEST(GroupReply, GarbledRepliesAreRefusedByTheCheckedReaders) {
  const Token tokens[] = {{"FIX"}, {"MAN"}, {"100.0E-03"}};
  const struct {
    const char* what;
    std::function<void()> read;
  } garbled[] = {
      {"NAN real", [] { ReplyFinite(u"NAN"); }},
      {"INF real", [] { ReplyFinite(u"INF"); }},
      {"text real", [] { ReplyFinite(u"XYZZY"); }},
      {"real beyond limits", [] { ReplyRealIn(u"5", 0, 1); }},
      {"text integer", [] { ReplyNumber(u"XYZZY"); }},
      {"integer beyond int", [] { ReplyNumber(u"99999999999"); }},
      {"empty integer", [] { ReplyNumber(u" "); }},
      {"text switch", [] { ReplySwitch(u"MAYBE"); }},
      {"unknown token", [&] { ReplyTokenIn(u"MANUAL", tokens); }},
      {"NAN token", [&] { ReplyTokenIn(u"NAN", tokens); }},
      {"INF token", [&] { ReplyTokenIn(u"INF", tokens); }},
      {"empty token", [&] { ReplyTokenIn(u"", tokens); }},
      {"NAN of a numeric list", [&] { ReplyTokenIn(u"NAN", tokens, true); }},
      {"nothing of a numeric list", [&] { ReplyTokenIn(u" ", tokens, true); }},
      {"nothing (plain token reader)", [&] { ReplyToken(u" ", tokens); }},
      {"NAN (plain token reader)", [&] { ReplyToken(u"NAN", tokens); }},
      {"INF (plain token reader)", [&] { ReplyToken(u"-INF", tokens); }},
      {"NAN switch", [] { ReplySwitch(u"NAN"); }},
      {"INF switch", [] { ReplySwitch(u"INF"); }},
      {"empty switch", [] { ReplySwitch(u""); }},
      {"empty real", [] { ReplyFinite(u" "); }},
      {"empty real with limits", [] { ReplyRealIn(u"", 0, 1); }},
      {"empty part of a real list", [] {
         double x = 1, y = 1;
         ReplyRealList(u"1,", {&x, &y}, nullptr);
       }},
      {"empty text", [] { UnquoteReply(u""); }},
      {"bare word text", [] { UnquoteReply(u"QZXW"); }},
      {"INF text", [] { UnquoteReply(u"INF"); }},
      {"NAN text", [] { UnquoteReply(u"NAN,NAN"); }},
      {"NAN in a list", [] {
         double x = 1, y = 1;
         ReplyRealList(u"1,NAN", {&x, &y}, nullptr);
       }},
      {"NAN in an integer list", [] {
         int a = 1, b = 1;
         ReplyIntList(u"2,NAN", {&a, &b});
       }},
      {"a word for an integer list", [] {
         int a = 1, b = 1;
         ReplyIntList(u"QZXW", {&a, &b});
       }},
      {"nothing for an integer list", [] {
         int a = 1, b = 1;
         ReplyIntList(u" ", {&a, &b});
       }},
      {"a real in an integer list", [] {
         int a = 1, b = 1;
         ReplyIntList(u"1.5,2", {&a, &b});
       }},
      {"an integer list part beyond int", [] {
         int a = 1;
         ReplyIntList(u"99999999999", {&a});
       }},
  };
  for (const auto& g : garbled) EXPECT_THROW(g.read(), ReplyRangeError) << g.what;

  EXPECT_EQ(ReplyNumber(u" -3"), -3);
  EXPECT_EQ(ReplySwitch(u"on"), 1);
  EXPECT_EQ(ReplySwitch(u"0"), 0);
  EXPECT_EQ(ReplyTokenIn(u"man", tokens), 1);
  EXPECT_EQ(ReplyTokenIn(u"0.1", tokens, true), 2);
  // A number where a token or state is expected names a position only
  // within the list; a value a list of numbers lacks names none.
  EXPECT_THROW(ReplyTokenIn(u"7", tokens), ReplyRangeError);
  EXPECT_THROW(ReplyTokenIn(u"0.2", tokens, true), ReplyRangeError);
  EXPECT_THROW(ReplySwitch(u"2"), ReplyRangeError);
  double x = 7, y = 7;
  EXPECT_THROW(ReplyRealList(u"2,NAN", {&x, &y}, nullptr), ReplyRangeError);
  EXPECT_EQ(x, 7.0) << "a refused list leaves every field";
  int a = 7, b = 7;
  EXPECT_THROW(ReplyIntList(u"2,INF", {&a, &b}), ReplyRangeError);
  EXPECT_EQ(a, 7) << "a refused integer list leaves every field";
  ReplyIntList(u" 2 ,-3", {&a, &b});
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, -3);
  EXPECT_THROW(ReplyIntList(u"4", {&a, &b}), ReplyRangeError) << "a missing part reads as nothing";
  EXPECT_EQ(b, -3);
}

// A time "h,m,s" is three whole numbers within a time's limits, or no time.
TEST(GroupReply, ATimeIsThreeWholeNumbersWithinTheirLimits) {
  const struct {
    const char* reply;
    bool time;
  } cases[] = {{"1,0,0", true},      {"10000,0,0", true},   {"9999,59,59", true},   {"10000,59,59", false},
               {"10000,1,0", false},  {"10000,0,1", false},  {"0,0,0", true},        {"10001,0,0", false},
               {"0,60,0", false},    {"0,0,60", false},     {"-1,0,0", false},      {"1,0", false},
               {"1,0,0,0", false},   {"99999", false},      {"NAN,NAN,NAN", false}, {"INF,-INF,INF", false},
               {"", false},          {" ", false},          {"QZXW", false},        {"1.5,0,0", false},
               {"1,,0", false}};
  for (const auto& c : cases) {
    if (c.time) {
      EXPECT_NO_THROW(ReplyTime(QString::fromLatin1(c.reply))) << c.reply;
    } else {
      EXPECT_THROW(ReplyTime(QString::fromLatin1(c.reply)), ReplyRangeError) << c.reply;
    }
  }
  EXPECT_EQ(ReplyTime(u"12,34,56"), (std::array<int, 3>{12, 34, 56}));
  // A time read is a time that can be sent: the reader and the check a set
  // makes agree on every three-number case.
  for (const auto& c : cases) {
    int h = 0, m = 0, s = 0;
    if (ReplyInts(QString::fromLatin1(c.reply), {&h, &m, &s}) != 3 || QByteArray(c.reply).count(',') != 2) continue;
    bool sent = true;
    try {
      CheckTime("SetTimer", "Timer", h, m, s);
    } catch (const ValueError&) {
      sent = false;
    }
    EXPECT_EQ(sent, c.time) << c.reply;
  }
}

// The readers of numbers, each over the same replies: a reply that is no
// value of the field (nothing, "NAN", "INF", a text, a fraction where a
// whole number is asked) is refused, never read as 0; the lists refuse it
// in any part before a field changes. One row per reply, one column per
// reader (kRefused: the query fails and the record keeps its value).
TEST(GroupReply, EveryNumberReaderRefusesAReplyThatIsNoValue) {
  constexpr double kRefused = -1e300;
  const struct {
    const char* reply;
    double intIn;     // ReplyIntIn, 0 to 10
    double number;    // ReplyNumber
    double intList;   // ReplyIntList, as the first of two parts
    double wholeInts; // ReplyIntList, every part required, as the first of two
    double finite;    // ReplyFinite
    double realIn;    // ReplyRealIn, 0 to 10
    double realList;  // ReplyRealList, as the first of two parts
  } cases[] = {
      {"", kRefused, kRefused, kRefused, kRefused, kRefused, kRefused, kRefused},
      {" ", kRefused, kRefused, kRefused, kRefused, kRefused, kRefused, kRefused},
      {"NAN", kRefused, kRefused, kRefused, kRefused, kRefused, kRefused, kRefused},
      {"INF", kRefused, kRefused, kRefused, kRefused, kRefused, kRefused, kRefused},
      {"-INF", kRefused, kRefused, kRefused, kRefused, kRefused, kRefused, kRefused},
      {"abc", kRefused, kRefused, kRefused, kRefused, kRefused, kRefused, kRefused},
      {"1.5", kRefused, kRefused, kRefused, kRefused, 1.5, 1.5, 1.5},
      {"3X", kRefused, kRefused, kRefused, kRefused, 3, 3, 3},
      {" 3 ", 3, 3, 3, 3, 3, 3, 3},
      {"7", 7, 7, 7, 7, 7, 7, 7},
      {"+7", 7, 7, 7, 7, 7, 7, 7},
      {"-2", kRefused, -2, -2, -2, -2, kRefused, -2},
      {"11", kRefused, 11, 11, 11, 11, kRefused, 11},
      {"99999999999", kRefused, kRefused, kRefused, kRefused, 99999999999.0, kRefused, 99999999999.0},
  };
  const auto judge = [](const char* reply, const char* reader, double expected, const std::function<double()>& read) {
    if (expected == kRefused) {
      EXPECT_THROW(read(), ReplyRangeError) << reader << " \"" << reply << '"';
    } else {
      double got = kRefused;
      EXPECT_NO_THROW(got = read()) << reader << " \"" << reply << '"';
      EXPECT_EQ(got, expected) << reader << " \"" << reply << '"';
    }
  };
  for (const auto& c : cases) {
    const QString reply = QString::fromLatin1(c.reply);
    const QString list = reply + QStringLiteral(",2");
    judge(c.reply, "ReplyIntIn", c.intIn, [&] { return ReplyIntIn(reply, 0, 10); });
    judge(c.reply, "ReplyNumber", c.number, [&] { return ReplyNumber(reply); });
    judge(c.reply, "ReplyFinite", c.finite, [&] { return ReplyFinite(reply); });
    judge(c.reply, "ReplyRealIn", c.realIn, [&] { return ReplyRealIn(reply, 0, 10); });
    // A refused list leaves both fields as they were.
    const auto intList = [&](MissingPart missing) {
      return [&, missing] {
        int a = 9, b = 9;
        try {
          ReplyIntList(list, {&a, &b}, missing);
        } catch (...) {
          EXPECT_EQ(a, 9);
          EXPECT_EQ(b, 9);
          throw;
        }
        EXPECT_EQ(b, 2);
        return double(a);
      };
    };
    judge(c.reply, "ReplyIntList", c.intList, intList(MissingPart::Exact));
    // The reader that counts what it read stops before such a part.
    int a = 9, b = 9;
    EXPECT_EQ(ReplyInts(list, {&a, &b}), c.intList == kRefused ? 0 : 2) << "ReplyInts \"" << c.reply << '"';
    EXPECT_EQ(a, c.intList == kRefused ? 9 : int(c.intList)) << "ReplyInts \"" << c.reply << '"';
    judge(c.reply, "ReplyIntList every part", c.wholeInts, intList(MissingPart::Refused));
    judge(c.reply, "ReplyRealList", c.realList, [&] {
      double x = 9, y = 9;
      try {
        EXPECT_TRUE(ReplyRealList(list, {&x, &y}, nullptr));
      } catch (...) {
        EXPECT_EQ(x, 9.0);
        EXPECT_EQ(y, 9.0);
        throw;
      }
      EXPECT_EQ(y, 2.0);
      return x;
    });
  }
  // A missing part of a list is no 0: the list refuses it, and an empty
  // part anywhere.
  int a = 9, b = 9;
  for (const char16_t* reply : {u"4", u"4,", u",4", u"4,,5"})
    EXPECT_THROW(ReplyIntList(reply, {&a, &b}, MissingPart::Refused), ReplyRangeError)
        << QString::fromUtf16(reply).toStdString();
  EXPECT_EQ(a, 9);
  EXPECT_THROW(ReplyIntList(u"4,", {&a, &b}), ReplyRangeError);
  ReplyIntList(u"1,2,3", {&a, &b}, MissingPart::Refused);
  EXPECT_EQ(b, 2) << "extra parts are ignored";
}

// A reply with a NUL inside is no number: the text after it is part of
// the reply ("5\0abc" is no 5), for every reader of whole numbers.
TEST(GroupReply, ANulInsideAReplyIsNoEndOfTheNumber) {
  const QString reply = QString::fromLatin1(QByteArray("5\0abc", 5));
  const QString list = QString::fromLatin1(QByteArray("5\0abc,2", 8));
  int a = 9, b = 9;
  EXPECT_THROW(ReplyIntIn(reply, 0, 10), ReplyRangeError);
  EXPECT_THROW(ReplyNumber(reply), ReplyRangeError);
  EXPECT_THROW(ReplyIntList(list, {&a, &b}), ReplyRangeError);
  EXPECT_THROW(UnmatchedPosition(reply, 10), ReplyRangeError);
  EXPECT_EQ(a, 9);
}

// A part of an integer list is held to its field's limits: a number beyond
// them refuses the whole reply before any field changes; a part the reply
// leaves out is none, whatever the field's limits.
TEST(GroupReply, AnIntegerListHoldsEachPartToItsFieldsLimits) {
  for (const int lowest : {0, 10}) {
    int first = 5, last = 20;
    EXPECT_THROW(ReplyIntList(u"4", {{&first, 0, 40}, {&last, lowest, 50}}), ReplyRangeError) << lowest;
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, 20);
  }
  const struct {
    const char* reply;
    bool taken;
  } cases[] = {{"0,10", true}, {"40,50", true}, {"41,50", false}, {"0,51", false},
               {"-1,10", false}, {"0,9", false}, {"99999,10", false}, {"0,-7", false}};
  for (const auto& c : cases) {
    int first = 5, last = 20;
    const auto read = [&] {
      ReplyIntList(QString::fromLatin1(c.reply), {{&first, 0, 40}, {&last, 10, 50}}, MissingPart::Refused);
    };
    if (c.taken) {
      EXPECT_NO_THROW(read()) << c.reply;
      EXPECT_EQ(QStringLiteral("%1,%2").arg(first).arg(last), QString::fromLatin1(c.reply));
    } else {
      EXPECT_THROW(read(), ReplyRangeError) << c.reply;
      EXPECT_EQ(first, 5) << c.reply;
      EXPECT_EQ(last, 20) << c.reply;
    }
  }
}

// The readers that name a list entry or none: a reply that is no entry of
// the list (a word of no list, a number beyond it, nothing, NAN, INF) is
// refused, never read as the first entry. One row per reply, one column per
// reader (-1: refused, the query fails and the record keeps its value).
TEST(GroupReply, AReplyThatNamesNoEntryIsRefused) {
  const Token words[] = {{"OFF"}, {"ON"}, {"AUTO"}};
  const Token numbers[] = {{"0.1"}, {"0.25"}, {"500.0E-03"}};
  const struct {
    const char* reply;
    int token;    // ReplyToken / ReplyTokenIn over the words (case-blind)
    int exact;    // ReplyExactToken over the words
    int numeric;  // ReplyNumericToken / ReplyTokenIn(numeric) over the numbers
    int sw;       // ReplySwitch
  } cases[] = {
      {"AUTO", 2, 2, -1, -1},     {"auto", 2, -1, -1, -1},    {"ON", 1, 1, -1, 1},       {"on", 1, -1, -1, 1},
      {"OFF", 0, 0, -1, 0},       {"2", 2, 2, -1, -1},        {" 0 ", 0, 0, -1, 0},      {"1", 1, 1, -1, 1},
      {"0.25", -1, -1, 1, -1},    {"250.0E-03", -1, -1, 1, -1}, {"0.5", -1, -1, 2, -1},  {"0.2", -1, -1, -1, -1},
      {"QZXW", -1, -1, -1, -1},   {"3", -1, -1, -1, -1},      {"99999", -1, -1, -1, -1}, {"-1", -1, -1, -1, -1},
      {"1.5", -1, -1, -1, -1},    {"1X", -1, -1, -1, -1},     {"", -1, -1, -1, -1},      {" ", -1, -1, -1, -1},
      {"NAN", -1, -1, -1, -1},    {"INF", -1, -1, -1, -1},    {"-INF", -1, -1, -1, -1},  {"1E400", -1, -1, -1, -1},
  };
  const auto judge = [](const char* reply, const char* reader, int expected, const std::function<int()>& read) {
    if (expected < 0) {
      EXPECT_THROW(read(), ReplyRangeError) << reader << " \"" << reply << '"';
    } else {
      int got = -1;
      EXPECT_NO_THROW(got = read()) << reader << " \"" << reply << '"';
      EXPECT_EQ(got, expected) << reader << " \"" << reply << '"';
    }
  };
  for (const auto& c : cases) {
    const QString reply = QString::fromLatin1(c.reply);
    judge(c.reply, "ReplyToken", c.token, [&] { return ReplyToken(reply, words); });
    judge(c.reply, "ReplyTokenIn", c.token, [&] { return ReplyTokenIn(reply, words); });
    judge(c.reply, "ReplyExactToken", c.exact, [&] { return ReplyExactToken(reply, words); });
    judge(c.reply, "ReplyNumericToken", c.numeric, [&] { return ReplyNumericToken(reply, numbers); });
    judge(c.reply, "ReplyTokenIn numeric", c.numeric, [&] { return ReplyTokenIn(reply, numbers, true); });
    judge(c.reply, "ReplySwitch", c.sw, [&] { return ReplySwitch(reply); });
  }
  // A list with blank cells (places the instrument's model lacks): neither
  // an empty reply nor a blank cell's position names one.
  const Token cells[] = {{"U1"}, {"I1"}, {""}, {""}};
  for (const char* reply : {"", " ", "2", "3"}) {
    const QString text = QString::fromLatin1(reply);
    judge(reply, "ReplyToken over blank cells", -1, [&] { return ReplyToken(text, cells); });
    judge(reply, "ReplyExactToken over blank cells", -1, [&] { return ReplyExactToken(text, cells); });
    judge(reply, "ReplyTokenIn over blank cells", -1, [&] { return ReplyTokenIn(text, cells); });
  }
  EXPECT_EQ(ReplyToken(u"1", cells), 1);
  // A list a group builds itself: only a whole number within it.
  EXPECT_EQ(UnmatchedPosition(u"4", 5), 4);
  for (const char16_t* reply : {u"5", u"-1", u"0.5", u"U1", u"", u"NAN"})
    EXPECT_THROW(UnmatchedPosition(reply, 5), ReplyRangeError) << QString::fromUtf16(reply).toStdString();
}

// The readers of a list of ranges and of an item, which keep their own
// reading of a word of no list: nothing, "NAN" or "INF" in a range's or a
// function's place is garbled and refused (the query fails, the record
// keeps its list or item), never read as no restriction or no item, which
// would be saved and sent back.
TEST(GroupReply, AListOrItemReplyWithNothingNanOrInfIsRefused) {
  struct Codec : ItemTokenCodec {
    models::ItemCode ParseItem(const QString& text, int, bool) const override {
      const QStringList parts = text.split(QLatin1Char(','));
      models::ItemCode code;
      if (parts[0] == QLatin1String("U")) code.function = 0;
      if (parts.size() > 1) code.element = models::ParseElementField(parts[1], 4);
      if (parts.size() > 2) code.order = models::ParseOrderField(parts[2], nullptr);
      return code;
    }
    QString FormatItem(int, int, int, int) const override { return {}; }
  } codec;
  for (const char* garbled : {"NAN", "INF", "-inf", "NAN,NAN,NAN", "INF,-INF,INF", "15,NAN", "15,,30", "15,INF"})
    EXPECT_THROW(records::EnableListFromReply(QString::fromLatin1(garbled)), ReplyRangeError) << garbled;
  for (const char* garbled : {"NAN,NAN,NAN", "INF,-INF,INF", "NAN", "", ",1", "U,NAN", "U,", "U,1,INF", "U,QZXW"})
    EXPECT_THROW(codec.ReplyItem(QString::fromLatin1(garbled), 0, false), ReplyRangeError) << garbled;
  // "ALL" and an empty reply are every range.
  EXPECT_EQ(records::EnableListFromReply(QStringLiteral("ALL")), QStringList());
  EXPECT_EQ(records::EnableListFromReply(QString()), QStringList());
  EXPECT_EQ(records::EnableListFromReply(QStringLiteral("15.0E+00,30V")), (QStringList{"15.0E+00", "30V"}));
  EXPECT_EQ(codec.ReplyItem(QStringLiteral("U,2,TOT"), 0, false), (models::ItemCode{0, 1, 0}));
  // A word of no list reads as the codec reads it: here as no item.
  EXPECT_EQ(codec.ReplyItem(QStringLiteral("QZXW"), 0, false).function, -1);
}

TEST(GroupFormat, TemplatesTakeTheirArgumentsInTheCLocale) {
  EXPECT_EQ(FormatCommand(":AOUT:NORM:RATE%d %1.3e,%1.3e", {3, 100.0, -0.5}),
            QStringLiteral(":AOUT:NORM:RATE3 1.000e+02,-5.000e-01"));
  EXPECT_EQ(FormatCommand(":X %e", {1e5}), QStringLiteral(":X 1.000000e+05"));
  EXPECT_EQ(FormatCommand(":X %f;%.4f", {0.25, 2.0}), QStringLiteral(":X 0.250000;2.0000"));
  EXPECT_EQ(FormatCommand(":X%d %s", {2, "ON"}), QStringLiteral(":X2 ON"));
  EXPECT_EQ(FormatCommand(":X 100%%", {}), QStringLiteral(":X 100%"));
  EXPECT_THROW(FormatCommand(":X %d", {}), std::logic_error);
  EXPECT_THROW(FormatCommand(":X %d", {1.0}), std::logic_error);
  EXPECT_THROW(FormatCommand(":X", {1}), std::logic_error);
  // No instrument takes a real that is not finite.
  for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
    EXPECT_THROW(FormatCommand(":X%d %e", {1, bad}), ValueError);
}

TEST(GroupFormat, QuotedTextsDoubleQuotesAndRefuseControlCharacters) {
  EXPECT_EQ(QuotedArg("SetName", QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
  try {
    QuotedArg("SetName", QStringLiteral("a\nb"), "Name");
    ADD_FAILURE();
  } catch (const ValueError& e) {
    EXPECT_EQ(e.message, QStringLiteral("SetName::Parameter Error"));
    EXPECT_EQ(e.field, QStringLiteral("Name"));
  }
}

TEST(SetupBlock, TextsAreCutToFitWithTheirZero) {
  std::vector<std::uint8_t> image(16, 0xAA);
  BlockWriter(image).Text(2, 4, QStringLiteral("abcdef"));
  EXPECT_EQ(image[5], 0);
  EXPECT_EQ(image[6], 0xAA);
  QString back;
  BlockReader(image).Text(2, 4, back);
  EXPECT_EQ(back, QStringLiteral("abc"));
  BlockWriter(image).Text(0, 3, QString(QChar(0x263A)));  // outside Latin-1
  BlockReader(image).Text(0, 3, back);
  EXPECT_EQ(back, QStringLiteral("?"));
  EXPECT_THROW(BlockWriter(image).I16(15, 1), std::out_of_range);
}

// The trace of the writes finds fields that share bytes: a partial overlap,
// a field inside a text's whole field; one field written again (the same
// line, offset and width) is no overlap, and nothing is noted without a
// trace.
TEST(SetupBlock, TheWriteTraceFindsFieldsThatShareBytes) {
  std::vector<std::uint8_t> image(64, 0);
  BlockWriter io(image);
  io.I32(0, 1);  // not traced
  const groups::BlockWriteTrace trace;
  for (int k = 0; k < 2; ++k) io.I16(4, k);  // one field, twice
  io.I32(8, 1);
  io.I16(10, 2);                        // the second half of the one before
  io.Text(20, 8, QStringLiteral("a"));  // its field is 20 to 27
  io.U8(27, 1);                         // inside it
  io.F64(40, 1.0);
  io.F32(48, 1.0);  // next to it
  EXPECT_EQ(trace.Writes().size(), 8u);
  const auto overlaps = trace.Overlaps();
  ASSERT_EQ(overlaps.size(), 2u);
  EXPECT_EQ(overlaps[0].first.offset, 8u);
  EXPECT_EQ(overlaps[0].second.offset, 10u);
  EXPECT_EQ(overlaps[0].second.at.line, overlaps[0].first.at.line + 1);
  EXPECT_EQ(overlaps[1].first.offset, 20u);
  EXPECT_EQ(overlaps[1].second.offset, 27u);
}

}  // namespace

}  // namespace group_ops_test
