#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "core/TrendViewSetting.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/FunctionListItem.h"
#include "measurement/CMeasureData.h"
#include "views/CGraphWindow.h"
#include "views/CMeasureViewBase.h"

class CMeasure;

// The pieces of the trend view that work without a window: the scale
// memory's pair rule, the settings comparison and the layout block.
namespace trendview {

constexpr int kTraces = 16;
constexpr int kWindows = 6;
constexpr int kEquipments = 4;
constexpr int kPoints = CGraphWindow::kTrendValues;  // 101 per trace

// A value beyond +-9.9E+36 is a no-data or error code: it never moves an
// automatic scale.
bool IsOutOfScale(float value);

// One trace's automatic scale: the largest and the smallest value seen.
struct ScalePair {
  float maximum = 9.91E+37f;  // out of scale: the first valid value takes its place
  float minimum = 9.91E+37f;
};
// Takes v into the pair. The integer-valued functions (`integerWords`)
// compare the words as signed 32-bit integers, the others as floats.
void UpdatePair(ScalePair& pair, float v, bool integerWords);

// True when the two records draw the same traces: AutoRange and every
// trace field agree (Windows, Graticule and YScale may differ).
bool SameTraces(const TrendViewSetting& a, const TrendViewSetting& b);
// True when every stored field agrees (Changed is not compared).
bool SameSetting(const TrendViewSetting& a, const TrendViewSetting& b);

// The view's block of a layout archive: AutoRange, Windows, Graticule,
// YScale, then per trace Trace, Upper, Lower, Color, Window. Reading sets
// each field as it comes, so a block that ends early keeps what was read
// (the archive then throws).
void StoreBlock(fw::Archive& ar, const TrendViewSetting& record);
void LoadBlock(fw::Archive& ar, TrendViewSetting& record);

// An element's range values as one snapshot (or the range settings) gave
// them; a trace's entry in its graph window carries the record of its
// element.
struct RangeRecord {
  float voltage = 0.0f;  // absolute voltage range value
  float current = 0.0f;  // absolute current range value
  std::int32_t currentKind = 0;
};

}  // namespace trendview

// The trend view (view slot 3 of the measure mode): up to 16 measured
// items over their last 101 values in up to six stacked graph windows.
// Each trace names its instrument, function, element, order, colour and
// window (TrendViewSetting). It has no update thread: the data thread
// sends it WM_TREND_UPDATE (a point, no repaint) or WM_VIEW_UPDATE (a
// point and a repaint), and all its work runs on the user-interface
// thread.
class CAssistantMeasureTrend : public CMeasureViewBase {
 public:
  static constexpr int kTemplateId = 155;
  static constexpr int kFrameStaticId = 1163;
  static constexpr int kTitleTextId = 10044;

  CAssistantMeasureTrend();
  ~CAssistantMeasureTrend() override;
  QString GetClassName() const override { return QStringLiteral("CAssistantMeasureTrend"); }
  static const fw::DlgTemplate& Template();
  // Title, instruments, graph windows, then the stored snapshots.
  void OnInitialUpdate() override;

  // The view's own store of snapshots: the live view has none (it copies
  // each snapshot it shows from its controller, CMeasure::CopyData); the
  // analyze variant answers a store of empty snapshots that lives as long
  // as the program.
  virtual const std::deque<CMeasureData>& GetTrendData(const CMeasure* measure) const;

  // record: index of the snapshot in each controller's store, -1 the
  // newest; append: one point per trace; redraw: repaint the windows now.
  void updateGraphAll(int record, bool append, bool redraw);
  // Shows k + 1 windows (k bounded to 0..5) stacked in the frame static.
  void layoutGraphs(int k);

  // The graph windows (for tests and the graph drawing).
  CGraphWindow& Graph(int i) { return graphs_[static_cast<std::size_t>(i)]; }
  int GraphCount() const { return created_; }
  // The scale memory of trace t (valid while HasScaleMemory).
  bool HasScaleMemory() const { return scaleValid_; }
  trendview::ScalePair ScaleMemory(int t) const { return scale_[static_cast<std::size_t>(t)]; }
  int LastDataNumber() const { return lastDataNo_; }
  int SetupChanged() const { return setupChanged_; }
  // The range records of instrument e (empty when none were built).
  const std::vector<trendview::RangeRecord>& RangeRecords(int e) const { return ranges_[static_cast<std::size_t>(e)]; }
  // The record the view uses: the measure or the analyze one (null without
  // a configuration store).
  TrendViewSetting* Setting() const;

