#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "controls/CIconButton.h"
#include "core/WaveViewSetting.h"
#include "framework/ui/DialogTemplate.h"
#include "measurement/CMeasureData.h"
#include "views/CGraphWindow.h"
#include "views/CMeasureViewBase.h"

class CEquipment;
struct EquipmentEntry;

// One trace of the wave view: its name and, for the motor and auxiliary
// channels, the bounds the instrument's own ranges give (used when the view
// scales automatically).
struct WaveTrace {
  QString name;
  bool hasRangeBounds = false;
  float upper = 100.0f;
  float lower = -100.0f;
};

// The traces of an instrument in the order of the settings arrays and of
// the controller's waveform set: U and I of every element, then the motor
// or auxiliary channels the model has. At most kWaveChannels entries.
std::vector<WaveTrace> BuildWaveTraces(CEquipment& model);

// The waveform view: the sampled traces of one instrument in up to six
// stacked graph windows. Its update thread only copies the controller's
// newest waveform set (under the measurement data lock) and hands it to the
// window; every change of the graph windows happens on the user-interface
// thread.
class CAssistantMeasureWave : public CMeasureViewBase {
 public:
  static constexpr int kSlot = 6;
  static constexpr int kGraphs = 6;
  static constexpr int kFrameId = 1163;
  static constexpr int kFirstButtonId = 1834;
  static constexpr fw::UINT kStartIntegrateCommand = 32792;
  static constexpr int kTitleTextId = 10043;

  CAssistantMeasureWave();
  ~CAssistantMeasureWave() override;
  QString GetClassName() const override { return QStringLiteral("CAssistantMeasureWave"); }
  static const fw::DlgTemplate& Template();

  // ---- Data sources ----------------------------------------------------------
  // Records in the controller's waveform set; the analyze view has none.
  virtual int GetWaveCount(const CMeasure* measure) const;
  // A copy of the controller's waveform set, taken under the measurement
  // data lock; the analyze view answers an empty set.
  virtual std::vector<CMeasureData> GetWaveData(const CMeasure* measure) const;

  // ---- Operations --------------------------------------------------------------
  // Rebuilds every graph window from the settings, the model's ranges and
  // the waveform set (`waves`, or a fresh copy of the controller's when
  // null). applySettings 1 also brings the instrument's time per division
  // in line with the settings; iconOnly only sets the frame icon.
  void updateGraph(int applySettings, int iconOnly, const std::vector<CMeasureData>* waves = nullptr);
  // Shows graph windows 0 to lastIndex stacked over the frame static.
  void layoutGraphs(int lastIndex);
  void OnBnClickedButtonSetup();
  void storeLayout(fw::Archive& ar);
  void loadLayout(fw::Archive& ar);
  // Writes the shown waveforms to a CSV file the operator chooses.
  void saveWaveData();

  // The setup dialog of the view: runs modally and answers IDOK or
  // IDCANCEL. It edits the view's settings record and may send
  // WM_VIEW_SETUP_CHANGED (its Apply) meanwhile. Without one installed the
  // view runs its setup dialog (CWaveSetupDlg).
  using SetupDialogRunner = std::function<fw::INT_PTR(CAssistantMeasureWave& view, int isAnalyze, int equipment)>;
  static void SetSetupDialogRunner(SetupDialogRunner runner);

  // The settings record of the view's side and instrument (null without a
  // configuration store).
  WaveViewSetting* Setting() const;
  CGraphWindow* Graph(int i) { return i >= 0 && i < kGraphs ? graphs_[i].get() : nullptr; }
  CIconButton& MessageButton(int i) { return buttons_[i]; }
  // The icon the frame shows for the waveform status (205, 518, 554, 555).
  int FrameIconId() const { return frameIcon_; }
  int setupChanged = 0;

  // The form, the graph windows and (live) the update thread.
  void OnInitialUpdate() override;

 protected:
  void StartThreads() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  void OnSize(fw::UINT type, int cx, int cy) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  void OnEquipmentChanged() override;
  void OnViewSetupChanged() override;
  void OnCopyViewSettings(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnOpenViewSetup() override { OnBnClickedButtonSetup(); }
  void RedrawNow() override { updateGraph(0, 0); }
  void StoreLayout(fw::Archive& ar) override { storeLayout(ar); }
  void LoadLayout(fw::Archive& ar) override { loadLayout(ar); }
  void OnLanguageChanged() override;

 private:
  // What the update thread shares with the view: the instrument to read
  // (kept current by the view) and the newest copied set waiting for the
  // window. The thread never touches the view itself.
  struct Shared {
    std::atomic<int> equipment{0};
    fw::HWND view = 0;  // set before the thread starts, then only read
    std::mutex lock;
    bool pending = false;
    bool posted = false;
    std::vector<CMeasureData> waves;
    void Wake();
  };

  bool resolveEquipment(EquipmentEntry& entry, const char* method) const;
  void readTimeDiv(CEquipment& model);
  void setFrameIcon(int flags);
  void takePendingWaves();
  void onMessageButton(fw::UINT id);
  fw::RECT frameRect() const;
  QString messageText() const;

  std::array<std::unique_ptr<CGraphWindow>, kGraphs> graphs_;
  std::array<CIconButton, kGraphs> buttons_;
  std::shared_ptr<Shared> shared_;
  // The traces as last built (UI thread): the motor and auxiliary bounds
  // are the measurement thread's to write from each block, so they are
  // read under CommLock, and a wave update does not wait for the lock
  // (docs/threads-and-ipc.md, rule 4).
  CommLockedAnswer<std::vector<WaveTrace>> traces_;
  int frameIcon_ = 205;
  bool frameIconShown_ = false;  // frameIcon_ is set on the frame
  bool graphsCreated_ = false;
};

// The analyze mode's waveform view: the analyze settings, no thread and no
// waveform data.
class CAssistantAnalyzeWave : public CAssistantMeasureWave {
 public:
  CAssistantAnalyzeWave() { isAnalyze = 1; }
  QString GetClassName() const override { return QStringLiteral("CAssistantAnalyzeWave"); }
  int GetWaveCount(const CMeasure*) const override { return 0; }
  std::vector<CMeasureData> GetWaveData(const CMeasure*) const override;
};
