#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "framework/WinTypes.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/FunctionListItem.h"
#include "instrument/ModelKinds.h"
#include "instrument/OptionWords.h"
#include "instrument/QuantityRow.h"
#include "instrument/RangeEntry.h"
#include "instrument/ScaledRange.h"
#include "instrument/SettingRecords.h"
#include "instrument/SettingRecordsGroups.h"

class CIniFileMap;
struct ManualSearchParams;

// One instrument: the open device of the communication library, the
// instrument's identification texts and the state of the connection, the
// command primitives every model driver talks through, model
// identification and the commands all models share. The model drivers
// derive from it and override its virtual operations.
//
// Threads: the command primitives may be called from any thread; each holds
// the process-wide CommLock for exactly one command and its reply (retries
// included). Opening and closing run on the calling thread without it.
class CEquipment {
 public:
  // The text buffer: a command or reply holds at most kTextBufferSize - 1
  // characters.
  static constexpr int kTextBufferSize = 8192;
  static constexpr int kBlockBufferSize = 8192;

  CEquipment();
  // Closes an open device without retries.
  virtual ~CEquipment();
  CEquipment(const CEquipment&) = delete;
  CEquipment& operator=(const CEquipment&) = delete;

  // ---- Opening and closing the device -----------------------------------
  // 0 open and prepared, -1 failure.
  int EqConnect(ConnectionSetting setting, bool checkSerial);
  // 0 open, -9 no answer, -1 failure, or the identification result.
  int EqReconnect(ConnectionSetting setting);
  // 0 closed, -1 failure.
  int EqDisconnect(bool keepSettings);
  // 0 done, -1 failure.
  int Remote(ConnectionSetting setting, bool remote);

  // The wire and address text that open a record (0 on success; -1 for a
  // WireKind above 3, -2 when the USB serial number cannot be encoded).
  // simulatorAnyWire: a 127.0.0.1 record opens the simulator whatever its
  // WireKind (else only Ethernet records do).
  int BuildAddress(const ConnectionSetting& setting, bool simulatorAnyWire, bool reopening, int& wire,
                   QByteArray& address) const;

  // ---- Command primitives ----------------------------------------------
  // How many transfers of the calling thread have failed after all their
  // attempts (a lost reply, a dropped link, the operator's cancel): a
  // caller compares it before and after a run of commands to know whether
  // the instrument can still be asked.
  static unsigned ThreadTransferFailures();
  // The calling thread's failed transfers since the watch was made.
  class TransferWatch {
   public:
    TransferWatch() : before_(ThreadTransferFailures()) {}
    unsigned Failures() const { return ThreadTransferFailures() - before_; }

   private:
    unsigned before_;
  };
  // 0 reply read, 1 failure.
  int Query(int id, const QString& command, QString& reply, bool log = true);
  // As Query; elapsed = milliseconds from before the send to after the reply.
  int QueryEx(int id, const QString& command, QString& reply, fw::DWORD* elapsed, bool log = true);
  // 0 sent, 1 failure.
  int Set(int id, const QString& command);
  // The command's text immediately followed by length bytes of data.
  int SendBin(const QString& command, const void* data, int length);
  // Sends a query and reads a block of 4-byte words into data (capacity in
  // bytes). 0 block read, 1 failure. *received (when given) = the number of
  // data bytes the block held: a block shorter than asked for is read
  // without failure, the words it did not hold keep their values.
  int GetBin(const QString& command, std::vector<float>& data, int capacity, int* received = nullptr);
  // Sends a query and reads a block as raw bytes: the data, their trailing
  // byte and zero padding; *length = number of data bytes. Null on failure.
  std::unique_ptr<unsigned char[]> GetStructure(const QString& command, int* length);
  std::unique_ptr<unsigned char[]> GetCommNumeric(const QString& command, int* length);
  // Inner operations (no lock of their own; they run inside the locked ones).
  int SendData(int id, const QString& command, int length, bool log);
  int ReceiveAsciiData(int id, QString* reply, bool log);
  // Waits for the reply still owed (ReplyOwed) and drops it; false when the
  // operator gives this wait up too (the reply is still owed).
  bool DropOwedReply(int id);
  int ReceiveBin(std::vector<float>& data, int capacity, int* received = nullptr);

  // ---- Identification ---------------------------------------------------
  virtual int Initialize(int flag);
  virtual int QueryEquipment(QString& identification, QString& unchanged, QString& option, QString& modules,
                             bool throwOnError);
  virtual int QueryEquipment(QString& identification, QString& unchanged, bool throwOnError);
  virtual int QueryEquipment(QString& identification, bool throwOnError);
  virtual int ChangeRealEquipment(QString& identification, bool unused = false);
  virtual int ConvertEquipmentName(const QString& identification, QString& series);
  virtual int QueryOption(QString& option);
  // The option words this model's instruments name in "*OPT?" (its family's
  // list, as registered with the driver's tables); none for the base.
  virtual OptionWordList OptionWords() const { return {}; }
  virtual int ResetCommandType(QString& identification);
  virtual void SplitIdentification(const QString& reply, QString& maker, QString& model, QString& serial,
                                   QString& firmware);
  virtual void SplitOption(const QString& option, QString& extension, QString& g5, QString& da);
  // The ModelKind of the first identification row found in this object's
  // identification reply; -1 when none.
  int GetEquipmentKind() const;
  // The ModelKind of the first row whose text begins the model field, with
  // its display name; -1 (display untouched) when none.
  static int GetEquipmentKind(const QString& model, QString& display);
  // The bit of the search windows' filter box that holds the kind
  // (instrument/ModelFilterBoxes.h); -1 when none does.
  static int GetModelFilterIndex(int modelKind);

