// The instrument object: construction, opening, reopening and closing the
// device, and the base answers of the model operations this layer asks.
#include "instrument/CEquipment.h"

#include <mutex>

#include "brimlink/AddressText.h"
#include "brimlink/brimlink.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "base/ReplyWait.h"
#include "base/SystemSettings.h"
#include "instrument/EquipmentInternal.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelIdentTable.h"
#include "instrument/ModelKindTable.h"
#include "instrument/UnreadValues.h"

namespace {

// Guards g_factory. CreateModel keeps it locked while the factory runs, and the mutex is not
// recursive, so a factory must not call CreateModel or SetModelFactory itself.
std::mutex g_factoryMutex;
CEquipment::ModelFactory g_factory;

QString IpText(std::uint32_t ip) { return QString::fromStdString(brimlink::Ipv4Text(ip)); }

// The kind's driver says whether its instruments' firmware is checked
// before a connection is accepted.
bool NeedsVersionCheck(int kind) { return AbilitiesOf(kind).equipment.refusesUnsupportedFirmware; }

}  // namespace

// BlockBuffer gets its full size and can be written by index at once; TextBuffer only gets
// capacity and stays empty.
CEquipment::CEquipment() : BlockBuffer(kBlockBufferSize) { TextBuffer.reserve(kTextBufferSize); }

// The derived model is already gone when this body runs, so the virtual calls made by EqDisconnect
// reach the versions of this class, not a driver's overrides. Exceptions are swallowed because one
// leaving a destructor would end the program.
CEquipment::~CEquipment() {
  unread::Forget(this);
  try {
    if (DeviceId >= 0) {
      // Closing at destruction tries every command once.
      CommRetryPause pause;
      EqDisconnect(false);
    } else {
      // With no device open this sends nothing; it logs and clears Connected.
      EqDisconnect(false);
    }
  } catch (...) {
  }
}

void CEquipment::SetModelFactory(ModelFactory factory) {
  std::lock_guard lock(g_factoryMutex);
  g_factory = std::move(factory);
}

std::unique_ptr<CEquipment> CEquipment::CreateModel(int modelKind) {
  std::lock_guard lock(g_factoryMutex);
  return g_factory ? g_factory(modelKind) : nullptr;
}

// Can be called in any state: a closed object returns at once. Remote is switched off first
// because the id is no longer usable after BlkFinish. Both results are ignored, so this also
// serves as cleanup on error paths.
void CEquipment::CloseDevice() {
  if (DeviceId < 0) return;
  BlkSetRen(DeviceId, 0);
  BlkFinish(DeviceId);
  DeviceId = -1;
}

// The simulator test comes before the WireKind switch, so a simulator record never reaches its own
// wire's case when simulatorAnyWire is set. On failure the address is left untouched, but wire may
// already be written (the -2 case), so callers must go by the result.
int CEquipment::BuildAddress(const ConnectionSetting& cs, bool simulatorAnyWire, bool reopening, int& wire,
                             QByteArray& address) const {
  if (cs.IP == kSimulatorIp && (simulatorAnyWire || cs.WireKind == 1)) {
    wire = BLK_WIRE_TCP_LOGIN;
    // The simulator's password is a setting (its default is the simulator's
    // own); it never reaches the log, which masks address texts.
    const QString password = systemsettings::SimulatorPassword(AppState::Get().SettingsFilePath());
    // With SimPort 5000 the text is the loopback address followed by ",5000,anonymous," and the
    // password.
    address = (QString::asprintf("%d.%d.%d.%d,%d,anonymous,", 127, 0, 0, 1, cs.SimPort) + password).toLatin1();
    return 0;
  }
  switch (cs.WireKind) {
    case 0:
      if (cs.Wire == 3) {
        wire = BLK_WIRE_USB_ID;
        address = QByteArray::number(cs.USB);
        return 0;
      } else {
        // UsbWireInfo is what the library reported at the last EqConnect. Only a reopen may use
        // it: wire 12 is chosen if 12 was reported then, and 7 in every other case, a first open
        // included.
        wire = (reopening && UsbWireInfo == 12) ? 12 : 7;
        char encoded[256];
        if (BlkEncodeSerialNumber(encoded, sizeof encoded, cs.Serial.toLatin1().constData()) != 0) return -2;
        address = encoded;
        return 0;
      }
    case 1:
      wire = ModelKindOf(cs.ModelKind).EthernetLogin ? BLK_WIRE_TCP_LOGIN : BLK_WIRE_TCP;
      address = IpText(cs.IP).toLatin1();
      // The text ends with a comma, which leaves the password field empty.
      if (wire == BLK_WIRE_TCP_LOGIN) address += ",anonymous,";
      return 0;
    case 2:
      wire = BLK_WIRE_GPIB;
      // The record counts from 0: Gpib 0 gives address "1" and 29 gives "30".
      address = QByteArray::number(cs.Gpib + 1);
      return 0;
    case 3: {
      // The speed comes from the application's SearchBaudIndex, not from the record's BaudRate.
      // Indexes 0 to 3 become codes 3 to 6, and an index outside that range falls back to 3. Port
      // 2 with index 1 gives "3,4,0,2".
      const int index = AppState::Get().SearchBaudIndex.load();
      const int baudCode = (index >= 0 && index <= 3) ? 3 + index : 3;
      wire = BLK_WIRE_RS232;
      address = QString::asprintf("%d,%d,0,2", cs.Port + 1, baudCode).toLatin1();
      return 0;
    }
    default:
      return -1;
  }
}

