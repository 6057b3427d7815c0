#pragma once

#include <cstdint>

#include "framework/ui/Frames.h"
#include "shell/ViewManagerFrame.h"

// The main window: the MDI frame with the mode steps at its left edge,
// the receiver of the program's private messages (the simulator's ready
// message, equipment failures, mode switches) and the one place that closes
// the program, after the exit pane confirmed it.
//
// The mode steps here are the assistant's buttons in their simplest form:
// one button per mode, enabled as the assistant enables them, switching
// the mode through the application's view manager.
class CMainFrame : public ViewManagerFrame {
 public:
  CMainFrame();
  QString GetClassName() const override { return QStringLiteral("CMainFrame"); }

  bool LoadFrame(fw::UINT resourceId, fw::DWORD style) override;
  void UpdateCaptions(int onCreate) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;

  // The assistant's mode switch and step enabling.
  void ClickedAssist(int mode);
  void UpdateStepButtons();
  void SetCursorFlag(bool on) override { m_CursorFlag = on ? 1 : 0; }
  // A communication failure was reported (kind 0, or 3 inside the
  // measurement wait); the report guard opens again.
  void EquipmentException(int kind, int fromReconnect);
  // The step buttons (for tests: pressed as the user presses them).
  fw::ToolBar& AssistantBar() { return assistant_; }

  // Set while the connect pane works: the mode cannot change meanwhile.
  std::uint8_t m_CursorFlag = 0;

  // Command ids of the mode steps.
  static constexpr fw::UINT kStepConnect = 1000;
  static constexpr fw::UINT kStepSetting = 1002;
  static constexpr fw::UINT kStepMeasure = 1006;
  static constexpr fw::UINT kStepFile = 1008;
  static constexpr fw::UINT kStepExit = 1010;

 protected:
  void OnClose() override;
  void OnDestroy() override;

 private:
  void showModeStep(int mode);
  fw::ToolBar assistant_;
};
