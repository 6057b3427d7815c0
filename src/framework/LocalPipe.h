#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

#include "framework/SingleInstance.h"

// A message pipe between the program and a companion program of the same
// user: two Unix-domain sockets in the runtime folder, mode 0600,
// "<name>_IN" (the companion writes, the program reads) and "<name>_OUT"
// (the program writes, the companion reads). Every transfer is one message
// of kMessageSize bytes; the reader gathers split writes into whole
// messages. Only peers running as this user are served (SO_PEERCRED).
//
// One server per name: a lock file "<name>.lock" is held while the pipe
// exists, so a second program (or a second object) cannot create a pipe of
// the same name. Sockets left by a crashed server are replaced.
//
// The reader thread accepts one companion on "_IN" at a time and calls
// `received` for each whole message. When that companion goes away it calls
// `closed` once and ends; the owner then closes the pipe and creates it
// again. A companion connects to "_OUT" whenever it likes; Write sends to the
// newest one.
namespace fw {

class LocalPipe {
 public:
  static constexpr std::size_t kMessageSize = 1040;
  using Message = std::array<unsigned char, kMessageSize>;

  struct Handlers {
    // On the reader thread, for each whole message.
    std::function<void(const Message&)> received;
    // On the reader thread, once, when the companion on "_IN" went away;
    // the reader ends after it.
    std::function<void()> closed;
  };

  LocalPipe() = default;
  LocalPipe(const LocalPipe&) = delete;
  LocalPipe& operator=(const LocalPipe&) = delete;
  ~LocalPipe();

  // Creates both sockets under `name` in `folder` (empty: the runtime
  // folder) and starts the reader. False when another server holds the name,
  // the folder is not private, the name is too long for a socket address or
  // a socket cannot be made; nothing is left behind then.
  bool Create(const QString& name, Handlers handlers, const QString& folder = QString());
  // Ends the reader (returns only once it can no longer call a handler; not
  // to be called from a handler), closes the connections, removes the
  // sockets and gives the name up. Nothing happens when not created.
  void Close();
  bool IsOpen() const { return inListen_ >= 0; }

  // Sends one message to the companion on "_OUT". False when the pipe is
  // not created; true otherwise, whether or not a companion took it (a
  // companion that does not read within 1 s, or is gone, is dropped).
  bool Write(const Message& message);

  // "<folder>/<name>_IN" and "<folder>/<name>_OUT".
  static QString SocketPath(const QString& folder, const QString& name, bool inbound);

 private:
  void readerLoop();

  Handlers handlers_;
  SingleInstanceLock lock_;
  QString inPath_;
  QString outPath_;
  int inListen_ = -1;
  int outListen_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
  std::mutex outMutex_;
  int outClient_ = -1;  // guarded by outMutex_
};

}  // namespace fw
