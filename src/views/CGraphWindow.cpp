/*
 * Sets up a graph child window, keeps what its views hand it and turns that into a picture. Create
 * comes first: it fixes the kind, which selects the grid defaults, the lock and the drawing
 * routine. Refresh then posts a message whose handler renews the model answers and invalidates the
 * window, and OnPaint runs PaintTo, which lays a cached background under the graph. The setters
 * for traces, texts and vector segments share the kind's lock with the answers pointer and do not
 * repaint, so a caller follows them with Refresh.
 */
#include "views/CGraphWindow.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "views/GraphHostView.h"

#include <QWidget>

namespace {

// Private messages of the window to itself.
constexpr fw::UINT kRefreshMessage = fw::WM_APP + 0x201;
constexpr fw::UINT kPlaceButtonMessage = fw::WM_APP + 0x202;

// LockTable element of each kind.
constexpr int kKindLock[] = {7, 6, 8, 9};

void LogEquipmentError(const char* method, const char* details = "GetEquipmentParam") {
  WriteAppLog(QString(), QStringLiteral("CGraphWindow"), QString::fromLatin1(method), QStringLiteral("Error"),
              QString::fromLatin1(details), LogError);
}

}  // namespace

// answers_ starts as an empty set, not null, so Answers() can be dereferenced even before Create
// has asked a model.
CGraphWindow::CGraphWindow() : answers_(std::make_shared<ModelAnswers>()) {
  // Every text of the window: the default GUI font at 10 pixels in Arial.
  fw::LOGFONT lf;
  if (fw::GetStockFont(fw::DEFAULT_GUI_FONT)->GetLogFont(&lf)) {
    lf.lfHeight = -10;
    lf.lfFaceName = QStringLiteral("Arial");
    font.CreateFontIndirect(lf);
  } else {
    font.CreateFontIndirect(fw::GetStockFont(fw::DEFAULT_GUI_FONT)->logFont());
  }
}

CGraphWindow::~CGraphWindow() { refreshTarget_.store(0); }

int CGraphWindow::EquipmentIndex() const {
  CConfigData* config = AppServices::Get().Config();
  if (!config || !dynamic_cast<const GraphHostView*>(parentView)) return 0;
  return IsAnalyzeWindow() ? config->AnalyzeEquipmentIndex() : config->MeasureEquipmentIndex();
}

bool CGraphWindow::IsAnalyzeWindow() const {
  const auto* host = dynamic_cast<const GraphHostView*>(parentView);
  return host && host->IsAnalyzeView();
}

// A false return covers a missing store, a missing entry and an entry without a model object.
// Callers must go by the return value, not by out, which may have been filled before the model
// test failed.
bool CGraphWindow::ResolveEquipment(EquipmentEntry& out, const char* method) const {
  CConfigData* config = AppServices::Get().Config();
  if (config && config->GetEquipmentEntry(EquipmentIndex(), out) && out.Equipment) return true;
  if (method) LogEquipmentError(method);
  return false;
}

ViewSettingSet* CGraphWindow::ViewSettings() const {
  CConfigData* config = AppServices::Get().Config();
  if (!config) return nullptr;
  return IsAnalyzeWindow() ? &config->AnalyzeViews : &config->MeasureViews;
}

// Does nothing for the other kinds or for an unchanged count, which saves a repaint. xSpan has to
// follow pointCount, as in Create, or the time axis would no longer match the samples.
void CGraphWindow::SetWavePointCount(fw::UINT points) {
  if (kind != GraphWave || pointCount == points) return;
  pointCount = points;
  xSpan = static_cast<float>(points);
  Invalidate(false);
}