 protected:
  // Live: the view's window goes into the engine's table (slot 3), which
  // the data thread posts its updates through.
  void StartThreads() override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnSize(fw::UINT type, int cx, int cy) override;
  void RedrawNow() override;
  void OnViewSetupChanged() override;
  // The trend setup dialog; Cancel after an Apply puts the record back.
  void OnOpenViewSetup() override;
  void StoreLayout(fw::Archive& ar) override;
  void LoadLayout(fw::Archive& ar) override;
  void OnLanguageChanged() override;

 private:
  // What the view knows of one registered instrument.
  struct Instrument {
    bool valid = false;
    EquipmentEntry entry;
    std::vector<FunctionListItem> functions;  // the trend function list
    QStringList elementNames;                 // with the sigma entries
    QStringList orderNames;                   // with "Total" and "DC"
    std::map<int, int> availableMap;
    std::vector<int> availableTable;  // trend function index -> data function index
  };

  // What one updateGraphAll works from: the settings and each
  // instrument's snapshot, copied once at its start.
  struct Update {
    TrendViewSetting setting;
    int record = -1;
    bool append = false;
    bool firstFill = false;  // the scale memory starts afresh
    bool admin = false;
    std::array<CMeasureData, trendview::kEquipments> snapshot;
    std::array<bool, trendview::kEquipments> present{};
    std::array<long long, trendview::kEquipments> itemPos{};  // first numeric item of the prime block
  };
  // The steps of updateGraphAll: the copies of the snapshots (and their
  // range records), then per window its look and its traces.
  void copySnapshots(Update& u);
  void updateWindow(CGraphWindow& g, int w, const Update& u);
  // The value of trace t; false when it has none. integer: the trace's
  // function is integer-valued (set with or without data).
  bool traceValue(const Update& u, int t, const Instrument& inst, const trendview::RangeRecord& range, bool hasData,
                  float* value, bool* integer) const;
  // The scale limits of trace t; an automatic scale takes the value in.
  void traceScale(const Update& u, int t, bool integer, bool haveValue, float value, GraphWord* upper,
                  GraphWord* lower);

  void fillInstruments();
  void createGraphs();
  fw::LRESULT onQueryMeasureStart(int kind);
  fw::LRESULT onReloadSettings(fw::WPARAM wParam, fw::LPARAM lParam);
  // Recomputes the scales over the stored snapshots; the queues stay.
  void replay();
  // Graticule and scale-text flag on every window, then a repaint.
  void applyLookAndRepaint();
  void setTitle();
  void rangesFromSnapshot(int e, const CMeasureData& data);
  void rangesFromSettings();
  // The element record index of trace t on instrument e; -1 when the
  // trace has no data to show (an unknown delta function).
  int elementRecordIndex(const Instrument& inst, const TrendViewSetting& s, int t, bool* noData) const;

  std::array<CGraphWindow, trendview::kWindows> graphs_;
  int created_ = 0;
  std::array<trendview::ScalePair, trendview::kTraces> scale_{};
  bool scaleValid_ = false;
  int lastDataNo_ = 0;
  int lastStartKind_ = -1;  // none yet
  int setupChanged_ = 0;
  TrendViewSetting compare_;
  std::array<Instrument, trendview::kEquipments> instruments_;
  std::array<std::vector<trendview::RangeRecord>, trendview::kEquipments> ranges_;
};

// The analyze variant: the analyze instrument and settings, no data (the
// engine keeps no recorded records), no thread.
class CAssistantAnalyzeTrend : public CAssistantMeasureTrend {
 public:
  CAssistantAnalyzeTrend() { isAnalyze = 1; }
  QString GetClassName() const override { return QStringLiteral("CAssistantAnalyzeTrend"); }
  const std::deque<CMeasureData>& GetTrendData(const CMeasure* measure) const override;
};
