// The QX9600's range status (asked from the instrument and taken from a
// measured block), its current-range texts, range lists and module check.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "base/AppState.h"
#include "base/ShowMessageBox.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/DataLayout.h"
#include "models/common/SpecialValues.h"
#include "models/qx9600/CEqQX9600.h"
#include "support/ScriptedTransport.h"
#include "support/TestLog.h"

namespace {

// A block of 32-bit words, least significant byte first: the QX9600's
// byte order.
struct Block {
  std::vector<std::uint32_t> words;
  explicit Block(std::size_t n) : words(n, 0) {}
  // The bit pattern is stored, not a converted number, so a float keeps its exact encoding. An
  // index beyond the block makes at() throw instead of writing past the end.
  void F(std::size_t at, float v) { words.at(at) = std::bit_cast<std::uint32_t>(v); }
  // Stored as raw integer bits, as the integration codes are. Auto-range flags and terminals go
  // through F instead, because the block carries those as floats.
  void I(std::size_t at, std::int32_t v) { words.at(at) = static_cast<std::uint32_t>(v); }
  // Shifting by 8 * b puts the lowest byte first whatever the byte order of the host. 1.0f is
  // 0x3F800000 and becomes 00 00 80 3F.
  std::string Bytes() const {
    std::string out;
    for (std::uint32_t w : words)
      for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((w >> (8 * b)) & 0xFF));
    return out;
  }
  // Each word is reinterpreted, not converted. An integer code such as 4 turns into a tiny float
  // with the same bits, so a reader has to take the bits back to get 4.
  std::vector<float> Floats() const {
    std::vector<float> out;
    for (std::uint32_t w : words) out.push_back(std::bit_cast<float>(w));
    return out;
  }
};

// The row of a label in a table's group.
int Row(const std::vector<RangeEntry>& table, const char* label, int flags) {
  // Label and flags must both match exactly, since a label alone need not name one row. The
  // entry's own row number is returned, not the loop position, and -1 when nothing matches.
  for (const RangeEntry& r : table)
    if (r.label == QLatin1String(label) && r.groupFlags == flags) return r.row;
  return -1;
}

// Words of a block that no int holds: the instrument's no-data and error
// markers, NaN, the infinities and values beyond every int.
const std::uint32_t kNoIntWords[] = {models::kNoDataBits,
                                     models::kErrorBits,
                                     models::kNaNBits,
                                     models::kPlusInfBits,
                                     models::kMinusInfBits,
                                     std::bit_cast<std::uint32_t>(3.0e9f),
                                     std::bit_cast<std::uint32_t>(-3.0e9f)};

class RangeStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    eq.DeviceId = inst.Open();
    ASSERT_GE(eq.DeviceId, 0);
    // The application state is shared by the whole process, so a status left by an earlier test is
    // cleared here.
    AppState::Get().IntegrationStatus = 0;
  }
  // The layout source is global and outlives the fixture. Without this, a layout installed by one
  // test would still be in force for the next.
  void TearDown() override { models::SetDataLayoutSource(nullptr); }

  ScriptedTransport inst;
  CEqQX9600 eq;
};

