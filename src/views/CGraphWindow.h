#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/CriticalSection.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Wnd.h"
#include "instrument/CommLock.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/FunctionListItem.h"
#include "instrument/QuantityRow.h"

class CEquipment;
class GraphHostView;
struct ViewSettingSet;

// The graph kind, chosen by a bit of the control id the window is created
// with (tested in this order); the views use 0x100 + i ... for their i-th
// window.
enum GraphKind : int { GraphTrend = 0, GraphWave = 1, GraphBar = 2, GraphVector = 3 };

constexpr fw::UINT kGraphIdTrend = 0x100;
constexpr fw::UINT kGraphIdWave = 0x200;
constexpr fw::UINT kGraphIdBar = 0x400;
constexpr fw::UINT kGraphIdVector = 0x800;

// One 32-bit value of a trace: a float, except for the trend's
// integer-valued functions, where the same word holds a signed integer.
class GraphWord {
 public:
  constexpr GraphWord() = default;
  constexpr GraphWord(float value) : bits_(std::bit_cast<std::uint32_t>(value)) {}  // NOLINT: implicit on purpose
  static constexpr GraphWord FromInt(std::int32_t value) {
    GraphWord w;
    w.bits_ = static_cast<std::uint32_t>(value);
    return w;
  }
  constexpr float AsFloat() const { return std::bit_cast<float>(bits_); }
  constexpr std::int32_t AsInt() const { return static_cast<std::int32_t>(bits_); }
  constexpr bool operator==(const GraphWord&) const = default;

 private:
  std::uint32_t bits_ = 0;
};

// The value stored per trace.
struct TraceInfo {
  fw::COLORREF color = 0;  // pen, brush and label colour
  int penStyle = fw::PS_SOLID;
  int penWidth = 1;
  bool visible = false;  // drawn and labelled
  GraphWord upper;       // Y scale limits (see GraphWord)
  GraphWord lower;
  std::array<std::uint8_t, 32> itemArea{};  // the views' own; the window never reads it
};

// A vector diagram segment, relative to the diagram centre, y upwards.
struct VectorSegment {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

// The child window in which the trend, wave, bar and vector views draw.
// The views fill the members below while holding the window's lock
// (FieldsLock, the lock table element of the kind: 7 trend, 6 wave, 8 bar,
// 9 vector) for a scope and call Refresh; the window paints on the UI
// thread, double-buffered: background, grid (trend and wave), then the
// graph of its kind. The paint copies the members it draws under the same
// lock and draws from the copy.
//
// What a picture shows of the models (lists, scale texts, the update rate,
// the element ranges) is asked by TakeModelAnswers on the UI thread when
// the window is created and before each redraw, and kept under the lock:
// a paint asks no model and reads no measured data.
//
// The kind lock is the innermost lock of the program: no one holding it
// takes the measurement data lock or the command lock, asks a model
// anything, or draws; a paint sends no instrument command.
class CGraphWindow : public fw::Wnd {
 public:
  static constexpr int kTrendTraces = 16;
  static constexpr int kTrendValues = 101;  // the most a trend view keeps per trace
  static constexpr int kWaveChannels = 22;
  static constexpr int kEquipments = 4;
  static constexpr int kTextMax = 299;  // characters of a vector text block
  static constexpr int kVectorSegmentsMax = 10;

  CGraphWindow();
  ~CGraphWindow() override;
  QString GetClassName() const override { return QStringLiteral("CGraphWindow"); }

  // Creates the window over rect of parentView. Nonzero on success; 0 when
  // the window's instrument has no registry entry or model object (logged
  // "GetEquipmentParam") or when id carries none of the kind bits.
  // pointCount: samples per channel of a wave window.
  int Create(fw::DWORD style, const fw::RECT& rect, fw::Wnd* parentView, fw::UINT id, fw::UINT pointCount);
  using fw::Wnd::Create;
  // A wave window's samples per channel, when its view shows another
  // instrument: the window's time axis spans that many. UI thread.
  void SetWavePointCount(fw::UINT points);

