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

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// One reply made from the input.
std::string Garbage(Input& in);

template <class Driver>
struct Query {
  const char* name;
  std::function<void(Driver&, int id)> run;
};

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
  inst.Handle([&in](const std::string& command) -> std::optional<std::string> {
    if (command.find('?') == std::string::npos) return std::nullopt;
    if (in.Byte() % 16 == 0) return std::nullopt;  // no reply: the read times out
    return Garbage(in);
  });
  const int id = inst.Open(1);
  if (id < 0) return;
  Driver driver;
  shape(driver, in.Byte());
  attach(driver, id);
  for (int n = 0; n < 4 && !in.Done(); ++n) {
    const Query<Driver>& q = table[in.Byte() % table.size()];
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
