#pragma once

// The application as the panels on simulated instruments meet it: the
// auto-range worker started, joined and stopped as the application runs it
// (a short pass interval); AutoRangeApp also records the boxes shown and
// answers texts by their id ("#2025").

#include <QStringList>

#include <memory>

#include "measurement/CAutoRangeThread.h"
#include "support/FakeApp.h"

namespace panelsim {

// The application's auto-range worker: made and resumed for the first
// window of a user, stopped (bounded) once no user holds a window.
class AutoRangeWorkerApp : public FakeApp {
 public:
  ~AutoRangeWorkerApp() override { Stop(); }
  void StartAutoRange(int user, fw::HWND window) override {
    if (!worker) {
      worker = std::make_unique<CAutoRangeThread>();
      worker->SetPassInterval(100);
      worker->AddUser(user, window);
      worker->SetCheckFlags(CAutoRangeThread::kAllChecks);
      worker->Resume();
      return;
    }
    worker->AddUser(user, window);
  }
  void StopAutoRange(int user, fw::HWND window) override {
    if (!worker) return;
    worker->RemoveUser(user, window);
    if (worker->UserBits() == 0) Stop();
  }
  void Stop() {
    if (worker && (worker->RequestStop(), worker->WaitForEnd(20000))) worker.reset();
  }
  std::unique_ptr<CAutoRangeThread> worker;
};

class AutoRangeApp : public AutoRangeWorkerApp {
 public:
  AutoRangeApp() {
    SetMessageBoxHandler([this](const QString& text, const QString&, fw::UINT, fw::Wnd*) {
      boxes << text;
      return 1;
    });
  }
  bool GetAppText(QString& out, int id) const override {
    out = QLatin1Char('#') + QString::number(id);
    return true;
  }
  QStringList boxes;
};

}  // namespace panelsim
