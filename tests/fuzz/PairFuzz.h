#pragma once

// Hostile records through a driver's setting-panel pairs: every pair of the
// model interface (support/PairRecords.h) in turn as the input chooses,
// each Get with a random mask, its record then given random contents
// (positions anywhere, values at and beyond every width, another
// instrument's lists, texts), and the Set with a random mask; the scripted
// instrument keeps what it is sent and answers a query with it, with
// garbage or not at all. A pair keeps the walker's contract: whatever the
// record and the replies, its Get and Set throw nothing and end in bounded
// time, and sends nothing NaN or infinite. A thrown exception, a slow pair
// or a non-finite value sent is reported and ends the program (the input
// lands in fuzz-crash.bin).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>

#include "ReplyFuzz.h"
#include "base/CQxException.h"
#include "support/PairRecords.h"

namespace replyfuzz {

// A record's contents from the input.
class RandomRecord : public pairs::Changer {
 public:
  explicit RandomRecord(Input& in) : in_(in) {}
  std::uint64_t GetMask() override { return Mask(); }
  std::uint64_t SetMask() override { return Mask(); }
  void Item(ParamItem& item) override {
    switch (in_.Byte() % 8) {
      case 0: item.current = Int(); break;  // any position
      case 1:                               // any value
        if (RealChoice* r = item.RealAt(0)) {
          r->value = std::strtod(Field(in_).c_str(), nullptr);
        } else if (IntChoice* i = item.IntAt(0)) {
          i->value = Int();
        }
        break;
      case 2:  // a field another instrument does not fill
        item.Clear();
        item.kind = in_.Byte() % 16;
        item.current = in_.Byte() % 3;
        break;
      case 3: {  // another instrument's list
        item.Clear();
        item.kind = 2;
        for (int n = in_.Byte() % 5; n > 0; --n) item.AddText(QString::fromStdString(Field(in_)));
        item.current = in_.Byte() % 6 - 1;
        break;
      }
      case 4: item.current = item.current + 1; break;  // the next choice
      default: break;                                  // as the Get filled it
    }
  }
  void Text(QString& text) override {
    if (in_.Byte() % 4 == 0) text = QString::fromStdString(Field(in_));
  }
  void Number(int& value) override {
    if (in_.Byte() % 4 == 0) value = Int();
  }

 private:
  std::uint64_t Mask() {
    switch (in_.Byte() % 4) {
      case 0: return ~std::uint64_t{0};
      case 1: return std::uint64_t{1} << (in_.Byte() % 64);
      default: {
        std::uint64_t m = 0;
        for (int k = 0; k < 8; ++k) m = m << 8 | in_.Byte();
        return m;
      }
    }
  }
  int Int() {
    const long long v = std::strtoll(Field(in_).c_str(), nullptr, 10);
    return static_cast<int>(static_cast<std::uint32_t>(v));
  }
  Input& in_;
};

// What a pair may take at most, however hostile the record.
constexpr auto kPairTime = std::chrono::seconds(10);

template <class Driver>
void RunPairs(const std::function<void(Driver&, std::uint8_t)>& shape, const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  ScriptedTransport inst;
  std::map<std::string, std::string> kept;
  const bool trace = std::getenv("PE_FUZZ_TRACE") != nullptr;
  inst.Handle([&in, &kept](const std::string& command) -> std::optional<std::string> {
    const std::size_t space = command.find(' ');
    if (command.find('?') == std::string::npos) {
      if (space != std::string::npos) kept[command.substr(0, space)] = command.substr(space + 1);
      return std::nullopt;
    }
    switch (in.Byte() % 4) {
      case 0: return std::nullopt;  // no reply: the read times out
      case 1: return Garbage(in);
      default: {
        const auto it = kept.find(command.substr(0, command.size() - 1));
        return it != kept.end() ? it->second : Garbage(in);
      }
    }
  });
  const int id = inst.Open(1);
  if (id < 0) return;
  Driver driver;
  shape(driver, in.Byte());
  driver.DeviceId = id;
  const std::vector<pairs::Pair>& all = pairs::All();
  for (int n = 0; n < 4 && !in.Done(); ++n) {
    const pairs::Pair& pair = all[in.Byte() % all.size()];
    const int element = in.Byte() % 10 - 1;
    if (trace) std::fprintf(stderr, "%s element %d\n", pair.name, element);
    RandomRecord record(in);
    const auto start = std::chrono::steady_clock::now();
    try {
      pair.run(driver, element, record);
    } catch (const CQxException& e) {
      std::fprintf(stderr, "%s threw: %s\n", pair.name, qPrintable(e.message));
      std::abort();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s threw: %s\n", pair.name, e.what());
      std::abort();
    } catch (...) {
      std::fprintf(stderr, "%s threw\n", pair.name);
      std::abort();
    }
    // Whatever the record held, nothing NaN or infinite went out.
    for (const std::string& command : inst.Commands())
      if (NonFiniteParameter(command)) {
        std::fprintf(stderr, "%s sent a non-finite value: %s\n", pair.name, command.substr(0, 200).c_str());
        std::abort();
      }
    inst.ClearLog();
    const auto took = std::chrono::steady_clock::now() - start;
    if (took > kPairTime) {
      std::fprintf(stderr, "%s took %lld ms\n", pair.name,
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
      std::abort();
    }
  }
  driver.DeviceId = -1;
}

inline std::vector<std::string> PairNames() {
  std::vector<std::string> names;
  for (const pairs::Pair& p : pairs::All()) names.emplace_back(p.name);
  return names;
}

}  // namespace replyfuzz
