/*
 * Collects the numbers and texts for a vector diagram and hands finished texts to the graph
 * window. GatherVectorTraceValues reads voltages, currents and angles through the source's
 * displayValue callback and formats the line texts with the model. BuildVectorHeader reuses the
 * phase texts and the snapshot flag gathered there and adds the PLL source and frequency, so it
 * has to be given the result gathered for the same object. ShowVectorTextPanel and
 * ClearVectorTextPanel only write to the window.
 */
#include "views/VectorTextPanel.h"

#include <mutex>

#include "instrument/CEquipment.h"
#include "instrument/SettingRecords.h"
#include "views/CGraphWindow.h"
#include "views/VectorTexts.h"

namespace {

// Flags of the model's value text for the lines of a displayed quantity and
// for the PLL frequency.
constexpr int kQuantityTextFlags = 0x40;
constexpr int kFrequencyTextFlags = 0x820040;

int PatternElementCount(bool elementMode, int pattern) { return elementMode ? 1 : VectorPatternElements(pattern); }

std::vector<float> NoValues() { return {}; }

const std::vector<float>& ValuesOf(const VectorPanelSource& src) {
  static const std::vector<float> empty = NoValues();
  return src.values ? *src.values : empty;
}

// The model's text of a value with the row's record; the record's range
// fields come from the first element's range words in the snapshot.
QString ModelText(const VectorPanelSource& src, float value, int row, bool elementBlock, int firstElement, int flags) {
  // src.model must not be null here; both public functions that lead here test it first.
  const std::vector<float>& values = ValuesOf(src);
  const ScaledRangeArgs args =
      MakeVectorValueArgs(row, elementBlock, firstElement, values, src.model->GetDataOffset(0, firstElement, 0),
                          src.model->GetDataOffset(1, firstElement, 0));
  return src.model->GetValueText(value, row, args, flags);
}

// The line text of a displayed quantity.
QString QuantityText(const VectorPanelSource& src, int quantity, const QString& displayText, double value,
                     bool elementBlock, int firstElement) {
  const int row = VectorFunctionRow(quantity, src.modelKind);
  const ModelValueText modelText = [&](float v, int r) {
    return ModelText(src, v, r, elementBlock, firstElement, kQuantityTextFlags);
  };
  return VectorValueText(displayText, static_cast<float>(value), row, modelText);
}

struct Pll {
  QString source;
  QString shortName;
  QString frequencyName;
  int group = 0;
};

// The PLL source of element x's harmonic group (models with two groups) or
// of the single harmonic analysis.
Pll PllOf(CEquipment& model, int x) {
  Pll p;
  if (model.IsVectorExtend()) {
    HarmGroupParam record;
    record.Mask = -1;
    model.GetHarmGroupParam(&record, x, 0, 0);
    // An x outside ElementGroup keeps group 0, and a current other than 1 also gives 0, so the
    // group is 0 or 1 when it indexes Group here and pllFrequencyPos in the header.
    if (x >= 0 && x < static_cast<int>(record.ElementGroup.size()))
      p.group = record.ElementGroup[static_cast<size_t>(x)].current == 1 ? 1 : 0;
    const ParamItem& source = record.Group[static_cast<size_t>(p.group)].PllSource;
    p.source = source.GetChoiceText(source.current);
    p.shortName = p.group ? QStringLiteral("fPLL2") : QStringLiteral("fPLL1");
    p.frequencyName = p.group ? QStringLiteral("FreqPLL2") : QStringLiteral("FreqPLL1");
    return p;
  }
  HarmonicsParam record;
  record.Mask = -1;
  model.GetHarmonicsParam(&record, x, 0, 0);
  p.source = record.PllSource.GetChoiceText(record.PllSource.current);
  p.shortName = QStringLiteral("fPLL");
  p.frequencyName = QStringLiteral("FreqPLL");
  return p;
}

}  // namespace

