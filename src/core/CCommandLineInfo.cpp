/*
 * Hands the command line word by word to the virtual ParseParam, once the virtual IsFlag has told
 * whether to strip the first character, so a derived record can change both steps.
 */
#include "core/CCommandLineInfo.h"

void CCommandLineInfo::ParseParam(const QString& param, bool flag, bool) {
  if (flag || !m_strFileName.isEmpty()) return;
  m_strFileName = param;
  m_nShellCommand = FileOpen;
}

bool CCommandLineInfo::IsFlag(const QString& word) const {
  return word.startsWith(QLatin1Char('/')) || word.startsWith(QLatin1Char('-'));
}

void CCommandLineInfo::ParseCommandLine(const QStringList& words) {
  for (qsizetype i = 0; i < words.size(); ++i) {
    const QString& word = words[i];
    const bool flag = !word.isEmpty() && IsFlag(word);
    ParseParam(flag ? word.mid(1) : word, flag, i + 1 == words.size());
  }
}
