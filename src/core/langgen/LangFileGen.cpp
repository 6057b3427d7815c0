// Writes the default language files "English.lang" and "Japanese.lang" from
// the built-in text table into the folder given as the only argument.
#include "core/LangFile.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: LangFileGen <folder>\n");
    return 2;
  }
  const QString folder = args.at(1);
  if (!QDir().mkpath(folder) || !SaveDefaultLanguageFiles(folder)) {
    std::fprintf(stderr, "LangFileGen: cannot write the language files into %s\n", qPrintable(folder));
    return 1;
  }
  return 0;
}
