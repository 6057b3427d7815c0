// Every settings-file section of the QX9600 gives its whole group back: a
// group filled with values unlike the defaults is written, read into a
// fresh model object and written again; and failures across groups are
// reported once.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

#include "GroupFixture.h"
#include "base/CIniFileMap.h"

namespace round_trip_test {

namespace {

using qx9600test::Commands;

using Mapper = std::function<void(CEqQX9600&, const QString& file, const QString& section)>;
struct Section {
  const char* word;
  Mapper toFile;
  Mapper fromFile;
};

// The writer goes through a map of the file, written out once.
#define SECTION(word, group)                                                                       \
  Section {                                                                                        \
    word,                                                                                          \
        [](CEqQX9600& m, const QString& f, const QString& s) {                                     \
          QFile(f).open(QIODevice::WriteOnly);                                                     \
          CIniFileMap map;                                                                         \
          m.group.EquipmentToFile(m, f, s, &map);                                                  \
        },                                                                                         \
        [](CEqQX9600& m, const QString& f, const QString& s) { m.group.FileToEquipment(m, f, s); } \
  }

const Section kSections[] = {
    SECTION("EQAOUTPUT", Aoutput),
    SECTION("EQAUX", Aux),
    SECTION("EQCOMMUNICATE", Communicate),
    SECTION("EQCURSOR", Cursor),
    SECTION("EQDISPLAY", Display),
    SECTION("EQHARMONICS", Harmonics),
    SECTION("EQINPUT", Input),
    SECTION("EQINTEGRATE", Integrate),
    SECTION("EQMEASURE", MeasureCalc),
    SECTION("EQMOTOR", Motor),
    SECTION("EQNUMERIC", Numeric),
    SECTION("EQRATE", Rate),
    SECTION("EQUPDATE", Update),
    SECTION("EQWAVE", Wave),
};
#undef SECTION

// Every option, seven elements on the three module kinds.
void Describe(CEqQX9600& eq) {
  eq.ElementNum = 7;
  eq.OptG5 = eq.OptDualHarmonics = eq.OptEX = eq.OptDelta = eq.OptAddFrequency = true;
  eq.OptMotor = eq.OptMotor2 = eq.OptAux = eq.OptAux2 = eq.OptDAOutput = eq.OptDS = true;
  const int modules[] = {531901, 531901, 531901, 531902, 531902, 531903, 531903};
  for (int e = 0; e < 7; ++e) eq.Input.Element[static_cast<std::size_t>(e)].Module = modules[e];
  eq.SyncSourceList.Rebuild(eq);
}

// The key=value lines of one section, in file order.
QStringList SectionLines(const QString& file, const QString& section) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QStringList lines;
  bool inside = false;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inside = line == QLatin1Char('[') + section + QLatin1Char(']');
      continue;
    }
    if (inside && !line.isEmpty()) lines << line;
  }
  return lines;
}

// The section with every value changed: integers alternate 1 and 2, reals
// and texts take values of their own position.
void WritePerturbed(const QStringList& lines, const QString& file, const QString& section) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
  QTextStream out(&f);
  out << '[' << section << "]\n";
  static const QRegularExpression integer(QStringLiteral("^-?\\d+$"));
  static const QRegularExpression real(QStringLiteral("^-?\\d+\\.\\d+$"));
  int k = 0;
  for (const QString& line : lines) {
    const qsizetype eqPos = line.indexOf(QLatin1Char('='));
    const QString key = line.left(eqPos);
    const QString value = line.mid(eqPos + 1);
    QString changed;
    if (integer.match(value).hasMatch())
      changed = QString::number(k % 2 + 1);
    else if (real.match(value).hasMatch())
      changed = QString::number(k * 0.25 + 0.5, 'f', 6);
    else
      changed = QStringLiteral("t%1").arg(k);
    out << key << '=' << changed << '\n';
    ++k;
  }
}

class RoundTripTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    Describe(eq);
    Describe(fresh);
  }
  CEqQX9600 fresh;
};

