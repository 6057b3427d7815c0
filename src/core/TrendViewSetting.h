#pragma once

constexpr int kTrendTraces = 16;

// Settings of the trend view: one record for the measure side, one for the
// analyze side.
struct TrendViewSetting {
  int Changed = 0;    // 1 after the setup dialog applied a change not yet redrawn
  int AutoRange = 0;  // "AutoRange"
  int Windows = 0;    // "Windows": graph windows minus 1 (0 to 5)
  int Graticule = 0;  // "Graticule"
  int YScale = 0;     // "YScale"
  int Trace[kTrendTraces] = {};       // "Trace%d"
  int Function[kTrendTraces] = {};    // "Function%d": index into the trend function list
  int Element[kTrendTraces] = {};     // "Element%d"
  int Order[kTrendTraces] = {};       // "Order%d": index into the order-name list
  int QXID[kTrendTraces] = {};        // "QXID%d": equipment index of the trace
  double Upper[kTrendTraces] = {};    // "Upper%d"
  double Lower[kTrendTraces] = {};    // "Lower%d"
  int Color[kTrendTraces] = {};       // "Color%d"
  int Window[kTrendTraces] = {};      // "Window%d": graph window, from 0
};