  // ---- Commands of every model ------------------------------------------
  // These throw CQxException on failure.
  virtual int QueryCommHeader(int* value);
  virtual int SetCommHeader(int value);
  virtual int QueryCommVerbose(int* value);
  virtual int SetCommVerbose(int value);
  virtual int QueryCommOverlap(int* value);
  virtual int SetCommOverlap(int value);
  // These answer 1 after a failure (logged) and never throw.
  virtual int QueryStatusError(QString& text);
  virtual int QuerStatusEESR(fw::DWORD* value, fw::DWORD* elapsed, bool log);
  virtual int SetStatusFilter(int filter, int transition);
  virtual int SetStatusClear();
  virtual int SetInitialize();
  virtual int SetCommWait(int value);
  // Waits for the next measurement update: 0 (bit 0 of *eesr set: an
  // update; clear: stopped or timed out) or 1 (communication failure).
  virtual int WaitMeasure(fw::DWORD* eesr, const std::atomic<bool>* stop, fw::DWORD* elapsed, fw::DWORD timeoutMs);
  // The exceptions an update's status word (the *eesr of WaitMeasure)
  // reports, one bit each: kUpdateFault and kUpdateWarning. A model that
  // flags its errors in bits of its own answers from them.
  static constexpr unsigned kUpdateFault = 0x1;    // WM_EQUIPMENT_EXCEPTION of kind 1
  static constexpr unsigned kUpdateWarning = 0x2;  // WM_EQUIPMENT_EXCEPTION of kind 2
  virtual unsigned UpdateExceptions(fw::DWORD eesr) const;

  // ---- Model answers this layer asks (the drivers override them) --------
  virtual bool IsConnectEnable(const QString& firmware, const QString& option, const QString& modules, int kind);
  virtual bool CheckEquipmentVersion(const QString& firmware, const QString& unchanged, int kind);
  virtual bool IsLittleEndianEnable();
  virtual bool IsMeasureEndEnable();
  virtual bool IsMeasureEndFlag();
  virtual void SetConnectMode(int mode);

  // ---- In-use markers ---------------------------------------------------
  // Leaves the empty marker file of this connection in the [DEBUG]
  // UsedQXPath folder (nothing when the key is empty).
  void CreateInUseMarker(const QString& ipText, const QString& serial, const QString& modelName);
  // Deletes the marker files this object created (a marker another open
  // object of the process still holds stays).
  void DeleteInUseMarker();
  // Removes from table (count records of 64 bytes, at most 127 looked at)
  // every address that a marker file names; returns the remaining count, 0
  // when the folder cannot be listed, count when no folder is set.
  static int ListInUseMarkers(char table[][64], int count);
  // The names of every marker file this program created, in creation order.
  static QStringList InUseMarkerList();
  // The marker file name for an instrument (serial and host name made safe).
  static QString InUseMarkerName(const QString& ipText, const QString& serial, const QString& modelName,
                                 const QString& hostName);

  // ---- Device search (SearchEquipment.cpp, SearchDevices.cpp, SearchEther.cpp,
  // ManualSearch.cpp; docs/search.md) -----------------------------------------
  // Called on a scratch object (the plain base class) from any one thread;
  // no device is left open when they return. Address lists hold entries of
  // 64 bytes; `capacity` is the room left from the position given.
  bool SearchEquipment(std::vector<ConnectionSetting>& list, int wireKind, bool readSettings, unsigned maxCount);
  bool SearchEquipmentManual(std::vector<ConnectionSetting>& list, int wireKind, ManualSearchParams params,
                             fw::HWND window);
  static bool selectsLibrarySearchedModels(ManualSearchParams params);
  static bool isDuplicateEquipment(const std::vector<ConnectionSetting>& list, const ConnectionSetting& record);
  int BlkSearchDevicesUSB(char (*list)[64], int* wires, int capacity, int* count);
  int BlkSearchDevicesUSB8500(char (*list)[64], int capacity, int* count, int first, int last);
  int BlkSearchDevicesGPIB(char (*list)[64], int capacity, int* count, int first, int last);
  int BlkSearchDevicesRS232Ex(char (*list)[64], int capacity, int* count, int first, int last);
  void BlkSearchDevicesSimulator(std::vector<ConnectionSetting>& list, unsigned maxCount, QString firstModel,
                                 QString firstOption);
  QString createMaskOption();
  int BlkSearchDevicesEther(char (*list)[64], int count, int capacity, int* added, std::uint32_t start,
                            std::uint32_t end);
  bool OnNoLaunch_EtherEquipment(QStringList& candidates, const std::vector<std::uint32_t>& known, std::uint32_t start,
                                 std::uint32_t end);

