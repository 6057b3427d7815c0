#pragma once

#include <QString>

#include <functional>

#include "framework/WorkerThread.h"

// The help thread's work: shows a manual in the desktop's PDF viewer. Only
// an existing PDF document is handed to the desktop (never a program). No
// viewer interface here takes a page, so the wanted page is logged and the
// viewer opens the document at its own page.
class CHelpThread {
 public:
  static void Run(const QString& manualPath, int page, fw::WorkerControl& control);

  // Hands a document to the desktop; the process id, 0 when it failed.
  // xdg-open unless a test puts its own in place.
  using Opener = std::function<qint64(const QString& document)>;
  static void SetOpener(Opener opener);
};
