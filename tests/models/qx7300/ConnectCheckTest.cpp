// The QX7300's check while connecting: firmware version and command mode.
#include <gtest/gtest.h>

#include <memory>

#include "base/AppState.h"
#include "instrument/EquipmentFactory.h"
#include "framework/Profile.h"
#include "framework/ui/MessageBox.h"
#include "support/SimProcess.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/RegisterQX7300.h"
#include "support/TestEnv.h"

namespace {

// The first text is filled with the edition's name and compared whole; the second is only matched
// as the start of a box's text, so what follows it may vary.
const QString kFirmwareText = QStringLiteral("The firmware of connected %1 is non-correspondence.");
const QString kCommandModeText = QStringLiteral("QX7300E can't be connected because compatibility command mode.");

// Redirects the application's settings to a file under the test root and captures message boxes as
// records, so a refusal can be checked by the text the user would see.
class ConnectCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = testenv::root() + QStringLiteral("/PelmoraEfree.ini");
    AppState::Get().SetSettingsFilePath(settings_);
    // The result is dropped on purpose: taking the records empties the store, so boxes from
    // earlier tests do not count in this one.
    fw::TakeMessageBoxRecords();
  }
  void TearDown() override {
    AppState::Get().SetSettingsFilePath(QString());
    // Undoes the driver registration one of the tests makes, which would otherwise carry over into
    // later tests.
    ClearModelDrivers();
  }
  // The texts of the boxes shown since the last call.
  static QStringList Boxes() {
    QStringList texts;
    for (const fw::MessageBoxRecord& r : fw::TakeMessageBoxRecords()) texts.append(r.request.text);
    return texts;
  }
  // The switch is written to the settings file, not to an object, so it stays in force for later
  // checks in the same test.
  void NeglectEmulationMode() {
    fw::WritePrivateProfileString(QStringLiteral("DEBUG"), QStringLiteral("NeglectEmulationMode"),
                                  QStringLiteral("1"), settings_);
  }
  QString settings_;
};

