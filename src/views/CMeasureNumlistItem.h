#pragma once

#include <QStringList>

#include "views/NumericListPane.h"

// The item pane of the numeric list (form 270): one row per harmonic order
// ("Total", "DC", "1" ...) with up to two chosen functions.
class CMeasureNumlistItem : public CNumericListPane {
 public:
  static constexpr int kFormId = 270;
  static constexpr int kListId = 1161;
  static constexpr int kTitleTextId = 10041;
  CMeasureNumlistItem();
  QString GetClassName() const override { return QStringLiteral("CMeasureNumlistItem"); }
  static const fw::DlgTemplate& Template();

  // The order column's caption in the current language.
  const QString& OrderCaption() const { return orderCaption_; }
  const QStringList& OrderNames() const { return orderNames_; }

  void OnInitialUpdate() override;

 protected:
  QString PaneClass() const override { return GetClassName(); }
  bool CreateColumns(CEquipment& model, const NumericListViewSetting& s) override;
  void FillValues(CEquipment& model, const NumericListViewSetting& s, const CMeasureData& snapshot,
                  std::int64_t count) override;
  int& FitRequest(NumericListViewSetting& s) const override { return s.FontChanged[1]; }
  void StartThreads() override;
  void OnLanguageChanged() override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

 private:
  void buildCaptions();
  QString orderCaption_ = QStringLiteral("Order");
  QStringList orderNames_;
};

class CAnalyzeNumlistItem : public CMeasureNumlistItem {
 public:
  CAnalyzeNumlistItem() { isAnalyze = 1; }
  QString GetClassName() const override { return QStringLiteral("CAnalyzeNumlistItem"); }
};
