/*
 * Adds the batch switches to the command-line record: IsFlag decides which words lose their first
 * character, and ParseParam then stores the value of a switch it recognises before handing the
 * word on to the base.
 */
#include "core/CCommandLineInfoEx.h"

namespace {

// ParseParam picks these by index, so their order must match its chain of tests.
const QLatin1String kSwitches[] = {
    QLatin1String("PARAM:"), QLatin1String("CONFIG:"), QLatin1String("EQUIPMENT:"),
    QLatin1String("INTERFACE:"), QLatin1String("HWND:"), QLatin1String("RESULT:"),
};

// The value after the keyword when the word begins with it (case ignored).
bool take(const QString& param, QLatin1String keyword, QString& value) {
  if (!param.startsWith(keyword, Qt::CaseInsensitive)) return false;
  value = param.mid(keyword.size());
  return true;
}

}  // namespace

bool CCommandLineInfoEx::IsFlag(const QString& word) const {
  if (!CCommandLineInfo::IsFlag(word)) return false;
  const QString rest = word.mid(1);
  for (const QLatin1String& name : kSwitches)
    if (rest.startsWith(name, Qt::CaseInsensitive)) return true;
  return rest.startsWith(QLatin1Char('S'), Qt::CaseInsensitive) && !rest.contains(QLatin1Char('/'));
}

void CCommandLineInfoEx::ParseParam(const QString& param, bool flag, bool last) {
  QString value;
  if (take(param, kSwitches[0], value)) {
    m_strParam = value;
  } else if (take(param, kSwitches[1], value)) {
    m_strConfig = value;
  } else if (take(param, kSwitches[2], value)) {
    m_strEquipment = value;
  } else if (take(param, kSwitches[3], value)) {
    // "GPIB=5" gives "GPIB" and "5"; without "=" the address is empty, and text after a second "="
    // is dropped.
    const QStringList parts = value.split(QLatin1Char('='));
    m_strInterface = parts.value(0);
    m_strInterfaceAddress = parts.value(1);
  } else if (take(param, kSwitches[4], value)) {
    m_nHwnd = ParseHexHandle(value);
  } else if (take(param, kSwitches[5], value)) {
    m_strResult = value;
  }
  if (param.startsWith(QLatin1Char('S'), Qt::CaseInsensitive)) m_strProductID = param.left(3);
  // The base sees switches too: one written without "/" or "-" can become the file to open.
  CCommandLineInfo::ParseParam(param, flag, last);
}
