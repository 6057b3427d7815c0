#include "models/qx410/CWave.h"

#include <algorithm>
#include <cmath>

#include "base/AppLog.h"
#include "instrument/CEquipment.h"
#include "models/common/GroupOps.h"
#include "core/IniFields.h"
#include "framework/Numbers.h"
#include "models/common/GroupReply.h"
#include "models/common/SpecialValues.h"
#include "models/qx410/GroupFrame.h"
#include "models/qx410/RangeTables.h"

namespace qx410 {

namespace {

// The longest observation time any instrument of the family holds: its
// longest update period, in milliseconds.
int LongestObserveMs() {
  double longest = 0.0;
  for (const bool eEdition : {false, true})
    for (const char* rate : UpdateRates(eEdition)) longest = std::max(longest, fw::atof(rate));
  return models::TruncInt(std::round(longest * 1000.0));
}

}  // namespace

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
  // A time in milliseconds: a whole number from the shortest observation
  // time up to the longest update period, never a word or a fraction. Any
  // other is no time the instrument holds: the query fails and the record
  // keeps its time.
  double lowest = 0.0;
  eq.GetUpdateRateRange(&lowest, nullptr, nullptr);
  Observe = groups::ReplyIntIn(reply, models::TruncInt(std::round(lowest)), LongestObserveMs());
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
