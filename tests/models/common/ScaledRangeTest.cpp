/*
 * Checks the arithmetic that turns an instrument's settings into scaled ranges, the parsing and
 * formatting of element and order fields, and the lookup of a value's place in a data layout. The
 * scaling tests pass their arguments together with a reader made by Elements, which the functions
 * ask for the ratios of an element. The other tests call the functions with literal values. Only
 * the last test touches state outside itself: it installs a layout source and takes it out again
 * at its end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "instrument/ScaledRange.h"
#include "models/common/GroupReply.h"
#include "models/common/ItemCodec.h"

namespace {

// The reader keeps its own copy of the list, so a temporary may be passed. An index outside the
// list answers a default element, whose scaling is off, instead of reading past the vector.
ScalingReader Elements(std::vector<ElementScaling> list) {
  return [list](int e) { return e >= 0 && e < static_cast<int>(list.size()) ? list[e] : ElementScaling{}; };
}

}  // namespace

// With terminal 1 the range is divided by the sensor ratio and multiplied by 1000: 1 / 10 * 1000 =
// 100. The CT ratio comes on top only while scaling is on: 100 * 5 = 500. Terminal 0 leaves the
// sensor ratio out, so 1 * 5 = 5.
TEST(ScaledRange, SensorTerminalDividesBySensorRatio) {
  ScaledRangeArgs args;
  args.currentRange = 1.0f;
  args.terminal = 1;
  ElementScaling s;
  s.sensorRatio = 10.0f;
  s.ctRatio = 5.0f;  // scaling off: CT not applied
  EXPECT_FLOAT_EQ(GetScaledCurrentRange(args, Elements({s})), 100.0f);
  s.scaling = true;
  EXPECT_FLOAT_EQ(GetScaledCurrentRange(args, Elements({s})), 500.0f);
  args.terminal = 0;
  EXPECT_FLOAT_EQ(GetScaledCurrentRange(args, Elements({s})), 5.0f);
}

// The ratios stay stored while the switch is off but have no effect: the range remains 300 and the
// factor answers 1, not the stored 3. Switched on, they give 300 * 2 = 600 and 3.
TEST(ScaledRange, VoltageAndFactorFollowTheScalingSwitch) {
  ScaledRangeArgs args;
  args.voltageRange = 300.0f;
  ElementScaling s;
  s.vtRatio = 2.0f;
  s.scalingFactor = 3.0f;
  EXPECT_FLOAT_EQ(GetScaledVoltageRange(args, Elements({s})), 300.0f);
  EXPECT_FLOAT_EQ(GetScalingFactor(args, Elements({s})), 1.0f);
  s.scaling = true;
  EXPECT_FLOAT_EQ(GetScaledVoltageRange(args, Elements({s})), 600.0f);
  EXPECT_FLOAT_EQ(GetScalingFactor(args, Elements({s})), 3.0f);
}

TEST(ScaledRange, WiringUnitTakesTheLargestElement) {
  std::vector<ElementScaling> list(6);
  const float vt[] = {2.0f, 7.0f, 3.0f, 100.0f};
  // Elements 4 and 5 keep their defaults. The 100 at element 3 is far above the others, so a unit
  // that reached one element too far would show at once: 1000 instead of 70.
  for (int e = 0; e < 4; ++e) {
    list[e].scaling = true;
    list[e].vtRatio = vt[e];
  }
  ScaledRangeArgs args;
  args.voltageRange = 10.0f;
  args.currentRange = 5.0f;
  // P3W4 from element 0 covers elements 0 to 2 (not element 3).
  EXPECT_FLOAT_EQ(GetScaledPowerRangeOfWiring(args, 3, Elements(list)), 10.0f * 7.0f * 5.0f);
  EXPECT_FLOAT_EQ(GetScaledVoltageRangeOfWiring(args, 3, Elements(list)), 70.0f);
  // P1W3 covers two elements; P1W2 answers the element itself.
  EXPECT_FLOAT_EQ(GetScaledVoltageRangeOfWiring(args, 1, Elements(list)), 70.0f);
  // For a single element the maximum plays no part: element 2 has ratio 3, so 10 * 3 = 30 although
  // element 1 has 7.
  args.element = 2;
  EXPECT_FLOAT_EQ(GetScaledVoltageRangeOfWiring(args, 0, Elements(list)), 30.0f);
  EXPECT_FLOAT_EQ(GetScaledPowerRangeOfWiring(args, 0, Elements(list)), 30.0f * 5.0f);
}

TEST(ItemCodecFields, ElementAndOrderFields) {
  // The sigma units are numbered straight after the elements, so their index depends on the
  // element count passed: with 4 elements the first is 4 and SIGMC is 4 + 2 = 6. Element numbers
  // in the text count from 1, so "3" gives index 2.
  EXPECT_EQ(models::ParseElementField(u"SIGMA", 4), 4);
  EXPECT_EQ(models::ParseElementField(u"SIGM", 4), 4);
  EXPECT_EQ(models::ParseElementField(u"SIGMC", 4), 6);
  EXPECT_EQ(models::ParseElementField(u"3", 4), 2);
  // A garbled field is no element and no order: refused, never read as none.
  for (const char16_t* garbled : {u"x", u"NAN", u"INF", u"", u"3X"}) {
    EXPECT_THROW(models::ParseElementField(garbled, 4), groups::ReplyRangeError);
    EXPECT_THROW(models::ParseOrderField(garbled, nullptr), groups::ReplyRangeError);
  }
  // Starts true so that the false after TOT shows the call wrote it. TOT takes code 0 and DC code
  // 1, which puts order n at n + 1: "5" gives 6.
  bool harmonic = true;
  EXPECT_EQ(models::ParseOrderField(u"TOT", &harmonic), 0);
  EXPECT_FALSE(harmonic);
  EXPECT_EQ(models::ParseOrderField(u"DC", &harmonic), 1);
  EXPECT_TRUE(harmonic);
  EXPECT_EQ(models::ParseOrderField(u"5", &harmonic), 6);

  EXPECT_EQ(models::FormatElementField(0, 6), QStringLiteral("1"));
  // With 6 elements the first sigma is index 6 and SIGMB 7; an index as high as 12 still answers
  // SIGMC.
  EXPECT_EQ(models::FormatElementField(7, 6), QStringLiteral("SIGMB"));
  EXPECT_EQ(models::FormatElementField(12, 6), QStringLiteral("SIGMC"));
  EXPECT_EQ(models::FormatOrderField(0, 500), QStringLiteral("TOT"));
  EXPECT_EQ(models::FormatOrderField(1, 500), QStringLiteral("DC"));
  EXPECT_EQ(models::FormatOrderField(501, 500), QStringLiteral("500"));
  EXPECT_EQ(models::FormatOrderField(502, 500), QString());  // beyond the order list
}

#include "models/common/DataLayout.h"

TEST(DataLayout, OffsetsByDataTypeStayInsideTheLayout) {
  models::DataLayout t(71);
  // Each word holds 1000 plus its own index, so an expected 1026 tells that word 26 was read; the
  // number added in front of it is the offset passed in.
  for (int i = 0; i < 71; ++i) t[i] = 1000 + i;
  EXPECT_EQ(models::DataOffset(t, 0, 2, 5), 5 + 1026);
  EXPECT_EQ(models::DataOffset(t, 1, 0, 0), 1031);
  EXPECT_EQ(models::DataOffset(t, 2, 5, 1), 1 + 1005);
  EXPECT_EQ(models::DataOffset(t, 2, 6, 1), 1 + 1007);  // the word after the elements is skipped
  // The sigma units follow the instrument's element blocks: three on the
  // QX600, seven on the QX9600.
  EXPECT_EQ(models::DataOffset(t, 2, 2, 0, 3), 1002);
  EXPECT_EQ(models::DataOffset(t, 2, 3, 1, 3), 1 + 1007);
  EXPECT_EQ(models::DataOffset(t, 2, 6, 0, 7), 1006);
  EXPECT_EQ(models::DataOffset(t, 2, 7, 0, 7), 1007);
  EXPECT_EQ(models::DataOffset(t, 2, 9, 0, 7), 1009);
  EXPECT_EQ(models::DataOffset(t, 3, 0, 9), 1010);
  EXPECT_EQ(models::DataOffset(t, 4, 0, 10), 1021);
  EXPECT_EQ(models::DataOffset(t, 4, 0, 11), 1022);
  EXPECT_EQ(models::DataOffset(t, 4, 2, 3), 3 + 1016);
  EXPECT_EQ(models::DataOffset(t, 6, 0, 3), 1023);
  EXPECT_EQ(models::DataOffset(t, 7, 0, 3), 0);
  // Indexes from a file or block that lie outside the layout read nothing.
  EXPECT_EQ(models::DataOffset(t, 1, 40, 0), 0);
  // Type 0 read word 26 for index 2, so index -25 would be word -1, just before the layout. The
  // index 40 of type 1 above would be word 31 + 40 = 71, just past the end.
  EXPECT_EQ(models::DataOffset(t, 0, -25, 0), 0);
  EXPECT_EQ(models::DataOffset({}, 3, 0, 0), 0);
}

TEST(DataLayout, EachInstrumentReadsItsOwnControllersLayout) {
  models::SetDataLayoutSource(
      [](int registry) { return registry == 2 ? models::DataLayout(71, 500) : models::DataLayout{}; });
  EXPECT_EQ(models::DataLayoutOf(2).size(), 71u);
  EXPECT_TRUE(models::DataLayoutOf(0).empty());
  // Without a source every registry index answers an empty layout. Taking it out here also keeps
  // later tests in the same process from finding this one.
  models::SetDataLayoutSource(nullptr);
  EXPECT_TRUE(models::DataLayoutOf(2).empty());
}