// Written, read into a fresh object and written again, each section is the
// same text: every value the section carries came back.
TEST_F(RoundTripTest, EverySectionGivesItsWholeGroupBack) {
  QTemporaryDir dir;
  for (const Section& s : kSections) {
    const QString section = QStringLiteral("%1%2").arg(QLatin1String(s.word)).arg(1);
    SCOPED_TRACE(section.toStdString());
    const QString defaults = dir.filePath(section + QStringLiteral(".defaults.ini"));
    const QString seeded = dir.filePath(section + QStringLiteral(".seeded.ini"));
    const QString first = dir.filePath(section + QStringLiteral(".first.ini"));
    const QString second = dir.filePath(section + QStringLiteral(".second.ini"));
    s.toFile(eq, defaults, section);
    const QStringList defaultLines = SectionLines(defaults, section);
    ASSERT_FALSE(defaultLines.isEmpty());
    WritePerturbed(defaultLines, seeded, section);
    s.fromFile(eq, seeded, section);
    s.toFile(eq, first, section);
    const QStringList written = SectionLines(first, section);
    EXPECT_NE(written, defaultLines);  // the seeded values took
    s.fromFile(fresh, first, section);
    s.toFile(fresh, second, section);
    EXPECT_EQ(SectionLines(second, section), written);
  }
  // The groups whose every member the file carries, compared member by
  // member.
  EXPECT_EQ(fresh.Rate.UpdateRate, eq.Rate.UpdateRate);
  EXPECT_EQ(fresh.Rate.UpdateRateTimeout, eq.Rate.UpdateRateTimeout);
  EXPECT_EQ(fresh.Rate.UpdateRateAutoOnOff, eq.Rate.UpdateRateAutoOnOff);
  EXPECT_EQ(fresh.Rate.AutoRateFlag, eq.Rate.AutoRateFlag);
  EXPECT_EQ(fresh.AutoUpdateMode, eq.AutoUpdateMode);
  const CEqQX9600::CUpdate& u = fresh.Update;
  const CEqQX9600::CUpdate& v = eq.Update;
  EXPECT_EQ(std::tie(u.UpdateMode, u.UpdateMethod, u.UpdateResponse, u.WaveTriggerLevel, u.WaveTriggerMode,
                     u.WaveTriggerSlope, u.WaveTriggerSource),
            std::tie(v.UpdateMode, v.UpdateMethod, v.UpdateResponse, v.WaveTriggerLevel, v.WaveTriggerMode,
                     v.WaveTriggerSlope, v.WaveTriggerSource));
  for (std::size_t m = 0; m < 4; ++m) {
    SCOPED_TRACE(m);
    const CEqQX9600::CMotor::Settings& a = fresh.Motor.Motors[m];
    const CEqQX9600::CMotor::Settings& b = eq.Motor.Motors[m];
    auto all = [](const CEqQX9600::CMotor::Settings& s) {
      return std::tie(s.LineFilter, s.PmScaling, s.PmUnit, s.Pole, s.SpeedAuto, s.SpeedPulseRange, s.SpeedPulse,
                      s.SpeedRange, s.SpeedScaling, s.SpeedType, s.SpeedUnit, s.SyncSpeed, s.Synchronize, s.TorqueAuto,
                      s.TorquePulseRange, s.TorqueRange, s.TorqueRateUpper, s.TorqueRateLower, s.TorqueRateFreqUpper,
                      s.TorqueRateFreqLower, s.TorqueScaling, s.TorqueType, s.TorqueUnit, s.EangleCorrAentTarget,
                      s.EangleCorrValue, s.EangleState, s.HarmonicsTrigger, s.SpeedLscaleAvalue, s.SpeedLscaleBvalue,
                      s.SpeedLscaleCalculate, s.TorqueLscaleAvalue, s.TorqueLscaleBvalue, s.TorqueLscaleCalculate,
                      s.SpeedNoiseFilter, s.TorqueNoiseFilter);
    };
    EXPECT_TRUE(all(a) == all(b));
  }
  const CEqQX9600::CInput& p = fresh.Input;
  const CEqQX9600::CInput& q = eq.Input;
  EXPECT_EQ(
      std::tie(p.CrestFactor, p.ExpandMode, p.Independent, p.Null, p.WiringElement, p.Wiring, p.NullTargetMode,
               p.NullTargetSpeed, p.NullTargetTorque, p.NullTargetAux, p.NullTargetVoltage, p.NullTargetCurrent,
               p.PeakOver, p.MtrConfig, p.LineFilterAdvance, p.LineFilterType, p.FreqFilterAdvance, p.RangeLinkage),
      std::tie(q.CrestFactor, q.ExpandMode, q.Independent, q.Null, q.WiringElement, q.Wiring, q.NullTargetMode,
               q.NullTargetSpeed, q.NullTargetTorque, q.NullTargetAux, q.NullTargetVoltage, q.NullTargetCurrent,
               q.PeakOver, q.MtrConfig, q.LineFilterAdvance, q.LineFilterType, q.FreqFilterAdvance, q.RangeLinkage));
}

// Groups of different areas failing one after the other in one reading of
// the instrument: each logs its own failure, the main window hears once.
TEST_F(RoundTripTest, TwoFailingGroupsOfDifferentAreasPostOnce) {
  inst.ReplyToEveryCommand("0");
  inst.NoReplyTo(1);
  EXPECT_EQ(eq.Motor.Load(eq, id), 1);
  inst.NoReplyTo(1);
  EXPECT_EQ(eq.Integrate.Load(eq, id), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX9600::CMotor::Load]")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX9600::CIntegrate::Load]")), 1);
  EXPECT_EQ(Reports(), 1);
}

// The pole count's send fails after the power scaling went out: the save
// ends there with its text, and nothing later is sent.
TEST_F(RoundTripTest, AFailedPoleSendEndsTheMotorSaveWithItsText) {
  inst.ReplyToEveryQuery("1");
  // The power scaling's read-back is answered, then the link closes: the
  // pole count's send fails.
  inst.CutReply(100, true, 2);
  const std::uint64_t bits = (1ULL << 42) | (1ULL << 10) | (1ULL << 11) | (1ULL << 12);
  EXPECT_EQ(eq.Motor.Save(eq, id, 1, 0, 0, bits), 1);
  EXPECT_EQ(Sent(), (Commands{":MOT1:PM:SCAL 1.0000", ":MOT1:PM:SCAL?"}));
  EXPECT_EQ(
      testlog::Count(QStringLiteral("[CEqQX9600::CMotor::Save]\t(Error      )\tException\tSetPole::SendData Error")),
      1);
  EXPECT_EQ(Reports(), 1);
}

}  // namespace

}  // namespace round_trip_test
