// The QX410 family's settings file: the instrument's sections written from
// the groups, and a file read back into the groups and sent, on the shared
// frame.
#include <QString>
#include <QStringList>

#include <vector>

#include "base/CIniFileMap.h"
#include "models/common/SettingsFileFrame.h"
#include "models/qx410/CEqQX410.h"

namespace {

namespace frame = models::settingsfile;
using E = CEqQX410;
using frame::Gated;
using frame::Section;

// The QX410 family's integration knows no ready state: "RES", "STAR",
// "STOP", ...
constexpr frame::IntegratorStates kStates{.started = qx410::CIntegrate::kStarted,
                                          .stopped = qx410::CIntegrate::kStopped};

// The external sensor's ratios, sensor range list and sensor range jump are
// settings of the EX option: without it they are never sent, while the file
// keeps them (written and read as ever) within what the option's sets take.
frame::GroupSection<E> WithTheSensorGate(frame::GroupSection<E> s, std::vector<frame::OptionValue<E>> values) {
  return frame::OptionGated(std::move(s), [](const E& eq) { return eq.IsOptionEX(); }, std::move(values));
}
const frame::OptionValue<E> kSensorRatios = frame::OptionReal<E>(
    qx410::CScaling::kClassName, "CurrentSensorRatio", 3,
    [](E& eq, int slot) -> double& { return eq.Scaling.Values[static_cast<std::size_t>(slot)][qx410::CScaling::kSensor]; },
    qx410::CScaling::kRatioLow, qx410::CScaling::kRatioHigh);
const frame::OptionValue<E> kSensorRanges = frame::OptionOther<E, QStringList>(
    qx410::CInput::kClassName, "ExSensorEnable", [](E& eq) -> QStringList& { return eq.Input.ExSensorEnable; },
    [](const E&, const QStringList& list) { return qx410::CInput::SensorListTaken(list); },
    [](const QStringList& list) { return qx410::CInput::ListText(list); });
const frame::OptionValue<E> kSensorJump = frame::OptionOther<E, int>(
    qx410::CInput::kClassName, "ExSensorJump", [](E& eq) -> int& { return eq.Input.ExSensorJump; },
    [](const E&, const int& row) { return qx410::CInput::SensorJumpTaken(row); },
    [](const int& row) { return QString::number(row); });

// The sections in the order both directions handle them. Without the D/A
// or the harmonics option the writer leaves that group's section out.
const std::vector<frame::GroupSection<E>>& Sections() {
  static const std::vector<frame::GroupSection<E>> sections = {
      Section("EQUTILITY", &E::Utility, [](E& t, int id) { return t.Utility.Save(t, id); }),
      Section("EQRANGE", &E::Range, [](E& t, int id) { return t.Range.Save(t, id, -1); }),
      WithTheSensorGate(Section("EQINPUT", &E::Input, [](E& t, int id) { return t.Input.Save(t, id, -1); }),
                        {kSensorRanges, kSensorJump}),
      Section("EQSETUP", &E::Setup, [](E& t, int id) { return t.Setup.Save(t, id, 0, -1); }),
      Gated(Section("EQAOUTPUT", &E::DAOutput,
                    [](E& t, int id) {
                      // Channel by channel (1 to the count; 0 would address
                      // them all), so that a channel the instrument refuses
                      // leaves the others sent.
                      for (int c = 1; c <= t.GetDAOutputNum(); ++c)
                        if (const int result = t.DAOutput.Save(t, id, c, -1)) return result;
                      return 0;
                    }),
            [](const E& t) { return t.IsDAOutputEnable(); }),
      Section("EQDISPLAY", &E::Display, [](E& t, int id) { return t.Display.Save(t, id, -1); }),
      Gated(Section("EQHARMONICS", &E::Harmonics, [](E& t, int id) { return t.Harmonics.Save(t, id, -1); }),
            [](const E& t) { return t.IsHarmonicsEnable(); }),
      Section("EQINTEGRATE", &E::Integrate, [](E& t, int id) { return t.Integrate.Save(t, id, -1); }),
      Section("EQAVERAGING", &E::Averaging, [](E& t, int id) { return t.Averaging.Save(t, id, -1); }),
      Section("EQFILTER", &E::Filter, [](E& t, int id) { return t.Filter.Save(t, id, -1); }),
      WithTheSensorGate(Section("EQSCALING", &E::Scaling,
                                        [](E& t, int id) {
                                          t.Scaling.AllElements = false;
                                          for (int e = 0; e < 3; ++e)
                                            if (t.IsElementValid(e, false))
                                              if (const int result = t.Scaling.Save(t, id, e, -1)) return result;
                                          return 0;
                                        }),
                        {kSensorRatios}),
      Section("EQNUMERIC", &E::Numeric, [](E& t, int id) { return t.Numeric.Save(t, id); }),
      Section("EQWAVE", &E::Wave, [](E& t, int id) { return t.Wave.Save(t, id); }),
  };
  return sections;
}

}  // namespace

bool CEqQX410::EquipmentToFile(int index, const QString& file) {
  return frame::WriteFromEquipment(*this, kClassName, index, file, [&](CIniFileMap& map, int n) {
    frame::WriteGroupSections(*this, file, map, n, Sections());
  });
}

void CEqQX410::EquipmentToFile_EqVersion(CIniFileMap* map, int index, const QString& file) {
  frame::WriteIdentification(*this, kClassName, map, index, file);
}

// A group that could not be sent leaves the file not wholly applied.
bool CEqQX410::FileToEquipment(int index, int fileIndex, const QString& file, bool interactive, fw::HWND) {
  return frame::ReadIntoEquipment(
      *this, kClassName, index, fileIndex, file, interactive,
      [this] { return frame::SingleIntegrationAllowsLoad(*this, kClassName, kStates); },
      [&](int n) { return frame::SendGroupSections(*this, kClassName, DeviceId, file, interactive, n, Sections()); });
}
