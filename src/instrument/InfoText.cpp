#include "instrument/InfoText.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <mutex>

#include "base/ShowMessageBox.h"
#include "framework/Numbers.h"
#include "instrument/CEquipment.h"
#include "instrument/EqVersionFields.h"

namespace {

std::mutex g_lookupMutex;
InfoTextLookup g_lookup;

void Warn(int id, const QString& detail) {
  ShowMessageBox(InfoText(id) + QStringLiteral("\n(") + detail + QLatin1Char(')'), fw::MB_OK | fw::MB_ICONWARNING);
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
    Warn(2016, fileModel);
    return false;
  }
  const QStringList fileTokens = fileOption.split(QLatin1Char(','));
  const QStringList ownTokens = ownOption.split(QLatin1Char(','));
  bool optionsDiffer = fileTokens.size() != ownTokens.size();
  for (const QString& token : ownTokens) optionsDiffer = optionsDiffer || !fileTokens.contains(token);
  if (optionsDiffer) {
    Warn(2017, fileOption);
    return false;
  }
  if (FirmwareNumber(fileFirmware) > FirmwareNumber(equipment.Firmware)) {
    Warn(2023, equipment.Firmware);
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
