#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/LocalPipe.h"
#include "framework/WinTypes.h"

// One message of a side-tool pipe: always 1040 bytes, little-endian.
struct PipeMessage {
  static constexpr std::size_t kSize = fw::LocalPipe::kMessageSize;
  std::int32_t Zero = 0;      // 0 in every message the viewer sends
  std::int32_t Code = 0;      // PipeCode
  std::int32_t Unused = 0;    // not set by the viewer
  std::int32_t Language = 0;  // code 11: the viewer's language index

  fw::LocalPipe::Message Encode() const;
  // The code of a received message (offset 4).
  static std::int32_t CodeOf(const unsigned char* message);
};

// A side tool's named pipe pair: "<name>_IN", which the tool writes, and
// "<name>_OUT", which the tool reads (fw::LocalPipe in the runtime folder).
// What the tool sends reaches the owner window on the user-interface thread,
// as a synchronous WM_PIPE_MESSAGE-style call of the callback with a copy of
// the message; when the tool goes away WM_PIPE_CLOSED (0, tool index) is
// posted to the owner. Nothing of a pipe instance reaches the owner after
// its Close.
class CPelmoraPipe {
 public:
  // Called on the user-interface thread with the owner and the message.
  using Callback = void (*)(fw::HWND owner, const unsigned char* message);

  CPelmoraPipe() = default;
  CPelmoraPipe(const CPelmoraPipe&) = delete;
  CPelmoraPipe& operator=(const CPelmoraPipe&) = delete;
  virtual ~CPelmoraPipe();

  // Stores the name; the server is the local machine's (".") on this
  // platform and only kept for the path text.
  void SetName(const QString& name, const QString& server);
  const QString& Name() const { return name_; }
  // Creates the pair and starts its reader; false without a callback or
  // when the pipes cannot be made (another viewer holds the name).
  bool Create(Callback callback, int tool, fw::HWND owner);
  // Ends the reader and closes everything; always true.
  bool Close();
  // Sends one message to the tool; false when the pipe does not exist.
  bool Write(const PipeMessage& message);
  bool IsCreated() const { return pipe_.IsOpen(); }

 private:
  QString name_;
  QString path_ = QStringLiteral("\\\\.\\PIPE\\");
  bool created_ = false;
  fw::LocalPipe pipe_;
  // Cleared by Close: deliveries still queued for the user-interface thread
  // are dropped.
  std::shared_ptr<std::atomic<bool>> alive_;
};
