#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>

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
  // Watches the owner's window by what can end it, its socket's removal and
  // its process's end; false when that cannot be set up (then it is probed
  // every two seconds).
  bool watchOwnerEvents();
  void ownerMayBeGone();
  void stopOwnerEvents();

  fw::HWND owner_ = 0;
  QTimer ownerWatch_;
  int ownerProcess_ = -1;  // the owner's process descriptor (readable at its end)
  int folderWatch_ = -1;   // inotify on the runtime folder
  QByteArray ownerSocket_;  // the owner's socket file name there
  std::unique_ptr<QSocketNotifier> processNotifier_;
  std::unique_ptr<QSocketNotifier> folderNotifier_;
};

}  // namespace sim
