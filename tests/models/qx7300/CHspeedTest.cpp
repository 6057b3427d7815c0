// The high-speed capture group: option and status gates, traffic of Load
// and Save, reply forms of their own, the trigger shared with the waveform
// display, the record file name, settings-file keys and setup-block fields.
#include <QFile>

#include <tuple>

#include "GroupFixture.h"
#include "framework/Profile.h"
#include "models/common/SetupBlock.h"
#include "support/TestEnv.h"

namespace {

using grouptest::Commands;
using Hspeed = CEqQX7300::CHspeed;

class HspeedTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.OptionHS = eq.OptionAUX = eq.OptionMTR = 1;
    eq.ElementCount = 4;
    // The path is a quoted text and a count of no end is "INF", whatever
    // a test answers its other queries.
    inst.Reply(":HSP:REC:FILE:PATH?", "\"\"");
    inst.Reply(":HSP:COUN?", "INF");
    inst.Reply(":HSP:DISP:PAGE?", "1");  // pages count from 1
  }
  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    return sets;
  }
  static void ExpectThrows(const std::function<void()>& op, const char* text) {
    try {
      op();
      ADD_FAILURE() << text;
    } catch (const CQxException& e) {
      EXPECT_EQ(e.message, QString::fromLatin1(text));
    }
  }
  QString File() const { return testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/hs.ini"); }
  Hspeed& g = eq.Hspeed;
};

