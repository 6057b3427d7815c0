// What recording costs the measurement per update: one prime block of the
// largest QX7300 layout (every option, harmonics, the extended 1000 normal
// items, 64 harmonic-list items, the E kind's high-speed words: 33460
// words, 133840 bytes) written as a numeric record through the recorder,
// lock and archive included, into a file of the data folder. Reference,
// measured in the same run on the same disk: the same record built with one
// memcpy and written with one write(). Target: under 50 µs per update.
// Run from the build folder: bench/bench_record_prime.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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

namespace {

// Counter 1, range groups 36, motor and AUX 12, element words 6, element
// values 102, sigma values 51, normal items 1000, harmonics 62, status 57,
// harmonic list 64 x 502, high speed 5.
constexpr int kWords = 1 + 36 + 12 + 6 + 102 + 51 + 1000 + 62 + 57 + 64 * 502 + 5;
constexpr int kPerFile = 400;  // updates per file (about 54 MB), so the disk never fills
constexpr int kBatches = 5;
constexpr int kUpdates = 2000;

// Best µs per update over the batches; `write` records one update,
// `reopen` starts a new file (not timed).
template <class Write, class Reopen>
double BestMicros(Write&& write, Reopen&& reopen) {
  double best = -1;
  for (int b = 0; b < kBatches; ++b) {
    qint64 ns = 0;
    for (int done = 0; done < kUpdates; done += kPerFile) {
      reopen();
      QElapsedTimer timer;
      timer.start();
      for (int i = 0; i < kPerFile; ++i) write(i);
      ns += timer.nsecsElapsed();
    }
    const double us = double(ns) / 1000.0 / kUpdates;
    if (best < 0 || us < best) best = us;
  }
  return best;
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
  const double recorded = BestMicros(
      [&](int i) {
        block.values[0] = float(i);
        recorder.WriteNumeric(0x1FFFFF, block);
      },
      [&] {
        recorder.Close(-1);
        if (!recorder.DataFileName().isEmpty()) QFile::remove(recorder.DataFileName());
        ++file;
        config.Settings.CreateBinary = 1;
        recorder.Open(-1);
      });
  const bool ok = recorder.IsOpen();
  recorder.Close(-1);
  QFile::remove(recorder.DataFileName());

  // The reference: one memcpy into a record buffer, one write().
  std::vector<char> record(12 + std::size_t(kWords) * 4);
  const QString plain = QDir(dir.path()).filePath(QStringLiteral("plain.fdt"));
  int fd = -1;
  bool written = true;
  const double reference = BestMicros(
      [&](int i) {
        block.values[0] = float(i);
        const quint32 head[3] = {0x11111111u, 0x1FFFFFu, quint32(kWords)};
        std::memcpy(record.data(), head, sizeof head);
        std::memcpy(record.data() + 12, block.values.data(), std::size_t(kWords) * 4);
        written = written && ::write(fd, record.data(), record.size()) == ssize_t(record.size());
      },
      [&] {
        if (fd >= 0) ::close(fd);
        fd = ::open(plain.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      });
  if (fd >= 0) ::close(fd);
  AppServices::Get().SetConfig(nullptr);

  if (!ok || !written) {
    std::printf("FAILED: the recording was switched off or a write failed\n");
    return 1;
  }
  std::printf("prime block: %d words (%d bytes) per update\n", kWords, kWords * 4);
  std::printf("recorder:  %8.2f us per update (best of %d batches of %d)\n", recorded, kBatches, kUpdates);
  std::printf("reference: %8.2f us per update (memcpy + write of the same record)\n", reference);
  std::printf("ratio:     %8.2f\n", recorded / reference);
  return bench::ReportTarget("under 50 us per update", recorded < 50.0);
}
