// A fuzz target's ways in: libFuzzer's entry (built with -fsanitize=fuzzer),
// or a plain random loop:
//   fuzz_<driver>_<kind> [seconds [seed]]
// which feeds random inputs for the given time (default 60 s) and prints how
// many it ran; or the replay of saved inputs (the seed corpus, a fault found
// once):
//   fuzz_<driver>_<kind> --replay <file or folder>...
// A sanitizer report or a failed check ends it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include "ReplyFuzz.h"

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
namespace {

// Runs every file given (a folder: its files in name order); 1 when one
// cannot be read.
int Replay(int argc, char** argv) {
  int inputs = 0;
  for (int k = 2; k < argc; ++k) {
    const QString path = QString::fromLocal8Bit(argv[k]);
    QStringList files;
    if (QFileInfo(path).isDir()) {
      for (const QString& name : QDir(path).entryList(QDir::Files, QDir::Name)) files << QDir(path).filePath(name);
    } else {
      files << path;
    }
    for (const QString& file : files) {
      QFile f(file);
      if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
        return 1;
      }
      const QByteArray bytes = f.readAll();
      std::printf("%s\n", qPrintable(QFileInfo(file).fileName()));
      std::fflush(stdout);
      replyfuzz::RunOne(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                        static_cast<std::size_t>(bytes.size()));
      ++inputs;
    }
  }
  if (replyfuzz::LearnedInputs() == 0) {
    std::printf("replayed %d inputs, none got past the target's own preparation: it tested nothing\n", inputs);
    return 1;
  }
  std::printf("replayed %d inputs, no fault\n", inputs);
  return inputs > 0 ? 0 : 1;
}

}  // namespace

// The input being run, written to "fuzz-crash.bin" in the working folder
// when the run ends in a failed check or a crash, to be replayed or kept in
// the seed corpus.
static const std::vector<std::uint8_t>* current = nullptr;

extern "C" void SaveCurrent(int signal) {
  if (current != nullptr) {
    const int fd = ::open("fuzz-crash.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      [[maybe_unused]] const ssize_t written = ::write(fd, current->data(), current->size());
      ::close(fd);
    }
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

int main(int argc, char** argv) {
  Prepare();
  QCoreApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--replay") == 0) return Replay(argc, argv);
  const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 60;
  const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : std::random_device{}();
  std::printf("fuzz: %zu operations, %ld s, seed %lu\n", replyfuzz::QueryNames().size(), seconds, seed);
  std::fflush(stdout);
  for (const int signal : {SIGABRT, SIGSEGV, SIGFPE, SIGBUS}) std::signal(signal, SaveCurrent);
  std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  long runs = 0;
  std::vector<std::uint8_t> input;
  while (std::chrono::steady_clock::now() < end) {
    input.resize(random() % 4096);
    for (std::uint8_t& b : input) b = static_cast<std::uint8_t>(random());
    current = &input;
    replyfuzz::RunOne(input.data(), input.size());
    ++runs;
  }
  std::printf("fuzz: %ld inputs, no fault\n", runs);
  return 0;
}
#endif
