#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class CEquipment;

// Instrument information texts: the check of a settings file's instrument
// record against the connected instrument, and the date and time texts of
// the instruments' time values.

// Compares the EQVERSION<index + 1> section of the settings file with the
// connected instrument: model, then options (both reduced to the options
// the instrument's model knows), then firmware (the file's may not be newer).
// Each difference is shown as a warning; true when nothing differed.
bool CheckEquipmentInformation(CEquipment& equipment, int index, const QString& fileName);

// The texts of the warnings: 2016 model, 2017 options, 2023 firmware. The
// application replaces the built-in English texts with the language's.
using InfoTextLookup = std::function<QString(int id)>;
void SetInfoTextLookup(InfoTextLookup lookup);
QString InfoText(int id);

// "%Y/%m/%d" and "%H:%M:%S" of seconds since 1970 (UTC); "--/--/--" and
// "--:--:--" for the instruments' two no-data markers (the 32-bit patterns
// 0x7FC00000 and 0x7E951BEE) and for values that are no calendar time.
QString FormatDateText(std::int32_t timeValue);
QString FormatTimeText(std::int32_t timeValue);
