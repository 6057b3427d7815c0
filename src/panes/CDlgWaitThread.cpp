#include "panes/CDlgWaitThread.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "panes/CWaitSearch.h"

void CDlgWaitThread::ResumeThread() {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [this] {
        InitInstance();
        delete this;
      },
      Qt::QueuedConnection);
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
