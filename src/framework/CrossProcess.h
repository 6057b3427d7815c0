#pragma once

#include <QString>

#include "framework/WinTypes.h"

// Messages between processes of one user.
//
// A published handle's process listens on the Unix-domain socket
// "wnd-%08X" (the handle number) in the runtime folder. A sender connects,
// sends one frame and reads a one-word answer:
//   frame  (32 bytes, little-endian): u32 magic 0x4D575045 ("PEWM"),
//          u32 kind (1 post, 2 probe), u32 handle, u32 message,
//          u64 wParam, i64 lParam
//   answer (4 bytes, little-endian): u32 1 = the window exists (and a post
//          was queued for it), 0 = it does not
// Both ends check that the peer runs as the same user (SO_PEERCRED) and the
// sender checks that the socket file belongs to this user. One process-wide
// listener thread serves every published handle, so the answer does not wait
// for the window's own thread.
namespace fw {

// Starts listening for hwnd (a handle registered in this process) in folder,
// or in GetRuntimeFolder() when folder is empty. True when published (also
// when it already was).
bool PublishHandle(HWND hwnd, const QString& folder = QString());
// Stops listening and removes the socket. Safe for a handle never published.
void UnpublishHandle(HWND hwnd);
bool IsHandlePublished(HWND hwnd);

// Sends a message to a handle published by another process. False when no
// such window answers within the bound.
bool PostToForeignHandle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const QString& folder = QString());
// True when a window published under that number answers.
bool ProbeForeignHandle(HWND hwnd, const QString& folder = QString());

// What a probe of another process's handle found.
enum class ForeignHandle {
  Live,      // the window's process answered that it is a window
  Gone,      // no socket of this user under that number, a socket that
             // refuses (its process ended), or the answer "no window"
  NoAnswer,  // the process holds the socket but gave no answer within
             // kCrossProcessTimeoutMs: it may be busy, slowed down or stopped
};
ForeignHandle QueryForeignHandle(HWND hwnd, const QString& folder = QString());

// A descriptor that becomes readable when the process serving another
// process's window `hwnd` ends (a process descriptor, pidfd), taken from a
// probe that the window answered; -1 when it did not answer as a window or
// the system gives no such descriptor. The caller closes it. A watch on it
// sleeps until that process ends, where probes would wake both processes.
int OpenHandleProcess(HWND hwnd, const QString& folder = QString());

// The socket path of a handle in a folder.
QString HandleSocketPath(const QString& folder, HWND hwnd);

// Whether the peer of a connected Unix-domain socket runs as this process's
// user (SO_PEERCRED).
bool PeerIsThisUser(int fd);

// How long a sender waits for the other process to answer.
constexpr int kCrossProcessTimeoutMs = 2000;

}  // namespace fw
