/*
 * Loads small settings files into a configuration store and compares the view records, the calls
 * made to fake instruments and the rewritten files with fixed expectations. The fixture prepares
 * the store with one fake instrument at index 0; tests add, replace or clear instruments where
 * limits or transfers depend on them. The fakes added through the fixture write to one shared log,
 * so calls can be checked across instruments. Instrument answers have to be set before a load,
 * because the load uses them to bound what it reads and to choose how numeric items are sent.
 * Array indices count from 0 while file sections and keys count from 1, so Wave[1].Upper[21] is
 * Upper22 in WAVE2.
 */
#include "support/FakeApp.h"
#include "core/CConfigData.h"
#include "core/SettingsFile.h"
#include "framework/Archive.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <memory>

#include "instrument/ModelAbilities.h"

#include <QFile>

#include "ConfigTestSupport.h"

namespace view_settings_test_names {

using namespace configtest;

namespace {

class ViewSettings : public testing::Test {
 protected:
  // The store is initialized before the first instrument is put into it. Index 0 is therefore
  // occupied in each test until the test clears it.
  void SetUp() override {
    initStore(cfg);
    model = add(0);
  }

  // A model under `index` that writes the fixture's one log: the calls to
  // every model, in order.
  template <class Model = FakeEquipment>
  Model* add(int index) {
    Model* m = addModel<Model>(cfg, index);
    // Replaces a log per instrument by the shared one, which is what lets events() show calls to
    // different instruments in one sequence.
    m->UseLog(calls);
    return m;
  }
  QStringList events() const { return calls->Lines(); }

  // The numeric item sets the store made, as (mask, item, f, e, o).
  std::vector<std::array<int, 5>> numericSets() const {
    // Reads the instrument that the model pointer names, not the others in the store. A test that
    // clears the store and adds another fake has to assign the pointer again before calling this.
    // Mask 1 marks a record with the count, mask 2 one with an item.
    std::vector<std::array<int, 5>> out;
    for (const NumericGroup& r : model->Sent<NumericGroup>()) out.push_back({r.Mask, r.ItemIndex, r.Function, r.Element, r.Order});
    return out;
  }

