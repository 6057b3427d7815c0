#pragma once

// The blocks of an input element's save that the families with the same
// element settings share: the ranges with their enables and jumps, the
// scaling with its ratios, and the synchronization source with its
// rectifiers and levels. A block holds which bit of the caller's mask sends
// which setting and in what order, and what the element held on entry that
// a read-back must not replace. The family gives how one setting goes out
// (`send`: its handling of a value the instrument does not take, a
// read-back after it, the option it needs) and adds its own steps around
// the block.

namespace models {

// The settings a shared block sends, one role each.
enum class ElementSetting {
  VoltageRange,
  VoltageRangeAuto,
  CurrentRange,
  CurrentRangeAuto,
  SensorRatio,
  VoltageEnable,
  VoltageJump,
  CurrentEnable,
  CurrentJump,
  ExSensorEnable,
  ExSensorJump,
  Terminal,
  Preset,
  Scaling,
  PtRatio,
  CtRatio,
  ScalingFactor,
  Synchronize,
  RectifierVoltage,
  RectifierCurrent,
  RectifierExtSensor,
  LevelVoltage,
  LevelCurrent,
};

// The ranges block. The range sets read the auto switches back: a
// whole-element save (`whole`) sends the switches the element held on
// entry.
template <class R, class Send>
void SaveElementRanges(R& r, bool whole, unsigned mask, Send&& send) {
  using S = ElementSetting;
  const int keptVoltageAuto = r.VoltageRangeAuto;
  const int keptCurrentAuto = r.CurrentRangeAuto;
  if (mask & 0x80) send(S::VoltageRange);
  if (mask & 0x40) {
    if (whole) r.VoltageRangeAuto = keptVoltageAuto;
    send(S::VoltageRangeAuto);
  }
  if (mask & 0x10) send(S::CurrentRange);
  if (mask & 0x4) {
    if (whole) r.CurrentRangeAuto = keptCurrentAuto;
    send(S::CurrentRangeAuto);
  }
  if (mask & 0x2000) send(S::SensorRatio);
  if (mask & 0x400) {
    send(S::VoltageEnable);
    send(S::VoltageJump);
  }
  if (mask & 0x100) {
    send(S::CurrentEnable);
    send(S::CurrentJump);
  }
  if (mask & 0x200) {
    send(S::ExSensorEnable);
    send(S::ExSensorJump);
  }
  if (mask & 0x8) send(S::Terminal);
}

// The scaling block. A family with a preset (`preset`: it goes out in this
// save) sends it before the scaling state and ratios when either of them
// is among them, after them otherwise; the preset's read-back changes the
// scaling word and the CT ratio, so the values the caller gave
// (`keptScaling`, `keptCtRatio`) are put back before they are sent.
template <class R, class Send>
void SaveElementScaling(R& r, unsigned mask, bool preset, int keptScaling, double keptCtRatio, Send&& send) {
  using S = ElementSetting;
  const bool scalingOrCt = (mask & (0x2 | 0x8)) != 0;
  if (preset && scalingOrCt) send(S::Preset);
  r.Scaling = keptScaling;
  r.CtRatio = keptCtRatio;
  if (mask & 0x2) send(S::Scaling);
  if (mask & 0x4) send(S::PtRatio);
  if (mask & 0x8) send(S::CtRatio);
  if (mask & 0x10) send(S::ScalingFactor);
  if (preset && !scalingOrCt) send(S::Preset);
}

// The synchronization block: the source (`withSource`), the rectifiers and
// the voltage and current levels.
template <class Send>
void SaveElementSync(unsigned mask, bool withSource, Send&& send) {
  using S = ElementSetting;
  if (withSource && (mask & 0x2)) send(S::Synchronize);
  if (mask & 0x20) send(S::RectifierVoltage);
  if (mask & 0x100) send(S::RectifierCurrent);
  if (mask & 0x800) send(S::RectifierExtSensor);
  if (mask & 0x40) send(S::LevelVoltage);
  if (mask & 0x200) send(S::LevelCurrent);
}

}  // namespace models
