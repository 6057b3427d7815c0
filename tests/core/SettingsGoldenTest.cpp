// The files the configuration store writes, byte for byte: a fixed set of
// records away from every default is written into a new file and must give
// the golden file under tests/fixtures/golden/; the golden file read back
// gives the records again.
//
// After a deliberate change of a file's format, PE_UPDATE_GOLDEN=1 writes the
// golden files from the code instead of comparing.

#include "support/FakeApp.h"
#include "support/TestFiles.h"
#include "core/CConfigData.h"
#include "framework/Archive.h"

#include <gtest/gtest.h>

#include <QFile>

#include "ConfigTestSupport.h"

using namespace configtest;

namespace {

QString goldenPath(const char* name) { return testenv::fixturesDir() + QStringLiteral("/golden/") + QString::fromLatin1(name); }

// The file `produced` against the golden file `name`; the first differing
// line is shown.
void expectGolden(const QString& produced, const char* name) {
  const QByteArray got = testfiles::get(produced);
  if (qEnvironmentVariableIsSet("PE_UPDATE_GOLDEN")) {
    QDir().mkpath(testenv::fixturesDir() + QStringLiteral("/golden"));
    testfiles::put(goldenPath(name), got);
    return;
  }
  const QByteArray want = testfiles::get(goldenPath(name));
  if (got == want) return;
  const QList<QByteArray> a = got.split('\n'), b = want.split('\n');
  for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
    const QByteArray x = i < a.size() ? a[i] : QByteArray("<end>"), y = i < b.size() ? b[i] : QByteArray("<end>");
    if (x != y) {
      ADD_FAILURE() << name << " differs at line " << i + 1 << ": written \"" << x.trimmed().toStdString() << "\", golden \""
                    << y.trimmed().toStdString() << "\"";
      return;
    }
  }
  ADD_FAILURE() << name << " differs in its line ends";
}

// A copy of the golden file to read from.
QString goldenCopy(const char* name) {
  const QString copy = path(QStringLiteral("golden-") + QString::fromLatin1(name));
  testfiles::put(copy, testfiles::get(goldenPath(name)));
  return copy;
}

// Numbers away from every default, the same on every run.
struct Filler {
  int n = 11;
  int next() { return n += 7; }
  int flag() { return next() / 7 % 2; }
  template <std::size_t N>
  void ints(int (&a)[N]) {
    for (int& x : a) x = next();
  }
  template <std::size_t N>
  void flags(int (&a)[N]) {
    for (int& x : a) x = flag();
  }
  // Eighths: exact in every written format.
  template <typename T, std::size_t N>
  void reals(T (&a)[N]) {
    for (T& x : a) x = T(next() % 400) * T(0.125) - T(20);
  }
  int font() { return (next() % 40 + 6) << 16 | next() % 16; }
};

void fillViews(ViewSettingSet& s, Filler& f) {
  NumericViewSetting& n = s.Numeric;
  n.Items = 3;
  n.Font = f.font();
  n.TextColor = f.next();
  n.BackColor = f.next();
  n.SavePath = QStringLiteral("/");
  n.FileName = QStringLiteral("run 7");
  n.LineCount = f.next();
  n.AutoNaming = 0;
  n.AutoSaving = 2;
  n.UpdateRate[0] = 4;
  n.UpdateRate[1] = 25;
  n.StopTimer = f.next();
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
    l.Font = f.font();
    l.TextColor = f.next();
    l.BackColor = f.next();
    l.Fuction = f.next();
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
    m.Font = f.font();
    m.TextColor = f.next();
    m.BackColor = f.next();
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
  for (int& q : t.QXID) q = f.next() % kMaxEquipments;  // every one registered
  f.reals(t.Upper);
  f.reals(t.Lower);
  f.ints(t.Color);
  f.ints(t.Window);
}

// A layout file: entries 0 and 1 open, the others closed, the splitter values.
void writeLayoutFile(const QString& file, int seed) {
  QFile lf(file);
  ASSERT_TRUE(lf.open(QIODevice::WriteOnly | QIODevice::Truncate));
  fw::Archive ar(lf, fw::Archive::Store);
  for (int v = 0; v < 7; ++v) {
    ar.WriteInt32(v < 2 ? std::int32_t(0x80000000u | unsigned(v)) : v);
    if (v < 2)
      for (int k = 0; k < 10; ++k) ar.WriteInt32(seed + 10 * v + k);
  }
  for (int s = 0; s < 4; ++s) ar.WriteInt32(seed + 100 + s);
  ar.Close();
}

