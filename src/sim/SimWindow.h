#pragma once

#include <QObject>
#include <QTimer>

#include "framework/WindowHandles.h"

// The simulator's own window handle: published so that the program can post
// WM_CLOSE to it, and the one that reports ready to the program's window.
namespace sim {

class SimWindow : public QObject, public fw::MessageTarget {
  Q_OBJECT
 public:
  SimWindow();
  ~SimWindow() override;

  // Publishes the handle and posts WM_DEMO_STARTED (own handle, ready value 1)
  // to owner. Then watches owner: when its window is gone, closed() fires,
  // since no one could close the simulator any more. A window whose process
  // does not answer in time is not gone (fw::IsWindowGone).
  bool ReportReady(fw::HWND owner);

  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

 signals:
  void closed();

 private:
  fw::HWND owner_ = 0;
  QTimer ownerWatch_;
};

}  // namespace sim
