// The QX9600's settings files: the groups' sections read into the model and
// sent to the instrument, or written from the model, with the
// identification section and the installed modules, on the shared frame.
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/AppLog.h"
#include "base/CIniFileMap.h"
#include "framework/Profile.h"
#include "instrument/EquipmentEntry.h"
#include "models/common/GroupOps.h"
#include "models/common/NumericRecord.h"
#include "models/common/SettingsFileFrame.h"
#include "models/qx9600/CEqQX9600.h"

namespace {

namespace frame = models::settingsfile;
using E = CEqQX9600;
using frame::Gated;
using frame::Section;

// The system group keeps no settings: its section is only logged.
void SystemLog(const char* method) {
  for (const char* step : {"Start", "End"})
    WriteAppLog(QString(), QStringLiteral("CSystem"), QString::fromLatin1(method), QString::fromLatin1(step), QString(),
                LogDebug);
}

// The input section holds the group's keys and every element's (all seven
// are written, so all seven are read). The group goes out first, every
// part but the synchronized-measurement bit, which is not the file's to set.
// Its wiring reads the elements back from the instrument, so the elements
// take the file's keys after it; then each element the instrument has goes
// out whole, followed by what its module presets after those settings.
int ReadAndSendInput(E& eq, int id, const QString& file, const QString& section) {
  eq.Input.FileToEquipment(eq, file, section);
  int result = eq.Input.Save(eq, id, 0, ~0x1000);
  // The ranges are checked against the crest factor the instrument holds
  // now, whether or not it took the file's.
  if (result == 0) result = eq.Input.QueryCrestFactor(eq, id);
  for (qx9600::CInputElement& el : eq.Input.Element) el.FileToEquipment(eq, file, section);
  const int count = std::min(eq.ElementNum, E::kMaxElements);
  for (int e = 0; e < count && result == 0; ++e) {
    qx9600::CInputElement& el = eq.Input.Element[static_cast<std::size_t>(e)];
    result = el.Save(eq, id, qx9600::CInputElement::kAll, -1, 1);
    el.QueryPresetsAfterFile(eq, id);
  }
  return result;
}

// The numeric section. The list order is set up with the measuring items,
// not read by the connect's load (a windowless connect leaves it as the
// record was made); a file key of no place keeps the record's value, so
// the instrument's own is read first and no value the instrument never
// held goes out in its place.
frame::GroupSection<E> NumericSection() {
  frame::GroupSection<E> s =
      Section("EQNUMERIC", &E::Numeric, [](E& eq, int id) { return eq.Numeric.Save(eq, id, -1); });
  s.readAndSend = [read = s.readAndSend](E& eq, int id, const QString& file, const QString& section) {
    const int result = groups::Guard(qx9600::CNumeric::kClassName, "FileToEquipment", groups::Post::Yes,
                                     [&] { records::numeric::QueryListOrder(eq, id, eq.Numeric); });
    return result != 0 ? result : read(eq, id, file, section);
  };
  return s;
}

// The sections in the order both directions handle them.
const std::vector<frame::GroupSection<E>>& Sections() {
  static const std::vector<frame::GroupSection<E>> sections = {
      {"EQINPUT", ReadAndSendInput,
       [](E& eq, const QString& f, const QString& s, CIniFileMap* m) { eq.Input.EquipmentToFile(eq, f, s, m); }},
      Gated(Section("EQMOTOR", &E::Motor,
                    [](E& eq, int id) { return eq.Motor.Save(eq, id, 0, 0, ~std::uint64_t{0}, ~std::uint64_t{0}); }),
            [](const E& eq) { return eq.IsMotorEnable(); }),
      Section("EQRATE", &E::Rate, [](E& eq, int id) { return eq.Rate.Save(eq, id, -1); }),
      Section("EQUPDATE", &E::Update, [](E& eq, int id) { return eq.Update.Save(eq, id, -1); }),
      // (No section is written for it.)
      {"EQSYSTEM",
       [](E&, int, const QString&, const QString&) {
         SystemLog("FileToEquipment");
         return 0;
       },
       [](E&, const QString&, const QString&, CIniFileMap*) { SystemLog("EquipmentToFile"); },
       [](const E&) { return false; }},
      Gated(Section("EQAOUTPUT", &E::Aoutput, [](E& eq, int id) { return eq.Aoutput.Save(eq, id, 0, -1); }),
            [](const E& eq) { return eq.IsDAOutputEnable(); }),
      Section("EQCOMMUNICATE", &E::Communicate, [](E& eq, int id) { return eq.Communicate.Save(eq, id, -1); }),
      Section("EQCURSOR", &E::Cursor, [](E& eq, int id) { return eq.Cursor.Save(eq, id, -1); }),
      Section("EQDISPLAY", &E::Display, [](E& eq, int id) { return eq.Display.Save(eq, id, 0, -1, 0, 0); }),
      Gated(Section("EQHARMONICS", &E::Harmonics, [](E& eq, int id) { return eq.Harmonics.Save(eq, id, 0, -1); }),
            [](const E& eq) { return eq.IsHarmonicsEnable(); }),
      Section("EQINTEGRATE", &E::Integrate, [](E& eq, int id) { return eq.Integrate.Save(eq, id, 0, -1); }),
      Section("EQMEASURE", &E::MeasureCalc, [](E& eq, int id) { return eq.MeasureCalc.Save(eq, id, 0, 0, -1); }),
      NumericSection(),
      Section("EQWAVE", &E::Wave, [](E& eq, int id) { return eq.Wave.Save(eq, id, -1); }),
      Gated(Section("EQAUX", &E::Aux, [](E& eq, int id) { return eq.Aux.Save(eq, id, 0, ~std::uint64_t{0}); }),
            [](const E& eq) { return eq.IsAuxEnable(); }),
  };
  return sections;
}

}  // namespace

