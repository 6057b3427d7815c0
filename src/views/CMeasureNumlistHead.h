#pragma once

#include "views/NumericListPane.h"

// The head pane of the numeric list (form 269): one row with up to five
// measured values of chosen functions and elements. It opens the list's
// setup dialog for both panes.
class CMeasureNumlistHead : public CNumericListPane {
 public:
  static constexpr int kFormId = 269;
  static constexpr int kListId = 1366;
  static constexpr int kTitleTextId = 10041;
  CMeasureNumlistHead();
  QString GetClassName() const override { return QStringLiteral("CMeasureNumlistHead"); }
  static const fw::DlgTemplate& Template();

  // The item pane of the same mode (0: none). `pairedItem` (set by the
  // owner of both panes) wins over the application's registration.
  fw::HWND GetItemView() const;
  fw::HWND pairedItem = 0;
  // Set by WM_VIEW_SETUP_CHANGED while the setup dialog is open.
  int appliedMarker = 0;

  void OnInitialUpdate() override;

 protected:
  QString PaneClass() const override { return GetClassName(); }
  bool CreateColumns(CEquipment& model, const NumericListViewSetting& s) override;
  void FillValues(CEquipment& model, const NumericListViewSetting& s, const CMeasureData& snapshot,
                  std::int64_t count) override;
  int& FitRequest(NumericListViewSetting& s) const override { return s.FontChanged[0]; }
  void StartThreads() override;
  void OnViewSetupChanged() override;
  void OnOpenViewSetup() override;
  void OnLanguageChanged() override;
};

class CAnalyzeNumlistHead : public CMeasureNumlistHead {
 public:
  CAnalyzeNumlistHead() { isAnalyze = 1; }
  QString GetClassName() const override { return QStringLiteral("CAnalyzeNumlistHead"); }
};
