/*
 * Queues the search wait dialog to the application object's thread, runs it there modally on the
 * owner's event, and deletes the object afterwards, even when no event was found.
 */
#include "panes/CDlgWaitThread.h"

#include <QCoreApplication>

#include "framework/WindowHandles.h"
#include "panes/CWaitSearch.h"

void CDlgWaitThread::ResumeThread() {
  fw::QueuedCall(QCoreApplication::instance(), [this] {
    InitInstance();
    delete this;
  });
}

bool CDlgWaitThread::InitInstance() {
  if (!Event) Event = fw::OpenNamedEvent(EventName);
  // Without the owner's event nothing could ever close the dialog.
  if (!Event) return false;
  CWaitSearch dialog(Parent, Text, ShowAbort, false);
  dialog.OwnerThread = this;
  dialog.DoModal();
  Event.reset();
  return false;
}
