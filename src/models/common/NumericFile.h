#pragma once

#include <QString>

class CIniFileMap;

// The settings-file keys of the numeric group of the QX8500 and QX600
// families (section "EQNUMERIC" + n, logged under "CNumeric"): the format,
// the counts, the list's highest order and the cycle-by-cycle range and
// item, each "%d". The items themselves are not kept in the file.
namespace models::numericfile {

struct Fields {
  int& Format;
  int& NormalNumber;  // default 255
  int& ListNumber;    // default 64
  int& ListMaxOrder;  // default 100
  int& CycleStart;
  int& CycleEnd;
  int& CycleFunction;  // default -1
  int& CycleElement;   // default -1
  int& CycleOrder;     // default -1
};

void EquipmentToFile(const Fields& f, const QString& file, const QString& section, CIniFileMap* map);
void FileToEquipment(const Fields& f, const QString& file, const QString& section);

}  // namespace models::numericfile
