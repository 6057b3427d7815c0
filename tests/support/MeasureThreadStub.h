#pragma once

// Stands in for controller 0's measurement thread: starts and stops at once
// and keeps the reconnect request in a flag the test reads.

#include <atomic>

#include "measurement/CMeasure.h"

class MeasureThreadStub : public MeasureThreadControl {
 public:
  explicit MeasureThreadStub(std::atomic<bool>* pending) : pending_(pending) {}
  void SetCallback(Callback) override {}
  int InitializeMeasure() override { return 0; }
  bool ResumeThread() override { return true; }
  void RequestStop() override {}
  bool WaitForEnd(fw::DWORD) override { return true; }
  void LetEndOnItsOwn() override {}
  void SetReconnectPending(bool on) override { *pending_ = on; }
  bool IsReconnectPending() const override { return pending_->load(); }

 private:
  std::atomic<bool>* pending_;
};
