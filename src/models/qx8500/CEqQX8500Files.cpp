// The QX8500's settings files: the groups' sections written from the model,
// or read into it and sent to the instrument, on the shared frame.

#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/CIniFileMap.h"
#include "models/common/SettingsFileFrame.h"
#include "models/qx8500/CEqQX8500.h"

namespace {

namespace frame = models::settingsfile;
using E = CEqQX8500;

// The input group and its elements: NULL goes last, on the settings now in
// place.
int ReadAndSendInput(E& eq, int id, const QString& f, const QString& s) {
  eq.Input.FileToEquipment(eq, f, s);
  int result = eq.Input.Save(eq, id, static_cast<int>(0xffffefffu));
  // The ranges are checked against the crest factor the instrument holds
  // now, whether or not it took the file's.
  result |= eq.Input.QueryMiscCrestFactor(eq, id);
  for (int e = 0; e < std::clamp(eq.GetElementNum(false), 0, E::kMaxElements); ++e) {
    qx8500::CInputElement& element = eq.Input.Elements[std::size_t(e)];
    element.FileToEquipment(eq, f, s);
    result |= element.Save(eq, id, qx8500::CInputElement::kAll, -1);
  }
  return result | eq.Input.Save(eq, id, 0x1000);
}

using frame::Gated;
using frame::Section;

const std::vector<frame::GroupSection<E>>& Sections() {
  static const std::vector<frame::GroupSection<E>> sections = {
      {"EQINPUT", ReadAndSendInput,
       [](E& eq, const QString& f, const QString& s, CIniFileMap* m) { eq.Input.EquipmentToFile(eq, f, s, m); }},
      Gated(Section("EQMOTOR", &E::Motor, [](E& eq, int id) { return eq.Motor.Save(eq, id, 0, std::int64_t{-1}); }),
            [](const E& eq) { return eq.IsMotorEnable(); }),
      Section("EQRATE", &E::Rate, [](E& eq, int id) { return eq.Rate.Save(eq, id, -1); }),
      Section("EQSYSTEM", &E::System, [](E& eq, int id) { return eq.System.Save(eq, id); }),
      Gated(Section("EQACQUISITION", &E::Acquisition, nullptr), [](const E& eq) { return eq.OptionG6; }),
      Gated(Section("EQAOUTPUT", &E::Aoutput, [](E& eq, int id) { return eq.Aoutput.Save(eq, id, 0, -1); }),
            [](const E& eq) { return eq.IsDAOutputEnable(); }),
      Gated(Section("EQCBCYCLE", &E::CBCycle, nullptr), [](const E& eq) { return eq.IsOptionCC(); }),
      Section("EQCOMMUNICATE", &E::Communicate, [](E& eq, int id) { return eq.Communicate.Save(eq, id); }),
      Section("EQCURSOR", &E::Cursor, [](E& eq, int id) { return eq.Cursor.Save(eq, id); }),
      Section("EQDISPLAY", &E::Display, [](E& eq, int id) { return eq.Display.Save(eq, id, 0, -1); }),
      Gated(Section("EQHARMONICS", &E::Harmonics, [](E& eq, int id) { return eq.Harmonics.Save(eq, id, -1); }),
            [](const E& eq) { return eq.IsHarmonicsEnable(); }),
      Section("EQINTEGRATE", &E::Integrate, [](E& eq, int id) { return eq.Integrate.Save(eq, id, -1); }),
      Section("EQMEASURE", &E::Measure, [](E& eq, int id) { return eq.Measure.Save(eq, id, 0, 0, -1); }),
      Section("EQNUMERIC", &E::Numeric, [](E& eq, int id) { return eq.Numeric.Save(eq, id); }),
      Section("EQWAVE", &E::Wave, [](E& eq, int id) { return eq.Wave.Save(eq, id); }),
  };
  return sections;
}

}  // namespace

// The first group that fails ends the load; a section the file lacks is
// not sent. Either way the answer says that not everything arrived.
bool CEqQX8500::FileToEquipment(int index, int fileIndex, const QString& file, bool interactive, fw::HWND) {
  return frame::ReadIntoEquipment(
      *this, kClassName, index, fileIndex, file, interactive,
      [this] { return frame::SingleIntegrationAllowsLoad(*this, kClassName); },
      [&](int n) { return frame::SendGroupSections(*this, kClassName, DeviceId, file, interactive, n, Sections()); });
}

bool CEqQX8500::EquipmentToFile(int index, const QString& file) {
  return frame::WriteFromEquipment(*this, kClassName, index, file, [&](CIniFileMap& map, int n) {
    frame::WriteGroupSections(*this, file, map, n, Sections());
  });
}

void CEqQX8500::EquipmentToFile_EqVersion(CIniFileMap* map, int index, const QString& file) {
  frame::WriteIdentification(*this, kClassName, map, index, file);
}