  // ---- Temporary model objects for the version check ---------------------
  // Builds the model object of a kind (null: no driver for it yet). Set by
  // the equipment factory.
  using ModelFactory = std::function<std::unique_ptr<CEquipment>(int modelKind)>;
  static void SetModelFactory(ModelFactory factory);

  // ---- Members ------------------------------------------------------------
  std::atomic<bool> Connected{false};  // a device is open and prepared
  int DeviceId = -1;                   // the library's id, -1 when closed
  std::atomic<int> ConnectState{0};    // 0 before/during a connect, 1 connected, 2 failed
  QString IdentReply;                  // the identification reply (as rewritten)
  QString Maker;
  QString Model;
  QString Serial;  // prefix of the primitives' log entries
  QString Firmware;
  QString OptionText;
  int SavedCommOverlap = 0;
  int SavedCommHeader = 0;
  int SavedCommVerbose = 0;
  std::atomic<bool> SuppressCommLog{false};  // the next exchanges are not logged
  int ConnectMode = 0;                       // 0 instrument, 1 configuration file, 2 last condition
  std::atomic<bool> InWaitMeasure{false};    // the measurement thread waits in WaitMeasure
  std::atomic<int> LastLibraryError{0};
  // The operator gave up the wait for a reply the instrument still owes:
  // once it comes it would answer the next command, so the next command
  // waits for it and drops it first (a new connection owes nothing).
  std::atomic<bool> ReplyOwed{false};
  int UsbWireInfo = 0;  // wire the library reports for a serial-addressed USB device
  // The registry index (0 to 3) this model object was created for, -1 for a
  // temporary object; whoever registers the object sets it. The data layout
  // read by GetDataOffset is that index's.
  int RegistryIndex = -1;
  // The measurement engine's numbering of this instrument's updates: the
  // update counter and the data number stored for the waveform (16-bit,
  // 0xFFFF wraps to 0) and the count of prime reads; zeroed when a
  // measurement lays out its data.
  std::atomic<int> UpdateCounter{0};
  std::atomic<int> UpdateCounter2{0};
  std::atomic<int> StoredDataNumber{0};

 protected:
  // The last command sent, then the last reply received.
  QString TextBuffer;
  // Big-endian blocks land here before their words are turned around.
  std::vector<unsigned char> BlockBuffer;

 private:
  // Closes the device (remote off, finish) when it is open; id becomes -1.
  void CloseDevice();
  int RetryCount() const;
  int QueryTimed(int id, const QString& command, QString& reply, fw::DWORD* elapsed, bool log, const char* method);
  // The wire and address of a record; a failure throws "<prefix> : ..." with
  // the text of its kind.
  void AddressOrThrow(const ConnectionSetting& setting, bool simulatorAnyWire, bool reopening, const char* prefix,
                      int& wire, QByteArray& address) const;
  void ReportSendFailure();
  void ReportReceiveFailure(int attempts, bool checkRetryEnabled);
  std::unique_ptr<unsigned char[]> ReadStructure(const QString& command, int* length, const char* method);
  int QueryCommValue(const char* command, int* value);
  // Steps shared by the forms of QueryEquipment: "*IDN?", the emulation
  // name and the element count of models that are asked for their modules.
  int IdentifyInstrument(QString& identification, QString& unchanged, QString& modules, bool throwOnError);
  int SetCommValue(const QString& command, const char* failure);

  QStringList ownMarkers_;      // marker names this object created
  bool savedCommRead_ = false;  // the Saved* values were read from this instrument

  // ==========================================================================
  // The model interface. Every model class overrides these operations; the
  // bodies here are the base answers, which callers read as "the model does
  // not have the feature" (an empty list, 0 or false, "TIME", an empty text).
  // The operations are listed in their fixed order; those of the connection
  // layer above (Initialize, the identification and common commands,
  // IsConnectEnable, CheckEquipmentVersion, IsLittleEndianEnable,
  // IsMeasureEndEnable, IsMeasureEndFlag, SetConnectMode) hold their places
  // in that order and are named where they stand. Other names under which
  // parts of the program know an operation are given as "alias" comments.
  // Constant answers are const and safe from any thread; operations that
  // talk to the instrument do so through the primitives under CommLock.
  // ==========================================================================
 public:
  // ---- Lifetime, start-up and whole-setting operations --------------------
  // (the destructor; Initialize)
  virtual int CreateWiringTable();
  virtual int SetCommSetting(ConnectionSetting* setting);
  virtual int GetCommSetting(ConnectionSetting* setting);
  virtual int InitializeColor(int equipmentIndex, int flag);
  virtual int InitializeSetting(int flag);
  virtual int ResetTrendParam(int trendItem, int function, int element, int order);
  virtual int TrendToNumeric(int flag);
  virtual int ResetNumericListParam(int listItem, int function, int element);
  virtual int SetNumericListParam();
  virtual int Load();
  virtual int Save();
  virtual bool IsSettingFileEnable() const;
  // (SetConnectMode)