  std::shared_ptr<FakeCallLog> calls = std::make_shared<FakeCallLog>();
  FakeApp app;
  CConfigData cfg;
  FakeEquipment* model = nullptr;
  // Refers into app, which therefore has to be declared, and so constructed, before this member.
  std::vector<int>& messages = app.messages;
};

TEST_F(ViewSettings, AFileThatNamesNothingGivesTheDefaults) {
  add(1);
  add(2);
  // The name stands for no settings file, so the values checked below are the ones the load
  // supplies by itself.
  ASSERT_TRUE(cfg.LoadMeasureViewSettings("dummy", false));
  const ViewSettingSet& v = cfg.MeasureViews;
  // A font value holds the size in the upper 16 bits and the font number in the lower 16: size 12
  // and font 3 give 786435.
  EXPECT_EQ(v.Numeric.Font, (12 << 16) | 3);
  EXPECT_EQ(v.Numeric.BackColor, 16777215);
  EXPECT_EQ(v.Numeric.SavePath, cfg.DataFolder);
  EXPECT_EQ(v.Numeric.FileName, "DEFAULT");
  EXPECT_EQ(v.Numeric.LineCount, 100000);
  EXPECT_EQ(v.Numeric.UpdateRate[0], 0);
  EXPECT_EQ(v.Numeric.UpdateRate[1], 1);
  EXPECT_EQ(v.Numeric.FuctionColum[25], -1);
  // Indices 0, 1 and 2 are occupied, which gives 1 + 2 + 4 = 7.
  EXPECT_EQ(v.Numeric.QXID, 7) << "one bit per registered instrument";
  EXPECT_EQ(v.Numeric.StartPosition, 1);
  // The first three traces start switched on and the fourth is off.
  EXPECT_EQ(v.NumericList[3].FuncTrace[2], 1);
  EXPECT_EQ(v.NumericList[3].FuncTrace[3], 0);
  EXPECT_EQ(v.NumericList[3].FuncFunction[4], 4);
  EXPECT_EQ(v.NumericList[0].OrderDataIndex[1], -1);
  EXPECT_EQ(v.Matrix[2].QXID, 1);
  EXPECT_EQ(v.Wave[1].Ch[1], 1);
  EXPECT_EQ(v.Wave[1].Ch[2], 0);
  EXPECT_EQ(v.Wave[1].Color[16], 65535) << "channel 17 takes the first colour again";
  EXPECT_EQ(v.Wave[1].Color[4], 255);
  EXPECT_DOUBLE_EQ(v.Wave[1].Lower[0], -1.0);
  EXPECT_FLOAT_EQ(v.Wave[1].VZoom[21], 1.0f);
  EXPECT_EQ(v.Trend.Function[15], 15);
  EXPECT_EQ(v.Trend.Trace[2], 1);
  EXPECT_EQ(v.Trend.Trace[3], 0);
  EXPECT_EQ(v.Bar[0].StartOrder, 0);
  EXPECT_EQ(v.Bar[0].EndOrder, 50);
  EXPECT_EQ(v.Vector[0].Trace[0], 1);
  EXPECT_EQ(v.Vector[0].Trace[1], 0);
  EXPECT_EQ(v.Vector[0].Numeric, 1);
  EXPECT_EQ(cfg.CopyResult, 1);
  EXPECT_EQ(cfg.ToolBarText, 1);
  EXPECT_EQ(cfg.AutoNaming, 1);
  EXPECT_EQ(cfg.ColumnWidths[0], -1);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ViewSettings, ValuesAreWidenedAndBoundedAsTheyAreRead) {
  // Each value here is incomplete or out of range in its own way: a font without a size, a start
  // order without an end order, a zero as second update rate, and an update rate of one number.
  const QString f = writeIni("values.cfg", {"[NUMERIC]", "Font=3", "StartOrder=7", "UpdateRate=2,0", "[NUMERICMATRIX2]",
                                            "Font=1310722", "[ANALYZENUMERIC]",
                                            "UpdateRate=5"});
  ASSERT_TRUE(cfg.LoadMeasureViewSettings(f, false));
  EXPECT_EQ(cfg.MeasureViews.Numeric.Font >> 16, 12);
  EXPECT_EQ(cfg.MeasureViews.Numeric.Font & 0xFFFF, 3);
  // 1310722 is 20 * 65536 + 2, so size 20 and font 2 are already there and the default size 12 is
  // not put in.
  EXPECT_EQ(cfg.MeasureViews.Matrix[1].Font, 1310722) << "a font with its size is read as it is";
  // The end order is not in the file and follows the start order up to 7, so that the range does
  // not end before it starts.
  EXPECT_EQ(cfg.MeasureViews.Numeric.EndOrder, 7);
  EXPECT_EQ(cfg.MeasureViews.Numeric.UpdateRate[0], 2);
  // The file's second number is 0, and the record holds 1 instead.
  EXPECT_EQ(cfg.MeasureViews.Numeric.UpdateRate[1], 1);
  ASSERT_TRUE(cfg.LoadAnalyzeViewSettings(f, false));
  EXPECT_EQ(cfg.AnalyzeViews.Numeric.UpdateRate[0], 0) << "one number reads as 0 and 1";
  EXPECT_EQ(cfg.AnalyzeViews.Numeric.UpdateRate[1], 1);
}

TEST_F(ViewSettings, BarOrdersAreKeptInsideTheInstrumentsLimits) {
  // The limits in force are a highest start of 40, a least width of 10 orders and a highest end of
  // 50. A null end leaves the key out of the file. For 20 to 25 the width counts both ends, so the
  // end moves to 20 + 10 - 1 = 29. For -1 to 60 the start is beyond 40 and becomes 0, and the end
  // is cut to 50.
  struct Case {
    const char* start;
    const char* end;
    int wantStart, wantEnd;
  } cases[] = {
      {"30", "5", 5, 30},    // swapped
      {"45", nullptr, 0, 50},  // start beyond the highest start
      {"20", "25", 20, 29},  // at least ten orders
      {"-1", "60", 0, 50},   // negative is a huge unsigned number
  };
  for (const Case& c : cases) {
    QStringList lines{"[BAR]", QString("StartOrder=") + c.start};
    if (c.end) lines << QString("EndOrder=") + c.end;
    ASSERT_TRUE(cfg.LoadMeasureViewSettings(writeIni("bar.cfg", lines), false));
    EXPECT_EQ(cfg.MeasureViews.Bar[0].StartOrder, c.wantStart) << c.start;
    EXPECT_EQ(cfg.MeasureViews.Bar[0].EndOrder, c.wantEnd) << c.start;
  }
  // Without a model object for the index the fixed limits 0, 40, 10, 50 apply.
  model->Value("GetFunctionIndex218", 491);
  // The three answers are, in this order, the highest start, the least width and the highest end.
  // They belong to index 0 alone.
  model->Value("GetFunctionIndex219", 11);
  model->Value("GetFunctionIndex220", 501);
  // Both sections ask for the same start. 100 lies below the 491 of the instrument at index 0 and
  // is kept; index 1 has no instrument, so 100 exceeds the fixed 40 and becomes 0.
  ASSERT_TRUE(cfg.LoadMeasureViewSettings(writeIni("bar.cfg", {"[BAR]", "StartOrder=100", "[BAR2]", "StartOrder=100"}), false));
  EXPECT_EQ(cfg.MeasureViews.Bar[0].StartOrder, 100);
  EXPECT_EQ(cfg.MeasureViews.Bar[1].StartOrder, 0);
}

// A run with one instrument reads the second bar section with the stand-in
// bounds and writes its file; a later run with two instruments of that model
// gives the second the orders of its own range (a fresh file) or the ones
// the file held before (a file of an earlier run with two), never the
// stand-in's 50 orders.
TEST_F(ViewSettings, AnAbsentInstrumentsStandInOrdersAreNotLeftForALaterRun) {
  const auto qx = [](FakeEquipment& m) {
    m.Value("GetFunctionIndex218", 491);
    m.Value("GetFunctionIndex219", 11);
    m.Value("GetFunctionIndex220", 501);
  };
  qx(*model);
  // The wanted orders are those of the second bar section once the second instrument is there: its
  // full range 0 to 501 if the file never had such a section, otherwise the 2 and 100 already in
  // the file.
  struct Case {
    const char* name;
    QStringList file;
    int wantStart, wantEnd;
  } cases[] = {
      {"fresh", {"[SYSTEM]", "Version=1.01"}, 0, 501},
      {"earlier run with two", {"[SYSTEM]", "Version=1.01", "[BAR2]", "StartOrder=2", "EndOrder=100"}, 2, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = writeIni(QStringLiteral("last.ini"), c.file);
    ASSERT_TRUE(cfg.LoadMeasureViewSettings(file, false));
    EXPECT_EQ(cfg.MeasureViews.Bar[0].EndOrder, 501);
    ASSERT_TRUE(cfg.SaveMeasureViewSettings(file));

    // The pointer deletes the instrument at the end of the pass, so the store's entry has to be
    // dropped before that. Dropping it also lets the next case start with one instrument again.
    const std::unique_ptr<FakeEquipment> second(add(1));
    qx(*second);
    ASSERT_TRUE(cfg.LoadMeasureViewSettings(file, false));
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(cfg.MeasureViews.Bar[i].StartOrder, i == 0 ? 0 : c.wantStart) << "QX" << i + 1;
      EXPECT_EQ(cfg.MeasureViews.Bar[i].EndOrder, i == 0 ? 501 : c.wantEnd) << "QX" << i + 1;
    }
    cfg.DropEquipmentEntry(1);
  }
}

TEST_F(ViewSettings, TracesAndListsAreCheckedAgainstTheInstruments) {
  // Row 1 carries the flag 0x4000 and the list ends at row 2, so the file's Function2=1 and
  // Function3=3 test the two reasons for refusing a function.
  model->SetFunctions({{.name = "U"}, {.name = "I", .attributes = 0x4000}, {.name = "P"}});
  // The general answer is set first, then the exceptions for elements 0 and 1.
  model->Value("IsElementValid", 0);  // elements 0 and 1 only
  model->Value("IsElementValid", 1, 0);
  model->Value("IsElementValid", 1, 1);
  model->Value("GetElementNum", 4);
  const QString f = writeIni(
      "checks.cfg", {"[TREND]", "Function1=2", "Function2=1", "Function3=3", "Element1=1", "Element2=5", "QXID1=0",
                     "QXID2=1", "[NUMERICLIST]", "Element=12", "OrderTrace1=1", "OrderFunction1=4", "OrderElement1=1",
                     "OrderTrace2=0", "[BAR]", "Trace1=1", "Function1=6", "Element1=9", "Trace2=0", "Trace3=1",
                     "Function3=4", "Element3=1"});
  ASSERT_TRUE(cfg.LoadMeasureViewSettings(f, false));
  const TrendViewSetting& t = cfg.MeasureViews.Trend;
  EXPECT_EQ(t.Function[0], 2);
  EXPECT_EQ(t.Function[1], 1) << "a flagged row falls back to the trace's default";
  EXPECT_EQ(t.Function[2], 2) << "beyond the list: the default";
  EXPECT_EQ(t.Element[0], 1);
  // Element 5 is not valid and becomes 0.
  EXPECT_EQ(t.Element[1], 0);
  EXPECT_EQ(t.QXID[1], 0) << "only one instrument is registered";
  // The value is a bit mask: 12 has bits 2 and 3 set. As element 2 is not valid, the mask falls
  // back to 1, which is element 0.
  EXPECT_EQ(cfg.MeasureViews.NumericList[0].Element, 1) << "lowest element 2 is not valid";
  EXPECT_EQ(cfg.MeasureViews.Bar[0].Element[0], 0);
  const auto& items = cfg.MeasureViews.NumericList[0].HarmonicItemSet;
  EXPECT_EQ(items, (std::set<std::uint32_t>{(4u << 16) | 1u, (6u << 16) | 0u})) << "order line 1, bar traces 1 and 3";

  model->Value("IsHarmonicsEnable", 1);
  ASSERT_TRUE(cfg.LoadMeasureViewSettings(f, false));
  EXPECT_EQ(cfg.MeasureViews.Trend.Function[2], 3) << "no function check with harmonics";
}

TEST_F(ViewSettings, ASettingsFileRoundTripsWithItsViewAndLayoutSections) {
  // Records away from every default.
  ViewSettingSet& m = cfg.MeasureViews;
  m.Numeric.Items = 3;
  m.Numeric.Font = (20 << 16) | 7;
  m.Numeric.SavePath = cfg.DataFolder;
  m.Numeric.FileName = "run \"A\"";
  m.Numeric.UpdateRate[0] = 1;
  m.Numeric.UpdateRate[1] = 15;
  m.Numeric.Comment = "line one\r\nline two";
  m.Numeric.FuctionColum[24] = 0x55;
  m.Numeric.EndOrder = 9;
  m.Numeric.QXIDMode = 1;
  m.Numeric.ColWidth[11] = 88;
  m.NumericList[2].ColWidth[7] = 61;
  m.NumericList[2].FuncElement[4] = 2;
  m.NumericList[2].OrderTrace[1] = 0;
  m.Matrix[3].MeasureMode = 0x15;
  m.Wave[1].Upper[21] = 123.456;
  m.Wave[1].Position[3] = -12.3456f;
  m.Wave[1].Color[0] = 0x123456;
  m.Wave[1].Windows = 4;
  m.Trend.Lower[15] = -0.5;
  m.Trend.Window[7] = 5;
  m.Trend.Function[0] = 1;
  m.Bar[2].VZoom[1] = 10.0f;
  // The bar orders are an instrument's: the third index holds one.
  FakeEquipment* third = add(2);
  third->Value("GetFunctionIndex218", 40);
  third->Value("GetFunctionIndex219", 10);
  third->Value("GetFunctionIndex220", 50);
  third->Value("IsElementValid", 1);
  m.Bar[2].StartOrder = 3;
  m.Bar[2].EndOrder = 40;
  m.Vector[3].IMag[1] = 2.5f;
  m.Vector[3].Numeric = 0;
  cfg.Settings.CalcConstVal[2] = "3.25";
  cfg.FileComment = "first\r\nsecond \"quoted\"";
  cfg.CopyResult = 4;
  cfg.ToolBarText = 0;
  cfg.ColumnWidths[3] = 140;
  const ViewSettingSet saved = m;

  // The layout on screen when the file is saved.
  {
    QFile lf(cfg.MeasureLayoutPath);
    ASSERT_TRUE(lf.open(QIODevice::WriteOnly));
    fw::Archive ar(lf, fw::Archive::Store);
    for (int v = 0; v < 7; ++v) ar.WriteInt32(v);
    for (int s = 0; s < 4; ++s) ar.WriteInt32(90 + s);
    ar.Close();
  }
  // The section already exists with another ConfigType, which shows that saving updates the key in
  // place.
  const QString file = writeIni("saved.cfg", {"[SYSTEM]", "ConfigType=2"});
  cfg.SaveMeasureViewSettings(file);
  EXPECT_EQ(ini(file, "SYSTEM", "ConfigType"), "3");
  EXPECT_EQ(ini(file, "SYSTEM", "AppVersion"), "PelmoraEfree Version 1.71");
  EXPECT_EQ(ini(file, "WAVE2", "Upper22"), "123.456");
  EXPECT_EQ(ini(file, "WAVE2", "Position4"), "-12.3456");
  EXPECT_EQ(ini(file, "VIEWLAYOUT7", "State"), "6");
  EXPECT_EQ(ini(file, "VIEWLAYOUT2", "Split2Y"), "93");
  EXPECT_EQ(ini(file, "VIEWLAYOUT0", "ToolBarText"), "0");
  // The line break of the comment becomes one tab, because an entry of the file has to stay on one
  // line.
  EXPECT_EQ(ReadFileComment(file), "first\tsecond \"quoted\"");

  // Records and single settings are emptied or set to other values, so the matches below can come
  // only from the file.
  cfg.MeasureViews = ViewSettingSet();
  cfg.Settings.CalcConstVal[2] = "1";
  cfg.CopyResult = cfg.ToolBarText = 9;
  cfg.ColumnWidths[3] = 0;
  cfg.DeleteViewLayout(QString());
  ASSERT_TRUE(cfg.LoadMeasureViewSettings(file, true));
  const ViewSettingSet& r = cfg.MeasureViews;
  EXPECT_EQ(r.Numeric.Items, 3);
  EXPECT_EQ(r.Numeric.Font, saved.Numeric.Font);
  EXPECT_EQ(r.Numeric.FileName, "run \"A\"");
  EXPECT_EQ(r.Numeric.UpdateRate[1], 15);
  EXPECT_EQ(r.Numeric.Comment, "line one\tline two") << "line breaks are kept as tabs";
  EXPECT_EQ(r.Numeric.FuctionColum[24], 0x55);
  EXPECT_EQ(r.Numeric.EndOrder, 9);
  EXPECT_EQ(r.Numeric.QXIDMode, 1);
  EXPECT_EQ(r.Numeric.ColWidth[11], 88);
  EXPECT_EQ(r.NumericList[2].ColWidth[7], 61);
  EXPECT_EQ(r.NumericList[2].FuncElement[4], 2);
  EXPECT_EQ(r.NumericList[2].OrderTrace[1], 0);
  EXPECT_EQ(r.Matrix[3].MeasureMode, 0x15);
  EXPECT_DOUBLE_EQ(r.Wave[1].Upper[21], 123.456);
  EXPECT_FLOAT_EQ(r.Wave[1].Position[3], -12.3456f);
  EXPECT_EQ(r.Wave[1].Color[0], 0x123456);
  EXPECT_EQ(r.Wave[1].Windows, 4);
  EXPECT_DOUBLE_EQ(r.Trend.Lower[15], -0.5);
  EXPECT_EQ(r.Trend.Window[7], 5);
  EXPECT_FLOAT_EQ(r.Bar[2].VZoom[1], 10.0f);
  EXPECT_EQ(r.Bar[2].StartOrder, 3);
  EXPECT_EQ(r.Bar[2].EndOrder, 40);
  EXPECT_FLOAT_EQ(r.Vector[3].IMag[1], 2.5f);
  EXPECT_EQ(r.Vector[3].Numeric, 0);
  EXPECT_EQ(cfg.Settings.CalcConstVal[2], "3.25");
  EXPECT_EQ(cfg.CopyResult, 4);
  EXPECT_EQ(cfg.ToolBarText, 0);
  EXPECT_EQ(cfg.ColumnWidths[3], 140);
  // The file holds the quotes doubled. ReadFileComment above gives them back single, while the
  // load leaves them doubled in the store.
  EXPECT_EQ(cfg.FileComment, "first\tsecond \"\"quoted\"\"") << "read as it stands";
  // With the layout: the file's layout is now the application's and on screen.
  EXPECT_EQ(ini(cfg.SettingsFilePath, "VIEWLAYOUT2", "Split2Y"), "93");
}

TEST_F(ViewSettings, ANewerFileIsRefusedAndNoModelReadsNothing) {
  cfg.MeasureViews.Numeric.Items = 4;
  cfg.Settings.CalcConstVal[0] = "keep";
  // Version 1.02 is refused, while files with 1.01 are read elsewhere in these tests. The other
  // keys differ from the values set above, so reading any of the checked ones would show.
  const QString f = writeIni("newer.cfg", {"[SYSTEM]", "Version=1.02", "CalcConstVal=9,9,9,9,9", "[NUMERIC]", "Items=1"});
  EXPECT_FALSE(cfg.LoadMeasureViewSettings(f, false));
  EXPECT_EQ(messages, std::vector<int>({501}));
  EXPECT_EQ(cfg.MeasureViews.Numeric.Items, 4);
  EXPECT_EQ(cfg.Settings.CalcConstVal[0], "keep") << "nothing but the version is read";
  // Loading the style of a single view refuses the file for the same version.
  EXPECT_FALSE(cfg.LoadMeasureViewStyle(ViewKindNumeric, f));

  // From here on the store is empty. The load still returns false, but now only after it has read
  // the constants of the SYSTEM section; Items keeps its 4.
  cfg.ClearEquipments();
  const QString g = writeIni("nomodel.cfg", {"[SYSTEM]", "CalcConstVal=7,7,7,7,7", "[NUMERIC]", "Items=1"});
  EXPECT_FALSE(cfg.LoadMeasureViewSettings(g, false));
  EXPECT_EQ(cfg.Settings.CalcConstVal[0], "7");
  EXPECT_EQ(cfg.MeasureViews.Numeric.Items, 4);
}

// The views' looks never stay unread: without any registered instrument
// (the program's start before its first connection) they still come from
// the file or its defaults, and a file written from unread records (text
// and background both black, no line count) is read as readable defaults.
TEST_F(ViewSettings, TheViewsLooksAreReadableWithoutAnInstrumentAndFromAFileOfEmptyRecords) {
  cfg.ClearEquipments();
  cfg.MeasureViews.Numeric = NumericViewSetting{};
  // The result is false because no instrument is registered, yet the looks have been filled in by
  // then. A caller cannot take false to mean that the records are unchanged.
  EXPECT_FALSE(cfg.LoadMeasureViewSettings("dummy", false));
  EXPECT_EQ(cfg.MeasureViews.Numeric.Font, (12 << 16) | 3);
  EXPECT_EQ(cfg.MeasureViews.Numeric.TextColor, 0);
  EXPECT_EQ(cfg.MeasureViews.Numeric.BackColor, 16777215);
  EXPECT_EQ(cfg.MeasureViews.Numeric.LineCount, 100000);
  EXPECT_EQ(cfg.MeasureViews.Numeric.AutoSaving, 1);

  model = add(0);
  // Both sections have equal text and background colours, black in one and 255 in the other, so
  // equality is tested and not just zero. 393216 is 6 * 65536, a font with size 6 and number 0.
  const QString f = writeIni("empty-records.cfg", {"[NUMERIC]", "Font=393216", "TextColor=0", "BackColor=0",
                                                   "LineCount=0", "[NUMERICMATRIX]", "TextColor=255", "BackColor=255"});
  ASSERT_TRUE(cfg.LoadMeasureViewSettings(f, false));
  EXPECT_EQ(cfg.MeasureViews.Numeric.TextColor, 0);
  EXPECT_EQ(cfg.MeasureViews.Numeric.BackColor, 16777215);
  EXPECT_EQ(cfg.MeasureViews.Numeric.LineCount, 100000);
  // Only the difference is required here, not which of the two colours is replaced.
  EXPECT_NE(cfg.MeasureViews.Matrix[0].TextColor, cfg.MeasureViews.Matrix[0].BackColor);
}

TEST_F(ViewSettings, NumericItemsGoToTheInstrumentOneByOne) {
  const QString f = writeIni("items.cfg", {"[NUMERIC]", "NumNormItemNum=3", "NumNormItem1=1,2,3", "NumNormItem2=4,5,6",
                                           "NumNormItem3=7,8,9"});
  // An instrument that refuses item 1.
  struct RefusingItem : FakeEquipment {
    int SetNumeric(NumericGroup* r) override {
      // The base class is called first so that the refused item is recorded too. That is why the
      // list below has three entries although only one item was accepted.
      const int result = FakeEquipment::SetNumeric(r);
      return r->Mask == 2 && r->ItemIndex == 1 ? 1 : result;
    }
  };
  cfg.ClearEquipments();
  model = add<RefusingItem>(0);
  ASSERT_TRUE(cfg.LoadMeasureViewSettings(f, false));
  const auto sets = numericSets();
  ASSERT_EQ(sets.size(), 3u) << "the count, item 0, then the failing item 1 ends the items";
  EXPECT_EQ(sets[0][0], 1);
  EXPECT_EQ((std::array<int, 5>{2, 0, 1, 2, 3}), sets[1]);
  // The refused item is the last one sent: 7,8,9 of the third item never goes out.
  EXPECT_EQ(sets[2][1], 1);
  // A refused item ends the item list but not the load; the later transfers still take place.
  EXPECT_TRUE(events().contains("TrendToNumeric 0"));
  EXPECT_TRUE(events().contains("SetNumericListParam"));
}

TEST_F(ViewSettings, OldFilesOnExtendedInstrumentsSwapTheItemNumbers) {
  // The three answers together describe an instrument with the extended item range, and version
  // 1.00 marks the file as old. Both are needed for the exchange of numbers.
  model->Value("IsNumericItemExtend", 1);
  model->Value("GetNumNormItemMax", 900);
  model->Value("GetNumNormItemLimit", 1000);
  const QString f = writeIni("old.cfg", {"[SYSTEM]", "Version=1.00", "[NUMERIC]", "NumNormItemNum=5", "NumNormItem901=9,0,1",
                                         "NumNormItem201=2,0,1", "NumNormItem300=3,0,0"});
  ASSERT_TRUE(cfg.LoadMeasureViewSettings(f, false));
  const auto sets = numericSets();
  // One record for the count and one for each of the 1000 items up to the limit, although the file
  // names a count of 5. With the count at position 0, item N stands at position N and carries the
  // index N - 1.
  ASSERT_EQ(sets.size(), 1001u);
  EXPECT_EQ(sets[0][0], 1);
  EXPECT_EQ((std::array<int, 5>{2, 200, 9, 0, 1}), sets[201]) << "item 201 from key 901";
  EXPECT_EQ((std::array<int, 5>{2, 900, 2, 0, 1}), sets[901]) << "item 901 from key 201";
  // Item 300 comes from key 300: this number is not exchanged.
  EXPECT_EQ((std::array<int, 5>{2, 299, 3, 0, 0}), sets[300]);
}

TEST_F(ViewSettings, TheNumericSetupBlockCarriesCountAndItemsAtTheirPlaces) {
  // A QX7300E, whose driver answers that it takes the setup block.
  model->IdentReply = QStringLiteral("PELMORA,QX7304E,91K000000,F2.41");
  // Asked after the identification reply is set, since the abilities below are registered for the
  // kind that this instrument reports.
  const int kind = model->GetEquipmentKind();
  ModelAbilities blockModel = AbilitiesOf(-1);
  blockModel.views.takesNumericItemsAsBlock = true;
  RegisterModelAbilities(kind, blockModel);
  const int registered[] = {kind};
  // The registration is not part of the fixture and would stay for later tests. The guard removes
  // it when the test ends, also when a failed ASSERT leaves early.
  const auto cleared = qScopeGuard([&] { ClearModelAbilities(registered); });
  model->KeepNumericSetup(3013);  // the whole block, 6026 bytes
  const QString f = writeIni("block.cfg", {"[NUMERIC]", "NumNormItemNum=999999", "NumNormItem1=1,2,3", "NumNormItem256=7,8,9",
                                           "NumNormItem1000=4,5,6"});
  ASSERT_TRUE(cfg.LoadMeasureViewSettings(f, false));
  // The block replaces the single item calls completely.
  EXPECT_TRUE(numericSets().empty());
  EXPECT_EQ(model->Log().filter("SetNumericSetup"), QStringList({"SetNumericSetup 0 255"}))
      << "the count is bounded by the instrument's limit";
  // The block's words, numbered as the model reads them: the count, then
  // item P's three numbers from word 2 + 3P, behind a gap from item 256 on.
  std::vector<std::uint16_t> block = model->SentNumericSetup();
  ASSERT_EQ(block.size(), 3013u);
  // Words are read as signed numbers, so 0xFFFF shows as -1. The lambda refers to the block
  // variable and therefore sees the second block after it is assigned below.
  auto word = [&](int at) { return int(std::int16_t(block[std::size_t(at)])); };
  EXPECT_EQ(word(0), 255);
  EXPECT_EQ(word(1), 0);
  EXPECT_EQ(word(2), 1);
  EXPECT_EQ(word(4), 3);
  // Item 2 starts at word 2 + 3 * 1 = 5, and the file has no entry for it.
  EXPECT_EQ(word(5), -1) << "a missing item is -1,-1,-1";
  // Item 256 (P = 255) lies behind the first gap of 9 words: beyond the
  // bounded count, so it is not there.
  EXPECT_EQ(word(2 + 3 * 255 + 9), 0);
  EXPECT_EQ(word(3012), 0);

  model->Value("GetNumNormItemLimit", 1000);
  ASSERT_TRUE(cfg.LoadMeasureViewSettings(f, false));
  block = model->SentNumericSetup();
  ASSERT_EQ(block.size(), 3013u);
  // The raised limit lets item 256 through: 2 + 3 * 255 + 9 = 776 holds its first number, 7, and
  // word 778 its third, 9.
  EXPECT_EQ(word(2 + 3 * 255 + 9), 7);
  EXPECT_EQ(word(2 + 3 * 255 + 11), 9);
  // Without gaps item 1000 would end at word 2 + 3 * 999 + 2 = 3001. The gaps before it add 11
  // words, which gives 3012.
  EXPECT_EQ(word(3012), 6) << "item 1000 ends the block: its last word";
}

TEST_F(ViewSettings, OldQX9600FilesLackTheTwentyThirdColumn) {
  // The model of the files' kind 17 says from which program version its
  // files hold the twenty-third column.
  ModelAbilities qx9600 = AbilitiesOf(-1);
  qx9600.equipment.viewColumnsChangedIn = 1.51;
  // Registered for the kind that the files name in EqType, not for the fixture's own instrument.
  RegisterModelAbilities(17, qx9600);
  const int registered[] = {17};
  const auto cleared = qScopeGuard([&] { ClearModelAbilities(registered); });
  const QStringList columns = {"[NUMERIC]", "FuctionColum23=23", "FuctionColum24=24", "FuctionColum26=26"};
  ASSERT_TRUE(cfg.LoadMeasureViewSettings(
      writeIni("old9600.cfg", QStringList{"[EQVERSION1]", "EqType=17", "[SYSTEM]", "AppVersion=PelmoraEfree Version 1.50"} + columns),
      false));
  // In an older file the numbering from column 23 on is one short: key 23 fills index 23, and
  // index 22 stays at -1 as the column the file does not know.
  EXPECT_EQ(cfg.MeasureViews.Numeric.FuctionColum[22], -1);
  EXPECT_EQ(cfg.MeasureViews.Numeric.FuctionColum[23], 23);
  EXPECT_EQ(cfg.MeasureViews.Numeric.FuctionColum[25], -1);
  ASSERT_TRUE(cfg.LoadMeasureViewSettings(
      writeIni("new9600.cfg", QStringList{"[EQVERSION1]", "EqType=17", "[SYSTEM]", "AppVersion=PelmoraEfree Version 1.51"} + columns),
      false));
  // A file of exactly version 1.51 already counts as new, and key 23 fills index 22 as usual.
  EXPECT_EQ(cfg.MeasureViews.Numeric.FuctionColum[22], 23);
  EXPECT_EQ(cfg.MeasureViews.Numeric.FuctionColum[23], 24);
}

TEST_F(ViewSettings, EachSideAsksForDefaultColoursOfWaveSectionsWithoutThem) {
  add(1);
  const QString f = writeIni("colors.cfg", {"[WAVE]", "Color1=255", "[ANALYZEWAVE]", "Color1=255"});
  ASSERT_TRUE(cfg.LoadMeasureViewSettings(f, false));
  ASSERT_TRUE(cfg.LoadAnalyzeViewSettings(f, false));
  // Only the second wave section lacks colours, hence the 1 in both calls. The last number is 0
  // for the measure side and 1 for the analyze side.
  EXPECT_EQ(events().filter("InitializeColor"), QStringList({"InitializeColor 1 0", "InitializeColor 1 1"}));
  // Two instruments get one call each from the measure load.
  EXPECT_EQ(events().filter("TrendToNumeric").size(), 2) << "the analyze side sends nothing";
}

TEST_F(ViewSettings, DisplaySettingsReadTheMeasureSectionsIntoTheAnalyzeRecords) {
  // The two trend sections differ, so the 3 expected below shows that the measure section is the
  // one read.
  const QString f = writeIni("display.cfg", {"[SYSTEM]", "Version=9.99", "[NUMERIC]", "Items=2", "FileName=x", "[TREND]",
                                             "Windows=3", "[ANALYZETREND]", "Windows=5", "[FILESETUP]", "AutoNaming=0"});
  cfg.AutoNaming = 1;
  EXPECT_FALSE(cfg.LoadDisplaySettings(QString()));
  ASSERT_TRUE(cfg.LoadDisplaySettings(f)) << "no version check";
  EXPECT_EQ(cfg.AnalyzeViews.Numeric.Items, 2);
  EXPECT_EQ(cfg.AnalyzeViews.Numeric.FileName, "") << "only Items, Font, colours and SavePath";
  EXPECT_EQ(cfg.AnalyzeViews.Trend.Windows, 3);
  // The measure records themselves stay untouched, although their sections are the source.
  EXPECT_EQ(cfg.MeasureViews.Trend.Windows, 0);
  // The file says 0, but this load does not take over the FILESETUP section.
  EXPECT_EQ(cfg.AutoNaming, 1);
  EXPECT_TRUE(events().filter("InitializeColor").isEmpty());
}

TEST_F(ViewSettings, DummyLayoutLeavesTheApplicationsLayoutSectionsAlone) {
  // A value is planted first, because a missing section could not show whether the layout was
  // overwritten.
  fw::WritePrivateProfileString("VIEWLAYOUT1", "State", "5", cfg.SettingsFilePath);
  EXPECT_TRUE(cfg.LoadMeasureLayoutFile("dummy"));
  EXPECT_EQ(ini(cfg.SettingsFilePath, "VIEWLAYOUT1", "State"), "5");
  // The name is not treated as a path either: no file of that name appears in the current folder.
  EXPECT_FALSE(QFile::exists(QDir::current().filePath("dummy")));
}

}  // namespace

}  // namespace view_settings_test_names
