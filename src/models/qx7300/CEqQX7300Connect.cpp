/*
 * Decides whether a connected instrument may be used, from its firmware text and its model kind.
 * The version number in the text is held against the minimum for the kind; after that, an E or R
 * edition is turned away while it runs in a compatibility command mode. Both refusals show a
 * message box and return false.
 */
#include "base/AppState.h"
#include "base/ShowMessageBox.h"
#include "base/LangText.h"
#include "framework/Numbers.h"
#include "framework/Profile.h"
#include "models/common/TextFill.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/Editions.h"

namespace {

// Language texts (group 17) of the connect check.
constexpr int kTextGroup = 17;
constexpr int kTextFirmware = 1031;    // "The firmware of connected %s is non-correspondence."
constexpr int kTextQX7300Mode = 1024;  // runs in the QX7300's command mode
constexpr int kTextOtherMode = 1025;   // runs in an older model's command mode

QString KindName(int kind) {
  switch (kind) {
    case 14: return QStringLiteral("QX7300E");
    case 18: return QStringLiteral("QX7300R");
    default: return QStringLiteral("QX7300");
  }
}

bool IsVersionCharacter(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'); }

void Refuse(const QString& text) { ShowMessageBox(text, fw::MB_OK | fw::MB_ICONEXCLAMATION); }

}  // namespace

// Drops the first character and converts the leading run of digits and points, so "F2.33EM" gives
// 2.33. Versions are compared as decimal numbers: 2.4 ranks above 2.33.
double CEqQX7300::FirmwareVersion(const QString& firmware) {
  const QString digits = firmware.mid(1);
  qsizetype n = 0;
  while (n < digits.size() && IsVersionCharacter(digits[n])) ++n;
  return fw::atof(digits.left(n));
}

double CEqQX7300::MinimumFirmwareVersion(int kind) const {
  return FirmwareVersion(qx7300::IsQX7300R(kind) ? QStringLiteral("F0.71") : QStringLiteral("F2.33"));
}

bool CEqQX7300::CheckEquipmentVersion(const QString& firmware, const QString& unchanged, int kind) {
  if (MinimumFirmwareVersion(kind) > FirmwareVersion(firmware)) {
    Refuse(models::FillTextArgument(GetLangText(kTextGroup, kTextFirmware), KindName(kind)));
    return false;
  }
  NumericItemExtendFlag = 1;
  const QString settings = AppState::Get().SettingsFilePath();
  // A nonzero NeglectEmulationMode accepts the instrument here, before FlagAD and FlagEM are
  // updated, so both keep their earlier values.
  if (!settings.isEmpty() &&
      fw::GetPrivateProfileInt(QStringLiteral("DEBUG"), QStringLiteral("NeglectEmulationMode"), 0, settings) != 0) {
    return true;
  }
  FlagAD = firmware.contains(QLatin1String("AD")) ? 1 : 0;
  FlagEM = firmware.contains(QLatin1String("EM")) ? 1 : 0;
  // The compatibility command mode stops only the QX7300E and QX7300R.
  if (!qx7300::IsQX7300ER(kind) || FlagEM == 0) return true;
  QString series;
  // The series name picks only the wording of the message; the connection is refused either way.
  ConvertEquipmentName(unchanged, series);
  Refuse(GetLangText(kTextGroup, series == QLatin1String("QX7300") ? kTextQX7300Mode : kTextOtherMode));
  return false;
}
