#pragma once

#include "framework/ui/CmdUI.h"
#include "framework/ui/UiTypes.h"

// Command states: what a command's elements (toolbar buttons, menu items)
// show is asked of the frame that owns the command (FrameWnd::UpdateCommand)
// and applied to them. Toolbars are brought up to date by a pass of their
// frame after something a state depends on may have changed, menu items
// just before their menu opens.
namespace fw {

class FrameWnd;
class Menu;
class Wnd;

// A window whose elements show command states (a toolbar). Every target
// is listed while it lives (user-interface thread only), so that the idle
// pass visits the few targets instead of every widget of the frame.
class CommandStateTarget {
 public:
  CommandStateTarget();
  CommandStateTarget(const CommandStateTarget&) = delete;
  CommandStateTarget& operator=(const CommandStateTarget&) = delete;
  virtual ~CommandStateTarget();
  // Asks `frame` for each of its commands and shows the answers.
  virtual void UpdateCommandStates(FrameWnd* frame) = 0;
};

// The state of ui.Id() as the frames above `wnd` see it: the nearest frame
// (wnd itself when it is one) first, then the frames around it. True when
// one of them owns the command.
bool QueryCommandState(Wnd* wnd, CmdUI& ui);

// Every item of the menu and its sub-menus with a command id gets the state
// the frames of `owner` give it (grayed, checked, text); items nobody owns
// stay as they are.
void UpdateMenuCommandStates(Menu& menu, Wnd* owner);

// Every command-state window inside the frame's window is updated.
void UpdateCommandStates(FrameWnd* frame);

// The idle pass: UpdateCommandStates of the frame, while the frame's window
// lives, once the user-interface thread has handled what can change a
// command's state and has nothing more to do: a window message (a command,
// a notification, a thread's notice, a timer), a call queued to it from
// another thread, or the user's input. Nothing runs while nothing happens.
// Passes come at most every minIntervalMs (again: the interval changes).
void StartIdleCommandUpdates(FrameWnd* frame, int minIntervalMs = 200);

// Asks for the idle pass of every frame that has one, as a handled message
// does (for a change that comes another way; from any thread).
void RequestCommandUpdates();

// Called for every window message a window of the user-interface thread
// handles: asks for the idle pass (see StartIdleCommandUpdates).
void NoteHandledMessage();

// Passes the idle pass has run since the program started (to see that
// nothing runs while nothing happens).
long long IdleCommandUpdatePasses();

}  // namespace fw
