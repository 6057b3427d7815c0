/*
 * Formats setting values as text and stores them under a section and key; the writer passes its
 * text on unchanged, so quoting and index suffixes must be applied beforehand.
 */
#include "models/common/IniValues.h"

#include "base/CIniFileMap.h"
#include "core/IniFields.h"
#include "framework/Profile.h"

QString IntToText(int value) { return QString::asprintf("%d", value); }

QString RealToText(double value) { return inifields::RealText(value, "%f"); }

QString StrToText(const QString& text) { return text; }

QString KeyWithIndex(const QString& key, int index) {
  return key + QString::asprintf("%d", index);
}

QString KeepEnclosingQuotes(const QString& text) {
  // The size test keeps a lone quote character from counting as both ends; 'a' becomes "'a'",
  // while "a' has unlike ends and stays unchanged.
  if (text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
      text.back() == text.front())
    return QLatin1Char('"') + text + QLatin1Char('"');
  return text;
}

void WriteIniString(CIniFileMap* map, const QString& section, const QString& key,
                    const QString& value, const QString& file) {
  if (map) {
    map->WriteProfileString(section, key, value, file);
  } else {
    fw::WritePrivateProfileString(section, key, value, file);
  }
}
