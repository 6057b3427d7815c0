// The QX600 measure-calculation group: averaging counts by type, the
// averaging restore of a whole save, efficiency rows by element count,
// quoted texts, the option gates and the file keys.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Qx600Fixture.h"

namespace {

using qx600test::Commands;
using MeasureTest = qx600test::Qx600Test;

TEST_F(MeasureTest, AveragingCountsAreColumnsOfTheTypesRow) {
  auto& m = eq.MeasureCalc;
  inst.Reply(":MEAS:AVER:COUN?", "16");
  m.AverageType = 1;
  m.QueryAverageCount(eq, id);
  EXPECT_EQ(m.AverageCount, 1);
  m.AverageType = 0;
  m.QueryAverageCount(eq, id);
  EXPECT_EQ(m.AverageCount, 3);
  // Columns 4 and 5 exist under EXP only: a direct set refuses them.
  m.AverageType = 1;
  m.AverageCount = 4;
  inst.ClearLog();
  EXPECT_EQ(Thrown([&] { m.SetAverageCount(eq, id); }), "SetAverageCount::Parameter Error");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MeasureTest, AWholeSaveSendsTheGroupsCountAfterTheTypesReadBack) {
  auto& m = eq.MeasureCalc;
  eq.OptionFQ = true;  // no frequency items
  // A name, unit or expression is answered as the instrument does: quoted.
  inst.Handle([](const std::string& cmd) -> std::optional<std::string> {
    if (ScriptedTransport::AsksForText(cmd)) return "\"\"";
    return std::nullopt;
  });
  inst.ReplyMatching(":MEAS:.*\\?", "0");
  inst.Reply(":MEAS:AVER:COUN?", "8");  // the instrument's count for the new type
  inst.Reply(":MEAS:AVER:TYPE?", "LIN");
  m.AverageType = 1;
  m.AverageCount = 1;
  EXPECT_EQ(m.Save(eq, id, 0, 0, -1), 0);
  const Commands sent = Sent();
  const auto at = [&](const std::string& c) { return std::find(sent.begin(), sent.end(), c) - sent.begin(); };
  EXPECT_LT(at(":MEAS:AVER:TYPE LIN"), at(":MEAS:AVER:COUN 16"));
  EXPECT_LT(at(":MEAS:AVER:COUN 16"), static_cast<long>(sent.size()));
  EXPECT_EQ(inst.Count(":MEAS:DM:MODE RMS"), 0);  // no DT
}

TEST_F(MeasureTest, EfficiencyRowsFollowTheElementCount) {
  auto& m = eq.MeasureCalc;
  eq.ElementCount = 2;
  inst.Reply(":MEAS:EFF:ETA1?", "PA");
  m.QueryEfficiencyEta(eq, id, 1);
  EXPECT_EQ(m.EfficiencyEta[0], (std::array<int, 2>{3, 0}));
  eq.ElementCount = 1;
  inst.Reply(":MEAS:EFF:UDEF2?", "P1");
  m.QueryEfficiencyUdef(eq, id, 2);
  EXPECT_EQ(m.EfficiencyUdef[1], (std::array<int, 4>{1, 0, 0, 0}));
  // P2 is no term of a one-element instrument: the query fails and the
  // record keeps every term it held.
  m.EfficiencyUdef[1] = {1, 1, 0, 0};
  inst.Reply(":MEAS:EFF:UDEF2?", "P1,P2");
  EXPECT_EQ(Thrown([&] { m.QueryEfficiencyUdef(eq, id, 2); }), "QueryEfficiencyUdef::Error");
  EXPECT_EQ(m.EfficiencyUdef[1], (std::array<int, 4>{1, 1, 0, 0}));
  // A three-element formula on a one-element instrument is never sent.
  m.EfficiencyEta[0] = {4, 0};
  inst.ClearLog();
  EXPECT_EQ(Thrown([&] { m.SetEfficiencyEta(eq, id, 1); }), "SetEfficiencyEta::Parameter Error");
  EXPECT_EQ(Thrown([&] { m.QueryFunctionExpression(eq, id, 9); }), "QueryFunctionExpression::Parameter Error");
  m.SQFormula = 2;  // TYPE3 needs G5
  EXPECT_EQ(Thrown([&] { m.SetSQFormula(eq, id); }), "SetSQFormula::Parameter Error");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MeasureTest, QuotedTextsSurviveSetReadBackAndFile) {
  auto& m = eq.MeasureCalc;
  inst.Reply(":MEAS:FUNC1:UNIT?", "\"k\"\"W\"");
  m.Functions[0].Unit = QStringLiteral("k\"W");
  EXPECT_EQ(m.SetFunctionUnit(eq, id, 1), 0);
  EXPECT_EQ(Sent(), (Commands{":MEAS:FUNC1:UNIT \"k\"\"W\"", ":MEAS:FUNC1:UNIT?"}));
  EXPECT_EQ(m.Functions[0].Unit, QStringLiteral("k\"W"));
  m.Functions[1].Expression = QStringLiteral("P1\n");
  EXPECT_EQ(Thrown([&] { m.SetFunctionExpression(eq, id, 2); }), "SetFunctionExpression::Parameter Error");
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("s.ini"));
  m.EfficiencyEta = {{{1, 2}, {3, 4}}};
  m.DeltaTypeB = 3;
  m.EquipmentToFile(eq, file, QStringLiteral("EQMEASURE1"), nullptr);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  for (const char* key : {"EfficiencyEta01=1", "EfficiencyEta11=2", "EfficiencyEta02=3", "EfficiencyEta12=4",
                          "FunctionUnit1=k\"\"W", "DeltaTypeB=3", "EfficiencyUdef41=0"})
    EXPECT_TRUE(text.contains(QLatin1String(key))) << key;
  CEqQX600 copy;
  copy.MeasureCalc.FileToEquipment(copy, file, QStringLiteral("EQMEASURE1"));
  EXPECT_EQ(copy.MeasureCalc.Functions[0].Unit, QStringLiteral("k\"W"));
  EXPECT_EQ(copy.MeasureCalc.DeltaTypeB, 3);
  EXPECT_EQ(copy.MeasureCalc.EfficiencyEta, m.EfficiencyEta);
}

