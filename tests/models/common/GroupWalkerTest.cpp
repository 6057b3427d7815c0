// The query walker against an in-process scripted instrument: what a
// setting's reply does to its record.
#include <gtest/gtest.h>

#include <string>

#include "base/CQxException.h"
#include "instrument/CEquipment.h"
#include "models/common/GroupOps.h"
#include "support/ScriptedTransport.h"

namespace group_walker_test {

namespace {

using namespace groups;

struct Rec {
  int Mode = 5;
  int Slope = 5;
  double Level = 5.0;
};

constexpr Token kModes[] = {{"CONST"}, {"TRIG"}};
constexpr Token kSlopes[] = {{"RISE"}, {"FALL"}};

// A hook that reads a choice its own way, as several groups do: an exact
// match, anything else the first entry.
int ReadModeExactly(const Ctx&, Rec& r, int, const QString& reply) {
  r.Mode = reply == QLatin1String("TRIG") ? 1 : 0;
  return 0;
}
int ReadListLoosely(const Ctx&, Rec& r, int, const QString& reply) {
  r.Slope = reply.section(QLatin1Char(','), 0, 0) == QLatin1String("FALL") ? 1 : 0;
  r.Level = reply.section(QLatin1Char(','), 1, 1).toDouble();
  return 0;
}

const Setting<Rec> kMode{.queryName = "QueryMode",
                         .query = ":MODE?",
                         .fields = {ChoiceField<Rec>(Member<&Rec::Mode>, kModes, "Mode")},
                         .parse = ReadModeExactly};
const Setting<Rec> kTrigger{.queryName = "QueryTrigger",
                            .query = ":TRIG?",
                            .fields = {ChoiceField<Rec>(Member<&Rec::Slope>, kSlopes, "Slope"),
                                       RealField<Rec>(Member<&Rec::Level>, "Level")},
                            .form = Form::List,
                            .parse = ReadListLoosely};

class GroupWalker : public ::testing::Test {
 protected:
  void SetUp() override {
    eq.DeviceId = inst.Open();
    ASSERT_GE(eq.DeviceId, 0);
  }
  void TearDown() override { eq.DeviceId = -1; }
  // The query's error text, or "" when it went through.
  std::string QueryWith(const Setting<Rec>& s, const char* reply) {
    inst.Reply(s.query, reply);
    try {
      Query(Ctx(eq, eq.DeviceId), rec, s);
    } catch (const CQxException& e) {
      return e.message.toStdString();
    }
    return {};
  }
  ScriptedTransport inst;
  CEquipment eq;
  Rec rec;
};

// A word in a choice field's place that names none of its tokens fails the
// query, also where the setting reads its reply with a hook of its own
// (which would take it as the first entry), and the record keeps its value.
TEST_F(GroupWalker, AChoiceWordOutsideItsTokensFailsTheQueryThroughAnyHook) {
  EXPECT_EQ(QueryWith(kMode, "QZX#7"), "QueryMode::Error");
  EXPECT_EQ(rec.Mode, 5);
  EXPECT_EQ(QueryWith(kTrigger, "??,1.5"), "QueryTrigger::Error");
  EXPECT_EQ(rec.Slope, 5);
  EXPECT_EQ(rec.Level, 5.0);

  EXPECT_EQ(QueryWith(kMode, "TRIG"), "");
  EXPECT_EQ(rec.Mode, 1);
  EXPECT_EQ(QueryWith(kTrigger, "FALL,2.5"), "");
  EXPECT_EQ(rec.Slope, 1);
  EXPECT_EQ(rec.Level, 2.5);
  // A bare number still names the first entry, as the lists read it.
  EXPECT_EQ(QueryWith(kMode, "0"), "");
  EXPECT_EQ(rec.Mode, 0);
}

}  // namespace

}  // namespace group_walker_test
