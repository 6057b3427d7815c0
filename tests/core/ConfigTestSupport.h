#pragma once

// Shared pieces of the configuration store's tests: INI files written from
// text, scripted model objects (support/FakeEquipment.h) in the registry for
// the setting groups, and a scripted model access for the store's other
// questions.

#include "core/CConfigData.h"
#include "core/ConfigModelAccess.h"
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

// Answers the store's other questions of the model objects from a script.
// Installed for the life of the object.
class FakeModelAccess : public ConfigModelAccess {
 public:
  FakeModelAccess() { ConfigModelAccess::Install(this); }
  ~FakeModelAccess() override { ConfigModelAccess::Install(nullptr); }

  int elements = 3;
  std::function<bool(int)> elementValid = [](int) { return true; };
  bool extend = false, notQX7300R = false, harmonics = false, pfNames = false;
  int itemMax = 200, itemLimit = 255, daOutputs = 1, sensorIndex = -1;
  int bounds[4] = {0, 40, 10, 50};
  std::vector<ConfigFunctionRow> functions;
  QString optionParts[3];
  std::vector<float> voltageRanges, currentRanges;
  std::vector<int> voltageIndexes, currentIndexes;
  std::map<int, int> dataOffsets;  // type -> offset
  QByteArray setupBlock;
  int setupBlockCount = -1;
  QStringList events;  // "TrendToNumeric 0", "InitializeColor 1 0", ...

  int syncMeasure = 0;
  int GetSyncMeasure(CEquipment&) override { return syncMeasure; }
  int GetDAOutputNum(CEquipment&) override { return daOutputs; }
  void SplitOption(CEquipment&, QString& a, QString& b, QString& c) override {
    a = optionParts[0];
    b = optionParts[1];
    c = optionParts[2];
  }
  bool IsNumericItemExtend(CEquipment&) override { return extend; }
  int GetNumNormItemMax(CEquipment&) override { return itemMax; }
  int GetNumNormItemLimit(CEquipment&) override { return itemLimit; }
  bool IsNotKindQX7300R(CEquipment&) override { return notQX7300R; }
  int SetNumericSetup(CEquipment&, const QByteArray& block, int, int n) override {
    setupBlock = block;
    setupBlockCount = n;
    return 0;
  }
  int GetElementNum(CEquipment&, bool) override { return elements; }
  bool IsElementValid(CEquipment&, int index, bool) override { return elementValid(index); }
  bool IsHarmonicsEnable(CEquipment&) override { return harmonics; }
  int InitializeColor(CEquipment&, int index, int side) override {
    events << QStringLiteral("InitializeColor %1 %2").arg(index).arg(side);
    return 0;
  }
  int TrendToNumeric(CEquipment&, int index) override {
    events << QStringLiteral("TrendToNumeric %1").arg(index);
    return 0;
  }
  int SetNumericListParam(CEquipment&) override {
    events << QStringLiteral("SetNumericListParam");
    return 0;
  }
  void GetFunctionList(CEquipment&, std::vector<ConfigFunctionRow>& list, int, int) override { list = functions; }
  int GetFunctionIndex217(CEquipment&) override { return bounds[0]; }
  int GetFunctionIndex218(CEquipment&) override { return bounds[1]; }
  int GetFunctionIndex219(CEquipment&) override { return bounds[2]; }
  int GetFunctionIndex220(CEquipment&) override { return bounds[3]; }
  int GetDataOffset(CEquipment&, int type, int, int) override { return dataOffsets.count(type) ? dataOffsets[type] : 0; }
  void GetVoltageRangeList(CEquipment&, std::vector<float>& v, std::vector<int>& i) override {
    v = voltageRanges;
    i = voltageIndexes;
  }
  void GetCurrentRangeList(CEquipment&, std::vector<float>& v, std::vector<int>& i, bool) override {
    v = currentRanges;
    i = currentIndexes;
  }
  void GetElementCurrentRangeList(CEquipment&, int, std::vector<float>& v, std::vector<int>& i, bool) override {
    v = currentRanges;
    i = currentIndexes;
  }
  bool IsPFFunctionName(CEquipment&) override { return pfNames; }
  int GetSensorIndex(CEquipment&, int) override { return sensorIndex; }
};

// Registers a scripted model object under `index` (the registry owns it).
template <class Model = FakeEquipment>
Model* addModel(CConfigData& cfg, int index, int kind = 7) {
  auto* model = new Model();
  EquipmentEntry e;
  e.Enable = true;
  e.EqID = kind;
  e.Kind = 1;
  e.Equipment = model;
  cfg.EquipmentRegistry[index] = e;
  return model;
}

}  // namespace configtest