TEST_F(ConnectCheck, FirmwareNumberIsTheDigitsAfterTheLetter) {
  // Reading stops at the first character that cannot continue a plain decimal: "F2.40.1" gives 2.4
  // and "F1e3" gives 1, not 1000. A letter or sign straight after the F, or no digits, gives 0.
  const struct {
    const char* firmware;
    double version;
  } cases[] = {{"F2.33", 2.33}, {"F2.40.1", 2.4}, {"F2.40EM", 2.4}, {"F", 0.0}, {"", 0.0}, {"Fx2.5", 0.0},
               {"F-2.5", 0.0}, {"F1e3", 1.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(CEqQX7300::FirmwareVersion(c.firmware), c.version) << c.firmware;
}

TEST_F(ConnectCheck, AcceptsFirmwareFromTheMinimumOfTheEdition) {
  const struct {
    // Rows come in pairs around each minimum: 2.33 passes and 2.32 fails for kinds 7 and 14, 0.71
    // and 0.70 for kind 18. Empty text counts as version 0 and is refused.
    const char* firmware;
    int kind;
    bool accepted;
    const char* name;  // in the refusal's text
  } cases[] = {{"F2.33", 7, true, ""},     {"F2.32", 7, false, "QX7300"},  {"F2.33", 14, true, ""},
               {"F2.32", 14, false, "QX7300E"}, {"F0.71", 18, true, ""}, {"F0.70", 18, false, "QX7300R"},
               {"", 7, false, "QX7300"}};
  for (const auto& c : cases) {
    CEqQX7300 eq;
    // Calling through the base reference proves that the check overrides the base's virtual
    // method.
    CEquipment& asInterface = eq;
    // The second argument stays the same in each row and ends in F2.41, so the outcome must follow
    // the first argument and the kind.
    EXPECT_EQ(asInterface.CheckEquipmentVersion(c.firmware, "PELMORA,QX7304,1,F2.41", c.kind), c.accepted)
        << c.firmware << " kind " << c.kind;
    // An accepted firmware numbers the items the extended way.
    EXPECT_EQ(eq.IsNumericItemExtend(), c.accepted) << c.firmware;
    const QStringList boxes = Boxes();
    if (c.accepted) {
      EXPECT_TRUE(boxes.isEmpty()) << c.firmware;
    } else {
      EXPECT_EQ(boxes, QStringList{kFirmwareText.arg(QLatin1String(c.name))}) << c.firmware;
    }
  }
}

TEST_F(ConnectCheck, CompatibilityCommandModeStopsOnlyTheEAndREditions) {
  // Rows that expect a refusal must stay ahead of the neglect row, because the setting it writes
  // also applies to the rows after it.
  const struct {
    const char* firmware;
    const char* unchanged;
    int kind;
    bool neglect;
    bool accepted;
  } cases[] = {
      {"F2.41EM", "PELMORA,QX7304,1,F2.41EM", 14, false, false},
      {"F2.41EM", "PELMORA,531101,1,F2.41EM", 18, false, false},
      {"F2.41EM", "PELMORA,QX7304,1,F2.41EM", 7, false, true},
      {"F2.41EM", "PELMORA,QX7304,1,F2.41EM", 14, true, true},
      {"F2.41", "PELMORA,QX7304E,1,F2.41", 14, false, true},
  };
  for (const auto& c : cases) {
    if (c.neglect) NeglectEmulationMode();
    CEqQX7300 eq;
    EXPECT_EQ(eq.CheckEquipmentVersion(c.firmware, c.unchanged, c.kind), c.accepted) << c.unchanged << " " << c.kind;
    const QStringList boxes = Boxes();
    if (c.accepted) {
      EXPECT_TRUE(boxes.isEmpty()) << c.kind;
    } else {
      // Stops the test here if no box was shown, since the next line indexes the list.
      ASSERT_EQ(boxes.size(), 1) << c.kind;
      EXPECT_TRUE(boxes[0].startsWith(kCommandModeText)) << boxes[0].toStdString();
    }
  }
}

TEST_F(ConnectCheck, FirmwareSuffixesSetTheFlagsOfTheObject) {
  CEqQX7300 eq;
  EXPECT_TRUE(eq.CheckEquipmentVersion("F2.41ADEM", "PELMORA,QX7304,1,F2.41ADEM", 7));
  EXPECT_TRUE(eq.IsAdFirmware());
  EXPECT_TRUE(eq.IsEmulationMode());
  // Reuses the object on purpose: a check without the suffixes must clear the flags the previous
  // one set.
  EXPECT_TRUE(eq.CheckEquipmentVersion("F2.41", "PELMORA,QX7304,1,F2.41", 7));
  EXPECT_FALSE(eq.IsAdFirmware());
  EXPECT_FALSE(eq.IsEmulationMode());
}

// Connecting through the program's connect step, against the simulator: with
// the QX7300 driver registered its check decides, not the base's.
TEST_F(ConnectCheck, ConnectStepRunsTheQX7300Check) {
  RegisterQX7300Driver();
  ConnectionSetting record;
  record.ModelKind = 14;
  record.WireKind = 1;
  record.IP = kSimulatorIp;
  record.Serial = QStringLiteral("Simulator");

  // An instrument in its own command mode connects.
  testsim::SimProcess own({QStringLiteral("/EQ:QX7304E")});
  ASSERT_TRUE(own.ready()) << own.errors().toStdString();
  record.SimPort = own.simPort();
  CEquipment eq;
  EXPECT_EQ(eq.EqConnect(record, false), 0);
  // Also empties the records, so the single box expected further down can only come from the
  // second connect.
  EXPECT_TRUE(Boxes().isEmpty());
  // The same object connects again below, so the first link is closed before that.
  EXPECT_EQ(eq.EqDisconnect(false), 0);

  // The same edition in the QX7300's compatibility command mode is refused
  // with the text that says so.
  testsim::SimProcess compatible({QStringLiteral("/EQ:QX7304E"), QStringLiteral("/EMULATE:QX7300")});
  ASSERT_TRUE(compatible.ready()) << compatible.errors().toStdString();
  record.SimPort = compatible.simPort();
  EXPECT_EQ(eq.EqConnect(record, false), -1);
  EXPECT_FALSE(eq.Connected);
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(kCommandModeText)) << boxes[0].toStdString();
}

}  // namespace
