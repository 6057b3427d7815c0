#pragma once

#include <QString>

#include <span>

class CEquipment;
class CIniFileMap;

// The instrument record of a settings file: the section EQVERSION<index + 1>
// with the connected instrument's model, kind, serial number, firmware and
// option texts. Every reader and writer of the record goes through this
// list, so a key is spelt once.
namespace eqversion {

enum class Field { EqModel, EqType, EqSerial, Firmware, Option };

// A whole record, in the order a new section gets its keys.
inline constexpr Field kAllFields[] = {Field::EqModel, Field::EqType, Field::EqSerial, Field::Firmware, Field::Option};
// What connecting notes of the instrument it reached, in the order it
// writes them.
inline constexpr Field kConnectFields[] = {Field::EqModel, Field::Option, Field::EqSerial};

struct Record {
  QString EqModel;
  int EqType = 0;
  QString EqSerial;
  QString Firmware;
  QString Option;
};

// "EQVERSION<index + 1>".
QString Section(int index);
// The key of a field.
QString Key(Field field);

// The record of a model object: its model, serial, firmware and option
// texts, with `eqType` as its kind.
Record Of(const CEquipment& equipment, int eqType);

// Writes `fields` of the record, in the order given, into the section of
// `index`: through `map` when one is given (its owner unloads it), else key
// by key through the profile writer. Values go as they are: a text the
// profile functions refuse (one with a line break) is not written.
void Write(CIniFileMap* map, int index, const Record& record, std::span<const Field> fields, const QString& file);

// The text of a field (empty when missing); with `size` as a reader's
// buffer of that many characters (at most size - 1 are taken), 0 for any
// length.
QString ReadText(int index, Field field, const QString& file, int size = 0);
// The field read as an integer, `def` when it is missing.
int ReadInt(int index, Field field, int def, const QString& file);

}  // namespace eqversion
