#pragma once

// The model driver of the connect tests: the scripted fake, with the side
// effects the connect roads look for. Its load steps the connect progress,
// it writes its kind into the file it saves to, and a value that a settings
// file asks for reaches the instrument. It accepts settings files unless
// told otherwise. Objects are named by their kind: the log reads
// "7 Load", "17 FileToEquipment 0 0 <path>", ...

#include <QString>

#include "base/AppServices.h"
#include "base/ConnectProgressProxy.h"
#include "framework/Profile.h"
#include "support/FakeEquipment.h"

namespace connecttest {

class ConnectModel : public FakeEquipment {
 public:
  explicit ConnectModel(QString kind) : FakeEquipment(std::move(kind)) {
    Value(QStringLiteral("IsSettingFileEnable"), 1);
    Result(QStringLiteral("FileToEquipment"), 1);
  }

  int Load() override {
    // A driver steps the connect progress while it loads.
    if (ConnectProgressProxy* bar = AppServices::Get().ConnectProgress.load()) bar->StepWithText(QStringLiteral("Input Load"));
    return FakeEquipment::Load();
  }
  bool EquipmentToFile(int index, const QString& path) override {
    const bool saved = FakeEquipment::EquipmentToFile(index, path);
    return fw::WritePrivateProfileString(QStringLiteral("EQTEST%1").arg(index + 1), QStringLiteral("Kind"), name, path) &&
           saved;
  }
  bool FileToEquipment(int key, int fileIndex, const QString& path, bool showMessages, fw::HWND progress) override {
    const bool accepted = FakeEquipment::FileToEquipment(key, fileIndex, path, showMessages, progress);
    // What the file asks for reaches the instrument.
    const QString value = fw::GetPrivateProfileString(QStringLiteral("EQTEST1"), QStringLiteral("Value"), QString(), path);
    if (!value.isEmpty() && Set(DeviceId, QStringLiteral(":TEST:VALUE ") + value) != 0) return false;
    return accepted;
  }
};

using Drivers = FakeDrivers<ConnectModel>;

}  // namespace connecttest
