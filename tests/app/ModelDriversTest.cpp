#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/IniFile.h"
#include "instrument/CEqRG2600.h"
#include "instrument/DemoModels.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKindTable.h"
#include "instrument/ModelKinds.h"
#include "models/common/ModelRegistry.h"
#include "models/common/OrderCustomTables.h"
#include "models/qx410/CEqQX110.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx9600/CEqQX9600.h"
#include "support/FakeApp.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"
#include "models/qx8500/QX8500Kinds.h"

// The program's driver registration: the QX7300, QX600, QX410 and QX110 families, the QX8500, the QX9600
// and the power scope get their model objects, a kind of a family added later its own driver's, and a number
// no kind row names none.
TEST(ModelDrivers, TheProgramRegistersEveryBuiltModelFamilyAndThePowerScopeOnly) {
  ClearModelDrivers();
  RegisterModelDrivers();
  using namespace modelkind;
  const auto in = [](int kind, std::initializer_list<int> kinds) { return std::count(kinds.begin(), kinds.end(), kind) != 0; };
  for (int kind = 0; kind <= ModelKindLimit(); ++kind) {
    SCOPED_TRACE(kind);
    const auto eq = CreateModelObject(kind);
    if (in(kind, {QX7300, QX7300E, QX7300R})) {
      EXPECT_NE(dynamic_cast<CEqQX7300*>(eq.get()), nullptr);
    } else if (kind == QX9600) {
      EXPECT_NE(dynamic_cast<CEqQX9600*>(eq.get()), nullptr);
    } else if (in(kind, {QX110, QX130})) {
      // The QX110 and the QX130 series.
      EXPECT_NE(dynamic_cast<CEqQX110*>(eq.get()), nullptr);
      EXPECT_EQ(dynamic_cast<CEqQX130*>(eq.get()) != nullptr, kind == QX130);
    } else if (in(kind, {QX410, QX410HC, QX422, QX423, QX410E, QX410EH, QX422E, QX423E})) {
      // The QX410 family.
      EXPECT_NE(dynamic_cast<CEqQX410*>(eq.get()), nullptr);
    } else if (in(kind, {QX600, QX600E})) {
      EXPECT_NE(dynamic_cast<CEqQX600*>(eq.get()), nullptr);
    } else if (in(kind, {QX8500, QX8500E})) {
      EXPECT_NE(dynamic_cast<CEqQX8500*>(eq.get()), nullptr);
    } else if (kind == RG2600) {
      EXPECT_NE(dynamic_cast<CEqRG2600*>(eq.get()), nullptr);
    } else {
      EXPECT_EQ(eq != nullptr, kind > None && FindModelKind(kind) != nullptr);
    }
  }
  ClearModelDrivers();
}

// Every kind the program drives answers what it can do from its own driver:
// no kind falls back on the answers of no model.
TEST(ModelDrivers, EveryDrivenKindAnswersWhatItCanDo) {
  ClearModelDrivers();
  RegisterModelDrivers();
  for (const ModelKindRow& row : ModelKindRows()) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(HasModelDriver(row.Kind), HasModelAbilities(row.Kind));
    EXPECT_TRUE(HasModelAbilities(row.Kind));
  }
  ClearModelDrivers();
}

// Every driven kind's model object states its function table, the one of
// its family, whose numeric functions a driver registered: a class that
// stated none would answer no table and its views would show no functions.
TEST(ModelDrivers, EveryDrivenKindStatesItsFunctionTable) {
  ClearModelDrivers();
  RegisterModelDrivers();
  // By kind: the QX8500 family 0, the QX7300 family 1, the QX600 family 2,
  // the QX9600 4, every other model the general table 3.
  const int expected[] = {3, 3, 3, 3, 3, 3, 2, 1, 0, 3, 3, 3, 3, 2, 1, 0, 3, 4, 1};
  ASSERT_EQ(std::size(expected), std::size_t(modelkind::None));
  for (const ModelKindRow& row : ModelKindRows()) {
    SCOPED_TRACE(row.Name);
    const auto eq = CreateModelObject(row.Kind);
    ASSERT_NE(nullptr, eq);
    const int table = eq->GetFunctionTableIndex();
    if (row.Kind < modelkind::None) EXPECT_EQ(expected[row.Kind], table);
    EXPECT_NE(nullptr, models::FunctionListOf(table)) << table;
  }
  ClearModelDrivers();
}

