#pragma once

// Shared pieces of the configuration store's tests: INI files written from
// text, a scripted model object that logs the setting groups the store sets
// and answers its gets from a script, and a scripted model access for the
// store's other questions.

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
#include <tuple>
#include <type_traits>
#include <vector>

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

// A model object whose setting-group operations answer from a script and
// keep the records of every set.
class ScriptedModel : public CEquipment {
 public:
  template <class R>
  using Script = std::function<int(R& record, int page)>;

  // A get (a set) of R is answered by fn(record, page); unset: 0, the record
  // as it is.
  template <class R>
  void OnGet(Script<R> fn) {
    std::get<Script<R>>(getScripts_) = std::move(fn);
  }
  template <class R>
  void OnSet(Script<R> fn) {
    std::get<Script<R>>(setScripts_) = std::move(fn);
  }
  // The records the sets of R received, oldest first.
  template <class R>
  std::vector<R> Sent() const {
    return std::get<std::vector<R>>(sent_);
  }
  // The pages of the display sets, oldest first.
  std::vector<int> displayPages;
  // How many group calls there were, gets and sets.
  int calls = 0;
  void ClearCalls() {
    calls = 0;
    std::apply([](auto&... log) { (log.clear(), ...); }, sent_);
    displayPages.clear();
  }

#define PE_SCRIPTED_GROUP(Name, Record)                          \
  int Get##Name(Record* r) override { return get(*r); }         \
  int Set##Name(Record* r) override { return set(*r); }
  PE_SCRIPTED_GROUP(Setup, SetupGroup)
  PE_SCRIPTED_GROUP(Averaging, AveragingGroup)
  PE_SCRIPTED_GROUP(Filter, FilterGroup)
  PE_SCRIPTED_GROUP(Scaling, ScalingGroup)
  PE_SCRIPTED_GROUP(Memory, MemoryGroup)
  PE_SCRIPTED_GROUP(Harmonics, HarmonicsGroup)
  PE_SCRIPTED_GROUP(DAOutput, DAOutputGroup)
  PE_SCRIPTED_GROUP(Utility, UtilityGroup)
  PE_SCRIPTED_GROUP(Range, RangeGroup)
  PE_SCRIPTED_GROUP(Numeric, NumericGroup)
  PE_SCRIPTED_GROUP(Integrate, IntegrateGroup)
  PE_SCRIPTED_GROUP(Input, InputGroup)
  PE_SCRIPTED_GROUP(Wave, WaveGroup)
#undef PE_SCRIPTED_GROUP
  int GetDisplay(DisplayGroup* r, int page) override { return get(*r, page); }
  int SetDisplay(DisplayGroup* r, int page) override { return set(*r, page); }

 private:
  template <class... R>
  struct Tables {
    using Scripts = std::tuple<Script<R>...>;
    using Logs = std::tuple<std::vector<R>...>;
  };
  using Groups = Tables<SetupGroup, AveragingGroup, FilterGroup, ScalingGroup, DisplayGroup, MemoryGroup, HarmonicsGroup,
                        DAOutputGroup, UtilityGroup, RangeGroup, NumericGroup, IntegrateGroup, InputGroup, WaveGroup>;

  template <class R>
  int get(R& r, int page = 0) {
    ++calls;
    const Script<R>& script = std::get<Script<R>>(getScripts_);
    return script ? script(r, page) : 0;
  }
  template <class R>
  int set(R& r, int page = 0) {
    ++calls;
    std::get<std::vector<R>>(sent_).push_back(r);
    if constexpr (std::is_same_v<R, DisplayGroup>) displayPages.push_back(page);
    const Script<R>& script = std::get<Script<R>>(setScripts_);
    return script ? script(r, page) : 0;
  }

  Groups::Scripts getScripts_, setScripts_;
  Groups::Logs sent_;
};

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
inline ScriptedModel* addModel(CConfigData& cfg, int index, int kind = 7) {
  auto* model = new ScriptedModel();
  EquipmentEntry e;
  e.Enable = true;
  e.EqID = kind;
  e.Kind = 1;
  e.Equipment = model;
  cfg.EquipmentRegistry[index] = e;
  return model;
}

}  // namespace configtest
