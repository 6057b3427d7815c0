#pragma once

// Helpers shared by the files that implement the range panel: the model
// questions the panel asks, the range-list masks and the texts of its cells.

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelAbilities.h"
#include "instrument/SettingRecords.h"
#include "models/common/NumericText.h"
#include "panels/kit/PanelKit.h"
#include "panels/range/RangeViews.h"

namespace rangepanel {

namespace rf = panel::range;

inline const QString kClass = QStringLiteral("CSettingRange");
inline const QChar kTicked(0x11);
inline const QChar kUnticked(0x12);
inline const QString kNone = QStringLiteral("---");
constexpr int kAutoRangeLock = 3;
constexpr int kAutoTimer = 9;

// What the model answers of its ranges.
inline const RangeAbilities& RangesOf(int kind) { return AbilitiesOf(kind).range; }
// The auto-range bits of an element's record: bit 0 voltage, bit 1 current
// auto range on.
inline int AutoRangeBits(const RangeParam& r) { return (r.VoltageAuto == 1 ? 1 : 0) | (r.CurrentAuto == 1 ? 2 : 0); }
// Models with a range configuration (enabled ranges, jumps, crest factor).
inline bool HasConfig(int kind) { return RangesOf(kind).configuration; }
// The language text (table 3) of the element group's row: the element named
// for its current input.
inline int ElementGroupText(int kind) {
  switch (RangesOf(kind).elementInput.value) {
    case ElementInput::ThirtyAmp: return 284;  // "Input Element(30A)"
    case ElementInput::Direct: return 283;     // "Input Element(Direct)"
    case ElementInput::FiftyAmp: break;
  }
  return 275;  // "Input Element(50A)"
}
// Models with measuring modes of voltage and current.
inline bool HasModes(int kind) { return RangesOf(kind).modes != RangeModes::None; }
// Models whose current ranges depend on the element's module.
inline bool ElementListInLoad(int kind) { return RangesOf(kind).moduleListsInLoad; }
// The copy steps' choice (an edition may take the plain list).
inline bool ElementListInCopy(int kind) { return RangesOf(kind).moduleListsInCopy; }
// The value column of a model: the common column where the ranges sit there.
inline bool IsValueColumn(int kind, int element) {
  return RangesOf(kind).rangesInCommonColumn ? element == 0 : element >= 1;
}

inline int KindOf(int index) {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(index, entry)) return 0;
  return entry.EqID;
}