// parentView is set before ResolveEquipment because EquipmentIndex finds the instrument through
// it. The first matching bit wins: an id with both 0x100 and 0x200 makes a trend window.
int CGraphWindow::Create(fw::DWORD style, const fw::RECT& rect, fw::Wnd* parent, fw::UINT id, fw::UINT points) {
  parentView = parent;
  EquipmentEntry entry;
  if (!ResolveEquipment(entry, "Create")) return 0;
  if (id & kGraphIdTrend)
    kind = GraphTrend;
  else if (id & kGraphIdWave)
    kind = GraphWave;
  else if (id & kGraphIdBar)
    kind = GraphBar;
  else if (id & kGraphIdVector)
    kind = GraphVector;
  else
    return 0;
  if (!fw::Wnd::Create(style | fw::WS_CHILD, rect, parent, id)) return 0;
  // Each paint covers the whole window: nothing under it (the window's own
  // background, the view behind it) needs painting first.
  if (QWidget* w = GetWidget()) w->setAttribute(Qt::WA_OpaquePaintEvent);
  // Until this store Refresh finds 0 and posts nothing.
  refreshTarget_.store(GetSafeHwnd());
  switch (kind) {
    case GraphWave:
      gridKind = 2;
      xDivisions = 10;
      yDivisions = 6;
      pointCount = points;
      xSpan = static_cast<float>(points);
      messageText.clear();
      messageButton = nullptr;
      break;
    case GraphTrend:
      gridKind = 2;
      xDivisions = 10;
      yDivisions = 8;
      xSpan = 100.0f;
      functionList_.clear();
      availableCodes_.clear();
      availableFunctions_.clear();
      for (QStringList& names : elementNames_) names.clear();
      for (QStringList& names : orderNames_) names.clear();
      break;
    case GraphBar:
      gridKind = 0;
      xDivisions = 0;
      yDivisions = 4;
      for (QStringList& names : orderNames_) names.clear();
      break;
    case GraphVector:
      gridKind = 2;
      xDivisions = 0;
      yDivisions = 0;
      break;
  }
  // Needs kind, which picks both the questions and the lock. Asked here so that the first paint
  // already has answers.
  TakeModelAnswers();
  return 1;
}

// The new set is built without the lock, since models are asked on the way, and only the pointer
// is exchanged under it. A paint that still holds the previous set keeps it alive through its own
// shared pointer.
void CGraphWindow::TakeModelAnswers() {
  auto a = std::make_shared<ModelAnswers>();
  EquipmentEntry entry;
  a->model = ResolveEquipment(entry, "TakeModelAnswers");
  switch (kind) {
    case GraphTrend: takeTrendAnswers(*a, entry); break;
    case GraphWave: takeWaveAnswers(*a, entry); break;
    case GraphBar: takeBarAnswers(*a, entry); break;
    case GraphVector: takeVectorAnswers(*a, entry); break;
  }
  std::lock_guard lock(FieldsLock());
  answers_ = std::move(a);
}

std::shared_ptr<const CGraphWindow::ModelAnswers> CGraphWindow::Answers() const {
  std::lock_guard lock(FieldsLock());
  return answers_;
}

QString CGraphWindow::TimeText() const { return Answers()->timeText; }

// The table belongs to the application, not to the window, so all windows of one kind share a
// lock. Since kind selects the element, it must not change while the lock is held.
fw::CriticalSection& CGraphWindow::FieldsLock() const { return AppState::Get().LockTable[kKindLock[kind]]; }

void CGraphWindow::Lock() { FieldsLock().Lock(); }

void CGraphWindow::Unlock() { FieldsLock().Unlock(); }

std::map<int, TraceInfo> CGraphWindow::CopyTraces() const {
  std::lock_guard lock(FieldsLock());
  return traces;
}

// Replaces the whole record: the pen goes back to solid, width 1, and the two unnamed arguments
// are ignored. An existing key keeps its limits and itemArea.
bool CGraphWindow::SetTrace(int key, fw::COLORREF color, int, int, bool visible) {
  std::lock_guard lock(FieldsLock());
  const auto it = traces.find(key);
  TraceInfo info;
  if (it != traces.end()) {
    // The scale is the view's: only colour and visibility change.
    info.upper = it->second.upper;
    info.lower = it->second.lower;
    info.itemArea = it->second.itemArea;
  } else {
    info.upper = 100.0f;
    info.lower = -100.0f;
  }
  info.color = color;
  info.penStyle = fw::PS_SOLID;
  info.penWidth = 1;
  info.visible = visible;
  traces[key] = info;
  return true;
}

void CGraphWindow::ClearTraces() {
  std::lock_guard lock(FieldsLock());
  traces.clear();
}

