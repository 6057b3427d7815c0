/*
 * Keeps a wait dialog open for as long as a device search runs, on its own worker or on its
 * owner's side. OnInitDialog starts either the worker or a polling timer: the worker fills
 * Results, clears searching_ and posts WM_WAIT_END, while the timer looks at the owner's event.
 * Both paths end in finish(), which OnOK and OnCancel refuse to reach early. Results has no lock,
 * so other threads may read it only after searching_ has gone false.
 */
#include "panes/CWaitSearch.h"

#include <climits>
#include <mutex>

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>

#include "base/AppLog.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "framework/ui/Images.h"
#include "instrument/CEquipment.h"
#include "panes/CDlgWaitThread.h"
#include "panes/CWaitSearchStrip.h"

namespace {

const fw::DlgTemplate kWaitSearch394{
    394,
    0,
    200,
    78,
    nullptr,
    {
        {1494, fw::CtlKind::Static, fw::SS_CENTER, "Searching for equipment.\nPlease wait for a moment.", 7, 7, 186,
         20},
        {1495, fw::CtlKind::Custom, 0, nullptr, 7, 31, 186, 22, "CSearchScroll"},
        {1754, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Abort", 75, 58, 50, 14},
    },
};

std::mutex g_searchMutex;
CWaitSearch::InterfaceSearch g_search;  // guarded by g_searchMutex

// Hands out a copy, so the lock is not held during a search that may take long, and a replacement
// set meanwhile counts from the next search on.
CWaitSearch::InterfaceSearch CurrentSearch() {
  std::lock_guard lock(g_searchMutex);
  return g_search;
}

constexpr fw::UINT_PTR kOwnerTimer = 1;
constexpr fw::UINT kOwnerTimerMs = 100;

}  // namespace

const fw::DlgTemplate& CWaitSearch::Template() { return kWaitSearch394; }

void CWaitSearch::SetInterfaceSearch(InterfaceSearch search) {
  std::lock_guard lock(g_searchMutex);
  g_search = std::move(search);
}

CWaitSearch::CWaitSearch(fw::Wnd* parent, const QString& text, bool showAbort, bool byMask)
    : fw::Dialog(kWaitSearch394, parent), text_(text), showAbort_(showAbort), byMask_(byMask) {
  MapCommand(1754, fw::BN_CLICKED, &CWaitSearch::OnAbort);
}

CWaitSearch::~CWaitSearch() {
  // A dialog destroyed while its search still runs (never the case after
  // DoModal) asks the search to stop before the worker is let go.
  if (worker_.IsRunning()) AppState::Get().SearchCancelRequested = true;
}

fw::INT_PTR CWaitSearch::DoModal() {
  const fw::INT_PTR result = fw::Dialog::DoModal();
  // Where nobody can see the dialog it ends at once; the search still runs
  // to its end here, with the events (message boxes of the search) served.
  while (searching_.load()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  // searching_ goes false before the worker's last post, so the thread may still be on its way out
  // here.
  worker_.Join(10000);
  return result;
}

bool CWaitSearch::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  SetDlgItemText(1494, text_);
  const QString abort = GetLangText(16, 924);
  if (!abort.isEmpty()) SetDlgItemText(1754, abort);
  if (fw::Wnd* button = GetDlgItem(1754)) button->ShowWindow(showAbort_ ? fw::SW_SHOW : fw::SW_HIDE);
  if (QWidget* w = GetWidget()) w->setWindowFlag(Qt::WindowStaysOnTopHint, true);

  if (OwnerThread) {
    SetTimer(kOwnerTimer, kOwnerTimerMs);
  } else {
    // Set before the start: a quick worker could clear it first, and a later true would keep
    // DoModal's loop running for good.
    searching_ = true;
    const fw::HWND self = GetSafeHwnd();
    if (!worker_.Start([this, self] {
          runSearch(self);
          // Cleared before the post, since OnOK ignores WM_WAIT_END while this is still true and
          // the dialog would stay open.
          searching_ = false;
          fw::PostMessage(self, fw::WM_WAIT_END, 0, 0);
        })) {
      // No thread came up: the same message closes the dialog, with nothing added to Results.
      searching_ = false;
      fw::PostMessage(self, fw::WM_WAIT_END, 0, 0);
    }
  }

  if (auto* strip = dynamic_cast<CWaitSearchStrip*>(GetDlgItem(1495))) {
    strip->SetCentreIcon(fw::LoadIconImage(393));
    strip->AddFrame(fw::LoadIconImage(515));
    strip->Start();
  }
  return true;
}

void CWaitSearch::runSearch(fw::HWND window) {
  AppState& state = AppState::Get();
  // An abort left over from an earlier search must not stop this one.
  state.SearchCancelRequested = false;
  try {
    CEquipment scratch;
    const InterfaceSearch replaced = CurrentSearch();
    if (byMask_) {
      for (int i = 0; i < 4; ++i) {
        // Bit i stands for interface i: a mask of 5 (binary 0101) searches 0 and 2, USB and GP-IB.
        if (!(SearchParams.InterfaceMask & (1u << i))) continue;
        std::vector<ConnectionSetting> found;
        if (replaced)
          replaced(i, &SearchParams, found);
        else
          scratch.SearchEquipmentManual(found, i, SearchParams, window);
        Results.insert(Results.end(), found.begin(), found.end());
        // Reads and clears the request in one step. An abort skips the remaining interfaces but
        // keeps what was found so far.
        if (state.SearchCancelRequested.exchange(false)) break;
      }
    } else if (replaced) {
      replaced(Interface, nullptr, Results);
    } else {
      // No cap: every instrument found is listed.
      scratch.SearchEquipment(Results, Interface, false, UINT_MAX);
    }
  } catch (...) {
    // The search reports its own failures; the dialog must close anyway.
    WriteAppLog(QString(), QStringLiteral("CWaitSearch"), QStringLiteral("SearchThread"), QStringLiteral("Exception"),
                QString(), LogError);
  }
}

void CWaitSearch::stopAnimation() {
  if (auto* strip = dynamic_cast<CWaitSearchStrip*>(GetDlgItem(1495)); strip && strip->IsRunning()) strip->Stop();
}

void CWaitSearch::finish() {
  stopAnimation();
  ended_ = true;
  EndDialog(fw::IDOK);
}

void CWaitSearch::OnOK() {
  if (searching_.load()) return;
  // An owner without an event, or with one not yet set, keeps the dialog open.
  if (OwnerThread && !(OwnerThread->Event && OwnerThread->Event->IsSet())) return;
  finish();
}

void CWaitSearch::OnCancel() {
  // Leaving early would leave the search without its dialog: only Abort
  // asks it to stop.
  if (searching_.load()) return;
  if (OwnerThread && !(OwnerThread->Event && OwnerThread->Event->IsSet())) return;
  finish();
}

void CWaitSearch::OnAbort() { AppState::Get().SearchCancelRequested = true; }

void CWaitSearch::OnTimer(fw::UINT_PTR id) {
  if (id != kOwnerTimer || !OwnerThread) return;
  // The timer is stopped first and set again only if the owner is still busy, so it is no longer
  // running when finish() ends the dialog.
  KillTimer(kOwnerTimer);
  if (OwnerThread->Event && OwnerThread->Event->IsSet()) {
    finish();
    return;
  }
  SetTimer(kOwnerTimer, kOwnerTimerMs);
}

fw::LRESULT CWaitSearch::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_WAIT_END) {
    OnOK();
    return 1;
  }
  return fw::Dialog::WindowProc(message, wParam, lParam);
}
