#pragma once

// The rows of the harmonics, integration and update-rate groups, of the
// waveform output's format and of the waveform cursor's path that the
// families sending the same commands share: each holds its names, its
// query and set templates and what every family reads alike. The family
// gives a row the fields its record keeps, its gate and its hooks.

#include <array>

#include "models/common/GroupOps.h"

namespace models {

template <class R>
struct HarmonicsRows {
  groups::Setting<R> order;  // fields: the first and last orders
  groups::Setting<R> pllSource;
  groups::Setting<R> thd;  // fields: the formula
};

// R keeps the orders' read mark in OrderMark.
template <class R>
HarmonicsRows<R> SharedHarmonicsRows() {
  using groups::Setting;
  return {
      .order = Setting<R>{.queryName = "QueryOrder",
                          .setName = "SetOrder",
                          .query = ":HARM:ORD?",
                          .set = ":HARM:ORD %d,%d",
                          .form = groups::Form::List,
                          .mark = [](R& r) -> records::ReadMark& { return r.OrderMark; }},
      .pllSource = Setting<R>{.queryName = "QueryPllSource", .setName = "SetPllSource", .query = ":HARM:PLLS?"},
      .thd = Setting<R>{.queryName = "QueryThd", .setName = "SetThd", .query = ":HARM:THD?", .set = ":HARM:THD %s"},
  };
}

// A harmonics save: which bit of the caller's mask sends which setting.
template <class R>
std::array<groups::SaveStep<R>, 3> HarmonicsSaveSteps(const HarmonicsRows<R>& rows) {
  return {{{0x4 | 0x8, &rows.order}, {0x2, &rows.pllSource}, {0x10, &rows.thd}}};
}

template <class R>
struct IntegrateRows {
  groups::Setting<R> mode;   // fields: the mode
  groups::Setting<R> state;  // fields: the state
  groups::Setting<R> timer;
};

template <class R>
IntegrateRows<R> SharedIntegrateRows() {
  using groups::Setting;
  return {
      .mode =
          Setting<R>{.queryName = "QueryMode", .setName = "SetMode", .query = ":INTEG:MODE?", .set = ":INTEG:MODE %s"},
      .state = Setting<R>{.queryName = "QueryState", .query = ":INTEG:STAT?"},
      .timer = Setting<R>{.queryName = "QueryTimer", .setName = "SetTimer", .query = ":INTEG:TIM?"},
  };
}

// The update rate: names and query; the family reads and forms its rates.
template <class R>
groups::Setting<R> SharedUpdateRateRow() {
  return {.queryName = "QueryUpdateRate", .setName = "SetUpdateRate", .query = ":RATE?"};
}

// The waveform output's data format: ASCII or binary floats. R keeps the
// format in Format; a list names the formats as the family shows them.
inline constexpr groups::Token kWaveFormats[] = {{"ASC"}, {"FLO"}};

template <class R>
groups::Setting<R> SharedWaveFormatRow(groups::Tokens formats = kWaveFormats) {
  return {.queryName = "QueryFormat",
          .setName = "SetFormat",
          .query = ":WAV:FORM?",
          .set = ":WAV:FORM %s",
          .fields = {groups::ChoiceField<R>(groups::Member<&R::Format>, formats, "Format")},
          .setError = "::Error"};
}

// The waveform cursors' path through a trace's points: the highest, the
// lowest or the middle one. The family gives where its record keeps the
// path and the field's name.
inline constexpr groups::Token kWaveCursorPaths[] = {{"MAX"}, {"MIN"}, {"MID"}};

template <class R>
groups::Setting<R> SharedWaveCursorPathRow(int& (*path)(R&, int), const char* name) {
  return {.queryName = "QueryWavePath",
          .setName = "SetWavePath",
          .query = ":CURS:WAVE:PATH?",
          .set = ":CURS:WAVE:PATH %s",
          .fields = {groups::ChoiceField<R>(path, kWaveCursorPaths, name)}};
}

}  // namespace models