class SettingsGolden : public testing::Test {
 protected:
  void SetUp() override {
    initStore(cfg);
    for (int i = 0; i < kMaxEquipments; ++i) addModel(cfg, i);
    access.harmonics = true;  // trend functions are taken as written
    cfg.LanguageHooks.SelectedLanguageName = [](const CConfigData&) { return QStringLiteral("English"); };
    cfg.Settings.CurrentLanguageFile = QStringLiteral("EN.lng");
  }

  // Store values of the view settings files away from their defaults.
  void fillStore() {
    Filler f;
    fillViews(cfg.MeasureViews, f);
    fillViews(cfg.AnalyzeViews, f);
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

  FakeModelAccess access;
  FakeApp app;
  CConfigData cfg;
};

// The instrument's numeric items that the view settings file carries.
void scriptNumericItems(FakeModelAccess& access) {
  access.onGet = [](ConfigGroup g, ConfigGroupValues& v) {
    using namespace cfgfield;
    if (g != ConfigGroup::Numeric) return 0;
    if (v.Mask & (1u << NumericCount)) v[NumericCount] = 3;
    if (v.Mask & (1u << NumericItem))
      for (int k = 0; k < 3; ++k) v.Values[NumericItem][k] = 100 * v.Selector + 10 * k + 1;
    return 0;
  };
}

TEST_F(SettingsGolden, ViewSettingsFilesOfBothSides) {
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
    scriptNumericItems(access);
    writeLayoutFile(layoutPath, side.analyze ? 700 : 500);
    const QString written = path(QStringLiteral("written-") + side.golden);
    save(written);
    expectGolden(written, side.golden);

    // Read back into cleared records, then written again: the same bytes.
    clearStore();
    side.analyze ? cfg.DeleteAnalyzeViewLayout(QString()) : cfg.DeleteViewLayout(QString());
    QFile::remove(layoutPath);
    access.calls.clear();
    ASSERT_TRUE(load(goldenCopy(side.golden)));
    const QString again = path(QStringLiteral("again-") + side.golden);
    save(again);
    EXPECT_EQ(testfiles::get(again), testfiles::get(goldenPath(side.golden)));
    if (!side.analyze) {
      const auto sets = access.sets(ConfigGroup::Numeric);
      ASSERT_EQ(sets.size(), 4u * kMaxEquipments) << "each instrument: the count, then the three items";
      EXPECT_EQ(sets[0].values[cfgfield::NumericCount], 3);
      for (int p = 0; p < 3; ++p)
        for (int k = 0; k < 3; ++k)
          EXPECT_EQ(sets[std::size_t(p + 1)].values.Values[cfgfield::NumericItem][k], 100 * p + 10 * k + 1);
    }
  }
}

TEST_F(SettingsGolden, ApplicationSettingsFile) {
  fillStore();
  cfg.Settings.ConnectMsg = 1;
  cfg.WriteConfigData();
  expectGolden(cfg.SettingsFilePath, "Application.ini");

  clearStore();
  cfg.LoadFileLocation(goldenCopy("Application.ini"));
  EXPECT_EQ(cfg.FileLocation, "/");
}

TEST_F(SettingsGolden, LayoutSectionsOfOneInstrument) {
  writeLayoutFile(cfg.AnalyzeLayoutPath, 300);
  const QByteArray layout = testfiles::get(cfg.AnalyzeLayoutPath);
  const QString written = path("layout.cfg");
  ASSERT_TRUE(cfg.WriteAnalyzeViewLayout(written, 1));
  expectGolden(written, "LayoutAnalyze.cfg");

  QFile::remove(cfg.AnalyzeLayoutPath);
  ASSERT_TRUE(cfg.ReadAnalyzeViewLayout(goldenCopy("LayoutAnalyze.cfg"), 1));
  EXPECT_EQ(testfiles::get(cfg.AnalyzeLayoutPath), layout);
}

// ---- the equipment transfer file -------------------------------------------

