// The wiring units of the QX600 and QX8500 profiles: QXSim starts them with
// a unit of several elements where the elements (and on the QX8500 their
// modules) allow one, so the sum group and its phase differences have values
// from the first connection; "*RST" gives the instrument's reset, every
// element on its own. And an item "NONE" sent with an element, as the range
// items travel, is stored as "NONE" on every profile.
#include <gtest/gtest.h>

#include <cmath>

#include "SimHarness.h"

using simtest::Client;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

namespace {

struct Start {
  const char* model;
  QStringList extra;
  QByteArray wiring;  // at start
  QByteArray reset;   // after "*RST"
};

TEST(SimWiringUnits, TheDemoStartsWithAUnitAndResetPutsEveryElementOnItsOwn) {
  const Start cases[] = {
      {"QX602", {}, "P1W3", "P1W2,P1W2"},
      {"QX603", {}, "P3W4", "P1W2,P1W2,P1W2"},
      {"QX8502", {}, "P1W3", "P1W2,P1W2"},
      {"QX8503", {}, "P3W4", "P1W2,P1W2,P1W2"},
      {"QX8504", {}, "P3W4,P1W2", "P1W2,P1W2,P1W2,P1W2"},
      // A unit lies on inputs of one module only.
      {"QX8504", {"/MODULES:30,2,2,2"}, "P1W2,P3W4", "P1W2,P1W2,P1W2,P1W2"},
      {"QX8504", {"/MODULES:30,30,2,2"}, "P1W3,P1W3", "P1W2,P1W2,P1W2,P1W2"},
  };
  for (const Start& s : cases) {
    const std::string name = s.model + (" " + s.extra.join(' ')).toStdString();
    LoggedIn f(s.model, QStringList{"/OPT:G5", "/STRICT"} + s.extra);
    ASSERT_TRUE(f.started) << name;
    Client& c = f.client;
    EXPECT_EQ(c.query(":INP:WIR?"), s.wiring) << name;
    // The sum group of that unit measures.
    c.send(":NUM:NORM:NUM 2;:NUM:NORM:ITEM1 P,SIGMA;:NUM:NORM:ITEM2 PHI_U1I1,SIGMA");
    EXPECT_EQ(lastError(c), kNoError) << name;
    const QList<QByteArray> values = c.query(":NUM:NORM:VAL?").split(',');
    ASSERT_EQ(values.size(), 2) << name;
    for (const QByteArray& v : values) {
      bool number = false;
      const double x = v.toDouble(&number);
      EXPECT_TRUE(number && std::fabs(x) < 1e30) << name << ": " << v.constData();
    }
    c.send("*RST");
    EXPECT_EQ(c.query(":INP:WIR?"), s.reset) << name;
  }
}

// A normal item "NONE" followed by an element or order (the program sends
// the range items "Urange" and "Irange" so) is taken and answers "NONE".
TEST(SimWiringUnits, ANoneItemWithAnElementIsStoredAsNone) {
  for (const char* model : {"QX603", "QX8504", "QX7304", "QX9604", "QX423"}) {
    LoggedIn f(model, {"/STRICT"});
    ASSERT_TRUE(f.started) << model;
    Client& c = f.client;
    for (const QByteArray& none : {QByteArray("NONE,SIGMA"), QByteArray("NONE,1"), QByteArray("NONE,1,TOT")}) {
      c.send(":NUM:NORM:ITEM5 P,1");
      c.send(":NUM:NORM:ITEM5 " + none);
      EXPECT_EQ(lastError(c), kNoError) << model << " " << none.constData();
      EXPECT_EQ(c.query(":NUM:NORM:ITEM5?"), "NONE") << model << " " << none.constData();
    }
  }
}

}  // namespace
