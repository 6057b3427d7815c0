#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTimer>

#include "sim/CommandTable.h"
#include "sim/Faults.h"
#include "sim/ModelProfile.h"
#include "sim/TickWake.h"

// One simulated instrument: its identity, communication settings, status
// registers, error queue, the settings store and its update clock. Every
// session connected to it shares this state.
namespace sim {

class TrafficLog;

// Who sends a command (the identification differs by listener).
struct SessionInfo {
  QByteArray serial;  // "Simulator" on the simulator ports
  QByteArray peer;    // for the traffic log
};

struct InstrumentConfig {
  const ModelProfile* profile = nullptr;
  int elements = 0;               // 0: the profile's default
  QByteArray options;             // empty with hasOptions false: the profile's
  bool hasOptions = false;
  QList<int> modules;             // empty: the profile's code for every element
  QByteArray commandSet;          // empty: native
  int updateMs = 500;
  bool strict = false;
  QList<QByteArray> faults;       // armed at start
  QByteArray serial;              // empty: the listener's serial
  QByteArray firmware;            // empty: the profile's
  QByteArray modelSuffix;         // after the model field ("-MV": motor evaluation)
};

class Instrument : public QObject {
  Q_OBJECT
 public:
  // What the settings store holds at most: distinct headers beyond those the
  // profile defines, and bytes of headers and values together.
  static constexpr qsizetype kMaxStoredHeaders = 20000;
  static constexpr qint64 kMaxStoredBytes = 64 << 20;

  // What ":SIMulator:COUNt?" keeps per header: at most this many distinct
  // headers, each at most this long (others are counted in the total only).
  static constexpr qsizetype kMaxCountedHeaders = 4096;
  static constexpr qsizetype kMaxCountedHeaderLength = 128;

  Instrument(int index, const InstrumentConfig& config, QObject* parent = nullptr);

  // Outcome of one command for the session.
  enum class Outcome { Done, Fail, Drop };
  // Executes one parsed command; replies and a wait request go into ctx.
  Outcome execute(CommandContext& ctx);

  int index() const { return index_; }
  const ModelProfile& profile() const { return *profile_; }
  // The firmware field the identification answers (without an "EM" mark).
  const QByteArray& firmware() const { return firmware_; }
  // What follows the model field of the identification ("-MV" or empty).
  const QByteArray& modelSuffix() const { return modelSuffix_; }
  int elements() const { return elements_; }
  bool header() const { return header_; }
  bool verbose() const { return verbose_; }
  quint32 eventRegister();
  bool strict() const { return strict_; }
  int unknownCount() const { return unknownCount_; }
  qint64 commandCount() const { return commandCount_; }
  Faults& faults() { return faults_; }

  // Open sessions (connections) of the instrument, for ":SIMulator:SESSions?".
  void sessionOpened() { ++sessions_; }
  void sessionClosed() { --sessions_; }

  void pushError(int code, const QByteArray& text);
  // Every error queued so far (also those the queue had no room for), and
  // the last one as "<code>,\"<text>\"": the session writes the errors a
  // command queued into the traffic log, so a test sees them even when the
  // program has read the queue itself.
  qint64 errorsQueued() const { return errorsQueued_; }
  const QByteArray& lastError() const { return lastError_; }
  // Sets bits of the extended event register (model events, test hooks);
  // sessions waiting on ":COMM:WAIT" look again.
  void raiseEvents(quint32 bits);
  int takeReplyDelay() { return faults_.takeReplyDelay(); }

  // ---- State read-out ----
  // Every setting the instrument holds, one "<header> <value>" line each
  // (LF-ended, in header order), as ":SIMulator:STATe?" answers it: each
  // command with both a set and a query form is asked as a query (every
  // numeric suffix the instrument takes, from 1), and the settings store
  // adds what it holds. A setting kept only in a block (a setup block)
  // shows under the commands that read the same values; a block reply
  // itself is given as "#<bytes>,<digest>". Nothing of the instrument
  // changes: no error is queued, no fault or fixed reply applies, the
  // command count stays.
  QByteArray stateReadOut();

  // The identification reply for a session.
  QByteArray identification(const SessionInfo& session) const;
  // Extra commands (model work registers its own).
  CommandTable& modelCommands() { return modelCommands_; }
  // "*OPT?" of this instrument and the input module code of element
  // (1-based; 0 beyond the elements), for the model's option gates and
  // wiring rules.
  const QByteArray& options() const { return options_; }
  int moduleCode(int element) const { return element >= 1 && element <= elements_ ? modules_[element - 1] : 0; }
  // Runs on "*RST" after the store is emptied (model state back to its
  // defaults).
  void addResetHook(std::function<void()> hook) { resetHooks_.append(std::move(hook)); }
  // Refuses a command the instrument does not have (an option it lacks):
  // error -113; in strict mode it also counts as unknown.
  void refuse(CommandContext& ctx);

