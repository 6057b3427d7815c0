// The view manager on the program's own frames: opening the views of a mode
// by what the instruments support, finding views (also the numeric list's
// second pane), closing and hiding other modes' views, moving the measure
// views to another instrument, and the bars' pop-ups on mouse presses.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "StartupTestSupport.h"
#include "app/RecordingView.h"
#include "framework/Messages.h"
#include "framework/ui/Frames.h"
#include "instrument/CEquipment.h"
#include "shell/CMainFrame.h"
#include "shell/CSplitterFrame.h"
#include "shell/ViewManagerClasses.h"
#include "support/FakeEquipment.h"

namespace view_manager_test_names {

using namespace startuptest;
using apptest::Heard;
using apptest::RecordingView;

namespace {

class RecordingFrame : public CMainFrame {
 public:
  static constexpr fw::HWND kMeasureBar = 0x7777;
  void SaveMeasureLayout(const QString& path) override { Heard() << QStringLiteral("save ") + path; }
  void LoadMeasureLayout(const QString& path) override { Heard() << QStringLiteral("load ") + path; }
  static constexpr fw::HWND kPopupButton = 0x7778;
  fw::HWND ModeBarWindow(int mode) const override { return mode == AppModeMeasure ? kMeasureBar : 0; }
  bool InModeBarPopup(int mode, fw::HWND hwnd) const override { return mode == AppModeMeasure && hwnd == kPopupButton; }
  void ResetModeBarPopup(int mode) override { Heard() << QStringLiteral("popup reset %1").arg(mode); }
};

// The program's window classes with recording views and frame, for the
// life of the fixture.
class ViewManager : public testing::Test {
 protected:
  void SetUp() override {
    Heard().clear();
    RegisterPaneDialogTemplates();
    RegisterWindowClasses();
    saved_ = GetViewManagerClasses();
    ViewManagerClasses& c = GetViewManagerClasses();
    c.MainFrame = [] { return new RecordingFrame; };
    auto view = [](QString name) { return [name] { return static_cast<fw::View*>(new RecordingView(name)); }; };
    c.Templates[TemplateConnect].View = view(QStringLiteral("connect"));
    c.Templates[TemplateSetting].View = view(QStringLiteral("setting"));
    c.Templates[TemplateFile].View = view(QStringLiteral("file"));
    for (int i = 0; i < ModeViewCount; ++i) {
      c.Templates[TemplateMeasure0 + i].View = view(QStringLiteral("measure%1").arg(i));
      c.Templates[TemplateAnalyze0 + i].View = view(QStringLiteral("analyze%1").arg(i));
    }
    c.Templates[TemplateMeasure0 + ModeViewNumericList].Frame = [view] {
      return new CSplitterFrame(view(QStringLiteral("measure1item")));
    };
    ASSERT_TRUE(w_.Start());
    Heard().clear();
  }
  void TearDown() override {
    // The application ends its instrument threads before the instruments go.
    w_.Exit();
    w_.app.ConfigData.ClearEquipments();
    GetViewManagerClasses() = saved_;
  }

  void Register(int key, bool harmonics, bool vector, bool wave) {
    EquipmentEntry entry;
    entry.Enable = true;
    auto* model = new FakeEquipment;
    model->Value("IsHarmonicsEnable", harmonics);
    model->Value("IsVectorViewEnable", vector);
    model->Value("IsWaveViewEnable", wave);
    entry.Equipment = model;
    w_.app.ConfigData.PutEquipmentEntry(key, entry);
  }
  // Slots of a mode whose template holds a document, as a bit mask.
  unsigned OpenMask(int firstSlot) const {
    unsigned mask = 0;
    for (int i = 0; i < ModeViewCount; ++i)
      if (!w_.app.GetTemplate(firstSlot + i)->GetDocuments().empty()) mask |= 1u << i;
    return mask;
  }
  CPelmoraApp& app() { return w_.app; }

