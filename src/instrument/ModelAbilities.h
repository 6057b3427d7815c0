#pragma once

#include <cstdint>
#include <span>

#include "base/SystemSettings.h"

// What a model kind can do, as its driver answers it: the windows, the views
// and the engine ask these questions (ranges of an element, measuring modes,
// which views, which pictures) and never which model or family a kind is.
// Each driver registers the answers of its kinds with its tables
// (RegisterModelAbilities). An answer is one behaviour, named for it; what
// one family's instruments do in their own way is its model object's
// answer (a CEquipment virtual), not a row's. Every answer is an `Answer`,
// which has no default: a row written whole that leaves one out does not
// compile; a family may start from a shared row that names them all
// (models::kAnalyzerAbilities) and set only where its kinds differ.

// One answer: set from its value, read as its value, never defaulted.
template <class T>
struct Answer {
  constexpr Answer(T v) : value(v) {}  // NOLINT: a row's values convert
  constexpr operator T() const { return value; }  // NOLINT: read as the value
  T value;
};

// The measuring modes of voltage and current the range panel offers.
enum class RangeModes : int {
  None,
  RmsMeanDcRmean,  // RMS, MEAN, DC, RMEAN
  RmsVmeanDc,      // RMS, VMEAN, DC
};

// The current input an element is named for in the range panel's element
// group ("Input Element(50A)", "(30A)", "(Direct)").
enum class ElementInput : int { FiftyAmp, ThirtyAmp, Direct };

// Where a setting is shown in the setting tree.
enum class IntegrationColumn : int { None, Common, PerElement };

// The range panel and its configuration dialog.
struct RangeAbilities {
  // Enabled ranges, range jumps and the crest factor are set per element.
  Answer<bool> configuration;
  Answer<RangeModes> modes;
  // The current ranges of an element depend on its input module: the load
  // and the copy read each element's own list (the copy's answer may differ
  // from the load's for an edition that takes the plain list).
  Answer<bool> moduleListsInLoad;
  Answer<bool> moduleListsInCopy;
  // The ranges sit in the common column, one for every element: the tree's
  // range cells are the common column's, the element columns name the rows.
  Answer<bool> rangesInCommonColumn;
  // A range configuration written to every element goes to the first one
  // alone (the elements share it).
  Answer<bool> configurationToFirstElementOnly;
  // The range panel's sensor ratio is shown with four digits.
  Answer<bool> fourDigitSensorRatio;
  // The configuration has rows for the 5 A input's ranges.
  Answer<bool> fiveAmpRangeRows;
  // The common column holds settings of its own (not only a label).
  Answer<bool> commonColumnSettings;
  // Elements may hold a current sensor module (told by the element's sensor
  // index): such an element has a probe preset, and with the external
  // sensor input on no sensor ranges of its own.
  Answer<bool> currentSensorModules;
  // An element on a current-sensor input has a sensor preset where the
  // instrument holds no current sensor module.
  Answer<bool> sensorInputPreset;
  // The range panel's preset list is shown, read-only (else hidden).
  Answer<bool> presetListReadOnly;
  // An all-instruments write copies the first instrument's preset to the
  // others.
  Answer<bool> presetCopiedToOtherInstruments;
  // The setting tree has a sensor preset row.
  Answer<bool> presetInTree;
  // The crest factor is set in the common column and in the configuration
  // dialog.
  Answer<bool> crestFactor;
  // The range linkage is set in the common column and in the configuration
  // dialog.
  Answer<bool> rangeLinkage;
  // The current input the range panel names an element's group for.
  Answer<ElementInput> elementInput;
  // The current range that guards against overcurrent (the eighth of the
  // direct list) cannot be taken out of the enabled ranges.
  Answer<bool> guardedCurrentRange;
  // The range configuration lists each element's own current ranges.
  Answer<bool> configurationPerElement;
};

// The scaling and utility panels.
struct ScalingAbilities {
  // The scaling switch is set per element (else one for the instrument, in
  // the common column).
  Answer<bool> switchPerElement;
  // Current transformer presets.
  Answer<bool> ctPresets;
  // The ratios are shown with four digits.
  Answer<bool> fourDigitRatios;
  // The utility panel sets the crest factor (the model's utility group);
  // without it the panel holds the math list alone.
  Answer<bool> utilityCrestFactor;
};

// The typed line filter cut-off a model takes.
enum class LineFilterForm : int {
  Listed,                      // the list's choices alone
  KiloHertzOr300And1000,       // a kHz value within the limits, or 300 kHz or 1 MHz
  KiloHertzUpToOneMegahertz,   // a kHz value within the limits, up to 1 MHz
};

