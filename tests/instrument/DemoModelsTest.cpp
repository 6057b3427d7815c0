#include <gtest/gtest.h>

#include <string>

#include "instrument/DemoModels.h"
#include "instrument/ModelKinds.h"
#include "instrument/RegistrationRefusals.h"

namespace {

struct Claim {
  int index;
  int kind;
  bool taken;
};

}  // namespace

// A demo index belongs to the first model that claims it: a second driver
// claiming it is refused and changes nothing, the same claim again is kept,
// and indexes outside the table or kinds without a row are never taken.
TEST(DemoModels, AnIndexBelongsToTheFirstModelThatClaimsIt) {
  ClearDemoModels();
  ClearRefusedRegistrations();
  using namespace modelkind;
  const Claim claims[] = {
      {2, QX422, true},
      {2, QX422, true},    // the same claim made again
      {2, QX600, false},   // another driver's claim on a held index
      {0, QX410, true},
      {-1, QX410, false},
      {kMaxDemoModels, QX410, false},
      {5, 9999, false},     // no kind row
      {5, None, false},
  };
  for (const Claim& c : claims) {
    SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.kind));
    EXPECT_EQ(RegisterDemoModel(c.index, c.kind), c.taken);
    // A refused claim is noted with its reason (which stops the start).
    EXPECT_EQ(RefusedRegistrations().size(), c.taken ? 0 : 1);
    if (!c.taken) EXPECT_TRUE(RefusedRegistrations()[0].contains(QStringLiteral("index %1").arg(c.index)));
    ClearRefusedRegistrations();
  }
  EXPECT_EQ(DemoModelCount(), 3);
  EXPECT_STREQ(DemoModelName(0), "QX410");
  EXPECT_STREQ(DemoModelName(1), "") << "an index no model claimed";
  EXPECT_STREQ(DemoModelName(2), "QX422") << "the first claim holds";
  EXPECT_STREQ(DemoModelName(3), "");
  EXPECT_STREQ(DemoModelName(-1), "");
  ClearDemoModels();
  EXPECT_EQ(DemoModelCount(), 0);
}
