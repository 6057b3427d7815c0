#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/CSetupListCtrl.h"
#include "core/MatrixViewSetting.h"
#include "views/CMeasureViewBase.h"
#include "views/MatrixCells.h"

// The numeric matrix view (measure slot 2): the main functions of one
// instrument as a table, one row per function and one value column per
// element and sigma group, in a virtual list that asks the view for its
// texts. The update thread copies the newest snapshot and hands it to the
// window; the cells are made on the user-interface thread, where the row
// records, the table's shape and the instrument's model are used, so
// nothing of the view is shared with the thread but the hand-over.
class CAssistantMeasureNumericMatrix : public CMeasureViewBase {
 public:
  static constexpr int kTemplateId = 154;
  static constexpr int kListId = 1161;
  static constexpr int kSlot = 2;
  static const fw::DlgTemplate& Template();
  static const MeasureThreadKind& ThreadKind();

  // One row of the table.
  struct RowRecord {
    int index = 0;
    QString name;
    QString unit;
    matrixview::RowCells cells;
  };

  CAssistantMeasureNumericMatrix();
  ~CAssistantMeasureNumericMatrix() override;
  QString GetClassName() const override { return QStringLiteral("CAssistantMeasureNumericMatrix"); }

  // The matrix record of the view's side and instrument n (the view's own
  // when n < 0); null without a configuration store.
  MatrixViewSetting* Setting(int n = -1) const;
  CVirtualListCtrl& List() { return list_; }
  const std::vector<RowRecord>& Rows() const { return rows_; }
  // The text the list shows in a cell (as its text request is answered).
  QString CellText(int row, int column) const;

  void createItemListAll();
  void updateItemListAll();
  void applySettings();
  void storeColumnWidths(int instrument);
  void restoreColumnWidths(int instrument);

  int setupChanged = 0;
  QString functionTitle = QStringLiteral("Function");
  QString elementTitle = QStringLiteral("Element");
  QString unitsTitle = QStringLiteral("Units");

 public:
  // Builds the view's content; the live view then starts its thread.
  void OnInitialUpdate() override;
  // The view's name in the current language.
  static constexpr int kTitleTextId = 10042;

 protected:
  void DoDataExchange(fw::DataExchange* pDX) override;
  void StartThreads() override;
  void OnSize(fw::UINT type, int cx, int cy) override;
  void OnDestroy() override;
  bool OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  void RedrawNow() override { updateItemListAll(); }
  fw::LRESULT OnQueryMeasureStart() override;
  void OnViewSetupChanged() override;
  // Runs the matrix setup dialog; Cancel after an Apply puts the record back.
  void OnOpenViewSetup() override;
  void OnCopyViewSettings(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnLanguageChanged() override;
  void StoreLayout(fw::Archive& ar) override;
  void LoadLayout(fw::Archive& ar) override;

 private:
  static void ThreadUpdate(const std::shared_ptr<SnapshotHandOver>& state, fw::HWND view);
  void setCaptions();
  void buildMatrix(CEquipment& model, int modelKind);
  // Makes the cells of a snapshot (count: the store's count, 0 no data),
  // puts them into the rows and repaints the list.
  void showFrom(const CMeasureData& snapshot, std::int64_t count);
  // The list fills the view below its top edge.
  void placeList();
  // The columns fit the view's width (columnfit::Fit).
  void fitColumns();
  // The columns of the element and sigma values.
  std::vector<int> valueColumns() const;
  QString columnTitle(const QString& name) const;

  CVirtualListCtrl list_;
  std::vector<RowRecord> rows_;
  matrixview::MatrixShape shape_;
  std::shared_ptr<SnapshotHandOver> state_;
};

// The matrix view of the analyze mode: the analyze instrument and settings,
// no update thread, no data.
class CAssistantAnalyzeNumericMatrix : public CAssistantMeasureNumericMatrix {
 public:
  CAssistantAnalyzeNumericMatrix() { isAnalyze = 1; }
  QString GetClassName() const override { return QStringLiteral("CAssistantAnalyzeNumericMatrix"); }
};
