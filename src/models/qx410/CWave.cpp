#include "models/qx410/CWave.h"

#include <cmath>
#include <limits>

#include "base/AppLog.h"
#include "instrument/CEquipment.h"
#include "models/common/GroupOps.h"
#include "core/IniFields.h"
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
  // A time in milliseconds: a whole number, never a word or a fraction.
  Observe = groups::ReplyIntIn(reply, 0, std::numeric_limits<int>::max());
  LogStep("CWave", "QueryObserve", "End");
}

void CWave::SetObserve(CEquipment& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return;
  // An observation time the instrument has no setting for (from a file,
  // another instrument or a panel) is refused before it is sent: from the
  // shortest up to the update period.
  double lowest = 0.0, highest = 0.0, step = 0.0;
  eq.GetUpdateRateRange(&lowest, &highest, &step);
  groups::CheckInt("SetObserve", "Observe", Observe, std::llround(lowest), std::llround(highest));
  Send(eq, id, QString::asprintf(":WAV:OBS %d", Observe));
}

void CWave::EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const {
  LogStep("CWave", "EquipmentToFile", "Start");
  WriteInt(map, section, "Observe", Observe, file);
  LogStep("CWave", "EquipmentToFile", "End");
}

void CWave::FileToEquipment(const QString& file, const QString& section) {
  groups::FromFile("CWave", true, "", file, section,
                   [this](inifields::FieldReader& io) { io.Int("Observe", Observe, 0); });
}

}  // namespace qx410