// Turns BuildAddress's codes into exceptions, so the callers' catch blocks handle a bad record
// like any other failure to open.
void CEquipment::AddressOrThrow(const ConnectionSetting& cs, bool simulatorAnyWire, bool reopening,
                                const char* prefix, int& wire, QByteArray& address) const {
  const int built = BuildAddress(cs, simulatorAnyWire, reopening, wire, address);
  if (built == -1) throw CQxException(QString::fromLatin1(prefix) + QStringLiteral(" : Communication Kind Error"));
  if (built == -2) throw CQxException(QString::fromLatin1(prefix) + QStringLiteral(" : USB-TMC Error"));
}

// Opens the device, identifies it, checks it against the record, and then saves and replaces its
// communication settings. SettingsOnly and checkSerial leave early, before those settings are
// touched. Failures are thrown inside and end in the catch blocks, which close the device and give
// -1.
int CEquipment::EqConnect(ConnectionSetting cs, bool checkSerial) {
  // An object still holding a device lets it go before it opens another.
  CloseDevice();
  // Cleared before anything can fail, so that EqDisconnect cannot write the previous instrument's
  // values to this one.
  savedCommRead_ = false;
  // A reply lost on the way (even to a query whose answer the connect does
  // not need) leaves a link that is not in step: no connect.
  const TransferWatch exchanges;
  const auto inStep = [&] {
    if (exchanges.Failures() != 0) throw CQxException(QStringLiteral("Connect : Exchange Error"));
  };
  try {
    int wire = 0;
    QByteArray address;
    AddressOrThrow(cs, true, false, "Connect", wire, address);
    int id = -1;
    if (BlkInitializeEx(wire, address.constData(), &id, 50) != 0 || id < 0) {
      // The library may hand back an id along with an error. DeviceId is not set yet, so
      // CloseDevice would not release it.
      if (id >= 0) BlkFinish(id);
      throw CQxException(QStringLiteral("Connect : BlkInitialize Error"));
    }
    // From here on the catch blocks can release the device through CloseDevice.
    DeviceId = id;
    ReplyOwed.store(false);
    UsbWireInfo = 0;
    if (wire == BLK_WIRE_USBTMC) {
      if (BlkGetWireInfo(id, &UsbWireInfo) != 0) throw CQxException(QStringLiteral("Connect : BlkGetWireInfo Error"));
      eqdetail::Log(QString(), "EqConnect", QStringLiteral("BlkGetWireInfo"), QString::asprintf("USB wire = %d", UsbWireInfo),
          LogDebug);
    }
    if (BlkSetTerm(id, 2, 1) != 0) throw CQxException(QStringLiteral("Connect : BlkSetTerm Error"));
    if (BlkSetTimeout(id, 30) != 0) throw CQxException(QStringLiteral("Connect : BlkSetTimeout Error"));
    // Nothing has been asked of the instrument yet: the identification texts are not refreshed,
    // and a later EqDisconnect has no settings to restore.
    if (cs.SettingsOnly) {
      Connected = true;
      return 0;
    }
    // Identification gets a longer timeout than the 30 set for the opening steps.
    if (BlkSetTimeout(id, 300) != 0) throw CQxException(QStringLiteral("Connect : BlkSetTimeout Error"));
    QString statusError;
    // A failure here does not throw, but the lost reply still counts in exchanges, so inStep
    // refuses the connection later.
    QueryStatusError(statusError);
    QString unchanged, modules;
    QueryEquipment(IdentReply, unchanged, OptionText, modules, true);
    SplitIdentification(IdentReply, Maker, Model, Serial, Firmware);
    QString display;
    // An unrecognised model gives -1 and so fails against any valid ModelKind as well.
    if (GetEquipmentKind(Model, display) != cs.ModelKind) throw CQxException(QStringLiteral("Connect : Equipment Error"));
    // This form only confirms which instrument answers. It returns before remote is switched on,
    // the settings are saved or a marker is created.
    if (checkSerial) {
      if (Serial != cs.Serial) throw CQxException(QStringLiteral("Connect : Serial Error"));
      inStep();
      Connected = true;
      return 0;
    }
    if (NeedsVersionCheck(cs.ModelKind)) {
      // The checks are virtual and this object may be the plain base class, so a temporary object
      // of the kind gives the driver's own answer.
      std::unique_ptr<CEquipment> model = CreateModel(cs.ModelKind);
      if (!model) model = std::make_unique<CEquipment>();  // no driver yet: the base answer
      bool accepted = model->CheckEquipmentVersion(Firmware, unchanged, cs.ModelKind);
      // Asked only when the firmware passed the first check; both must accept.
      if (accepted) accepted = model->IsConnectEnable(Firmware, OptionText, modules, cs.ModelKind);
      if (!accepted) throw CQxException(QStringLiteral("Connect : IsConnectEnable Error"));
    }
    // These must be read before the three Set calls below overwrite them. The queries throw on
    // failure, so savedCommRead_ becomes true only when all three values are valid.
    QueryCommHeader(&SavedCommHeader);
    QueryCommVerbose(&SavedCommVerbose);
    QueryCommOverlap(&SavedCommOverlap);
    savedCommRead_ = true;
    SetCommOverlap(96);
    SetCommHeader(0);
    SetCommVerbose(0);
    if (BlkSetRen(id, 1) != 0) throw CQxException(QStringLiteral("Connect : BlkSetRen Error"));
    // The last test before the connection counts as open, covering every exchange since the start,
    // the settings above included.
    inStep();
    Connected = true;
    CreateInUseMarker(IpText(cs.IP), cs.Serial, QString::fromLatin1(GetModelKindName(cs.ModelKind)));
    return 0;
  } catch (const CQxException& e) {
    CloseDevice();
    Connected = false;
    eqdetail::Log(QString(), "EqConnect", QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    CloseDevice();
    Connected = false;
    eqdetail::Log(QString(), "EqConnect", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
  }
  return -1;
}

// Reopens an instrument that was connected before. Unlike EqConnect it compares neither model nor
// serial number and creates no marker. It also leaves savedCommRead_ and the Saved* values alone,
// so EqDisconnect still restores what the first connect read.
int CEquipment::EqReconnect(ConnectionSetting cs) {
  eqdetail::Log(QString(), "EqReconnect", QStringLiteral("Start"), QString(), LogDebug);
  // A device that an earlier reconnect left open is closed, not leaked.
  CloseDevice();
  try {
    int wire = 0;
    QByteArray address;
    AddressOrThrow(cs, true, true, "Connect", wire, address);
    eqdetail::Log(QString(), "EqReconnect", QStringLiteral("BlkInitializeEx"),
        QString::asprintf("wire = %d, address = %s", wire,
                          brimlink::MaskAddress(address.toStdString()).c_str()),
        LogInformation);
    int id = -1;
    if (BlkInitializeEx(wire, address.constData(), &id, 50) != 0 || id < 0) {
      eqdetail::Log(QString(), "EqReconnect", QStringLiteral("BlkInitialize"), QStringLiteral("Error"), LogDebug);
      // On GP-IB a failed open is reported as no answer (-9) instead of the general -1.
      if (wire == BLK_WIRE_GPIB) return -9;
      throw CQxException(QStringLiteral("Connect : BlkInitialize Error"));
    }
    DeviceId = id;
    ReplyOwed.store(false);
    if (BlkSetTerm(id, 2, 1) != 0) throw CQxException(QStringLiteral("Connect : BlkSetTerm Error"));
    if (BlkSetTimeout(id, 30) != 0) throw CQxException(QStringLiteral("Connect : BlkSetTimeout Error"));
    if (cs.SettingsOnly) {
      Connected = true;
      return 0;
    }
    QString identification;
    if (wire == BLK_WIRE_GPIB) {
      BlkDeviceClear(id);
      // GP-IB is tried with one query first, so a silent instrument is noticed before the ten
      // queries below.
      const int r = QueryEquipment(identification, false);
      if (r != 0) {
        const int detail = BlkGetDetailLastError(id);
        eqdetail::Log(QString(), "EqReconnect", QStringLiteral("[GPIB]QueryEquipment"),
            QString::asprintf("Error BlkGetDetailLastError(%d)", detail), LogDebug);
        // Detail 14 passes on the query's own result; any other detail counts as no answer. The
        // device stays open on this return, and the next open or close of this object releases it.
        return detail == 14 ? r : -9;
      }
    }
    if (wire == BLK_WIRE_USBTMC || wire == BLK_WIRE_USBTMC_ALT || wire == BLK_WIRE_USB_ID) BlkDeviceClear(id);
    int r = 0;
    // All ten queries run even after a success, and only the last result counts: nine failures and
    // a good tenth pass, while a failed tenth gives -9.
    for (int i = 0; i < 10; ++i) r = QueryEquipment(identification, false);
    if (r != 0) {
      eqdetail::Log(QString(), "EqReconnect", QStringLiteral("QueryEquipment Serious Error"), QString(), LogDebug);
      return -9;
    }
    // The current values are not read first, since they may be the ones this program set earlier
    // rather than the instrument's own.
    SetCommOverlap(96);
    SetCommHeader(0);
    SetCommVerbose(0);
    if (BlkSetRen(id, 1) != 0) throw CQxException(QStringLiteral("Connect : BlkSetRen Error"));
    eqdetail::Log(QString(), "EqReconnect", QStringLiteral("OK"), QString(), LogDebug);
    Connected = true;
    return 0;
  } catch (const CQxException& e) {
    // Logged before CloseDevice, which resets the DeviceId tested here.
    if (DeviceId >= 0) eqdetail::Log(QString(), "EqReconnect", QStringLiteral("BlkSetRen BlkFinish error1"), QString(), LogDebug);
    CloseDevice();
    eqdetail::Log(QString(), "EqReconnect", QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    if (DeviceId >= 0) eqdetail::Log(QString(), "EqReconnect", QStringLiteral("BlkSetRen BlkFinish error2"), QString(), LogDebug);
    CloseDevice();
    eqdetail::Log(QString(), "EqReconnect", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
  }
  return -1;
}

// Calling this on a closed object is harmless and gives 0. With keepSettings the instrument keeps
// the communication settings the program gave it.
int CEquipment::EqDisconnect(bool keepSettings) {
  eqdetail::Log(QString(), "EqDisconnect", QStringLiteral("Start"), QString(), LogDebug);
  int result = 0;
  try {
    if (DeviceId >= 0) {
      // Only values that were read from this instrument are written back,
      // and not after the operator gave up waiting on it: nothing more is
      // sent on this thread then, which is no failure of the disconnect.
      const ReplyWaitWatch* watch = CurrentReplyWaitWatch();
      const bool cancelled = watch && watch->Cancelled();
      if (!keepSettings && savedCommRead_ && cancelled)
        eqdetail::Log(QString(), "EqDisconnect", QStringLiteral("Cancelled"), QStringLiteral("communication settings kept"),
            LogWarning);
      if (!keepSettings && savedCommRead_ && !cancelled) {
        // A failure in any of these throws and skips the rest; DeviceId is still set then, so the
        // cleanup at the end closes the device.
        SetCommOverlap(SavedCommOverlap);
        SetCommHeader(SavedCommHeader);
        SetCommVerbose(SavedCommVerbose);
      }
      BlkSetRen(DeviceId, 0);
      const int id = DeviceId;
      // Cleared before BlkFinish, so that when it fails the cleanup below does not finish the same
      // id twice.
      DeviceId = -1;
      if (BlkFinish(id) != 0) throw CQxException(QStringLiteral("EqDisconnect : BlkFinish Error"));
      DeleteInUseMarker();
    }
    eqdetail::Log(QString(), "EqDisconnect", QStringLiteral("Normal"), QString(), LogDebug);
    DeviceId = -1;
    Connected = false;
  } catch (const CQxException& e) {
    eqdetail::Log(QString(), "EqDisconnect", QStringLiteral("Exception"), e.message, LogError);
    result = -1;
  } catch (const std::exception& e) {
    eqdetail::Log(QString(), "EqDisconnect", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
    result = -1;
  }
  if (result != 0) {
    // The device is closed all the same, so its marker goes too.
    CloseDevice();
    DeleteInUseMarker();
    Connected = false;
  }
  eqdetail::Log(QString(), "EqDisconnect", QStringLiteral("End"), QString(), LogDebug);
  return result;
}

// Switching remote on opens the device without identifying it; switching it off closes the device
// without writing the saved settings back.
int CEquipment::Remote(ConnectionSetting cs, bool remote) {
  try {
    if (!remote) {
      if (DeviceId >= 0) {
        BlkSetRen(DeviceId, 0);
        const int id = DeviceId;
        // Cleared first for the same reason as in EqDisconnect: the CloseDevice after the catch
        // blocks must not finish this id again.
        DeviceId = -1;
        if (BlkFinish(id) != 0) throw CQxException(QStringLiteral("Remote : BlkFinish Error"));
      }
      eqdetail::Log(QString(), "Remote", QStringLiteral("Normal"), QString(), LogDebug);
      Connected = false;
      return 0;
    }
    CloseDevice();
    savedCommRead_ = false;
    int wire = 0;
    QByteArray address;
    // Here a simulator record opens the simulator only when its WireKind is Ethernet; other
    // records use their own wire.
    AddressOrThrow(cs, false, false, "Remote", wire, address);
    int id = -1;
    if (BlkInitializeEx(wire, address.constData(), &id, 50) != 0 || id < 0)
      throw CQxException(QStringLiteral("Remote : BlkInitialize Error"));
    DeviceId = id;
    ReplyOwed.store(false);
    if (BlkSetRen(id, 1) != 0) throw CQxException(QStringLiteral("Remote : BlkSetRen Error"));
    QueryCommHeader(&SavedCommHeader);
    QueryCommVerbose(&SavedCommVerbose);
    QueryCommOverlap(&SavedCommOverlap);
    // Set once all three queries have succeeded, which lets a later EqDisconnect restore them.
    savedCommRead_ = true;
    Connected = true;
    return 0;
  } catch (const CQxException& e) {
    eqdetail::Log(QString(), "Remote", QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    eqdetail::Log(QString(), "Remote", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
  }
  // Reached only after an exception, whichever step failed; CloseDevice does nothing if no device
  // was opened.
  CloseDevice();
  Connected = false;
  return -1;
}

// Together with the base CheckEquipmentVersion this lets a kind without a driver pass EqConnect's
// firmware check.
bool CEquipment::IsConnectEnable(const QString&, const QString&, const QString&, int) { return true; }

bool CEquipment::CheckEquipmentVersion(const QString& firmware, const QString&, int kind) {
  eqdetail::Log(QString(), "CheckEquipmentVersion", QStringLiteral("No version check"),
      QString::asprintf("kind %d, firmware %s: accepted unchecked", kind, firmware.toLatin1().constData()),
      LogInformation);
  return true;
}

bool CEquipment::IsLittleEndianEnable() { return false; }

bool CEquipment::IsMeasureEndEnable() { return false; }

bool CEquipment::IsMeasureEndFlag() { return false; }

void CEquipment::SetConnectMode(int mode) { ConnectMode = mode; }
