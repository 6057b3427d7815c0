#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "controls/CSetupListCtrl.h"
#include "core/NumericListViewSetting.h"
#include "views/CMeasureViewBase.h"

class CEquipment;

// The rows a numeric-list pane shows, shared between the window and what
// paints them; read and written only under the numeric-list lock
// (LockTable element 12).
struct NumericListRowsState {
  std::vector<QStringList> rows;
};

// What the head (form 269) and item (form 270) panes of the numeric list
// share: a report list of owner data filling the pane, its columns built
// from the view's record of the pane's instrument, its rows filled from the
// newest snapshot, the column widths kept in the record, and the shared
// messages.
class CNumericListPane : public CMeasureViewBase {
 public:
  CNumericListPane(const fw::DlgTemplate& tpl, int pane, int listId);
  ~CNumericListPane() override;

  CVirtualListCtrl& List() { return list_; }
  // The record of the pane's instrument on its side (null without a store).
  NumericListViewSetting* Setting() const;
  NumericListViewSetting* SettingOf(int equipment) const;
  // A cell as the list asks for it (empty outside the rows).
  QString CellText(int row, int column) const;

  // Rebuilds columns and rows from the record and fits or applies widths.
  void Recreate();
  // Columns again, font, colours and values; fitted widths on request.
  void ApplyStyle();
  // Column widths into the record (ColWidth i+1 from column i) and back.
  void StoreWidths(NumericListViewSetting& s);
  void ApplyWidths(const NumericListViewSetting& s);

  // From the newest data of the pane's controller, on this thread.
  void RedrawNow() override;
  // Shows a snapshot the update thread handed over.
  void ShowSnapshot(const CMeasureData& snapshot, std::int64_t count);

  void OnInitialUpdate() override;

 protected:
  virtual QString PaneClass() const = 0;
  // Builds columns and rows (true when the instrument shows lists).
  virtual bool CreateColumns(CEquipment& model, const NumericListViewSetting& s) = 0;
  virtual void FillValues(CEquipment& model, const NumericListViewSetting& s, const CMeasureData& snapshot,
                          std::int64_t count) = 0;
  // The record's request word that asks this pane to fit its widths.
  virtual int& FitRequest(NumericListViewSetting& s) const = 0;

  // The model of the pane's instrument when it shows lists (logs the
  // missing one under `method`).
  CEquipment* ListModel(const char* method, int* modelKind = nullptr) const;
  void SetRows(std::vector<QStringList> rows);
  // Starts the pane's update thread and keeps the other pane's thread in
  // the list's slot of the engine's table (both panes share one slot: the
  // head as its view, the item beside it).
  bool StartPaneThread(const MeasureThreadKind& kind, std::function<void()> update);
  void ApplyLook(const NumericListViewSetting& s);

  void DoDataExchange(fw::DataExchange* pDX) override;
  void OnSize(fw::UINT type, int cx, int cy) override;
  void OnDestroy() override;
  bool OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  fw::LRESULT OnQueryMeasureStart() override;
  void OnCopyViewSettings(fw::WPARAM wParam, fw::LPARAM lParam) override;

  std::shared_ptr<SnapshotHandOver> handOver_ = std::make_shared<SnapshotHandOver>();
  std::shared_ptr<NumericListRowsState> rows_ = std::make_shared<NumericListRowsState>();
  CVirtualListCtrl list_;
  int listId_;
  bool initialized_ = false;
};
