// The files the configuration store writes, byte for byte: a fixed set of
// records away from every default is written into a new file and must give
// the golden file under tests/fixtures/golden/; the golden file read back
// gives the records again.
//
// After a deliberate change of a file's format, PE_UPDATE_GOLDEN=1 writes the
// golden files from the code instead of comparing.

#include <gtest/gtest.h>

#include <QFile>

#include <array>

#include "ConfigTestSupport.h"
#include "core/CConfigData.h"
#include "framework/Archive.h"
#include "support/FakeApp.h"
#include "support/TestFiles.h"

namespace settings_golden_test {

using namespace configtest;

namespace {

// Used for comparing as well as for updating, so both work on the same file.
QString goldenPath(const char* name) {
  return testenv::fixturesDir() + QStringLiteral("/golden/") + QString::fromLatin1(name);
}

// The file `produced` against the golden file `name`; the first differing
// line is shown.
void expectGolden(const QString& produced, const char* name) {
  const QByteArray got = testfiles::get(produced);
  // In update mode the produced bytes become the golden file and the function returns without
  // comparing, so a run in this mode proves nothing about the format.
  if (qEnvironmentVariableIsSet("PE_UPDATE_GOLDEN")) {
    QDir().mkpath(testenv::fixturesDir() + QStringLiteral("/golden"));
    testfiles::put(goldenPath(name), got);
    return;
  }
  const QByteArray want = testfiles::get(goldenPath(name));
  if (got == want) return;
  const QList<QByteArray> a = got.split('\n'), b = want.split('\n');
  // Runs to the longer of the two lists, and "<end>" stands in for a line the shorter one lacks.
  // Lines are compared with their blanks and carriage returns; the trimming is for the message
  // alone.
  for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
    const QByteArray x = i < a.size() ? a[i] : QByteArray("<end>"), y = i < b.size() ? b[i] : QByteArray("<end>");
    if (x != y) {
      ADD_FAILURE() << name << " differs at line " << i + 1 << ": written \"" << x.trimmed().toStdString()
                    << "\", golden \"" << y.trimmed().toStdString() << "\"";
      return;
    }
  }
  ADD_FAILURE() << name << " differs in its line ends";
}

// A copy of the golden file to read from.
QString goldenCopy(const char* name) {
  // Loading works on a copy, so that nothing a loader might write can reach the fixture.
  const QString copy = path(QStringLiteral("golden-") + QString::fromLatin1(name));
  testfiles::put(copy, testfiles::get(goldenPath(name)));
  return copy;
}

// Numbers away from every default, the same on every run.
struct Filler {
  // The state behind every draw: it starts at 11 and grows by 7, giving 18, 25, 32 and so on. Each
  // value therefore depends on how many draws came before it, and adding, removing or moving one
  // draw changes all later values and with them the golden files.
  int n = 11;
  int next() { return n += 7; }
  // Since each draw adds exactly 7, the quotient grows by one and the flags alternate: 18 / 7 is 2
  // and gives 0, 25 / 7 is 3 and gives 1.
  int flag() { return next() / 7 % 2; }
  template <std::size_t N>
  void ints(int (&a)[N]) {
    // The array is taken by reference, so its length comes from the type and no count can go out
    // of step with the record.
    for (int& x : a) x = next();
  }
  template <std::size_t N>
  void flags(int (&a)[N]) {
    for (int& x : a) x = flag();
  }
  // Eighths: exact in every written format.
  template <typename T, std::size_t N>
  void reals(T (&a)[N]) {
    // A draw of 18 gives 18 * 0.125 - 20 = -17.75. The remainder keeps the results between -20 and
    // 29.875, so negative values are covered too.
    for (T& x : a) x = T(next() % 400) * T(0.125) - T(20);
  }
  int font() {
    // The size lies between 6 and 45 and goes into the upper 16 bits, with a number from 0 to 15
    // below it. From a new Filler the draws 18 and 25 give size 24 and low part 9, packed as
    // 1572873. With both draws in one expression the compiler could take them in either order, as
    // | does not fix it.
    const int size = next() % 40 + 6;  // drawn first: the golden files hold this order
    return size << 16 | next() % 16;
  }
  void look(int& font, int& text, int& back) {
    // The parameter hides the method of the same name, hence this->.
    font = this->font();
    text = next();
    back = next();
  }
};

// Fills one side's records from the shared sequence, so the order of the statements is part of the
// golden files. A value chosen here must also pass through loading unchanged, because the view
// settings test writes the loaded records again and expects the same bytes. Where a field accepts
// a limited range, use a constant or a remainder rather than a bare draw.
void fillViews(ViewSettingSet& s, Filler& f) {
  NumericViewSetting& n = s.Numeric;
  n.Items = 3;
  f.look(n.Font, n.TextColor, n.BackColor);
  n.SavePath = QStringLiteral("/");
  n.FileName = QStringLiteral("run 7");
  n.LineCount = f.next();
  n.AutoNaming = 0;
  n.AutoSaving = 2;
  n.UpdateRate[0] = 4;
  n.UpdateRate[1] = 25;
  n.StopTimer = f.next();
  // Holds a line break, so the comment has to survive being kept in a key of a single line.
  n.Comment = QStringLiteral("two\r\nlines");
  n.FuctionMode = f.next();
  f.ints(n.FuctionColum);
  n.ElementMode = 0;
  n.Element = f.next();
  n.Sigmat = f.next();
  n.OrderMode = 0;
  n.StartOrder = 4;
  n.EndOrder = 31;
  n.QXIDMode = 1;
  n.QXID = 5;
  n.StartPosition = 17;
  f.ints(n.ColWidth);
  for (int i = 0; i < kViewEquipments; ++i) {
    NumericListViewSetting& l = s.NumericList[i];
    f.look(l.Font, l.TextColor, l.BackColor);
    l.Fuction = f.next();
    // A different bit for each list, so that values stored under the wrong list would show.
    l.Element = 1 << i;
    l.QXID = i;
    f.ints(l.ColWidth);
    f.flags(l.FuncTrace);
    f.ints(l.FuncFunction);
    f.ints(l.FuncElement);
    f.flags(l.OrderTrace);
    f.ints(l.OrderFunction);
    f.ints(l.OrderElement);

    MatrixViewSetting& m = s.Matrix[i];
    f.look(m.Font, m.TextColor, m.BackColor);
    m.QXID = f.next();
    f.ints(m.ColWidth);
    m.MeasureMode = f.next() % 32;

    WaveViewSetting& w = s.Wave[i];
    w.AutoRange = f.flag();
    w.Windows = f.next() % 6;
    w.Graticule = f.next() % 3;
    w.YScale = f.flag();
    f.flags(w.Ch);
    f.ints(w.QXID);
    f.reals(w.Upper);
    f.reals(w.Lower);
    f.reals(w.Position);
    f.ints(w.Color);
    f.ints(w.Window);
    f.reals(w.VZoom);

    BarViewSetting& b = s.Bar[i];
    f.flags(b.Trace);
    f.ints(b.Function);
    f.ints(b.Element);
    f.reals(b.VZoom);
    f.flags(b.YScaleType);
    f.ints(b.Color);
    // Start and end move together, 30 apart: i = 1 gives 5 and 35. Both differ from list to list,
    // so a mixed-up index shows in the file.
    b.StartOrder = 5 * i;  // inside the fixed limits 0, 40, 10, 50
    b.EndOrder = 30 + 5 * i;

    VectorViewSetting& v = s.Vector[i];
    f.flags(v.Trace);
    f.ints(v.Object);
    f.reals(v.UMag);
    f.reals(v.IMag);
    v.Window = f.next() % 3;
    v.Numeric = 0;
  }
  TrendViewSetting& t = s.Trend;
  t.AutoRange = 0;
  t.Windows = 4;
  t.Graticule = 2;
  t.YScale = 0;
  f.flags(t.Trace);
  f.ints(t.Function);
  f.ints(t.Element);
  f.ints(t.Order);
  // The remainder keeps the index below kMaxEquipments, and SetUp puts a model at each of those
  // places.
  for (int& q : t.QXID) q = f.next() % kMaxEquipments;  // every one registered
  f.reals(t.Upper);
  f.reals(t.Lower);
  f.ints(t.Color);
  f.ints(t.Window);
}

// A layout file: entries 0 and 1 open, the others closed, the splitter values.
void writeLayoutFile(const QString& file, int seed) {
  QFile lf(file);
  // ASSERT_TRUE leaves this function alone, not the calling test, and it needs the function to
  // return void.
  ASSERT_TRUE(lf.open(QIODevice::WriteOnly | QIODevice::Truncate));
  fw::Archive ar(lf, fw::Archive::Store);
  for (int v = 0; v < 7; ++v) {
    // An open entry is its index with the top bit set, followed by ten numbers; a closed one is
    // the bare index. Entry 1 with seed 500 is 0x80000001 and then 510 to 519. The sum is built
    // unsigned, because the top bit does not fit a positive int32.
    ar.WriteInt32(v < 2 ? std::int32_t(0x80000000u | unsigned(v)) : v);
    if (v < 2)
      for (int k = 0; k < 10; ++k) ar.WriteInt32(seed + 10 * v + k);
  }
  // Four values follow the seven entries, 600 to 603 for seed 500, clear of the numbers used by
  // the open entries.
  for (int s = 0; s < 4; ++s) ar.WriteInt32(seed + 100 + s);
  ar.Close();
}

class SettingsGolden : public testing::Test {
 protected:
  // Sets up a store with a model at every index, since the trend settings may name any of them.
  // The tests rely on particular ones: 0 is the source of numeric items and of the transfer, 2
  // receives the transfer, and 3 receives the numeric items of a loaded view file.
  void SetUp() override {
    initStore(cfg);
    for (int i = 0; i < kMaxEquipments; ++i) {
      models[i] = addModel(cfg, i);
      models[i]->Value("IsHarmonicsEnable", 1);  // trend functions are taken as written
    }
    // Language name and file are fixed, so that whatever is written about them is the same on
    // every machine.
    cfg.LanguageHooks.SelectedLanguageName = [](const CConfigData&) { return QStringLiteral("English"); };
    cfg.Settings.CurrentLanguageFile = QStringLiteral("EN.lng");
  }