  // The kind lock, for a scoped guard: std::lock_guard lock(w.FieldsLock()).
  fw::CriticalSection& FieldsLock() const;
  // The same lock taken and released by hand, for code that holds it
  // across statements it does not own (tests setting fields directly).
  void Lock();
  void Unlock();
  // A copy of the traces, taken under the kind lock.
  std::map<int, TraceInfo> CopyTraces() const;
  // Colour and visibility of a trace; a new key gets the scale 100 / -100,
  // an existing one keeps its scale. Takes the lock. Always true.
  bool SetTrace(int key, fw::COLORREF color, int unused1, int unused2, bool visible);
  void ClearTraces();
  // Asks for a repaint. Any thread: it only posts; the window takes the
  // model answers (TakeModelAnswers) when the message arrives.
  void Refresh();
  // UI thread, before a redraw: asks the window's models what the next
  // picture shows of them, from the fields set so far (traces, their
  // scales, channel labels) and the view settings, and keeps the answers
  // under the kind lock for the paints that follow. Takes the measurement
  // data lock for the bar's element ranges; never called under the kind
  // lock.
  void TakeModelAnswers();
  // The time per division a trend or wave window labels its time axis
  // with, as the last TakeModelAnswers found it.
  QString TimeText() const;
  void SetMessageText(const QString& text);
  // Copies up to ten segments {x1, y1, x2, y2} under the vector lock; the
  // caller's array is not kept.
  void SetVectorLines(int kind, const int* lines, int count);
  // index < 0: the centre text, 0-3: a corner text; copied under the vector
  // lock and cut at 299 characters. Other indexes are ignored.
  void SetText(int index, const QString& text);
  // (client height - 40) / 2: the radius the vector view scales to.
  int GetVectorRadius() const;
  // A wave channel's name without a label: U1, I1 ... I7, repeating every
  // 14 channels.
  static QString DefaultChannelName(int channel);
  // The decimals a time per division needs: the exponent of its "%e" text
  // when negative (0.05 -> 2), else 0.
  static int GetDecimalCount(double value);

  // ---- Data members (the views' interface) ----
  float xOrigin = 0.0f;
  float xSpan = 100.0f;
  unsigned pointCount = 0;
  std::map<int, TraceInfo> traces;
  fw::COLORREF backColor = 0x000000;
  fw::COLORREF gridColor = 0x808080;
  fw::COLORREF textColor = 0xFFFFFF;
  int xDivisions = 10;
  int yDivisions = 10;
  fw::Wnd* parentView = nullptr;
  fw::Font font;
  GraphKind kind = GraphTrend;
  int gridKind = 2;  // 0 dotted inner grid lines, 1 solid, 2 no grid
  int autoRange = 0;
  int scaleTextOn = 0;  // 1: scale, label and corner texts are drawn
  std::array<std::uint8_t, 32> viewScratch{};
  std::array<std::deque<GraphWord>, kTrendTraces> trendData;
  std::array<std::vector<float>, kWaveChannels> waveData;
  std::array<QString, kWaveChannels> channelLabels;
  QString messageText;
  fw::Wnd* messageButton = nullptr;
  std::vector<float> barValues;  // 0 Total, 1 DC, 2... orders 1...
  // The order names the last paint wrote under the bar window's order axis,
  // left to right (UI thread only).
  QStringList barAxisTexts;
  // Vector window; the texts and segments are written by SetText and
  // SetVectorLines under the vector lock and read under it.
  QString centreText;
  std::array<QString, 4> cornerText;
  std::array<int, 18> vectorPalette{0,        0xE0E0E0, 0xFFFFFF, 0x00FFFF, 0x00FF00, 0xFF00FF,
                                    0xFFFF00, 0x0000FF, 0x00A0FF, 0xFFA000, 0xC0C0C0, 0xFF8000,
                                    0xE0E0FF, 0x00E0E0, 0xFFC000, 0xC0C0C0, 0,        0};
  fw::RECT circleRect{};
  int vectorLineKind = 0;
  std::vector<VectorSegment> vectorLines;
  int vectorLineCount = 0;
  bool vectorLinesSet = false;
  int vectorElement = 0;

