#include "sim/SimWindow.h"

#include <QFile>
#include <QFileInfo>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

#include "framework/CrossProcess.h"
#include "framework/Folders.h"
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

SimWindow::~SimWindow() {
  stopOwnerEvents();
  UnregisterHandle();
}

bool SimWindow::ReportReady(fw::HWND owner) {
  owner_ = owner;
  if (!Publish()) {
    ownerWatch_.start();
    return false;
  }
  const bool posted = fw::PostMessage(owner, fw::WM_DEMO_STARTED, fw::WPARAM(GetSafeHwnd()), fw::LPARAM(1));
  if (!watchOwnerEvents()) ownerWatch_.start();
  return posted;
}

bool SimWindow::watchOwnerEvents() {
  // A window goes either with its socket (unregistered: the file is
  // removed) or with its process (a crash leaves the file, whose process
  // then refuses). Both are events the simulator can sleep on, so neither
  // process wakes while the program lives; each event is confirmed with
  // one probe as the timer's look is.
  const QString folder = fw::GetRuntimeFolder();
  if (folder.isEmpty()) return false;
  // The folder is watched before the window is probed, so a removal right
  // after the probe is not missed.
  folderWatch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (folderWatch_ < 0 ||
      ::inotify_add_watch(folderWatch_, QFile::encodeName(folder).constData(),
                          IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF) < 0) {
    stopOwnerEvents();
    return false;
  }
  ownerProcess_ = fw::OpenHandleProcess(owner_, folder);
  if (ownerProcess_ < 0) {
    stopOwnerEvents();
    return false;
  }
  ownerSocket_ = QFile::encodeName(QFileInfo(fw::HandleSocketPath(folder, owner_)).fileName());
  processNotifier_ = std::make_unique<QSocketNotifier>(ownerProcess_, QSocketNotifier::Read);
  connect(processNotifier_.get(), &QSocketNotifier::activated, this, [this] { ownerMayBeGone(); });
  folderNotifier_ = std::make_unique<QSocketNotifier>(folderWatch_, QSocketNotifier::Read);
  connect(folderNotifier_.get(), &QSocketNotifier::activated, this, [this] {
    alignas(inotify_event) char buf[4096];
    bool owners = false;
    for (;;) {
      const ssize_t n = ::read(folderWatch_, buf, sizeof buf);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        // The owner's file, the folder itself, or events lost to a full
        // queue: look at the window.
        if ((e->mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) ||
            (e->len > 0 && std::strcmp(e->name, ownerSocket_.constData()) == 0))
          owners = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    if (owners) ownerMayBeGone();
  });
  return true;
}

void SimWindow::ownerMayBeGone() {
  if (fw::IsWindowGone(owner_)) {
    stopOwnerEvents();
    emit closed();
    return;
  }
  // Still there (a file of that name replaced, or no answer in time): the
  // events say no more than that, so it is probed from now on.
  stopOwnerEvents();
  ownerWatch_.start();
}

fw::LRESULT SimWindow::WindowProc(fw::UINT message, fw::WPARAM, fw::LPARAM) {
  if (message == fw::WM_CLOSE) emit closed();
  return 0;
}

void SimWindow::stopOwnerEvents() {
  processNotifier_.reset();
  folderNotifier_.reset();
  if (ownerProcess_ >= 0) ::close(ownerProcess_);
  if (folderWatch_ >= 0) ::close(folderWatch_);
  ownerProcess_ = -1;
  folderWatch_ = -1;
}

}  // namespace sim