// What the instrument answers for each group, by the store's field bits.
struct TransferInput {
  int setup[6] = {2, 3, 5, 1, 4, 1};  // MeasureMode, Wiring, UpdateRate, SyncSrc, Math, MaxHold
  int averaging[3] = {1, 2, 64};
  int filter[2] = {1, 2};
  int scaling = 1;
  int display[3] = {1, 2, 1};  // DispSetting, DispMode, Resolution
  int memory = 7;
  int harmonics[5] = {2, 50, 3, 1, 1};  // Element, Order, PLL source, PLL element, THD
  int rated[3] = {1, 30, 15};
  int crest = 6;
  int range[5] = {4, 1, 7, 1, 0};               // Voltage, VoltageAuto, Current, CurrentExt, CurrentAuto
  int input[7] = {1, 0x3F, 0x7, 0, 2, 3, 1};    // Config, VolEnable ... ExtJump
  int integMode = 2;
  int integTimer[3] = {10, 20, 30};
  int wave = 9;
  static constexpr int kOutputs = 3;

  // Ratio field r (VT, CT, SF, SC) of element e (from 1).
  static double ratio(int r, int e) { return 1.5 * e + 10.25 * r; }
  // Display item values of page p, item i (from 0).
  static int displayValue(int p, int i, int k) { return 20 * p + 5 * i + k + 1; }
  static int output(int o, int k) { return 3 * o + k + 2; }
  static int numeric(int list, int p, int k) { return 100 * list + 10 * p + k; }
  static int numericCount(int list) { return list == 0 ? 4 : 2; }
};

void scriptTransfer(FakeModelAccess& access, const TransferInput& in) {
  access.daOutputs = TransferInput::kOutputs;
  access.onGet = [in](ConfigGroup g, ConfigGroupValues& v) {
    using namespace cfgfield;
    auto put = [&](std::initializer_list<int> fields, const int* values) {
      int k = 0;
      for (int field : fields) v[field] = values[k++];
    };
    switch (g) {
      case ConfigGroup::Setup: put({MeasureMode, Wiring, UpdateRate, SyncSrc, Math, MaxHold}, in.setup); break;
      case ConfigGroup::Averaging: put({Averaging, AverageType, AverageCount}, in.averaging); break;
      case ConfigGroup::Filter: put({LineFilter, FreqFilter}, in.filter); break;
      case ConfigGroup::Scaling: {
        v[Scaling] = in.scaling;
        const int ratios[4] = {VTRatio, CTRatio, SFRatio, SCRatio};
        for (int r = 0; r < 4; ++r)
          if (v.Mask & (1u << ratios[r])) v[ratios[r]] = TransferInput::ratio(r, v.Selector);
        break;
      }
      case ConfigGroup::Display:
        if (v.Selector < 0) {
          put({DispSetting, DispMode, Resolution}, in.display);
        } else {
          for (int i = 0; i < 4; ++i)
            if (v.Mask & (1u << DisplayItemBits[i][0]))
              for (int k = 0; k < 3; ++k)
                if (DisplayItemBits[i][k] >= 0) v[DisplayItemBits[i][k]] = TransferInput::displayValue(v.Selector, i, k);
        }
        break;
      case ConfigGroup::Memory: v[MemoryFile] = in.memory; break;
      case ConfigGroup::Harmonics:
        v[HarmElement] = in.harmonics[0];
        v[HarmOrder] = in.harmonics[1];
        v.Values[PLLSource][0] = in.harmonics[2];
        v.Values[PLLSource][1] = in.harmonics[3];
        v[THD] = in.harmonics[4];
        break;
      case ConfigGroup::DAOutput:
        if (v.Mask & (1u << RatedHour)) put({RatedHour, RatedMinute, RatedSecond}, in.rated);
        if (v.Mask & (1u << OutputValue1)) {
          v[OutputValue1] = TransferInput::output(v.Selector, 0);
          v[OutputValue2] = TransferInput::output(v.Selector, 1);
        }
        break;
      case ConfigGroup::Utility: v[CrestFactor] = in.crest; break;
      case ConfigGroup::Range: put({Voltage, VoltageAuto, Current, CurrentExt, CurrentAuto}, in.range); break;
      case ConfigGroup::Input: put({Config, VolEnable, CurEnable, ExtEnable, VolJump, CurJump, ExtJump}, in.input); break;
      case ConfigGroup::Integrate:
        v[IntegMode] = in.integMode;
        for (int k = 0; k < 3; ++k) v.Values[IntegTimer][k] = in.integTimer[k];
        v[IntegState] = 0;
        break;
      case ConfigGroup::Wave: v[0] = in.wave; break;
      case ConfigGroup::Numeric:
        for (int list = 0; list < 2; ++list) {
          const int count = list == 0 ? NumericCount : ListCount, item = list == 0 ? NumericItem : ListItem;
          if (v.Mask & (1u << count)) v[count] = TransferInput::numericCount(list);
          if (v.Mask & (1u << item))
            for (int k = 0; k < 3; ++k) v.Values[item][k] = TransferInput::numeric(list, v.Selector, k);
        }
        break;
    }
    return 0;
  };
}

