#pragma once

#include <QStringList>

#include <memory>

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

  // What the update thread made of one update: the snapshot, and the rows
  // it made from the record it was given (none when it could not).
  struct ItemUpdate;
  // Shows rows the update thread made, or makes them here from the
  // snapshot when the record changed since it was given to the thread.
  void ShowUpdate(ItemUpdate& update);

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
  struct TextSource;
  struct RowsBasis;
  void buildCaptions();
  // Gives the update thread the record and the order rows shown now.
  void publishBasis();
  QString orderCaption_ = QStringLiteral("Order");
  QStringList orderNames_;
  std::shared_ptr<TextSource> textSource_;
  std::shared_ptr<const RowsBasis> basis_;
};

class CAnalyzeNumlistItem : public CMeasureNumlistItem {
 public:
  CAnalyzeNumlistItem() { isAnalyze = 1; }
  QString GetClassName() const override { return QStringLiteral("CAnalyzeNumlistItem"); }
};
