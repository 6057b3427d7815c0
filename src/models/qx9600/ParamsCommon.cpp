#include "models/qx9600/ParamsCommon.h"

#include <map>

#include "models/qx9600/CEqQX9600.h"

namespace qx9600::params {

QStringList SyncSourceTexts(CEqQX9600& eq) {
  if (eq.SyncSourceList.Size() == 0) eq.SyncSourceList.Rebuild(eq);
  QStringList out;
  for (const SyncSourceList::Row& row : eq.SyncSourceList.Rows()) out << row.text;
  return out;
}

QStringList WaveTdivTexts(const CEqQX9600& eq) {
  static const QStringList kTexts = {"0.01ms", "0.02ms", "0.05ms", "0.1ms", "0.2ms", "0.5ms", "1ms", "2ms", "5ms",
                                     "10ms",   "20ms",   "50ms",   "100ms", "200ms", "500ms", "1s",  "2s"};
  constexpr double kRateSeconds[] = {0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0};
  const int rate = eq.Rate.UpdateRate;
  const bool automatic = eq.Rate.UpdateRateAutoOnOff != 0 || rate < 0 || rate >= 9;
  // A tenth of the update period: rate index 3 is 0.5 s, so the limit is 0.05 s and the list ends
  // at "50ms". An index outside the nine rates counts as automatic, which also keeps it from
  // indexing the array. The tiny factor in the comparison below keeps a choice equal to the limit
  // from being lost to rounding.
  const double limit = automatic ? 0.005 : kRateSeconds[rate] / 10.0;
  QStringList out;
  for (int row = 0; row < kTexts.size(); ++row)
    if (qx9600::CDisplay::WaveTdivSeconds(row) <= limit * (1.0 + 1e-9)) out << kTexts[row];
  return out;
}

const QStringList& NumberTexts(int from, int to) {
  static std::mutex mutex;
  static std::map<std::pair<int, int>, QStringList> made;
  // The lock covers lookup and filling. The returned reference stays valid after it is released,
  // because a std::map does not move its entries when others are inserted.
  std::lock_guard<std::mutex> lock(mutex);
  QStringList& texts = made[{from, to}];
  if (texts.isEmpty())
    for (int k = from; k <= to; ++k) texts << QString::number(k);
  return texts;
}

int OptionsKey(const CEqQX9600& eq) {
  // One bit per option, so the key runs from 0 to 127 and fits the 128 slots of PerOptions;
  // harmonics with the first motor option gives 1 + 8 = 9. Another option would need a larger
  // cache.
  return (eq.IsHarmonicsEnable() ? 1 : 0) | (eq.IsDualHarmonicsEnable() ? 2 : 0) | (eq.IsDeltaEnable() ? 4 : 0) |
         (eq.IsMotorEnable() ? 8 : 0) | (eq.IsMotorEnable2() ? 16 : 0) | (eq.IsAuxEnable() ? 32 : 0) |
         (eq.IsAuxEnable2() ? 64 : 0);
}

void FillCrestFactor(ParamItem& item, std::uint8_t& expand, const qx9600::CInput& input) {
  item.kind = 2;
  item.Clear();
  item.AddInt(3);
  item.AddInt(6);
  // Choice 0 is 3 and choice 1 is 6, in the order added above; TakeCrestFactor reverses this
  // mapping.
  item.current = input.CrestFactor == 3 ? 0 : 1;
  expand = input.ExpandMode ? 1 : 0;
}

panel::Change TakeCrestFactor(const ParamItem& item, std::uint8_t expand, qx9600::CInput& input) {
  const int crest = item.current != 0 ? 6 : 3;
  const bool expanded = expand != 0;
  if (crest == input.CrestFactor && expanded == input.ExpandMode) return panel::Change::Same;
  input.CrestFactor = crest;
  input.ExpandMode = expanded;
  return panel::Change::Stored;
}

int PanelElement(const CEqQX9600& eq, int element) { return records::params::PanelElement(eq, element); }

double LeadingNumber(const QString& text) {
  qsizetype end = 0;
  while (end < text.size() && (text[end].isDigit() || text[end] == QLatin1Char('.') ||
                               (end == 0 && (text[end] == QLatin1Char('-') || text[end] == QLatin1Char('+')))))
    ++end;
  return text.left(end).toDouble();
}

}  // namespace qx9600::params