// The harmonic orders the numeric list's setup offers to pick come from the
// driver of each measuring kind's function table: every order the model
// measures, from 1 up to its highest, once each and in order, after its
// total.
TEST(ModelDrivers, EveryDrivenKindOffersItsHarmonicOrdersToPick) {
  ClearModelDrivers();
  RegisterModelDrivers();
  for (const ModelKindRow& row : ModelKindRows()) {
    SCOPED_TRACE(row.Name);
    const auto eq = CreateModelObject(row.Kind);
    ASSERT_NE(nullptr, eq);
    // The power scope answers no order range of its own (the interface's
    // single order) and is offered the general table's.
    if (!AbilitiesOf(row.Kind).views.measures || row.Family == kPowerScopeFamily) continue;
    const int highest = eq->GetMaxHarmonicOrder();
    const auto table = models::OrderCustomTableOf(eq->GetFunctionTableIndex());
    ASSERT_FALSE(table->subItems.empty());
    EXPECT_EQ(QStringLiteral("Total"), table->subItems.front().text);
    std::vector<int> orders;
    for (const models::OrderCustomSubItem& item : table->subItems) {
      bool number = false;
      const int order = item.text.toInt(&number);
      if (number) orders.push_back(order);
    }
    std::vector<int> expected(std::size_t(highest), 0);
    for (int k = 0; k < highest; ++k) expected[std::size_t(k)] = k + 1;
    EXPECT_EQ(expected, orders);
  }
  ClearModelDrivers();
}

// What each kind's driver names for the windows that show files and for the
// engine's wave reads: the file pane's picture and the wave-acquisition
// section of the application settings file, with its built-in times (the
// sections and times the settings files have always had).
TEST(ModelDrivers, EachKindNamesItsFilePictureAndWaveSection) {
  ClearModelDrivers();
  RegisterModelDrivers();
  using namespace modelkind;
  struct Case {
    int kind;
    int picture;
    const char* section;  // null: the general one
    int usbFirst, rs232Last;
  };
  const Case cases[] = {
      {QX110, -1, nullptr, 260, 1400},     {QX130, -1, nullptr, 260, 1400},   {QX410, 563, "QX410", 85, 1},
      {QX410HC, 566, "QX410", 85, 1},      {QX422, 567, "QX420", 85, 1},      {QX423, 567, "QX420", 85, 1},
      {QX600, 569, "QX600", 110, 1400},    {QX7300, 570, "QX7300", 30, 1300}, {QX8500, 572, nullptr, 260, 1400},
      {QX410E, 564, "QX410", 85, 1},       {QX410EH, 565, "QX410", 85, 1},    {QX422E, 568, "QX420", 85, 1},
      {QX423E, 568, "QX420", 85, 1},       {QX600E, 569, "QX600", 110, 1400}, {QX7300E, 571, "QX7300", 30, 1300},
      {QX8500E, 573, nullptr, 260, 1400},  {RG2600, -1, nullptr, 260, 1400},  {QX9600, 10105, "QX9600", 55, 1300},
      {QX7300R, 617, "QX7300", 30, 1300},
  };
  ASSERT_EQ(std::size(cases), std::size_t(None));
  const QString file = QDir(testenv::root()).filePath(QStringLiteral("wave-sections.ini"));
  QFile::remove(file);
  for (const Case& c : cases) {
    const ModelKindRow* row = FindModelKind(c.kind);
    ASSERT_NE(nullptr, row);
    SCOPED_TRACE(row->Name);
    const EquipmentAbilities& answers = AbilitiesOf(c.kind).equipment;
    EXPECT_EQ(c.picture, answers.filePanePicture);
    const WaveReadSection* section = answers.waveReadSection;
    EXPECT_EQ(c.section == nullptr, section == nullptr);
    if (c.section && section) EXPECT_STREQ(c.section, section->name);
    const WaveReadTimes times = systemsettings::ReadWaveDataTimes(section, file);
    EXPECT_EQ(c.usbFirst, times[WaveDataUSB][0]);
    EXPECT_EQ(c.rs232Last, times[WaveDataRS232][10]);
  }
  ClearModelDrivers();
}

