#include "models/qx410/CWave.h"

#include "base/AppLog.h"
#include "instrument/CEquipment.h"
#include "models/common/GroupReply.h"
#include "models/qx410/GroupFrame.h"

namespace qx410 {

int CWave::Load(CEquipment& eq, int id) {
  return Guard(kClassName, "Load", [&] { QueryObserve(eq, id); });
}

int CWave::Save(CEquipment& eq, int id) {
  return Guard(kClassName, "Save", [&] { SetObserve(eq, id); });
}

void CWave::QueryObserve(CEquipment& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return;
  LogStep("CWave", "QueryObserve", "Start");
  const QString reply = Ask(eq, id, QStringLiteral(":WAV:OBS?"));
  WriteAppLog(QString(), QStringLiteral("CWave"), QStringLiteral("QueryObserve"), QStringLiteral("Value"), reply,
              LogDebug);
  Observe = groups::ReplyInt(reply);
  LogStep("CWave", "QueryObserve", "End");
}

void CWave::SetObserve(CEquipment& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return;
  Send(eq, id, QString::asprintf(":WAV:OBS %d", Observe));
}

void CWave::EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const {
  LogStep("CWave", "EquipmentToFile", "Start");
  WriteInt(map, section, "Observe", Observe, file);
  LogStep("CWave", "EquipmentToFile", "End");
}

void CWave::FileToEquipment(const QString& file, const QString& section) {
  LogStep("CWave", "FileToEquipment", "Start");
  Observe = ReadInt(section, "Observe", 0, file);
  LogStep("CWave", "FileToEquipment", "End");
}

}  // namespace qx410
