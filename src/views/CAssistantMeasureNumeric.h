#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "controls/CMenuButton.h"
#include "controls/CSetupListCtrl.h"
#include "core/NumericViewSetting.h"
#include "instrument/FunctionListItem.h"
#include "instrument/ScaledRange.h"
#include "measurement/DataLayoutSetup.h"
#include "views/CMeasureViewBase.h"
#include "views/NumericCsv.h"

class CEquipment;

// One item of the numeric view: which instrument measures what.
struct NumericViewItem {
  int equipment = 0;
  int function = -1;
  int element = -1;  // index into the element and sigma names; -1: none
  int order = -1;    // index into the order names; -1: none
};

// The items the view setting selects, in row order: the function sets of
// the instrument's item table (FuctionColum word n is the n-th set row),
// each selected function per element or sigma group and harmonic order,
// each for every chosen instrument, at most `limit` of them.
std::vector<NumericViewItem> BuildNumericViewItems(const NumericViewSetting& setting, const CEquipment& model,
                                                   const std::array<bool, 4>& registered, int limit);
// The row count of an Items index (12, 24, 48, 200, 900; out of range: 12).
int NumericItemCount(int itemsIndex);
// The instrument number an edited instrument cell names: its leading
// digits, 1 when there are none.
int ParseInstrumentNumber(const QString& text);
// The element index (into the element and sigma names) of an edited
// element cell: "SIGMA", "SIGMB", "SIGMC" after the elements, a number n
// element n; -1 for anything else.
int ParseElementText(const QString& text, int elementCount);

// The numeric view: a list of up to 900 measured items of up to four
// instruments with their newest value, maximum and minimum, and the
// controls of the CSV recording.
class CAssistantMeasureNumeric : public CMeasureViewBase {
 public:
  CAssistantMeasureNumeric();
  ~CAssistantMeasureNumeric() override;
  QString GetClassName() const override { return QStringLiteral("CAssistantMeasureNumeric"); }
  static const fw::DlgTemplate& Template();
  // The view's name in the current language.
  static constexpr int kTitleTextId = 10040;

  // The rows' texts (No., Function, Element, Order, Data, Max, Min, Units,
  // and the instrument number). The list shows the first eight; the
  // instrument column ("QXID") only while several instruments are
  // registered, since the same item then stands on a row per instrument.
  static constexpr int kColumns = 9;
  static constexpr int kItemColumns = 8;
  struct Row {
    std::array<QString, kColumns> texts;
    bool hasItem = false;
    QString csvName;  // the item name the CSV header shows
    QString unit;     // the function's unit
    int range = 0;    // RangeNone, RangeVoltage, RangeCurrent
  };
  // The range items show the element's range from the snapshot's range
  // words instead of a measured value.
  enum RangeKind { RangeNone = 0, RangeVoltage = 1, RangeCurrent = 2 };
  // Icons of the view's frame: a line queued, and the states timer 3 puts
  // back (normal, the measurement's warning, the display behind its
  // interval, both).
  enum FrameIcon { IconStored = 352, IconNormal = 200, IconWarning = 517, IconLate = 556, IconWarningLate = 557 };
  // Timer 2 shows the configured stop time again; timer 3 restores the
  // frame icon.
  static constexpr fw::UINT_PTR kStopTimeTimer = 2;
  static constexpr fw::UINT_PTR kIconTimer = 3;
  const std::vector<Row>& Rows() const { return rows_; }
  const std::vector<NumericViewItem>& Items() const { return items_; }
  CVirtualListCtrl& List() { return list_; }
  numcsv::SaveSchedule& Schedule() { return schedule_; }
  const std::shared_ptr<numcsv::Writer>& CsvWriter() const { return writer_; }
  // The setting record this view works on (the analyze copy in the
  // analyze view); null without a configuration store.
  NumericViewSetting* Setting() const;
  // Builds the item list from the setting and programs the instruments.
  void SetupItemList();
  void BuildRows();
  // Scrolls the list so that its first row is the setting's Start Position.
  void ShowFromStartPosition();
  // Reads the newest data and shows it (the user-interface thread's update).
  void UpdateItemDataAll();
  // True while the list shows the instrument column.
  bool ShowsInstrumentColumn() const;

