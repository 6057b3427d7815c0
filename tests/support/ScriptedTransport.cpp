#include "ScriptedTransport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <regex>
#include <utility>

#include "support/RangeReplies.h"
#include "brimlink/AddressText.h"
#include "brimlink/Transport.h"
#include "brimlink/TransportRegistry.h"
#include "brimlink/brimlink.h"

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

struct ScriptedTransport::Script {
  struct Fault {
    enum Kind { NoReply, Drop, Cut, Delay } kind = NoReply;
    int value = 0;
    bool drop = false;
  };
  // What one written command does to its link.
  struct Outcome {
    std::string reply;
    bool close = false;  // the link closes after the reply's bytes
    Clock::time_point due{};
  };

  std::mutex mutex;
  std::map<std::string, std::string> exact;
  std::vector<std::pair<std::regex, std::string>> patterns;
  std::function<std::optional<std::string>(const std::string&)> handler;
  std::map<long long, Fault> faults;  // by command number
  long long written = 0;
  std::vector<std::string> log;
  int opens = 0;

  void AddFault(int nth, Fault f) {
    std::lock_guard lock(mutex);
    faults[written + std::max(nth, 1)] = f;
  }

  Outcome Take(const std::string& command) {
    std::optional<Fault> fault;
    std::function<std::optional<std::string>(const std::string&)> h;
    {
      std::lock_guard lock(mutex);
      const auto it = faults.find(++written);
      if (it != faults.end()) {
        fault = it->second;
        faults.erase(it);
      }
      log.push_back(command);
      if (fault && fault->kind == Fault::NoReply) return {};
      if (fault && fault->kind == Fault::Drop) return {std::string(), true};
      h = handler;
    }
    Outcome o;
    std::optional<std::string> reply;
    if (h) {
      if (std::optional<std::string> text = h(command)) reply = *text + '\n';  // outside the lock: h may script
    }
    if (!reply) {
      std::lock_guard lock(mutex);
      if (const auto e = exact.find(command); e != exact.end()) {
        reply = e->second;
      } else {
        for (const auto& [pattern, bytes] : patterns)
          if (std::regex_match(command, pattern)) {
            reply = bytes;
            break;
          }
      }
    }
    o.reply = reply.value_or(std::string());
    if (fault && fault->kind == Fault::Cut) {
      o.reply.resize(std::min(o.reply.size(), static_cast<std::size_t>(fault->value)));
      o.close = fault->drop;
    }
    if (fault && fault->kind == Fault::Delay) o.due = Clock::now() + std::chrono::milliseconds(fault->value);
    return o;
  }
};

namespace {

// One open link to the scripted instrument: its own input and state.
class Link : public brimlink::Transport {
 public:
  explicit Link(std::shared_ptr<ScriptedTransport::Script> script) : script_(std::move(script)) {}

  int Write(const char* data, std::size_t size, int) override {
    {
      std::lock_guard lock(mutex_);
      if (shutdown_ || dropped_) return BLK_ERR_CLOSED;
    }
    std::string command(data, size);
    while (!command.empty() && (command.back() == '\n' || command.back() == '\r')) command.pop_back();
    ScriptedTransport::Script::Outcome o = script_->Take(command);
    std::lock_guard lock(mutex_);
    if (shutdown_) return BLK_ERR_CLOSED;
    input_ += o.reply;
    due_ = o.due;
    dropped_ = o.close;
    return BLK_OK;
  }

  int Read(std::string& out, std::size_t max, int timeoutMs) override {
    std::unique_lock lock(mutex_);
    if (shutdown_) return BLK_ERR_CLOSED;
    // Nothing is on its way: the wait would end in a time-out anyway.
    if (input_.empty()) return dropped_ ? BLK_ERR_CLOSED : BLK_ERR_TIMEOUT;
    if (Clock::now() < due_) {
      const Clock::time_point until = std::min(due_, Clock::now() + std::chrono::milliseconds(timeoutMs));
      wake_.wait_until(lock, until, [&] { return shutdown_ || Clock::now() >= until; });
      if (shutdown_) return BLK_ERR_CLOSED;
      if (Clock::now() < due_) return BLK_ERR_TIMEOUT;
    }
    const std::size_t n = std::min(max, input_.size());
    out.append(input_, 0, n);
    input_.erase(0, n);
    return BLK_OK;
  }

