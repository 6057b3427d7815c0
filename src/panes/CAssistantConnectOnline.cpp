// The connect pane's online button: the checks before a connection with a
// settings file's instruments, the registration of the checked rows, the
// connect worker and its completion on the user-interface thread.
#include <QApplication>
#include <QFile>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <exception>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelAbilities.h"
#include "panes/CAssistantConnect.h"
#include "panes/CConnectWaitDlg.h"
#include "panes/ConnectProgressWindows.h"
#include "panes/PaneShared.h"

namespace {

void LogOnline(const QString& text) {
  WriteAppLog(QString(), QStringLiteral("CAssistantConnect"), QStringLiteral("OnBnClickedButtonOnline"), text,
              QString(), LogDebug);
}

// The main window's wait cursor and mouse hold while a worker runs.
void HoldMainWindow(bool hold) {
  QWidget* main = nullptr;
  if (fw::Wnd* w = fw::GetMainWnd()) main = w->GetWidget();
  // Qt keeps override cursors on a stack, so each call with true needs one with false. The cursor
  // part runs even when there is no main window, which keeps the two calls balanced.
  if (hold) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (main) main->grabMouse();
  } else {
    if (main) main->releaseMouse();
    QApplication::restoreOverrideCursor();
  }
}

// The main window's hold of the mouse alone (the wait notice must take
// clicks while it is up).
void HoldMainWindowMouse(bool hold) {
  fw::Wnd* w = fw::GetMainWnd();
  QWidget* main = w ? w->GetWidget() : nullptr;
  if (!main) return;
  if (hold)
    main->grabMouse();
  else
    main->releaseMouse();
}

}  // namespace

// A notice that was closed but is still owned counts as none, so the caller gets null unless the
// notice is open now.
CConnectWaitDlg* CAssistantConnect::WaitNotice() const {
  return waitNotice_ && waitNotice_->IsOpen() ? waitNotice_.get() : nullptr;
}

// A text opens or updates the notice, an empty text closes it. The mouse hold taken when the
// worker started follows the notice: it is let go as the notice opens and taken again as it
// closes.
void CAssistantConnect::OnReplyWaiting(const QString& text) {
  // Only a connect of this pane that still runs is waited for.
  if (!busy_ || !worker_ || !online_) return;
  if (progress_) progress_->ShowWaitText(text);
  if (!text.isEmpty()) {
    if (!waitNotice_) {
      // Made on the first text of a connect and reused for the later ones.
      waitNotice_ = std::make_unique<CConnectWaitDlg>(fw::GetMainWnd());
      waitNotice_->OnCancelPressed = [this] {
        WriteAppLog(QString(), QStringLiteral("CAssistantConnect"), QStringLiteral("OnCancelPressed"),
                    QStringLiteral("Cancel"), QString(), LogInformation);
        // The press only passes the request on. The pane stays busy until the worker's end arrives
        // in OnConnectDone.
        if (progress_) progress_->RequestCancel();
      };
    }
    const bool wasOpen = waitNotice_->IsOpen();
    // After a press of Cancel later texts no longer change the notice, and a repeated text needs
    // no update.
    if (wasOpen && (waitNotice_->CancelPressed() || waitNotice_->MessageText() == text)) return;
    waitNotice_->ShowText(text);
    if (!wasOpen) {
      // The count and the release belong to the change from closed to open, so a new text on an
      // open notice leaves both alone.
      ++waitNoticesShown_;
      HoldMainWindowMouse(false);
    }
  } else if (waitNotice_ && waitNotice_->IsOpen() && !waitNotice_->CancelPressed()) {
    // The reply came: the connect goes on as before.
    waitNotice_->Close();
    HoldMainWindowMouse(true);
  }
}

// Rebuilds the registry and numbers the checked rows only: with rows checked, unchecked, checked
// the keys are 0 and 1, not 0 and 2. OnConnectDone counts the same way to match rows with their
// records.
void CAssistantConnect::registerCheckedRows() {
  CConfigData* cfg = AppConfig();
  if (!cfg) return;
  cfg->ClearEquipments();
  int k = 0;
  for (const ConnectionSetting& row : rows_)
    if (row.Enable) cfg->CreateEquipment(k++, row, false);
}

