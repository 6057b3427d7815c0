// Wave windows: the sampled channels, their scale texts, the time per
// division and the message of the special update rates.
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelAbilities.h"
#include "measurement/ValueText.h"
#include "views/CGraphWindow.h"
#include "views/GraphDrawing.h"

namespace {

const char* const kChannelNames[14] = {"U1", "I1", "U2", "I2", "U3", "I3", "U4",
                                       "I4", "U5", "I5", "U6", "I6", "U7", "I7"};

// Sample index -> pixel, in single precision as the picture was made. A
// channel whose limits are equal draws on the middle row.
bool MapWavePoint(float x, float value, float upper, float lower, const fw::RECT& r, float xOrigin, float xSpan,
                  fw::POINT* out) {
  const float px = (x - xOrigin) * static_cast<float>(r.right - r.left) / xSpan;
  if (!graphdraw::ToPixel(px, &out->x)) return false;
  if (std::isnan(value)) return false;
  if (upper == lower) {
    out->y = r.top + (r.bottom - r.top) / 2;
    return true;
  }
  const float q = static_cast<float>(r.bottom - r.top) * (value - lower) / (upper - lower);
  int qi = 0;
  if (!graphdraw::ToPixel(q, &qi)) return false;
  out->y = r.bottom - qi - r.top;
  return true;
}

}  // namespace

QString CGraphWindow::DefaultChannelName(int channel) {
  if (channel < 0) return QString();
  return QString::fromLatin1(kChannelNames[channel % 14]);
}

int CGraphWindow::GetDecimalCount(double value) {
  const QString text = QString::asprintf("%e", value);
  const int at = static_cast<int>(text.indexOf(QStringLiteral("e-"), 1));
  if (at < 1) return 0;
  return std::atoi(text.mid(at + 2).toLatin1().constData());
}

void CGraphWindow::drawWave(fw::DC* dc) {
  const fw::RECT r = PaintRect();
  // The traces and their samples as one update left them.
  std::map<int, TraceInfo> shown;
  std::array<std::vector<float>, kWaveChannels> data;
  {
    std::lock_guard lock(FieldsLock());
    shown = traces;
    for (const auto& [key, trace] : traces)
      if (trace.visible && key >= 0 && key < kWaveChannels) data[key] = waveData[key];
  }
  bool plotted = false;
  for (const auto& [key, trace] : shown) {
    if (!trace.visible || key < 0 || key >= kWaveChannels || data[key].empty()) continue;
    plotted = true;
    if (!(xSpan > 0.0f)) continue;
    const std::vector<float>& samples = data[key];
    const float upper = trace.upper.AsFloat(), lower = trace.lower.AsFloat();
    fw::Pen pen(trace.penStyle, trace.penWidth, trace.color);
    fw::Pen* old = dc->SelectObject(&pen);
    graphdraw::TraceRun run(dc, r, trace.penWidth, trace.color, false);
    // A channel with fewer samples than the window's point count draws
    // what it has.
    const int n = static_cast<int>(std::min<std::size_t>(samples.size(), std::max(pointCount, 1u)));
    for (int i = 0; i < n; ++i) {
      fw::POINT p;
      if (MapWavePoint(static_cast<float>(i), samples[i], upper, lower, r, xOrigin, xSpan, &p))
        run.Add(p);
      else
        run.Gap();
    }
    dc->SelectObject(old);
  }
  if (scaleTextOn == 1) drawWaveText(dc);

  // The message of the special update rates, on live windows only. It
  // says that the waveform waits for the integration: a window that plots
  // a waveform shows none, so that the text never covers a trace.
  const ModelAnswers& answers = *paintAnswers_;
  if (IsAnalyzeWindow() || !answers.measureModel) return;
  if (answers.updateRateSpecial && !plotted) {
    fw::Font* oldFont = dc->SelectObject(&font);
    const fw::COLORREF oldColor = dc->SetTextColor(0xFFFFFF);
    const fw::SIZE extent = dc->GetTextExtent(messageText);
    fw::RECT box = r;
    box.top = box.top + ((box.bottom - box.top) >> 1) - ((2 * extent.cy + 46) >> 1);
    box.bottom = box.top + 2 * extent.cy;
    dc->DrawText(messageText, &box, fw::DT_CENTER | fw::DT_VCENTER);
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldColor);
    if (messageButton) {
      buttonAction_ = 1;
      messageHeight_ = extent.cy;
    }
  } else if (messageButton) {
    buttonAction_ = 2;
  }
}