// The answers each kind's driver gives to the questions that once were one
// answer: the range tree's preset, crest factor and linkage rows, the
// filter details and typed frequency filter, the update panel's layout,
// mode rows and trigger rows, the matrix, bar and trend views drawing its
// values, the input modules in a settings file and the file pane's groups
// of them; and the input an element is named for.
TEST(ModelDrivers, EachKindAnswersTheQuestionsOneByOne) {
  ClearModelDrivers();
  RegisterModelDrivers();
  using namespace modelkind;
  struct Case {
    int kind;
    bool range, filter, update, views, modules;
    ElementInput input;
  };
  constexpr ElementInput k50 = ElementInput::FiftyAmp, kDirect = ElementInput::Direct;
  const Case cases[] = {
      {QX110, false, false, false, true, false, k50},
      {QX130, false, false, false, true, false, k50},
      {QX410, false, false, false, true, false, kDirect},
      {QX410HC, false, false, false, true, false, kDirect},
      {QX422, false, false, false, true, false, kDirect},
      {QX423, false, false, false, true, false, kDirect},
      {QX600, false, false, false, true, false, k50},
      {QX7300, false, false, false, true, false, k50},
      {QX8500, false, false, false, true, false, k50},
      {QX410E, false, false, false, true, false, kDirect},
      {QX410EH, false, false, false, true, false, kDirect},
      {QX422E, false, false, false, true, false, kDirect},
      {QX423E, false, false, false, true, false, kDirect},
      {QX600E, false, false, false, true, false, k50},
      {QX7300E, false, false, false, true, false, k50},
      {QX8500E, false, false, false, true, false, k50},
      {RG2600, false, false, false, false, false, k50},
      {QX9600, true, true, true, true, true, ElementInput::ThirtyAmp},
      {QX7300R, false, false, false, true, false, k50},
  };
  ASSERT_EQ(std::size(cases), std::size_t(None));
  for (const Case& c : cases) {
    const ModelKindRow* row = FindModelKind(c.kind);
    ASSERT_NE(nullptr, row);
    SCOPED_TRACE(row->Name);
    const ModelAbilities& can = AbilitiesOf(c.kind);
    EXPECT_EQ(can.range.presetInTree, c.range);
    EXPECT_EQ(can.range.crestFactor, c.range);
    EXPECT_EQ(can.range.rangeLinkage, c.range);
    EXPECT_EQ(can.range.elementInput, c.input);
    EXPECT_EQ(can.filter.details, c.filter);
    EXPECT_EQ(can.filter.typedFrequencyFilter, c.filter);
    EXPECT_EQ(can.update.modeLayout, c.update);
    EXPECT_EQ(can.update.modeRows, c.update);
    EXPECT_EQ(can.update.triggerRows, c.update);
    EXPECT_EQ(can.views.matrixValues, c.views);
    EXPECT_EQ(can.views.barValues, c.views);
    EXPECT_EQ(can.views.trendValues, c.views);
    EXPECT_EQ(can.equipment.inputModulesInFile, c.modules);
    EXPECT_EQ(can.equipment.moduleGroupsInFilePane, c.modules);
  }
  ClearModelDrivers();
}

// The panels each kind is offered, as its driver registers them: a mask of
// kinds per panel (bit n: kind n, up to None); the settings-only models
// (QX110, QX130) are offered every panel and their model object decides.
// A number no row names is offered none (the kinds of a family added
// later are its own tests').
TEST(ModelDrivers, EachDriverRegistersThePanelsItsKindsAreOffered) {
  RegisterModelDrivers();
  const std::pair<SettingKey, unsigned> offers[] = {
      {SettingKey::Wiring, 0x6fffc},     {SettingKey::Efficiency, 0x6e1c0}, {SettingKey::Range, 0x6fffc},
      {SettingKey::Scaling, 0x6fffc},    {SettingKey::SyncSrc, 0x6fffc},    {SettingKey::Filter, 0x6fffc},
      {SettingKey::UpdateRate, 0x6fffc}, {SettingKey::Averag, 0x6fffc},     {SettingKey::Integration, 0x6fffc},
      {SettingKey::Display, 0x6e1c0},    {SettingKey::Display400, 0x1e3c},  {SettingKey::Measure, 0x6fffc},
      {SettingKey::Frequency, 0x4e1c0},  {SettingKey::Utility, 0x6fffc},    {SettingKey::UDefFunction, 0x6e1c0},
      {SettingKey::DAOutput, 0x6dfbc},   {SettingKey::Wave, 0x6e1c0},       {SettingKey::Harmonics, 0x4fffc},
      {SettingKey::HarmGroup, 0x64080},  {SettingKey::Delta, 0x6e1c0},      {SettingKey::Motor, 0x4c180},
      {SettingKey::Aux, 0x44080},        {SettingKey::MotorAux, 0x20000},   {SettingKey::UDefEvent, 0},
  };
  ASSERT_EQ(std::size(offers), std::size_t(kSettingKeyCount));
  for (const auto& [key, kinds] : offers) {
    for (int kind = -1; kind <= ModelKindLimit(); ++kind) {
      if (kind > modelkind::None && FindModelKind(kind)) continue;
      SCOPED_TRACE(testing::Message() << "panel " << int(key) << ", kind " << kind);
      const bool offered = kind == 0 || kind == 1 || (kind >= 0 && kind < modelkind::None && ((kinds >> kind) & 1u));
      EXPECT_EQ(offered, ModelOffersPanel(kind, int(key)));
    }
  }
  ClearModelDrivers();
}