  // ---- Capability flags ---------------------------------------------------
  virtual bool IsCompatibleSetting15() const;  // alias IsCompatibleSetting
  virtual bool IsIntegReserveDisable() const;
  virtual bool IsIntegTimerExtend() const;
  virtual bool IsIntegDARatedTimeEnable() const;
  virtual bool IsIntegWPTypeEnable() const;
  virtual bool IsCapability20() const;  // alias IsElementModeEnable
  virtual bool IsMeasureSyncEnable() const;
  virtual bool IsMeasureSyncStore() const;
  virtual bool IsTrendItemExtend() const;
  virtual bool IsTrendItemExtend2() const;
  virtual bool IsMotorAuxChannel() const;
  virtual bool IsMotorAuxChannel2() const;
  virtual bool IsVectorExtend() const;
  virtual bool IsBarRangeEnable() const;
  virtual bool IsSingleElementSelect() const;
  virtual bool IsModeBarAltImage() const;
  virtual bool IsVectorDrawExtend() const;
  virtual bool IsModeBarHelpImage() const;

  // ---- Item limits and counts ---------------------------------------------
  virtual bool IsNumericItemExtend() const;
  virtual int GetNumNormItemMax() const;
  // Always GetNumNormItemMax() + 1 (through the virtual call).
  virtual int GetNumNormItemNum() const;
  virtual int GetNumNormItemLimit() const;
  virtual int GetWavePointNum() const;

  // ---- More capability flags ----------------------------------------------
  virtual bool IsNullEnable() const;
  virtual bool IsCapability39() const;  // aliases IsSigmaSelectEnable, IsCapabilityListTrend
  virtual bool IsHarmonicDCEnable() const;
  virtual bool IsVectorViewEnable() const;
  virtual bool IsWaveViewEnable() const;
  virtual bool GetLoadFlag() const;
  virtual void SetLoadFlag(int flag);
  virtual bool IsCycleByCycleEnable() const;
  virtual bool IsPFFunctionName() const;

  // Whether the integration offers the real-time modes ("R-Normal",
  // "R-Continuous"), as the kind's driver answers it.
  bool IsRealTimeIntegrationEnable() const;

  // ---- Element, order and model constants ---------------------------------
  virtual int GetUserFunctionMax() const;
  virtual int SystemEClear();
  // The element count; with displayRows n + n / 2 (the sigma rows too).
  virtual int GetElementNum(bool displayRows) const;
  virtual int GetElementCount() const;
  virtual int GetSigmaNum() const;
  virtual int IsElementValid(int index, bool flag) const;
  virtual int ElementToDisplay(int element) const;
  virtual int DisplayToElement(int number) const;
  virtual int GetMaxHarmonicOrder() const;
  virtual int GetDisplayNum() const;
  virtual int GetFileNum() const;
  virtual int GetDAOutputNum() const;
  virtual float GetCrestFactorMax() const;
  virtual int GetMatrixMode() const;
  // Which numeric function and item tables the model's views use. Every
  // model's class states its own; the base object (no model: the searches'
  // scratch objects, the result window's rows) answers the general table,
  // and a class that states none answers no table (-1).
  virtual int GetFunctionTableIndex() const;
  static constexpr int kGeneralFunctionTable = 3;
  virtual int GetHarmonicOrderMin() const;
  virtual int GetCapabilityLevel() const;  // alias GetValueConst70
  virtual int GetValueConst71() const;
  virtual int GetBarOrderMax() const;

  // ---- Options --------------------------------------------------------------
  virtual bool IsHarmonicsEnable() const;
  virtual bool IsOptionG5() const;
  virtual bool IsDualHarmonicsEnable() const;
  virtual bool IsOptionG7() const;
  virtual bool IsDAOutputEnable() const;
  virtual bool IsOptionEX() const;
  virtual bool IsDeltaEnable() const;
  virtual bool IsAddFrequencyEnable() const;
  // Whether the model fills the panel records of the setting group
  // `settingKey` (a SettingKey number): the setting window offers no group
  // the model leaves empty. Every full model fills every group it is offered.
  virtual bool IsSettingPanelEnable(int settingKey) const;
  virtual bool IsOptionCC() const;
  virtual bool IsOptionEC() const;
  virtual bool IsAuxEnable() const;
  virtual bool IsAuxEnable2() const;
  virtual bool IsHighSpeedEnable() const;
  virtual bool IsMotorEnable() const;
  virtual bool IsMotorEnable2() const;
  virtual bool IsMotorOrAuxEnable() const;
  virtual bool IsMultiMotor() const;
  virtual bool IsOptionPD() const;
  virtual bool IsAdFirmware() const;  // the "AD" firmware; aliases IsFirmwareAD, IsOption93
  virtual bool IsEmulationMode() const;

  // ---- Connect checks and further model facts -------------------------------
  // (IsConnectEnable, CheckEquipmentVersion)
  virtual int GetMotorNum() const;
  virtual int GetAuxNum() const;
  virtual void SetAuxFlag(int flag);
  // (IsLittleEndianEnable)
  virtual bool IsDataStreamEnable() const;  // data streaming ("DS"); alias IsOption102
  virtual QString GetTimeFunctionName() const;
  virtual bool IsMotorHarmonicsEnable() const;
  virtual bool IsMotorFunctionName(const QString& name) const;

