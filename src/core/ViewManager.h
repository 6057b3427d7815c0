#pragma once

// The modes and view slots of the view manager (CPelmoraApp's SwitchMode,
// CloseModeViews, GetModeView, CloseOtherGraphView and the equipment
// changes; ViewManager.cpp), and the questions it asks of the registered
// instruments.

// The operating modes (5 is not used).
enum AppMode : int {
  AppModeConnect = 0,
  AppModeSetting = 1,
  AppModeMeasure = 2,
  AppModeAnalyze = 3,
  AppModeFile = 4,
  AppModeExit = 6,
};

// The view slots of the measure and analyze modes.
enum ModeView : int {
  ModeViewNumeric = 0,
  ModeViewNumericList = 1,
  ModeViewNumericMatrix = 2,
  ModeViewTrend = 3,
  ModeViewBar = 4,
  ModeViewVector = 5,
  ModeViewWave = 6,
  ModeViewCount = 7,
};

// The document templates of the application, one per view kind (slots).
constexpr int TemplateConnect = 0;
constexpr int TemplateSetting = 1;
constexpr int TemplateMeasure0 = 2;  // + ModeView
constexpr int TemplateAnalyze0 = 9;  // + ModeView
constexpr int TemplateFile = 16;
constexpr int TemplateExit = 17;
constexpr int TemplateCount = 18;

// The resource id (menu and icon) of each template slot.
int TemplateResourceId(int slot);

// Over the registered instruments, registry keys 0 to 3, stopping at the
// first missing key:
// false as soon as a model object answers false to IsHarmonicsEnable;
bool AllEquipmentsSupportHarmonics();
// false as soon as a model object answers true to IsVectorViewEnable;
bool NoEquipmentSupportsVector();
// false as soon as a model object answers true to IsWaveViewEnable.
bool NoEquipmentSupportsWave();