// What each model answers to the fixed capability questions that windows ask
// before they offer a step, a view or a dialog field.
TEST(ModelDrivers, EachModelAnswersTheFixedCapabilityQuestions) {
  ClearModelDrivers();
  RegisterModelDrivers();
  struct Model {
    const char* name;
    int kind;
  };
  const Model models[] = {{"7300", 7}, {"9600", 17}, {"8500", 8},  {"600", 6},    {"410", 2},
                          {"110", 0},  {"130", 1},   {"410HC", 3}, {"RG2600", 16}};
  // The models answering true; every other model answers false.
  struct Flag {
    const char* name;
    bool (CEquipment::*ask)() const;
    std::vector<std::string> trueIn;
  };
  const std::vector<Flag> flags = {
      {"IsCompatibleSetting15", &CEquipment::IsCompatibleSetting15, {"7300", "9600", "8500", "600", "410", "410HC"}},
      {"IsIntegReserveDisable", &CEquipment::IsIntegReserveDisable, {"410", "410HC"}},
      {"IsIntegTimerExtend", &CEquipment::IsIntegTimerExtend, {"7300", "9600"}},
      {"IsIntegWPTypeEnable", &CEquipment::IsIntegWPTypeEnable, {"7300", "9600", "600"}},
      {"IsCapability20", &CEquipment::IsCapability20, {"7300", "9600"}},
      {"IsMeasureSyncEnable", &CEquipment::IsMeasureSyncEnable, {"7300", "9600", "600"}},
      {"IsMeasureSyncStore", &CEquipment::IsMeasureSyncStore, {"7300", "9600", "600"}},
      {"IsTrendItemExtend", &CEquipment::IsTrendItemExtend, {"7300", "9600"}},
      {"IsTrendItemExtend2", &CEquipment::IsTrendItemExtend2, {"7300", "9600", "600"}},
      {"IsMotorAuxChannel", &CEquipment::IsMotorAuxChannel, {"7300", "9600"}},
      {"IsMotorAuxChannel2", &CEquipment::IsMotorAuxChannel2, {"7300", "9600"}},
      {"IsVectorExtend", &CEquipment::IsVectorExtend, {"7300", "9600"}},
      {"IsBarRangeEnable", &CEquipment::IsBarRangeEnable, {"7300", "9600", "8500", "600"}},
      {"IsSingleElementSelect", &CEquipment::IsSingleElementSelect, {"8500", "410", "410HC"}},
      {"IsModeBarAltImage", &CEquipment::IsModeBarAltImage, {"410", "410HC"}},
      {"IsVectorDrawExtend", &CEquipment::IsVectorDrawExtend, {"7300", "9600"}},
      {"IsModeBarHelpImage", &CEquipment::IsModeBarHelpImage, {"7300", "9600"}},
      {"IsNullEnable", &CEquipment::IsNullEnable, {"7300", "9600", "8500", "600"}},
      {"IsCycleByCycleEnable", &CEquipment::IsCycleByCycleEnable, {"8500"}},
      {"IsPFFunctionName", &CEquipment::IsPFFunctionName, {"410", "410HC"}},
      {"IsSettingFileEnable", &CEquipment::IsSettingFileEnable, {"7300", "9600", "8500", "600", "410", "410HC"}},
  };
  for (const Model& m : models) {
    const auto eq = CreateModelObject(m.kind);
    ASSERT_NE(eq, nullptr) << m.name;
    for (const Flag& f : flags) {
      const bool expected = std::find(f.trueIn.begin(), f.trueIn.end(), m.name) != f.trueIn.end();
      EXPECT_EQ(((*eq).*f.ask)(), expected) << m.name << " " << f.name;
    }
  }
  ClearModelDrivers();
}

