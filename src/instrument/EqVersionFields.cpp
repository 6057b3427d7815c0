/*
 * Moves instrument records between memory and the sections of a settings file. Writing and reading
 * build their section and key names with the same two functions, so what one stores the other
 * finds. Write turns each requested field into text and hands it either to the given map or
 * straight to the file.
 */
#include "instrument/EqVersionFields.h"

#include "base/CIniFileMap.h"
#include "framework/Profile.h"
#include "instrument/CEquipment.h"

namespace eqversion {

namespace {

QString Value(const Record& r, Field field) {
  switch (field) {
    case Field::EqModel: return r.EqModel;
    // Stored as decimal text, which ReadInt can read back as a number.
    case Field::EqType: return QString::number(r.EqType);
    case Field::EqSerial: return r.EqSerial;
    case Field::Firmware: return r.Firmware;
    case Field::Option: return r.Option;
  }
  return QString();
}

}  // namespace

QString Section(int index) { return QStringLiteral("EQVERSION") + QString::number(index + 1); }

QString Key(Field field) {
  switch (field) {
    case Field::EqModel: return QStringLiteral("EqModel");
    case Field::EqType: return QStringLiteral("EqType");
    case Field::EqSerial: return QStringLiteral("EqSerial");
    case Field::Firmware: return QStringLiteral("Firmware");
    case Field::Option: return QStringLiteral("Option");
  }
  return QString();
}

Record Of(const CEquipment& equipment, int eqType) {
  // Filled by position: the order must follow Record's members, since two swapped texts would
  // still compile.
  return Record{equipment.Model, eqType, equipment.Serial, equipment.Firmware, equipment.OptionText};
}

void Write(CIniFileMap* map, int index, const Record& record, std::span<const Field> fields, const QString& file) {
  const QString section = Section(index);
  for (const Field field : fields) {
    if (map)
      map->WriteProfileString(section, Key(field), Value(record, field), file);
    else
      fw::WritePrivateProfileString(section, Key(field), Value(record, field), file);
  }
}

QString ReadText(int index, Field field, const QString& file, int size) {
  // Taking zero and negative sizes here also keeps a negative one from becoming a huge unsigned
  // length in the cast below.
  if (size <= 0) return fw::GetPrivateProfileString(Section(index), Key(field), QString(), file);
  QString value;
  fw::GetPrivateProfileString(Section(index), Key(field), QString(), value, static_cast<fw::DWORD>(size), file);
  return value;
}

int ReadInt(int index, Field field, int def, const QString& file) {
  return fw::GetPrivateProfileInt(Section(index), Key(field), def, file);
}

}  // namespace eqversion
