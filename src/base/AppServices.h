#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "framework/WinTypes.h"

class CConfigData;
class ConnectProgressProxy;
class ConnectProgressSink;

// What the instrument side, the workers and the panels reach of the
// application object without depending on it: the configuration store of
// the run and the few application members the connect operations share.
// One object per process; every member is safe from any thread.
class AppServices {
 public:
  static AppServices& Get();

  // The configuration store of the run (null while no application object
  // or test has set one). The registry inside it follows the store's own
  // threading rules.
  CConfigData* Config() const { return config_.load(); }
  void SetConfig(CConfigData* config) { config_.store(config); }

  // The settings file the file pane loaded last (connect mode 1 applies it).
  QString LoadedConfigFile() const;
  void SetLoadedConfigFile(const QString& path);

  // Where the connect pane shows the progress bar of each registry key, in
  // the parent window's client coordinates.
  fw::RECT ConnectProgressRect(int key) const;
  void SetConnectProgressRect(int key, const fw::RECT& rect);

  // The progress of the instrument being connected, or null; set and
  // cleared by the connect operations on their own thread, stepped by the
  // model drivers while they load.
  std::atomic<ConnectProgressProxy*> ConnectProgress{nullptr};

  // Where connect progress is shown (the connect pane installs its windows;
  // null in the batch mode and wherever nobody watches: nothing is shown).
  std::shared_ptr<ConnectProgressSink> ProgressSink() const;
  void SetProgressSink(std::shared_ptr<ConnectProgressSink> sink);

  // Writes the setting tree's [SETTINGINFO] section into a file; set by the
  // setting panel host (not set: nothing is written, true). False when the
  // section did not reach the file.
  void SetSaveSettingInfo(std::function<bool(const QString& file)> save);
  bool SaveSettingInfo(const QString& file) const;

  // The setting panel host's operations that the connect pane calls after a
  // connect or disconnect; set by the host (not set: nothing happens).
  // DestroySettingDialogs destroys every setting panel; CreateSettingDialog
  // builds the panels for the connected model; LoadSettingInfo reads the
  // [SETTINGINFO] section of a file (empty: the application settings file).
  struct SettingPanelHooks {
    std::function<void()> destroySettingDialogs;
    std::function<void()> createSettingDialog;
    std::function<void(const QString& file)> loadSettingInfo;
  };
  void SetSettingPanelHooks(SettingPanelHooks hooks);
  void DestroySettingDialogs() const;
  void CreateSettingDialog() const;
  void LoadSettingInfo(const QString& file) const;
  // The panel host's SETTINGINFO reader alone, and its reload of every
  // open panel from the instruments (equipment index, element) after a
  // settings file was loaded; each replaces only its own hook (not set:
  // nothing happens).
  void SetLoadSettingInfo(std::function<void(const QString& file)> load);
  void SetSyncAllSettingDialogs(std::function<void(int equipment, int element)> sync);
  void SyncAllSettingDialogs(int equipment, int element) const;
  // The panel host's active target: its instrument number (from 1; 0 all)
  // and element number; {0, 0} while no host or no button is active.
  void SetActiveSettingTarget(std::function<std::pair<int, int>()> target);
  std::pair<int, int> ActiveSettingTarget() const;

  // What the file pane asks of the application: the folder chooser (true
  // with the chosen folder in path; not set: cancelled), the setting
  // window's equipment index (not set: 0) and the release of the kept
  // setting views, so that the setting mode reloads its panels in full
  // next time (not set: nothing).
  struct FilePaneHooks {
    std::function<bool(fw::HWND owner, QString& path)> selectFolder;
    std::function<int()> settingEquipment;
    std::function<void()> releaseSettingViews;
  };
  void SetFilePaneHooks(FilePaneHooks hooks);
  bool SelectFolder(fw::HWND owner, QString& path) const;
  int SettingEquipment() const;
  void ReleaseSettingViews() const;

  // The panel host's loaded-once flag: set after the first reload of the
  // setting panels; the connect pane clears it on a disconnect so that the
  // next reload behaves as the first.
  std::atomic<bool> SettingLoadedOnce{false};

  // The connect pane's start choice: 0 "New Connection", 1 "Same Condition
  // as Loaded File", 2 "Same Condition as Last Execution". The pane writes
  // it whenever its choice changes; the setting pages read it to pick their
  // first view mode.
  std::atomic<int> ConnectStartMode{0};

  // Posts WM_EQUIPMENT_EXCEPTION (wParam kind, lParam 0) to the main window
  // when one exists and no such message is pending (AppState's
  // CommFailureReported, which the main window clears once it has handled
  // the message: one failure burst, one message); true when posted (while
  // the calling thread holds CommLock, once it lets go: AppState::Post).
  // Not while the calling thread connects an instrument (ConnectingScope):
  // a failure there is the connect's own, which its row reports as
  // "Connect Error".
  bool PostEquipmentException(fw::WPARAM kind);

 private:
  AppServices() = default;
  std::atomic<CConfigData*> config_{nullptr};
  mutable std::mutex mutex_;
  std::shared_ptr<ConnectProgressSink> sink_;            // guarded by mutex_
  QString loadedConfigFile_;                             // guarded by mutex_
  fw::RECT progressRects_[4] = {};                       // guarded by mutex_
  std::function<bool(const QString&)> saveSettingInfo_;  // guarded by mutex_
  SettingPanelHooks panelHooks_;                         // guarded by mutex_
  std::function<void(int, int)> syncAllSettingDialogs_;  // guarded by mutex_
  std::function<std::pair<int, int>()> activeTarget_;    // guarded by mutex_
  FilePaneHooks filePaneHooks_;                          // guarded by mutex_
};

// The configuration store of the run, as AppServices::Config.
inline CConfigData* AppConfig() { return AppServices::Get().Config(); }

// A connect or disconnect at work (docs/threads-and-ipc.md, "Data that
// several threads touch", rule 3): from its first change of the registry to
// its end it owns every registered model. While one runs, a thread that
// carries out none gets no model from the registry: CConfigData answers it
// as for entries without objects, so the window's readers answer as for no
// instrument and read nothing the work is writing. The count falls with
// release order and is read with acquire order: a thread that sees no work
// running sees what the works wrote.
//
// The plain form counts a work that the calling thread carries out (the
// registry's connect operations take one themselves). A work that a thread
// starts for another (the connect pane's worker) is counted by the starting
// thread before the worker runs, with OnAnotherThread, so that the starting
// thread never reads a model the worker may already be writing; such a
// scope may end on either thread. Scopes nest.
class ConnectWorkScope {
 public:
  struct OnAnotherThread {};
  ConnectWorkScope();
  explicit ConnectWorkScope(OnAnotherThread);
  ~ConnectWorkScope();
  ConnectWorkScope(const ConnectWorkScope&) = delete;
  ConnectWorkScope& operator=(const ConnectWorkScope&) = delete;

  // True while a work runs and the calling thread carries out none.
  static bool ExcludesThisThread();

 private:
  const bool carried_;
};

// While one lives, the calling thread is connecting its instruments: what
// fails in their loads fails the connect, which takes them offline and says
// so in their rows; no communication failure is posted besides. Scopes nest.
class ConnectingScope {
 public:
  ConnectingScope();
  ~ConnectingScope();
  ConnectingScope(const ConnectingScope&) = delete;
  ConnectingScope& operator=(const ConnectingScope&) = delete;
  static bool Active();

 private:
  bool outer_;
};