  // ---- Setting-group get operations (0 on success) --------------------------
  virtual int GetSetup(SetupGroup* record);
  virtual int GetAveraging(AveragingGroup* record);
  virtual int GetFilter(FilterGroup* record);
  virtual int GetScaling(ScalingGroup* record);
  virtual int GetDisplay(DisplayGroup* record, int page);
  virtual int GetMemory(MemoryGroup* record);
  virtual int GetHarmonics(HarmonicsGroup* record);
  virtual int GetDAOutput(DAOutputGroup* record);
  virtual int GetUtility(UtilityGroup* record);
  virtual int GetRange(RangeGroup* record);
  virtual int GetNumeric(NumericGroup* record);
  virtual int GetIntegrate(IntegrateGroup* record);
  virtual bool UpdateIntegStatus(int element);
  virtual int GetInput(InputGroup* record);
  virtual int GetCommunicate(CommunicateGroup* record);
  virtual int GetWave(WaveGroup* record);
  virtual int GetMotorRange(MotorRangeGroup* record);
  virtual int GetAuxRange(AuxRangeGroup* record);
  virtual bool IsUpdateRateAuto() const;
  virtual void QueryUpdateRate();

  // ---- Setting-group set operations (0 on success) --------------------------
  virtual int SetSetup(SetupGroup* record);
  virtual int SetAveraging(AveragingGroup* record);
  virtual int SetFilter(FilterGroup* record);
  virtual int SetScaling(ScalingGroup* record);
  virtual int SetDisplay(DisplayGroup* record, int page);
  virtual int SetMemory(MemoryGroup* record);
  virtual int SetHarmonics(HarmonicsGroup* record);
  virtual int SetDAOutput(DAOutputGroup* record);
  virtual int SetUtility(UtilityGroup* record);
  virtual int SetRange(RangeGroup* record);
  virtual int SetNumeric(NumericGroup* record);
  // The numeric setup block (16-bit words); items first to last - 1 are new.
  virtual int SetNumericSetup(std::uint16_t* block, int first, int last);
  virtual int SetIntegrate(IntegrateGroup* record);
  virtual int SetInput(InputGroup* record);
  virtual int SetCommunicate(CommunicateGroup* record);
  virtual int SetWave(WaveGroup* record);
  virtual int SetMotorRange(MotorRangeGroup* record);
  virtual int SetAuxRange(AuxRangeGroup* record);

  // ---- Acquisition (0 on success) -------------------------------------------
  virtual int SetHold(int on);
  virtual int SetNumericHold(int on);
  virtual int SetNumericFormat(int format);  // 0 "ASC", 1 "FLO"
  virtual int QueryWaveHold(int* on);
  virtual int SetWaveHold(int on);
  virtual int SetWaveFormat(int format);
  virtual int SetWaveByteOrder();
  virtual int SetWaveStartEndPoint();
  virtual int SetWaveTrace(int trace);
  virtual int SetWaveMeasureMode(int mode);
  virtual int SetNumericByteOrder();
  virtual int QueryNumListVal(std::vector<float>* out, int listItem, int count);
  virtual int QueryNumVal(std::vector<float>* out);
  virtual int QueryWaveVal(std::vector<float>* out);
  virtual int QueryWaveNum(int* count);
  virtual int QueryNumPrime(std::vector<float>* out, int count, int selector, int equipmentIndex);
  virtual int QueryHspeedValueMax(std::vector<float>* out, int item);
  virtual int QueryHspeedValueMin(std::vector<float>* out, int item);
  virtual int QueryHspeedValue(std::vector<float>* out, int item);
  virtual bool IsCapability163() const;
  virtual bool IsCapability164() const;
  virtual int SetListNumber();
  virtual int UpdateRangeFromData(std::vector<float>* block, int flag);
  virtual int QueryCycleVal(std::vector<float>* out);

  // ---- Commands common to all models --------------------------------------
  // (QueryEquipment x 3, ChangeRealEquipment, ConvertEquipmentName,
  // QueryOption, ResetCommandType, QueryCommHeader, SetCommHeader,
  // QueryCommVerbose, SetCommVerbose, QueryCommOverlap, SetCommOverlap,
  // QueryStatusError, QuerStatusEESR, SetStatusFilter, SetStatusClear,
  // SetInitialize, SetCommWait, WaitMeasure)

