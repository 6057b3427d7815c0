// The equipment registry of the configuration store: entries by equipment
// index, the model objects and holders they own, and the EQUIPMENT sections
// of INI files.

#include <QCoreApplication>
#include <QThread>

#include <climits>
#include <mutex>
#include <utility>
#include <vector>

#include <arpa/inet.h>

#include "base/AppServices.h"
#include "base/CIniFileMap.h"
#include "core/CConfigData.h"
#include "framework/Profile.h"
#include "framework/WindowHandles.h"
#include "instrument/CCommBase.h"
#include "instrument/CCommUsb.h"
#include "instrument/CEquipment.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/Ipv4Text.h"

namespace {

QString equipmentSection(int n) { return QStringLiteral("EQUIPMENT%1").arg(n); }

bool validIndex(int index) { return index >= 0 && index < kMaxEquipments; }

EquipmentEntry entryFromSetting(const ConnectionSetting& s) {
  EquipmentEntry e;
  e.Enable = s.Enable;
  e.EqID = s.ModelKind;
  e.Kind = s.WireKind;
  e.Wire = s.Wire;
  e.Serial = s.Serial;
  e.Model = s.Model;
  e.DHCP = s.DHCP;
  e.USB = s.USB;
  e.IP = s.IP;
  e.SubnetMask = s.SubnetMask;
  e.Gateway = s.Gateway;
  e.Gpib = s.Gpib;
  e.Port = s.Port;
  e.BaudRate = s.BaudRate;
  e.SimPort = s.SimPort;
  return e;
}

// An entry as a thread that a running connect work excludes sees it: no
// objects (docs/threads-and-ipc.md, "Data that several threads touch").
void hideObjects(EquipmentEntry& e) {
  e.Comm = nullptr;
  e.Equipment = nullptr;
}
void hideObjectsFromExcluded(EquipmentEntry& e) {
  if (ConnectWorkScope::ExcludesThisThread()) hideObjects(e);
}

// A model and its holder taken out of the registry, waiting to be deleted.
struct RetiredObjects {
  CCommBase* comm = nullptr;
  CEquipment* equipment = nullptr;
};

void deleteRetired(std::vector<RetiredObjects>& retired) {
  for (RetiredObjects& r : retired) {
    delete r.comm;
    delete r.equipment;
  }
  retired.clear();
}

// The address and identity keys of one EQUIPMENT section, after EqID, Kind
// and Wire.
void readEntryKeys(EquipmentEntry& e, const QString& section, const QString& file) {
  fw::GetPrivateProfileString(section, QStringLiteral("Serial"), QStringLiteral("00000"), e.Serial, 260, file);
  e.Model = fw::GetPrivateProfileString(section, QStringLiteral("Model"), QStringLiteral("QXxxxx"), file);
  e.DHCP = fw::GetPrivateProfileInt(section, QStringLiteral("DHCP"), 0, file) != 0;
  e.USB = fw::GetPrivateProfileInt(section, QStringLiteral("USB"), 1, file);
  const QString ip = fw::GetPrivateProfileString(section, QStringLiteral("IP"), QString(), file);
  e.IP = 0;
  std::uint32_t network = 0;
  if (!ip.isEmpty() && TextToAddress(ip.toLatin1().constData(), &network)) e.IP = ntohl(network);
  // A number outside the GP-IB addresses 1 to 30 reads as the default
  // address, as a missing key does (the value wraps like any profile
  // integer, so it may be anything an int holds).
  const int gpib = fw::GetPrivateProfileInt(section, QStringLiteral("Gpib"), 1, file);
  e.Gpib = gpib >= 1 && gpib <= 30 ? gpib - 1 : 0;
  e.Port = fw::GetPrivateProfileInt(section, QStringLiteral("Port"), 1, file);
  e.BaudRate = fw::GetPrivateProfileInt(section, QStringLiteral("BaudRate"), 0, file);
  e.SimPort = fw::GetPrivateProfileInt(section, QStringLiteral("SimPort"), 0, file);
  e.Enable = true;
  e.Comm = nullptr;
  e.Equipment = nullptr;
}

}  // namespace