void CGraphWindow::Refresh() {
  // The handle is read once, so the value tested is the value posted to, even if OnDestroy clears
  // it in between.
  if (const fw::HWND target = refreshTarget_.load()) fw::PostMessage(target, kRefreshMessage, 0, 0);
}

void CGraphWindow::SetMessageText(const QString& text) { messageText = text; }

// lines must hold four ints for each segment taken: segment 2 is read from lines[8] to lines[11].
// A count of 12 is cut to 10; a negative count or a null array gives an empty list, which still
// marks the lines as set.
void CGraphWindow::SetVectorLines(int lineKind, const int* lines, int count) {
  const int n = lines ? std::clamp(count, 0, kVectorSegmentsMax) : 0;
  std::lock_guard lock(FieldsLock());
  vectorLineKind = lineKind;
  vectorLines.clear();
  for (int i = 0; i < n; ++i)
    vectorLines.push_back(VectorSegment{lines[4 * i], lines[4 * i + 1], lines[4 * i + 2], lines[4 * i + 3]});
  vectorLineCount = n;
  vectorLinesSet = true;
}

void CGraphWindow::SetText(int index, const QString& text) {
  if (index > 3) return;
  std::lock_guard lock(FieldsLock());
  (index < 0 ? centreText : cornerText[index]) = text.left(kTextMax);
}

// A client height of 440 gives 200. Below 40 the result can be negative (20 gives -10), so callers
// must allow for that.
int CGraphWindow::GetVectorRadius() const {
  fw::RECT r;
  GetClientRect(&r);
  return (r.bottom - r.top - 40) / 2;
}

fw::LRESULT CGraphWindow::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == kRefreshMessage) {
    // Answers first, then the invalidation, so that the paint it causes shows the new ones.
    TakeModelAnswers();
    Invalidate(true);
    return 0;
  }
  if (message == kPlaceButtonMessage) {
    placeMessageButton();
    return 0;
  }
  return fw::Wnd::WindowProc(message, wParam, lParam);
}

void CGraphWindow::OnDestroy() {
  refreshTarget_.store(0);
  fw::Wnd::OnDestroy();
}

void CGraphWindow::OnPaint() {
  // Cleared before drawing, so a request left by an earlier paint is not posted again.
  buttonAction_ = 0;
  fw::RECT rc;
  GetClientRect(&rc);
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  if (width > 0 && height > 0 &&
      (!paintBitmap_ || paintBitmap_->width() != width || paintBitmap_->height() != height)) {
    paintBitmap_ = std::make_unique<fw::Bitmap>();
    if (!paintBitmap_->CreateBitmap(width, height)) paintBitmap_.reset();
  }
  fw::DC memory;
  if (width > 0 && height > 0 && paintBitmap_ && memory.CreateCompatibleDC(nullptr)) {
    // The window's picture covers its whole client area: it is drawn
    // straight onto the window (which paints no background of its own
    // first, see Create), not through a paint picture of the window's size.
    fw::Bitmap* old = memory.SelectObject(paintBitmap_.get());
    PaintTo(&memory, width, height);
    // The kept bitmap outlives this DC, so it is taken out before the DC goes.
    memory.SelectObject(old);
    fw::ShowWindowPicture(this, paintBitmap_->image());
  } else {
    fw::PaintDC dc(this);
    LogEquipmentError("OnPaint", "CreateCompatibleBitmap");
    PaintTo(&dc, width, height);
  }
  // A paint never moves windows: the wave message button follows it.
  if (buttonAction_ != 0) PostMessage(kPlaceButtonMessage);
}

void CGraphWindow::PaintTo(fw::DC* dc, int width, int height) {
  paintWidth_ = width;
  paintHeight_ = height;
  // Taken once, so each step of this picture draws from the same answers.
  paintAnswers_ = Answers();
  dc->SetBkMode(fw::OPAQUE);
  dc->SetBkColor(backColor);
  dc->SetViewportOrg(0, 0);
  drawBackground(dc);
  switch (kind) {
    case GraphTrend: drawTrend(dc); break;
    case GraphWave: drawWave(dc); break;
    case GraphBar: drawBar(dc); break;
    case GraphVector: drawVector(dc); break;
  }
}