bool CEqQX9600::FileToEquipment(int index, int fileIndex, const QString& file, bool interactive, fw::HWND) {
  return frame::ReadIntoEquipment(
      *this, CEqQX9600::kClassName, index, fileIndex, file, interactive,
      [this] { return frame::IntegrationAllowsLoad(*this, CEqQX9600::kClassName); },
      [&](int n) {
        const int id = DeviceId;
        const bool sent = frame::SendGroupSections(*this, CEqQX9600::kClassName, id, file, interactive, n, Sections());
        // The NULL state last, once every input setting it depends on is in.
        if (sent) Input.SetNull(*this, id);
        return sent;
      });
}

bool CEqQX9600::EquipmentToFile(int index, const QString& file) {
  return frame::WriteFromEquipment(*this, CEqQX9600::kClassName, index, file, [&](CIniFileMap& map, int n) {
    frame::WriteGroupSections(*this, file, map, n, Sections());
  });
}

void CEqQX9600::EquipmentToFile_EqVersion(CIniFileMap* map, int index, const QString& file) {
  EquipmentEntry entry;
  if (!frame::WriteIdentification(*this, CEqQX9600::kClassName, map, index, file, &entry)) return;
  const auto write = [&](const QString& section, const QString& key, const QString& value) {
    if (map)
      map->WriteProfileString(section, key, value, file);
    else
      fw::WritePrivateProfileString(section, key, value, file);
  };
  const int n = index + 1;
  write(frame::SectionName("EQUIPMENT", n), QStringLiteral("Model"), entry.Model);
  const QString input = frame::SectionName("EQINPUT", n);
  for (int k = 1; k <= std::min(ElementNum, kMaxElements); ++k) {
    const auto e = static_cast<std::size_t>(k - 1);
    write(input, QStringLiteral("Module%1").arg(k), QString::number(Input.Element[e].Module));
    QString serial = System.ModuleSerial[e];
    write(input, QStringLiteral("ModuleSerial%1").arg(k), serial.replace(QLatin1Char('"'), QStringLiteral("\"\"")));
  }
}