  // The item cells edited in place: Function, Element, Order, and the
  // instrument number (shown with several instruments).
  enum EditColumn { FunctionColumn = 1, ElementColumn = 2, OrderColumn = 3, InstrumentColumn = 8 };
  // Per-row flag bits: the item has an element, an order.
  enum RowFlag { RowHasElement = 0x10, RowHasOrder = 0x100 };
  // Takes an edited cell: parses the text, sends the item to the
  // instrument, rebuilds the row and reads the instrument's items back.
  // False (nothing changed) when the text names nothing, the instrument
  // refuses the item or a measurement runs.
  bool CommitItemCell(int row, int column, const QString& text);
  // Reads each registered instrument's numeric item list back; an
  // instrument that cannot answer keeps the list read before.
  void SaveInstrumentItems();
  // Programs each instrument with the list read back last and shows the
  // items the view setting places on the rows with those lists' items.
  void RestoreInstrumentItems();
  // The list read back from instrument g (empty when none was read).
  const std::vector<NumericViewItem>& InstrumentItems(int g) const;

  // Menu commands opening the setup sheet on its detail or item page.
  static constexpr int kCmdSetupDetail = 32842;
  static constexpr int kCmdSetupItems = 32843;
  // Opens the setup sheet on `page` (0 detail, 1 items) and takes what it
  // stored; false when refused (a measurement runs, or the controls hold a
  // value out of range).
  bool OpenSetupSheet(int page);
  // Whether two settings list other items.
  static bool ItemsDiffer(const NumericViewSetting& a, const NumericViewSetting& b);

 public:
  void OnInitialUpdate() override;

 protected:
  void DoDataExchange(fw::DataExchange* pDX) override;
  void StartThreads() override;
  void OnDestroy() override;
  bool OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  fw::LRESULT OnQueryMeasureStart() override;
  void OnMeasureStopped() override;
  void OnViewSetupChanged() override;
  // The sheet on the page last chosen.
  void OnOpenViewSetup() override;
  void RedrawNow() override { UpdateItemDataAll(); }
  void StoreLayout(fw::Archive& ar) override;
  void LoadLayout(fw::Archive& ar) override;
  void OnLanguageChanged() override;
  void OnTimer(fw::UINT_PTR id) override;
  void OnSize(fw::UINT type, int cx, int cy) override;

 public:
  // What the update reads for one row and hands to the window.
  struct RowSource {
    int equipment = 0;
    bool valid = false;
    int range = RangeNone;
    int element = -1;
  };
  // Where each element's voltage and current range records lie in an
  // instrument's snapshots, as its model places them (a family may keep one
  // record that every element shares); -1 where the model places none.
  struct RangeRecords {
    std::array<std::int64_t, 7> voltage{}, current{};
    // The element whose records give the ranges a value of element e is
    // shown against: e, or the first element of a sigma group's unit.
    std::array<int, 7> rangeElement{};
  };
  // Asks instrument g's model, with the layout of its current measurement.
  static RangeRecords RangeRecordsOf(int g);
  // The value of row m in a snapshot: the item's word, or for a range
  // item the element's range word; false when the snapshot lacks it.
  // `sensor`: the current input is on the sensor terminal.
  static bool RowValue(const CMeasureData& data, const DataLayout& layout, const RangeRecords& ranges,
                       const RowSource& row, std::size_t m, float* value, bool* sensor);
  // The ranges of a row's element in a snapshot, as the model's value text
  // takes them (the matrix and the list pass the same).
  static ScaledRangeArgs RowRanges(const CMeasureData& data, const RangeRecords& ranges, int element);
  struct RawValues {
    std::vector<std::uint8_t> present;  // per row: 1 when the value is in the data
    std::vector<std::uint8_t> sensor;   // per row: the range is the sensor terminal's
    std::vector<float> value, max, min;
    std::vector<ScaledRangeArgs> ranges;  // per row: the element's ranges
    std::int64_t primeNo = -1;  // instrument 0's snapshot shown
  };
  // Shared with the update thread: the rows it reads, guarded by lock.
  struct SharedRows {
    std::mutex lock;
    std::vector<RowSource> rows;
  };
  // Reads the newest snapshot of each instrument (under the engine's data
  // lock, in the controllers) and picks each row's values. Any thread.
  static RawValues ReadValues(SharedRows& shared, bool analyze);
  void ShowValues(const RawValues& raw);