TEST_F(RangeStatusTest, RangesFollowTheBlockOnlyWhereAutoRangeIsOn) {
  Block block(82);
  // Every input has a record of three words with the range value in the third. Element e has its
  // voltage at 3e and its current at 3(e + 7): for element 3 these start at words 9 and 30.
  for (int e = 1; e <= 7; ++e) {
    block.F(static_cast<std::size_t>(3 * e), 1.0f);
    block.F(static_cast<std::size_t>(3 * e + 2), -150.0f);  // the magnitude counts
    block.F(static_cast<std::size_t>(3 * (e + 7)), 0.0f);
    block.F(static_cast<std::size_t>(3 * (e + 7) + 2), 5.0f);
  }
  block.F(3 * 4 + 2, 123.0f);  // element 4: no such voltage range
  inst.ReplyBlock(":NUM:PRIM? 0", block.Bytes());
  // Element[2] is element 3 and Element[3] is element 4. Both have voltage auto range on, but the
  // 123 written for element 4 matches no row, so only element 3 gets the 150V row.
  eq.Input.Element[2].VoltageRangeAuto = 1;
  eq.Input.Element[3].VoltageRangeAuto = 1;
  eq.Input.Element[1].VoltageRange = 7;  // auto range off: kept
  eq.Input.Element[0].CurrentRangeAuto = 1;

  RangeGroup ranges[7];
  MotorRangeGroup motor;
  AuxRangeGroup aux;
  ASSERT_EQ(eq.GetPrimeRangeStatus(ranges, &motor, &aux), 0);
  EXPECT_EQ(inst.Commands(), (std::vector<std::string>{":NUM:BYT LSBF", ":NUM:PRIM? 0"}));
  const int v150 = Row(qx9600::VoltageRangeTable(), "150V", 0x1);
  EXPECT_EQ(eq.Input.Element[2].VoltageRange, v150);
  EXPECT_EQ(eq.Input.Element[1].VoltageRange, 7);
  EXPECT_EQ(eq.Input.Element[3].VoltageRange, 0);
  EXPECT_EQ(ranges[2].VoltageRange, v150);
  EXPECT_EQ(ranges[2].VoltageAuto, 1);
  EXPECT_EQ(ranges[2].VoltageRangeText, QStringLiteral("150"));
  EXPECT_EQ(ranges[2].VoltageUnitCode, 4);
  const int a5 = Row(qx9600::CurrentRangeTable(), "5A", 0x1);
  // Element 1 has current auto range on and takes the 5A row into its settings. Element 2 has it
  // off, so its stored range stays 0, while the status record ranges[1] still reports the 5A row
  // from the block.
  EXPECT_EQ(eq.Input.Element[0].CurrentRange, a5);
  EXPECT_EQ(eq.Input.Element[1].CurrentRange, 0);
  EXPECT_EQ(ranges[1].CurrentRange, a5);
  EXPECT_EQ(ranges[1].CurrentRangeText, QStringLiteral("5"));
  EXPECT_EQ(ranges[1].CurrentUnitCode, 1);
}

// The range status is also read in setting mode, before a measurement start
// has set the byte order: it is set once per connection and after a reset.
TEST_F(RangeStatusTest, TheByteOrderIsSetBeforeTheFirstStatusAndAgainAfterAReset) {
  inst.ReplyBlock(":NUM:PRIM? 0", Block(82).Bytes());
  RangeGroup ranges[7];
  // The log is cleared before each call, so the commands returned are those of that single status
  // query. This also drops the byte-order command that SetNumericByteOrder sends before the last
  // check.
  const auto status = [&] {
    inst.ClearLog();
    EXPECT_EQ(eq.GetPrimeRangeStatus(ranges, nullptr, nullptr), 0);
    return inst.Commands();
  };
  const std::vector<std::string> first{":NUM:BYT LSBF", ":NUM:PRIM? 0"}, later{":NUM:PRIM? 0"};
  EXPECT_EQ(status(), first);
  EXPECT_EQ(status(), later);
  eq.SetInitialize();
  EXPECT_EQ(status(), first);
  eq.SetInitialize();
  // After the reset the byte order is due again. Sending it here settles that, so the following
  // status goes out with the query alone.
  eq.SetNumericByteOrder();  // a measurement start
  EXPECT_EQ(status(), later);
}

TEST_F(RangeStatusTest, AShortBlockIsAnErrorAndChangesNothing) {
  // One word fewer than the 82 of a full block. Auto range is on for element 1, so its range 5
  // would be at risk if the block were used in part.
  inst.ReplyBlock(":NUM:PRIM? 0", Block(81).Bytes());
  eq.Input.Element[0].VoltageRangeAuto = 1;
  eq.Input.Element[0].VoltageRange = 5;
  RangeGroup ranges[7];
  EXPECT_EQ(eq.GetPrimeRangeStatus(ranges, nullptr, nullptr), 1);
  EXPECT_EQ(eq.Input.Element[0].VoltageRange, 5);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX9600::GetPrimeRangeStatus]\t(Error      )\tException\t:NUM:PRIM? Error")),
            1);
}

