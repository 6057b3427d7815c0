#include "sim/Instrument.h"

#include <cstdio>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "sim/BlockReply.h"
#include "sim/Numbers.h"
#include "sim/UpdateClock.h"

namespace sim {
namespace {

constexpr int kMaxErrors = 30;
constexpr qint64 kMaxSimBlock = 16 << 20;
const char* const kFilterWords[] = {"RISE", "FALL", "BOTH", "NEV"};

QByteArray boolText(bool v) { return v ? "1" : "0"; }

bool isNumber(const QByteArray& text) {
  bool ok = false;
  text.toDouble(&ok);
  return ok;
}

// A command's parameters as ScpiCommand::argText() gives them, appended to
// *out: every letter in upper case (upper), or character data in upper case
// and strings and numbers as sent. The settings path passes here for every
// command of a load: into an array kept for the next command, where
// argText() and toUpper() made two new ones and a copy of the command.
enum class ArgCase { AllUpper, CharacterDataUpper };

void appendUpper(QByteArray* out, const char* text, qsizetype n) {
  const qsizetype at = out->size();
  out->append(text, n);
  char* p = out->data() + at;
  for (qsizetype i = 0; i < n; ++i)
    if (p[i] >= 'a' && p[i] <= 'z') p[i] = char(p[i] - 'a' + 'A');
}

void appendArgText(const ScpiCommand& cmd, ArgCase mode, QByteArray* out) {
  const bool allUpper = mode == ArgCase::AllUpper;
  for (qsizetype i = 0; i < cmd.args.size(); ++i) {
    if (i) out->append(',');
    const QByteArray& a = cmd.args[i];
    if (cmd.argIsString.value(i)) {
      out->append('"');
      qsizetype from = 0;
      for (qsizetype q; (q = a.indexOf('"', from)) >= 0; from = q + 1) {
        if (allUpper)
          appendUpper(out, a.constData() + from, q + 1 - from);
        else
          out->append(a.constData() + from, q + 1 - from);
        out->append('"');
      }
      if (allUpper)
        appendUpper(out, a.constData() + from, a.size() - from);
      else
        out->append(a.constData() + from, a.size() - from);
      out->append('"');
    } else if (allUpper || !isNumber(a)) {
      appendUpper(out, a.constData(), a.size());
    } else {
      out->append(a);
    }
  }
}

// The pieces the common command tables are written in.
void bad(CommandContext& c) { c.error(-224, "Illegal parameter value"); }

// The first argument into out; false (and the error) when there is none.
bool arg(CommandContext& c, QByteArray* out) {
  if (c.cmd.args.isEmpty()) {
    c.error(-109, "Missing parameter");
    return false;
  }
  *out = c.cmd.args[0];
  return true;
}

// The set and query handlers of a setting kept in a member of the instrument.
std::pair<Handler, Handler> boolSetting(bool Instrument::*member) {
  return std::make_pair(Handler([=](CommandContext& c) {
                          QByteArray a;
                          bool v = false;
                          if (!arg(c, &a)) return;
                          if (!ParseBoolean(a, &v)) return bad(c);
                          c.instrument.*member = v;
                        }),
                        Handler([=](CommandContext& c) { c.reply(boolText(c.instrument.*member)); }));
}

std::pair<Handler, Handler> intSetting(int Instrument::*member, qint64 min, qint64 max) {
  return std::make_pair(Handler([=](CommandContext& c) {
                          QByteArray a;
                          qint64 v = 0;
                          if (!arg(c, &a)) return;
                          if (!ParseInteger(a, min, max, &v)) return bad(c);
                          c.instrument.*member = int(v);
                        }),
                        Handler([=](CommandContext& c) { c.reply(QByteArray::number(c.instrument.*member)); }));
}

void addPair(CommandTable& t, const QByteArray& key, const std::pair<Handler, Handler>& p) {
  t.add(key, p.first, p.second);
}

}  // namespace

Instrument::Instrument(int index, const InstrumentConfig& config, QObject* parent)
    : QObject(parent), index_(index), profile_(config.profile), updateWake_([this] {
        syncUpdate();
        emit eventRaised();
      }) {
  elements_ = config.elements > 0 ? config.elements : profile_->defaultElements;
  elements_ = qBound(profile_->minElements, elements_, profile_->maxElements);
  options_ = config.hasOptions ? config.options : profile_->options;
  serial_ = config.serial;
  firmware_ = config.firmware.isEmpty() ? profile_->firmware : config.firmware;
  modelSuffix_ = config.modelSuffix;
  for (int i = 0; i < elements_; ++i)
    modules_.append(config.modules.isEmpty() ? profile_->moduleCode : config.modules.value(i, config.modules.last()));
  for (int i = 0; i < profile_->commandSets.size(); ++i)
    if (profile_->commandSets[i].name.compare(config.commandSet, Qt::CaseInsensitive) == 0) commandSet_ = i;
  strict_ = config.strict;
  for (int& f : filters_) f = 0;  // RISE
  for (const QByteArray& spec : config.faults) faults_.arm(spec, 0);
  installCommonCommands();
  if (profile_->install) profile_->install(*this);
  setUpdatePeriod(config.updateMs);
}

// The update event comes at every tick of the process update clock for the
// instrument's period. It is worked out when the register or the counter is
// looked at rather than by a timer, so an instrument nobody waits on never
// wakes the simulator.
void Instrument::syncUpdate() {
  const qint64 tick = UpdateClock::instance().tick(updateMs_);
  if (tick <= lastTick_) return;
  const qint64 n = tick - lastTick_;
  lastTick_ = tick;
  takeUpdates(n);
}

// n updates happen: withheld ones change nothing; the others step the
// counter, and the ready bit comes unless each of them was told to skip it.
void Instrument::takeUpdates(qint64 n) {
  if (withheld_ < 0) return;
  const qint64 held = qMin(n, withheld_);
  withheld_ -= held;
  n -= held;
  if (n <= 0) return;
  updates_ += n;
  const qint64 skipped = qMin(n, skipReady_);
  skipReady_ -= skipped;
  if (n > skipped && filters_[1] != 3) eesr_ |= 1u;  // NEV: the update event is never registered
  if (updateBitsCount_ > 0) {
    eesr_ |= updateBits_;
    updateBitsCount_ = qMax<qint64>(0, updateBitsCount_ - n);
  }
}

qint64 Instrument::updateCount() {
  syncUpdate();
  return updates_;
}

qint64 Instrument::lastUpdateNs() {
  syncUpdate();
  return UpdateClock::instance().monotonicNs(updateMs_, lastTick_);
}

void Instrument::advanceUpdates(qint64 ms) {
  syncUpdate();
  if (ms < 0) {
    advanceRestMs_ = 0;
    return;
  }
  advanceRestMs_ += ms;
  const qint64 n = advanceRestMs_ / updateMs_;
  advanceRestMs_ %= updateMs_;
  if (n > 0) {
    takeUpdates(n);
    emit eventRaised();
  }
}

void Instrument::setUpdatePeriod(int ms) {
  syncUpdate();
  updateMs_ = qBound(10, ms, 600000);
  lastTick_ = UpdateClock::instance().tick(updateMs_);
  advanceRestMs_ = 0;
  if (updateWake_.armed()) wakeAtNextUpdate();
}

void Instrument::wakeAtNextUpdate() {
  syncUpdate();
  updateWake_.armAt(UpdateClock::instance().monotonicNs(updateMs_, lastTick_ + 1));
}

quint32 Instrument::eventRegister() {
  syncUpdate();
  return eesr_;
}

void Instrument::raiseEvents(quint32 bits) {
  syncUpdate();
  eesr_ |= bits;
  emit eventRaised();
}

void Instrument::pushError(int code, const QByteArray& text) {
  if (probing_) {
    probeRefused_ = true;
    return;
  }
  if (errorCount_++ == 0) {
    firstErrorCode_ = code;
    firstErrorCommand_ = running_ ? running_->left(200) : QByteArray();
  }
  ++errorsQueued_;
  lastError_ = QByteArray::number(code) + ",\"" + text + '"';
  if (errors_.size() >= kMaxErrors) {
    errors_.last() = {-350, "Queue overflow"};
    return;
  }
  errors_.append({code, text});
}

QByteArray Instrument::identification(const SessionInfo& session) const {
  // Made again only when the command set or the listener changes (programs
  // ask for it often).
  if (identificationSet_ != commandSet_ || identificationSerial_ != session.serial) {
    const CommandSet& set = profile_->commandSets[commandSet_];
    QByteArray firmware = firmware_;
    if (commandSet_ > 0) firmware += "EM";
    identification_ = "PELMORA," + set.model.token(elements_) + modelSuffix_ + ',' + session.serial + ',' + firmware;
    identificationSet_ = commandSet_;
    identificationSerial_ = session.serial;
  }
  return identification_;
}

void Instrument::resetSettings() {
  // Back to the profile: every stored value goes, and the headers the
  // profile does not define with them.
  const bool large = storeBytes_ > (1 << 20);
  store_ = {};
  storeBytes_ = 0;
  for (const auto& hook : resetHooks_) hook();
#if defined(__GLIBC__)
  // Give a large store's memory back to the system rather than keep it.
  if (large) malloc_trim(0);
#endif
}

void Instrument::countHeader(const ScpiCommand& cmd) {
  // A client may send endless distinct or endless long headers: only a
  // bounded number of bounded ones get a count of their own.
  if (cmd.pattern.size() >= kMaxCountedHeaderLength) return;
  // Every command of the data path passes here: a parsed command brings
  // its key along; for one made otherwise the key is made in a buffer kept
  // for the next command.
  const QByteArray* counted = &cmd.countKey;
  if (counted->isEmpty()) {
    countKey_.resize(0);
    countKey_.append(cmd.pattern.constData(), cmd.pattern.size());
    if (cmd.query) countKey_.append('?');
    counted = &countKey_;
  }
  const QByteArray& key = *counted;
  if (lastHeard_ && key.size() == lastHeardKey_.size() &&
      std::memcmp(key.constData(), lastHeardKey_.constData(), size_t(key.size())) == 0) {
    ++*lastHeard_;
    return;
  }
  const auto it = heard_.find(key);
  if (it != heard_.end()) {
    ++*it;
    lastHeard_ = &*it;
    lastHeardKey_.resize(key.size());
    std::memcpy(lastHeardKey_.data(), key.constData(), size_t(key.size()));
  } else if (heard_.size() < kMaxCountedHeaders) {
    heard_.insert(QByteArray(key.constData(), key.size()), 1);
    lastHeard_ = nullptr;
  }
}

Instrument::Outcome Instrument::execute(CommandContext& ctx) {
  const ScpiCommand& cmd = ctx.cmd;
  struct Running {
    const QByteArray*& slot;
    ~Running() { slot = nullptr; }
  } running{running_};
  running_ = &cmd.text;
  if (!cmd.simulator) {
    ++commandCount_;
    countHeader(cmd);
    switch (faults_.onCommand(commandCount_, &cmd)) {
      case Faults::Action::Drop: return Outcome::Drop;
      case Faults::Action::Fail: pushError(-300, "Device-specific error"); return Outcome::Fail;
      case Faults::Action::None: break;
    }
  }
  if (!cmd.parseError.isEmpty()) {
    pushError(cmd.errorCode, cmd.parseError);
    return Outcome::Done;
  }
  if (cmd.query && !fixedReplies_.isEmpty() && takeFixedReply(ctx)) return Outcome::Done;
  const CommandEntry* entry = modelCommands_.find(cmd);
  if (!entry) entry = commands_.find(cmd);
  if (entry) {
    const Handler& h = cmd.query ? entry->query : entry->set;
    if (h)
      h(ctx);
    else if (cmd.query)
      pushError(-113, "Undefined header");  // a set-only command asked as a query
    else
      pushError(-109, "Missing parameter");  // a query-only command given as a set
    return Outcome::Done;
  }
  executeStore(ctx);
  return Outcome::Done;
}

bool Instrument::storeKnows(const ScpiCommand& cmd) const {
  return store_.contains(cmd.key) || profile_->defaults.contains(cmd.key);
}

void Instrument::reportUnknown(CommandContext& ctx) {
  if (probing_) {
    probeRefused_ = true;
    return;
  }
  ++unknownCount_;
  if (firstUnknown_.isEmpty()) firstUnknown_ = ctx.cmd.text.left(200);
  pushError(-113, "Undefined header");
  std::fprintf(stderr, "UNKNOWN %d %s\n", index_ + 1, ctx.cmd.text.left(200).constData());
  std::fflush(stderr);
}

void Instrument::refuse(CommandContext& ctx) {
  if (strict_)
    reportUnknown(ctx);
  else
    pushError(-113, "Undefined header");
}

void Instrument::executeStore(CommandContext& ctx) {
  const ScpiCommand& cmd = ctx.cmd;
  if (strict_ && !storeKnows(cmd)) {
    reportUnknown(ctx);
    return;
  }
  if (cmd.query) {
    if (!cmd.args.isEmpty()) {
      QByteArray& withArgs = storeText_;
      withArgs.resize(0);
      withArgs.append(cmd.key).append(' ');
      appendArgText(cmd, ArgCase::AllUpper, &withArgs);
      if (const auto it = store_.constFind(withArgs); it != store_.cend()) return ctx.reply(*it);
      if (profile_->defaults.contains(withArgs)) return ctx.reply(profile_->defaults.value(withArgs));
    }
    if (store_.contains(cmd.key)) return ctx.reply(store_.value(cmd.key));
    ctx.reply(profile_->defaults.value(cmd.key, "0"));
    return;
  }
  if (cmd.args.isEmpty()) return;  // an action ("STOP"): nothing to remember
  // Character data come back in upper case, strings and numbers as sent.
  QByteArray& value = storeText_;
  value.resize(0);
  appendArgText(cmd, ArgCase::CharacterDataUpper, &value);
  const auto old = store_.constFind(cmd.key);
  if (old != store_.cend() && *old == value) return;  // the value it holds: nothing changes
  const qint64 oldBytes = old == store_.cend() ? 0 : cmd.key.size() + old->size();
  const qint64 bytes = storeBytes_ - oldBytes + cmd.key.size() + value.size();
  // Bounded: a client inventing headers cannot grow the instrument without
  // end. Headers the profile defines are always taken.
  const bool newHeader = old == store_.cend() && !profile_->defaults.contains(cmd.key);
  if ((newHeader && store_.size() >= kMaxStoredHeaders) || bytes > kMaxStoredBytes) {
    pushError(-225, "Out of memory");
    return;
  }
  store_.insert(cmd.key, value);
  storeBytes_ = bytes;
}

// ---- State read-out ----

namespace {

// Suffixes the read-out tries: past this many refused in a row after the
// last one taken (or from 1) a "#" takes no more; none beyond the last (the
// QX9600 has 1000 numeric items).
constexpr int kProbeGap = 16;
constexpr int kMaxProbeSuffix = 1024;

// FNV-1a: a block reply is told by its size and this.
quint64 Digest(const char* data, qsizetype n) {
  quint64 h = 14695981039346656037ull;
  for (qsizetype k = 0; k < n; ++k) h = (h ^ quint8(data[k])) * 1099511628211ull;
  return h;
}

}  // namespace

bool Instrument::probe(const Handler& h, const QByteArray& header, QByteArray* reply) {
  const QList<ScpiCommand> parsed = ParseMessage((header.startsWith('*') ? "" : ":") + header + '?');
  if (parsed.size() != 1 || !parsed[0].parseError.isEmpty()) return false;
  static const SessionInfo session{"Simulator", "state read-out"};
  OutBuffer out;
  int parts = 0;
  CommandContext ctx(*this, parsed[0], session, out, parts);
  probeRefused_ = false;
  h(ctx);
  if (probeRefused_ || parts == 0) return false;
  const QByteArray text = QByteArray::fromRawData(out.data(), out.size());
  // A definite-length block: "#<digits><length><data>".
  if (text.size() >= 2 && text[0] == '#' && text[1] >= '1' && text[1] <= '9') {
    const int digits = text[1] - '0';
    const qsizetype length = text.mid(2, digits).toLongLong();
    const qsizetype data = 2 + digits;
    const qsizetype n = qMin(length, text.size() - data);
    *reply = '#' + QByteArray::number(n) + ',' + QByteArray::number(Digest(text.constData() + data, n), 16);
    return true;
  }
  *reply = QByteArray(text.constData(), text.size());
  return true;
}

bool Instrument::probeSuffixes(const Handler& h, const QByteArray& key, QMap<QByteArray, QByteArray>* out) {
  const qsizetype mark = key.indexOf('#');
  if (mark < 0) {
    QByteArray reply;
    if (!probe(h, key, &reply)) return false;
    out->insert(key, reply);
    return true;
  }
  bool any = false;
  for (int n = 1, last = 0; n <= kMaxProbeSuffix && n - last <= kProbeGap; ++n) {
    QByteArray filled = key;
    filled.replace(mark, 1, QByteArray::number(n));
    if (probeSuffixes(h, filled, out)) {
      any = true;
      last = n;
    }
  }
  return any;
}

QByteArray Instrument::stateReadOut() {
  // The read-out asks the instrument's own handlers; what would answer a
  // client differently meanwhile is set aside: the header in replies, the
  // faults (a block reply uses up a short-block count) and the error queue
  // (pushError and reportUnknown only note a refusal while probing).
  const bool header = header_;
  header_ = false;
  const Faults faults = faults_;
  faults_.clear();
  probing_ = true;
  QMap<QByteArray, QByteArray> state;
  // The settings store: what it holds, else the profile's value.
  for (auto it = profile_->defaults.cbegin(); it != profile_->defaults.cend(); ++it) state.insert(it.key(), it.value());
  for (auto it = store_.cbegin(); it != store_.cend(); ++it) state.insert(it.key(), it.value());
  // The commands with handlers: a model's own before the common ones, as a
  // command finds them. A form with a suffix left out ("AUX:NAME" beside
  // "AUX#:NAME") is the same setting as suffix 1 and is not asked twice.
  QSet<QByteArray> asked, shortForms;
  for (const CommandTable* table : {&modelCommands_, &commands_})
    for (const QByteArray& key : table->keys()) {
      const int hashes = int(key.count('#'));
      for (int drop = 1; drop < (1 << hashes); ++drop) {
        QByteArray form;
        int k = 0;
        for (char ch : key)
          if (ch != '#' || !((drop >> k++) & 1)) form.append(ch);
        shortForms.insert(form);
      }
    }
  for (const CommandTable* table : {&modelCommands_, &commands_})
    for (const QByteArray& key : table->keys()) {
      if (key.startsWith("SIM:") || shortForms.contains(key) || asked.contains(key)) continue;
      asked.insert(key);
      const CommandEntry* entry = table->at(key);
      if (entry && entry->set && entry->query) probeSuffixes(entry->query, key, &state);
    }
  probing_ = false;
  faults_ = faults;
  header_ = header;
  QByteArray text;
  for (auto it = state.cbegin(); it != state.cend(); ++it) text += it.key() + ' ' + it.value() + '\n';
  return text;
}

// The commands every instrument has, group by group; the model's own
// commands come after (ModelProfile::install).
void Instrument::installCommonCommands() {
  installIeeeCommands(commands_);
  installCommunicationCommands(commands_);
  installStatusCommands(commands_);
  installIdentificationCommands(commands_);
  installSimulatorCommands(commands_);
  installUpdateFaultCommands(commands_);
}

// Common commands.
void Instrument::installIeeeCommands(CommandTable& t) {
  t.add("*IDN", nullptr, [](CommandContext& c) { c.replyRaw(c.instrument.identification(c.session)); });
  t.add("*OPT", nullptr, [](CommandContext& c) { c.replyRaw(c.instrument.options_); });
  t.add(
      "*RST", [](CommandContext& c) { c.instrument.resetSettings(); }, nullptr);
  t.add(
      "*CLS",
      [](CommandContext& c) {
        c.instrument.errors_.clear();
        c.instrument.syncUpdate();
        c.instrument.eesr_ = 0;
        c.instrument.esr_ = 0;
      },
      nullptr);
  t.add(
      "*OPC", [](CommandContext&) {}, [](CommandContext& c) { c.replyRaw("1"); });
  t.add(
      "*WAI", [](CommandContext&) {}, nullptr);
  t.add("*TST", nullptr, [](CommandContext& c) { c.replyRaw("0"); });
  t.add("*ESR", nullptr, [](CommandContext& c) {
    c.replyRaw(QByteArray::number(c.instrument.esr_));
    c.instrument.esr_ = 0;
  });
  t.add("*STB", nullptr, [](CommandContext& c) {
    Instrument& i = c.instrument;
    int stb = i.errors_.isEmpty() ? 0 : 4;
    if (i.eventRegister() & quint32(i.eese_)) stb |= 8;
    if (i.esr_ & i.ese_) stb |= 32;
    c.replyRaw(QByteArray::number(stb));
  });
  auto ese = intSetting(&Instrument::ese_, 0, 255);
  t.add("*ESE", ese.first, [](CommandContext& c) { c.replyRaw(QByteArray::number(c.instrument.ese_)); });
  auto sre = intSetting(&Instrument::sre_, 0, 255);
  t.add("*SRE", sre.first, [](CommandContext& c) { c.replyRaw(QByteArray::number(c.instrument.sre_)); });
}

void Instrument::installCommunicationCommands(CommandTable& t) {
  addPair(t, "COMM:HEAD", boolSetting(&Instrument::header_));
  addPair(t, "COMM:VERB", boolSetting(&Instrument::verbose_));
  addPair(t, "COMM:OVER", intSetting(&Instrument::overlap_, 0, 65535));
  addPair(t, "COMM:REM", boolSetting(&Instrument::remote_));
  t.add(
      "COMM:WAIT",
      [=](CommandContext& c) {
        QByteArray a;
        qint64 mask = 0;
        if (!arg(c, &a)) return;
        if (!ParseInteger(a, 0, 65535, &mask)) return bad(c);
        if (mask) c.waitForEvent(quint32(mask));
      },
      nullptr);
}

// Status registers.
void Instrument::installStatusCommands(CommandTable& t) {
  t.add("STAT:EESR", nullptr, [](CommandContext& c) {
    c.reply(QByteArray::number(c.instrument.eventRegister()));
    c.instrument.eesr_ = 0;
  });
  t.add("STAT:COND", nullptr, [](CommandContext& c) { c.reply("0"); });
  addPair(t, "STAT:EESE", intSetting(&Instrument::eese_, 0, 65535));
  addPair(t, "STAT:QMES", boolSetting(&Instrument::qmes_));
  auto filterIndex = [](CommandContext& c, int* n) {
    *n = c.cmd.suffixOr1(1);
    if (*n < 1 || *n > 16) {
      c.error(-114, "Header suffix out of range");
      return false;
    }
    return true;
  };
  const Handler filterSet = [=](CommandContext& c) {
    int n = 0;
    QByteArray a;
    if (!filterIndex(c, &n) || !arg(c, &a)) return;
    const QByteArray word = a.trimmed().toUpper();
    const QByteArray longWords[] = {"RISE", "FALL", "BOTH", "NEVER"};
    for (int i = 0; i < 4; ++i) {
      if (word == kFilterWords[i] || word == longWords[i]) {
        if (n == 1) c.instrument.syncUpdate();  // updates so far under the old filter
        c.instrument.filters_[n] = i;
        return;
      }
    }
    bad(c);
  };
  const Handler filterQuery = [=](CommandContext& c) {
    int n = 0;
    if (filterIndex(c, &n)) c.reply(kFilterWords[c.instrument.filters_[n]]);
  };
  t.add("STAT:FILT", filterSet, filterQuery);
  t.add("STAT:FILT#", filterSet, filterQuery);
  t.add("STAT:ERR", nullptr, [](CommandContext& c) {
    Instrument& i = c.instrument;
    QPair<int, QByteArray> e{0, "No error"};
    if (!i.errors_.isEmpty()) e = i.errors_.takeFirst();
    QByteArray text = QByteArray::number(e.first);
    if (i.qmes_) text += ",\"" + e.second + '"';
    c.reply(text);
  });
  t.add(
      "SYST:ECL", [](CommandContext& c) { c.instrument.errors_.clear(); }, nullptr);
}

// Identification helpers: the real model and the command set; input modules.
void Instrument::installIdentificationCommands(CommandTable& t) {
  t.add("SYST:MOD", nullptr,
        [](CommandContext& c) { c.reply('"' + c.instrument.profile_->realModel(c.instrument.elements_) + '"'); });
  t.add(
      "SYST:COMM:COMM",
      [=](CommandContext& c) {
        QByteArray a;
        if (!arg(c, &a)) return;
        const QList<CommandSet>& sets = c.instrument.profile_->commandSets;
        for (int i = 0; i < sets.size(); ++i) {
          if (sets[i].name.compare(a.trimmed(), Qt::CaseInsensitive) == 0) {
            c.instrument.commandSet_ = i;
            return;
          }
        }
        bad(c);
      },
      [](CommandContext& c) { c.reply(c.instrument.profile_->commandSets[c.instrument.commandSet_].name); });

  // Input modules.
  t.add("INP:MODU", nullptr, [=](CommandContext& c) {
    const Instrument& i = c.instrument;
    const int slotCount = i.profile_->moduleSlots > 0 ? i.profile_->moduleSlots : i.elements_;
    auto code = [&](int slot) { return slot < i.elements_ ? i.modules_[slot] : 0; };
    if (c.cmd.args.isEmpty()) {
      QList<QByteArray> fields;
      for (int s = 0; s < slotCount; ++s) fields.append(QByteArray::number(code(s)));
      return c.reply(fields.join(','));
    }
    qint64 n = 0;
    if (!ParseInteger(c.cmd.args[0], 1, slotCount, &n)) return bad(c);
    c.reply(QByteArray::number(code(int(n) - 1)));
  });
  t.add("SYST:ELEM#:SER", nullptr, [=](CommandContext& c) {
    const Instrument& i = c.instrument;
    const int n = c.cmd.suffixOr1(1);
    if (!i.profile_->moduleSerials || n < 1 || n > 7) return c.error(-113, "Undefined header");
    c.reply(n <= i.elements_ ? "\"M" + QByteArray::number(1000000 + n) + '"' : QByteArray("\"\""));
  });
}

// Simulator commands (test hooks).
void Instrument::installSimulatorCommands(CommandTable& t) {
  t.add(
      "SIM:FAUL",
      [=](CommandContext& c) {
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        if (!c.instrument.faults_.arm(c.cmd.argText(), c.instrument.commandCount_)) return bad(c);
        // ---- Away ----
        if (c.instrument.faults_.away()) emit c.instrument.awayStarted();
      },
      [](CommandContext& c) { c.replyRaw(c.instrument.faults_.describe(c.instrument.commandCount_)); });
  t.add(
      "SIM:STR",
      [=](CommandContext& c) {
        QByteArray a;
        if (!arg(c, &a)) return;
        if (!ParseBoolean(a, &c.instrument.strict_)) bad(c);
      },
      [](CommandContext& c) { c.replyRaw(boolText(c.instrument.strict_)); });
  // ":SIMulator:ERRor:COUNt?": the errors queued since the start or the last
  // ":SIMulator:ERRor:CLEar", also those "*CLS" or ":SYST:ECL" took out of
  // the queue since: `<count>` or `<count>,<code>,"<first command>"`.
  t.add("SIM:ERR:COUN", nullptr, [](CommandContext& c) {
    const Instrument& i = c.instrument;
    QByteArray text = QByteArray::number(i.errorCount_);
    if (i.errorCount_ > 0) {
      QByteArray command = i.firstErrorCommand_;
      command.replace("\"", "\"\"");
      text += ',' + QByteArray::number(i.firstErrorCode_) + ",\"" + command + '"';
    }
    c.replyRaw(text);
  });
  t.add(
      "SIM:ERR:CLE",
      [](CommandContext& c) {
        c.instrument.errorCount_ = 0;
        c.instrument.firstErrorCommand_.clear();
      },
      nullptr);
  t.add("SIM:UNKN", nullptr, [](CommandContext& c) {
    const Instrument& i = c.instrument;
    QByteArray text = QByteArray::number(i.unknownCount_);
    if (!i.firstUnknown_.isEmpty()) {
      QByteArray first = i.firstUnknown_;
      first.replace("\"", "\"\"");
      text += ",\"" + first + '"';
    }
    c.replyRaw(text);
  });
  t.add("SIM:BLOC", nullptr, [=](CommandContext& c) {
    qint64 n = 0;
    if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
    if (!ParseInteger(c.cmd.args[0], 0, kMaxSimBlock, &n)) return bad(c);
    c.replyBlock(n, [](char* data, qint64 size) {
      // One period of the pattern, then copies of what is there.
      const qint64 period = qMin<qint64>(size, 256);
      for (qint64 k = 0; k < period; ++k) data[k] = char(k);
      for (qint64 done = period; done < size;) {
        const qint64 n = qMin(done, size - done);
        std::memcpy(data + done, data, size_t(n));
        done += n;
      }
    });
  });
  // Without an argument every command so far; with a header pattern (short
  // forms, "#" for suffixes, "?" for the query) the commands of that header.
  t.add("SIM:COUN", nullptr, [](CommandContext& c) {
    if (c.cmd.args.isEmpty()) return c.replyRaw(QByteArray::number(c.instrument.commandCount_));
    c.replyRaw(QByteArray::number(c.instrument.heard_.value(c.cmd.args[0].toUpper())));
  });
  // ":SIMulator:STATe?": every setting the instrument holds, as a block of
  // "<header> <value>" lines (stateReadOut).
  t.add("SIM:STAT", nullptr, [](CommandContext& c) {
    const QByteArray state = c.instrument.stateReadOut();
    c.replyRaw(BlockHeader(state.size()) + state);
  });
  t.add("SIM:SESS", nullptr, [](CommandContext& c) { c.replyRaw(QByteArray::number(c.instrument.sessions_)); });
  // ":SIMulator:REPLy "<query>","<reply>"[,<count>]": the query (any spelling
  // of its header) answers the reply as it stands, for the next count
  // queries or until cleared; the settings behind it are untouched. An
  // empty reply text clears that query's fixed reply.
  t.add(
      "SIM:REPL",
      [=](CommandContext& c) {
        const QList<QByteArray>& a = c.cmd.args;
        qint64 count = -1;
        if (a.size() < 2 || a.size() > 3 || !c.cmd.argIsString[0] || !c.cmd.argIsString[1] ||
            (a.size() == 3 && !ParseInteger(a[2], 1, 1000000, &count)))
          return bad(c);
        const QList<ScpiCommand> parsed = ParseMessage(a[0]);
        if (parsed.size() != 1 || !parsed[0].query || !parsed[0].parseError.isEmpty()) return bad(c);
        if (a[1].isEmpty()) return void(c.instrument.fixedReplies_.remove(parsed[0].key));
        if (c.instrument.fixedReplies_.size() >= 256 && !c.instrument.fixedReplies_.contains(parsed[0].key))
          return c.error(-225, "Out of memory");
        c.instrument.fixedReplies_.insert(parsed[0].key, FixedReply{a[1].left(4096), int(count)});
      },
      nullptr);
  t.add(
      "SIM:REPL:CLE", [](CommandContext& c) { c.instrument.fixedReplies_.clear(); }, nullptr);
}

bool Instrument::takeFixedReply(CommandContext& ctx) {
  const auto it = fixedReplies_.find(ctx.cmd.key);
  if (it == fixedReplies_.end()) return false;
  ctx.reply(it->reply);
  if (it->left > 0 && --it->left == 0) fixedReplies_.erase(it);
  return true;
}

// The update clock and its injected faults.
void Instrument::installUpdateFaultCommands(CommandTable& t) {
  t.add(
      "SIM:UPD",
      [=](CommandContext& c) {
        QByteArray a;
        qint64 ms = 0;
        if (!arg(c, &a)) return;
        if (!ParseInteger(a, 10, 600000, &ms)) return bad(c);
        c.instrument.setUpdatePeriod(int(ms));
      },
      [](CommandContext& c) { c.replyRaw(QByteArray::number(c.instrument.updatePeriod())); });
  // Injected update faults. Each acts on the coming updates of the
  // instrument's clock (the tick still passes for the other instruments).
  t.add(
      "SIM:UPD:EVEN",
      [=](CommandContext& c) {
        qint64 bits = 0, count = 1;
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        if (c.cmd.args.size() > 2 || !ParseInteger(c.cmd.args[0], 0, 65535, &bits) ||
            (c.cmd.args.size() == 2 && !ParseInteger(c.cmd.args[1], 0, 1000000, &count)))
          return bad(c);
        c.instrument.syncUpdate();
        c.instrument.updateBits_ = quint32(bits);
        c.instrument.updateBitsCount_ = bits ? count : 0;
      },
      [](CommandContext& c) {
        const Instrument& i = c.instrument;
        c.replyRaw(QByteArray::number(i.updateBitsCount_ ? i.updateBits_ : 0) + ',' +
                   QByteArray::number(i.updateBitsCount_));
      });
  t.add(
      "SIM:UPD:SKIP",
      [=](CommandContext& c) {
        QByteArray a = "1";
        qint64 n = 0;
        if (!c.cmd.args.isEmpty() && !arg(c, &a)) return;
        if (!ParseInteger(a, 0, 1000000, &n)) return bad(c);
        c.instrument.syncUpdate();
        c.instrument.skipReady_ = n;
      },
      [](CommandContext& c) { c.replyRaw(QByteArray::number(c.instrument.skipReady_)); });
  t.add(
      "SIM:UPD:WITH",
      [=](CommandContext& c) {
        QByteArray a = "1";
        if (!c.cmd.args.isEmpty() && !arg(c, &a)) return;
        const QByteArray word = a.trimmed().toUpper();
        qint64 n = 0;
        if (word == "ON")
          n = -1;
        else if (word != "OFF" && !ParseInteger(a, 0, 1000000, &n))
          return bad(c);
        c.instrument.syncUpdate();
        c.instrument.withheld_ = n;
      },
      [](CommandContext& c) {
        const qint64 n = c.instrument.withheld_;
        c.replyRaw(n < 0 ? QByteArray("ON") : QByteArray::number(n));
      });
  t.add("SIM:UPD:COUN", nullptr, [](CommandContext& c) { c.replyRaw(QByteArray::number(c.instrument.updateCount())); });
  t.add("SIM:UPD:TICK", nullptr, [](CommandContext& c) {
    const qint64 count = c.instrument.updateCount();
    c.replyRaw(QByteArray::number(count) + ',' + QByteArray::number(c.instrument.lastUpdateNs()) + ',' +
               QByteArray::number(c.instrument.updatePeriod()));
  });
}

}  // namespace sim
