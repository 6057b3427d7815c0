#pragma once

// An application object for the tests of the libraries beneath the
// application: every application text is "#<id>", and every message box is
// recorded by the text id it shows and answered by `answer`. While it lives
// it is the application object of the run and owns the box handler; the
// window layer's box comes back when it goes.

#include <QString>

#include <functional>
#include <mutex>
#include <vector>

#include "base/AppInterface.h"
#include "base/ShowMessageBox.h"
#include "support/TestEnv.h"

class FakeApp : public CAppInterface {
 public:
  FakeApp() {
    SetMessageBoxHandler([this](const QString& text, const QString&, fw::UINT flags, fw::Wnd*) {
      const int id = text.startsWith(QLatin1Char('#')) ? text.mid(1).toInt() : -1;
      std::function<int(int, unsigned)> reply;
      {
        std::lock_guard lock(mutex_);
        messages.push_back(id);
        reply = answer;
      }
      return reply(id, flags);
    });
  }
  ~FakeApp() override { testenv::installWindowMessageBoxes(); }

  // Text ids of the boxes shown, oldest first (-1: a box with another text).
  std::vector<int> messages;
  // The answer of a box by its text id and flags.
  std::function<int(int id, unsigned flags)> answer = [](int, unsigned) { return 1; };

  fw::LRESULT SwitchMode(int mode, int) override { return mode; }
  void CloseOtherGraphView(int) override {}
  void StopAutoRange(int) override {}
  void StopCpuCheckThread() override {}
  void FinishApplication() override {}
  bool OnCmdMsg(fw::UINT) override { return false; }
  bool GetAppText(QString& out, int id) const override {
    out = QLatin1Char('#') + QString::number(id);
    return true;
  }

 private:
  std::mutex mutex_;
};