TEST_F(SettingsGolden, EquipmentTransferFile) {
  const TransferInput in;
  scriptTransfer(access, in);
  access.optionParts[0] = "G5";
  access.optionParts[2] = "DA20";
  for (int i : {0, 2}) {
    cfg.EquipmentRegistry[i].Equipment->Model = "QX7304";
    cfg.EquipmentRegistry[i].Equipment->Serial = "91K123";
    cfg.EquipmentRegistry[i].Equipment->Firmware = "F2.01";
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
  cfg.TrendItemMap.clear();
  cfg.Settings.CalcConstVal[1] = "1";
  access.onGet = nullptr;
  access.calls.clear();
  ASSERT_TRUE(cfg.FileToEquipment(2, goldenCopy("EquipmentTransfer.cfg"), true));
  EXPECT_TRUE(app.messages.empty());
  EXPECT_EQ(cfg.NumericItemMap, (std::map<int, int>{{3, 1}, {8, 2}}));
  EXPECT_EQ(cfg.TrendItemMap, (std::map<int, int>{{0, 2}, {1, 0}}));
  EXPECT_EQ(cfg.Settings.CalcConstVal[1], "0.5");

  using namespace cfgfield;
  // The set calls of one group as "mask/selector: v, v, ..." by the fields given.
  auto sent = [&](ConfigGroup g, std::initializer_list<int> fields) {
    QStringList out;
    for (const GroupCall& c : access.sets(g)) {
      QStringList values;
      for (int field : fields)
        if (c.values.Mask & (1u << field)) values << QString::number(c.values[field]);
      out << QStringLiteral("%1/%2: %3").arg(c.values.Mask, 0, 16).arg(c.values.Selector).arg(values.join(", "));
    }
    return out;
  };
  EXPECT_EQ(sent(ConfigGroup::Setup, {MeasureMode, Wiring, UpdateRate, SyncSrc, Math, MaxHold}),
            QStringList({"11f/1: 2, 3, 5, 1, 4, 1"}));
  EXPECT_EQ(access.sets(ConfigGroup::Setup)[0].values[Null], 0);
  EXPECT_EQ(sent(ConfigGroup::Averaging, {Averaging, AverageType, AverageCount}), QStringList({"7/0: 1, 2, 64"}));
  EXPECT_EQ(sent(ConfigGroup::Filter, {LineFilter, FreqFilter}), QStringList({"3/1: 1, 2"}));
  QStringList scaling{"1/1: 1"};
  const int ratios[4] = {VTRatio, CTRatio, SFRatio, SCRatio};
  for (int r = 0; r < 4; ++r)
    for (int e = 1; e <= 3; ++e)
      scaling << QStringLiteral("%1/%2: %3").arg(1u << ratios[r], 0, 16).arg(e).arg(TransferInput::ratio(r, e));
  EXPECT_EQ(sent(ConfigGroup::Scaling, {Scaling, VTRatio, CTRatio, SFRatio, SCRatio}), scaling);
  // DispSetting 1: the page, its four items, then the page-independent fields.
  QStringList display{"1/-1: 1"};
  for (int i = 0; i < 4; ++i) {
    QStringList values;
    unsigned mask = 0;
    for (int k = 0; k < 3; ++k)
      if (DisplayItemBits[i][k] >= 0) {
        mask |= 1u << DisplayItemBits[i][k];
        values << QString::number(TransferInput::displayValue(1, i, k));
      }
    display << QStringLiteral("%1/1: %2").arg(mask, 0, 16).arg(values.join(", "));
  }
  display << "6001/-1: 1, 2, 1";
  EXPECT_EQ(sent(ConfigGroup::Display, {DispSetting, 1, 2, 3, 4, 5, 7, 8, 10, 11, DispMode, Resolution}), display);
  EXPECT_TRUE(access.sets(ConfigGroup::Memory).empty()) << "the memory file is not sent";
  const auto harmonics = access.sets(ConfigGroup::Harmonics);
  ASSERT_EQ(harmonics.size(), 1u);
  EXPECT_EQ(harmonics[0].values.Mask, 0xEu);
  EXPECT_EQ(harmonics[0].values[HarmOrder], 50);
  EXPECT_EQ(harmonics[0].values.Values[PLLSource][0], 3);
  EXPECT_EQ(harmonics[0].values.Values[PLLSource][1], 1);
  EXPECT_EQ(harmonics[0].values[THD], 1);
  QStringList outputs{"1c/0: 1, 30, 15"};
  for (int o = 0; o < TransferInput::kOutputs; ++o)
    outputs << QStringLiteral("e0/%1: %1, %2, %3").arg(o).arg(TransferInput::output(o, 0)).arg(TransferInput::output(o, 1));
  EXPECT_EQ(sent(ConfigGroup::DAOutput, {RatedHour, RatedMinute, RatedSecond, OutputNumber, OutputValue1, OutputValue2}),
            outputs);
  EXPECT_EQ(sent(ConfigGroup::Utility, {CrestFactor}), QStringList({"1/0: 6"}));
  EXPECT_EQ(sent(ConfigGroup::Range, {Voltage, VoltageAuto, Current, CurrentExt, CurrentAuto}),
            QStringList({"d/1: 4, 7, 1", "12/1: 1, 0"}));
  EXPECT_EQ(sent(ConfigGroup::Input, {Config, VolEnable, CurEnable, ExtEnable, VolJump, CurJump, ExtJump}),
            QStringList({"ffff/1: 1, 63, 7, 0, 2, 3, 1"}));
  const auto integrate = access.sets(ConfigGroup::Integrate);
  ASSERT_EQ(integrate.size(), 1u);
  EXPECT_EQ(integrate[0].values.Mask, 0x3u);
  EXPECT_EQ(integrate[0].values[IntegMode], 2);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(integrate[0].values.Values[IntegTimer][k], in.integTimer[k]);
  EXPECT_EQ(sent(ConfigGroup::Wave, {0}), QStringList({"1/0: 9"}));
  QStringList numeric;
  for (int list = 0; list < 2; ++list) {
    const int count = TransferInput::numericCount(list);
    const int item = list == 0 ? NumericItem : ListItem, countField = list == 0 ? NumericCount : ListCount;
    for (int p = 0; p < count; ++p)
      numeric << QStringLiteral("%1/%2: %3,%4,%5")
                     .arg(1u << item, 0, 16)
                     .arg(p)
                     .arg(TransferInput::numeric(list, p, 0))
                     .arg(TransferInput::numeric(list, p, 1))
                     .arg(TransferInput::numeric(list, p, 2));
    numeric << QStringLiteral("%1/0: %2").arg(1u << countField, 0, 16).arg(count);
  }
  QStringList numericSent;
  for (const GroupCall& c : access.sets(ConfigGroup::Numeric)) {
    const int field = c.values.Mask == 2 ? NumericItem : c.values.Mask == 8 ? ListItem : -1;
    if (field >= 0)
      numericSent << QStringLiteral("%1/%2: %3,%4,%5")
                         .arg(c.values.Mask, 0, 16)
                         .arg(c.values.Selector)
                         .arg(c.values.Values[field][0])
                         .arg(c.values.Values[field][1])
                         .arg(c.values.Values[field][2]);
    else
      numericSent << QStringLiteral("%1/%2: %3")
                         .arg(c.values.Mask, 0, 16)
                         .arg(c.values.Selector)
                         .arg(c.values[c.values.Mask == 1 ? NumericCount : ListCount]);
  }
  EXPECT_EQ(numericSent, numeric);
}

}  // namespace
