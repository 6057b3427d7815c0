#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/VectorViewSetting.h"
#include "framework/ui/DialogTemplate.h"
#include "views/CMeasureViewBase.h"
#include "views/VectorGeometry.h"
#include "views/VectorTextPanel.h"

class CGraphWindow;
class CEquipment;

// What one update of the vector view decided for one of its two graph
// windows.
struct VectorWindowUpdate {
  bool cleared = false;  // its traces were removed
  bool repaint = false;  // it is repainted
  int trace = -1;        // the trace it now shows (-1: none)
  int pattern = kWiringP1W2;
  VectorLines lines{};
  int lineCount = 0;
  VectorPanelTexts texts;
};

// One whole update of the view, computed off the window and applied on the
// user-interface thread.
struct VectorUpdate {
  bool changed = false;  // false: the windows keep what they show
  std::array<VectorWindowUpdate, 2> windows;
  bool showsData = false;   // a drawn trace came from a snapshot with values
  std::int64_t number = 0;  // the snapshot's primeNo
  std::uint64_t sequence = 0;
};

// What an update is computed from: copies the view takes on its own thread,
// so that the update thread never reads the view or the settings store.
struct VectorUpdateInput {
  int equipment = 0;
  bool analyze = false;
  VectorViewSetting setting;
  std::array<int, 2> radius{};  // of graph window 0 and 1
  // The data sources and the display values of the view's side.
  std::function<std::int64_t(const CMeasure*)> dataCount;
  std::function<CMeasureData(const CMeasure*)> latestData;
  std::function<double(CEquipment& model, int quantity, int element, int unit, int firstElement, QString* text)>
      displayValue;
};

// The whole update of the view from its inputs (any thread). Logs the
// missing equipment under `method`.
VectorUpdate ComputeVectorUpdate(const VectorUpdateInput& in);

// The vector view: phasor diagrams of the fundamental voltages and
// currents of one instrument, one or two traces, each in its own graph
// window, with the element or wiring-unit values beside the diagram.
class CAssistantMeasureVector : public CMeasureViewBase {
 public:
  static constexpr int kTemplateId = 1593;
  static constexpr int kFrameId = 1163;
  static constexpr int kGraphId0 = 2048;
  static constexpr int kSlot = 5;
  static constexpr int kTitleTextId = 10047;
  static const fw::DlgTemplate& Template();

  CAssistantMeasureVector();
  ~CAssistantMeasureVector() override;
  QString GetClassName() const override { return QStringLiteral("CAssistantMeasureVector"); }

  // The model's display value of a vector quantity for this view's side:
  // the newest record in the live view.
  virtual float GetDisplayValue(int quantity, int element, int unit, int firstElement, QString* text,
                                CEquipment& model);

  // (Trace1 == 1) + (Trace2 == 1), at least 1.
  int getTraceCount() const;
  // Shows graph windows 0..last and hides the rest, sized to share the frame.
  void layoutGraphs(int last);
  void getParam();
  // The redraw on this thread.
  void updateGraphAll();
  // Applies a computed update to the graph windows (the update thread's
  // results come here through the message queue).
  void applyUpdate(const VectorUpdate& update);
  // The setup command: runs the setup dialog and takes its result in
  // (nothing while a measurement runs).
  void openSetupDialog();

  CGraphWindow* Graph(int i) const;
  const VectorLines& VectorEntries(int trace) const { return vectorEntries_[static_cast<size_t>(trace)]; }
  int setupChanged = 0;

 protected:
  void OnInitialUpdate() override;
  void StartThreads() override;
  void OnSize(fw::UINT type, int cx, int cy) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnEquipmentChanged() override { getParam(); }
  void OnViewSetupChanged() override;
  void OnOpenViewSetup() override { openSetupDialog(); }
  void RedrawNow() override { updateGraphAll(); }
  void OnLanguageChanged() override { setTitle(); }

  // The data sources and display values the update uses on this side.
  virtual VectorUpdateInput MakeUpdateInput() const;
  VectorViewSetting* SettingRecord() const;

 private:
  struct State;
  void setTitle();
  void createGraphs();
  void resetGraph0();
  void refreshState();

  std::array<std::unique_ptr<CGraphWindow>, 2> graphs_;
  std::array<VectorLines, 2> vectorEntries_{};
  std::shared_ptr<State> state_;
  std::uint64_t appliedSequence_ = 0;
};

// The analyze mode's vector view: the analyze instrument, the analyze
// settings, no thread; its display values are those of the record the
// analyze slider points at.
class CAssistantAnalyzeVector : public CAssistantMeasureVector {
 public:
  CAssistantAnalyzeVector();
  QString GetClassName() const override { return QStringLiteral("CAssistantAnalyzeVector"); }
  float GetDisplayValue(int quantity, int element, int unit, int firstElement, QString* text,
                        CEquipment& model) override;

  // Where the analyze slider stands (set by the main window; unset: 0).
  static void SetSliderPositionSource(std::function<int()> source);
  static int SliderPosition();

 protected:
  VectorUpdateInput MakeUpdateInput() const override;
};
