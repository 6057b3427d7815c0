#pragma once

#include "framework/ui/Frames.h"

// The exit pane (form 146), the view of the exit mode: the only way to end
// the program. Its Yes button confirms the exit and closes the main window,
// which ignores every other close request.
class CAssistantExit : public fw::FormView {
 public:
  CAssistantExit();
  // The pane's form (RegisterPaneDialogTemplates registers it).
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CAssistantExit"); }

  // The question (17/925 with the program name) and the Yes button (16/915).
  void UpdateCaptions();
  void OnBnClickedButtonYes();
  void OnInitialUpdate() override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
};
