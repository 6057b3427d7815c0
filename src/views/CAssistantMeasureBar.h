#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "core/BarViewSetting.h"
#include "views/BarViewCompute.h"
#include "views/CGraphWindow.h"
#include "views/CMeasureViewBase.h"

struct NumericListViewSetting;

// The harmonic bar view (measure slot 4): up to three traces, each the
// harmonic orders of one function and element of the instrument, drawn as
// bars in graph windows stacked in the frame of the form. The update thread
// copies the newest snapshot and hands it to the window; what the graphs
// show is worked out on the user-interface thread (barview::PlanBarTraces),
// where the settings, the harmonic layout and the graph windows live.
class CAssistantMeasureBar : public CMeasureViewBase {
 public:
  static constexpr int kTemplateId = 156;
  static constexpr int kFrameId = 1163;
  static constexpr int kGraphId = 1024;  // 1024 + i: graph window i
  static constexpr int kSlot = 4;
  static const fw::DlgTemplate& Template();
  static const MeasureThreadKind& ThreadKind();

  CAssistantMeasureBar();
  ~CAssistantMeasureBar() override;
  QString GetClassName() const override { return QStringLiteral("CAssistantMeasureBar"); }

  // The bar record of the view's side and instrument (null without a
  // configuration store).
  BarViewSetting* Setting() const;
  // The numeric-list record of the same side and instrument (its harmonic
  // item sets).
  NumericListViewSetting* ListSetting() const;
  // Graph window i (0-2); its window exists once the instrument was known.
  CGraphWindow& Graph(int i) { return *graphs_[i]; }

  int countTraces() const;
  // Shows windows 0 .. k stacked in the frame and hides the others.
  void layoutGraphs(int k);
  void reloadAll();
  // Redraws every graph from the newest data (user-interface thread).
  void updateGraphAll();
  // The scale types from the function names.
  void getParam();

  // Copy of the record's Changed flag at the last setup change.
  int setupChanged = 0;

 public:
  // Builds the view's content; the live view then starts its thread.
  void OnInitialUpdate() override;
  // The view's name in the current language.
  static constexpr int kTitleTextId = 10045;

 protected:
  void StartThreads() override;
  void OnSize(fw::UINT type, int cx, int cy) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  void RedrawNow() override { updateGraphAll(); }
  void OnLanguageChanged() override;
  void OnViewSetupChanged() override;
  void OnCopyViewSettings(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnEquipmentChanged() override { reloadAll(); }
  // Runs the bar setup dialog; Cancel after an Apply puts the record back.
  void OnOpenViewSetup() override;
  void StoreLayout(fw::Archive& ar) override;
  void LoadLayout(fw::Archive& ar) override;

 private:
  static void ThreadUpdate(const std::shared_ptr<SnapshotHandOver>& state, fw::HWND view);
  // Draws the graphs from a snapshot (count: the store's count, 0 no data).
  void drawFrom(const CMeasureData& snapshot, std::int64_t count);
  // Creates the graph windows over the frame when they do not exist yet
  // (a window needs a registered instrument).
  void createGraphs();
  fw::RECT frameRect() const;

  std::shared_ptr<SnapshotHandOver> state_;
  std::unique_ptr<CGraphWindow> graphs_[barview::kGraphWindows];
};

// The bar view of the analyze mode: the analyze instrument and settings,
// no update thread, no data.
class CAssistantAnalyzeBar : public CAssistantMeasureBar {
 public:
  CAssistantAnalyzeBar() { isAnalyze = 1; }
  QString GetClassName() const override { return QStringLiteral("CAssistantAnalyzeBar"); }
};