// A unit or expression between quotes comes back from the file whole (the
// profile reader takes the text inside one pair of quotes).
TEST_F(MeasureTest, TextsBetweenQuotesComeBackFromTheFileWhole) {
  auto& m = eq.MeasureCalc;
  m.Functions[0].Unit = QStringLiteral("\"");
  m.Functions[1].Unit = QStringLiteral("'W'");
  m.Functions[2].Expression = QStringLiteral("\"P1\"");
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("q.ini"));
  m.EquipmentToFile(eq, file, QStringLiteral("EQMEASURE1"), nullptr);
  CEqQX600 copy;
  copy.MeasureCalc.FileToEquipment(copy, file, QStringLiteral("EQMEASURE1"));
  EXPECT_EQ(copy.MeasureCalc.Functions[0].Unit, QStringLiteral("\""));
  EXPECT_EQ(copy.MeasureCalc.Functions[1].Unit, QStringLiteral("'W'"));
  EXPECT_EQ(copy.MeasureCalc.Functions[2].Expression, QStringLiteral("\"P1\""));
}

TEST_F(MeasureTest, GatesLeaveDeltaAndFrequencyAlone) {
  // A name, unit or expression is answered as the instrument does: quoted.
  inst.Handle([](const std::string& cmd) -> std::optional<std::string> {
    if (ScriptedTransport::AsksForText(cmd)) return "\"\"";
    return std::nullopt;
  });
  inst.ReplyMatching(":MEAS:.*\\?", "0");
  eq.ElementCount = 1;
  eq.OptionDT = true;
  eq.OptionFQ = true;
  EXPECT_EQ(eq.MeasureCalc.Load(eq, id), 0);
  EXPECT_EQ(inst.Count(":MEAS:DM:MODE?") + inst.Count(":MEAS:DM:SIGMA?"), 0);
  EXPECT_EQ(inst.Count(":MEAS:FREQ:ITEM1?"), 0);
  EXPECT_EQ(inst.Count(":MEAS:FUNC8:UNIT?"), 1);
}

}  // namespace
