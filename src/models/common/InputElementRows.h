#pragma once

// The rows of an input element's settings that the families sending the
// same commands share: the terminal, the module, the line, frequency and
// zero-cross filters, the ranges and auto ranges, the scaling with its
// ratios and factor, the current sensor ratio and the synchronization
// source. Each family's element record holds the fields under the same
// names; the family gives its element index and its line filter's
// choices, and adds to a row what it does beside (a parse or command of
// its own, a read-back, the option a row needs).

#include "models/common/GroupOps.h"
#include "models/common/SettingLimits.h"

namespace models {

// The current input's terminals.
inline constexpr groups::Token kElementTerminals[] = {{"DIR"}, {"SENS"}};

// The terminal: read as a choice; a failed send names the command.
template <class R>
groups::Setting<R> SharedTerminalRow(groups::Index<R> index) {
  return {.queryName = "QueryTerminal",
          .setName = ":INP:CURR:TERM",
          .query = ":INP:CURR:TERM:ELEM%d?",
          .set = ":INP:CURR:TERM:ELEM%d %s",
          .fields = {groups::ChoiceField<R>(groups::Member<&R::Terminal>, kElementTerminals, "Terminal")},
          .index = index,
          .setError = " Error"};
}

template <class R>
struct InputElementRows {
  groups::Setting<R> terminal;
  groups::Setting<R> module;
  groups::Setting<R> lineFilter;
  groups::Setting<R> freqFilter;
  groups::Setting<R> zeroCrossFilter;  // names, query and index: the family reads the filter
  groups::Setting<R> voltageRangeAuto;
  groups::Setting<R> currentRangeAuto;
  groups::Setting<R> scaling;
  groups::Setting<R> ptRatio;
  groups::Setting<R> ctRatio;
  groups::Setting<R> scalingFactor;
  groups::Setting<R> sensorRatio;
  // Names, query and index: each family reads and forms its ranges and
  // sources.
  groups::Setting<R> voltageRange;
  groups::Setting<R> currentRange;
  groups::Setting<R> synchronize;
};

// lineFilters: the line filter's choices; numericLineFilter: a reply that
// is a number picks the choice of that value.
template <class R>
InputElementRows<R> SharedInputElementRows(groups::Index<R> index, groups::Tokens lineFilters,
                                           bool numericLineFilter) {
  using groups::Member;
  using groups::Setting;
  const auto ratio = [](groups::Field<R> field) {
    return groups::Limited(std::move(field), limits::kRatioLow, limits::kRatioHigh);
  };
  return {
      .terminal = SharedTerminalRow<R>(index),
      .module = Setting<R>{.queryName = "QueryModule",
                           .query = ":INP:MODU? %d",
                           .fields = {groups::IntField<R>(Member<&R::Module>)},
                           .index = index},
      .lineFilter = Setting<R>{.queryName = "QueryLineFilter",
                               .setName = "SetLineFilter",
                               .query = ":INP:FILT:LINE:ELEM%d?",
                               .set = ":INP:FILT:LINE:ELEM%d %s",
                               .fields = {groups::ChoiceField<R>(Member<&R::LineFilter>, lineFilters, "LineFilter",
                                                                 numericLineFilter)},
                               .index = index},
      // A failed send names the zero-cross filter, which the instrument
      // sets with the frequency filter.
      .freqFilter = Setting<R>{.queryName = "QueryFreqFilter",
                               .setName = "SetFreqFilter",
                               .query = ":INP:FILT:FREQ:ELEM%d?",
                               .set = ":INP:FILT:FREQ:ELEM%d %s",
                               .fields = {groups::OnOffField<R>(Member<&R::FreqFilter>)},
                               .index = index,
                               .parse = groups::ParseExactOnOff<&R::FreqFilter, groups::Around::Trimmed>,
                               .sendName = "SetZeroCrossFilter"},
      .zeroCrossFilter =
          Setting<R>{.queryName = "QueryZeroCrossFilter", .query = ":INP:FILT:ZCR:ELEM%d?", .index = index},
      .voltageRangeAuto = Setting<R>{.queryName = "QueryVoltageRangeAuto",
                                     .setName = "SetVoltageRangeAuto",
                                     .query = ":INP:VOLT:AUTO:ELEM%d?",
                                     .set = ":INP:VOLT:AUTO:ELEM%d %s",
                                     .fields = {groups::OnOffField<R>(Member<&R::VoltageRangeAuto>)},
                                     .index = index,
                                     .parse = groups::ParseExactOnOff<&R::VoltageRangeAuto, groups::Around::Trimmed>},
      .currentRangeAuto = Setting<R>{.queryName = "QueryCurrentRangeAuto",
                                     .setName = "SetCurrentRangeAuto",
                                     .query = ":INP:CURR:AUTO:ELEM%d?",
                                     .set = ":INP:CURR:AUTO:ELEM%d %s",
                                     .fields = {groups::OnOffField<R>(Member<&R::CurrentRangeAuto>)},
                                     .index = index,
                                     .parse = groups::ParseExactOnOff<&R::CurrentRangeAuto, groups::Around::Trimmed>},
      .scaling = Setting<R>{.queryName = "QueryScaling",
                            .setName = "SetScaling",
                            .query = ":INP:SCAL:STAT:ELEM%d?",
                            .set = ":INP:SCAL:STAT:ELEM%d %d",
                            .fields = {groups::SwitchField<R>(Member<&R::Scaling>)},
                            .index = index},
      .ptRatio = Setting<R>{.queryName = "QueryPtRatio",
                            .setName = "SetPtRatio",
                            .query = ":INP:SCAL:PT:ELEM%d?",
                            .set = ":INP:SCAL:PT:ELEM%d %.4f",
                            .fields = {ratio(groups::RealField<R>(Member<&R::PtRatio>, "PtRatio"))},
                            .index = index},
      .ctRatio = Setting<R>{.queryName = "QueryCtRatio",
                            .setName = "SetCtRatio",
                            .query = ":INP:SCAL:CT:ELEM%d?",
                            .set = ":INP:SCAL:CT:ELEM%d %.4f",
                            .fields = {ratio(groups::RealField<R>(Member<&R::CtRatio>, "CtRatio"))},
                            .index = index},
      .scalingFactor = Setting<R>{.queryName = "QueryScalingFactor",
                                  .setName = "SetScalingFactor",
                                  .query = ":INP:SCAL:SFAC:ELEM%d?",
                                  .set = ":INP:SCAL:SFAC:ELEM%d %.4f",
                                  .fields = {ratio(groups::RealField<R>(Member<&R::ScalingFactor>, "ScalingFactor"))},
                                  .index = index},
      .sensorRatio =
          Setting<R>{.queryName = "QueryCurrentSensorRatio",
                     .setName = "SetCurrentSensorRatio",
                     .query = ":INP:CURR:SRAT:ELEM%d?",
                     .set = ":INP:CURR:SRAT:ELEM%d %.4f",
                     .fields = {ratio(groups::RealField<R>(Member<&R::CurrentSensorRatio>, "CurrentSensorRatio"))},
                     .index = index,
                     .sendName = "SetScaling"},
      .voltageRange = Setting<R>{.queryName = "QueryVoltageRange",
                                 .setName = "SetVoltageRange",
                                 .query = ":INP:VOLT:RANG:ELEM%d?",
                                 .index = index},
      .currentRange = Setting<R>{.queryName = "QueryCurrentRange",
                                 .setName = "SetCurrentRange",
                                 .query = ":INP:CURR:RANG:ELEM%d?",
                                 .index = index},
      .synchronize = Setting<R>{.queryName = "QuerySynchronize",
                                .setName = "SetSynchronize",
                                .query = ":INP:SYNC:ELEM%d?",
                                .index = index},
  };
}

}  // namespace models
