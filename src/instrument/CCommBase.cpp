/*
 * Turns a connection record into the parameter holder of its wire, handing over just the fields
 * that wire uses.
 */
#include "instrument/CCommBase.h"

#include "instrument/CCommEther.h"
#include "instrument/CCommGpib.h"
#include "instrument/CCommRs232.h"
#include "instrument/CCommUsb.h"
#include "instrument/ConnectionSetting.h"

// Each subclass passes its own wire number to the base, so these cases must match those
// constructors.
std::unique_ptr<CCommBase> CCommBase::Create(int registryKey, const ConnectionSetting& cs) {
  switch (cs.WireKind) {
    case 0: return std::make_unique<CCommUsb>(registryKey, cs.ModelKind);
    case 1: return std::make_unique<CCommEther>(registryKey, cs.ModelKind, cs.DHCP, cs.IP, cs.SimPort);
    case 2: return std::make_unique<CCommGpib>(registryKey, cs.ModelKind, cs.Gpib);
    case 3: return std::make_unique<CCommRs232>(registryKey, cs.ModelKind, cs.Port, cs.BaudRate);
    default: return nullptr;
  }
}