TEST_F(RangeStatusTest, IntegrationCodesMapToStatesAndTheDisplayState) {
  // Codes 4 and 5 cross over: 4 becomes state 5 and 5 becomes state 4. Code 9 is handled like 5.
  // Both states give display status 6.
  struct Case {
    std::int32_t code;
    int state;
    int status;
  } const cases[] = {{0, 0, 0}, {1, 1, 4}, {2, 2, 4}, {3, 3, 5}, {4, 5, 6}, {5, 4, 6}, {9, 4, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Block block(82);
    block.I(69, c.code);
    block.I(70, 2);
    inst.ReplyBlock(":NUM:PRIM? 0", block.Bytes());
    // Preset to a value that no case expects, so a status of 0 for code 0 has to be written by the
    // call and cannot be left over.
    AppState::Get().IntegrationStatus = 1;
    RangeGroup ranges[7];
    ASSERT_EQ(eq.GetPrimeRangeStatus(ranges, nullptr, nullptr), 0);
    EXPECT_EQ(eq.Integrate.State[0], c.state);
    EXPECT_EQ(eq.Integrate.State[1], 2);  // stored, though not independent
    // The display status follows element 1 here: with code 0 it is 0, although element 2 holds
    // code 2, which would give 4.
    EXPECT_EQ(AppState::Get().IntegrationStatus.load(), c.status);
  }
}

// MTR1 drives motors 1 and 2; MTR2, configured as AUX, aux inputs 5 to 8.
TEST_F(RangeStatusTest, MotorAndAuxChannelsTakeTheAnalogRanges) {
  eq.OptMotor = eq.OptMotor2 = true;
  eq.Input.MtrConfig = {2, CEqQX9600::kMtrAux};
  Block block(82);
  const float values[8] = {5.0f, 3.0f, 20.0f, 1.0f, 2.0f, 10.0f, 5.0f, 1.0f};
  // The channel records start at word 45, again three words long with the range third. Channel 1
  // has its range at word 47 and channel 8 at word 45 + 21 + 2 = 68.
  for (int c = 0; c < 8; ++c) block.F(static_cast<std::size_t>(45 + 3 * c + 2), values[c]);
  inst.ReplyBlock(":NUM:PRIM? 0", block.Bytes());
  eq.Motor.Motors[0].SpeedAuto = 1;
  eq.Motor.Motors[1].TorqueRange = 2;  // auto range off: kept
  eq.Aux.Channels[5].Auto = 1;
  eq.Aux.Channels[4].Range = 3;
  RangeGroup ranges[7];
  MotorRangeGroup motor;
  AuxRangeGroup aux;
  ASSERT_EQ(eq.GetPrimeRangeStatus(ranges, &motor, &aux), 0);
  // The values 1, 2, 5, 10 and 20 are rows 0 to 4. Channel 1 holds 5, so the speed of motor 1 is
  // row 2; channel 3 holds 20, so the speed of motor 2 is row 4.
  EXPECT_EQ(motor.SpeedRanges[0], 2);
  EXPECT_EQ(motor.TorqueRanges[0], 0);  // 3.0 is no range
  EXPECT_EQ(motor.SpeedRanges[1], 4);
  EXPECT_EQ(motor.TorqueRanges[1], 0);
  EXPECT_EQ(eq.Motor.Motors[0].SpeedRange, 2);
  EXPECT_EQ(eq.Motor.Motors[1].TorqueRange, 2);
  // Channel 5 holds 2, row 1, and channel 6 holds 10, row 3. Both are reported, but only channel 6
  // has auto on and takes its row into the settings; channel 5 keeps its 3.
  EXPECT_EQ(aux.Ranges[4], 1);
  EXPECT_EQ(aux.Ranges[5], 3);
  EXPECT_EQ(eq.Aux.Channels[5].Range, 3);
  EXPECT_EQ(eq.Aux.Channels[4].Range, 3);
  EXPECT_EQ(motor.SpeedRanges[2], 0);  // the AUX unit drives no motor
}

// The measured block comes with the controller's layout; its settings are
// taken over whatever the auto-range flags say, and a record the block
// does not reach is left alone.
TEST_F(RangeStatusTest, AMeasuredBlockIsTakenOverWhereItReaches) {
  // The layout gives the word at which each item starts. Voltage records fill words 0 to 20,
  // current records 21 to 41 and the element words 42 to 48, which makes the 49 words of the block
  // below.
  models::DataLayout layout(models::layout::kWords, 0);
  for (int e = 0; e < 7; ++e) {
    layout[static_cast<std::size_t>(models::layout::kVoltageRange + e)] = 3 * e;
    layout[static_cast<std::size_t>(models::layout::kCurrentRange + e)] = 21 + 3 * e;
    layout[static_cast<std::size_t>(models::layout::kElementWord + e)] = 42 + e;
  }
  layout[models::layout::kVoltageRange + 6] = 1000;  // beyond the block
  // The lambda holds its own copy of the layout, so the source does not depend on the local
  // variable.
  models::SetDataLayoutSource([layout](int) { return layout; });
  Block block(49);
  block.F(3 * 2 + 2, 30.0f);  // element 3, auto range off
  // The three words of a current record are the auto flag, the terminal and the range value: here
  // auto on, external terminal and 0.5, which is the Ext 500mV row.
  block.F(21 + 3 * 0, 1.0f);
  block.F(21 + 3 * 0 + 1, 1.0f);  // element 1 on its external sensor
  block.F(21 + 3 * 0 + 2, 0.5f);
  // Word 42 belongs to element 1 and holds integration code 4, which becomes state 5 and display
  // status 6, as in the block the instrument is asked for.
  block.I(42, 4);
  eq.Input.Element[2].VoltageRange = 1;
  eq.Input.Element[6].VoltageRange = 9;
  std::vector<float> values = block.Floats();
  RangeGroup ranges[7];
  EXPECT_TRUE(eq.GetPrimeStatus(3, &values, ranges));
  EXPECT_EQ(eq.Input.Element[2].VoltageRange, Row(qx9600::VoltageRangeTable(), "30V", 0x1));
  EXPECT_EQ(eq.Input.Element[6].VoltageRange, 9);
  EXPECT_EQ(eq.Input.Element[0].Terminal, 1);
  EXPECT_EQ(eq.Input.Element[0].CurrentRangeAuto, 1);
  EXPECT_EQ(eq.Input.Element[0].CurrentRange, Row(qx9600::CurrentRangeTable(), "Ext 500mV", 0x21));
  EXPECT_EQ(eq.Integrate.State[0], 5);
  EXPECT_EQ(AppState::Get().IntegrationStatus.load(), 6);
}

// The auto-range flags and the terminal of a measured block are ints
// carried as floats: a word no int holds reads as 0.
TEST_F(RangeStatusTest, BlockFlagsThatNoIntHoldsReadAsZero) {
  models::DataLayout layout(models::layout::kWords, 0);
  layout[models::layout::kCurrentRange] = 3;
  models::SetDataLayoutSource([layout](int) { return layout; });
  for (const std::uint32_t bits : kNoIntWords) {
    SCOPED_TRACE(bits);
    Block block(6);
    // Voltage starts at word 0 and current at word 3, so the bad bits land in the voltage auto
    // flag, the current auto flag and the terminal. Converting such a float straight to int is
    // undefined in C++.
    block.words = {bits, 0, 0, bits, bits, 0};
    qx9600::CInputElement& el = eq.Input.Element[0];
    // Starting from 5 shows that the zeros checked below are written, not left from the defaults.
    el.VoltageRangeAuto = el.CurrentRangeAuto = el.Terminal = 5;
    std::vector<float> values = block.Floats();
    eq.UpdateRangeFromData(&values, 0);
    EXPECT_EQ(el.VoltageRangeAuto, 0);
    EXPECT_EQ(el.CurrentRangeAuto, 0);
    EXPECT_EQ(el.Terminal, 0);
  }
}

TEST_F(RangeStatusTest, ExternalSensorDisplayShowsTheElementsOwnScaledText) {
  Block block(82);
  // Word 24 starts the current record of element 1, so this sets its terminal word to external and
  // the next line its range to 0.05, the 50 mV row.
  block.F(3 * 8 + 1, 1.0f);
  block.F(3 * 8 + 2, 0.05f);
  inst.ReplyBlock(":NUM:PRIM? 0", block.Bytes());
  eq.Input.Element[0].Terminal = 1;
  eq.Input.Element[0].ExSensorDisplay = 1;
  eq.Input.Element[0].CurrentSensorRatio = 10.0;
  eq.Input.Element[1].CurrentSensorRatio = 100.0;  // another element's ratio is not used
  RangeGroup ranges[7];
  ASSERT_EQ(eq.GetPrimeRangeStatus(ranges, nullptr, nullptr), 0);
  QString expected;
  int unit = 0;
  // The element argument counts from one. The status text must agree with this formatter, and the
  // literal below fixes the number itself: 50 mV at ratio 10 is 5.00, where the ratio 100 of
  // element 2 would give 0.5.
  eq.FormatCurrentRangeText(ranges[0].CurrentRange, 1, false, &expected, &unit, 0);
  EXPECT_EQ(ranges[0].CurrentRangeText, expected);
  EXPECT_EQ(ranges[0].CurrentRangeText, QStringLiteral("5.00"));
  EXPECT_EQ(ranges[0].CurrentUnitCode, unit);
}

TEST(QX9600CurrentRangeText, ModuleTerminalAndSensorSelectionScaleTheValue) {
  CEqQX9600 eq;
  eq.Input.Element[0].Module = qx9600::kModuleCS;
  eq.Input.Element[0].Terminal = 1;
  eq.Input.Element[0].CurrentSensorRatio = 10.0;
  eq.Input.Element[1].Terminal = 1;  // a 30 A module on its external sensor
  eq.Input.Element[1].CurrentSensorRatio = 10.0;
  // Element 3 uses its CT ratio instead of a sensor ratio: the 10A row times 2 reads 20.0 A.
  eq.Input.Element[2].Scaling = 1;
  eq.Input.Element[2].CtRatio = 2.0;
  const auto& table = qx9600::CurrentRangeTable();
  struct Case {
    int element;
    int row;
    bool label;
    // With 0 the sensor ratio applies on the sensor module, and 50 mA at ratio 10 reads 5.00 mA.
    // With 2 the same row keeps its plain 50.0mA.
    int sensor;
    const char* text;
  } const cases[] = {
      {1, Row(table, "50mA", 0x101), true, 0, "P 5.00mA"},
      {1, Row(table, "50mA", 0x101), true, 2, "50.0mA"},
      {2, Row(table, "Ext 50mV", 0x21), true, 0, "E 5.00 A"},
      {2, Row(table, "Ext 50mV", 0x21), false, 0, "5.00"},
      {3, Row(table, "10A", 0x1), true, 0, "20.0 A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QString text;
    int unit = 0;
    eq.FormatCurrentRangeText(c.row, c.element, c.label, &text, &unit, c.sensor);
    EXPECT_EQ(text, QLatin1String(c.text));
  }
}

TEST(QX9600RangeLists, TheTableAndListsFollowCrestFactorAndModule) {
  CEqQX9600 eq;
  QList<QStringList> voltage, external;
  QList<QList<QStringList>> current;
  eq.GetRangeTable(voltage, current, external);
  ASSERT_EQ(voltage.size(), 2);
  EXPECT_EQ(voltage[1].first(), QStringLiteral("0.75V"));
  EXPECT_EQ(voltage[0].size(), 12);
  ASSERT_EQ(current.size(), 6);
  EXPECT_EQ(current[1][0].size(), 10);
  EXPECT_EQ(current[3][1].first(), QStringLiteral("3.33mA"));
  ASSERT_EQ(external.size(), 2);
  EXPECT_EQ(external[1].first(), QStringLiteral("25mV"));

  struct Case {
    // Crest factor 6 halves the ranges: the 5 A module starts at 5mA with crest factor 3 and at
    // 2.5mA with 6. The external flag asks for the sensor's voltage ranges instead of the module's
    // own.
    int module, sensorType, crest, external;
    std::size_t rows;
    const char* first;
  } const cases[] = {
      {qx9600::kModule30A, 0, 3, 0, 7, "500mA"},  {qx9600::kModule5A, 0, 3, 0, 10, "5mA"},
      {qx9600::kModule5A, 0, 6, 0, 10, "2.5mA"},  {qx9600::kModuleCS, 6, 3, 0, 7, "6.67mA"},
      {qx9600::kModuleCS, 0, 6, 0, 5, "2.5mA"},   {qx9600::kModuleCS, 0, 3, 1, 8, "Ext 50mV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    eq.Input.Element[0].Module = c.module;
    eq.Input.Element[0].SensorPreset = c.sensorType;
    eq.Input.Element[0].Terminal = 1;  // the list is of the direct ranges whatever the terminal
    eq.Input.CrestFactor = c.crest;
    std::vector<RangeEntry> rows;
    std::vector<int> indexes;
    eq.GetElementCurrentRangeList(0, rows, indexes, c.external != 0);
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_EQ(rows[0].label, QLatin1String(c.first));
    // The indexes run parallel to the rows and hold table row numbers, so a position in a filtered
    // list can be turned back into a table row.
    EXPECT_EQ(indexes[0], rows[0].row);
  }
  std::vector<RangeEntry> rows;
  std::vector<int> indexes;
  eq.Input.CrestFactor = 6;
  eq.GetVoltageRangeList(rows, indexes);
  EXPECT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows.back().label, QStringLiteral("500V"));
}

TEST(QX9600RangeLists, ExternalSensorDisplayRelabelsTheListedRows) {
  CEqQX9600 eq;
  eq.Input.Element[0].ExSensorDisplay = 1;
  eq.Input.Element[0].CurrentSensorRatio = 10.0;
  std::vector<RangeEntry> rows;
  std::vector<int> indexes;
  eq.GetElementCurrentRangeList(0, rows, indexes, true);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].label, QStringLiteral("E 5.00 A"));
  // Relabelling touches the display text alone. The command keeps the range in volts, 50 mV,
  // although the label reads 5.00 A.
  EXPECT_EQ(rows[0].command, QStringLiteral("50.0E-03"));
  // Emptied so that the first entry checked below can only come from the second call, which lists
  // the direct ranges and leaves their labels as they are.
  rows.clear();
  eq.GetElementCurrentRangeList(0, rows, indexes, false);
  EXPECT_EQ(rows[0].label, QStringLiteral("500mA"));
}