  // ---- Shared by the drawing of every kind ----
  // The instrument the window shows: the analyze or measure side's index
  // for a window of a graph view, else 0.
  int EquipmentIndex() const;
  bool IsAnalyzeWindow() const;
  // Copies the registry entry of the window's instrument; false (and, with
  // a method name, the log entry "GetEquipmentParam") when there is none
  // or it has no model object.
  bool ResolveEquipment(EquipmentEntry& out, const char* method = nullptr) const;
  // The view settings of the window's side (analyze or measure), or null
  // without a configuration store.
  ViewSettingSet* ViewSettings() const;
  void OnPaint() override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnDestroy() override;

  // Draws one whole picture (background, grid, graph) on dc over a client
  // area of width x height; what OnPaint does into its memory bitmap.
  void PaintTo(fw::DC* dc, int width, int height);
  // The client rectangle of the paint in progress (top-left 0, 0).
  fw::RECT PaintRect() const { return fw::RECT{0, 0, paintWidth_, paintHeight_}; }

 protected:
  // What stays from paint to paint until the size or a setting changes:
  // the background, the grid of a trend or wave window, the circles and
  // axes of the vector diagram. Drawn once into a kept picture and copied.
  struct BackgroundKey {
    int width = 0, height = 0;
    GraphKind kind = GraphTrend;
    fw::COLORREF back = 0, grid = 0;
    int gridKind = 0, xDivisions = 0, yDivisions = 0;
    float xSpan = 0.0f, xOrigin = 0.0f;
    bool vectorFrame = false;
    bool operator==(const BackgroundKey&) const = default;
  };
  void drawBackground(fw::DC* dc);
  void drawBackgroundOn(fw::DC* dc, const BackgroundKey& key);
  // Each kind's drawing; dc has the client area at (0, 0).
  void drawGrid(fw::DC* dc, const fw::RECT& r);
  void drawTrend(fw::DC* dc);
  void drawTrendText(fw::DC* dc, const std::map<int, TraceInfo>& shown);
  void drawWave(fw::DC* dc);
  void drawWaveText(fw::DC* dc);
  void drawBar(fw::DC* dc);
  void drawVector(fw::DC* dc);

  // >>> bar and vector drawing steps (GraphBar.cpp, GraphVector.cpp)
  // The element range values of the three bar traces, looked up before the
  // bar lock is taken (the look-ups take the measurement data lock); 1.0
  // where the store has none.
  struct BarRanges {
    float voltage[3] = {1.0f, 1.0f, 1.0f};
    float current[3] = {1.0f, 1.0f, 1.0f};
  };
  BarRanges lookUpBarRanges() const;
  // The scale of a bar trace from its view record, the model answers'
  // quantity list and the element ranges.
  void getBarScale(int trace, const BarRanges& ranges, double& upper, double& lower);
  void drawBarGrid(fw::DC* dc);
  void drawBarLabel(fw::DC* dc);
  void drawBarText(fw::DC* dc, const fw::RECT& plot, const BarRanges& ranges);
  // The diagram's frame and its centre and outer circle (vectorPalette 16
  // and 17, circleRect) for the client area of the paint.
  fw::RECT vectorFrameRect() const;
  void placeVectorDiagram();
  void drawVectorFrame(fw::DC* dc);
  void drawVectorLine(fw::DC* dc, int x1, int y1, int x2, int y2, int ignored, fw::COLORREF color);
  void drawVectorText(fw::DC* dc, const fw::RECT& frame);
  void drawTextColumns(fw::DC* dc, int x, int y, int ignored, const QString& text, int corner);
  // <<< bar and vector drawing steps