// The filter panel.
struct FilterAbilities {
  // The filter details: the line and frequency filter detail rows and the
  // detail dialog.
  Answer<bool> details;
  // The frequency filter's cut-off may be typed where the instrument's list
  // allows it.
  Answer<bool> typedFrequencyFilter;
  // How the line filter cut-off is given: chosen from the list alone, or
  // typed in one of the forms.
  Answer<LineFilterForm> lineFilterForm;
  // A typed line filter is sent when the field is left.
  Answer<bool> lineCommitOnLeave;
  // The filters sit in the common column, one for every element.
  Answer<bool> commonColumn;
};

// The display panels and the wave panel.
struct DisplayAbilities {
  // The display panel chooses the upper or the lower of two display areas
  // on pictures of the screen (its page tabs keep their place under them).
  Answer<bool> areaSelector;
  // The display settings have rows of their own in the setting tree.
  Answer<bool> treeRows;
  // The tree's display rows are grouped under each of two display areas
  // (and found by their path in the tree).
  Answer<bool> treeRowsPerArea;
  // The vector page's number format is shown but never set: the page's
  // list is greyed, the tree's format rows read-only.
  Answer<bool> fixedVectorFormat;
  // The wave panel, the wave display page and the tree's wave rows set the
  // trigger (else the time per division alone).
  Answer<bool> waveTrigger;
};

// The synchronization source panel.
struct SyncAbilities {
  // The detail controls (rectifiers and levels of voltage, current and
  // sensor) on the panel, and the panel laid out with them.
  Answer<bool> detailOnPanel;
  // The detail rows in the setting tree.
  Answer<bool> detailInTree;
  // The detail fixes the source: its list is locked while the detail is on.
  Answer<bool> detailLocksSource;
  // One source for the instrument, in the common column.
  Answer<bool> commonSource;
};

// The integration panel.
struct IntegrationAbilities {
  // Where the tree shows the watt-hour type and the reactive mode: per
  // element, in the common column, or not at all.
  Answer<IntegrationColumn> wpTypeAndQMode;
  // The panel's compact layout (mode, timer and rated time one under the
  // other).
  Answer<bool> compactLayout;
  // The integration settings cannot change while the update rate is
  // automatic.
  Answer<bool> lockedUnderAutoRate;
  // The integration offers the real-time modes ("R-Normal",
  // "R-Continuous").
  Answer<bool> realTimeModes;
};

// The update rate panel.
struct UpdateAbilities {
  // The update rate panel is laid out for the update mode, measuring
  // method, response and trigger (its own template).
  Answer<bool> modeLayout;
  // The update mode, measuring method and response rows.
  Answer<bool> modeRows;
  // The trigger rows (mode, source, slope, level).
  Answer<bool> triggerRows;
  // The timeout row (shown under an automatic rate).
  Answer<bool> timeout;
  // The synchronization source row of the update panel (under an
  // automatic rate), in place of the synchronization group.
  Answer<bool> syncSource;
  // The synchronization group (rectifiers, levels, frequency filter) under
  // an automatic rate.
  Answer<bool> syncGroup;
  // Under an automatic rate each measured block ends with the update's
  // five high-speed status words.
  Answer<bool> autoRateStatusWords;
};

// The harmonics group panel.
struct HarmonicsAbilities {
  // The FFT points of group 1 and of group 2.
  Answer<bool> fftPoints1;
  Answer<bool> fftPoints2;
  // The FFT points may be edited only while the groups are locked.
  Answer<bool> fftPointsWhileLocked;
};

// The calculator's measurement-function menus of a model: the groups of
// rows its Item menu offers, the element and order tokens, and how a
// chosen row's arguments are written.
namespace functionmenu {

// Group numbers (the Item menu's captions).
enum Group : int {
  kVoltage = 0, kCurrent, kPower, kFrequency, kIntegrate, kEfficiency, kUserFunc, kUserEvent,
  kHarmonicsK, kHarmonics, kDelta, kMotor, kAux, kMaxHold,
};

// The option bits of a row shown by the channels installed: motor inputs
// 1-2 / 3-4, AUX inputs 1-4 / 5-8.
constexpr std::uint8_t kOptionMotor = 0x08;
constexpr std::uint8_t kOptionAux = 0x10;
constexpr std::uint8_t kOptionMotor2 = 0x20;
constexpr std::uint8_t kOptionAux2 = 0x40;

// One group of the Item menu: its usual argument flags (bit 0x01 an element
// argument, 0x02 a sigma element allowed, higher bits an order argument)
// and its rows. A row is "TOKEN", "TOKEN:flags" (hex) and/or
// "TOKEN/option" (hex); "X{a-b}Y" stands for the rows XaY .. XbY.
struct GroupRows {
  int group;
  std::uint8_t flags;
  const char* rows;
};

// An entry of the Element or the Order menu: the name shown and the token
// written into expressions.
struct Token {
  const char* name;
  const char* token;
};

}  // namespace functionmenu

