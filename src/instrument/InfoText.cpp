#include "instrument/InfoText.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <mutex>

#include "base/AppLog.h"
#include "base/ShowMessageBox.h"
#include "framework/Numbers.h"
#include "framework/Profile.h"
#include "instrument/CEquipment.h"
#include "instrument/EqVersionFields.h"

namespace {

std::mutex g_lookupMutex;
InfoTextLookup g_lookup;

// The refusal of one key of the file's instrument record: the warning box
// with the value it names, and a log entry with the section, the key and
// both values, so that a hand-written record can be mended where it
// differs. A key the section lacks is named in the box as well: its empty
// value alone would not tell the operator what to add.
void Warn(int id, const QString& detail, int index, eqversion::Field field, const QString& fileValue,
          const QString& ownValue, const QString& fileName) {
  const QString section = eqversion::Section(index);
  const QString key = eqversion::Key(field);
  // A marker no value can hold: the profile reader answers it only for a
  // missing key.
  static const QString kMissing = QStringLiteral("\x01missing");
  const bool missing = fw::GetPrivateProfileString(section, key, kMissing, fileName) == kMissing;
  QString text = InfoText(id) + QStringLiteral("\n(") + detail + QLatin1Char(')');
  if (missing) text += QStringLiteral("\n[%1] has no %2= key").arg(section, key);
  WriteAppLog(QString(), QStringLiteral("CEquipment"), QStringLiteral("CheckEquipmentInformation"),
              QStringLiteral("Record Differs"),
              QStringLiteral("%1 %2 [%3] %4=%5, instrument %6")
                  .arg(fileName, missing ? QStringLiteral("missing") : QStringLiteral("differs"), section, key,
                       fileValue, ownValue),
              LogWarning);
  ShowMessageBox(text, fw::MB_OK | fw::MB_ICONWARNING);
}

// The firmware number after its leading letter ("F6.11" -> 6.11).
double FirmwareNumber(const QString& firmware) { return fw::atof(firmware.mid(1)); }

bool IsNoData(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return bits == 0x7FC00000u || bits == 0x7E951BEEu;
}

QString FormatTime(std::int32_t value, const char* format, const QString& dashes) {
  if (IsNoData(value)) return dashes;
  const QDateTime t = QDateTime::fromSecsSinceEpoch(value, QTimeZone::utc());
  if (!t.isValid()) return dashes;
  return t.toString(QString::fromLatin1(format));
}

}  // namespace

void SetInfoTextLookup(InfoTextLookup lookup) {
  std::lock_guard lock(g_lookupMutex);
  g_lookup = std::move(lookup);
}

QString InfoText(int id) {
  InfoTextLookup lookup;
  {
    std::lock_guard lock(g_lookupMutex);
    lookup = g_lookup;
  }
  if (lookup) {
    const QString text = lookup(id);
    if (!text.isEmpty()) return text;
  }
  switch (id) {
    case 2016: return QStringLiteral("Model is different from a reading file.");
    case 2017: return QStringLiteral("Option is different from a reading file.");
    case 2023: return QStringLiteral("FW version is different from a reading file.");
    default: return QString();
  }
}

bool CheckEquipmentInformation(CEquipment& equipment, int index, const QString& fileName) {
  using eqversion::Field;
  const QString fileModel = eqversion::ReadText(index, Field::EqModel, fileName);
  const QString fileOptionRaw = eqversion::ReadText(index, Field::Option, fileName);
  const QString fileFirmware = eqversion::ReadText(index, Field::Firmware, fileName, 260);

  QString fileOption, ownOption;
  equipment.GetOptionText(fileOptionRaw, &fileOption);
  equipment.GetOptionText(equipment.OptionText, &ownOption);

  if (equipment.Model != fileModel) {
    Warn(2016, fileModel, index, Field::EqModel, fileModel, equipment.Model, fileName);
    return false;
  }
  const QStringList fileTokens = fileOption.split(QLatin1Char(','));
  const QStringList ownTokens = ownOption.split(QLatin1Char(','));
  bool optionsDiffer = fileTokens.size() != ownTokens.size();
  for (const QString& token : ownTokens) optionsDiffer = optionsDiffer || !fileTokens.contains(token);
  if (optionsDiffer) {
    Warn(2017, fileOption, index, Field::Option, fileOptionRaw, equipment.OptionText, fileName);
    return false;
  }
  if (FirmwareNumber(fileFirmware) > FirmwareNumber(equipment.Firmware)) {
    Warn(2023, equipment.Firmware, index, Field::Firmware, fileFirmware, equipment.Firmware, fileName);
    return false;
  }
  return true;
}

QString FormatDateText(std::int32_t timeValue) {
  return FormatTime(timeValue, "yyyy/MM/dd", QStringLiteral("--/--/--"));
}

QString FormatTimeText(std::int32_t timeValue) {
  return FormatTime(timeValue, "HH:mm:ss", QStringLiteral("--:--:--"));
}