struct CConfigData::Registry {
  // The registry's leaf lock: held for a copy or a change alone.
  mutable std::mutex RegistryLock;
  EquipmentRegistryMap entries;
  std::vector<RetiredObjects> retired;

  // Moves an entry's objects to the retired ones (RegistryLock held).
  void retire(EquipmentEntry& e) {
    if (e.Comm || e.Equipment) retired.push_back({e.Comm, e.Equipment});
    e.Comm = nullptr;
    e.Equipment = nullptr;
  }
  // Deletes every object retired so far, outside the lock: a model's
  // destructor closes its device.
  void deleteRetiredNow() {
    std::vector<RetiredObjects> gone;
    {
      std::lock_guard lock(RegistryLock);
      gone.swap(retired);
    }
    deleteRetired(gone);
  }
};

CConfigData::CConfigData() : registry_(std::make_shared<Registry>()) {
  for (auto& r : DisplayRates) r.store(0);
}

CConfigData::~CConfigData() {
  {
    std::lock_guard lock(registry_->RegistryLock);
    for (auto& [index, entry] : registry_->entries) registry_->retire(entry);
    registry_->entries.clear();
  }
  registry_->deleteRetiredNow();
}

void CConfigData::releaseRetired() const {
  QCoreApplication* app = QCoreApplication::instance();
  QThread* here = QThread::currentThread();
  if (!app || (here == app->thread() && here->loopLevel() == 0)) {
    registry_->deleteRetiredNow();
    return;
  }
  // Whatever was retired until the call runs goes with it; a call that
  // comes after this object went finds nothing (its destructor deleted the
  // rest). A window that waits for a reply holds the call back
  // (fw::MessageHold): what it took is not deleted under its wait.
  fw::PostCall([weak = std::weak_ptr<Registry>(registry_)] {
    if (const std::shared_ptr<Registry> registry = weak.lock()) registry->deleteRetiredNow();
  });
}

bool CConfigData::GetEquipmentEntry(int index, EquipmentEntry& out) const {
  {
    std::lock_guard lock(registry_->RegistryLock);
    const auto it = registry_->entries.find(index);
    if (it == registry_->entries.end()) return false;
    out = it->second;
  }
  hideObjectsFromExcluded(out);
  return true;
}

CEquipment* CConfigData::GetEquipmentModel(int index) const {
  EquipmentEntry e;
  return GetEquipmentEntry(index, e) ? e.Equipment : nullptr;
}

EquipmentRegistryMap CConfigData::GetEquipmentEntries() const {
  EquipmentRegistryMap copy;
  {
    std::lock_guard lock(registry_->RegistryLock);
    copy = registry_->entries;
  }
  // One answer for the whole copy: a walk over it never sees some models
  // hidden and the others shown.
  if (ConnectWorkScope::ExcludesThisThread())
    for (auto& [index, entry] : copy) hideObjects(entry);
  return copy;
}

bool CConfigData::GetEquipmentInfo(int index, ConnectionSetting& out) const {
  EquipmentEntry e;
  if (!GetEquipmentEntry(index, e)) return false;
  out.Enable = e.Enable;
  out.ModelKind = e.EqID;
  out.WireKind = e.Kind;
  out.Wire = e.Wire;
  out.Serial = e.Serial;
  out.Model = e.Model;
  out.DHCP = e.DHCP;
  out.USB = e.USB;
  out.IP = e.IP;
  out.SubnetMask = e.SubnetMask;
  out.Gateway = e.Gateway;
  out.Gpib = e.Gpib;
  out.Port = e.Port;
  out.BaudRate = e.BaudRate;
  out.SimPort = e.SimPort;
  if (e.Equipment) {
    out.Connected = e.Equipment->Connected.load();
    out.Identification = e.Equipment->IdentReply;
    out.Option = e.Equipment->OptionText;
  } else {
    out.Connected = false;
    out.Identification.clear();
    out.Option.clear();
  }
  return true;
}

