#pragma once

// The rows of the display pages that the families sending the same display
// commands share: the mode, the bar, numeric, trend and vector pages, the
// waveform page and its trigger. A row holds its names, its query and set
// templates and, where every family reads it alike, its fields and gate;
// each family's display record holds those fields under the same names.
// The family gives what differs (its time divisions, its trend channel
// count, its waveform formats) and adds to a row what it does beside (a
// parse or command of its own, a read-back, the operation a failed send
// names).

#include <array>

#include "models/common/GroupOps.h"

namespace models {

// The choices every family's display offers alike.
inline constexpr groups::Token kDisplayBarFormats[] = {{"SING", "Single"}, {"DUAL", "Dual"}, {"TRI", "Triad"}};
inline constexpr groups::Token kDisplayQuadFormats[] = {
    {"SING", "Single"}, {"DUAL", "Dual"}, {"TRI", "Triad"}, {"QUAD", "Quad"}};
inline constexpr groups::Token kDisplayScaleModes[] = {{"AUTO"}, {"MAN"}};
inline constexpr groups::Token kWaveGraticules[] = {{"GRID", "Grid"}, {"FRAM", "Frame"}, {"CROS", "Crosshair"}};
inline constexpr groups::Token kWaveInterpolations[] = {{"OFF", "OFF"}, {"LINE", "Line"}};
inline constexpr groups::Token kWaveMappingModes[] = {{"AUTO"}, {"FIX"}, {"USER"}};
inline constexpr groups::Token kWaveTriggerSlopes[] = {{"RISE", "Rise"}, {"FALL", "Fall"}, {"BOTH", "Both"}};

// The bar, list and vector pages need the harmonics option.
inline bool DisplayHarmonicsGate(const CEquipment& eq) { return eq.IsHarmonicsEnable(); }

template <class R>
struct DisplayPageRows {
  // Names and query only: each family reads and forms the mode its way.
  groups::Setting<R> mode;
  groups::Setting<R> barFormat;
  // Names, templates and gate: the family's record holds the orders its way.
  groups::Setting<R> barOrder;
  groups::Setting<R> barItem;  // the family parses the item
  groups::Setting<R> numericFormat;
  groups::Setting<R> numericListItem;  // the family parses the item
  groups::Setting<R> trendFormat;
  groups::Setting<R> trendTdiv;  // the family reads and forms its divisions
  groups::Setting<R> trendItem;  // the family parses the item
  groups::Setting<R> trendScaleMode;
  groups::Setting<R> trendScaleValue;
  groups::Setting<R> trendTrace;
  groups::Setting<R> vectorNumeric;
  groups::Setting<R> waveFormat;
  groups::Setting<R> waveGraticule;
  groups::Setting<R> waveInterpolate;
  groups::Setting<R> waveMappingMode;
  groups::Setting<R> waveScaleValue;
  groups::Setting<R> waveTdiv;
  groups::Setting<R> waveTraceLabel;
};

// trends: the trend channels; waveFormats, waveTdivs: the waveform page's
// formats and time divisions; numericTdiv: a reply that is a number picks
// the division of that value.
template <class R>
DisplayPageRows<R> SharedDisplayPageRows(int trends, groups::Tokens waveFormats, groups::Tokens waveTdivs,
                                         bool numericTdiv) {
  using groups::ChoiceField;
  using groups::Member;
  using groups::Setting;
  const groups::Index<R> trendIndex{.max = trends};
  return {
      .mode = Setting<R>{.queryName = "QueryMode", .setName = "SetMode", .query = ":DISP:MODE?"},
      .barFormat = Setting<R>{.queryName = "QueryBarFormat",
                              .setName = "SetBarFormat",
                              .query = ":DISP:BAR:FORM?",
                              .set = ":DISP:BAR:FORM %s",
                              .fields = {ChoiceField<R>(Member<&R::BarFormat>, kDisplayBarFormats, "BarFormat")},
                              .gate = DisplayHarmonicsGate},
      .barOrder = Setting<R>{.queryName = "QueryBarOrder",
                             .setName = "SetBarOrder",
                             .query = ":DISP:BAR:ORD?",
                             .set = ":DISP:BAR:ORD %d,%d",
                             .gate = DisplayHarmonicsGate},
      .barItem = Setting<R>{.queryName = "QueryBarItem",
                            .query = ":DISP:BAR:ITEM%d?",
                            .index = {.max = 3},
                            .gate = DisplayHarmonicsGate},
      .numericFormat =
          Setting<R>{.queryName = "QueryNumericFormat", .setName = "SetNumericFormat", .query = ":DISP:NUM:NORM:FORM?"},
      .numericListItem = Setting<R>{.queryName = "QueryNumericListItem",
                                    .query = ":DISP:NUM:NORM:LIST:ITEM%d?",
                                    .index = {.max = 2},
                                    .gate = DisplayHarmonicsGate},
      .trendFormat =
          Setting<R>{.queryName = "QueryTrendFormat",
                     .setName = "SetTrendFormat",
                     .query = ":DISP:TREN:FORM?",
                     .set = ":DISP:TREN:FORM %s",
                     .fields = {ChoiceField<R>(Member<&R::TrendFormat>, kDisplayQuadFormats, "TrendFormat")}},
      .trendTdiv = Setting<R>{.queryName = "QueryTrendTdiv",
                              .setName = "SetTrendTdiv",
                              .query = ":DISP:TREN:TDIV?",
                              .mark = [](R& r) -> records::ReadMark& { return r.TrendTdivMark; }},
      .trendItem = Setting<R>{.queryName = "QueryTrendItem", .query = ":DISP:TREN:ITEM%d:FUNC?", .index = trendIndex},
      .trendScaleMode =
          Setting<R>{.queryName = "QueryTrendScaleMode",
                     .query = ":DISP:TREN:ITEM%d:SCAL:MODE?",
                     .fields = {ChoiceField<R>([](R& r, int e) -> int& { return r.TrendScaleMode[std::size_t(e)]; },
                                               kDisplayScaleModes)},
                     .index = trendIndex},
      .trendScaleValue = Setting<R>{.queryName = "QueryTrendScaleValue",
                                    .query = ":DISP:TREN:ITEM%d:SCAL:VAL?",
                                    .fields = {groups::RealField<R>([](R& r, int e) -> double& {
                                                 return r.TrendScaleValue[std::size_t(e)][0];
                                               }),
                                               groups::RealField<R>([](R& r, int e) -> double& {
                                                 return r.TrendScaleValue[std::size_t(e)][1];
                                               })},
                                    .form = groups::Form::List,
                                    .index = trendIndex},
      .trendTrace =
          Setting<R>{.queryName = "QueryTrendTrace",
                     .query = ":DISP:TREN:T%d?",
                     .fields = {groups::IntField<R>([](R& r, int e) -> int& { return r.TrendTrace[std::size_t(e)]; })},
                     .index = trendIndex},
      .vectorNumeric = Setting<R>{.queryName = "QueryVectorNumeric",
                                  .setName = "SetVectorNumeric",
                                  .query = ":DISP:VECT:NUM?",
                                  .set = ":DISP:VECT:NUM %d",
                                  .fields = {groups::SwitchField<R>(Member<&R::VectorNumeric>)},
                                  .gate = DisplayHarmonicsGate,
                                  .setError = "::Error"},
      .waveFormat = Setting<R>{.queryName = "QueryWaveFormat",
                               .setName = "SetWaveFormat",
                               .query = ":DISP:WAVE:FORM?",
                               .set = ":DISP:WAVE:FORM %s",
                               .fields = {ChoiceField<R>(Member<&R::WaveFormat>, waveFormats, "WaveFormat")}},
      .waveGraticule =
          Setting<R>{.queryName = "QueryWaveGraticule",
                     .setName = "SetWaveGraticule",
                     .query = ":DISP:WAVE:GRAT?",
                     .set = ":DISP:WAVE:GRAT %s",
                     .fields = {ChoiceField<R>(Member<&R::WaveGraticule>, kWaveGraticules, "WaveGraticule")}},
      .waveInterpolate =
          Setting<R>{.queryName = "QueryWaveInterpolate",
                     .setName = "SetWaveInterpolate",
                     .query = ":DISP:WAVE:INT?",
                     .set = ":DISP:WAVE:INT %s",
                     .fields = {ChoiceField<R>(Member<&R::WaveInterpolate>, kWaveInterpolations, "WaveInterpolate")}},
      .waveMappingMode = Setting<R>{.queryName = "QueryWaveMappingMode",
                                    .query = ":DISP:WAVE:MAPP:MODE?",
                                    .fields = {ChoiceField<R>(Member<&R::WaveMappingMode>, kWaveMappingModes)}},
      .waveScaleValue = Setting<R>{.queryName = "QueryWaveScaleValue",
                                   .setName = "SetWaveScaleValue",
                                   .query = ":DISP:WAVE:SVAL?",
                                   .set = ":DISP:WAVE:SVAL %d",
                                   .fields = {groups::SwitchField<R>(Member<&R::WaveScaleValue>)}},
      .waveTdiv = Setting<R>{.queryName = "QueryWaveTdiv",
                             .setName = "SetWaveTdiv",
                             .query = ":DISP:WAVE:TDIV?",
                             .set = ":DISP:WAVE:TDIV %s",
                             .fields = {ChoiceField<R>(Member<&R::WaveTdiv>, waveTdivs, "WaveTdiv", numericTdiv)}},
      .waveTraceLabel = Setting<R>{.queryName = "QueryWaveTraceLabel",
                                   .setName = "SetWaveTraceLabel",
                                   .query = ":DISP:WAVE:TLAB?",
                                   .set = ":DISP:WAVE:TLAB %d",
                                   .fields = {groups::SwitchField<R>(Member<&R::WaveTraceLabel>)}},
  };
}

// The single vector object of the families that show one vector.
template <class R>
groups::Setting<R> SharedVectorObjectRow(groups::Tokens objects) {
  return {.queryName = "QueryVectorObject",
          .query = ":DISP:VECT:OBJ?",
          .fields = {groups::ChoiceField<R>(groups::Member<&R::VectorObject>, objects)},
          .gate = DisplayHarmonicsGate};
}

// The waveform trigger: names and templates. The family gives each row its
// fields (the trigger values live where its record keeps them) and hooks.
template <class R>
struct WaveTriggerRows {
  groups::Setting<R> level;
  groups::Setting<R> mode;
  groups::Setting<R> slope;
  groups::Setting<R> source;
};

template <class R>
WaveTriggerRows<R> SharedWaveTriggerRows() {
  using groups::Setting;
  return {
      .level = Setting<R>{.queryName = "QueryWaveTriggerLevel",
                          .setName = "SetWaveTriggerLevel",
                          .query = ":DISP:WAVE:TRIG:LEV?",
                          .set = ":DISP:WAVE:TRIG:LEV %f"},
      .mode = Setting<R>{.queryName = "QueryWaveTriggerMode",
                         .setName = "SetWaveTriggerMode",
                         .query = ":DISP:WAVE:TRIG:MODE?",
                         .set = ":DISP:WAVE:TRIG:MODE %s"},
      .slope = Setting<R>{.queryName = "QueryWaveTriggerSlope",
                          .setName = "SetWaveTriggerSlope",
                          .query = ":DISP:WAVE:TRIG:SLOP?",
                          .set = ":DISP:WAVE:TRIG:SLOP %s"},
      .source = Setting<R>{.queryName = "QueryTriggerSource",
                           .setName = "SetTriggerSource",
                           .query = ":DISP:WAVE:TRIG:SOUR?",
                           .set = ":DISP:WAVE:TRIG:SOUR %s"},
  };
}

// The steps of a display save's trend, waveform and waveform-measure pages:
// which bit of the caller's mask sends which setting, in the order the
// instrument takes them. The trend page sends the waveform's graticule,
// interpolation, scale and labels beside its own settings; each page's
// trigger settings answer to bits of their own.
template <class G>
std::array<groups::SaveStep<G>, 6> TrendPageSaveSteps(const DisplayPageRows<G>& p) {
  return {{{0x2, &p.trendFormat},
           {0x4, &p.trendTdiv},
           {0x20, &p.waveGraticule},
           {0x10, &p.waveInterpolate},
           {0x40, &p.waveScaleValue},
           {0x80, &p.waveTraceLabel}}};
}

template <class G>
std::array<groups::SaveStep<G>, 6> WavePageSaveSteps(const DisplayPageRows<G>& p) {
  return {{{0x2, &p.waveFormat},
           {0x100, &p.waveGraticule},
           {0x80, &p.waveInterpolate},
           {0x200, &p.waveScaleValue},
           {0x4, &p.waveTdiv},
           {0x400, &p.waveTraceLabel}}};
}

template <class T>
std::array<groups::SaveStep<T>, 4> WavePageTriggerSaveSteps(const WaveTriggerRows<T>& t) {
  return {{{0x40, &t.level}, {0x8, &t.mode}, {0x20, &t.slope}, {0x10, &t.source}}};
}

// The waveform-measure page: its time per division, then its trigger.
template <class G>
std::array<groups::SaveStep<G>, 1> WaveMeasurePageSaveSteps(const DisplayPageRows<G>& p) {
  return {{{0x2, &p.waveTdiv}}};
}

template <class T>
std::array<groups::SaveStep<T>, 4> WaveMeasureTriggerSaveSteps(const WaveTriggerRows<T>& t) {
  return {{{0x20, &t.level}, {0x4, &t.mode}, {0x10, &t.slope}, {0x8, &t.source}}};
}

}  // namespace models
