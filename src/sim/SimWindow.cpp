#include "sim/SimWindow.h"

#include "framework/Messages.h"

namespace sim {

SimWindow::SimWindow() {
  RegisterHandle(this);
  ownerWatch_.setInterval(2000);
  // Only a window known to be gone ends the simulator. A program that does
  // not answer within the probe's bound (slowed down, loaded, stopped in a
  // debugger) still holds its instruments: leaving it would leave the
  // program reconnecting to ports nobody serves any more.
  connect(&ownerWatch_, &QTimer::timeout, this, [this] {
    if (owner_ && fw::IsWindowGone(owner_)) emit closed();
  });
}

SimWindow::~SimWindow() { UnregisterHandle(); }

bool SimWindow::ReportReady(fw::HWND owner) {
  owner_ = owner;
  ownerWatch_.start();
  if (!Publish()) return false;
  return fw::PostMessage(owner, fw::WM_DEMO_STARTED, fw::WPARAM(GetSafeHwnd()), fw::LPARAM(1));
}

fw::LRESULT SimWindow::WindowProc(fw::UINT message, fw::WPARAM, fw::LPARAM) {
  if (message == fw::WM_CLOSE) emit closed();
  return 0;
}

}  // namespace sim