int CConfigData::GetEquipmentCount() const {
  std::lock_guard lock(registry_->RegistryLock);
  return int(registry_->entries.size());
}

bool CConfigData::SetEquipmentEnable(int index, bool enable) {
  std::lock_guard lock(registry_->RegistryLock);
  const auto it = registry_->entries.find(index);
  if (it == registry_->entries.end()) return false;
  it->second.Enable = enable;
  return true;
}

bool CConfigData::CreateEquipment(int index, const ConnectionSetting& setting, bool createObjects) {
  // Callers walk the indexes 0 to GetEquipmentCount() - 1; a key outside
  // 0 to 3 would never be found again.
  if (!validIndex(index)) return false;
  EquipmentEntry entry = entryFromSetting(setting);
  if (createObjects) {
    std::unique_ptr<CEquipment> model = CreateModelObject(setting.ModelKind);
    std::unique_ptr<CCommBase> holder = CCommBase::Create(index, setting);
    if (!holder) return false;  // WireKind outside 0 to 3: the model object goes with `model`
    // The model reads the measurement layout of its own registry slot.
    if (model) model->RegistryIndex = index;
    entry.Equipment = model.release();
    entry.Comm = holder.release();
  }
  bool retired = false;
  {
    std::lock_guard lock(registry_->RegistryLock);
    EquipmentEntry& slot = registry_->entries[index];
    retired = slot.Comm || slot.Equipment;
    registry_->retire(slot);
    slot = entry;
  }
  if (retired) releaseRetired();
  return true;
}

bool CConfigData::CreateUsbEquipment(const ConnectionSetting& setting, EquipmentEntry& out) {
  out.EqID = setting.ModelKind;
  out.Kind = setting.WireKind;
  out.Serial = setting.Serial;
  out.Model = setting.Model;
  out.Enable = setting.Enable;
  out.DHCP = setting.DHCP;
  out.IP = setting.IP;
  out.Gpib = setting.Gpib;
  out.Port = setting.Port;
  out.BaudRate = setting.BaudRate;
  out.SimPort = setting.SimPort;
  out.Comm = nullptr;
  out.Equipment = nullptr;
  if (setting.ModelKind >= modelkind::None && !modelkind::IsModel(setting.ModelKind)) return false;
  std::unique_ptr<CEquipment> model = CreateModelObject(setting.ModelKind);
  out.Comm = new CCommUsb(0, setting.ModelKind);
  out.Equipment = model.release();
  return true;
}

void CConfigData::ClearEquipments() {
  bool retired = false;
  {
    std::lock_guard lock(registry_->RegistryLock);
    for (auto& [index, entry] : registry_->entries) {
      retired = retired || entry.Comm || entry.Equipment;
      registry_->retire(entry);
    }
    registry_->entries.clear();
  }
  if (retired) releaseRetired();
}

void CConfigData::PutEquipmentEntry(int index, const EquipmentEntry& entry) {
  std::lock_guard lock(registry_->RegistryLock);
  registry_->entries[index] = entry;
}

void CConfigData::DropEquipmentEntry(int index) {
  std::lock_guard lock(registry_->RegistryLock);
  registry_->entries.erase(index);
}

void CConfigData::DropEquipmentEntries() {
  std::lock_guard lock(registry_->RegistryLock);
  registry_->entries.clear();
}

void CConfigData::ReadEquipmentSection(const QString& file) {
  const QString source = TargetFile(file);
  ClearEquipments();
  for (int n = 1; n <= kMaxEquipments; ++n) {
    const QString section = equipmentSection(n);
    EquipmentEntry e;
    e.EqID = fw::GetPrivateProfileInt(section, QStringLiteral("EqID"), modelkind::None, source);
    e.Kind = fw::GetPrivateProfileInt(section, QStringLiteral("Kind"), wirekind::None, source);
    e.Wire = fw::GetPrivateProfileInt(section, QStringLiteral("Wire"), 0, source);
    // "None" ends the list; so does a model or interface number that no
    // instrument has (a damaged or foreign file).
    if (!modelkind::IsModel(e.EqID) || e.Kind < 0 || e.Kind >= wirekind::None) break;
    readEntryKeys(e, section, source);
    std::lock_guard lock(registry_->RegistryLock);
    registry_->entries.emplace(n - 1, e);
  }
}

