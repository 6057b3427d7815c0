#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "framework/UiConstants.h"
#include "framework/ui/UiTypes.h"

// Message boxes and prompts: one service for the whole program.
//
// - On the UI thread a box is shown modally and its button id returned
//   (IDOK, IDYES, IDNO, IDCANCEL...).
// - From any other thread the box is shown on the UI thread and the calling
//   thread waits for the answer; the wait ends early (with the box's cancel
//   answer) when the program shuts down (ShutdownMessageBoxes, also called
//   when the application quits).
// - In the windowless (batch) mode nothing is shown and nothing waits: the
//   box is logged and answered with its default button. The same happens
//   when there is no display to show it on (offscreen platform, no
//   QApplication), so no run and no test can block on a box.
// - A test hook sees every box (on the UI thread) and scripts its answer.
namespace fw {

class Wnd;

struct MessageBoxRequest {
  QString text;
  QString caption;
  UINT type = MB_OK;  // MB_* buttons, icon, default button, modality
  HWND owner = 0;
  bool fromWorker = false;  // asked by a thread other than the UI thread
};

struct MessageBoxRecord {
  MessageBoxRequest request;
  int answer = 0;
  // How it was answered: "hook", "default" (windowless, no display) or
  // "user" (a real box).
  QString how;
  bool onUiThread = false;  // the box (or hook) ran on the UI thread
};

// Shows a box; any thread. The caption is the program's caption when empty
// (SetMessageBoxCaption).
int MessageBox(const QString& text, const QString& caption, UINT type, HWND owner = 0);
int MessageBox(const QString& text, const QString& caption, UINT type, Wnd* owner);
void SetMessageBoxCaption(const QString& caption);

// The windowless (batch) mode: a process-wide switch set by main.
void SetWindowlessMode(bool windowless);
bool IsWindowlessMode();
// True when boxes and modal loops cannot be shown to anyone (windowless
// mode, no QApplication, or the offscreen/minimal platform).
bool IsHeadless();

// Test hook: called on the UI thread for every box; returns the answer.
// nullptr removes it.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxHook(MessageBoxHook hook);

// Boxes answered without a person (hook or default), oldest first; the
// last 200 are kept. Take empties the list.
std::vector<MessageBoxRecord> TakeMessageBoxRecords();

// Ends every wait of a worker for a box (they get the cancel answer) and
// makes later calls from workers answer at once. Called at shutdown.
void ShutdownMessageBoxes();
// Undoes ShutdownMessageBoxes (tests).
void ResetMessageBoxShutdown();

}  // namespace fw