void CGraphWindow::placeMessageButton() {
  if (!messageButton || !messageButton->GetWidget()) return;
  if (buttonAction_ == 2) {
    messageButton->ShowWindow(fw::SW_HIDE);
    return;
  }
  if (buttonAction_ != 1 || !parentView) return;
  fw::RECT w;
  GetWindowRect(&w);
  parentView->ScreenToClient(&w);
  fw::RECT b;
  messageButton->GetWindowRect(&b);
  const int bw = b.right - b.left, bh = b.bottom - b.top;
  const int cy = messageHeight_;
  const int left = w.left + ((w.right - w.left) >> 1) - (bw >> 1);
  const int top = w.top + ((w.bottom - w.top) >> 1) - ((2 * cy + 46) >> 1) + 2 * cy + 5;
  // The button is a control of the view's form, made before the graph
  // windows: it goes above this window, where the message points to it.
  messageButton->SetWindowPos(nullptr, left, top, bw, bh, fw::SWP_SHOWWINDOW);
  messageButton->Invalidate(true);
}

void CGraphWindow::takeWaveAnswers(ModelAnswers& a, const EquipmentEntry& entry) {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry measure;
  if (!IsAnalyzeWindow() && config && config->GetEquipmentEntry(config->MeasureEquipmentIndex(), measure) &&
      measure.Equipment) {
    a.measureModel = true;
    CEquipment& measured = *measure.Equipment;
    a.updateRateSpecial = updateRateSpecial_.Take(&measured, [&] { return measured.IsUpdateRateSpecial(); });
  }
  if (!a.model) return;
  CEquipment& model = *entry.Equipment;
  const bool wideScales = AbilitiesOf(entry.EqID).views.wideMotorScales;
  std::map<int, TraceInfo> shown;
  std::array<QString, kWaveChannels> labels;
  {
    std::lock_guard lock(FieldsLock());
    shown = traces;
    labels = channelLabels;
  }
  for (const auto& [key, trace] : shown) {
    if (key < 0 || key >= kWaveChannels) continue;
    const QString name = labels[key].isEmpty() ? DefaultChannelName(key) : labels[key];
    // The motor and auxiliary channels show their scale in the wide format
    // where the model writes them so.
    a.waveWide[key] = wideScales && model.GetMotorChannelUIName(name);
    model.GetMotorChannelNameList(a.waveUnits[key], key);
  }
  if (model.IsPFFunctionName()) {
    // The observation time over ten divisions, with as many decimals as
    // its first significant digit needs.
    double ms = 0.0;
    const int index = EquipmentIndex();
    if (const ViewSettingSet* settings = ViewSettings(); settings && index >= 0 && index < kViewEquipments)
      ms = settings->Wave[index].TimeDivMs;
    const double v = ms / 10;
    a.timeText = QString::asprintf("%.*f", GetDecimalCount(v), v) + QStringLiteral(" msec/div");
  } else {
    const double v = model.GetUpdateRateValue() * 1000;
    a.timeText = QString::asprintf(v < 0.1 ? "%.2f msec/div" : "%.1f msec/div", v);
  }
}

void CGraphWindow::drawWaveText(fw::DC* dc) {
  const ModelAnswers& answers = *paintAnswers_;
  if (!answers.model) return;
  fw::Font* oldFont = dc->SelectObject(&font);
  const fw::COLORREF oldColor = dc->GetTextColor();
  const fw::RECT r = PaintRect();
  const int wName = dc->GetTextExtent(QStringLiteral("Torque1 ")).cx;
  const fw::SIZE probe = dc->GetTextExtent(QStringLiteral("9999.9999"));
  const int wValue = probe.cx, h = probe.cy;

  graphdraw::ScaleTextLines lines(dc, r, h, wName, wName + wValue);
  std::map<int, TraceInfo> shown;
  std::array<QString, kWaveChannels> labels;
  {
    std::lock_guard lock(FieldsLock());
    shown = traces;
    labels = channelLabels;
  }
  for (const auto& [key, trace] : shown) {
    if (!trace.visible || key < 0 || key >= kWaveChannels) continue;
    dc->SetTextColor(trace.color);
    const QString name = labels[key].isEmpty() ? DefaultChannelName(key) : labels[key];
    const bool wide = answers.waveWide[key];
    lines.Add(name, FormatValueText(4, trace.upper.AsFloat(), wide), FormatValueText(4, trace.lower.AsFloat(), wide),
              answers.waveUnits[key]);
  }
  if (lines.Count() > 0) lines.TimeText(answers.timeText);
  dc->SelectObject(oldFont);
  dc->SetTextColor(oldColor);
}
