// The computation group's setup-block fields and settings-file keys: the
// block's codes and offsets both ways, the efficiency lists rebuilt for the
// instrument, texts cut to their fields, the kept and live sampling clock,
// and the file's keys with quotes, defaults and long texts.
#include <QFile>

#include <cmath>
#include <limits>

#include "GroupFixture.h"
#include "framework/Profile.h"
#include "models/common/SetupBlock.h"
#include "support/TestEnv.h"

namespace {

using Calc = CEqQX7300::CMeasureCalc;

class MeasureSetupTest : public grouptest::GroupTest {
 protected:
  std::vector<std::uint8_t> block = std::vector<std::uint8_t>(CEqQX7300::kSystemSetupSize, 0);
  groups::BlockWriter out{block};
  groups::BlockReader in{block};
  Calc& g = eq.MeasureCalc;

  static QStringList Tokens(const std::vector<Calc::EfficiencyItem>& list) {
    QStringList tokens;
    for (const auto& item : list) tokens << item.Token;
    return tokens;
  }
};

TEST_F(MeasureSetupTest, BlockFieldsLoadAndSaveBack) {
  eq.ElementCount = 2;
  out.I16(0x0E82, 1);   // linear averaging
  out.I16(0x0E84, 2);   // the exponential count
  out.I16(0x0E86, 16);  // the linear count
  out.I16(0x31C0, 3);   // "DT_ST" in the block's order
  out.I32(0x31D0, 27182);
  out.I32(0x31D4, -345);
  out.I16(0x0060, 12);  // "UDEF2"
  out.I16(0x0062, 2);   // "P2"
  out.I16(0x0076, 10);  // "PM" without the motor option
  out.I16(0x0070, 7);   // "PA"
  const std::size_t event = 0x22C0 + 192 * 2;
  out.I16(event + 0x40, 1);  // "AND"
  out.I16(event + 0x42, 2);  // "OR"
  out.I16(event + 0x44, 7);  // no operator code
  out.I16(event + 0x50, 6);
  out.I32(event + 0x28, -1);  // total
  out.F64(event + 0x30, 0.25);
  out.Text(event + 0x04, 10, QStringLiteral("Hot"));
  out.Text(0x0EB8 + 128 + 0x0E, 64, QStringLiteral("P1/P2"));

  EXPECT_EQ(g.LoadSetup(eq, id, block), 0);
  EXPECT_EQ(g.AveType, 1);
  EXPECT_EQ(g.AveCount, 16);
  EXPECT_EQ(g.DeltaModeSigma[0], 4);
  EXPECT_DOUBLE_EQ(g.PcParam[0], 2.7182);
  EXPECT_DOUBLE_EQ(g.PcParam[1], -0.0345);
  EXPECT_EQ(Tokens(g.EfficiencyItemList), QStringList({"OFF", "P1", "P2", "PA", "UDEF1", "UDEF2"}));
  EXPECT_EQ(g.EfficiencyEta[0], (std::array<int, 2>{5, 2}));
  EXPECT_EQ(g.EfficiencyUdef[0][0], 3);
  EXPECT_EQ(g.EfficiencyUdef[0][3], 0);  // "PM" is not on this instrument
  EXPECT_TRUE(eq.GetLoadFlag());
  const auto& e3 = g.Events[2];
  EXPECT_EQ(e3.ConditionLogic, (std::array<int, 6>{0, 1, -1, 2, 2, 2}));
  EXPECT_EQ(e3.ConditionEvent[0], 6);
  EXPECT_EQ(e3.ConditionItem.order, 0);
  EXPECT_EQ(e3.ConditionLimit[0], 0.25);
  EXPECT_EQ(e3.Name, QStringLiteral("Hot"));
  EXPECT_EQ(e3.ConditionString, QStringLiteral("No Expression"));
  EXPECT_EQ(g.Functions[1].FunctionExpression, QStringLiteral("P1/P2"));

  // Saved into a fresh block: the same codes; the other count stays.
  std::vector<std::uint8_t> again(CEqQX7300::kSystemSetupSize, 0);
  groups::BlockWriter(again).I16(0x0E84, 5);
  g.Events[2].ConditionString.clear();
  EXPECT_EQ(g.SaveSetup(eq, id, again), 0);
  const groups::BlockReader back(again);
  EXPECT_EQ(back.Word16(0x0E86), 16);
  EXPECT_EQ(back.Word16(0x0E84), 5);
  EXPECT_EQ(back.Word16(0x31C0), 3);
  EXPECT_EQ(static_cast<std::int32_t>(back.Word32(0x31D0)), 27182);
  EXPECT_EQ(static_cast<std::int32_t>(back.Word32(0x31D4)), 0);  // below the parameters' range: not written
  EXPECT_EQ(back.Word16(0x0060), 12);
  EXPECT_EQ(back.Word16(0x0062), 2);
  EXPECT_EQ(back.Word16(0x0070), 7);
  EXPECT_EQ(back.Word16(event + 0x40), 1);
  EXPECT_EQ(back.Word16(event + 0x42), 2);
  EXPECT_EQ(back.Word16(event + 0x44), -1);
  EXPECT_EQ(back.Word16(event + 0x46), 0);  // none
  EXPECT_EQ(static_cast<std::int32_t>(back.Word32(event + 0x28)), -1);
  for (std::size_t at : {std::size_t{0x0E54}, std::size_t{0x3000}}) EXPECT_EQ(again[at], 0) << at;
}

TEST_F(MeasureSetupTest, ParametersAreKeptAsTenThousandths) {
  for (const double p : {2.71828, 9.9996, 0.0345, 1.0001}) {
    g.PcParam[0] = p;
    g.SaveSetup(eq, id, block);
    const auto code = static_cast<std::int32_t>(in.Word32(0x31D0));
    EXPECT_EQ(code, static_cast<std::int32_t>(std::trunc(p * 10000.0 + (p > 0 ? 1e-7 : -1e-7)))) << p;
    g.LoadSetup(eq, id, block);
    g.SaveSetup(eq, id, block);
    EXPECT_EQ(static_cast<std::int32_t>(in.Word32(0x31D0)), code) << p;  // stable
  }
}

// A settings file may give "nan" or a huge number: the instrument takes
// neither, and the block keeps its own words.
TEST_F(MeasureSetupTest, AParameterNoWordHoldsIsKeptAtTheWordsEnds) {
  groups::BlockWriter(block).I32(0x31D0, 5000);
  groups::BlockWriter(block).I32(0x31D4, 7000);
  g.PcParam[0] = std::nan("");
  g.PcParam[1] = -1e300;
  EXPECT_EQ(g.SaveSetup(eq, id, block), 0);
  EXPECT_EQ(static_cast<std::int32_t>(in.Word32(0x31D0)), 5000);
  EXPECT_EQ(static_cast<std::int32_t>(in.Word32(0x31D4)), 7000);
}

TEST_F(MeasureSetupTest, EfficiencyListsFollowTheInstrument) {
  eq.ElementCount = 4;
  g.LoadSetup(eq, id, block);
  EXPECT_EQ(Tokens(g.EfficiencyItemList), QStringList({"OFF", "P1", "P2", "P3", "P4", "PA", "PB", "UDEF1", "UDEF2"}));
  EXPECT_EQ(Tokens(g.UdefItemList), QStringList({"NONE", "P1", "P2", "P3", "P4", "PA", "PB"}));
  eq.OptionMTR = 1;
  out.I16(0x0062, 10);  // "PM"
  g.LoadSetup(eq, id, block);
  EXPECT_EQ(Tokens(g.EfficiencyItemList),
            QStringList({"OFF", "P1", "P2", "P3", "P4", "PA", "PB", "PM", "UDEF1", "UDEF2"}));
  EXPECT_EQ(Tokens(g.UdefItemList).last(), QStringLiteral("PM"));
  EXPECT_EQ(g.EfficiencyEta[0][1], 7);
  EXPECT_FALSE(eq.GetLoadFlag());

  // Codes beyond the lists are skipped: the field keeps its value, a
  // warning names the key and the value, and the load flag is set.
  for (const int code : {13, -1, 99}) {
    eq.SetLoadFlag(0);
    out.I16(0x0062, code);
    g.LoadSetup(eq, id, block);
    EXPECT_EQ(g.EfficiencyEta[0][1], 7) << code;
    EXPECT_TRUE(eq.GetLoadFlag()) << code;
    EXPECT_EQ(testlog::Count(QStringLiteral("EfficiencyEta11=%1").arg(code)), 1) << code;
  }

  // A position beyond the list is not written; the block keeps its code.
  out.I16(0x0064, 4);
  g.EfficiencyEta[1][0] = 42;
  EXPECT_EQ(g.SaveSetup(eq, id, block), 0);
  EXPECT_EQ(in.Word16(0x0064), 4);
  EXPECT_EQ(testlog::Count(QStringLiteral("EfficiencyEta02=42")), 1);
}

TEST_F(MeasureSetupTest, SamplingKeptAndLive) {
  struct Case {
    int rateAuto;
    int code;
    int live;
  };
  for (const Case& c : {Case{1, 0, 3}, Case{0, 0, 0}, Case{1, 2, 2}}) {
    out.I16(0x0E54, c.rateAuto);
    out.I16(0x31DC, c.code);
    g.LoadSetup(eq, id, block);
    EXPECT_EQ(g.SavedSampling, c.code);
    EXPECT_EQ(g.Sampling, c.live) << c.rateAuto << " " << c.code;
  }
  // The block and the file carry the kept value.
  g.Sampling = 1;
  g.SavedSampling = 2;
  g.SaveSetup(eq, id, block);
  EXPECT_EQ(in.Word16(0x31DC), 2);
}

TEST_F(MeasureSetupTest, TextsAreCutToTheirFields) {
  g.Events[0].Name = QStringLiteral("ABCDEFGHIJKL");
  // A unit longer than its command takes (8 characters) stays out of its
  // field, though the field has room for 9.
  g.Functions[0].FunctionUnit = QString::fromUtf8(
      "\xC2\xB5"
      "ABCDEFGH");  // "µ" is one Latin-1 byte
  g.Functions[0].FunctionExpression = QString(80, QLatin1Char('x'));
  std::fill(block.begin(), block.end(), 0xEE);
  g.SaveSetup(eq, id, block);
  EXPECT_EQ(block[0x22C0 + 4 + 9], 0);
  EXPECT_EQ(block[0x0EB8 + 0x4E], 0xEE);
  g.Functions[0].FunctionUnit.chop(1);
  g.SaveSetup(eq, id, block);
  EXPECT_EQ(block[0x0EB8 + 0x4E], 0xB5);
  EXPECT_EQ(block[0x0EB8 + 0x4E + 8], 0);
  EXPECT_EQ(block[0x0EB8 + 0x0E + 63], 0);
  g.LoadSetup(eq, id, block);
  EXPECT_EQ(g.Events[0].Name, QStringLiteral("ABCDEFGHI"));
  EXPECT_EQ(g.Functions[0].FunctionUnit, QString::fromUtf8("\xC2\xB5"
                                                           "ABCDEFG"));
  EXPECT_EQ(g.Functions[0].FunctionExpression.size(), 63);
}

TEST_F(MeasureSetupTest, SettingsFileKeys) {
  const QString file = testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/m.ini");
  const QString s = QStringLiteral("EQMEASURE1");
  g.EfficiencyEta[3][1] = 5;
  g.EfficiencyUdef[1][3] = 6;
  g.Events[2].ConditionLogic[1] = 1;
  g.Events[2].ConditionLimit[0] = 0.5;
  g.Events[2].Name = QStringLiteral("a\"b");
  g.Events[2].ConditionString = QStringLiteral("\"E1\"");
  g.Events[3].Tlabel = QStringLiteral("\"");
  g.Events[4].Flabel = QStringLiteral("'on'");
  g.Functions[19].FunctionUnit = QStringLiteral("\"W\"");
  g.Functions[19].FunctionExpression = QStringLiteral("\"x\"");
  g.Events[7].ConditionItem = {-1, -1, -1};
  g.SavedSampling = 2;
  g.Sampling = 3;
  g.CompEfficiency = 1;
  g.EquipmentToFile(eq, file, s, nullptr);
  const auto key = [&](const char* k) {
    return fw::GetPrivateProfileString(s, QString::fromLatin1(k), QString(), file);
  };
  EXPECT_EQ(key("EfficiencyEta14"), QStringLiteral("5"));
  EXPECT_EQ(key("EfficiencyUdef42"), QStringLiteral("6"));
  EXPECT_EQ(key("Event3ConditionLogic2"), QStringLiteral("1"));
  EXPECT_EQ(key("Event3ConditionLimit1"), QStringLiteral("0.500000"));
  // Names, labels and units with their quotes doubled; a value that the
  // reader would take as quoted comes in one more pair.
  const QString raw = [&] {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }();
  EXPECT_TRUE(raw.contains(QStringLiteral("Event3Name=a\"\"b")));
  EXPECT_TRUE(raw.contains(QStringLiteral("Event3ConditionString=\"\"E1\"\"")));
  EXPECT_TRUE(raw.contains(QStringLiteral("FunctionUnit20=\"\"\"W\"\"\"")));
  EXPECT_EQ(key("Event8ConditionItemFunction"), QStringLiteral("-1"));
  EXPECT_EQ(key("Sampling"), QStringLiteral("2"));
  EXPECT_TRUE(key("EfficiencyEta05").isEmpty());
  EXPECT_TRUE(key("Event9Name").isEmpty());

  CEqQX7300 other;
  Calc& o = other.MeasureCalc;
  o.Sampling = 1;
  o.FileToEquipment(other, file, s);
  EXPECT_EQ(o.EfficiencyEta[3][1], 5);
  EXPECT_EQ(o.EfficiencyUdef[1][3], 6);
  EXPECT_EQ(o.Events[2].ConditionLogic[1], 1);
  EXPECT_EQ(o.Events[2].ConditionLimit[0], 0.5);
  EXPECT_EQ(o.Events[2].Name, QStringLiteral("a\"b"));
  EXPECT_EQ(o.Events[2].ConditionString, QStringLiteral("\"E1\""));
  EXPECT_EQ(o.Functions[19].FunctionUnit, QStringLiteral("\"W\""));
  EXPECT_EQ(o.Functions[19].FunctionExpression, QStringLiteral("\"x\""));
  EXPECT_EQ(o.Events[3].Tlabel, QStringLiteral("\""));
  EXPECT_EQ(o.Events[4].Flabel, QStringLiteral("'on'"));
  EXPECT_EQ(o.Events[7].ConditionItem.function, -1);
  EXPECT_EQ(o.CompEfficiency, 1);
  EXPECT_EQ(o.SavedSampling, 2);
  EXPECT_EQ(o.Sampling, 1);  // the live value is the instrument's
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MeasureSetupTest, MissingKeysTakeTheirDefaultsAndLongTextsAreCut) {
  const QString file = testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/d.ini");
  fw::WritePrivateProfileString(QStringLiteral("EQMEASURE2"), QStringLiteral("Event1Name"),
                                QString(300, QLatin1Char('n')), file);
  g.AveCount = 9;
  g.CompEfficiency = 1;
  g.PcParam[1] = 3.0;
  g.Functions[0].FunctionName = QStringLiteral("x");
  g.Events[4].ConditionLogic[0] = 2;
  g.FileToEquipment(eq, file, QStringLiteral("EQMEASURE2"));
  EXPECT_EQ(g.AveCount, 0);
  EXPECT_EQ(g.CompEfficiency, 0);
  EXPECT_EQ(g.PcParam[1], 0.0);
  EXPECT_TRUE(g.Functions[0].FunctionName.isEmpty());
  EXPECT_EQ(g.Events[4].ConditionLogic[0], 0);
  EXPECT_EQ(g.Events[0].Name.size(), 259);
  EXPECT_EQ(testlog::Count(QStringLiteral("FileToEquipment")), 2);  // Start and End
}

}  // namespace