  void DiscardInput() override {
    std::lock_guard lock(mutex_);
    input_.clear();
  }

  void Shutdown() override {
    std::lock_guard lock(mutex_);
    shutdown_ = true;
    wake_.notify_all();
  }

 private:
  std::shared_ptr<ScriptedTransport::Script> script_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string input_;
  Clock::time_point due_{};
  bool dropped_ = false;
  bool shutdown_ = false;
};

std::string FreshName() {
  static std::atomic<int> next{0};
  const int n = next++;
  return "127.31." + std::to_string(n / 254 % 254 + 1) + "." + std::to_string(n % 254 + 1);
}

}  // namespace

ScriptedTransport::ScriptedTransport(std::string name)
    : name_(name.empty() ? FreshName() : std::move(name)), script_(std::make_shared<Script>()) {
  brimlink::RegisterTransport(name_, [script = script_](std::unique_ptr<brimlink::Transport>& out) {
    {
      std::lock_guard lock(script->mutex);
      ++script->opens;
    }
    out = std::make_unique<Link>(script);
    return BLK_OK;
  });
}

ScriptedTransport::~ScriptedTransport() { brimlink::UnregisterTransport(name_); }

std::uint32_t ScriptedTransport::ip() const {
  std::uint32_t ip = 0;
  return brimlink::ParseIpv4(name_, ip) ? ip : 0;
}

int ScriptedTransport::Open(int timeoutUnits) const {
  int id = -1;
  if (BlkInitializeEx(BLK_WIRE_TCP, name_.c_str(), &id, 50) != BLK_OK) return -1;
  BlkSetTerm(id, 2, 1);
  BlkSetTimeout(id, timeoutUnits);
  return id;
}

void ScriptedTransport::Reply(const std::string& command, const std::string& reply) { ReplyBytes(command, reply + '\n'); }

void ScriptedTransport::ReplyBytes(const std::string& command, const std::string& bytes) {
  std::lock_guard lock(script_->mutex);
  script_->exact[command] = bytes;
}

void ScriptedTransport::ReplyBlock(const std::string& command, const std::string& data) {
  const std::string length = std::to_string(data.size());
  ReplyBytes(command, "#" + std::to_string(length.size()) + length + data + '\n');
}

void ScriptedTransport::ReplyMatching(const std::string& pattern, const std::string& reply) {
  std::lock_guard lock(script_->mutex);
  script_->patterns.emplace_back(std::regex(pattern), reply + '\n');
}

namespace {
// The queries that ask for a text, which an instrument answers quoted.
const char* const kTextQueries = R"(.*(:UNIT|:NAME|:EXPR|:LAB|:EVEN\d+:[FT]LAB)\?)";

// The queries an instrument answers with a time "h,m,s" (a timer, a rated
// time), a point in time "y,mo,d,h,mi,s" (a real-time window's ends) or a
// colour "r,g,b": a bare number is none of these, and the query that reads
// one fails.
const char* const kTimeQueries = R"(:INTEG:TIM\d*\?|:AOUT(:NORM)?:IRT\?)";
const char* const kPointQueries = R"(:INTEG:RTIM\d*:(STAR|END)\?)";
// The earliest point in time an instrument holds, what a reset one reports.
const char* const kEarliestPoint = "2001,1,1,0,0,0";
const char* const kColourQueries = R"(:SYST:LCD:COL:GRAP:(BACK|GRAT|CURS|[UI]\d)\?)";

// The settings whose values count from 1 (a trend cursor's trace, a
// motor's poles and speed pulses, the highest order of the numeric list),
// which an instrument never answers 0.
const char* const kFromOneQueries =
    R"(:CURS:TREN:TRAC\d*\?|:MOT\d*:(POLE|SPE:PULS)\?|:NUM:LIST:ORD\?|:HSP:DISP:PAGE\?|:DISP:NUM\d*:NORM:\w+:PAGE\?)";

// The lowest values of the settings that cannot be 0: those that count
// from 1, the observation time (10 ms at the shortest), the crest factor
// (3 or 6), a current sensor's ratio, the motor and AUX scalings, the
// motor's linear scale A (and the QX7300 AUX input's), the rated
// frequencies of the torque, the valid-range lists (ranges, "ALL" for
// every one: no range is "0") and the numeric items ("NONE": no function
// is "0").
struct Lowest {
  const char* pattern;
  const char* reply;
};
const Lowest kLowestValues[] = {{kFromOneQueries, "1"},
                                {R"(:WAV:OBS\?)", "10"},
                                {R"(:INP:CFAC\?)", "3"},
                                {R"(:INP:(VOLT|CURR|CURR:EXTS):CONF(:ELEM\d+)?\?)", "ALL"},
                                {R"(:NUM:(NORM|LIST):ITEM\d+\?)", "NONE"},
                                {R"(:INP:CURR:SRAT:ELEM\d+\?)", "1.0000"},
                                {R"(:(MOT\d*:(SPE|TORQ|PM)|AUX\d):SCAL\?)", "1.0000"},
                                {R"(:(MOT\d*:(SPE|TORQ)|AUX\d):LSC:AVAL\?)", "1.0000E+00"},
                                {R"(:MOT\d*:TORQ:RATE:(UPP|LOW)\?)", "0.0000E+00,1.0000E+00"}};
}  // namespace

