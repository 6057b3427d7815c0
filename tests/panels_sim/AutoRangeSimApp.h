#pragma once

// The application as the panels on simulated instruments meet it: the
// auto-range worker started, joined and stopped as the application runs it
// (a short pass interval), the boxes shown recorded, and texts answered by
// their id ("#2025").

#include <QStringList>

#include <memory>

#include "measurement/CAutoRangeThread.h"
#include "support/FakeApp.h"

namespace panelsim {

class AutoRangeApp : public FakeApp {
 public:
  AutoRangeApp() {
    SetMessageBoxHandler([this](const QString& text, const QString&, fw::UINT, fw::Wnd*) {
      boxes << text;
      return 1;
    });
  }
  ~AutoRangeApp() override { Stop(); }
  bool GetAppText(QString& out, int id) const override {
    out = QLatin1Char('#') + QString::number(id);
    return true;
  }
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
  QStringList boxes;
};

}  // namespace panelsim