  // Store values of the view settings files away from their defaults.
  void fillStore() {
    // One sequence runs through both sides and then the column widths. The analyze records thus
    // differ from the measure records, and a mix-up of the two sides would change the output.
    Filler f;
    fillViews(cfg.MeasureViews, f);
    fillViews(cfg.AnalyzeViews, f);
    // Constants 0, 2 and 4 are changed while the others keep their values, so a shift by one place
    // shows. They are held as text, which lets forms such as 5e-3 be covered.
    cfg.Settings.CalcConstVal[0] = "1.5";
    cfg.Settings.CalcConstVal[2] = "3.25";
    cfg.Settings.CalcConstVal[4] = "5e-3";
    cfg.FileLocation = QStringLiteral("/");
    cfg.AutoNaming = 0;
    f.ints(cfg.ColumnWidths);
    cfg.FileComment = QStringLiteral("first\r\nsecond");
    cfg.CopyResult = 5;
    cfg.ToolBarText = 0;
  }

  // Puts back values that differ from those of fillStore, for instance AutoNaming 1 against 0 and
  // CopyResult 9 against 5. A field that loading forgets then keeps its cleared value and spoils
  // the comparison. A new field in fillStore needs its counterpart here.
  void clearStore() {
    cfg.MeasureViews = ViewSettingSet();
    cfg.AnalyzeViews = ViewSettingSet();
    for (QString& c : cfg.Settings.CalcConstVal) c = QStringLiteral("1");
    cfg.FileLocation.clear();
    cfg.AutoNaming = 1;
    for (int& w : cfg.ColumnWidths) w = 0;
    cfg.FileComment.clear();
    cfg.CopyResult = cfg.ToolBarText = 9;
  }