 private:
  // What the paints show of the models, as TakeModelAnswers last found it.
  struct TrendTraceAnswer {
    bool integer = false;   // the trace's words are 32-bit integers
    bool labelled = false;  // its function and instrument are known
    QString label, upperText, lowerText, unit;
  };
  struct ModelAnswers {
    bool model = false;  // the window's instrument has a model object
    QString timeText;    // trend and wave: the time per division
    // Trend
    bool severalInstruments = false;
    std::array<TrendTraceAnswer, kTrendTraces> trend;
    // Wave
    std::array<bool, kWaveChannels> waveWide{};  // scale texts in the wide format
    std::array<QString, kWaveChannels> waveUnits;
    bool measureModel = false;       // the measure side's instrument has a model
    bool updateRateSpecial = false;  // ... and its update rate is a special one
    // Bar
    BarRanges barRanges;
    std::vector<QuantityRow> quantities;
    bool harmonicDC = false;
    QStringList orderNames;
    std::map<int, std::pair<QString, QString>> barLimitTexts;  // trace -> upper, lower value text
    // Vector
    bool sixElementColours = false;
    int vectorElement = 0;  // the object the first visible trace shows
    int colourElement = 0;  // its first element and wiring pattern
    int colourWiring = 0;
  };
  std::shared_ptr<const ModelAnswers> Answers() const;
  // Each kind's questions, asked outside the kind lock.
  void takeTrendAnswers(ModelAnswers& a, const EquipmentEntry& entry);
  void takeWaveAnswers(ModelAnswers& a, const EquipmentEntry& entry);
  void takeBarAnswers(ModelAnswers& a, const EquipmentEntry& entry);
  void takeVectorAnswers(ModelAnswers& a, const EquipmentEntry& entry);
  void refillTrendLists(CEquipment& model, int slot);
  void placeMessageButton();

  std::shared_ptr<const ModelAnswers> answers_;  // under the kind lock
  // The answers of the paint in progress (UI thread).
  std::shared_ptr<const ModelAnswers> paintAnswers_;
  // The measure instrument's update-rate answer as last read (UI thread):
  // it is made of the integration state the auto-range thread follows
  // while measuring, so it is read under CommLock, and a wave update does
  // not wait for the lock (docs/threads-and-ipc.md, rule 4).
  CommLockedAnswer<bool> updateRateSpecial_;
  // Whether a trend trace's element measures its current through an
  // external sensor, by trace (the window's model and the element asked).
  std::array<CommLockedAnswer<bool, std::pair<const void*, int>>, kTrendTraces> externalSensor_;
  // A trend trace's upper and lower limit texts, by trace: the texts follow
  // the ranges the measurement thread writes (a motor or AUX auto range),
  // so they are read as the sensor answer is (the owner, the function, its
  // element and order, and the two limits asked).
  using LimitQuestion = std::tuple<const void*, int, int, int, float, float>;
  std::array<CommLockedAnswer<std::pair<QString, QString>, LimitQuestion>, kTrendTraces> limitTexts_;
  // The model's lists behind the answers, kept while their sizes match
  // the model (the function lists: until the window is created again).
  std::vector<FunctionListItem> functionList_;
  std::map<int, int> availableCodes_;    // function code -> position
  std::vector<int> availableFunctions_;  // function number -> function code
  std::array<QStringList, kEquipments> elementNames_;
  std::array<QStringList, kEquipments> orderNames_;

  // Where the wave message button goes after the paint (a paint never
  // moves windows): 0 leave, 1 show it under the message, 2 hide.
  int buttonAction_ = 0;
  int messageHeight_ = 0;  // text height of the message of the last paint
  std::atomic<fw::HWND> refreshTarget_{0};
  // The off-screen picture of the paints, kept while the size stays: a new
  // one each paint costs more than the drawing at the update rate.
  std::unique_ptr<fw::Bitmap> paintBitmap_;
  std::unique_ptr<fw::Bitmap> background_;
  BackgroundKey backgroundKey_;
  int paintWidth_ = 0;
  int paintHeight_ = 0;
};
