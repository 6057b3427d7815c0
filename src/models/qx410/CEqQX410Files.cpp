// The QX410 family's settings file: the instrument's sections written from
// the groups, and a file read back into the groups and sent, on the shared
// frame.
#include <QString>
#include <QStringList>

#include <array>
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

// Without the external-sensor option the instrument holds no sensor ratio,
// sensor range list or sensor range jump: the groups send none, and the
// record keeps its own in place of the file's, so that no later save writes
// the file's values as if the instrument held them.
frame::GroupSection<E> KeepingTheSensorWithoutEX(frame::GroupSection<E> s) {
  s.readAndSend = [read = s.readAndSend](E& eq, int id, const QString& file, const QString& section) {
    if (eq.IsOptionEX()) return read(eq, id, file, section);
    std::array<double, 3> ratios{};
    for (std::size_t slot = 0; slot < ratios.size(); ++slot)
      ratios[slot] = eq.Scaling.Values[slot][qx410::CScaling::kSensor];
    const QStringList ranges = eq.Input.ExSensorEnable;
    const int jump = eq.Input.ExSensorJump;
    const int result = read(eq, id, file, section);
    for (std::size_t slot = 0; slot < ratios.size(); ++slot)
      eq.Scaling.Values[slot][qx410::CScaling::kSensor] = ratios[slot];
    eq.Input.ExSensorEnable = ranges;
    eq.Input.ExSensorJump = jump;
    return result;
  };
  return s;
}

// The sections in the order both directions handle them. Without the D/A
// or the harmonics option the writer leaves that group's section out.
const std::vector<frame::GroupSection<E>>& Sections() {
  static const std::vector<frame::GroupSection<E>> sections = {
      Section("EQUTILITY", &E::Utility, [](E& t, int id) { return t.Utility.Save(t, id); }),
      Section("EQRANGE", &E::Range, [](E& t, int id) { return t.Range.Save(t, id, -1); }),
      KeepingTheSensorWithoutEX(Section("EQINPUT", &E::Input, [](E& t, int id) { return t.Input.Save(t, id, -1); })),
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
      KeepingTheSensorWithoutEX(Section("EQSCALING", &E::Scaling,
                                        [](E& t, int id) {
                                          t.Scaling.AllElements = false;
                                          for (int e = 0; e < 3; ++e)
                                            if (t.IsElementValid(e, false))
                                              if (const int result = t.Scaling.Save(t, id, e, -1)) return result;
                                          return 0;
                                        })),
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
