// Vector diagram segments and texts: scaling, the angle convention, the
// triangle of the three-wire patterns, the collapse without data, and the
// scale, header and element texts of one trace.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <bit>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "views/VectorGeometry.h"
#include "views/VectorTexts.h"

namespace vector_geometry_test {

namespace {

// R 100, crest factor 3, ranges 100: 300 units on the radius, so a value of
// 3 is one pixel.
VectorTraceInput Trace(bool elementMode, int pattern) {
  VectorTraceInput in;
  in.radius = 100;
  in.crestFactor = 3.0f;
  in.elementMode = elementMode;
  in.pattern = pattern;
  // Both of these must hold for anything to be drawn: a snapshot with values and a validity text
  // that isn't dashes. The tests without data break one of them at a time.
  in.snapshotHasValues = true;
  in.validityText = QStringLiteral("  0.000 ");
  return in;
}

// Fills every segment with 7s, so a segment the builder skips stays recognisable. With a zeroed
// array, a collapsed segment and an unwritten one would look the same.
VectorLines Garbage() {
  VectorLines out;
  out.fill(VectorLine{7, 7, 7, 7});
  return out;
}

// These bits are a quiet NaN in IEEE single precision. It compares unequal to everything, itself
// included, so a result can only be checked through the segments it leads to.
const float kNoData = std::bit_cast<float>(std::uint32_t{0x7FC00000});

// One voltage and one current from the origin. Length is value * mag / (crest factor * range) *
// radius, so 150 gives 150 / 300 * 100 = 50. Angle 0 points along +y and grows towards +x, which
// puts a current of 120 at 90 degrees on (40, 0) and at 180 degrees on (0, -40). Coordinates are
// cut towards zero, not rounded: -2.1 / 3 = -0.7 becomes 0. An infinite length is held at the
// largest int.
TEST(VectorGeometry, ElementScaleAndAngles) {
  struct Case {
    const char* name;
    float u, i, angle, uMag, iMag;
    VectorLine voltage, current;
  };
  const Case cases[] = {
      {"U 150 of 300 on R 100", 150.0f, 0.0f, 0.0f, 1.0f, 1.0f, {0, 0, 0, 50}, {0, 0, 0, 0}},
      {"current at 90 degrees", 0.0f, 120.0f, 90.0f, 1.0f, 1.0f, {0, 0, 0, 0}, {0, 0, 40, 0}},
      {"current at -90 degrees", 0.0f, 120.0f, -90.0f, 1.0f, 1.0f, {0, 0, 0, 0}, {0, 0, -40, 0}},
      {"-0.7 cuts to 0", -2.1f, 0.0f, 0.0f, 1.0f, 1.0f, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"UMag 2 doubles", 150.0f, 120.0f, 180.0f, 2.0f, 1.0f, {0, 0, 0, 100}, {0, 0, 0, -40}},
      {"UMag 0 collapses the voltage only", 150.0f, 120.0f, 0.0f, 0.0f, 1.0f, {0, 0, 0, 0}, {0, 0, 0, 40}},
      {"IMag below 0 collapses the current", 150.0f, 120.0f, 0.0f, 1.0f, -1.0f, {0, 0, 0, 50}, {0, 0, 0, 0}},
      {"no-data value draws nothing", kNoData, kNoData, 0.0f, 1.0f, 1.0f, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"infinite reading stays in range",
       std::numeric_limits<float>::infinity(),
       0.0f,
       0.0f,
       1.0f,
       1.0f,
       {0, 0, 0, std::numeric_limits<int>::max()},
       {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The voltage is the reference direction, so only the current turns with the angle; in the 180
    // degree case the voltage still ends at (0, 100).
    auto in = Trace(true, kWiringP1W2);
    in.voltage[0] = c.u;
    in.current[0] = c.i;
    in.angle[kVectorElemUI] = c.angle;
    in.voltageMag = c.uMag;
    in.currentMag = c.iMag;
    auto out = Garbage();
    ASSERT_EQ(BuildVectorLines(in, out), 2);
    EXPECT_EQ(out[0], c.voltage);
    EXPECT_EQ(out[1], c.current);
    // The count of 2 is also the number of entries written. A caller that reuses the array must go
    // by the count, because older segments stay behind it.
    EXPECT_EQ(out[2], (VectorLine{7, 7, 7, 7}));  // beyond the count untouched
  }
}

// A range of 0 would be a division by zero in the scale. The voltage collapses to a point instead,
// while the current, with its own range, keeps its length: 120 / 300 * 100 = 40.
TEST(VectorGeometry, ZeroRangeCollapsesItsLengths) {
  auto in = Trace(true, kWiringP1W2);
  in.voltage[0] = 150.0f;
  in.current[0] = 120.0f;
  in.voltageRange = 0.0f;
  auto out = Garbage();
  BuildVectorLines(in, out);
  EXPECT_EQ(out[0], (VectorLine{0, 0, 0, 0}));
  EXPECT_EQ(out[1], (VectorLine{0, 0, 0, 40}));
}

// The sides are laid head to tail from the lengths and the angle between U1 and the second
// voltage, then moved so that the centroid is the origin. With sides of 30 and 60 degrees the
// corners start at (0, 0), (0, 30) and (25.98, 15). Taking off the centroid (8.66, 15) gives
// (-8.66, -15), (-8.66, 15) and (17.32, 0). The cut towards zero makes these -8 and 17, and a
// float error just inside -15 ends at -14.
TEST(VectorGeometry, ThreeWireTriangleAndClosingCurrent) {
  auto in = Trace(false, kWiringP3W3);
  in.voltage = {90.0f, 90.0f, 0.0f};  // lengths 30
  in.current = {90.0f, 90.0f, 0.0f};
  in.angle[kVectorUiIi] = 0.0f;
  in.angle[kVectorUiUj] = 60.0f;
  // Current angles are directions of their own and aren't added to the voltage's angle. I2 at 120
  // degrees ends at (30 * sin 120, 30 * cos 120) = (25.98, -15), whereas adding the 60 above would
  // have put it at (0, -30).
  in.angle[kVectorUjIj] = 120.0f;
  auto out = Garbage();
  ASSERT_EQ(BuildVectorLines(in, out), 6);
  // P0 (-8, -14), P1 (-8, 15), P2 (17, 0): sides P0-P1, P2-P0, P1-P2.
  EXPECT_EQ(out[0], (VectorLine{-8, -14, -8, 15}));
  EXPECT_EQ(out[1], (VectorLine{17, 0, -8, -14}));
  EXPECT_EQ(out[2], (VectorLine{-8, 15, 17, 0}));
  EXPECT_EQ(out[3], (VectorLine{0, 0, 0, 30}));
  EXPECT_EQ(out[4], (VectorLine{0, 0, 25, -15}));
  // The third current isn't read from the input, where it is 0. It closes the sum of the other
  // two: (0, 30) + (25.98, -15) = (25.98, 15), negated and cut to (-25, -15).
  EXPECT_EQ(out[5], (VectorLine{0, 0, -25, -15}));  // minus (I1 + I2)
}

// Here the segments come as U1, I1, U3, I2, U2, I3, so an index means something else than in the
// three-wire pattern above, which gives its voltages first. U2 also runs the other way, from P0 to
// P2.
TEST(VectorGeometry, ThreeVoltThreeAmpOrder) {
  auto in = Trace(false, kWiringV3A3);
  in.voltage = {90.0f, 90.0f, 90.0f};
  in.current = {90.0f, 90.0f, 90.0f};
  in.angle[kVectorUiUj] = 60.0f;
  // The third voltage is measured here, so it is drawn from P2 by its own length and angle and
  // needn't close the triangle: (17.32 + 30, 0) cuts to (47, 0).
  in.angle[kVectorUiUk] = 90.0f;
  in.angle[kVectorUjIj] = 120.0f;
  in.angle[kVectorUkIk] = 180.0f;
  auto out = Garbage();
  ASSERT_EQ(BuildVectorLines(in, out), 6);
  EXPECT_EQ(out[0], (VectorLine{-8, -14, -8, 15}));  // U1
  EXPECT_EQ(out[1], (VectorLine{0, 0, 0, 30}));      // I1
  EXPECT_EQ(out[2], (VectorLine{17, 0, 47, 0}));     // U3 from P2, 90 degrees on
  EXPECT_EQ(out[3], (VectorLine{0, 0, 25, -15}));    // I2
  EXPECT_EQ(out[4], (VectorLine{-8, -14, 17, 0}));   // U2
  EXPECT_EQ(out[5], (VectorLine{0, 0, 0, -30}));     // I3
}

// The count depends on the pattern alone, so whoever draws the segments can keep a fixed number of
// them and let them shrink to points. Each case has one reason for having no data, with all
// readings set to 150 so that a missed check would show as a visible line.
TEST(VectorGeometry, WithoutDataEverySegmentIsZeroAndTheCountStays) {
  struct Case {
    const char* name;
    int pattern;
    bool values;
    const char* validity;
    bool missing;
    int count;
  };
  const Case cases[] = {
      {"dashed validity text", kWiringP3W4, true, "---------", false, 6},
      {"empty snapshot", kWiringP1W3, false, "  1.000 ", false, 4},
      {"missing unit", kWiringP1W2, true, "  1.000 ", true, 2},
      {"dashed, three-wire", kWiringP3W3, true, "---------", false, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto in = Trace(false, c.pattern);
    in.snapshotHasValues = c.values;
    in.validityText = QString::fromLatin1(c.validity);
    in.unitMissing = c.missing;
    in.voltage = {150.0f, 150.0f, 150.0f};
    in.current = {150.0f, 150.0f, 150.0f};
    in.angle[kVectorUiUj] = 120.0f;
    auto out = Garbage();
    ASSERT_EQ(BuildVectorLines(in, out), c.count);
    EXPECT_EQ(VectorLineCount(false, c.pattern), c.count);
    // The sentinel 7s must be gone as well: the segments are written as zeros, not left alone.
    for (int s = 0; s < c.count; ++s) EXPECT_EQ(out[s], (VectorLine{})) << s;
  }
}

// Objects below the element count are elements; those above are wiring units, numbered by object
// minus count, so 5 of 4 is unit 1, ΣB. The unit for the ranges depends on how the model looks it
// up, but the unit for texts is the same 1 in both ΣB rows.
TEST(VectorGeometry, ObjectSelection) {
  struct Case {
    int object, elements;
    bool drawsElements, inRange, elementMode;
    int element, rangeUnit, textUnit;
  };
  const Case cases[] = {
      {2, 4, true, true, true, 2, -2, 0},    // an element drawn by itself
      {5, 4, true, true, false, 0, 1, 1},    // ΣB, the model adds n back
      {5, 4, false, true, false, 0, 5, 1},   // ΣB, the model takes the object
      {0, 1, false, true, false, 0, 0, 0},   // an element drawn as a unit
      {6, 3, true, false, false, 0, 0, 0},   // past ΣC
      {-1, 3, true, false, false, 0, 0, 0},  // negative
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    const auto r = ResolveVectorObject(c.object, c.elements, c.drawsElements);
    EXPECT_EQ(r.inRange, c.inRange);
    // For an object out of range only the flag counts; the other columns of those rows are
    // fillers.
    if (!c.inRange) continue;
    EXPECT_EQ(r.elementMode, c.elementMode);
    EXPECT_EQ(r.element, c.element);
    EXPECT_EQ(r.textUnit, c.textUnit);
    // An element drawn by itself has no unit to take ranges from, so the -2 in the first row isn't
    // compared.
    if (!c.elementMode) {
      EXPECT_EQ(r.rangeUnit, c.rangeUnit);
    }
  }
}

// Full scale is crest factor * range / magnification, so 3 * 100 V reads 300.0 V and, at
// magnification 2, 150.0 V. Magnifying the voltage leaves the current's 3 * 5 = 15.00 A alone. The
// last argument replaces both numbers with stars.
TEST(VectorTexts, ScaleText) {
  EXPECT_EQ(VectorScaleText(3.0f, 100.0f, 5.0f, 1.0f, 1.0f, false), QStringLiteral("300.0 V\n15.00 A\n"));
  EXPECT_EQ(VectorScaleText(3.0f, 100.0f, 5.0f, 2.0f, 1.0f, false), QStringLiteral("150.0 V\n15.00 A\n"));
  EXPECT_EQ(VectorScaleText(3.0f, 100.0f, 5.0f, 1.0f, 1.0f, true), QStringLiteral("****.****V\n****.****A\n"));
}

// Without the unit there are no element numbers to print, so the phase lines use the letters i, j
// and k. The name still follows from the object: 5 - 3 = 2, the third letter, C.
TEST(VectorTexts, MissingUnitC) {
  VectorHeaderInput in;
  in.object = 5;  // ΣC of a three-element instrument with one unit
  in.elementCount = 3;
  in.unitMissing = true;
  in.snapshotHasValues = true;
  in.pllShortName = QStringLiteral("fPLL");
  EXPECT_EQ(VectorHeaderText(in), QStringLiteral("Wiring Σ C\t=\t---------\n"
                                                 "PLL Src\t=\t---------\n"
                                                 "fPLL\t=\t---------\n"
                                                 "φUi-Uj\t=\t---------\n"
                                                 "φUi-Uk\t=\t---------\n"
                                                 "φUi-Ii\t=\t---------\n"
                                                 "φUi-Ij\t=\t---------\n"
                                                 "φUi-Ik\t=\t---------\n"));
  // The setting changes only the last two lines, where each current is paired with its own voltage
  // instead of with Ui.
  in.phaseDiffEnable = true;
  EXPECT_TRUE(VectorHeaderText(in).endsWith(QStringLiteral("φUj-Ij\t=\t---------\nφUk-Ik\t=\t---------\n")));
  EXPECT_EQ(VectorElementBlockCount(false, kWiringP1W2, 0, 3, true), 0);
}

// Reads the element numbers out of the phase lines in the order they are printed. The letter after
// the dash is dropped, so U1-U2 and U1-I2 both give {1, 2}. Dashes also match the value part,
// which lets the same helper read a header without data.
std::vector<std::pair<int, int>> PhasePairs(const QString& text) {
  std::vector<std::pair<int, int>> pairs;
  static const QRegularExpression re(QStringLiteral("φU(\\d)-[UI](\\d)\t=\t(\\S+)"));
  for (auto it = re.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    pairs.emplace_back(m.captured(1).toInt(), m.captured(2).toInt());
  }
  return pairs;
}

TEST(VectorTexts, PhasePairsFollowTheModel) {
  using P = std::vector<std::pair<int, int>>;
  struct Case {
    const char* name;
    int object, elements, first;
    bool d;
    P pairs;
    int unit = -1;  // the unit the object names by its own number
  };
  const Case cases[] = {
      {"ΣA, d 0", 3, 3, 0, false, P{{1, 2}, {1, 3}, {1, 1}, {1, 2}, {1, 3}}},
      {"ΣA, d 1", 3, 3, 0, true, P{{1, 2}, {1, 3}, {1, 1}, {2, 2}, {3, 3}}},
      {"ΣB of six, d 1", 7, 6, 3, true, P{{4, 5}, {4, 6}, {4, 4}, {5, 5}, {6, 6}}},
      {"ΣA as object 0 of four", 0, 4, 0, false, P{{1, 2}, {1, 3}, {1, 1}, {1, 2}, {1, 3}}, 0},
      {"ΣB as object 1 of seven", 1, 7, 3, false, P{{4, 5}, {4, 6}, {4, 4}, {4, 5}, {4, 6}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VectorHeaderInput in;
    in.object = c.object;
    in.elementCount = c.elements;
    in.firstElement = c.first;
    in.unit = c.unit;
    in.pattern = kWiringP3W4;
    in.phaseDiffEnable = c.d;
    in.snapshotHasValues = true;
    in.pllSource = QStringLiteral("U1");
    in.pllShortName = QStringLiteral("fPLL1");
    in.frequencyText = QStringLiteral("50.000 ");
    // Each phase text is its own index, so a number in the header tells which slot it was taken
    // from.
    for (int q = kVectorUiUj; q <= kVectorUkIk; ++q) in.phaseText[static_cast<size_t>(q)] = QString::number(q);
    const QString text = VectorHeaderText(in);
    // A case without its own unit number derives it from the object: 7 of six elements is 7 - 6 =
    // 1, printed as B.
    const int unit = c.unit >= 0 ? c.unit : c.object - c.elements;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Wiring Σ %1\t=\t3P4W\n").arg(QChar('A' + unit))));
    EXPECT_EQ(PhasePairs(text), c.pairs);
    // The last phase line reads slot 11 with either setting, and only its label moves. For ΣB of
    // six with the setting on, the voltage number is 3 + 1 + 2 = 6 and the line reads φU6-I6; with
    // it off, the voltage stays the unit's first.
    EXPECT_TRUE(text.contains(QStringLiteral("φU%1-I%2\t=\t11\t°\n").arg(c.first + 1 + 2 * c.d).arg(c.first + 3)));
    // Without data the same pairs, dashed.
    in.snapshotHasValues = false;
    const QString dashed = VectorHeaderText(in);
    EXPECT_EQ(PhasePairs(dashed), c.pairs);
    // Seven are the PLL source, its frequency and the five phases. The wiring line isn't among
    // them, since the pattern is known without measured data.
    EXPECT_EQ(dashed.count(QStringLiteral("---------")), 7);
  }
}

TEST(VectorTexts, ElementHeaders) {
  // An element trace on a model drawing elements itself: group 2's PLL.
  VectorHeaderInput el;
  el.elementMode = true;
  el.object = 2;
  el.elementCount = 4;
  el.snapshotHasValues = true;
  el.pllSource = QStringLiteral("I2");
  el.pllShortName = QStringLiteral("fPLL2");
  el.frequencyText = QStringLiteral("60.000 ");
  el.phaseText[kVectorElemUI] = QStringLiteral("-12.340 ");
  EXPECT_EQ(VectorHeaderText(el),
            QStringLiteral("Element 3\nPLL Src\t=\tI2\nfPLL2\t=\t60.000 \tHz\nφU3-I3\t=\t-12.340 \t°\n"));
  // Without a snapshot the units go along with the values, and the texts set above are ignored.
  el.snapshotHasValues = false;
  EXPECT_EQ(VectorHeaderText(el), QStringLiteral("Element 3\nPLL Src\t=\t---------\nfPLL2\t=\t---------\n"
                                                 "φU3-I3\t=\t---------\n"));

  // An element object on a model that draws it as a unit: no phase line
  // with data, a dashed one without; a frequency outside the snapshot dashed.
  VectorHeaderInput small;
  small.object = 0;
  small.elementCount = 1;
  small.snapshotHasValues = true;
  small.pllSource = QStringLiteral("U1");
  small.pllShortName = QStringLiteral("fPLL");
  small.frequencyText = QStringLiteral("50.000 ");
  EXPECT_EQ(VectorHeaderText(small), QStringLiteral("Element 1\nPLL Src\t=\tU1\nfPLL\t=\t50.000 \tHz\n"));
  // A missing frequency alone is dashed but keeps its Hz, unlike the header without a snapshot,
  // where the unit is dropped.
  small.frequencyText.clear();
  EXPECT_EQ(VectorHeaderText(small), QStringLiteral("Element 1\nPLL Src\t=\tU1\nfPLL\t=\t---------\tHz\n"));
  small.snapshotHasValues = false;
  EXPECT_TRUE(VectorHeaderText(small).endsWith(QStringLiteral("φU1-I1\t=\t---------\n")));
}

TEST(VectorTexts, UnitFirstLineNeedsItsElements) {
  VectorHeaderInput in;
  in.object = 5;  // ΣB of four elements, starting at element 3 (index 2)
  in.elementCount = 4;
  in.firstElement = 2;
  in.snapshotHasValues = true;
  // Two elements from index 2 end at 2 + 2 = 4, just inside the instrument. Three would need 5, so
  // the next pattern can't be named.
  in.pattern = kWiringP3W3;
  EXPECT_TRUE(VectorHeaderText(in).startsWith(QStringLiteral("Wiring Σ B\t=\t3P3W\n")));
  in.pattern = kWiringV3A3;  // needs a third element that is not there
  EXPECT_TRUE(VectorHeaderText(in).startsWith(QStringLiteral("Wiring Σ B\t=\t---------\n")));
}

// λ has no unit, so its line ends after the value. In the dashed block the values passed in are
// ignored and the units are left out.
TEST(VectorTexts, ElementBlocks) {
  const std::array<QString, 7> v = {QStringLiteral("100.00 "), QStringLiteral("5.0000 "),  QStringLiteral("500.00 "),
                                    QStringLiteral("501.00 "), QStringLiteral("-20.000 "), QStringLiteral("0.9990 "),
                                    QStringLiteral("2.5000 ")};
  EXPECT_EQ(VectorElementBlock(2, true, v, true), QStringLiteral(" U2(1)\t100.00 \tV\n I2(1)\t5.0000 \tA\n"
                                                                 " P2(1)\t500.00 \tW\n S2(1)\t501.00 \tVA\n"
                                                                 " Q2(1)\t-20.000 \tvar\nλ2(1)\t0.9990 \n"
                                                                 "φ2(1)\t2.5000 \t°\n"));
  EXPECT_EQ(VectorElementBlock(1, false, v, false), QStringLiteral(" U1(1)\t---------\n I1(1)\t---------\n"
                                                                   " P1(1)\t---------\n S1(1)\t---------\n"
                                                                   " Q1(1)\t---------\nλ1(1)\t---------\n"));
  // How many blocks: by pattern, cut at the limit.
  EXPECT_EQ(VectorElementBlockCount(false, kWiringP3W4, 0, 3, false), 3);
  // The count is the smaller of the pattern's elements and those left from the first: three
  // wanted, but 4 - 2 = 2 remain. Element mode gives one block whatever the pattern, and a first
  // element at the limit gives none.
  EXPECT_EQ(VectorElementBlockCount(false, kWiringP3W4, 2, 4, false), 2);
  EXPECT_EQ(VectorElementBlockCount(false, kWiringP1W3, 0, 6, false), 2);
  EXPECT_EQ(VectorElementBlockCount(true, kWiringP3W4, 2, 3, false), 1);
  EXPECT_EQ(VectorElementBlockCount(false, kWiringP3W4, 3, 3, false), 0);
}

TEST(VectorTexts, ValueTextsAndRecords) {
  EXPECT_EQ(VectorFunctionRow(kVectorU, 7), 67);
  EXPECT_EQ(VectorFunctionRow(kVectorPhi, 13), 48);
  EXPECT_EQ(VectorFunctionRow(kVectorElemUI, 8), 77);  // the row of U(i)-I(i)
  EXPECT_EQ(VectorFunctionRow(kVectorUkIk, 17), 107);
  EXPECT_EQ(VectorFunctionRow(kVectorU, 3), -1);
  EXPECT_EQ(VectorFunctionRow(13, 7), -1);

  const ModelValueText model = [](float, int row) { return QStringLiteral("row %1").arg(row); };
  // The snapshot's text wins when it holds a reading. Dashes hand over to the model's formatter,
  // and without a row (-1) the number is formatted directly.
  EXPECT_EQ(VectorValueText(QStringLiteral("12.000 "), 1.0f, 67, model), QStringLiteral("12.000 "));
  EXPECT_EQ(VectorValueText(QStringLiteral("---------"), 1.0f, 67, model), QStringLiteral("row 67"));
  EXPECT_EQ(VectorValueText(QStringLiteral("---------"), 1.5f, -1, model), QStringLiteral("1.5000 "));

  // Positions outside the snapshot give no data.
  const std::vector<float> values = {0.0f, 7.9f, -250.0f, 0.0f, -3.0f};
  // Ranges come back as magnitudes, so the -250 at index 2 and the -3 at index 4 give 250 and 3.
  const auto r = MakeVectorValueArgs(70, true, 1, values, 0, 2);
  EXPECT_EQ(r.function, 70);
  EXPECT_EQ(r.element, 1);
  EXPECT_EQ(r.order, 2);
  EXPECT_EQ(r.voltageRange, 250.0f);
  EXPECT_EQ(r.currentRange, 3.0f);
  EXPECT_EQ(r.terminal, 0);
  const auto far = MakeVectorValueArgs(70, false, 1, values, 40, -5);
  EXPECT_EQ(far.element, 0);
  EXPECT_EQ(far.voltageRange, 0.0f);
  EXPECT_EQ(far.currentRange, 0.0f);
  EXPECT_EQ(far.terminal, 0);
  const auto mid = MakeVectorValueArgs(70, false, 1, values, 2, 0);
  EXPECT_EQ(mid.currentRange, 250.0f);
  // The reading 7.9 at index 1 is cut to 7, not rounded to 8.
  EXPECT_EQ(mid.terminal, 7);
  float v = 0.0f;
  // Five values make 4 the last valid position, so 5 and -1 test the first step outside at each
  // end.
  EXPECT_FALSE(SnapshotValueAt(values, 5, v));
  EXPECT_FALSE(SnapshotValueAt(values, -1, v));
}

}  // namespace

}  // namespace vector_geometry_test