TEST_F(HspeedTest, WithoutTheOptionsNothingIsSent) {
  eq.OptionHS = 0;
  g.Count = 5;
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(g.Save(eq, id, eq.Display, -1), 0);
  EXPECT_EQ(g.QueryCount(eq, id), 0);
  EXPECT_EQ(g.SetTriggerLevel(eq, id), 0);
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0);
  EXPECT_EQ(g.LoadSetup(eq, id, eq.Display, block), 0);
  EXPECT_EQ(g.Count, 5);
  // The AUX and motor items need their own options too.
  eq.OptionHS = 1;
  eq.OptionAUX = eq.OptionMTR = 0;
  EXPECT_EQ(g.QueryRecordItemAux(eq, id, 1), 0);
  EXPECT_EQ(g.SetRecordItemMotor(eq, id, 2), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(HspeedTest, LoadQueriesInItsOrderWithTheItemsSaveSends) {
  inst.ReplyToEveryQuery("0");
  EXPECT_EQ(g.Load(eq, id), 0);
  Commands expected = {":HSP:CAPT?", ":HSP:COUN?", ":HSP:DISP:COL:NUM?"};
  for (int c = 1; c <= 6; ++c) expected.push_back(":HSP:DISP:COL:ITEM" + std::to_string(c) + "?");
  for (const char* q : {":HSP:DISP:PAGE?", ":HSP:EXTS?", ":HSP:FILT:HS?"}) expected.push_back(q);
  for (int e = 1; e <= 4; ++e) {
    const std::string n = std::to_string(e);
    for (const std::string& q : {":HSP:FILT:LINE:ELEM" + n + "?", ":HSP:MEAS:U" + n + "?", ":HSP:MEAS:I" + n + "?"})
      expected.push_back(q);
  }
  for (const char* q : {":HSP:MAXC?", ":HSP:POV?", ":HSP:REC:FILE:ANAM?", ":HSP:REC:FILE:CONV:AUTO?",
                        ":HSP:REC:FILE:FREE?", ":HSP:REC:FILE:NAME?", ":HSP:REC:FILE:PATH?", ":HSP:REC:FILE:STAT?",
                        ":HSP:REC:ITEM:AUX1?", ":HSP:REC:ITEM:AUX2?"})
    expected.push_back(q);
  // The four elements and the two sum groups they form, as Save sends them.
  for (const char* item : {"1", "2", "3", "4", "A", "B"}) {
    for (const char* kind : {"U", "I", "P"}) expected.push_back(std::string(":HSP:REC:ITEM:") + kind + item + "?");
  }
  for (const char* q : {":HSP:REC:ITEM:SPE?", ":HSP:REC:ITEM:TORQ?", ":HSP:REC:ITEM:PM?", ":HSP:REC:STAT?",
                        ":HSP:STAT?", ":HSP:TRIG:LEV?", ":HSP:TRIG:MODE?", ":HSP:TRIG:SLOP?", ":HSP:TRIG:SOUR?"})
    expected.push_back(q);
  EXPECT_EQ(Sent(), expected);
}

TEST_F(HspeedTest, RepliesOfTheirOwn) {
  // "INF" and "OFF" are compared exactly; anything else is read as a whole
  // number the setting takes, or is garbled: the query fails and the count
  // stays (-1). A real is no count ("5.0E+03" is not 5).
  const std::pair<const char*, int> counts[] = {{"INF", 0},  {"inf", -1},      {"250", 250}, {"5.0E+03", -1},
                                                {"", -1},    {"NAN", -1},      {"0", -1},    {"-7", -1},
                                                {"abc", -1}, {"999999999", -1}};
  for (const auto& [reply, count] : counts) {
    inst.Reply(":HSP:COUN?", reply);
    g.Count = -1;
    EXPECT_EQ(Thrown([&] { g.QueryCount(eq, id); }).empty(), count >= 0) << reply;
    EXPECT_EQ(g.Count, count) << reply;
  }
  // A page is any whole number the instrument reports (it has no range of
  // its own to fail a connect); a reply of no number is garbled and the
  // page stays.
  const std::pair<const char*, int> pages[] = {{"999", 999}, {"1", 1}, {"0", 0}, {"1000", 1000}, {"abc", -1}, {"", -1}};
  for (const auto& [reply, page] : pages) {
    inst.Reply(":HSP:DISP:PAGE?", reply);
    g.Page = -1;
    EXPECT_EQ(Thrown([&] { g.QueryDisplayPage(eq, id); }).empty(), page >= 0) << reply;
    EXPECT_EQ(g.Page, page) << reply;
  }
  // Any other word is garbled: the query fails and the filter stays.
  const std::pair<const char*, double> filters[] = {{"OFF", 0.0}, {"off", -1.0}, {"5.0E+03", 5000.0}, {"", -1.0}};
  for (const auto& [reply, filter] : filters) {
    inst.Reply(":HSP:FILT:HS?", reply);
    g.HsFilter = -1.0;
    EXPECT_EQ(Thrown([&] { g.QueryFilterHs(eq, id); }).empty(), filter >= 0.0) << reply;
    EXPECT_EQ(g.HsFilter, filter) << reply;
  }

  inst.Reply(":HSP:REC:FILE:NAME?", "\"HS\"\"01\"");
  inst.Reply(":HSP:REC:FILE:PATH?", "\"USB/HS\"");
  inst.Reply(":HSP:TRIG:SOUR?", "EXT");
  inst.Reply(":HSP:DISP:COL:ITEM2?", "sigmb");
  inst.Reply(":HSP:STAT?", "STARTED");
  g.Status = 2;
  g.QueryRecordFileName(eq, id);
  g.QueryRecordFilePath(eq, id);
  g.QueryTriggerSource(eq, id);
  g.QueryDisplayItem(eq, id, 2);
  EXPECT_FALSE(Thrown([&] { g.QueryStatus(eq, id); }).empty());  // no such word: garbled
  EXPECT_EQ(g.RecordFileName, QStringLiteral("HS\"01"));
  EXPECT_EQ(g.RecordFilePath, QStringLiteral("USB/HS"));
  EXPECT_EQ(g.TriggerSource, 8);  // EXT of four elements
  EXPECT_EQ(g.ColumnItem[1], 8);
  EXPECT_EQ(g.Status, 2);  // kept

  // A path or a name that is no quoted text, and a trigger mode or source
  // of no list, are garbled: the query fails and the record keeps its value.
  struct Garbled {
    int (*query)(CEqQX7300&, int);
    const char* command;
    const char* reply;
  };
  const Garbled garbled[] = {
      {[](CEqQX7300& m, int d) { return m.Hspeed.QueryRecordFilePath(m, d); }, ":HSP:REC:FILE:PATH?", "USB/HS"},
      {[](CEqQX7300& m, int d) { return m.Hspeed.QueryRecordFilePath(m, d); }, ":HSP:REC:FILE:PATH?", ""},
      {[](CEqQX7300& m, int d) { return m.Hspeed.QueryRecordFilePath(m, d); }, ":HSP:REC:FILE:PATH?", "NAN"},
      {[](CEqQX7300& m, int d) { return m.Hspeed.QueryRecordFileName(m, d); }, ":HSP:REC:FILE:NAME?", "HS01"},
      {[](CEqQX7300& m, int d) { return m.Hspeed.QueryTriggerSource(m, d); }, ":HSP:TRIG:SOUR?", "U5"},
      {[](CEqQX7300& m, int d) { return m.Hspeed.QueryTriggerSource(m, d); }, ":HSP:TRIG:SOUR?", "99999"},
      {[](CEqQX7300& m, int d) { return m.Hspeed.QueryTriggerSource(m, d); }, ":HSP:TRIG:SOUR?", ""},
      {[](CEqQX7300& m, int d) { return m.Hspeed.QueryTriggerMode(m, d); }, ":HSP:TRIG:MODE?", "BOGUS"},
      {[](CEqQX7300& m, int d) { return m.Hspeed.QueryTriggerMode(m, d); }, ":HSP:TRIG:MODE?", "INF"},
  };
  for (const Garbled& c : garbled) {
    inst.Reply(c.command, c.reply);
    g.TriggerMode = g.SavedTriggerMode = eq.Display.WaveTriggerMode = 1;
    EXPECT_FALSE(Thrown([&] { c.query(eq, id); }).empty()) << c.command << " " << c.reply;
    EXPECT_EQ(g.RecordFilePath, QStringLiteral("USB/HS")) << c.reply;
    EXPECT_EQ(g.RecordFileName, QStringLiteral("HS\"01")) << c.reply;
    EXPECT_EQ(g.TriggerSource, 8) << c.reply;
    EXPECT_EQ(eq.Display.WaveTriggerSource, 8) << c.reply;
    EXPECT_EQ(std::tie(g.TriggerMode, g.SavedTriggerMode, eq.Display.WaveTriggerMode), std::make_tuple(1, 1, 1))
        << c.reply;
  }
}

TEST_F(HspeedTest, SetsSendTheirFormsThenReadBack) {
  inst.ReplyToEveryQuery("0");
  g.HsFilter = 0.0;
  g.RecordFileName = QStringLiteral("HS\"01");
  g.RecordItemVoltage[7] = 1;
  g.RecordItemMotor[1] = 1;
  g.TriggerLevel = -2.25;
  g.TriggerSource = 7;
  g.ColumnItem[2] = 9;
  g.SetCount(eq, id);
  g.SetFilterHs(eq, id);
  g.SetRecordFileName(eq, id);
  g.SetRecordItemVoltage(eq, id, 8);
  g.SetRecordItemMotor(eq, id, 2);
  g.SetTriggerLevel(eq, id);
  g.SetTriggerSource(eq, id);
  g.SetDisplayItem(eq, id, 3);
  EXPECT_EQ(Sent(), (Commands{":HSP:COUN INF", ":HSP:COUN?", ":HSP:FILT:HS OFF", ":HSP:FILT:HS?",
                              ":HSP:REC:FILE:NAME \"HS\"\"01\"", ":HSP:REC:FILE:NAME?", ":HSP:REC:ITEM:UB 1",
                              ":HSP:REC:ITEM:UB?", ":HSP:REC:ITEM:TORQ 1", ":HSP:REC:ITEM:TORQ?", ":HSP:TRIG:LEV -2.2",
                              ":HSP:TRIG:LEV?", ":HSP:TRIG:SOUR I4", ":HSP:TRIG:SOUR?", ":HSP:DISP:COL:ITEM3 SIGMC",
                              ":HSP:DISP:COL:ITEM3?"}));

  inst.ClearLog();
  g.Count = 20;
  g.HsFilter = 500.0;
  g.MeasureU[1] = 3;
  g.MeasureI[1] = 2;
  g.SetCount(eq, id);
  g.SetFilterHs(eq, id);
  g.SetMeasure(eq, id, 2);
  EXPECT_EQ(Sent(), (Commands{":HSP:COUN 20", ":HSP:COUN?", ":HSP:FILT:HS 5.000000e+02", ":HSP:FILT:HS?",
                              ":HSP:MEAS:U2 RMEAN", ":HSP:MEAS:I2 DC", ":HSP:MEAS:U2?", ":HSP:MEAS:I2?"}));
}

TEST_F(HspeedTest, LineFilterSetRereadsTheSamplingClock) {
  inst.Reply(":MEAS:SAMP?", "CLKB");
  inst.ReplyToEveryQuery("1.0E+03");
  g.LineFilter[2] = 1000.0;
  g.SetLineFilter(eq, id, 3);
  EXPECT_EQ(Sent(), (Commands{":HSP:FILT:LINE:ELEM3 1.000000e+03", ":HSP:FILT:LINE:ELEM3?", ":MEAS:SAMP?"}));
  EXPECT_EQ(eq.MeasureCalc.Sampling, 2);
}

TEST_F(HspeedTest, IndexOutsideItsRangeThrowsBeforeSending) {
  ExpectThrows([&] { g.QueryMeasure(eq, id, 7); }, "QueryMeasure::Element Num Error");
  ExpectThrows([&] { g.SetMeasure(eq, id, 0); }, "SetMeasure::Element Num Error");
  ExpectThrows([&] { g.SetLineFilter(eq, id, -1); }, "SetLineFilter::Element Num Error");
  ExpectThrows([&] { g.QueryDisplayItem(eq, id, 7); }, "QueryDisplayItem::Parameter Error");
  ExpectThrows([&] { g.SetRecordItemVoltage(eq, id, 10); }, "SetRecordItemVoltage::Parameter Error");
  ExpectThrows([&] { g.QueryRecordItemPower(eq, id, 0); }, "QueryRecordItemPower::Parameter Error");
  ExpectThrows([&] { g.QueryRecordItemMotor(eq, id, 4); }, "QueryRecordItemMotor::Parameter Error");
  ExpectThrows([&] { g.SetRecordItemAux(eq, id, 3); }, "SetRecordItemAux::Parameter Error");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(HspeedTest, SaveSendsEverySettingInOrderWhateverTheMask) {
  eq.ElementCount = 2;
  inst.ReplyToEveryQuery("0");
  g.Count = 10;
  g.Page = 1;  // pages count from 1
  EXPECT_EQ(g.Save(eq, id, eq.Display, 0), 0);
  const Commands all = {":HSP:COUN 10", ":HSP:DISP:COL:NUM 4", ":HSP:DISP:COL:ITEM1 NONE", ":HSP:DISP:COL:ITEM2 NONE",
                        ":HSP:DISP:PAGE 1", ":HSP:EXTS 0", ":HSP:FILT:HS OFF",
                        ":HSP:FILT:LINE:ELEM1 OFF", ":HSP:MEAS:U1 RMS", ":HSP:MEAS:I1 RMS",
                        ":HSP:FILT:LINE:ELEM2 OFF", ":HSP:MEAS:U2 RMS", ":HSP:MEAS:I2 RMS",
                        ":HSP:REC:FILE:ANAM OFF", ":HSP:REC:FILE:CONV:AUTO 0", ":HSP:REC:FILE:NAME \"\"",
                        ":HSP:REC:ITEM:AUX1 0", ":HSP:REC:ITEM:AUX2 0", ":HSP:REC:ITEM:U1 0", ":HSP:REC:ITEM:I1 0",
                        ":HSP:REC:ITEM:P1 0", ":HSP:REC:ITEM:U2 0", ":HSP:REC:ITEM:I2 0", ":HSP:REC:ITEM:P2 0",
                        ":HSP:REC:ITEM:UA 0", ":HSP:REC:ITEM:IA 0", ":HSP:REC:ITEM:PA 0", ":HSP:REC:ITEM:SPE 0",
                        ":HSP:REC:ITEM:TORQ 0", ":HSP:REC:ITEM:PM 0", ":HSP:REC:STAT 0", ":HSP:TRIG:LEV 0.0",
                        ":HSP:TRIG:MODE AUTO", ":HSP:TRIG:SLOP RISE", ":HSP:TRIG:SOUR U1"};
  EXPECT_EQ(Sets(), all);

  // While the capture is off only the settings without the status gate go.
  inst.ClearLog();
  inst.ReplyToEveryQuery("OFF");
  g.Status = 3;
  g.RecordFileName = QStringLiteral("HS01");
  g.Page = 1;
  EXPECT_EQ(g.Save(eq, id, eq.Display, -1), 0);
  EXPECT_EQ(Sets(), (Commands{":HSP:DISP:COL:NUM 4", ":HSP:DISP:COL:ITEM1 NONE", ":HSP:DISP:COL:ITEM2 NONE",
                              ":HSP:DISP:PAGE 1", ":HSP:REC:FILE:ANAM OFF", ":HSP:REC:FILE:CONV:AUTO 0",
                              ":HSP:REC:FILE:NAME \"HS01\"", ":HSP:TRIG:LEV 0.0", ":HSP:TRIG:MODE AUTO",
                              ":HSP:TRIG:SLOP RISE", ":HSP:TRIG:SOUR U1"}));
}

TEST_F(HspeedTest, ValuesWithoutAPlaceAreSkippedBySaveAndRefusedBySet) {
  eq.ElementCount = 1;
  inst.Reply(":HSP:REC:FILE:NAME?", "\"HS01\"");
  inst.ReplyToEveryQuery("0");
  g.RecordFileName = QStringLiteral("HS\t01");  // a control character, as a file may hold it
  g.MeasureI[0] = 4;
  g.TriggerSource = 3;  // beyond EXT of one element
  EXPECT_EQ(g.Save(eq, id, eq.Display, -1), 0);
  for (const std::string& s : Sets()) {
    EXPECT_NE(s.rfind(":HSP:REC:FILE:NAME ", 0), 0u) << s;
    EXPECT_NE(s.rfind(":HSP:MEAS:", 0), 0u) << s;
    EXPECT_NE(s.rfind(":HSP:TRIG:SOUR ", 0), 0u) << s;
  }
  EXPECT_EQ(g.RecordFileName, QStringLiteral("HS01"));  // read back
  EXPECT_EQ(g.MeasureI[0], 0);
  EXPECT_EQ(Posts(), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetRecordFileName::Parameter Error")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetMeasure::Parameter Error")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetTriggerSource::Parameter Error")), 1);

  inst.ClearLog();
  g.RecordFileName = QStringLiteral("A\nB");
  ExpectThrows([&] { g.SetRecordFileName(eq, id); }, "SetRecordFileName::Parameter Error");
  g.MeasureU[0] = -1;
  ExpectThrows([&] { g.SetMeasure(eq, id, 1); }, "SetMeasure::Parameter Error");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(HspeedTest, TriggerModeUnderTheAutoRateIsOffAndKeepsTheSavedModes) {
  inst.ReplyMatching(":HSP:TRIG:MODE\\?", "NORM");
  g.QueryTriggerMode(eq, id);
  EXPECT_EQ(g.TriggerMode, 1);
  EXPECT_EQ(g.SavedTriggerMode, 1);
  EXPECT_EQ(eq.Display.WaveTriggerMode, 1);
  EXPECT_EQ(eq.Display.SavedWaveTriggerMode, 1);

  eq.Rate.UpdateRateAutoOnOff = 256;
  g.QueryTriggerMode(eq, id);
  EXPECT_EQ(Sent().size(), 2u);  // still asked
  EXPECT_EQ(g.TriggerMode, 2);
  EXPECT_EQ(eq.Display.WaveTriggerMode, 2);
  EXPECT_EQ(g.SavedTriggerMode, 1);
  EXPECT_EQ(eq.Display.SavedWaveTriggerMode, 1);

  // The model's own AUTO flag does not count.
  eq.Rate.UpdateRateAutoOnOff = 0;
  eq.UpdateRateAuto = 1;
  g.QueryTriggerMode(eq, id);
  EXPECT_EQ(g.TriggerMode, 1);
}

// The level, slope and source the high-speed page reads are the waveform
// display's trigger too: the display group never keeps another.
TEST_F(HspeedTest, TriggerRepliesReachTheDisplaysCopyOfTheTrigger) {
  inst.Reply(":HSP:TRIG:LEV?", "-7.5");
  inst.Reply(":HSP:TRIG:SLOP?", "BOTH");
  inst.Reply(":HSP:TRIG:SOUR?", "I3");
  g.QueryTriggerLevel(eq, id);
  g.QueryTriggerSlope(eq, id);
  g.QueryTriggerSource(eq, id);
  EXPECT_EQ(g.TriggerLevel, -7.5);
  EXPECT_EQ(eq.Display.WaveTriggerLevel, -7.5);
  EXPECT_EQ(eq.Display.WaveTriggerSlope, 2);
  EXPECT_EQ(eq.Display.WaveTriggerSource, 5);
  // A level beyond the instrument's range is a garbled reply: neither copy
  // takes it.
  inst.Reply(":HSP:TRIG:LEV?", "250");
  EXPECT_FALSE(Thrown([&] { g.QueryTriggerLevel(eq, id); }).empty());
  EXPECT_EQ(eq.Display.WaveTriggerLevel, -7.5);
}

TEST_F(HspeedTest, LoadStopsAtAFailureWithOneLogLineAndOnePost) {
  inst.ReplyToEveryCommand("0");
  inst.NoReplyTo(2);  // ":HSP:COUN?"
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryCount::Error")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300::CHspeed")), 1);
  EXPECT_EQ(Reports(), 1);
}

