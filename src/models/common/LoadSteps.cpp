/*
 * Shows a step of the instrument's load on the connect progress bar and writes the error log entry
 * of a step that ended the load; RunLoadSteps calls both.
 */
#include "models/common/LoadSteps.h"

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/ConnectProgressProxy.h"
#include "base/LangText.h"

namespace groups {

void LoadProgress(const char* text) {
  // The pointer is loaded once, so the null test and the call use the same bar.
  if (ConnectProgressProxy* bar = AppServices::Get().ConnectProgress.load())
    bar->StepWithText(ConnectStepText(QString::fromLatin1(text)));
}

void LogLoadStopped(const char* className, const char* text, const QString& details) {
  QString what = QString::fromLatin1(text);
  if (!details.isEmpty()) what += QStringLiteral(": ") + details;
  WriteAppLog(QString(), QString::fromLatin1(className), QStringLiteral("Load"), QStringLiteral("Group Failed"), what,
              LogError);
}

}  // namespace groups