inline void LogMissing(const QString& method) {
  WriteAppLog(QString(), kClass, method, QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
}

inline CEquipment* ModelOrLog(int index, const QString& method) {
  return panelkit::EquipmentOrLog(index, kClass, method);
}

// The range pair's get and set under CommLock: the measurement and
// auto-range threads write and read the ranges (docs/threads-and-ipc.md).
// A wait the operator gave up reads nothing and writes nothing (1).
inline int GetRanges(CEquipment& model, RangeParam* record, int element) {
  return UnderCommLock([&] { return model.GetRangeParam(record, element, 0, 0); }).value_or(1);
}
inline int SetRanges(CEquipment& model, RangeParam* record, int element) {
  return UnderCommLock([&] { return model.SetRangeParam(record, element, 0, 0); }).value_or(1);
}

inline bool Bit(int mask, int n) { return n >= 0 && ((static_cast<unsigned>(mask) >> (n % 32)) & 1u); }
inline void SetBit(int& mask, int n, bool on) {
  const unsigned bit = 1u << (n % 32);
  mask = static_cast<int>(on ? (static_cast<unsigned>(mask) | bit) : (static_cast<unsigned>(mask) & ~bit));
}

// Bit n of a list's mask: the list's enabled tokens are empty (all ranges
// enabled) or one of them has row n's value.
inline int MaskOf(const std::vector<RangeEntry>& rows, const QStringList& enabled) {
  int mask = 0;
  for (std::size_t n = 0; n < rows.size(); ++n) {
    bool on = enabled.isEmpty();
    for (const QString& token : enabled)
      if (!on && CompareNumericText(token, rows[n].command) == 0) on = true;
    if (on) SetBit(mask, static_cast<int>(n), true);
  }
  return mask;
}

inline QStringList TokensOf(const std::vector<RangeEntry>& rows, int mask) {
  QStringList tokens;
  for (std::size_t n = 0; n < rows.size(); ++n)
    if (Bit(mask, static_cast<int>(n))) tokens << rows[n].command;
  return tokens;
}

inline const RangeEntry* RowById(const std::vector<RangeEntry>& rows, int row) {
  for (const RangeEntry& r : rows)
    if (r.row == row) return &r;
  return nullptr;
}
inline int PositionOf(const std::vector<RangeEntry>& rows, int row) {
  for (std::size_t n = 0; n < rows.size(); ++n)
    if (rows[n].row == row) return static_cast<int>(n);
  return -1;
}
inline QString LabelOf(const std::vector<RangeEntry>& rows, int row) {
  const RangeEntry* r = RowById(rows, row);
  return r ? r->label : QString();
}
inline QString JumpText(const std::vector<RangeEntry>& rows, int jump) {
  return jump == -1 ? QStringLiteral("OFF") : LabelOf(rows, jump);
}
inline int RowByLabel(const std::vector<RangeEntry>& rows, const QString& label) {
  for (const RangeEntry& r : rows)
    if (r.label == label) return r.row;
  return -1;
}
inline QString OnOff(int value) { return value == 1 ? QStringLiteral("ON") : QStringLiteral("OFF"); }
inline QString NameAt(const QStringList& names, int index) {
  return index >= 0 && index < names.size() ? names[index] : QString();
}
inline QString CurrentChoice(const ParamItem& item) { return item.kind == 0 ? kNone : item.CurrentText(); }

// The crest factor as the tree writes it: "6A" when the 6A setting is on.
inline QString CrestText(const RangeParam& r) {
  if (r.ExpandMode) return QStringLiteral("6A");
  static const char* texts[] = {"3", "6", "6A"};
  return r.CrestFactor.current >= 0 && r.CrestFactor.current < 3 ? QString::fromLatin1(texts[r.CrestFactor.current])
                                                                 : QString();
}
inline void SetCrest(RangeParam& r, const QString& text) {
  if (text == QLatin1String("6")) {
    r.CrestFactor.current = 1;
    r.ExpandMode = 0;
  } else if (text == QLatin1String("6A")) {
    r.CrestFactor.current = 1;
    r.ExpandMode = 1;
  } else {
    r.CrestFactor.current = 0;
    r.ExpandMode = 0;
  }
}

// Sensor names: groups 2 to 5 of the current names, each reversed, joined
// by "/" position by position.
inline QStringList SensorLabels(const RangeInstrumentView& eq, int cf) {
  QStringList labels;
  if (eq.currentNames.size() < 3) return labels;
  auto reversed = [&](int group) {
    QStringList out;
    if (group < eq.currentNames.size() && cf < eq.currentNames[group].size())
      for (auto it = eq.currentNames[group][cf].crbegin(); it != eq.currentNames[group][cf].crend(); ++it) out << *it;
    return out;
  };
  const QStringList first = reversed(2);
  QList<QStringList> others = {reversed(3), reversed(4), reversed(5)};
  for (int i = 0; i < first.size(); ++i) {
    QString label = first[i];
    for (const QStringList& o : others)
      if (i < o.size()) label += QLatin1Char('/') + o[i];
    labels << label;
  }
  return labels;
}

// Whether an element (0-based) holds a current sensor module, on a model
// whose elements may.
inline bool HoldsSensorModule(int kind, CEquipment* model, int elementIndex) {
  return RangesOf(kind).currentSensorModules && elementIndex >= 0 && model &&
         model->GetSensorIndex(elementIndex) == kSensorModuleCode;
}
inline bool HoldsSensorModule(const RangeInstrumentView& eq, int elementIndex) {
  return HoldsSensorModule(eq.kind, eq.model, elementIndex);
}

// The sensor ratio of an element as the operator sees it and as it is
// stored: a current-sensor input shows it a thousandfold.
inline bool OnCurrentSensorInput(int equipment, int element) {
  CEquipment* model = panelkit::EquipmentAt(equipment);
  return model && model->GetModuleType(element - 1) == 2;
}
inline double RatioShown(int equipment, int element, double value) {
  return OnCurrentSensorInput(equipment, element) ? value * 1000.0 : value;
}
inline double RatioStored(int equipment, int element, double value) {
  return OnCurrentSensorInput(equipment, element) ? value / 1000.0 : value;
}

inline int CountNames(const QList<QStringList>& table, int cf) { return cf < table.size() ? table[cf].size() : 0; }
inline int CountCurrentNames(const QList<QList<QStringList>>& table, int group, int cf) {
  return group < table.size() && cf < table[group].size() ? table[group][cf].size() : 0;
}

}  // namespace rangepanel