TEST_F(HspeedTest, SettingsFileKeysRoundTrip) {
  eq.OptionHS = 0;  // the section is written and read without the option
  g.Captured = 7;
  g.ColumnItem[5] = 9;
  g.HsFilter = 0.5;
  g.LineFilter[0] = 1000.0;
  g.MeasureU[1] = 2;
  g.MeasureI[1] = 3;
  g.RecordFileName = QStringLiteral("HS \"01\"");
  g.RecordFilePath = QStringLiteral("USB/HS");
  g.RecordItemVoltage[8] = 1;
  g.RecordItemMotor[2] = 1;
  g.Status = 3;
  g.TriggerLevel = -2.5;
  g.TriggerMode = 2;
  g.SavedTriggerMode = 1;
  g.TriggerSource = 8;
  const QString file = File();
  const QString s = QStringLiteral("EQHSPEED1");
  g.EquipmentToFile(eq, file, s, nullptr);
  auto key = [&](const char* k) { return fw::GetPrivateProfileString(s, QLatin1String(k), QString(), file); };
  EXPECT_EQ(key("ColumnItem5"), QStringLiteral("9"));
  EXPECT_EQ(key("HsFilter"), QStringLiteral("0.500000"));
  EXPECT_EQ(key("Measure01"), QStringLiteral("2"));
  EXPECT_EQ(key("Measure11"), QStringLiteral("3"));
  EXPECT_EQ(key("RecordItemVoltage8"), QStringLiteral("1"));
  EXPECT_EQ(key("TriggerMode"), QStringLiteral("1"));  // the saved mode
  EXPECT_EQ(key("TriggerLevel"), QStringLiteral("-2.500000"));

  CEqQX7300 other;
  other.Hspeed.FileToEquipment(other, file, s);
  const Hspeed& o = other.Hspeed;
  EXPECT_EQ(o.Captured, 7);
  EXPECT_EQ(o.ColumnItem, g.ColumnItem);
  EXPECT_EQ(o.HsFilter, 0.5);
  EXPECT_EQ(o.LineFilter, g.LineFilter);
  EXPECT_EQ(o.MeasureU, g.MeasureU);
  EXPECT_EQ(o.MeasureI, g.MeasureI);
  EXPECT_EQ(o.RecordFileName, g.RecordFileName);
  EXPECT_EQ(o.RecordFilePath, g.RecordFilePath);
  EXPECT_EQ(o.RecordItemVoltage, g.RecordItemVoltage);
  EXPECT_EQ(o.RecordItemMotor, g.RecordItemMotor);
  EXPECT_EQ(o.Status, 3);
  EXPECT_EQ(o.TriggerLevel, -2.5);
  EXPECT_EQ(o.SavedTriggerMode, 1);
  EXPECT_EQ(o.TriggerMode, 1);
  EXPECT_EQ(o.TriggerSource, 8);

  other.Rate.UpdateRateAutoOnOff = 256;
  other.Hspeed.FileToEquipment(other, file, s);
  EXPECT_EQ(o.TriggerMode, 2);
  EXPECT_EQ(o.SavedTriggerMode, 1);

  // A file without the section: 0, 0.0 and empty texts.
  other.Hspeed.FileToEquipment(other, file, QStringLiteral("EQHSPEED4"));
  EXPECT_EQ(o.Captured, 0);
  EXPECT_EQ(o.HsFilter, 0.0);
  EXPECT_TRUE(o.RecordFileName.isEmpty());
  EXPECT_EQ(o.TriggerSource, 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(HspeedTest, SetupBlockFieldsGoldenValuesAndTheDisplayTrigger) {
  inst.ReplyToEveryQuery("0");
  g.Count = 100;
  g.ColumnNumber = 1;
  g.ColumnItem = {1, 2, 7, 9, 5, 6};
  g.HsFilter = 500.0;
  g.LineFilter = {1000.9, 2.0, 3.0, -4.7, 5.0, 6.0};
  g.MeasureU = {1, 1, 1, 1, 1, 1};
  g.MeasureI[0] = 7;  // no such mode: the block keeps its word
  g.RecordFileName = QString(300, QLatin1Char('n'));
  g.RecordItemVoltage = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  g.RecordItemPower = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  g.TriggerMode = 2;
  g.SavedTriggerMode = 1;
  g.TriggerSource = 8;  // EXT of four elements
  g.TriggerSlope = 2;
  g.TriggerLevel = -0.25;
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0xAA);
  groups::BlockWriter(block).I16(0x0E54, 0);
  EXPECT_EQ(g.SaveSetup(eq, id, eq.Display, block), 0);
  const groups::BlockReader io(block);
  EXPECT_EQ(io.Word32(0xB604), 100u);
  EXPECT_EQ(io.Word16(0xB94A), 1);
  EXPECT_EQ(io.Word16(0xB952), 0);  // choice - 1
  EXPECT_EQ(io.Word16(0xB958), 8);
  EXPECT_EQ(io.Word16(0xB95A), static_cast<std::int16_t>(0xAAAA));  // columns 5 and 6 of four left
  EXPECT_EQ(io.Word16(0xB634), 1);
  EXPECT_EQ(io.Word32(0xB638), 0xAAAAAAAAu);  // the filter value is never written
  EXPECT_EQ(static_cast<std::int32_t>(io.Word32(0xB970)), 1000);
  // A negative cut-off is none the instrument takes: the block keeps its
  // word and the value is skipped with its warning.
  EXPECT_EQ(io.Word32(0xB97C), 0xAAAAAAAAu);
  EXPECT_EQ(testlog::Count(QStringLiteral("LineFilter=-4.7")), 1);
  EXPECT_EQ(io.Word32(0xB980), 0xAAAAAAAAu);  // element 5 of four left
  EXPECT_EQ(io.Word16(0xB614), 1);
  EXPECT_EQ(io.Word16(0xB616), static_cast<std::int16_t>(0xAAAA));
  EXPECT_EQ(testlog::Count(QStringLiteral("MeasureI=7")), 1);
  EXPECT_EQ(io.Word16(0xB624), static_cast<std::int16_t>(0xAAAA));
  EXPECT_EQ(io.Word16(0xB65C + 2 * 5), 1);  // items 1 to n + n / 2 = 6
  EXPECT_EQ(io.Word16(0xB65C + 2 * 6), static_cast<std::int16_t>(0xAAAA));
  EXPECT_EQ(io.Word16(0xB68C + 2 * 6), static_cast<std::int16_t>(0xAAAA));
  EXPECT_EQ(block[0x773A + 256], 'n');  // the name cut to 257 bytes and its zero
  EXPECT_EQ(block[0x773A + 257], 0);
  EXPECT_EQ(io.Word16(0x6388), 1);  // the saved mode
  EXPECT_EQ(io.Word16(0x638A), 12);
  EXPECT_EQ(io.Word16(0x638E), 2);
  EXPECT_EQ(static_cast<std::int32_t>(io.Word32(0x6390)), -2);  // -0.25 x 10, truncated
  EXPECT_EQ(eq.Display.WaveTriggerMode, 2);
  EXPECT_EQ(eq.Display.WaveTriggerSource, 8);
  EXPECT_EQ(eq.Display.WaveTriggerLevel, -0.25);

  groups::BlockWriter(block).I32(0xB638, 500000);
  CEqQX7300 other;
  other.OptionHS = 1;
  other.ElementCount = 4;
  EXPECT_EQ(other.Hspeed.LoadSetup(other, id, other.Display, block), 0);
  const Hspeed& o = other.Hspeed;
  EXPECT_EQ(Sent(), (Commands{":HSP:CAPT?", ":HSP:REC:FILE:FREE?", ":HSP:REC:FILE:PATH?", ":HSP:REC:FILE:STAT?",
                              ":HSP:STAT?"}));
  EXPECT_EQ(o.Count, 100);
  EXPECT_EQ(o.ColumnItem[3], 9);
  EXPECT_EQ(o.HsFilter, 500.0);
  EXPECT_EQ(o.LineFilter[0], 1000.0);
  EXPECT_EQ(o.RecordFileName, QString(257, QLatin1Char('n')));
  EXPECT_EQ(o.TriggerLevel, -0.2);
  EXPECT_EQ(o.TriggerSource, 8);
  EXPECT_EQ(o.TriggerMode, 1);
  EXPECT_EQ(other.Display.WaveTriggerLevel, -0.2);
  EXPECT_EQ(other.Display.WaveTriggerSlope, 2);

  // A zero filter word is off whatever the value; the AUTO word turns the
  // trigger off in effect and keeps the block's mode saved.
  groups::BlockWriter w(block);
  w.I16(0xB634, 0);
  w.I16(0x0E54, 1);
  w.I32(0x6390, 25);
  other.Hspeed.LoadSetup(other, id, other.Display, block);
  EXPECT_EQ(o.HsFilter, 0.0);
  EXPECT_EQ(o.TriggerLevel, 2.5);
  EXPECT_EQ(o.TriggerMode, 2);
  EXPECT_EQ(other.Display.WaveTriggerMode, 2);
  EXPECT_EQ(o.SavedTriggerMode, 1);
}

}  // namespace
