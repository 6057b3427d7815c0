#pragma once

#include "framework/WinTypes.h"

struct ConnectionSetting;

// Connecting, checking, saving and disconnecting every instrument of the
// equipment registry (keys 0 to 3) in one call. The operations work on the
// registry of the configuration store of the run (AppServices::Config()),
// never on an instrument object of the caller's.
//
// Threads: Connect, SaveAndDisconnectAll and AccessCommSetting run on the
// connect pane's worker and the search worker; the batch Connect and
// DisconnectAll on the batch start-up; SaveAndDisconnectAll also on the
// user-interface thread at shutdown. None of them touches a window: progress
// goes to the installed progress sink, message boxes through the prompt
// service.
//
// Each operation but AccessCommSetting (which works on objects of its own)
// is a connect work for its whole run (ConnectWorkScope): while it runs, a
// thread that does not carry it out gets no model from the registry.
//
// Log entries: prefix "", class "CEquipment", the operation's name.
class ConnectRegistry {
 public:
  // Connect modes.
  enum { ModeInstrument = 0, ModeConfigFile = 1, ModeLastCondition = 2 };

  // Opens, prepares and loads every enabled instrument over `wireKind`:
  // mode 1 then applies the settings file the file pane loaded, mode 2 the
  // last-condition file (the application settings file when there is none).
  // One progress bar per instrument in the parent window while it loads.
  // True when every enabled instrument connected; otherwise every
  // instrument is saved and disconnected again (a failed mode 2 leaves the
  // last-condition file it read as it was). An instrument that fails once
  // its numeric items were made (InitializeSetting on) is saved too before
  // it is let go, so that it gets its own items back.
  static bool Connect(int mode, int wireKind, fw::HWND parent);
  // The batch variant: no progress, no files; on any failure every
  // instrument is disconnected without saving.
  static bool Connect(int wireKind);
  // True when every enabled instrument answers with its recorded serial
  // number over Ethernet; each is closed again.
  static bool PreConnect();
  // Reads (read) or writes one instrument's own communication settings
  // through a temporary object; true when the device could be opened.
  static bool AccessCommSetting(ConnectionSetting* record, bool read);
  // Every connected instrument writes the last-condition file (those whose
  // model keeps settings files), saves and is disconnected. Stops at the
  // first missing key. False, after telling the operator (text 504), when
  // the last-condition file could not be written whole: the previous one
  // stays.
  static bool SaveAndDisconnectAll(bool keepCommSettings);
  // Every connected instrument is disconnected without saving. Stops at the
  // first missing key. Always true.
  static bool DisconnectAll();

 private:
  // Save() and EqDisconnect of every connected instrument, with no file
  // written: the end of a connect whose last-condition file stays as it is.
  static void DisconnectSaving();
};
