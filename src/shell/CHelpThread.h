#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "framework/WorkerThread.h"

// The help thread's work: shows a manual in the desktop's PDF viewer. Only
// an existing PDF document is opened, by a viewer found on the PATH and
// started with an argument list (never through a shell).
//
// A wanted page (from 1) goes to the first viewer of the table that takes a
// page on its command line: evince, okular, zathura, qpdfview. Without such
// a viewer, or without a page, the desktop's default viewer (xdg-open) shows
// the document at its first page, when the desktop names one for PDF
// documents. When no viewer can be started the operator is told so in a
// message box.
class CHelpThread {
 public:
  static void Run(const QString& manualPath, int page, fw::WorkerControl& control);

  // The viewer started for `document` at `page` (below 1: no page): the
  // program's path and its arguments; an empty program when the PATH holds
  // no viewer.
  struct Viewer {
    QString program;
    QStringList arguments;
  };
  static Viewer FindViewer(const QString& document, int page);

  // Starts a program detached; the process id, 0 when it failed. The
  // program layer's detached start unless a test puts its own in place.
  using Starter = std::function<qint64(const QString& program, const QStringList& arguments)>;
  static void SetStarter(Starter starter);
};
