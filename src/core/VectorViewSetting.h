#pragma once

constexpr int kVectorTraces = 2;

// Settings of a vector view: one record per equipment index and side. The
// view's own texts call the array entries Trace1, Trace2, Object1 and so on.
struct VectorViewSetting {
  int Changed = 0;                  // 1 after the setup dialog wrote changed settings
  int Trace[kVectorTraces] = {};    // "Trace%d"
  int Object[kVectorTraces] = {};   // "Object%d": element, or wiring group after the elements
  float UMag[kVectorTraces] = {};   // "UMag%d"
  float IMag[kVectorTraces] = {};   // "IMag%d"
  int Window = 0;                   // "Window"
  int Numeric = 0;                  // "Numeric": numeric values beside the diagram
  int Reserved = 0;
};