// True only when the search found the serial of every row and each row took the found IP. False
// also covers the cases without a search: condition 0, no rows, a first row with another WireKind,
// or a PreConnect that succeeded.
bool CAssistantConnect::resolveEtherAddresses() {
  if (conditionRadio_ == 0 || rows_.empty() || rows_.front().WireKind != 1) return false;
  CConfigData* cfg = AppConfig();
  if (!cfg) return false;
  // This registration serves the PreConnect attempt alone and is cleared right after it, whatever
  // the outcome.
  registerCheckedRows();
  const bool answered = ConnectRegistry::PreConnect();
  cfg->ClearEquipments();
  if (answered) return false;

  // The search runs on a worker while the wait dialog shows here; the
  // dialog's end is the worker's completion.
  if (conditionRadio_ == 2) waitCmd_.ShowAbort = true;
  // Cleared before the search starts, so that a cancel of an earlier search does not carry over.
  AppState::Get().SearchCancelRequested = false;
  std::vector<ConnectionSetting> found;
  // The worker writes into found by reference and the loop below reads it, so Run may return only
  // after the worker has ended.
  waitCmd_.Run(waitCmd_.ShowAbort, [&found] {
    CEquipment scratch;
    scratch.SearchEquipment(found, 1, false, kNoSearchCap);
  });
  for (ConnectionSetting& row : rows_) {
    const auto it =
        std::find_if(found.begin(), found.end(), [&row](const ConnectionSetting& f) { return f.Serial == row.Serial; });
    // One missing serial ends the loop. Rows before it keep the address they were just given.
    if (it == found.end()) return false;
    row.IP = it->IP;
  }
  return true;
}

// Searches on the chosen interface and asks for every row by serial number, checked or not.
// Condition 0 has nothing to verify and passes at once.
bool CAssistantConnect::verifyRowsFound() {
  if (conditionRadio_ == 0) return true;
  std::vector<ConnectionSetting> found;
  CEquipment scratch;
  scratch.SearchEquipment(found, interfaceRadio_, false, 100);
  for (const ConnectionSetting& row : rows_) {
    const bool present =
        std::any_of(found.begin(), found.end(), [&row](const ConnectionSetting& f) { return f.Serial == row.Serial; });
    if (!present) return false;
  }
  return true;
}

// Switches between online and offline. Once busy_ is set, a path must either lead to
// WM_CONNECT_DONE, whose handler clears it, or clear it here; otherwise the button stays dead.
void CAssistantConnect::OnBnClickedButtonOnline() {
  LogOnline(QStringLiteral("Start"));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Gives the cursor back on every return path. HoldMainWindow pushes an entry of its own, so the
  // wait cursor stays on after this handler has returned.
  struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
  UpdateData(true);
  if (!anyItemChecked()) {
    LogOnline(QStringLiteral("No Equipment"));
    return;
  }
  if (busy_) return;
  // Set ahead of the checks, which can take long and show a dialog, so that a second click
  // meanwhile ends at the test above.
  busy_ = true;
  if (!online_) {
    if (resolveEtherAddresses()) {
      if (!verifyRowsFound()) {
        ShowMessageBox(CAppInterface::AppText(516), fw::MB_ICONERROR, this);
        busy_ = false;
        enableList(true);
        return;
      }
      updateEquipmentList(true);
      updateControls();
    } else {
      enableList(true);
    }
  }
  // Asked again, because the list may have been refreshed since the first test.
  if (anyItemChecked()) {
    // Flipped before the worker starts: ConnectThreadProc reads online_ to choose between connect
    // and disconnect, and OnConnectDone flips it back after a failure.
    online_ = !online_;
    if (CConfigData* cfg = AppConfig()) cfg->DebugSetting.Equipment = modelkind::None;
    CAppInterface::Get()->SetConnectCursorFlag(true);
    EnableWindow(false);
    HoldMainWindow(true);
    // The worker's connect or disconnect owns the models from here on:
    // counted on this thread before the worker runs, so that this thread
    // reads nothing of a model the worker may be writing, and ended here
    // when this thread takes the worker's end.
    work_.Begin();
    // Connect registers the rows on this thread: the registry changes only
    // here and on the worker, never on both at once.
    if (online_) registerCheckedRows();
    if (progress_) progress_->Reset();
    // A notice left from the last connect must go, or its pressed Cancel would keep OnReplyWaiting
    // from showing the texts of this one.
    waitNotice_.reset();
    if (online_) SetTimer(kWaitTimer, kWaitTimerMs);
    worker_ = std::make_unique<fw::WorkerThread>(QStringLiteral("ConnectThreadProc"));
    ++workersStarted_;
    const fw::HWND self = GetSafeHwnd();
    // Shared by both closures, so the result outlives this handler. The second closure posts it to
    // the window, which moves the completion to the user-interface thread.
    auto result = std::make_shared<bool>(false);
    if (!worker_->Start(
            work_.ForWorker([this, result] { *result = ConnectThreadProc(); },
                            [self, result] { fw::PostMessage(self, fw::WM_CONNECT_DONE, 0, *result ? 1 : 0); }))) {
      // No worker will report back, so the failure is posted from here. OnConnectDone then
      // releases the window, flips online_ back and clears busy_ as after a failed connect.
      work_.End();
      fw::PostMessage(self, fw::WM_CONNECT_DONE, 0, 0);
    }
  } else {
    busy_ = false;
  }
  LogOnline(QStringLiteral("End"));
}

