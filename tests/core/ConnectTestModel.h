#pragma once

// A model driver of the tests' own for the connect operations: each model
// kind's answers come from one script, and every operation it is asked to
// do is recorded as "<kind> <operation>". It talks to the instrument only
// through the base class (identification) and a settings-file command.

#include <QString>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/AppServices.h"
#include "instrument/EquipmentFactory.h"
#include "framework/Profile.h"
#include "instrument/CEquipment.h"
#include "base/ConnectProgressProxy.h"

namespace connecttest {

struct Script {
  std::mutex mutex;
  std::map<int, int> loadResult;        // kind -> Load() (absent: 0)
  std::map<int, int> initializeResult;  // kind -> Initialize() (absent: the base)
  bool settingFiles = true;             // IsSettingFileEnable
  bool fileAccepted = true;             // FileToEquipment's answer
  std::vector<std::string> calls;

  static Script& Get() {
    static Script s;
    return s;
  }
  void Reset() {
    std::lock_guard lock(mutex);
    loadResult.clear();
    initializeResult.clear();
    settingFiles = true;
    fileAccepted = true;
    calls.clear();
  }
  void Record(int kind, const std::string& what) {
    std::lock_guard lock(mutex);
    calls.push_back(std::to_string(kind) + " " + what);
  }
  std::vector<std::string> Calls() {
    std::lock_guard lock(mutex);
    return calls;
  }
  bool Called(const std::string& call) {
    for (const std::string& c : Calls())
      if (c == call) return true;
    return false;
  }
};

class TestModel : public CEquipment {
 public:
  explicit TestModel(int kind) : kind_(kind) {}

  int Initialize(int flag) override {
    Script::Get().Record(kind_, "Initialize");
    {
      std::lock_guard lock(Script::Get().mutex);
      const auto it = Script::Get().initializeResult.find(kind_);
      if (it != Script::Get().initializeResult.end()) return it->second;
    }
    return CEquipment::Initialize(flag);
  }
  int Load() override {
    Script::Get().Record(kind_, "Load");
    // A driver steps the connect progress while it loads.
    if (ConnectProgressProxy* bar = AppServices::Get().ConnectProgress.load()) bar->StepWithText(QStringLiteral("Input Load"));
    std::lock_guard lock(Script::Get().mutex);
    const auto it = Script::Get().loadResult.find(kind_);
    return it == Script::Get().loadResult.end() ? 0 : it->second;
  }
  int InitializeSetting(int) override {
    Script::Get().Record(kind_, "InitializeSetting");
    return 0;
  }
  int CreateWiringTable() override {
    Script::Get().Record(kind_, "CreateWiringTable");
    return 0;
  }
  int Save() override {
    Script::Get().Record(kind_, "Save");
    return 0;
  }
  int GetCommSetting(ConnectionSetting*) override {
    Script::Get().Record(kind_, "GetCommSetting");
    return 0;
  }
  bool IsSettingFileEnable() const override {
    std::lock_guard lock(Script::Get().mutex);
    return Script::Get().settingFiles;
  }
  void EquipmentToFile(int index, const QString& path) override {
    Script::Get().Record(kind_, "EquipmentToFile " + std::to_string(index));
    fw::WritePrivateProfileString(QStringLiteral("EQTEST%1").arg(index + 1), QStringLiteral("Kind"),
                                  QString::number(kind_), path);
  }
  bool FileToEquipment(int key, int fileIndex, const QString& path, bool, fw::HWND) override {
    Script::Get().Record(kind_, "FileToEquipment " + std::to_string(key) + " " + std::to_string(fileIndex) + " " +
                                    path.toStdString());
    // What the file asks for reaches the instrument.
    const QString value = fw::GetPrivateProfileString(QStringLiteral("EQTEST1"), QStringLiteral("Value"), QString(), path);
    if (!value.isEmpty() && Set(DeviceId, QStringLiteral(":TEST:VALUE ") + value) != 0) return false;
    std::lock_guard lock(Script::Get().mutex);
    return Script::Get().fileAccepted;
  }

 private:
  const int kind_;
};

// Registers the test model for the kinds while it lives.
class Drivers {
 public:
  explicit Drivers(std::initializer_list<int> kinds) {
    Script::Get().Reset();
    for (int kind : kinds)
      RegisterModelDriver(kind, [](int k) { return std::unique_ptr<CEquipment>(new TestModel(k)); });
  }
  ~Drivers() {
    ClearModelDrivers();
    CEquipment::SetModelFactory(nullptr);
  }
  Drivers(const Drivers&) = delete;
  Drivers& operator=(const Drivers&) = delete;
};

}  // namespace connecttest