  // The CSV side: start of a measurement, a due update, manual store.
  bool PrepareMeasureStart();
  void AutoSaveFileAll(std::int64_t elapsedMs, int storeNo);
  void OnMeasureElapsed(std::int64_t elapsedMs, int updateCount);
  // True to go on: no file of the folder begins with `name` or the user
  // agreed to overwrite.
  static bool CheckDuplicateFile(const QString& folder, const QString& name);

 private:
  bool modelKindSupported(const char* method, CEquipment** model) const;
  QString formatItemValue(int row, float value, const ScaledRangeArgs& ranges) const;
  void storeRecord(std::int64_t elapsedMs, int n);
  void loadControls();
  bool storeControls(int flag);
  void updateControlState();
  void applyStyle();
  // The list fills the view below its top edge; the stop timer stands on
  // the first row when it fits there, else on the second; the columns give
  // way down to what their titles and texts need, so that the last one
  // (the units) stays in view.
  void placeControls();
  void fitColumns();
  // Takes the setting: the controls, and with itemsChanged the items (the
  // instruments reprogrammed unless keepInstrumentItems) and the rows.
  void applySetting(bool keepInstrumentItems, bool itemsChanged);
  numcsv::Record makeRecord(int storeNo) const;
  void showStopTime(std::int64_t seconds);
  void setFrameIcon(int icon);
  void restartIconTimer(fw::UINT elapse);
  // What the rows and the editors need of each instrument's model.
  struct ItemCatalog {
    bool present = false;
    // The model's function list leaves out the functions its options do
    // not offer; an item's function code finds its entry through the
    // model's map of available functions (code -> list position), and a
    // list position its code through the list of codes.
    std::vector<FunctionListItem> functions;
    std::map<int, int> functionPositions;
    std::vector<int> functionCodes;
    const FunctionListItem* Function(int code) const;
    int CodeAt(int position) const;
    QStringList elementNames, orderNames;
    int elementCount = 0;
    std::vector<NumericViewItem> readBack;
  };
  // The language's column titles, each column at least as wide as its title.
  void applyColumnTitles();
  void refreshItemCatalog();
  void fillRow(int m, RowSource* source);
  void fillChoices();
  void updateEditMasks();
  // Shows the instrument column while more than one instrument is
  // registered, and only then.
  void syncInstrumentColumn();
  bool saveInstrumentItems(int g);
  bool sendItem(int g, int row, const NumericViewItem& item);

  CVirtualListCtrl list_;
  CMenuButton setupButton_;  // its menu opens the setup sheet on a page
  std::array<ItemCatalog, 4> catalog_;
  std::vector<int> rowFlags_;
  std::vector<NumericViewItem> items_;
  std::vector<Row> rows_;
  std::shared_ptr<SharedRows> shared_ = std::make_shared<SharedRows>();
  std::shared_ptr<numcsv::Writer> writer_ = std::make_shared<numcsv::Writer>();
  std::shared_ptr<const QString> header_;
  numcsv::SaveSchedule schedule_;
  fw::SYSTEMTIME startTime_{};
  bool initialized_ = false;
  bool countingDown_ = false;  // the stop-timer edits show the time left
  // Controls' values.
  int saveMode_ = 0;
  int intervalMode_ = 0;
  int interval_[3] = {};  // hours, minutes, seconds
  int stopTimer_[3] = {};
  int storeCounter_ = 0;
  QString comment_;
  // The setting when the setup sheet opened (put back by Cancel after
  // Apply), the sheet's working copy, the setting last applied, and the
  // change flags applied while the sheet is open.
  NumericViewSetting opened_;
  NumericViewSetting working_;
  NumericViewSetting lastApplied_;
  int pendingFlags_ = 0;
};

// The numeric view of the analyze mode: no threads, no files, no timer.
class CAssistantAnalyzeNumeric : public CAssistantMeasureNumeric {
 public:
  CAssistantAnalyzeNumeric() { isAnalyze = 1; }
  QString GetClassName() const override { return QStringLiteral("CAssistantAnalyzeNumeric"); }
};
