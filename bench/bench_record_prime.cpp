// What recording costs the measurement per update: one prime block of the
// largest QX7300 layout (every option, harmonics, the extended 1000 normal
// items, 64 harmonic-list items, the E kind's high-speed words: 33460
// words, 133840 bytes) written as a numeric record through the recorder,
// lock and archive included, into a file of the data folder. Reference,
// measured in the same run on the same disk: the same record built with one
// memcpy and written with one write(). Both are timed in processor time
// (the thread's, the system calls' included), which a busy machine leaves
// alone, and best of a few batches each, taken in turn. Target: the
// recorder at most 1.5 times the reference per update.
// Run from the build folder: bench/bench_record_prime.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "measurement/CMeasureData.h"
#include "measurement/MeasureRecorder.h"
#include "BenchTarget.h"
#include "ProcessorTime.h"

namespace {

// Counter 1, range groups 36, motor and AUX 12, element words 6, element
// values 102, sigma values 51, normal items 1000, harmonics 62, status 57,
// harmonic list 64 x 502, high speed 5.
constexpr int kWords = 1 + 36 + 12 + 6 + 102 + 51 + 1000 + 62 + 57 + 64 * 502 + 5;
constexpr int kPerFile = 400;  // updates per file (about 54 MB), so the disk never fills
constexpr int kBatches = 5;
constexpr int kUpdates = 2000;
constexpr double kRatioTarget = 1.5;

// µs of processor time per update over one batch; `write` records one
// update, `reopen` starts a new file (not timed).
template <class Write, class Reopen>
double BatchMicros(Write&& write, Reopen&& reopen) {
  double ns = 0;
  for (int done = 0; done < kUpdates; done += kPerFile) {
    reopen();
    const double from = bench::ThreadProcessorNs();
    for (int i = 0; i < kPerFile; ++i) write(i);
    ns += bench::ThreadProcessorNs() - from;
  }
  return ns / 1000.0 / kUpdates;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  CConfigData config;
  config.DataFolder = dir.path();
  AppServices::Get().SetConfig(&config);

  CMeasureData block;
  block.values.resize(kWords);
  for (int i = 0; i < kWords; ++i) block.values[std::size_t(i)] = float(i) * 0.5f;

  // The recorder: a new recording per file, as a new start makes one.
  MeasureRecorder recorder;
  int file = 0;
  MeasureRecorder::SetClock([&] { return QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)).addSecs(file); });
  const auto record = [&](int i) {
    block.values[0] = float(i);
    recorder.WriteNumeric(0x1FFFFF, block);
  };
  const auto reopenRecording = [&] {
    recorder.Close(-1);
    if (!recorder.DataFileName().isEmpty()) QFile::remove(recorder.DataFileName());
    ++file;
    config.Settings.CreateBinary = 1;
    recorder.Open(-1);
  };

  // The reference: one memcpy into a record buffer, one write().
  std::vector<char> buffer(12 + std::size_t(kWords) * 4);
  const QString plain = QDir(dir.path()).filePath(QStringLiteral("plain.fdt"));
  int fd = -1;
  bool written = true;
  const auto writePlain = [&](int i) {
    block.values[0] = float(i);
    const quint32 head[3] = {0x11111111u, 0x1FFFFFu, quint32(kWords)};
    std::memcpy(buffer.data(), head, sizeof head);
    std::memcpy(buffer.data() + 12, block.values.data(), std::size_t(kWords) * 4);
    written = written && ::write(fd, buffer.data(), buffer.size()) == ssize_t(buffer.size());
  };
  const auto reopenPlain = [&] {
    if (fd >= 0) ::close(fd);
    fd = ::open(plain.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  };

  // A batch of each in turn, so that both see the same machine and disk;
  // the best batch of each.
  double recorded = -1, reference = -1;
  bool ok = true;
  for (int b = 0; b < kBatches && ok; ++b) {
    const double r = BatchMicros(record, reopenRecording);
    ok = recorder.IsOpen();
    const double p = BatchMicros(writePlain, reopenPlain);
    if (recorded < 0 || r < recorded) recorded = r;
    if (reference < 0 || p < reference) reference = p;
  }
  recorder.Close(-1);
  QFile::remove(recorder.DataFileName());
  if (fd >= 0) ::close(fd);
  AppServices::Get().SetConfig(nullptr);

  if (!ok || !written) {
    std::printf("FAILED: the recording was switched off or a write failed\n");
    return 1;
  }
  std::printf("prime block: %d words (%d bytes) per update\n", kWords, kWords * 4);
  std::printf("recorder:  %8.2f us of processor time per update (best of %d batches of %d)\n", recorded, kBatches,
              kUpdates);
  std::printf("reference: %8.2f us of processor time per update (memcpy + write of the same record)\n", reference);
  const double ratio = reference > 0 ? recorded / reference : 0;
  return bench::ReportFigure("recorder over a plain write of the same record, per update", ratio, reference,
                             "at most 1.5", reference > 0 && ratio <= kRatioTarget);
}
