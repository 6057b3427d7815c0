#pragma once

#include <memory>

struct ConnectionSetting;

// The communication parameter holder of an equipment registry entry: the
// entry's key, ModelKind and WireKind, and (in the subclasses) the interface
// parameters of that wire as they were when the entry was registered.
class CCommBase {
 public:
  CCommBase(int registryKey, int modelKind, int wireKind)
      : RegistryKey(registryKey), ModelKind_(modelKind), WireKind_(wireKind) {}
  virtual ~CCommBase() = default;
  CCommBase(const CCommBase&) = delete;
  CCommBase& operator=(const CCommBase&) = delete;

  virtual int GetModelKind() { return ModelKind_; }
  virtual void SetModelKind(int kind) { ModelKind_ = kind; }
  virtual int GetWireKind() { return WireKind_; }
  virtual void SetWireKind(int kind) { WireKind_ = kind; }

  // The holder of the record's interface (null for a WireKind outside 0-3),
  // filled from the record as the equipment factory registers it.
  static std::unique_ptr<CCommBase> Create(int registryKey, const ConnectionSetting& setting);

  const int RegistryKey;  // the EquipmentRegistry key (0 to 3)

 private:
  int ModelKind_;  // 0 to 18, 19 none
  int WireKind_;   // 0 USB, 1 Ethernet, 2 GP-IB, 3 RS-232
};
