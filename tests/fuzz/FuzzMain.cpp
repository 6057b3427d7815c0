// The reply fuzz target's two ways in: libFuzzer's entry (built with
// -fsanitize=fuzzer), or a plain random loop:
//   fuzz_<driver>_replies [seconds [seed]]
// which feeds random inputs for the given time (default 60 s) and prints how
// many it ran. A sanitizer report ends it.
#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "ReplyFuzz.h"

#include <time.h>

// The driver's pauses (between retries of a failed read, while an
// instrument settles) would make a run of garbage take seconds: here they
// take no time. Only this program's sleeps go through it.
extern "C" int nanosleep(const struct timespec*, struct timespec*) { return 0; }

namespace {

void Prepare() {
  // No search or probe may leave loopback.
  ::setenv("BRIMLINK_LOOPBACK_ONLY", "1", 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace

#ifdef PE_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Prepare();
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  replyfuzz::RunOne(data, size);
  return 0;
}
#else
int main(int argc, char** argv) {
  Prepare();
  QCoreApplication app(argc, argv);
  const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 60;
  const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : std::random_device{}();
  std::printf("reply fuzz: %zu queries, %ld s, seed %lu\n", replyfuzz::QueryNames().size(), seconds, seed);
  std::fflush(stdout);
  std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  long runs = 0;
  std::vector<std::uint8_t> input;
  while (std::chrono::steady_clock::now() < end) {
    input.resize(random() % 4096);
    for (std::uint8_t& b : input) b = static_cast<std::uint8_t>(random());
    replyfuzz::RunOne(input.data(), input.size());
    ++runs;
  }
  std::printf("reply fuzz: %ld inputs, no fault\n", runs);
  return 0;
}
#endif
