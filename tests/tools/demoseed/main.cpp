// demoseed: writes one demo package per simulated model that the program
// can connect (every one but the RG2600) into a demo folder
// ("<model>.demo", the model's name as its title), with an empty recording,
// for which the simulator generates data. Packages already in the folder
// are left as they are.
//
//   demoseed <demo folder>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include "instrument/DemoModels.h"
#include "shell/DemoPackage.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: demoseed <demo folder>\n");
    return 2;
  }
  const QString folder = args[1];
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "demoseed: cannot create %s\n", qPrintable(folder));
    return 1;
  }
  int failed = 0;
  for (int model = 0; model < DemoModelCount(); ++model) {
    // A simulated model the device search cannot identify gets no demo.
    if (!demopackage::CanConnect(model)) continue;
    const QString name = QString::fromLatin1(DemoModelName(model));
    DemoEntry entry;
    entry.name = name;
    entry.number = model;
    entry.ModelIndex = model;
    entry.PackagePath = QDir(folder).filePath(name.toLower() + QStringLiteral(".demo"));
    if (QFileInfo::exists(entry.PackagePath)) continue;
    if (!demopackage::WriteDemoPackage(entry)) {
      std::fprintf(stderr, "demoseed: cannot write %s\n", qPrintable(entry.PackagePath));
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}