TEST(QX9600RangeLists, TheVoltageMaskFollowsTheEnabledList) {
  CEqQX9600 eq;
  // Twelve bits set, one for each of the twelve voltage rows: with the list as constructed, no
  // range is masked out.
  EXPECT_EQ(eq.GetRangeEnableMask(0).voltage, 0xfffu);
  // The texts are compared by value, not by spelling: 3.0E+00 sets bit 1 and 600 sets bit 10.
  eq.Input.Element[0].VoltageEnable = {QStringLiteral("3.0E+00"), QStringLiteral("600")};
  const CEqQX9600::RangeEnableMask mask = eq.GetRangeEnableMask(0);
  EXPECT_EQ(mask.voltage, (1u << 1) | (1u << 10));
  EXPECT_EQ(mask.current, 0u);
}

class ModuleCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    SetMessageBoxHandler([this](const QString& text, const QString&, fw::UINT, fw::Wnd*) {
      shown << text;
      return 1;
    });
    eq.ElementNum = 2;
  }
  // The handler captures this fixture, so it has to be removed before the object goes; a later
  // message box would otherwise write into a destroyed list.
  void TearDown() override { SetMessageBoxHandler(nullptr); }
  // The counter gives each file its own name, so one test can use several. The QFile is closed
  // when the function returns, which puts the text on disk before CheckModule reads it.
  QString File(const char* text) {
    const QString path = dir.filePath(QStringLiteral("settings%1.ini").arg(++files));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
  }

  QTemporaryDir dir;
  int files = 0;
  QStringList shown;
  CEqQX9600 eq;
};