  WindowedApp w_;
  ViewManagerClasses saved_;
  Script script_;
};

}  // namespace

TEST_F(ViewManager, TheNumericListItemPaneIsTheSecondViewOfItsSlotAndSharesItsFrame) {
  app().SwitchMode(AppModeMeasure, ModeViewNumericList);
  app().SwitchMode(AppModeMeasure, ModeViewNumeric);
  fw::View* head = app().GetModeView(AppModeMeasure, ModeViewNumericList, 0);
  fw::View* item = app().GetModeView(AppModeMeasure, ModeViewNumericList, 1);
  ASSERT_NE(head, nullptr);
  ASSERT_NE(item, nullptr);
  EXPECT_NE(head, item);
  EXPECT_NE(dynamic_cast<CSplitterFrame*>(fw::GetViewFrame(item)), nullptr);
  EXPECT_EQ(fw::GetViewFrame(item), fw::GetViewFrame(head));

  EXPECT_NE(app().GetModeView(AppModeMeasure, ModeViewNumeric, 0), nullptr);
  EXPECT_EQ(app().GetModeView(AppModeMeasure, ModeViewNumeric, 1), nullptr);
  EXPECT_EQ(app().GetModeView(AppModeMeasure, 7, 0), nullptr);
  EXPECT_EQ(app().GetModeView(5, 0, 0), nullptr);
  // Modes without slots ignore the slot.
  EXPECT_EQ(app().GetModeView(AppModeConnect, 42, 0), app().GetModeView(AppModeConnect, 0, 0));
}

TEST_F(ViewManager, MeasureViewsOpenAsTheRegisteredInstrumentsSupportThemAnalyzeViewsAlways) {
  struct Case {
    const char* name;
    int models;  // 0 or 1 registered instrument
    bool harmonics, vector, wave;
    unsigned measureSlots;
  };
  const Case cases[] = {
      {"no instrument", 0, false, false, false, 0x5F},        {"no harmonics, no waves", 1, false, false, false, 0x0D},
      {"no harmonics, waves", 1, false, false, true, 0x4D},   {"harmonics and vectors", 1, true, true, false, 0x7F},
      {"harmonics, no vectors", 1, true, false, false, 0x5F},
  };
  for (const Case& c : cases) {
    app().ConfigData.ClearEquipments();
    if (c.models) Register(0, c.harmonics, c.vector, c.wave);
    app().OpenMeasureViews = 0;
    app().SwitchMode(AppModeMeasure, -1);
    EXPECT_EQ(app().OpenMeasureViews, c.measureSlots) << c.name;
    EXPECT_EQ(OpenMask(TemplateMeasure0), c.measureSlots) << c.name;
    for (int i = 0; i < ModeViewCount; ++i) app().CloseModeViews(AppModeMeasure, i);
    EXPECT_EQ(OpenMask(TemplateMeasure0), 0u) << c.name;
  }
  // Four instruments open the views every one of them can show: a QX410
  // without its harmonics option (no harmonics, no waves of its own) among
  // three that have both leaves numeric, matrix, trend and wave; with the
  // option all seven open, as with two instruments that have harmonics.
  for (const bool g5 : {false, true}) {
    app().ConfigData.ClearEquipments();
    Register(0, true, true, true);
    Register(1, g5, false, false);
    Register(2, true, true, true);
    Register(3, true, true, true);
    app().OpenMeasureViews = 0;
    app().SwitchMode(AppModeMeasure, -1);
    EXPECT_EQ(OpenMask(TemplateMeasure0), g5 ? 0x7Fu : 0x4Du) << "G5 " << g5;
    for (int i = 0; i < ModeViewCount; ++i) app().CloseModeViews(AppModeMeasure, i);
  }
  // A bar view for an instrument without harmonics opens nothing, sets nothing.
  app().ConfigData.ClearEquipments();
  Register(0, true, true, true);
  Register(1, false, false, false);
  app().OpenMeasureViews = 0;
  app().SwitchMode(AppModeMeasure, ModeViewBar);
  EXPECT_EQ(app().OpenMeasureViews, 0u);
  EXPECT_EQ(OpenMask(TemplateMeasure0), 0u);

  app().SwitchMode(AppModeAnalyze, -1);
  EXPECT_EQ(app().OpenAnalyzeViews, 0x7Fu);
  EXPECT_EQ(OpenMask(TemplateAnalyze0), 0x7Fu);
}

TEST_F(ViewManager, OtherModesCloseWhileKeptSettingViewsAreHiddenAndShownAgain) {
  app().SwitchMode(AppModeSetting);
  app().SwitchMode(AppModeMeasure, ModeViewTrend);
  app().SwitchMode(AppModeFile);
  fw::View* setting = app().GetModeView(AppModeSetting, 0);
  ASSERT_NE(setting, nullptr);
  const fw::HWND settingFrame = fw::GetViewFrame(setting)->GetSafeHwnd();

  app().KeepSettingViews = true;
  app().CloseOtherGraphView(AppModeFile);
  EXPECT_EQ(app().GetModeView(AppModeConnect, 0), nullptr);
  EXPECT_EQ(app().GetModeView(AppModeMeasure, ModeViewTrend), nullptr);
  EXPECT_NE(app().GetModeView(AppModeFile, 0), nullptr);
  ASSERT_EQ(app().GetModeView(AppModeSetting, 0), setting);
  EXPECT_FALSE(fw::Wnd::FromHandle(settingFrame)->IsWindowVisible());

  // Entering the setting mode again shows the same view instead of a new one.
  app().SwitchMode(AppModeSetting);
  EXPECT_EQ(app().GetTemplate(TemplateSetting)->GetDocuments().size(), 1u);
  EXPECT_TRUE(fw::Wnd::FromHandle(settingFrame)->IsWindowVisible());

  app().KeepSettingViews = false;
  app().CloseModeViews(AppModeSetting, 0);
  EXPECT_EQ(app().GetModeView(AppModeSetting, 0), nullptr);
}

TEST_F(ViewManager, MovingTheMeasureViewsSavesTheOldLayoutAndRestoresOnlyForOpenViewsOrTheMeasureMode) {
  const QString layout = app().ConfigData.MeasureLayoutPath;

  // The same instrument: only logged.
  app().SetMeasureEquipment(0);
  deliverPosted();
  EXPECT_TRUE(Heard().isEmpty());

  // No measure view and another mode: saved, not restored.
  app().SetMeasureEquipment(1);
  deliverPosted();
  EXPECT_EQ(Heard(), QStringList{QStringLiteral("save ") + layout});
  EXPECT_EQ(app().MeasureEquipment.load(), 1);

  // Open views are told (the list item pane too) and the layout comes back.
  Heard().clear();
  app().SwitchMode(AppModeMeasure, ModeViewNumericList);
  app().SetMeasureEquipment(2);
  deliverPosted();
  EXPECT_EQ(Heard(),
            (QStringList{QStringLiteral("save ") + layout, QStringLiteral("load ") + layout,
                         QStringLiteral("measure1 equipment 1->2"), QStringLiteral("measure1item equipment 1->2")}));
}

TEST_F(ViewManager, APressOutsideTheMeasureBarResetsItsPopup) {
  app().CurrentMode = AppModeMeasure;
  fw::MSG onBar{RecordingFrame::kMeasureBar, fw::WM_LBUTTONDOWN, 0, 0, {}};
  fw::MSG elsewhere{app().GetMainFrame()->GetSafeHwnd(), fw::WM_RBUTTONDOWN, 0, 0, {}};
  fw::MSG move{app().GetMainFrame()->GetSafeHwnd(), fw::WM_MOUSEMOVE, 0, 0, {}};
  // A press on a button of the pop-up picks there.
  fw::MSG inPopup{RecordingFrame::kPopupButton, fw::WM_LBUTTONDOWN, 0, 0, {}};
  EXPECT_FALSE(app().PreTranslateMessage(&onBar));
  EXPECT_FALSE(app().PreTranslateMessage(&move));
  EXPECT_FALSE(app().PreTranslateMessage(&inPopup));
  EXPECT_TRUE(Heard().isEmpty());
  EXPECT_FALSE(app().PreTranslateMessage(&elsewhere));
  EXPECT_EQ(Heard(), QStringList{QStringLiteral("popup reset 2")});
}

TEST_F(ViewManager, ALanguageChangeReachesTheViewsOfTheModeAndTheSettingView) {
  app().SwitchMode(AppModeSetting);
  app().SwitchMode(AppModeMeasure, ModeViewNumericList);
  app().SwitchMode(AppModeMeasure, ModeViewTrend);
  app().CurrentMode = AppModeMeasure;
  Heard().clear();
  app().ResetLanguage(false);
  EXPECT_EQ(Heard(), (QStringList{QStringLiteral("measure1 language"), QStringLiteral("measure3 language"),
                                  QStringLiteral("measure1item language"), QStringLiteral("setting language")}));
}

}  // namespace view_manager_test_names
