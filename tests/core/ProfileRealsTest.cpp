// A real that a settings file holds as "%f" text reads back as the value
// written, however many digits the text has.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "core/CConfigData.h"
#include "core/IniFields.h"
#include "core/IniReadPolicy.h"
#include "support/TestEnv.h"

namespace {

TEST(ProfileReals, ARealOfHundredsOfDigitsReadsBackWhole) {
  const QString file = QDir(testenv::makeDir("reals")).filePath(QStringLiteral("reals.ini"));
  for (const double value : {-1e308, 1e250, 3.5e38, 0.25}) {
    SCOPED_TRACE(value);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[S]\nR=" + QString::asprintf("%f", value).toLatin1() + "\n");
    f.close();
    EXPECT_EQ(GetProfileDouble(QStringLiteral("S"), QStringLiteral("R"), QStringLiteral("0.0"), file), value);
    inifields::FieldReader io(file, {.text = 260, .real = 200});
    io.Section(QStringLiteral("S"));
    double read = 0.0;
    io.Real("R", read, "0.0", "%f");
    EXPECT_EQ(read, value);
  }
}

// An integer key beyond an int is never read wrapped into a plausible
// value; a reader that refuses unreadable numbers keeps the field's value
// for a text, "nan" or such an integer, and says which key it refused.
TEST(ProfileReals, NumbersNoFieldCanHoldAreNeverReadWrappedAndCanBeRefused) {
  const QString file = QDir(testenv::makeDir("numbers")).filePath(QStringLiteral("numbers.ini"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("[S]\nHuge=99999999999\nLow=-99999999999\nText=abc\nNan=nan\nGood=12\nPair=1,x\nReal=2.5\n"
          "Fraction=0.000000000000001\nExponent=1e-15\nTrailing=3x\nBlank= 4 \n");
  f.close();

  inifields::FieldReader plain(file);  // no policy: read as the profile functions read
  plain.Section(QStringLiteral("S"));
  int v = 0;
  plain.Int("Huge", v, 0);
  EXPECT_EQ(v, 2147483647) << "bounded, not wrapped to 1215752191";
  plain.Int("Low", v, 0);
  EXPECT_EQ(v, -2147483647 - 1);

  QStringList refused;
  const inifields::ReadPolicyScope policy(false, [&](const QString& key, const QString& text) {
    refused << key + QLatin1Char('=') + text;
  });
  inifields::FieldReader refusing(file);
  refusing.Section(QStringLiteral("S"));
  const struct {
    const char* key;
    bool kept;
  } ints[] = {{"Huge", true},      {"Low", true},      {"Text", true},     {"Nan", true},
              {"Fraction", true},  {"Exponent", true}, {"Trailing", true}, {"Good", false},
              {"Blank", false},    {"Missing", false}};
  for (const auto& c : ints) {
    int value = 7;
    refusing.Int(c.key, value, 3);
    EXPECT_EQ(value == 7, c.kept) << c.key << " read " << value;
  }
  double real = 7.0;
  refusing.Real("Nan", real, "0", "%f");
  EXPECT_EQ(real, 7.0);
  refusing.Real("Real", real, "0", "%f");
  EXPECT_EQ(real, 2.5);
  int a = 7, b = 7;
  refusing.Ints("Pair", {&a, &b}, "0,0");
  EXPECT_EQ(a, 7);
  EXPECT_EQ(refused, (QStringList{"Huge=99999999999", "Low=-99999999999", "Text=abc", "Nan=nan",
                                  "Fraction=0.000000000000001", "Exponent=1e-15", "Trailing=3x", "Nan=nan",
                                  "Pair=1,x"}));
}

// A real is written as "%f" gives it unless that text would read back as
// zero for a value that is not; then in a form that gives the value back.
TEST(ProfileReals, ASmallRealWrittenReadsBackAsItsValue) {
  EXPECT_EQ(inifields::RealText(2.5, "%f"), QStringLiteral("2.500000"));
  EXPECT_EQ(inifields::RealText(0.0001234, "%f"), QStringLiteral("0.000123"));
  EXPECT_EQ(inifields::RealText(0.0, "%f"), QStringLiteral("0.000000"));
  const QString file = QDir(testenv::makeDir("written")).filePath(QStringLiteral("written.ini"));
  for (const double value : {1e-15, -1.234e-9, 4.99e-7, 9.999e12}) {
    SCOPED_TRACE(value);
    double written = value;
    inifields::FieldWriter out(file);
    out.Section(QStringLiteral("S"));
    out.Real("R", written, "0.0", "%f");
    inifields::FieldReader in(file);
    in.Section(QStringLiteral("S"));
    double read = 0.0;
    in.Real("R", read, "0.0", "%f");
    EXPECT_EQ(read, value);
  }
}

// Keys one command sends together are read whole or not at all where a
// cut file holds only some of them.
TEST(ProfileReals, KeysSentTogetherAreCutShortOnlyWhenSomeAreMissing) {
  const QString file = QDir(testenv::makeDir("cut")).filePath(QStringLiteral("cut.ini"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("[S]\nRateMax0=5\nRateMin0=-5\nRateMax1=5\n");
  f.close();
  inifields::FieldReader io(file);
  io.Section(QStringLiteral("S"));
  EXPECT_FALSE(io.CutShort({{"RateMax", 1}, {"RateMin", 1}})) << "without a policy every key reads its default";
  const inifields::ReadPolicyScope keep(true, {});
  EXPECT_FALSE(io.CutShort({{"RateMax", 0}, {"RateMin", 0}}));
  EXPECT_TRUE(io.CutShort({{"RateMax", 1}, {"RateMin", 1}}));
  EXPECT_FALSE(io.CutShort({{"RateMax", 2}, {"RateMin", 2}}));
}

// A number key left blank ("Rate=", a line cut after its "=") is as
// missing as a cut key: where the policy keeps what a cut file lacks, every
// kind of number field keeps its value; a text field reads its empty text.
TEST(ProfileReals, ABlankNumberIsKeptWhereACutKeyIsKept) {
  const QString file = QDir(testenv::makeDir("blank")).filePath(QStringLiteral("blank.ini"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("[S]\nI=\nF=  \nR=\nPair=\nT=\n");
  f.close();
  inifields::FieldReader io(file);
  io.Section(QStringLiteral("S"));
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    const inifields::ReadPolicyScope policy(keep, [](const QString& key, const QString& text) {
      ADD_FAILURE() << "refused " << key.toStdString() << '=' << text.toStdString();
    });
    int i = 7, flag = 7, a = 7, b = 7;
    double r = 7.0;
    QString t = QStringLiteral("kept");
    io.Int("I", i, 3);
    io.Flag("F", flag, 0);
    io.Real("R", r, "3", "%f");
    io.Ints("Pair", {&a, &b}, "3,3");
    io.Text("T", t, QStringLiteral("default"));
    EXPECT_EQ(i, keep ? 7 : 3);
    EXPECT_EQ(flag, keep ? 7 : 0);
    EXPECT_EQ(r, keep ? 7.0 : 0.0);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(t, QString());
  }
}

}  // namespace

// A journal gives back, latest first, what the readers put into the object
// it watches (every kind of field, also a value read twice), and nothing
// it does not watch: a reader's own local is never written after it is
// gone.
TEST(ReadJournalTest, GivesBackWhatTheReadersPutIntoTheWatchedObjectOnly) {
  const QString file = QDir(testenv::makeDir("journal")).filePath(QStringLiteral("journal.ini"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("[S]\nI=-99999\nD=7.5\nT=text\nL=4,5\n");
  f.close();
  struct Record {
    int i = 1;
    double d = 2.0;
    float g = 3.0f;
    QString t = QStringLiteral("kept");
    int pair[2] = {8, 9};
  } r;
  double local = 0.5;
  {
    inifields::ReadJournal journal(&r, sizeof r);
    inifields::FieldReader io(file);
    io.Section(QStringLiteral("S"));
    io.Int("I", r.i, 0);
    io.Int("I", r.i, 0);
    io.Real("D", r.d, "0", "%f");
    io.Real("D", r.g, "0", "%f");
    io.Real("D", local, "0", "%f");
    io.Text("T", r.t, QString());
    io.Ints("L", {&r.pair[0], &r.pair[1]}, "0,0");
    EXPECT_EQ(r.i, -99999);
    EXPECT_EQ(r.pair[1], 5);
    journal.RollBack();
  }
  EXPECT_EQ(r.i, 1);
  EXPECT_EQ(r.d, 2.0);
  EXPECT_EQ(r.g, 3.0f);
  EXPECT_EQ(r.t, QStringLiteral("kept"));
  EXPECT_EQ(r.pair[0], 8);
  EXPECT_EQ(r.pair[1], 9);
  EXPECT_EQ(local, 7.5) << "a value outside the watched object was given back";
}