  // ---- Names and lists (append to the caller's list) ------------------------
  virtual void GetWiringName(QStringList& out) const;
  virtual void GetItemName189(QStringList& out) const;  // alias GetUpdateRateNameList
  virtual void GetItemName190(QStringList& out) const;  // alias GetSyncSourceNameList
  virtual void GetRangeNameList(std::vector<RangeEntry>& out, int* current) const;
  virtual void GetItemName192(QStringList& out) const;  // alias GetAverageTypeNameList
  virtual void GetItemName193(QStringList& out) const;  // alias GetAverageCountNameList
  // Selector 0x10000 the matrix rows, 32 the trend functions (with flag 1
  // the numeric functions), 0x8000041 / 0x8000040 the harmonic list rows.
  virtual void GetFunctionList(std::vector<FunctionListItem>& out, int selector, int flag) const;
  // The plotted functions' names and units (aliases GetHarmonicItemNames,
  // GetBarFunctionNames, GetOrderFunctionNames).
  virtual void GetFunctionName(QStringList& names, QStringList& units) const;
  // aliases GetHarmonicItemNameList, GetBarFunctionList, GetElementNameList,
  // GetOrderFunctionRecords
  virtual void GetQuantityList(std::vector<QuantityRow>& out) const;
  virtual void GetItemNameList(QStringList& names, QStringList& tokens, int display, int filter) const;
  virtual void GetElementSigmaNameList(QStringList& out, bool withSigma) const;
  // Base: GetElementSigmaNameList with the same arguments.
  virtual void GetWiringSigmaName(QStringList& out, bool withSigma);
  virtual void GetSigmaNameList(QStringList& out, bool withSigma) const;
  virtual int GetElementIndex(int element) const;
  virtual int GetElementIndexByCount(int n) const;
  virtual void GetOrderNameList(QStringList& out, bool withTotal) const;
  // Position of the name in the order-name list with "Total"; -1 when none
  // (alias GetOrderNamePosition).
  virtual int GetFunctionIndex(const QString& name) const;
  virtual void GetFileName(QStringList& out) const;
  virtual void GetElementUIName(QStringList& out) const;
  virtual void GetItemName207(QStringList& out) const;  // alias GetThdFormulaNameList
  virtual void GetSensorList(std::vector<RangeEntry>& rows, std::vector<int>& indexes, int crestFactorIndex) const;
  virtual void GetVoltageRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes) const;
  virtual void GetCurrentRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes, bool external) const;
  // The first element of object `index` (an element, or a wiring unit after
  // the elements); *wiring = the unit's wiring code. Base: 0, *wiring 0.
  virtual int GetElementRange(int index, int* wiring);
  virtual void ParseWiring(int* groupA, int* groupB, int* groupC);
  virtual int GetElementRangeNext(std::uint16_t* index, int* wiring);

  // ---- Display values, tables and constants ---------------------------------
  // Base: text "---------", NaN.
  virtual double GetDisplayValue(int itemCode, int element, int unit, int firstElement, QString* text, int dataSide,
                                 int recordIndex);
  virtual void GetRangeConfigList(int element, std::vector<RangeEntry>& rows, std::vector<int>& indexes,
                                  int crestFactorIndex, int external, int indexKind) const;
  virtual void GetElementCurrentRangeList(int element, std::vector<RangeEntry>& rows, std::vector<int>& indexes,
                                          bool external) const;
  virtual int GetFunctionIndex217() const;  // alias GetBarStartOrderMin
  virtual int GetFunctionIndex218() const;  // aliases GetBarStartOrderMax, GetFixedFunctionIndexA
  virtual int GetFunctionIndex219() const;  // aliases GetBarEndOrderMin, GetFixedFunctionIndexB
  virtual int GetFunctionIndex220() const;  // aliases GetBarEndOrderMax, GetFixedFunctionIndexC
  virtual int GetFunctionIndex221() const;
  virtual int GetFunctionIndex222() const;  // alias GetFixedFunctionIndexD
  virtual int GetFunctionIndex223() const;  // alias GetFixedFunctionIndexE
  virtual int GetFunctionIndex224() const;  // alias GetHarmonicValueCount
  // The function-table row of basic function `index` 0 to 8 (aliases
  // GetUpdateRateCode, GetUpdateRateName, GetMatrixFunctionIndex).
  virtual int GetListItemColumn(int index) const;
  virtual void GetUpdateRateRange(double* min, double* max, double* step) const;
  virtual int GetDataOffset(int type, int element, int kind) const;

  // ---- File mapping and identification texts --------------------------------
  // `progress`: the window that shows the progress texts (0 none).
  virtual bool FileToEquipment(int registryKey, int fileIndex, const QString& path, bool showMessages,
                               fw::HWND progress);
  // True when the file holds this instrument's settings in full (nothing to
  // write for an empty path); false when the save failed.
  virtual bool EquipmentToFile(int index, const QString& path);
  virtual void EquipmentToFile_EqVersion(CIniFileMap* file, int index, const QString& path);
  virtual bool CheckUserFunction(int index, const QString& expression) const;
  // codeToIndex: function code -> position; ids: the available function codes in list order.
  virtual void GetAvailableFunctionList(std::map<int, int>& codeToIndex, std::vector<int>& ids) const;
  virtual void ResetItem(int flag);
  virtual int GetMotorChannel(int channel) const;
  virtual QString GetMotorChannelName(int channel) const;
  // The unit text of a wave channel (aliases GetChannelUnit, GetMotorChannelUnit).
  virtual void GetMotorChannelNameList(QString& out, int channel) const;
  // True for the motor and aux channel names (aliases IsMotorAuxChannelName, IsMotorChannelName).
  virtual bool GetMotorChannelUIName(const QString& label) const;
  virtual int GetCrestFactor() const;
  virtual int GetElementValue239(int index) const;
  // The wave time per division in seconds (alias GetWaveTdivValue).
  virtual double GetUpdateRateValue() const;
  // The period in seconds of update-rate row `row` of this model's rate
  // table; 0 for a row outside it (or one without a fixed period).
  virtual double GetUpdateRatePeriod(int row) const;
  // (SplitIdentification, SplitOption)
  // The display text of a measured value. Base: the value formatter's text
  // with 5 digits.
  virtual QString GetValueText(float value, int function, ScaledRangeArgs args, int flags);
  // Base: SplitOption into three texts joined as "%s,%s,%s".
  virtual void GetOptionText(const QString& option, QString* out);

  // ---- Panel parameter operations (record, element, 0, 0) -------------------
  // A get fills the selected fields and returns 0; a set sends the selected
  // fields that changed and returns 0, -1 when it wrote nothing for that
  // element, or the failing command's code. The base touches nothing.
  // One Get and one Set per record of PE_SETTING_PAIRS, every Get first.
