#pragma once

// Shared pieces of the configuration store's tests: INI files written from
// text and scripted model objects (support/FakeEquipment.h) in the registry.

#include "core/CConfigData.h"
#include "core/GroupMasks.h"
#include "framework/Profile.h"
#include "instrument/CEquipment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <functional>
#include <map>
#include <ostream>
#include <vector>

#include "../support/FakeEquipment.h"
#include "../support/TestEnv.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace configtest {

inline QString path(const QString& name) { return QDir(testenv::root()).filePath(name); }

// Writes an INI file from lines.
inline QString writeIni(const QString& name, const QStringList& lines) {
  const QString file = path(name);
  QDir().mkpath(QFileInfo(file).absolutePath());
  QFile f(file);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
  return file;
}

inline QString ini(const QString& file, const char* section, const char* key, const char* def = "<none>") {
  return fw::GetPrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(def), file);
}

// A store whose folders lie in the test's private world.
inline void initStore(CConfigData& cfg) {
  const QString programDir = testenv::makeDir(QStringLiteral("program"));
  cfg.InitFolders(QDir(programDir).filePath(QStringLiteral("PelmoraEfree")));
}

// Registers a scripted model object with three elements under `index` (the
// registry owns it).
template <class Model = FakeEquipment>
Model* addModel(CConfigData& cfg, int index, int kind = 7) {
  auto* model = new Model();
  model->Value(QStringLiteral("GetElementNum"), 3);
  EquipmentEntry e;
  e.Enable = true;
  e.EqID = kind;
  e.Kind = 1;
  e.Equipment = model;
  cfg.PutEquipmentEntry(index, e);
  return model;
}

}  // namespace configtest
