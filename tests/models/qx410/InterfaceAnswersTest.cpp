// Interface operations of the QX410 family that the views and the
// measurement thread reach only through the base class: the walk over the
// sigma unit after the elements, the harmonic list's item count and the
// update's status word.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "GroupFixture.h"

namespace {

using qx410test::Commands;

TEST(Qx410InterfaceAnswers, SigmaUnitFollowsTheElementBlockOnEveryClass) {
  const struct {
    const char* name;
    std::unique_ptr<CEqQX410> eq;
    int elements, wiring;
    int first, unit;
  } cases[] = {
      {"QX410", std::make_unique<CEqQX410>(), 1, 0, 0, 1},
      {"QX410HC", std::make_unique<CEqQX410HC>(), 1, 3, 0, 4},
      {"QX422", std::make_unique<CEqQX422>(), 2, 1, 0, 2},
      {"QX423", std::make_unique<CEqQX423>(), 3, 2, 0, 3},
      {"QX423 unknown wiring", std::make_unique<CEqQX423>(), 3, 7, 3, 0},
  };
  for (const auto& c : cases) {
    c.eq->ElementCount = c.elements;
    c.eq->Setup.Wiring = c.wiring;
    CEquipment& base = *c.eq;
    std::uint16_t index = 0;
    int unit = -1;
    EXPECT_EQ(base.GetElementRangeNext(&index, &unit), c.first) << c.name;
    EXPECT_EQ(unit, c.unit) << c.name;
    EXPECT_EQ(index, c.elements) << c.name;
  }
}

// Harmonics are offered through IsHarmonicsEnable; the separate G5 question
// belongs to the models that also have a dual-harmonics option.
TEST(Qx410InterfaceAnswers, HarmonicsOptionIsNotReportedAsTheSeparateG5Option) {
  CEqQX410 eq;
  eq.OptionG5 = true;
  const CEquipment& base = eq;
  EXPECT_TRUE(base.IsHarmonicsEnable());
  EXPECT_FALSE(base.IsOptionG5());
}

using ListCount = qx410test::GroupTestOf<CEqQX410>;

TEST_F(ListCount, IsSentOnlyWithHarmonics) {
  CEquipment& base = eq;
  eq.Numeric.ListCount = 12;
  eq.OptionG5 = false;
  EXPECT_EQ(base.SetListNumber(), 0);
  EXPECT_TRUE(Sent().empty());
  eq.OptionG5 = true;
  EXPECT_EQ(base.SetListNumber(), 0);
  EXPECT_EQ(Sent(), (Commands{":NUM:LIST:NUM 12"}));
  // A refused count reaches the caller, who reports it.
  inst.DropLink(1);
  base.SetListNumber();
  EXPECT_EQ(Thrown([&] { base.SetListNumber(); }), ":NUM:LIST:NUM Error");
}

// The measurement thread reports the exceptions of an update's status word
// as the driver reads them: the family flags its errors in bits of its own,
// each a fault; bit 15 and bit 7 mean nothing else to it.
TEST(Qx410InterfaceAnswers, AnUpdatesStatusWordIsReadWithTheFamilysOwnFaultBits) {
  const struct {
    fw::DWORD eesr;
    unsigned family, other;
  } cases[] = {
      {0x0001, 0, 0},
      {0x8001, 0, CEquipment::kUpdateFault},
      {0x0081, CEquipment::kUpdateFault, CEquipment::kUpdateWarning},
      {0x8081, CEquipment::kUpdateFault, CEquipment::kUpdateFault | CEquipment::kUpdateWarning},
      {0x4001, CEquipment::kUpdateFault, 0},
      {0x0101, CEquipment::kUpdateFault, 0},
      {0x1201, 0, 0},
  };
  CEqQX423 family;
  CEquipment other;
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<const CEquipment&>(family).UpdateExceptions(c.eesr), c.family) << std::hex << c.eesr;
    EXPECT_EQ(other.UpdateExceptions(c.eesr), c.other) << std::hex << c.eesr;
  }
}

}  // namespace
