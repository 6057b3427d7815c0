#pragma once

#include <QString>

#include "framework/WorkerThread.h"

// The help thread's work: shows a manual in the desktop's PDF viewer. Only
// an existing PDF document is handed to the desktop (never a program); the
// viewer opens it at its first page.
class CHelpThread {
 public:
  static void Run(const QString& manualPath, int page, fw::WorkerControl& control);
};