  FakeApp app;
  CConfigData cfg;
  // Null until SetUp fills it. The fixture never deletes the models.
  FakeEquipment* models[kMaxEquipments] = {};
};

// The instrument's numeric items that the view settings file carries.
void scriptNumericItems(FakeEquipment& model) {
  // The mask bits are tested one by one, so a read can ask for the count, an item or both. Item
  // index 2 answers 201, 211, 221.
  model.OnGet<NumericGroup>([](NumericGroup& r, int) {
    if (r.Mask & groupmask::kNumericCount) r.ItemCount = 3;
    if (r.Mask & groupmask::kNumericItem)
      r.Function = 100 * r.ItemIndex + 1, r.Element = 100 * r.ItemIndex + 11, r.Order = 100 * r.ItemIndex + 21;
    return 0;
  });
}

TEST_F(SettingsGolden, ViewSettingsFilesOfBothSides) {
  // Both sides go through the same steps, and the flag picks the matching functions, layout path
  // and seed.
  struct Side {
    const char* golden;
    bool analyze;
  } sides[] = {{"ViewSettingsMeasure.cfg", false}, {"ViewSettingsAnalyze.cfg", true}};
  for (const Side& side : sides) {
    SCOPED_TRACE(side.golden);
    const QString layoutPath = side.analyze ? cfg.AnalyzeLayoutPath : cfg.MeasureLayoutPath;
    auto save = [&](const QString& f) {
      side.analyze ? cfg.SaveAnalyzeViewSettings(f) : cfg.SaveMeasureViewSettings(f);
    };
    auto load = [&](const QString& f) {
      return side.analyze ? cfg.LoadAnalyzeViewSettings(f, true) : cfg.LoadMeasureViewSettings(f, true);
    };
    fillStore();
    scriptNumericItems(*models[0]);
    // The layout has to be on disk before saving, since the settings file carries it too. The
    // seeds differ, so the layout of one side cannot pass for that of the other.
    writeLayoutFile(layoutPath, side.analyze ? 700 : 500);
    const QString written = path(QStringLiteral("written-") + side.golden);
    save(written);
    expectGolden(written, side.golden);

    // Read back into cleared records, then written again: the same bytes.
    clearStore();
    // The layout is removed from the store and then from the disk. What the second save writes
    // about it can then have come from the golden file alone.
    side.analyze ? cfg.DeleteAnalyzeViewLayout(QString()) : cfg.DeleteViewLayout(QString());
    QFile::remove(layoutPath);
    ASSERT_TRUE(load(goldenCopy(side.golden)));
    const QString again = path(QStringLiteral("again-") + side.golden);
    save(again);
    // Compared with the golden file itself, so loading followed by saving must lose nothing. In
    // update mode that file was written a few lines earlier, and this check still applies.
    EXPECT_EQ(testfiles::get(again), testfiles::get(goldenPath(side.golden)));
    if (!side.analyze) {
      // Model 0 answered the items when the file was saved, but model 3 receives them on loading.
      // The count goes out first here, whereas the transfer file sends the items before their
      // count.
      const auto sets = models[3]->Sent<NumericGroup>();
      ASSERT_EQ(sets.size(), 4u) << "the count, then the three items";
      EXPECT_EQ(sets[0].ItemCount, 3);
      for (int p = 0; p < 3; ++p) {
        // The count takes place 0, so item p is found at p + 1.
        const NumericGroup& r = sets[std::size_t(p + 1)];
        EXPECT_EQ((std::array<int, 3>{r.Function, r.Element, r.Order}),
                  (std::array<int, 3>{100 * p + 1, 100 * p + 11, 100 * p + 21}));
      }
    }
  }
}

TEST_F(SettingsGolden, ApplicationSettingsFile) {
  fillStore();
  cfg.Settings.ConnectMsg = 1;
  cfg.WriteConfigData();
  expectGolden(cfg.SettingsFilePath, "Application.ini");

  // The location is cleared first, so that the "/" checked below must have been read from the
  // file.
  clearStore();
  cfg.LoadFileLocation(goldenCopy("Application.ini"));
  EXPECT_EQ(cfg.FileLocation, "/");
}

TEST_F(SettingsGolden, LayoutSectionsOfOneInstrument) {
  writeLayoutFile(cfg.AnalyzeLayoutPath, 300);
  // The bytes are kept before the layout file is removed. Reading the sections back has to create
  // that file again, byte for byte.
  const QByteArray layout = testfiles::get(cfg.AnalyzeLayoutPath);
  const QString written = path("layout.cfg");
  ASSERT_TRUE(cfg.WriteAnalyzeViewLayout(written, 1));
  expectGolden(written, "LayoutAnalyze.cfg");

  QFile::remove(cfg.AnalyzeLayoutPath);
  // The number must be the one the sections were written with, here 1.
  ASSERT_TRUE(cfg.ReadAnalyzeViewLayout(goldenCopy("LayoutAnalyze.cfg"), 1));
  EXPECT_EQ(testfiles::get(cfg.AnalyzeLayoutPath), layout);
}

// ---- the equipment transfer file -------------------------------------------

// What the instrument answers for each group.
struct TransferInput {
  // The formulas from here on serve both the scripted answers and the expected records, so the two
  // cannot drift apart. Their results differ by index, which makes a swapped element, page or list
  // visible.
  static constexpr int kOutputs = 3;
  // Ratio field r (VT, CT, SF, SC) of element e (from 1).
  static double ratio(int r, int e) { return 1.5 * e + 10.25 * r; }
  // Display item values of page p, item i (from 0).
  static int displayValue(int p, int i, int k) { return 20 * p + 5 * i + k + 1; }
  // Output 0 gives 2 and 3, output 1 gives 5 and 6, output 2 gives 8 and 9, so no two outputs
  // share a value.
  static int output(int o, int k) { return 3 * o + k + 2; }
  // The digits show the place: list 1, item 1, value 2 is 112.
  static int numeric(int list, int p, int k) { return 100 * list + 10 * p + k; }
  // The lists have different lengths, so a count taken from the wrong one is noticed.
  static int numericCount(int list) { return list == 0 ? 4 : 2; }
};

// Answers every group of the transfer file from TransferInput.
void scriptTransfer(FakeEquipment& m) {
  using namespace groupmask;
  using In = TransferInput;
  // Registers one handler for each record type. The type R is deduced from the function pointer,
  // and for that the lambdas below need their leading +: deduction does not convert a lambda,
  // while + turns one without captures into a plain pointer. The pointer is captured by value
  // because the handler outlives this call, and 0 reports success.
  auto answer = [&m]<class R>(void (*fill)(R&, int)) {
    m.OnGet<R>([fill](R& r, int page) {
      fill(r, page);
      return 0;
    });
  };
  answer(+[](SetupGroup& r, int) {
    r.MeasureMode = 2, r.Wiring = 3, r.UpdateRate = 5, r.SyncSrc = 1, r.MathChoice = 4, r.MaxHold = 1;
  });
  answer(+[](AveragingGroup& r, int) { r.AverageState = 1, r.AverageType = 2, r.AverageCount = 64; });
  answer(+[](FilterGroup& r, int) { r.LineFilter = 1, r.FreqFilter = 2; });
  // The ratio is answered when the mask is exactly one of the four ratio masks, and it depends on
  // the element asked for. CT of element 2 is 1.5 * 2 + 10.25 = 13.25.
  answer(+[](ScalingGroup& r, int) {
    r.Scaling = 1;
    for (int k = 0; k < 4; ++k)
      if (r.Mask == kRatios[k]) r.RatioValue = In::ratio(k, r.Element);
  });
  // A read without a page gets the fields common to all pages, and a read with a page gets one
  // item. The order is filled for the first item alone, so the other three leave it untouched.
  answer(+[](DisplayGroup& r, int page) {
    if (page == kPageless) r.HarmonicMode = 1, r.DisplayMode = 2, r.Resolution = 1;
    for (int i = 0; i < 4; ++i)
      if (page >= 0 && r.Mask == kDisplayItems[i]) {
        r.Function = In::displayValue(page, i, 0);
        r.Element = In::displayValue(page, i, 1);
        if (i == 0) r.Order = In::displayValue(page, i, 2);
      }
  });
  answer(+[](MemoryGroup& r, int) { r.Panel = 7; });
  answer(+[](HarmonicsGroup& r, int) {
    r.Element = 2, r.Order = 50, r.PllSource = 3, r.PllElement = 1, r.ThdFormula = 1;
  });
  // Rated time and output values are separate requests, told apart by mask. The values depend on
  // the channel, so each output has its own pair.
  answer(+[](DAOutputGroup& r, int) {
    if (r.Mask & kRatedTime) r.RatedHour = 1, r.RatedMinute = 30, r.RatedSecond = 15;
    if (r.Mask & kOutputValues) r.Function = In::output(r.Channel, 0), r.Element = In::output(r.Channel, 1);
  });
  answer(+[](UtilityGroup& r, int) { r.CrestFactor = 6; });
  answer(+[](RangeGroup& r, int) {
    r.VoltageRange = 4, r.VoltageAuto = 1, r.CurrentRange = 7, r.CurrentSensor = 1, r.CurrentAuto = 0;
  });
  answer(+[](InputGroup& r, int) {
    r.RangeConfig = 1, r.VoltageRanges = 0x3F, r.CurrentRanges = 0x7, r.SensorRanges = 0;
    r.VoltageSkip = 2, r.CurrentSkip = 3, r.SensorSkip = 1;
  });
  answer(+[](IntegrateGroup& r, int) { r.Mode = 2, r.TimerHour = 10, r.TimerMinute = 20, r.TimerSecond = 30; });
  answer(+[](WaveGroup& r, int) { r.TimeDivIndex = 9; });
  // The masks must match exactly here, so one read is for one thing: the count or an item, of the
  // numeric list or of the second list.
  answer(+[](NumericGroup& r, int) {
    for (int list = 0; list < 2; ++list) {
      if (r.Mask == (list == 0 ? kNumericCount : kListCount)) r.ItemCount = In::numericCount(list);
      if (r.Mask == (list == 0 ? kNumericItem : kListItem)) {
        r.Function = In::numeric(list, r.ItemIndex, 0);
        r.Element = In::numeric(list, r.ItemIndex, 1);
        r.Order = In::numeric(list, r.ItemIndex, 2);
      }
    }
  });
}

// RangeGroup names its mask field differently from the other groups. This overload is not a
// template and is therefore preferred over the general one below.
int mask(const RangeGroup& r) { return r.FieldMask; }
template <class R>
int mask(const R& r) {
  return r.Mask;
}

// The records one group's sets received, one line each: the mask in hex,
// then the values `fields` picks.
template <class R, class Fields>
QStringList sent(const FakeEquipment& m, Fields fields) {
  // Turns records into text so that a whole sequence can be compared at once, including its order
  // and length. A setup record becomes "11f: 1,2,3,5,1,4,1,0". Fields outside the mask are printed
  // as well, so a value left over from an earlier record would show.
  QStringList out;
  for (const R& r : m.Sent<R>()) {
    QStringList values;
    for (double v : fields(r)) values << QString::number(v);
    out << QString::number(mask(r), 16) + QStringLiteral(": ") + values.join(QLatin1Char(','));
  }
  return out;
}

TEST_F(SettingsGolden, EquipmentTransferFile) {
  using namespace groupmask;
  using In = TransferInput;
  FakeEquipment& source = *models[0];
  FakeEquipment& target = *models[2];
  scriptTransfer(source);
  // Model and options must agree, or the transfer is refused. The output count is set on both
  // sides, as it is needed for writing the file and again for sending it.
  for (FakeEquipment* m : {&source, &target}) {
    m->Model = "QX7304";
    m->Serial = "91K123";
    m->Firmware = "F2.01";
    m->SetOptionParts("G5", "", "DA20");
    m->Value("GetDAOutputNum", In::kOutputs);
  }
  cfg.NumericItemMap = {{3, 1}, {8, 2}};
  cfg.TrendItemMap = {{0, 2}, {1, 0}};
  cfg.Settings.CalcConstVal[1] = "0.5";
  const QString written = path("transfer.cfg");
  cfg.EquipmentToFile(written);
  expectGolden(written, "EquipmentTransfer.cfg");

  // Read back: the item maps, and every group the file carries goes to the
  // instrument with the values written.
  cfg.NumericItemMap.clear();
  // Maps and constant are reset between writing and reading, so the values checked after the
  // transfer can have come from the file alone.
  cfg.TrendItemMap.clear();
  cfg.Settings.CalcConstVal[1] = "1";
  ASSERT_TRUE(cfg.FileToEquipment(2, goldenCopy("EquipmentTransfer.cfg"), true));
  EXPECT_TRUE(app.messages.empty());
  EXPECT_EQ(cfg.NumericItemMap, (std::map<int, int>{{3, 1}, {8, 2}}));
  EXPECT_EQ(cfg.TrendItemMap, (std::map<int, int>{{0, 2}, {1, 0}}));
  EXPECT_EQ(cfg.Settings.CalcConstVal[1], "0.5");

  using V = std::vector<double>;
  // A single record carries the scripted values. The leading 1 is the element, which the scripted
  // answer does not set.
  EXPECT_EQ(sent<SetupGroup>(target,
                             [](const SetupGroup& r) {
                               return V{double(r.Element),    double(r.MeasureMode), double(r.Wiring),
                                        double(r.UpdateRate), double(r.SyncSrc),     double(r.MathChoice),
                                        double(r.MaxHold),    double(r.NullState)};
                             }),
            QStringList({"11f: 1,2,3,5,1,4,1,0"}));
  EXPECT_EQ(sent<AveragingGroup>(target,
                                 [](const AveragingGroup& r) {
                                   return V{double(r.AverageState), double(r.AverageType), double(r.AverageCount)};
                                 }),
            QStringList({"7: 1,2,64"}));
  EXPECT_EQ(sent<FilterGroup>(target,
                              [](const FilterGroup& r) {
                                return V{double(r.Element), double(r.LineFilter), double(r.FreqFilter)};
                              }),
            QStringList({"3: 1,1,2"}));
  // The scaling switch goes first in its own record, then the ratios one by one: VT for elements 1
  // to 3, then CT, SF and SC. That makes 13 records, and CT of element 2 ends in "2,0,13.25".
  QStringList scaling{"1: 1,1,0"};
  for (int r = 0; r < 4; ++r)
    for (int e = 1; e <= 3; ++e)
      scaling << QStringLiteral("%1: %2,0,%3").arg(kRatios[r], 0, 16).arg(e).arg(In::ratio(r, e));
  EXPECT_EQ(sent<ScalingGroup>(target,
                               [](const ScalingGroup& r) {
                                 return V{double(r.Element), double(r.Scaling), r.RatioValue};
                               }),
            scaling);
  // DispSetting 1: the page, its four items, then the fields of every page.
  QStringList display{"1: 1,0,0,0,0,0"};
  for (int i = 0; i < 4; ++i)
    display << QStringLiteral("%1: 0,%2,%3,%4,0,0")
                   .arg(kDisplayItems[i], 0, 16)
                   .arg(In::displayValue(1, i, 0))
                   .arg(In::displayValue(1, i, 1))
                   .arg(i == 0 ? In::displayValue(1, i, 2) : 0);
  display << "6001: 1,0,0,0,2,1";
  EXPECT_EQ(sent<DisplayGroup>(target,
                               [](const DisplayGroup& r) {
                                 return V{double(r.HarmonicMode), double(r.Function),    double(r.Element),
                                          double(r.Order),        double(r.DisplayMode), double(r.Resolution)};
                               }),
            display);
  // The log is checked as well, because the record does not hold the page. The first item's mask
  // has three bits and the others two, in line with the order that only the first one has.
  EXPECT_EQ(target.Log().filter("SetDisplay"),
            QStringList({"SetDisplay mask=0x1 element=-1", "SetDisplay mask=0xe element=1",
                         "SetDisplay mask=0x30 element=1", "SetDisplay mask=0x180 element=1",
                         "SetDisplay mask=0xc00 element=1", "SetDisplay mask=0x6001 element=-1"}))
      << "the page of each display record";
  EXPECT_TRUE(target.Sent<MemoryGroup>().empty()) << "the memory file is not sent";
  // The source answered element 2, but the record sent holds 0: the element is not passed on with
  // this group.
  EXPECT_EQ(sent<HarmonicsGroup>(target,
                                 [](const HarmonicsGroup& r) {
                                   return V{double(r.Element), double(r.Order), double(r.PllSource),
                                            double(r.PllElement), double(r.ThdFormula)};
                                 }),
            QStringList({"e: 0,50,3,1,1"}));
  // The rated time goes out once, then one record follows for each output. Channel 2 gives "e0:
  // 2,0,0,0,8,9".
  QStringList outputs{"1c: 0,1,30,15,0,0"};
  for (int o = 0; o < In::kOutputs; ++o)
    outputs << QStringLiteral("e0: %1,0,0,0,%2,%3").arg(o).arg(In::output(o, 0)).arg(In::output(o, 1));
  EXPECT_EQ(sent<DAOutputGroup>(target,
                                [](const DAOutputGroup& r) {
                                  return V{double(r.Channel),     double(r.RatedHour), double(r.RatedMinute),
                                           double(r.RatedSecond), double(r.Function),  double(r.Element)};
                                }),
            outputs);
  EXPECT_EQ(sent<UtilityGroup>(target, [](const UtilityGroup& r) { return V{double(r.CrestFactor)}; }),
            QStringList({"1: 6"}));
  // The ranges and the sensor go first and the automatic flags follow in a second record. The
  // masks d and 12 share no bit, so neither record repeats a field of the other.
  EXPECT_EQ(sent<RangeGroup>(target,
                             [](const RangeGroup& r) {
                               return V{double(r.ElementNumber), double(r.VoltageRange),  double(r.VoltageAuto),
                                        double(r.CurrentRange),  double(r.CurrentSensor), double(r.CurrentAuto)};
                             }),
            QStringList({"d: 1,4,0,7,1,0", "12: 1,0,1,0,0,0"}));
  // One record carries all the fields; 63 and 7 are the scripted 0x3F and 0x7 in decimal.
  EXPECT_EQ(sent<InputGroup>(target,
                             [](const InputGroup& r) {
                               return V{double(r.RangeConfig),  double(r.VoltageRanges), double(r.CurrentRanges),
                                        double(r.SensorRanges), double(r.VoltageSkip),   double(r.CurrentSkip),
                                        double(r.SensorSkip)};
                             }),
            QStringList({"ffff: 1,63,7,0,2,3,1"}));
  EXPECT_EQ(sent<IntegrateGroup>(target,
                                 [](const IntegrateGroup& r) {
                                   return V{double(r.Element), double(r.Mode), double(r.TimerHour),
                                            double(r.TimerMinute), double(r.TimerSecond)};
                                 }),
            QStringList({"3: -1,2,10,20,30"}));
  EXPECT_EQ(sent<WaveGroup>(target, [](const WaveGroup& r) { return V{double(r.TimeDivIndex)}; }),
            QStringList({"1: 9"}));
  // Each list sends its items and then its count, so 4 + 1 and 2 + 1 records are expected, eight
  // in all. The last item of the second list reads "1,0,110,111,112" after its mask, and its count
  // record "0,2,0,0,0".
  QStringList numeric;
  for (int list = 0; list < 2; ++list) {
    const int count = In::numericCount(list);
    for (int p = 0; p < count; ++p)
      numeric << QStringLiteral("%1: %2,0,%3,%4,%5")
                     .arg(list == 0 ? kNumericItem : kListItem, 0, 16)
                     .arg(p)
                     .arg(In::numeric(list, p, 0))
                     .arg(In::numeric(list, p, 1))
                     .arg(In::numeric(list, p, 2));
    numeric << QStringLiteral("%1: 0,%2,0,0,0").arg(list == 0 ? kNumericCount : kListCount, 0, 16).arg(count);
  }
  EXPECT_EQ(
      sent<NumericGroup>(
          target,
          [](const NumericGroup& r) {
            return V{double(r.ItemIndex), double(r.ItemCount), double(r.Function), double(r.Element), double(r.Order)};
          }),
      numeric);
}

}  // namespace

}  // namespace settings_golden_test