TEST_F(ModuleCheckTest, TheFirstDifferenceIsShownAndStopsTheCheck) {
  eq.System.ModuleSerial = {QStringLiteral("A1"), QStringLiteral("B2")};
  // Page index 1 reads section EQINPUT2. Both elements differ from the file, but the check stops
  // at the first, so one message appears, ending in the module number from the file.
  const QString file = File("[EQINPUT2]\nModule1=531902\nModuleSerial1=A1\nModule2=7\n");
  EXPECT_FALSE(eq.CheckModule(1, file));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].endsWith(QStringLiteral("\n(531902)"))) << shown[0].toStdString();

  shown.clear();
  eq.Input.Element[0].Module = qx9600::kModule5A;
  // The module now matches, so the check goes on to the serial: A9 in the file against A1 held by
  // eq. The message ends in the file's serial.
  EXPECT_FALSE(eq.CheckModule(1, File("[EQINPUT2]\nModule1=531902\nModuleSerial1=A9\n")));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].endsWith(QStringLiteral("\n(A9)")));
}

TEST_F(ModuleCheckTest, SerialsCompareAsTheInstrumentGaveThem) {
  eq.System.ModuleSerial = {QStringLiteral("S\"1"), QStringLiteral("s2")};
  // The file doubles a serial's quotes; a different case is a different serial.
  EXPECT_TRUE(eq.CheckModule(0, File("[EQINPUT1]\nModuleSerial1=S\"\"1\nModuleSerial2=s2\n")));
  EXPECT_FALSE(eq.CheckModule(0, File("[EQINPUT1]\nModuleSerial1=S\"\"1\nModuleSerial2=S2\n")));
  // Without keys: only 30 A modules with empty serials match.
  EXPECT_FALSE(eq.CheckModule(0, File("[EQINPUT1]\n")));
  eq.System.ModuleSerial = {};
  // A missing section reads as 30 A modules with empty serials, which is what eq holds after the
  // line above.
  EXPECT_TRUE(eq.CheckModule(0, File("[OTHER]\n")));
  // The two refused files gave one message each; the two accepted ones gave none.
  EXPECT_EQ(shown.size(), 2);
}

}  // namespace

namespace {

TEST(QX9600WiringTable, TheBuildIsLoggedEntryByEntry) {
  testlog::Start();
  CEqQX9600 eq;
  eq.ElementNum = 2;
  EXPECT_EQ(eq.CreateWiringTable(), 0);
  EXPECT_EQ(eq.WiringTable(), (QStringList{"P1W2,P1W2", "P1W3", "P3W3"}));
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX9600::CreateWiringTable]")), 1);
  // One line for the build itself and one for each of the three wirings possible with two
  // elements.
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX9600::Wiring Table]")), 3);
  EXPECT_EQ(testlog::Count(QStringLiteral("Wiring Table]\t(Debug      )\tP3W3")), 1);
}

}  // namespace