std::optional<std::string> ScriptedTransport::ZeroShapeReply(const std::string& command) {
  if (std::regex_match(command, std::regex(kTimeQueries))) return std::string("0,0,0");
  if (std::regex_match(command, std::regex(kPointQueries))) return std::string(kEarliestPoint);
  if (std::regex_match(command, std::regex(kColourQueries))) return std::string("0,0,0");
  return std::nullopt;
}

void ScriptedTransport::ReplyZeroShapes() {
  ReplyMatching(kTimeQueries, "0,0,0");
  ReplyMatching(kPointQueries, kEarliestPoint);
  ReplyMatching(kColourQueries, "0,0,0");
}

void ScriptedTransport::ReplyToEveryQuery(const std::string& reply) {
  ReplyMatching(kTextQueries, "\"\"");
  if (reply == "0")
    for (const Lowest& l : kLowestValues) ReplyMatching(l.pattern, l.reply);
  ReplyRanges(*this);
  ReplyZeroShapes();
  ReplyMatching(".*\\?", reply);
}

bool ScriptedTransport::AsksForText(const std::string& command) {
  return std::regex_match(command, std::regex(kTextQueries));
}

std::optional<std::string> ScriptedTransport::LowestReply(const std::string& command) {
  for (const Lowest& l : kLowestValues)
    if (std::regex_match(command, std::regex(l.pattern))) return std::string(l.reply);
  return std::nullopt;
}

bool ScriptedTransport::CountsFromOne(const std::string& command) {
  return std::regex_match(command, std::regex(kFromOneQueries));
}

void ScriptedTransport::ReplyToEveryCommand(const std::string& reply) {
  ReplyMatching(kTextQueries, "\"\"");
  if (reply == "0")
    for (const Lowest& l : kLowestValues) ReplyMatching(l.pattern, l.reply);
  ReplyRanges(*this);
  ReplyZeroShapes();
  ReplyMatching(".*", reply);
}

void ScriptedTransport::Handle(std::function<std::optional<std::string>(const std::string&)> handler) {
  std::lock_guard lock(script_->mutex);
  script_->handler = std::move(handler);
}

void ScriptedTransport::NoReplyTo(int nth) { script_->AddFault(nth, {Script::Fault::NoReply}); }
void ScriptedTransport::DropLink(int nth) { script_->AddFault(nth, {Script::Fault::Drop}); }
void ScriptedTransport::CutReply(std::size_t bytes, bool drop, int nth) {
  script_->AddFault(nth, {Script::Fault::Cut, static_cast<int>(bytes), drop});
}
void ScriptedTransport::DelayReply(int ms, int nth) { script_->AddFault(nth, {Script::Fault::Delay, ms}); }

std::vector<std::string> ScriptedTransport::Commands() const {
  std::lock_guard lock(script_->mutex);
  return script_->log;
}

int ScriptedTransport::Count(const std::string& command) const {
  std::lock_guard lock(script_->mutex);
  return static_cast<int>(std::count(script_->log.begin(), script_->log.end(), command));
}

void ScriptedTransport::ClearLog() {
  std::lock_guard lock(script_->mutex);
  script_->log.clear();
}

int ScriptedTransport::Opens() const {
  std::lock_guard lock(script_->mutex);
  return script_->opens;
}