  void setUpdatePeriod(int ms);
  int updatePeriod() const { return updateMs_; }
  // Remote (":COMMunicate:REMote ON") or local, as the program set it last.
  bool remote() const { return remote_; }
  // The identification serial on the networked listener (empty: the
  // listener's default).
  const QByteArray& chosenSerial() const { return serial_; }
  // A session waits for an event: eventRaised comes with the next update.
  void wakeAtNextUpdate();
  // Updates so far: the number the instrument's update counter word is
  // built from. It steps at the same tick as the ready bit (bit 0 of the
  // extended event register) is set.
  qint64 updateCount();
  // When the tick of the update updateCount() counted last began, on the
  // machine's CLOCK_MONOTONIC in nanoseconds (a diagnostic for timing the
  // way from the update to a client).
  qint64 lastUpdateNs();
  // The instrument's own clock moved on by ms (a test hook of the model):
  // the updates of that time happen now; a move back happens none.
  void advanceUpdates(qint64 ms);

 signals:
  // The extended event register gained bits (sessions waiting on
  // ":COMM:WAIT" look again).
  void eventRaised();
  // ---- Away ----
  // An AWAY fault was armed: every open session closes.
  void awayStarted();

 private:
  void syncUpdate();
  void installCommonCommands();
  void installIeeeCommands(CommandTable& t);
  void installCommunicationCommands(CommandTable& t);
  void installStatusCommands(CommandTable& t);
  void installIdentificationCommands(CommandTable& t);
  void installSimulatorCommands(CommandTable& t);
  void installUpdateFaultCommands(CommandTable& t);
  void resetSettings();
  bool storeKnows(const ScpiCommand& cmd) const;
  void executeStore(CommandContext& ctx);
  void reportUnknown(CommandContext& ctx);
  // ---- State read-out ----
  // The query of header with handler h: its reply, or false when the
  // instrument refused it (an error, an option it lacks, no reply).
  bool probe(const Handler& h, const QByteArray& header, QByteArray* reply);
  // Every suffix the first "#" of key takes (and those after it): the
  // replies into out; true when any was answered.
  bool probeSuffixes(const Handler& h, const QByteArray& key, QMap<QByteArray, QByteArray>* out);
  bool probing_ = false;
  bool probeRefused_ = false;
  void countHeader(const ScpiCommand& cmd);
  int currentSet() const;

  int index_;
  const ModelProfile* profile_;
  int elements_;
  QByteArray options_;
  QList<int> modules_;
  int commandSet_ = 0;
  bool strict_ = false;
  int unknownCount_ = 0;
  QByteArray firstUnknown_;
  // Every error queued since the start or ":SIMulator:ERRor:CLEar", whatever
  // cleared the queue meanwhile, and the first of them with its command.
  qint64 errorCount_ = 0;
  int firstErrorCode_ = 0;
  QByteArray firstErrorCommand_;
  const QByteArray* running_ = nullptr;  // the command being carried out
  qint64 commandCount_ = 0;
  QHash<QByteArray, int> heard_;  // commands received, by header pattern (bounded)
  QByteArray countKey_;
  // The count of the header counted last and its key, kept in an array of
  // its own: a client polls the same few headers, and comparing the key
  // costs a fraction of hashing it. Null after every insert into heard_,
  // which may move the counts.
  int* lastHeard_ = nullptr;
  QByteArray lastHeardKey_;
  int sessions_ = 0;

  bool remote_ = false;
  QByteArray serial_;
  QByteArray firmware_;
  QByteArray modelSuffix_;
  bool header_ = false;
  bool verbose_ = true;
  int overlap_ = 0;
  quint32 eesr_ = 0;
  int eese_ = 0;
  int filters_[17] = {};
  bool qmes_ = true;
  int esr_ = 0;
  int ese_ = 0;
  int sre_ = 0;
  QList<QPair<int, QByteArray>> errors_;
  qint64 errorsQueued_ = 0;
  QByteArray lastError_;

  mutable QByteArray identification_;
  mutable int identificationSet_ = -1;
  mutable QByteArray identificationSerial_;

  QHash<QByteArray, QByteArray> store_;
  qint64 storeBytes_ = 0;
  QByteArray storeText_;  // a setting's value or key with parameters, its memory kept
  // ":SIMulator:REPLy": replies fixed for queries (by header key), each with
  // the number of queries it still answers (-1: every one).
  struct FixedReply {
    QByteArray reply;
    int left = -1;
  };
  QHash<QByteArray, FixedReply> fixedReplies_;
  bool takeFixedReply(CommandContext& ctx);
  CommandTable commands_;
  CommandTable modelCommands_;
  QList<std::function<void()>> resetHooks_;
  Faults faults_;
  void takeUpdates(qint64 n);

  int updateMs_ = 500;
  qint64 lastTick_ = 0;        // tick of the process update clock last seen
  qint64 updates_ = 0;         // updates so far
  qint64 advanceRestMs_ = 0;   // part of a period the instrument clock moved on
  // Injected by simulator commands: updates that do not happen (-1: until
  // released), updates that come without the ready bit, and bits raised
  // together with the next updates' ready bit.
  qint64 withheld_ = 0;
  qint64 skipReady_ = 0;
  quint32 updateBits_ = 0;
  qint64 updateBitsCount_ = 0;
  TickWake updateWake_;  // armed only while a session waits
};

}  // namespace sim
