#pragma once

#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "views/VectorGeometry.h"

class CEquipment;
class CGraphWindow;

// The text panel of one vector diagram: the scale text in the middle and
// the four corner blocks (header, then the first to third element of the
// element or wiring unit) that a vector graph window draws. This file
// gathers the values from the model for one trace, lays them out with the
// text builders and hands them to the window.

// The five texts of one trace and whether the corner blocks are drawn.
struct VectorPanelTexts {
  QString scale;
  std::array<QString, 4> blocks;  // header, element blocks 1-3 (empty: none)
  bool blocksVisible = false;
};

// The model's display-value operation as the view sees it: (quantity,
// element, unit number, first element of the unit, out text) -> value.
using VectorDisplayValue = std::function<double(int quantity, int element, int unit, int firstElement, QString* text)>;

// What one trace is shown from.
struct VectorPanelSource {
  CEquipment* model = nullptr;
  int modelKind = 0;
  // The local snapshot's values (empty: no data).
  const std::vector<float>* values = nullptr;
  // Positions of the PLL frequency of harmonic group 1 and 2 in the
  // snapshot; a position outside the snapshot is no frequency.
  std::array<long long, 2> pllFrequencyPos{{-1, -1}};
  VectorDisplayValue displayValue;
};

// What the trace's settings and the model's wiring decided.
struct VectorPanelObject {
  int object = 0;        // the trace's Object
  int elementCount = 0;  // n
  bool elementMode = false;
  int pattern = kWiringP1W2;
  int firstElement = 0;  // e (element mode: the element)
  int unit = 0;          // unit number the display values take
  bool unitMissing = false;
  // The object names the wiring unit `unit` itself (models whose vector
  // objects are the units only): the header names that unit.
  bool unitObject = false;
};

// The values one trace needs for its diagram and texts.
struct VectorTraceValues {
  VectorTraceInput geometry;  // voltages, currents, angles, validity text (radius and scales left to the caller)
  std::array<QString, kVectorQuantityCount> phaseText;
  std::array<std::array<QString, 7>, 3> blockText;  // per element block, quantities 0-6
  int blockCount = 0;
  bool phaseLine = false;  // the model shows φ(1) in the element blocks
};

// Asks the model for every value the trace shows (nothing for a missing
// unit) and formats the line texts.
VectorTraceValues GatherVectorTraceValues(const VectorPanelSource& src, const VectorPanelObject& obj);

// The header block of the trace: what it shows, the PLL source and
// frequency (group chosen by the element's harmonic group on models with
// two groups) and the phase differences.
QString BuildVectorHeader(const VectorPanelSource& src, const VectorPanelObject& obj, const VectorTraceValues& v);

// Hands the texts to the window: the scale text, the corner blocks (slots
// without a block emptied) and whether the blocks are drawn.
void ShowVectorTextPanel(CGraphWindow& window, const VectorPanelTexts& texts);

// Empties the scale text and the four blocks.
void ClearVectorTextPanel(CGraphWindow& window);
