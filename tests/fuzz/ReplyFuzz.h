#pragma once

// Hostile replies for a driver's queries: each query of a driver's table
// runs against a scripted in-process instrument (support/ScriptedTransport.h)
// whose every answer to a query command is made from the fuzz input: numbers
// at and beyond the limits of every integer width, non-numbers, lists of
// such fields, dates, words, and definite-length blocks whose header lies.
// Commands without "?" and some queries get no reply (the read times out at
// once). A thrown error is what a bad reply should give; the sanitizers
// catch the rest.
//
// A driver plugs in with a table of its queries and a fresh driver object per
// run (see Qx7300Replies.cpp); FuzzMain.cpp drives the table as a plain
// random loop, or libFuzzer calls LLVMFuzzerTestOneInput.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "instrument/SettingRecordsGroups.h"
#include "support/ScriptedTransport.h"

namespace replyfuzz {

// The fuzz input, read one byte at a time (zeros once it is used up).
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  bool Done() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Inputs of this run that a target could learn from (got past its own
// preparation, as the frame targets count them); -1 for a target that does
// not count. A corpus replay of a counting target in which no input got
// that far fails: the target tested nothing.
inline long& LearnedInputs() {
  static long n = -1;
  return n;
}

// A command ("HEAD a,b;HEAD2 c") one of whose parameters is NaN (any
// letter case and sign) or a signed infinity ("-inf"): an unsigned "INF" is
// also a word some commands take (":HSP:COUN INFinite"), which only the
// instrument's own rule tells from a number.
inline bool NonFiniteParameter(const std::string& message) {
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t end = std::min(message.find(';', at), message.size());
    const std::string command = message.substr(at, end - at);
    const std::size_t first = command.find_first_not_of(' ');
    const std::size_t space = first == std::string::npos ? std::string::npos : command.find(' ', first);
    for (std::size_t p = space; p != std::string::npos && p < command.size();) {
      const std::size_t stop = std::min(command.find(',', p + 1), command.size());
      std::string field;
      for (std::size_t k = p + 1; k < stop; ++k)
        if (command[k] != ' ') field += static_cast<char>(std::tolower(static_cast<unsigned char>(command[k])));
      const bool sign = !field.empty() && (field[0] == '+' || field[0] == '-');
      if (sign) field.erase(0, 1);
      if (field == "nan" || (sign && (field == "inf" || field == "infinity"))) return true;
      p = stop < command.size() ? stop : std::string::npos;
    }
    at = end + 1;
  }
  return false;
}

// One reply made from the input.
std::string Garbage(Input& in);
// One field of a reply or a value of a settings file: a number at or beyond
// an integer width, a real, a word or raw bytes.
std::string Field(Input& in);

template <class Driver>
struct Query {
  const char* name;
  std::function<void(Driver&, int id)> run;
};

// The queries every driver answers through the instrument interface: the
// whole load, the measured-value blocks, the range status, the status
// set-up of a reconnect.
template <class Driver>
std::vector<Query<Driver>> InterfaceQueries() {
  using V = std::vector<float>;
  return {
      {"Load", [](Driver& e, int) { e.Load(); }},
      {"QueryNumVal",
       [](Driver& e, int) {
         V v;
         e.QueryNumVal(&v);
       }},
      {"QueryNumListVal",
       [](Driver& e, int) {
         V v;
         e.QueryNumListVal(&v, 1, 8);
       }},
      {"QueryNumListVal1",
       [](Driver& e, int) {
         V v;
         e.QueryNumListVal(&v, 0, 1);
       }},
      {"QueryWaveVal",
       [](Driver& e, int) {
         V v;
         e.QueryWaveVal(&v);
       }},
      {"QueryWaveNum",
       [](Driver& e, int) {
         int n = 0;
         e.QueryWaveNum(&n);
       }},
      {"QueryWaveHold",
       [](Driver& e, int) {
         int on = 0;
         e.QueryWaveHold(&on);
       }},
      {"QueryNumPrime",
       [](Driver& e, int) {
         V v;
         e.QueryNumPrime(&v, 16, 0, 0);
       }},
      {"QueryNumPrimeWide",
       [](Driver& e, int) {
         V v;
         e.QueryNumPrime(&v, 300, 0x7f, 0);
       }},
      {"QueryCycleVal",
       [](Driver& e, int) {
         V v;
         e.QueryCycleVal(&v);
       }},
      {"QueryHspeedValue",
       [](Driver& e, int) {
         V v;
         e.QueryHspeedValue(&v, 1);
       }},
      {"GetPrimeRangeStatus",
       [](Driver& e, int) {
         RangeGroup r[16];
         MotorRangeGroup m;
         AuxRangeGroup a;
         e.GetPrimeRangeStatus(r, &m, &a);
       }},
      {"QueryNullAverageState", [](Driver& e, int) { e.QueryNullAverageState(0, 1); }},
      {"UpdateIntegStatus", [](Driver& e, int) { e.UpdateIntegStatus(-1); }},
      {"SetStatusFilterAll", [](Driver& e, int) { e.SetStatusFilterAll(); }},
  };
}

// The table of a driver: its own queries, then the interface's.
template <class Driver>
std::vector<Query<Driver>> WithInterface(std::vector<Query<Driver>> own) {
  for (Query<Driver>& q : InterfaceQueries<Driver>()) own.push_back(std::move(q));
  return own;
}

// Runs queries of the table on a fresh driver, each chosen by the input,
// answered from the input, until the input is used up (at most a few per
// input). shape(driver, byte) sets the driver up (elements, options) from one
// byte of the input.
template <class Driver>
void Run(const std::vector<Query<Driver>>& table, const std::function<void(Driver&, std::uint8_t)>& shape,
         const std::function<void(Driver&, int id)>& attach, const std::uint8_t* data, std::size_t size) {
  if (table.empty()) return;
  Input in(data, size);
  ScriptedTransport inst;
  // PE_FUZZ_TRACE set: each operation, query and reply on the error output
  // (to see what a seed reaches).
  const bool trace = std::getenv("PE_FUZZ_TRACE") != nullptr;
  inst.Handle([&in, trace](const std::string& command) -> std::optional<std::string> {
    if (command.find('?') == std::string::npos) return std::nullopt;
    if (in.Byte() % 16 == 0) return std::nullopt;  // no reply: the read times out
    std::string reply = Garbage(in);
    if (trace) std::fprintf(stderr, "  %s -> %.80s (%zu bytes)\n", command.c_str(), reply.c_str(), reply.size());
    return reply;
  });
  const int id = inst.Open(1);
  if (id < 0) return;
  Driver driver;
  shape(driver, in.Byte());
  attach(driver, id);
  for (int n = 0; n < 4 && !in.Done(); ++n) {
    const Query<Driver>& q = table[in.Byte() % table.size()];
    if (trace) std::fprintf(stderr, "%s\n", q.name);
    try {
      q.run(driver, id);
    } catch (...) {
      // A refused reply: what a broken instrument should get.
    }
  }
}

// The driver that FuzzMain.cpp and LLVMFuzzerTestOneInput run: one table
// per program (each driver's file defines it).
void RunOne(const std::uint8_t* data, std::size_t size);
// The names in the table, for the loop's report.
std::vector<std::string> QueryNames();

}  // namespace replyfuzz
