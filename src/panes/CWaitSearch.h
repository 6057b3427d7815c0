#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

#include "framework/WorkerThread.h"
#include "framework/ui/Dialog.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/ManualSearch.h"

class CDlgWaitThread;

// The small topmost dialog (394) shown while instruments are searched:
// "Searching for equipment.", an animated strip and an optional Abort
// button, which asks the search to stop (SearchCancelRequested).
//
// Two forms:
// - modal with its own search: the dialog runs the automatic search of one
//   interface (or the manual search over the interfaces of a mask) on a
//   worker; it closes when the search is done, and the results are read
//   after DoModal returned;
// - for an owner (CDlgWaitThread): the dialog only shows until the owner's
//   event is signalled (CDlgWaitCmd::End).
// Either way it stays open until the search (or the owner) is done: Escape,
// Enter and the close button do not end it early.
class CWaitSearch : public fw::Dialog {
 public:
  CWaitSearch(fw::Wnd* parent, const QString& text, bool showAbort, bool byMask);
  ~CWaitSearch() override;
  // The dialog's template (RegisterPaneDialogTemplates registers it).
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CWaitSearch"); }

  // Runs the dialog; returns once the search has ended and its results are
  // complete.
  fw::INT_PTR DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(fw::UINT_PTR id) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  // Abort (1754).
  void OnAbort();

  // True while the search worker runs.
  bool IsSearching() const { return searching_.load(); }
  // True once the dialog has ended itself (search done, owner's event).
  bool Ended() const { return ended_; }

  // The interface (0 USB, 1 Ethernet, 2 GP-IB, 3 RS-232) of the automatic
  // search, or the manual search's parameters (by mask).
  int Interface = 0;
  ManualSearchParams SearchParams{};
  // The instruments found (complete after DoModal).
  std::vector<ConnectionSetting> Results;
  // The owner in the thread form, null when the dialog runs its own search.
  CDlgWaitThread* OwnerThread = nullptr;

  // The search of one interface as the dialog runs it: the manual search
  // with these parameters, or the automatic search when they are null.
  // Replaceable so that tests can hand the dialog instruments no device
  // answers as; null restores the device searches.
  using InterfaceSearch =
      std::function<void(int interfaceNumber, const ManualSearchParams* manual, std::vector<ConnectionSetting>& found)>;
  static void SetInterfaceSearch(InterfaceSearch search);

 private:
  // On the worker; window is the dialog's handle, taken before it started.
  void runSearch(fw::HWND window);
  void stopAnimation();
  // Ends the dialog once nothing runs any more.
  void finish();

  QString text_;
  bool showAbort_;
  bool byMask_;
  std::atomic<bool> searching_{false};
  bool ended_ = false;
  fw::WorkerThread worker_{QStringLiteral("CWaitSearch")};
};
