#pragma once

#include <QString>

#include "framework/WinTypes.h"

// The state of one connect progress bar.
struct ConnectProgressState {
  int lower = 0;
  int upper = 100;
  int pos = 0;
  int step = 10;
  QString text;  // the caption of the last step with a text
};

// Where the progress of a connect is shown. The connecting thread calls
// these in order for one registry key at a time; an implementation never
// touches a window there and never waits for the user-interface thread (it
// posts, and the window side applies the change on its own thread).
class ConnectProgressSink {
 public:
  virtual ~ConnectProgressSink() = default;
  // A bar for `key` appears in `rect` of the parent window, with a control id.
  virtual void ProgressCreated(int key, fw::HWND parent, const fw::RECT& rect, int controlId) = 0;
  virtual void ProgressChanged(int key, const ConnectProgressState& state) = 0;
  virtual void ProgressDestroyed(int key) = 0;
  // The connect waits for a reply that is late (text: what the operator is
  // told), or no longer (empty text); also before any bar exists. Called
  // while the connecting thread holds the communication lock: it only
  // stores the text (no post); the window side fetches it itself.
  virtual void ReplyWaiting(const QString& text) { (void)text; }
  // True once the one watching the progress asked to give the connect up;
  // read by the connecting thread between its waits.
  virtual bool CancelRequested() const { return false; }
};
