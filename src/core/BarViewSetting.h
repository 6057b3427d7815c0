#pragma once

constexpr int kBarTraces = 3;

// Settings of a harmonic bar view: one record per equipment index and side.
struct BarViewSetting {
  int Changed = 0;                    // 1 after the setup dialog applied a change not yet redrawn
  int Trace[kBarTraces] = {};         // "Trace%d"
  int Function[kBarTraces] = {};      // "Function%d": index into the bar function list
  int Element[kBarTraces] = {};       // "Element%d": element index, sigma groups after the elements
  float VZoom[kBarTraces] = {};       // "VZoom%d"
  int YScaleType[kBarTraces] = {};    // "YScaleType%d": 0 linear, 1 logarithmic
  int Color[kBarTraces] = {};         // "Color%d"
  int StartOrder = 0;                 // "StartOrder": index into the order list
  int EndOrder = 0;                   // "EndOrder"
  float VoltageRangeValue = 1.0f;     // the element's voltage range, found by the view
  float CurrentRangeValue = 1.0f;     // the element's current range, found by the view
  int CurrentSensor = 0;              // 1: external current sensor
  int RangeState[kBarTraces] = {-1, -1, -1};
};