#define PE_SETTING_PAIR_GET(Record) virtual int Get##Record(Record* record, int element, int arg3, int arg4);
#define PE_SETTING_PAIR_SET(Record) virtual int Set##Record(Record* record, int element, int arg3, int arg4);
  PE_SETTING_PAIRS(PE_SETTING_PAIR_GET)
  PE_SETTING_PAIRS(PE_SETTING_PAIR_SET)
#undef PE_SETTING_PAIR_GET
#undef PE_SETTING_PAIR_SET

  // ---- Copying, data and range operations ------------------------------------
  // Called on the source: reads the group's record here and applies it to
  // the model object of the target registry index (settingKey -1: every group).
  // A model without a copy of its own answers kCopyNotSupported (and logs
  // it): nothing was copied.
  virtual int CopyData(int targetRegistryIndex, int settingKey);
  static constexpr int kCopyNotSupported = 2;
  virtual int GetDataSize(int step, int traceSize, int rateClass) const;
  virtual int GetMeasureStep() const;
  // Integration-state sizes (aliases GetIntegStateBits, GetIntegStatusBit).
  virtual int GetWaveDataSize() const;
  // aliases GetElementIntegStateBits, GetElementIntegStatusBit
  virtual int GetTraceDataSize(int trace) const;
  virtual int GetUpdateRateClass() const;
  virtual int GetTraceValue(int trace) const;  // alias GetElementIntegState
  virtual void QueryNullAverageState(int type, int flag);
  // The synchronized-measurement role (aliases SetSimulatorPort, SetSyncMode).
  virtual void SetSyncMeasure(int role);
  virtual int GetSyncMeasure() const;       // aliases GetSimulatorPort, GetSyncMode
  virtual int GetFunctionIndex313() const;  // aliases GetVoltageRangeFunctionIndex, GetUrangeFunctionIndex
  virtual int GetFunctionIndex314() const;  // aliases GetCurrentRangeFunctionIndex, GetIrangeFunctionIndex
  virtual int GetFunctionIndex315() const;  // aliases GetPeakFunctionIndex1, GetTSDateFunctionIndex
  virtual int GetFunctionIndex316() const;  // aliases GetPeakFunctionIndex2, GetTSTimeFunctionIndex
  virtual int GetFunctionIndex317() const;  // aliases GetPeakFunctionIndex3, GetTSSubsecFunctionIndex
  // Whether the values of a function code are 32-bit integers rather than
  // floats: the time-stamp functions (date, time, sub-second), the codes of
  // GetFunctionIndex315 to 317. A negative code never is.
  bool IsIntegerValuedFunction(int code) const {
    return code >= 0 &&
           (code == GetFunctionIndex315() || code == GetFunctionIndex316() || code == GetFunctionIndex317());
  }
  virtual int GetHarmFunctionIndex(const QString& name) const;
  virtual QString GetHarmFunctionName(int index) const;
  virtual QString GetBasicFunctionName(int index) const;
  virtual int GetFunctionIndexByName(const QString& name) const;
  virtual QString GetValueFormat(float value, int function, int order) const;
  // The option bits of a function-table row, 0 outside the table (alias
  // GetFunctionOptionBits).
  virtual int GetFunctionNameByIndex(int row) const;
  virtual bool IsCapability324() const;  // aliases IsFundamentalPhaseTextEnable, IsCapabilityVector
  virtual bool IsPhaseDiffEnable() const;
  virtual bool IsIndependentIntegration() const;  // alias IsOption326
  // elements: seven records.
  virtual int GetPrimeRangeStatus(RangeGroup* elements, MotorRangeGroup* motor, AuxRangeGroup* aux);
  virtual bool GetPrimeStatus(int equipmentIndex, std::vector<float>* block, RangeGroup* elements);
  virtual bool GetHspeedStatus(int equipmentIndex, std::vector<float>* block, int* status1, int* status2, int* status3,
                               int* status4, int* status5);
  // (IsMeasureEndEnable, IsMeasureEndFlag)
  virtual bool IsUpdateRateSpecial() const;
  // Appends one rating text per element; true when they differ (alias GetModuleLabels).
  virtual bool GetCurrentRangeText(QStringList& out) const;
  virtual int GetSensorIndex(int element) const;
  virtual int GetModuleType(int element) const;
  virtual int ConvertModuleType(int code) const;
  virtual int GetModuleTypeList(std::vector<int>& out) const;
  virtual QString GetModuleName(int index) const;
  virtual bool CheckModule(int index, const QString& text);
  // The wiring panel is offered.
  virtual bool IsWiringPanelEnable() const;
  // The elements are wired alike, so that the delta computation applies
  // (with its option, IsDeltaEnable): where the model offers the wiring
  // panel only then, the same answer.
  virtual bool IsDeltaWiringEnable() const;
  // voltage [crest factor][range], current [group][crest factor][range],
  // external [crest factor][range].
  virtual void GetRangeTable(QList<QStringList>& voltage, QList<QList<QStringList>>& current,
                             QList<QStringList>& external) const;

  // ---- Network drive, status set-up, reconnect and disconnect ---------------
  // Quoted texts are sent with inner double quotes doubled; a text with a
  // control character is refused (-1, nothing sent). The password is never
  // written to the log.
  virtual int QueryIpAddress(QString* out);
  virtual int QueryFtpServer(QString* out);
  virtual int SetFtpServer(const QString& text);
  virtual int QueryLoginName(QString* out);
  virtual int SetLoginName(const QString& text);
  virtual int SetPassword(const QString& text);
  virtual int QueryNetTimeout(int* out);
  virtual int SetNetTimeout(int seconds);
  virtual int NetDriveConnect();
  virtual int NetDriveDisconnect();
  virtual bool IsCapability352() const;
  virtual bool SetStatusFilterAll();
  virtual bool Reconnect(ConnectionSetting& setting, bool* timedOut);
  virtual int Disconnect();

  // ---- Range look-ups that shared group code reaches through this class -----
  virtual int GetCurrentRangeMax(bool external, int element) const;
  virtual int GetCurrentRangeMin(bool external, int element) const;
  virtual int GetCurrentRangeByValue(float value, bool* external, int flag, int element) const;
  // The ByName look-ups read a range reply: the row the text names, -1 when
  // it names no range of the group the instrument holds now (a word, "NAN",
  // nothing, a number of no range). No other row stands in for it.
  virtual int GetCurrentRangeByName(const QString& token, bool* external, int kind, int element) const;
  virtual int GetVoltageRangeMax(int element) const;
  virtual int GetVoltageRangeMin(int element) const;
  virtual int GetVoltageRangeByValue(float value) const;
  virtual int GetVoltageRangeByName(const QString& token) const;

  // ---- Operations on the model interface ------------------------------------
  // A new model object of the kind from the factory; null when none serves it.
  static std::unique_ptr<CEquipment> CreateModel(int modelKind);
  // The text as a quoted command argument: inner double quotes doubled. False
  // (and *quoted untouched) for a text with a control character, which would
  // end or change the command.
  static bool QuoteText(const QString& text, QString* quoted);
  // The text of a quoted reply ("name" or "na""me", blanks around it
  // allowed): the characters after the opening quote up to the closing one
  // (or the reply's end), a doubled quote read as one. False, and *out
  // untouched, for a reply that does not open with a quote (a bare word, a
  // number, nothing): such a reply names no text, and a text made of it
  // would be kept and sent back as the instrument's own.
  static bool UnquoteText(QStringView reply, QString* out);
  // Formats an option text as the model class of `modelKind` does, with a
  // temporary object of that class where the kind's row says the class
  // formats its own (ModelKindRow::OwnOptionText); else, or with no driver
  // for the kind, as this object does.
  void GetOptionTextByKind(int modelKind, const QString& option, QString* out);
  // The value formatter of the measured-value views (digits, value, wide
  // range), used by the base GetValueText. Set by the views at start-up.
  using ValueTextFormatter = std::function<QString(int digits, float value, bool wide)>;
  static void SetValueTextFormatter(ValueTextFormatter formatter);

  // The motor and aux channels follow the layout of the models with both
  // channel kinds: ((no motor and no aux option) or IsMotorAuxChannel) and
  // IsMotorAuxChannel2.
  bool HasMotorAuxLayout() const {
    return ((!IsMotorEnable() && !IsAuxEnable()) || IsMotorAuxChannel()) && IsMotorAuxChannel2();
  }
  // Copies of the identification texts.
  QString GetModel() const { return Model; }
  QString GetSerial() const { return Serial; }
  QString GetOption() const { return OptionText; }
  QString GetFirmware() const { return Firmware; }

  // ---- Item bookkeeping and status set-up of the models ---------------------
  int SettingInitialized = 0;  // alias ItemsInitialized: InitializeSetting has run
  int TrendItemFirst = 0;      // aliases TrendItemStart, TrendItemBase: the first trend item
  int TimeItemNumber = 0;      // alias TrendItemEnd: the item after the trend items (the time item)
  int VectorItemStart = 0;     // aliases TimeItemEnd, ExtraItemEnd: the first fundamental item
  int VectorItemEnd = 0;       // the end of the items
  int NumericListBase = 0;     // the numeric-list base index
  int StatusEnable = 0;        // the event status enable value
  // The transition filters of FILT1, FILT2, FILT8 and FILT16: 0 "RISE",
  // 1 "FALL", 2 "BOTH", 3 "NEV".
  std::array<int, 4> StatusFilter{};
};
