#pragma once

// A scripted instrument for the measurement thread: its update wait hands
// out the status words the test queues (or waits for them, honouring the
// stop flag unless told to ignore it), its prime read answers a block of
// the requested size (or of a scripted size) whose first word is the data
// number, and its wave commands answer one sample per trace. Every command
// the thread sends is logged as "<name> <command> <args>".

#include <bit>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "support/FakeEquipment.h"

class ThreadFake : public FakeEquipment {
 public:
  using FakeEquipment::FakeEquipment;

  // ---- Script ----
  void QueueUpdates(int count, fw::DWORD status = 1) {
    std::lock_guard lock(m_);
    for (int i = 0; i < count; ++i) statuses_.push_back(status);
    cv_.notify_all();
  }
  // The data numbers the next prime reads carry (then the own count goes on).
  void QueueDataNumbers(std::initializer_list<int> numbers) {
    std::lock_guard lock(m_);
    for (int n : numbers) numbers_.push_back(n);
  }
  std::atomic<int> blockExtra{0};        // words added to (or taken from) each block
  std::atomic<bool> ignoreStop{false};   // the wait does not look at the stop flag
  std::atomic<bool> release{false};      // ends a wait that ignores the stop flag
  std::atomic<bool> waitFails{false};    // the wait answers a communication failure
  std::atomic<bool> measureEnd{false};   // IsMeasureEndEnable and IsMeasureEndFlag
  std::atomic<int> waits{0};
  std::atomic<int> primeReads{0};
  std::atomic<int> f315{-2}, f316{-2}, f317{-2};
  std::atomic<bool> syncStore{false};

  // ---- Model interface ----
  int WaitMeasure(fw::DWORD* eesr, const std::atomic<bool>* stop, fw::DWORD* elapsed, fw::DWORD timeoutMs) override {
    ++waits;
    *eesr = 0;
    *elapsed = 0;
    if (waitFails) return 1;
    std::unique_lock lock(m_);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (statuses_.empty()) {
      if (ignoreStop ? release.load() : (stop && stop->load())) return 0;
      if (std::chrono::steady_clock::now() >= end) return 0;
      cv_.wait_for(lock, std::chrono::milliseconds(2));
    }
    *eesr = statuses_.front();
    statuses_.pop_front();
    *elapsed = 7;
    return 0;
  }
  int QueryNumPrime(std::vector<float>* out, int count, int selector, int equipmentIndex) override {
    ++primeReads;
    Note(QStringLiteral("QueryNumPrime count=%1 mask=0x%2 k=%3").arg(count).arg(selector, 0, 16).arg(equipmentIndex));
    int number = 0;
    {
      std::lock_guard lock(m_);
      if (!numbers_.empty()) {
        number = numbers_.front();
        numbers_.pop_front();
      } else {
        number = ownNumber_ = ownNumber_ == 0xFFFF ? 0 : ownNumber_ + 1;
      }
      ownNumber_ = number;
    }
    out->assign(static_cast<std::size_t>(std::max(0, count + blockExtra.load())), 1.5f);
    if (!out->empty()) (*out)[0] = std::bit_cast<float>(static_cast<std::int32_t>(number));
    for (auto [at, word] : words_)
      if (at < out->size()) (*out)[at] = std::bit_cast<float>(word);
    return 0;
  }
  // A word the blocks carry at a position.
  void SetWord(std::size_t at, std::uint32_t word) { words_.push_back({at, word}); }

  int SetHold(int on) override { return Note(QStringLiteral("SetHold %1").arg(on)); }
  int SetNumericFormat(int f) override { return Note(QStringLiteral("SetNumericFormat %1").arg(f)); }
  int SetNumericByteOrder() override { return Note(QStringLiteral("SetNumericByteOrder")); }
  int SetStatusClear() override { return Note(QStringLiteral("SetStatusClear")); }
  int QueryStatusError(QString&) override { return Note(QStringLiteral("QueryStatusError")); }
  int QuerStatusEESR(fw::DWORD* v, fw::DWORD*, bool) override {
    if (v) *v = 0;
    return Note(QStringLiteral("QuerStatusEESR"));
  }
  int SetWaveFormat(int f) override { return Note(QStringLiteral("SetWaveFormat %1").arg(f)); }
  int SetWaveByteOrder() override { return Note(QStringLiteral("SetWaveByteOrder")); }
  int SetWaveStartEndPoint() override { return Note(QStringLiteral("SetWaveStartEndPoint")); }
  int SetWaveHold(int on) override {
    held_ = on;
    return Note(QStringLiteral("SetWaveHold %1").arg(on));
  }
  int QueryWaveHold(int* on) override {
    *on = held_;
    return 0;
  }
  int SetWaveTrace(int trace) override {
    trace_ = trace;
    return Note(QStringLiteral("SetWaveTrace %1").arg(trace));
  }
  int QueryWaveVal(std::vector<float>* out) override {
    out->assign(4, static_cast<float>(trace_.load()));
    return 0;
  }
  int QueryWaveNum(int* n) override {
    *n = ownNumber_;
    return 0;
  }
  bool IsMeasureSyncStore() const override { return syncStore; }
  int GetMotorChannel(int trace) const override { return trace; }
  int GetElementIndexByCount(int n) const override { return n; }
  bool IsMeasureEndEnable() override { return measureEnd; }
  bool IsMeasureEndFlag() override { return measureEnd; }
  int GetFunctionIndex315() const override { return f315; }
  int GetFunctionIndex316() const override { return f316; }
  int GetFunctionIndex317() const override { return f317; }

  // The commands logged (without the Get/Set record lines).
  QStringList Commands() const {
    QStringList out;
    for (const QString& line : Log())
      if (!line.contains(QStringLiteral(" Get")) || line.contains(QStringLiteral("GetSetup"))) out << line;
    return out;
  }

 private:
  int Note(const QString& text) {
    Act(text, QString(), [] { return 0; });
    return 0;
  }
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<fw::DWORD> statuses_;
  std::deque<int> numbers_;
  int ownNumber_ = 0;
  std::vector<std::pair<std::size_t, std::uint32_t>> words_;
  std::atomic<int> held_{0};
  std::atomic<int> trace_{0};
};