VectorTraceValues GatherVectorTraceValues(const VectorPanelSource& src, const VectorPanelObject& obj) {
  VectorTraceValues v;
  VectorTraceInput& g = v.geometry;
  g.elementMode = obj.elementMode;
  g.pattern = obj.pattern;
  g.unitMissing = obj.unitMissing;
  g.snapshotHasValues = !ValuesOf(src).empty();
  // The dashes stand until an angle has been read, so an early return leaves VectorDataPresent
  // false and the trace's lengths 0.
  g.validityText = QStringLiteral("---------");
  v.phaseLine = src.model && src.model->IsCapability324();
  if (!src.model || !src.displayValue || obj.unitMissing) return v;

  const int e = obj.firstElement;
  const int u = obj.elementMode ? 0 : obj.unit;
  const int elements = PatternElementCount(obj.elementMode, obj.pattern);
  // Elements are read from e upward but stored from 0: with e = 3 and three elements, elements 3,
  // 4 and 5 fill places 0, 1 and 2, where BuildVectorLines looks for them.
  for (int i = 0; i < elements; ++i) {
    g.voltage[static_cast<size_t>(i)] = static_cast<float>(src.displayValue(kVectorU, e + i, u, e, nullptr));
    g.current[static_cast<size_t>(i)] = static_cast<float>(src.displayValue(kVectorI, e + i, u, e, nullptr));
  }
  // The angles and their line texts.
  const auto angle = [&](int q) {
    // The raw text is returned rather than the formatted one, because VectorDataPresent compares
    // it with the dashes.
    QString text;
    const double value = src.displayValue(q, e, u, e, &text);
    g.angle[static_cast<size_t>(q)] = static_cast<float>(value);
    v.phaseText[static_cast<size_t>(q)] = QuantityText(src, q, text, value, false, e);
    return text;
  };
  if (obj.elementMode) {
    g.validityText = angle(kVectorElemUI);
  } else {
    // Runs over codes 7 to 11, so these enumerators must stay consecutive; only the U(i) to I(i)
    // text decides whether the unit has data.
    for (int q = kVectorUiUj; q <= kVectorUkIk; ++q) {
      const QString text = angle(q);
      if (q == kVectorUiIi) g.validityText = text;
    }
  }

  // Element blocks.
  const int limit = obj.elementMode ? e + 1 : obj.elementCount;
  v.blockCount = VectorElementBlockCount(obj.elementMode, obj.pattern, e, limit, obj.unitMissing);
  if (!g.snapshotHasValues) return v;
  // Codes 0 to 6 run from U to φ; without the phase line the count of 6 stops at λ.
  const int quantities = v.phaseLine ? 7 : 6;
  for (int i = 0; i < v.blockCount; ++i) {
    const int m = e + i;
    for (int q = 0; q < quantities; ++q) {
      QString text;
      const double value = src.displayValue(q, m, u, e, &text);
      v.blockText[static_cast<size_t>(i)][static_cast<size_t>(q)] = QuantityText(src, q, text, value, true, e);
    }
  }
  return v;
}

QString BuildVectorHeader(const VectorPanelSource& src, const VectorPanelObject& obj, const VectorTraceValues& v) {
  VectorHeaderInput h;
  h.elementMode = obj.elementMode;
  h.object = obj.object;
  h.elementCount = obj.elementCount;
  h.pattern = obj.pattern;
  h.firstElement = obj.firstElement;
  h.unit = obj.unitObject && !obj.elementMode ? obj.unit : -1;
  h.unitMissing = obj.unitMissing;
  h.snapshotHasValues = v.geometry.snapshotHasValues;
  h.phaseText = v.phaseText;
  if (src.model) {
    h.phaseDiffEnable = src.model->IsPhaseDiffEnable();
    const int x = obj.elementMode ? obj.object : obj.firstElement;
    const Pll pll = PllOf(*src.model, x);
    h.pllSource = pll.source;
    h.pllShortName = pll.shortName;
    float frequency = 0.0f;
    // The frequency text stays unset unless the snapshot has values, the unit exists and a value
    // is found at the group's position; the PLL source and short name are filled in regardless.
    if (h.snapshotHasValues && !obj.unitMissing &&
        SnapshotValueAt(ValuesOf(src), src.pllFrequencyPos[static_cast<size_t>(pll.group)], frequency)) {
      const int row = src.model->GetHarmFunctionIndex(pll.frequencyName);
      h.frequencyText = ModelText(src, frequency, row, false, obj.firstElement, kFrequencyTextFlags);
    }
  }
  return VectorHeaderText(h);
}

void ShowVectorTextPanel(CGraphWindow& window, const VectorPanelTexts& texts) {
  {
    // The lock covers only the flag and is released at the end of this block, before the SetText
    // calls.
    std::lock_guard lock(window.FieldsLock());
    window.scaleTextOn = texts.blocksVisible ? 1 : 0;
  }
  window.SetText(-1, texts.scale);
  for (int slot = 0; slot < 4; ++slot) window.SetText(slot, texts.blocks[static_cast<size_t>(slot)]);
}

// Slot -1 holds the scale text and 0 to 3 the blocks, as in ShowVectorTextPanel; scaleTextOn is
// left as it is.
void ClearVectorTextPanel(CGraphWindow& window) {
  window.SetText(-1, QString());
  for (int slot = 0; slot < 4; ++slot) window.SetText(slot, QString());
}
