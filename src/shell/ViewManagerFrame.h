#pragma once

#include <QString>

#include "framework/ui/Frames.h"
#include "measurement/MeasureFrame.h"

// The main window as the application object sees it: the view manager, the
// language reset and the application's look at mouse presses ask these of
// it. The shell's CMainFrame is the one implementation; each operation here
// has a default that does nothing, for a frame that has no such bar yet.
class ViewManagerFrame : public fw::MDIFrameWnd {
 public:
  // Frame style bit of the program's LoadFrame call: the title is never
  // decorated with a document name (the frame removes it).
  static constexpr fw::DWORD FWS_ADDTOTITLE = 0x00008000;

  QString GetClassName() const override { return QStringLiteral("ViewManagerFrame"); }

  // Creates the window with its bars and panes from frame resource
  // resourceId; false leaves the object without a window.
  virtual bool LoadFrame(fw::UINT resourceId, fw::DWORD style) = 0;

  // Relabels bars, panes and buttons from the language texts (0: relabel;
  // 1: only fill the text maps, at creation).
  virtual void UpdateCaptions(int onCreate) { (void)onCreate; }

  // The placements of the measure (analyze) view frames, hidden views and
  // splitters, written to and restored from a layout file.
  virtual void SaveMeasureLayout(const QString& path) { (void)path; }
  virtual void SaveAnalyzeLayout(const QString& path) { (void)path; }
  virtual void LoadMeasureLayout(const QString& path) { (void)path; }
  virtual void LoadAnalyzeLayout(const QString& path) { (void)path; }

  // Both pairs of mode toolbars hidden; the first bar of each pair with
  // plain buttons, the second with text captions; both re-laid out.
  virtual void ResetModeToolBars() {}

  // Ends the work that talks to the instruments and waits for it, within
  // its bounds: the shutdown calls it before it disconnects them.
  virtual void EndWork() {}

  // The window of the measure bar (mode 2) or analyze bar (mode 3), 0 when
  // there is none.
  virtual fw::HWND ModeBarWindow(int mode) const {
    (void)mode;
    return 0;
  }
  // Hides that bar's pop-up window, sets its selection to -1 and refreshes
  // it with 0.
  virtual void ResetModeBarPopup(int mode) { (void)mode; }
  // Whether the window is that bar's pop-up or lies inside it (a press
  // there picks in the pop-up, it does not go elsewhere).
  virtual bool InModeBarPopup(int mode, fw::HWND hwnd) const {
    (void)mode;
    (void)hwnd;
    return false;
  }
  // Setting mode: the setting window's tab control sees a mouse press that
  // goes elsewhere (it hides a popped-out page).
  virtual void HideSettingPage(fw::MSG* msg) { (void)msg; }
  // The connect pane's lock of the mode steps (m_CursorFlag).
  virtual void SetCursorFlag(bool on) { (void)on; }
  // Empties the measured data of the four measurement controllers (flag 1:
  // their input queues only), as before a measurement or a new connection.
  virtual void ClearMeasureData(int flag) { MeasureFrame::Get().ClearMeasureData(flag); }
};
