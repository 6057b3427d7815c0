#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "framework/WinTypes.h"
#include "instrument/ConnectionSetting.h"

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
  // 0 reply read, 1 failure.
  int Query(int id, const QString& command, QString& reply, bool log = true);
  // As Query; elapsed = milliseconds from before the send to after the reply.
  int QueryEx(int id, const QString& command, QString& reply, fw::DWORD* elapsed, bool log = true);
  // 0 sent, 1 failure.
  int Set(int id, const QString& command);
  // The command's text immediately followed by length bytes of data.
  int SendBin(const QString& command, const void* data, int length);
  // Sends a query and reads a block of 4-byte words into data (capacity in
  // bytes). 0 block read, 1 failure.
  int GetBin(const QString& command, std::vector<float>& data, int capacity);
  // Sends a query and reads a block as raw bytes: the data, their trailing
  // byte and zero padding; *length = number of data bytes. Null on failure.
  std::unique_ptr<unsigned char[]> GetStructure(const QString& command, int* length);
  std::unique_ptr<unsigned char[]> GetCommNumeric(const QString& command, int* length);
  // Inner operations (no lock of their own; they run inside the locked ones).
  int SendData(int id, const QString& command, int length, bool log);
  int ReceiveAsciiData(int id, QString* reply, bool log);
  int ReceiveBin(std::vector<float>& data, int capacity);

  // ---- Identification ---------------------------------------------------
  virtual int Initialize(int flag);
  virtual int QueryEquipment(QString& identification, QString& unchanged, QString& option, QString& modules,
                             bool throwOnError);
  virtual int QueryEquipment(QString& identification, QString& unchanged, bool throwOnError);
  virtual int QueryEquipment(QString& identification, bool throwOnError);
  virtual int ChangeRealEquipment(QString& identification, bool unused = false);
  virtual int ConvertEquipmentName(const QString& identification, QString& series);
  virtual int QueryOption(QString& option);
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
  virtual int WaitMeasure(fw::DWORD* eesr, const std::atomic<bool>* stop, fw::DWORD* elapsed,
                          fw::DWORD timeoutMs);

  // ---- Model answers this layer asks (the drivers override them) --------
  virtual bool IsConnectEnable(const QString& firmware, const QString& option, const QString& modules,
                               int kind);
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
  int UsbWireInfo = 0;  // wire the library reports for a serial-addressed USB device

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

  QStringList ownMarkers_;     // marker names this object created
  bool savedCommRead_ = false;  // the Saved* values were read from this instrument
};