void CGraphWindow::drawBackground(fw::DC* dc) {
  const fw::RECT r = PaintRect();
  const BackgroundKey key{paintWidth_,
                          paintHeight_,
                          kind,
                          backColor,
                          gridColor,
                          gridKind,
                          xDivisions,
                          yDivisions,
                          xSpan,
                          xOrigin,
                          kind == GraphVector && paintAnswers_ && paintAnswers_->model};
  fw::DC layer;
  if (paintWidth_ <= 0 || paintHeight_ <= 0 || !layer.CreateCompatibleDC(dc)) {
    drawBackgroundOn(dc, key);
    return;
  }
  // The kept picture is redrawn when a key field differs. A NaN in xSpan or xOrigin never compares
  // equal, so the background is then redrawn at each paint.
  if (!background_ || !(key == backgroundKey_)) {
    background_ = std::make_unique<fw::Bitmap>();
    if (!background_->CreateBitmap(paintWidth_, paintHeight_)) {
      background_.reset();
      drawBackgroundOn(dc, key);
      return;
    }
    fw::Bitmap* old = layer.SelectObject(background_.get());
    layer.SetBkMode(fw::OPAQUE);
    layer.SetBkColor(backColor);
    drawBackgroundOn(&layer, key);
    layer.SelectObject(old);
    backgroundKey_ = key;
  }
  fw::Bitmap* old = layer.SelectObject(background_.get());
  dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &layer, 0, 0, fw::SRCCOPY);
  layer.SelectObject(old);
}

void CGraphWindow::drawBackgroundOn(fw::DC* dc, const BackgroundKey& key) {
  const fw::RECT r = PaintRect();
  dc->FillSolidRect(r, backColor);
  // Create leaves gridKind at 2, so a trend or wave window has no grid until it is set to 0 or 1.
  if (gridKind != 2 && (kind == GraphTrend || kind == GraphWave)) drawGrid(dc, r);
  if (key.vectorFrame) drawVectorFrame(dc);
}

void CGraphWindow::drawGrid(fw::DC* dc, const fw::RECT& r) {
  fw::Pen border(fw::PS_SOLID, 1, gridColor);
  fw::Pen inner(gridKind == 0 ? fw::PS_DOT : fw::PS_SOLID, 1, gridColor);
  fw::Pen* old = dc->SelectObject(&border);
  const int height = r.bottom - r.top;
  if (yDivisions > 0) {
    for (int i = 0; i <= yDivisions; ++i) {
      // Scaling by height - 1 keeps the last line inside the window: height 201 with 4 divisions
      // gives y = 0, 50, 100, 150 and 200.
      const int y = r.top + static_cast<int>(static_cast<double>(i) * (height - 1) / yDivisions + 0.5);
      dc->SelectObject(i == 0 || i == yDivisions ? &border : &inner);
      dc->MoveTo(r.left, y);
      dc->LineTo(r.right, y);
    }
  }
  // Besides the division by zero this keeps NaN and infinity out of the loop below, whose end test
  // would then never become true.
  if (xDivisions > 0 && xSpan > 0.0f && std::isfinite(xSpan) && std::isfinite(xOrigin)) {
    dc->SelectObject(&inner);
    const double span = xSpan;
    const double step = span / xDivisions;
    // xOrigin less its remainder is a multiple of the span, so the lines stay on multiples of the
    // step and move with the origin. Origin 0, span 100 and 10 divisions start at 10 and draw 10
    // to 90; origin 255 starts at 210, and values below 255 fall at negative x, outside the plot.
    const double start = step - std::fmod(static_cast<double>(xOrigin), span) + xOrigin;
    const double end = static_cast<double>(xOrigin) + span;
    // Lines at the multiples of the step inside the plot; none on its edges
    // (the step's rounding must not add one at the right edge).
    for (int i = 0;; ++i) {
      const double value = start + i * step;
      if (value >= end - step * 1e-9) break;
      const int x = static_cast<int>((value - xOrigin) * (r.right - r.left) / span);
      dc->MoveTo(x, 0);
      dc->LineTo(x, height);
    }
  }
  // Both pens are locals, so neither may stay selected when the method returns.
  dc->SelectObject(old);
}
