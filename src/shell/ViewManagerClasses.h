#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "core/ViewManager.h"
#include "framework/WorkerThread.h"
#include "framework/ui/Frames.h"

class ViewManagerFrame;

// The demo entry chosen in the demo start dialog.
struct DemoStartChoice {
  QString DataFile;        // the extracted recording the simulator replays
  int EquipmentCount = 1;  // simulated instruments
  int ModelIndex = 0;      // the demo model index (instrument/DemoModels.h)
};

// The window classes the application object builds its windows from. They
// live in the layers above the application core (the shell, the panes and
// the views), so the program fills this table once at start-up
// (RegisterWindowClasses of the shell) and tests may fill it with their
// own. An empty entry means: the class is not there (no main frame, a
// plain child frame, a frame without a view, no demo dialog).
struct ViewManagerClasses {
  // The main frame object (no window yet).
  std::function<ViewManagerFrame*()> MainFrame;

  // Frame and view of each document template (TemplateSlot).
  struct Template {
    fw::FrameFactory Frame;
    fw::ViewFactory View;
  };
  Template Templates[TemplateCount];

  // Runs the demo start dialog modally with the [SYSTEM] StartDemo value;
  // returns IDOK with the chosen entry, IDCANCEL when the operator ends the
  // program instead.
  std::function<int(int startDemo, DemoStartChoice& choice)> DemoStart;
  // Deletes the files the demo start dialog extracted.
  std::function<void()> DeleteDemoDataFiles;

  // The help thread's work: shows the manual (path) at the page; runs on
  // the help thread, which may be asked to stop.
  std::function<void(const QString& path, int page, fw::WorkerControl& control)> ShowManual;
  // Opens the language editor (modeless) over the parent; empty: the
  // command only logs.
  std::function<void(fw::Wnd* parent)> ShowLanguageEditor;
};

// The table of the run.
ViewManagerClasses& GetViewManagerClasses();
