#pragma once

#include <functional>

// The wait cursor for the length of a long step (a language load). The
// window side installs what shows and ends it (SetBusyCursorHandler); without
// a handler nothing is shown. Only the thread the handler accepts (the
// user-interface thread) shows the cursor: the handler's show answers
// whether it did.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  bool shown_ = false;
};

// show: true when the cursor is now shown; hide ends one shown cursor.
void SetBusyCursorHandler(std::function<bool()> show, std::function<void()> hide);