void WriteEquipmentKeys(CIniFileMap& map, const QString& section, const QString& file, const EquipmentEntry& e) {
  auto put = [&](const char* key, const QString& value) {
    map.WriteProfileString(section, QString::fromLatin1(key), value, file);
  };
  put("EqID", QString::number(e.EqID));
  put("Kind", QString::number(e.Kind));
  put("Wire", QString::number(e.Wire));
  put("Enable", QString::number(e.Enable ? 1 : 0));
  put("Serial", e.Serial);
  put("Model", e.Model);
  put("DHCP", QString::number(e.DHCP ? 1 : 0));
  put("USB", QString::number(e.USB));
  const std::uint32_t network = htonl(e.IP);
  put("IP", AddressToString(&network));
  put("Gpib", QString::number(static_cast<long long>(e.Gpib) + 1));
  put("Port", QString::number(e.Port));
  put("BaudRate", QString::number(e.BaudRate));
  put("SimPort", QString::number(e.SimPort));
}

void CConfigData::WriteEquipmentSection(const QString& file) {
  const QString target = TargetFile(file);
  CIniFileMap map;
  for (int n = 1; n <= kMaxEquipments; ++n)
    map.WriteProfileString(equipmentSection(n), std::nullopt, std::nullopt, target);
  int count = 0;
  for (const auto& [index, e] : GetEquipmentEntries()) {
    if (++count > kMaxEquipments) break;
    if (!e.Enable) continue;
    const QString section = equipmentSection(count);
    WriteEquipmentKeys(map, section, target, e);
  }
  map.Unload();
}

void CConfigData::ReadDebugEquipments() {
  // The count comes from the file: at most the four sections there are.
  const int count = qBound(0, DebugSetting.EqNumber, kMaxEquipments);
  for (int i = 0; i < count; ++i) {
    const QString section = equipmentSection(i + 1);
    EquipmentEntry e;
    e.EqID = DebugSetting.Equipment;
    e.Kind = wirekind::Ethernet;
    e.Wire = fw::GetPrivateProfileInt(section, QStringLiteral("Wire"), 0, SettingsFilePath);
    readEntryKeys(e, section, SettingsFilePath);
    {
      std::lock_guard lock(registry_->RegistryLock);
      registry_->entries.emplace(i, e);  // an index already registered keeps its entry
    }
    ConnectionSetting setting;
    if (GetEquipmentInfo(i, setting) && !CreateEquipment(i, setting, true)) break;
  }
}

bool CConfigData::ReadSyncMeasure(const QString& file) const {
  const QString source = TargetFile(file);
  for (int n = 1; n <= kMaxEquipments; ++n)
    if (fw::GetPrivateProfileInt(equipmentSection(n), QStringLiteral("SyncMeasure"), 0, source) != 0) return true;
  return false;
}

bool CConfigData::IsSyncMeasure() const {
  for (const auto& [index, e] : GetEquipmentEntries())
    if (index < kMaxEquipments && e.Equipment && e.Equipment->GetSyncMeasure() != 0) return true;
  return false;
}

bool CConfigData::IsAnyEquipmentConnected() const {
  for (const auto& [index, e] : GetEquipmentEntries())
    if (index < kMaxEquipments && e.Enable && e.Equipment && e.Equipment->Connected) return true;
  return false;
}

int CConfigData::GetMaxNumericItems() const {
  int smallest = INT_MAX;
  for (const auto& [index, e] : GetEquipmentEntries()) {
    if (index < kMaxEquipments && e.Enable && e.Equipment && e.Equipment->Connected)
      smallest = qMin(smallest, e.Equipment->GetNumNormItemMax());
  }
  return smallest;
}
