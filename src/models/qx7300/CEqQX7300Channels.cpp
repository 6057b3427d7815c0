/*
 * Turns channel numbers into names and units, and tells whether the display and trigger settings
 * give an end-of-measurement signal. Channels count voltage and current pairs first, then the
 * motor and AUX inputs. GetMotorChannel converts such a number to a position in kChannelNames, on
 * which the name lookup and, through it, the unit lookup depend.
 */
#include <QString>

#include <algorithm>
#include <array>
#include <iterator>

#include "base/CQxException.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/FunctionLists.h"

namespace {

const std::array<const char*, 16> kChannelNames = {"U1", "I1", "U2", "I2", "U3", "I3",    "U4",    "I4",
                                                   "U5", "I5", "U6", "I6", "Speed", "Torque", "AUX1", "AUX2"};

// The display modes whose end of measurement the instrument signals (with
// the NORM wave trigger): "WAVE", "NWAV", "NVEC", "WNUM", "TBAR".
constexpr int kMeasureEndModes[] = {1, 5, 8, 9, 15};
constexpr int kTriggerNormal = 1;

}  // namespace

int CEqQX7300::GetMotorChannel(int channel) const {
  const int voltageCurrent = 2 * GetElementNum(false);
  if (channel < voltageCurrent) return channel;
  // Skips the positions of absent elements, and also Speed and Torque without the motor option.
  // With four elements, channel 8 gives 8 + 12 - 8 = 12 (Speed), or 14 (AUX1) without motor.
  return channel + (IsMotorEnable() ? 12 : 14) - voltageCurrent;
}

QString CEqQX7300::GetMotorChannelName(int channel) const {
  const int position = GetMotorChannel(channel);
  if (position < 0 || position >= int(kChannelNames.size())) return QString();
  return QString::fromLatin1(kChannelNames[std::size_t(position)]);
}

void CEqQX7300::GetMotorChannelNameList(QString& out, int channel) const {
  out.clear();
  if (channel < 0) return;
  if (channel < 2 * GetElementNum(false)) {
    out = channel % 2 != 0 ? QStringLiteral("A") : QStringLiteral("V");
    return;
  }
  const QString name = GetMotorChannelName(channel);
  for (const qx7300::FunctionRow& row : qx7300::FunctionList(0)) {
    // An empty name, from a position outside the table, matches no row, so the unit stays empty.
    if (name.isEmpty() || row.name.compare(name, Qt::CaseInsensitive) != 0) continue;
    if (name == QLatin1String("Speed")) {
      out = Motor.SpeedUnit;
    } else if (name == QLatin1String("Torque")) {
      out = Motor.TorqueUnit;
    } else if (name == QLatin1String("AUX1") || name == QLatin1String("AUX2")) {
      out = Aux.Entries[name.mid(3).toInt() == 2 ? 1 : 0].Unit;
    } else {
      out = row.unit;
    }
    return;
  }
}

// The match is case-sensitive: "Aux1" passes, but the "AUX1" of kChannelNames does not.
bool CEqQX7300::GetMotorChannelUIName(const QString& label) const {
  return label == QLatin1String("Speed") || label == QLatin1String("Torque") || label == QLatin1String("Aux1") ||
         label == QLatin1String("Aux2");
}

bool CEqQX7300::IsMeasureEndEnable() {
  if (Display.WaveTriggerMode != kTriggerNormal) return false;
  return std::find(std::begin(kMeasureEndModes), std::end(kMeasureEndModes), Display.Mode) != std::end(kMeasureEndModes);
}