// Every family's save of its settings answers whether the file holds them:
// on a read-only or a nearly full disk the save fails (with the box that
// says so) and the file keeps what it held; on a good disk it succeeds.
TEST(ModelDrivers, EachModelsSaveReportsAFullOrReadOnlyDiskAndLeavesTheFile) {
  ClearModelDrivers();
  RegisterModelDrivers();
  FakeApp app;
  CConfigData cfg;
  AppServices::Get().SetConfig(&cfg);
  const QString file = QDir(testenv::makeDir(QStringLiteral("saves"))).filePath(QStringLiteral("s.cfg"));
  const QByteArray old = "[SYSTEM]\r\nConfigType=1\r\n";
  const fw::ini::DiskLimit disks[] = {{true, -1}, {false, 256}};
  for (const int kind : {7, 17, 8, 6, 2}) {  // the families with settings files
    SCOPED_TRACE(kind);
    const auto eq = CreateModelObject(kind);
    ASSERT_NE(eq, nullptr);
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = kind;
    entry.Equipment = eq.get();
    cfg.PutEquipmentEntry(0, entry);
    for (const fw::ini::DiskLimit& disk : disks) {
      SCOPED_TRACE(disk.readOnly);
      {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(old);
      }
      app.messages.clear();
      fw::ini::SetDiskLimit(disk);
      const bool saved = eq->EquipmentToFile(0, file);
      fw::ini::SetDiskLimit({});
      EXPECT_FALSE(saved);
      EXPECT_EQ(app.messages, std::vector<int>({504}));
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), old);
    }
    app.messages.clear();
    EXPECT_TRUE(eq->EquipmentToFile(0, file));
    EXPECT_TRUE(app.messages.empty());
    EXPECT_GT(QFile(file).size(), 256);
  }
  cfg.DropEquipmentEntries();
  AppServices::Get().SetConfig(nullptr);
  ClearModelDrivers();
}

// Every family's load of a settings file into an instrument the registry
// does not hold is refused without a box and logged under the class that
// looked for it: the QX7300 under its own name, the others under the
// configuration store's.
TEST(ModelDrivers, EachModelsLoadWithoutARegistryEntryIsRefusedAndLogged) {
  ClearModelDrivers();
  RegisterModelDrivers();
  FakeApp app;
  CConfigData cfg;
  AppServices::Get().SetConfig(&cfg);
  testlog::Start();
  const QString file = QDir(testenv::makeDir(QStringLiteral("loads"))).filePath(QStringLiteral("s.cfg"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[SYSTEM]\r\nVersion=1.01\r\n");
  }
  struct Family {
    int kind;
    const char* loggedBy;
  };
  const Family families[] = {{7, "CEqQX7300"},   {17, "CConfigData"}, {8, "CConfigData"},
                             {6, "CConfigData"}, {2, "CConfigData"},  {0, "CConfigData"}};
  for (const Family& f : families) {
    SCOPED_TRACE(f.kind);
    const auto eq = CreateModelObject(f.kind);
    ASSERT_NE(eq, nullptr);
    const QString entry =
        QStringLiteral("[%1::FileToEquipment]\t(Error      )\tError\tGetEquipmentParam").arg(QLatin1String(f.loggedBy));
    const int before = testlog::Count(entry);
    app.messages.clear();
    EXPECT_FALSE(eq->FileToEquipment(0, 0, file, true, 0));
    EXPECT_TRUE(app.messages.empty());
    EXPECT_EQ(testlog::Count(entry), before + 1);
  }
  AppServices::Get().SetConfig(nullptr);
  ClearModelDrivers();
}

// A demo package stores its model by index: the program's registration
// gives every index the model it always had, and no other.
TEST(ModelDrivers, TheDemoModelsKeepTheIndexesTheirPackagesStore) {
  ClearDemoModels();
  RegisterModelDrivers();
  std::vector<std::string> names;
  for (int index = 0; index < DemoModelCount(); ++index) names.emplace_back(DemoModelName(index));
  EXPECT_EQ(names, (std::vector<std::string>{"QX410", "QX410HC", "QX422", "QX423", "QX600", "QX7300", "QX8500",
                                             "RG2600", "QX9600"}));
  EXPECT_STREQ(DemoModelName(DemoModelCount()), "");
}
