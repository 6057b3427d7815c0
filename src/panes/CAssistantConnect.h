#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

#include "base/AppServices.h"
#include "base/HandedConnectWork.h"
#include "controls/CGroupBoxEx.h"
#include "controls/CIconButton.h"
#include "controls/CListCtrlEx.h"
#include "controls/CStaticIcon.h"
#include "framework/WorkerThread.h"
#include "framework/ui/Frames.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/ManualSearch.h"
#include "panes/CConnectGraph.h"
#include "panes/CDlgWaitCmd.h"

class CConnectWaitDlg;
class ConnectProgressWindows;

// The connect pane (form 147), the view of the connect mode: how to connect
// (a new connection, or the instruments of a settings file), the interface,
// the searches, the checked list of instruments and the online button that
// connects or disconnects them on a worker, with the connection diagram at
// the right.
//
// The view manager makes and destroys the pane with the mode; what must
// survive a visit lives in the application's connect fields
// (CAppInterface) and in the two row lists below.
class CAssistantConnect : public fw::FormView {
 public:
  CAssistantConnect();
  ~CAssistantConnect() override;
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CAssistantConnect"); }

  // The rows of the last new connection and of the last connection with a
  // settings file's instruments; a pane restoring after a lost connection
  // (PaneRestorePending) reloads the registry's rows first.
  static std::vector<ConnectionSetting> NewConnectionRows;
  static std::vector<ConnectionSetting> SameConditionRows;
  static bool PaneRestorePending;

  void OnInitialUpdate() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- Handlers ----
  void OnBnClickedRadioNewConnection();
  void OnBnClickedRadioLoadedFile();
  void OnBnClickedRadioLastExecution();
  void OnBnClickedRadioInterface(fw::UINT id);
  void OnBnClickedButtonSearch();
  void OnBnClickedButtonManualSearch();
  void OnBnClickedButtonCommSetting();
  void OnBnClickedButtonOnline();
  void OnBnClickedButtonUp();
  void OnBnClickedButtonDown();
  void OnBnClickedCheckSyncMeasure();
  void OnLvnItemchangedListEquipment(fw::NMHDR* header, fw::LRESULT* result);
  void OnLvnColumnclickListEquipment(fw::NMHDR* header, fw::LRESULT* result);
  void OnTimer(fw::UINT_PTR id) override;
  void OnSize(fw::UINT type, int cx, int cy) override;
  void OnDestroy() override;

  // ---- Operations ----
  void updateCaptions();
  void layoutControls();
  void reloadRowsFromRegistry();
  void updateEquipmentList(bool fitColumns);
  void updateStatusColumn(bool online);
  void updateControls();
  void updateGraph();
  void loadRowsFromFile(const QString& file);
  void searchDevices();
  void afterSearch(int count);
  void sortList(int column);
  void showSortMarks();

  // ---- The online connection ----
  bool resolveEtherAddresses();
  bool verifyRowsFound();
  void registerCheckedRows();
  // The worker's body (no widget): connect or disconnect; the result. An
  // exception is logged and reported (a connect as failed, a disconnect as
  // done with the registry cleared). The worker posts WM_CONNECT_DONE with
  // it once its hold of the work (work_) has ended.
  bool ConnectThreadProc();
  void OnConnectDone(bool result);
  // The program ends: a connect or disconnect under way is given up (its
  // waits for replies end within a slice) and waited for, so that nothing
  // else uses the instruments' registry meanwhile. False when the worker
  // did not end within its bound.
  bool EndWork();
  // The connect waits for a late reply (the text the operator reads) or no
  // longer (empty): the wait notice with its Cancel comes and goes.
  void OnReplyWaiting(const QString& text);

  // ---- State (read by the tests) ----
  const std::vector<ConnectionSetting>& Rows() const { return rows_; }
  bool Online() const { return online_; }
  bool Busy() const { return busy_; }
  int Condition() const { return conditionRadio_; }
  int Interface() const { return interfaceRadio_; }
  CListCtrlEx& List() { return list_; }
  CConnectGraph& Graph() { return graph_; }
  const int* SortStates() const { return sortStates_; }
  ManualSearchParams& SearchParams() { return manualParams_; }
  // How many connect or disconnect workers this pane started.
  int WorkersStarted() const { return workersStarted_; }
  // The wait notice while it is up, else null.
  CConnectWaitDlg* WaitNotice() const;
  // How often the wait notice was put up since the pane was made.
  int WaitNoticesShown() const { return waitNoticesShown_; }

  // Status texts of the list's third column by ConnectState.
  static QString StatusText(int state);

 private:
  // While a connect runs: fetches what it waits for (the connecting thread
  // only stores it).
  static constexpr fw::UINT_PTR kWaitTimer = 2;
  static constexpr fw::UINT kWaitTimerMs = 200;
  // How long the program's end waits for a given-up connect.
  static constexpr fw::DWORD kEndWorkWaitMs = 60000;

  QString addressText(const ConnectionSetting& row) const;
  void setButtonText();
  bool anyItemChecked() const;
  void enableList(bool enable);
  void storeRows();
  int interfaceToSearch() const { return interfaceRadio_; }

  bool online_ = false;
  std::vector<ConnectionSetting> rows_;
  QString startText_ = QStringLiteral("Start Online Connection");
  QString stopText_ = QStringLiteral("Stop Online Connection");
  QString columnTitles_[3] = {QStringLiteral("Model"), QStringLiteral("Serial"), QStringLiteral("Status")};
  int previousInterface_ = 0;
  int conditionRadio_ = 0;
  int interfaceRadio_ = 0;
  int syncCheck_ = 0;
  CDlgWaitCmd waitCmd_;
  ManualSearchParams manualParams_{};
  bool busy_ = false;
  bool warnIfNone_ = true;
  int sortStates_[3] = {};
  int workersStarted_ = 0;
  int waitNoticesShown_ = 0;

  CStaticIcon titles_[3];
  CGroupBoxEx groups_[3];
  CIconButton upButton_, downButton_;
  CListCtrlEx list_;
  CConnectGraph graph_;
  // The worker's connect or disconnect, counted on this thread from before
  // the worker starts until this thread takes its end (OnConnectDone).
  // Declared before the worker, which goes first.
  HandedConnectWork work_;
  std::unique_ptr<fw::WorkerThread> worker_;
  std::shared_ptr<ConnectProgressWindows> progress_;
  std::unique_ptr<CConnectWaitDlg> waitNotice_;
};