// Runs on the worker. Exceptions of the registry calls are logged and stopped here; a connect that
// throws counts as failed.
bool CAssistantConnect::ConnectThreadProc() {
  bool result = false;
  if (online_) {
    try {
      result = ConnectRegistry::Connect(conditionRadio_, interfaceRadio_, graph_.GetSafeHwnd());
    } catch (const std::exception& e) {
      WriteAppLog(QString(), QStringLiteral("CAssistantConnect"), QStringLiteral("ConnectThreadProc"),
                  QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
      result = false;
    } catch (...) {
      WriteAppLog(QString(), QStringLiteral("CAssistantConnect"), QStringLiteral("ConnectThreadProc"),
                  QStringLiteral("Exception"), QString(), LogError);
      result = false;
    }
  } else {
    try {
      ConnectRegistry::SaveAndDisconnectAll(false);
    } catch (...) {
      WriteAppLog(QString(), QStringLiteral("CAssistantConnect"), QStringLiteral("ConnectThreadProc"),
                  QStringLiteral("Exception"), QStringLiteral("SaveAndDisconnectAll"), LogError);
    }
    // The registry is emptied and the disconnect reported as done even when saving threw, so the
    // pane goes offline in either case.
    if (CConfigData* cfg = AppConfig()) cfg->ClearEquipments();
    result = true;
  }
  return result;
}

// Asks the worker to stop and waits at most kEndWorkWaitMs. False means that it still runs and
// still uses this pane.
bool CAssistantConnect::EndWork() {
  if (!worker_) return true;
  const auto log = [](const QString& description, LogLevel level) {
    WriteAppLog(QString(), QStringLiteral("CAssistantConnect"), QStringLiteral("EndWork"), description,
                QStringLiteral("ConnectThreadProc"), level);
  };
  log(QStringLiteral("Cancel"), LogInformation);
  if (progress_) progress_->RequestCancel();
  if (worker_->Join(kEndWorkWaitMs)) {
    // Its end may never be taken now: the window's hold goes with it.
    work_.End();
    return true;
  }
  log(QStringLiteral("Time Out"), LogError);
  return false;
}

// Takes the end of both directions; online_ tells which one it was. The worker and the window's
// holds are ended first, then a failure leaves early and a success refreshes the views, dialogs
// and rows.
void CAssistantConnect::OnConnectDone(bool result) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
  // The message is posted from the worker itself, so the thread may still be finishing when it
  // arrives. It is joined before its object goes.
  if (worker_) {
    worker_->Join(60000);
    worker_.reset();
  }
  // The window reads the models again from here on, all at once.
  work_.End();
  KillTimer(kWaitTimer);
  if (waitNotice_) waitNotice_->Close();
  if (progress_) progress_->ShowWaitText(QString());
  HoldMainWindow(false);
  CAppInterface& app = *CAppInterface::Get();
  CConfigData* cfg = AppConfig();
  updateStatusColumn(online_);
  if (!result) {
    online_ = !online_;
    app.SetConnectCursorFlag(false);
    EnableWindow(true);
    setButtonText();
    busy_ = false;
    return;
  }
  app.SetSettingEquipment();
  app.SetMeasureEquipment(0);
  app.MeasureBarRefreshRequest = true;
  if (online_ && cfg) {
    // The condition decides what the views start from: 0 drops the stored layouts, 1 takes the
    // loaded settings file, and 2 the last condition file, or an empty name if LastIniExists
    // denies it.
    switch (conditionRadio_) {
      case 0: {
        cfg->LoadMeasureViewSettings(QStringLiteral("dummy"), true, nullptr);
        cfg->LoadAnalyzeViewSettings(QStringLiteral("dummy"), true, nullptr);
        app.ClearOpenMeasureViews();
        cfg->TreeColumnWidths.clear();
        cfg->TreeExpandStates.clear();
        QFile::remove(cfg->MeasureLayoutPath);
        QFile::remove(cfg->AnalyzeLayoutPath);
        cfg->DeleteViewLayout(QString());
        cfg->DeleteAnalyzeViewLayout(QString());
        UpdateData(true);
        // Key 0 gets 0 and each further model 1, so three instruments get 0, 1, 1. UpdateData
        // above brings in the current state of the check box.
        if (syncCheck_) {
          for (int key = 0; key < kMaxEquipments; ++key)
            if (CEquipment* model = cfg->GetEquipmentModel(key)) model->SetSyncMeasure(key == 0 ? 0 : 1);
        }
        break;
      }
      case 1: {
        const QString file = AppServices::Get().LoadedConfigFile();
        cfg->LoadMeasureViewSettings(file, true, nullptr);
        cfg->LoadAnalyzeViewSettings(file, true, nullptr);
        break;
      }
      default: {
        const QString file = cfg->LastIniExists() ? cfg->LastConditionFilePath : QString();
        cfg->LoadMeasureViewSettings(file, true, nullptr);
        cfg->LoadAnalyzeViewSettings(file, true, nullptr);
        break;
      }
    }
    cfg->WriteEquipmentSection(QString());
  }
  app.ClearMeasureData(0);
  // Sent, not posted: the main window has handled the update before the controls below are set.
  if (fw::HWND main = AppState::Get().MainWindow.load()) fw::SendMessage(main, fw::WM_UPDATE_ASSISTANT, 0, 0);
  updateControls();
  setButtonText();

  AppServices& services = AppServices::Get();
  if (online_) {
    services.DestroySettingDialogs();
    services.CreateSettingDialog();
    if (conditionRadio_ == 1) {
      services.LoadSettingInfo(services.LoadedConfigFile());
    } else if (conditionRadio_ == 2 && cfg) {
      const QString last = cfg->LastConditionFilePath;
      // Opened only to learn whether the file can be read; if not, an empty name is passed on.
      QFile probe(last);
      services.LoadSettingInfo(!last.isEmpty() && probe.open(QIODevice::ReadOnly) ? last : QString());
    }
  } else {
    services.DestroySettingDialogs();
    app.CloseModeViews(1, 0);
    services.SettingLoadedOnce = false;
  }

  int k = 0;
  // k follows the numbering of registerCheckedRows, so unchecked rows are passed over without
  // counting.
  for (ConnectionSetting& row : rows_) {
    if (!row.Enable) continue;
    row.Connected = online_;
    ConnectionSetting record;
    if (cfg && cfg->GetEquipmentInfo(k, record)) {
      row.Identification = record.Identification;
      row.Option = record.Option;
      // Emptied only once a first record was read, so a pass that finds none keeps the rows of the
      // last connect.
      if (k == 0) SameConditionRows.clear();
      record.Connected = false;
      SameConditionRows.push_back(record);
      ++k;
    }
  }

  if (online_ && cfg) {
    // One warning is enough for all instruments, so the loop ends at the first that needs it.
    for (const auto& [key, entry] : cfg->GetEquipmentEntries()) {
      CEquipment* eq = entry.Equipment;
      if (key >= kMaxEquipments || !eq) continue;
      if (AbilitiesOf(entry.EqID).equipment.repairedSettingsFlag && eq->GetLoadFlag()) {
        ShowMessageBox(GetLangText(17, 1038), fw::MB_ICONWARNING, this);
        break;
      }
    }
  }

  storeRows();
  updateGraph();
  app.SetConnectCursorFlag(false);
  EnableWindow(true);
  busy_ = false;
}