struct FunctionMenus {
  // The Item menu's groups, in menu order.
  std::span<const functionmenu::GroupRows> groups;
  // The Element menu: the plain elements, then the sigma elements.
  std::span<const functionmenu::Token> plainElements;
  std::span<const functionmenu::Token> sigmaElements;
  // The Order menu.
  std::span<const functionmenu::Token> orders;
  // The model has a second motor input: its motor and AUX rows are shown by
  // the channels installed.
  Answer<bool> motorChannelRows;
  // The harmonic groups are listed also without the harmonics option.
  Answer<bool> harmonicsAlways;
  // The wave menu's motor and AUX entries.
  Answer<bool> waveMotor;
  Answer<bool> waveAux;
  // A motor row names its motor input: "SPEED(M1)".
  Answer<bool> motorChannelArguments;
  // A row of an element argument keeps the selected element and order as
  // the operator chose them.
  Answer<bool> keepsSelections;
};

// The measured values' views.
struct ViewAbilities {
  // The model measures (the calculator's function menus are offered).
  Answer<bool> measures;
  // The harmonic lists of the numeric list view.
  Answer<bool> harmonicLists;
  // The vector view, and how many vector traces it draws.
  Answer<bool> vectors;
  Answer<int> vectorTraces;
  // The trend's delta function groups.
  Answer<bool> deltaFunctionGroups;
  // The numeric matrix view shows the model's values.
  Answer<bool> matrixValues;
  // The bar graph view draws the model's values.
  Answer<bool> barValues;
  // The trend view draws the model's values.
  Answer<bool> trendValues;
  // The update state is written beside the values of a numeric file when
  // the update rate is automatic.
  Answer<bool> autoUpdateState;
  // The calculator's menu button keeps its trigonometric group in every mode.
  Answer<bool> trigonometricMenu;
  // The calculator's function menus (none: the model offers none).
  Answer<const FunctionMenus*> functionMenus;
  // The setting tree opens to a fifth level (its context menu's Level 5).
  Answer<bool> fifthTreeLevel;
  // The trend writes the scale of a user event trace for its limits moved
  // up by this much.
  Answer<int> userEventScaleShift;
  // The wave view writes the scale of a motor or AUX channel in the wide
  // value format.
  Answer<bool> wideMotorScales;
  // The vector view colours a three-element group from the palette of six
  // elements (a run past the last colour starts again at the second).
  Answer<bool> sixElementVectorColours;
  // The instrument takes the numeric view's items in one setup block (else
  // the count, then item by item).
  Answer<bool> takesNumericItemsAsBlock;
};

// Pictures, addresses and files.
struct EquipmentAbilities {
  // The measure window's element panel shows this picture (-1: the
  // equipment panel's).
  Answer<int> elementPanelPicture;
  // The measure window's equipment panel numbers the first four elements.
  Answer<bool> numberedMeasureElements;
  // The setting window's target buttons number the first four elements.
  Answer<bool> numberedTargetElements;
  // A connection is refused to an instrument whose firmware the model object
  // does not support (CEquipment::CheckEquipmentVersion and
  // IsConnectEnable of the kind's model object).
  Answer<bool> refusesUnsupportedFirmware;
  // A settings file names each element's input module.
  Answer<bool> inputModulesInFile;
  // The file pane shows the input modules grouped per instrument where a
  // row holds several models that name them.
  Answer<bool> moduleGroupsInFilePane;
  // The file pane's picture of the model in a settings file's model column
  // (-1: the name is shown as text).
  Answer<int> filePanePicture;
  // The section of the application settings file with the model's
  // wave-acquisition times (null: the general one).
  Answer<const WaveReadSection*> waveReadSection;
  // The application version in which the model's view columns took today's
  // layout: a settings file of an earlier version holds the earlier
  // columns (0: they never changed).
  Answer<double> viewColumnsChangedIn;
  // The wiring patterns are split into two groups (two- and three-element
  // models).
  Answer<bool> splitWiring;
  // A load flag raised by an online connection says the instrument repaired
  // a damaged configuration parameter: the operator is told.
  Answer<bool> repairedSettingsFlag;
  // Measured with other instruments at its fastest update rate, the model
  // may miss readings: the operator is warned when the measurement starts.
  Answer<bool> missesReadingsAtFastestRate;
};

struct ModelAbilities {
  RangeAbilities range;
  ScalingAbilities scaling;
  FilterAbilities filter;
  DisplayAbilities display;
  SyncAbilities sync;
  IntegrationAbilities integration;
  UpdateAbilities update;
  HarmonicsAbilities harmonics;
  ViewAbilities views;
  EquipmentAbilities equipment;
};

// Registers the answers of a kind (at start-up, with the driver's tables); a
// later registration of the kind replaces the earlier.
void RegisterModelAbilities(int kind, const ModelAbilities& abilities);
// Whether the kind's driver registered its answers.
bool HasModelAbilities(int kind);
// The answers of a kind; for a kind whose driver registered none (no model,
// a number no row names), those of no model: it can do nothing.
const ModelAbilities& AbilitiesOf(int kind);
// Forgets the answers of the kinds added after the program's (tests).
void ClearModelAbilities(std::span<const int> kinds);
