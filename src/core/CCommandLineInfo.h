#pragma once

#include <QString>
#include <QStringList>

// The program's command-line record: the words of the command line are
// handed to ParseParam one by one, in order. The base keeps the first plain
// word as the file to open; a derived record adds its own switches.
class CCommandLineInfo {
 public:
  enum ShellCommand { FileNew, FileOpen };

  CCommandLineInfo() = default;
  virtual ~CCommandLineInfo() = default;
  CCommandLineInfo(const CCommandLineInfo&) = default;
  CCommandLineInfo& operator=(const CCommandLineInfo&) = default;

  // One word: its text without the leading "/" or "-" when it is a flag,
  // whether it is a flag, whether it is the last word.
  virtual void ParseParam(const QString& param, bool flag, bool last);

  // Whether a word (as written, with its leading character) is a flag. The
  // base takes every word that begins with "/" or "-".
  virtual bool IsFlag(const QString& word) const;

  // Splits nothing: the words come from the system as the program's
  // arguments (without the program's own name).
  void ParseCommandLine(const QStringList& words);

  ShellCommand m_nShellCommand = FileNew;
  QString m_strFileName;  // the first plain word
};
