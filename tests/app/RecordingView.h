#pragma once

// A mode view for the main window's tests that writes what it was told into
// Heard(), one line per message:
//   "<name> setup <page>", "<name> csv", "<name> equipment <old>-><new>",
//   "<name> language".
// Like every view with nothing to keep, it lets a measurement start and its
// mode be left.

#include <QString>
#include <QStringList>

#include <utility>

#include "framework/Messages.h"
#include "framework/ui/Frames.h"

namespace apptest {

inline QStringList& Heard() {
  static QStringList heard;
  return heard;
}

class RecordingView : public fw::View {
 public:
  explicit RecordingView(QString name) : name_(std::move(name)) {}
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    switch (message) {
      case fw::WM_OPEN_VIEW_SETUP: Heard() << QStringLiteral("%1 setup %2").arg(name_).arg(lParam); break;
      case fw::WM_SAVE_WAVE_CSV: Heard() << name_ + QStringLiteral(" csv"); break;
      case fw::WM_EQUIPMENT_CHANGED:
        Heard() << QStringLiteral("%1 equipment %2->%3").arg(name_).arg(wParam).arg(lParam);
        break;
      case fw::WM_LANGUAGE_CHANGED: Heard() << name_ + QStringLiteral(" language"); break;
      case fw::WM_QUERY_MEASURE_START:
      case fw::WM_QUERY_LEAVE: return 1;
      default: break;
    }
    return fw::View::WindowProc(message, wParam, lParam);
  }

 private:
  QString name_;
};

}  // namespace apptest
