// QX600 instruments connected from the program's connect pane against a
// strict simulator: each variant connects, loads without an unknown
// command and leaves a picture of the pane in build/screenshots.
#include <gtest/gtest.h>

#include "ConnectPaneSupport.h"
#include "instrument/CEquipment.h"
#include "models/qx600/RegisterQX600.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"

using namespace panetest;

namespace {

struct Variant {
  const char* sim;      // the /EQ: name
  const char* options;  // /OPT:
  const char* model;    // the row's model text
  const char* picture;
  int elements;
};

TEST(Qx600ConnectPane, EachVariantConnectsAndLoadsFromThePane) {
  const Variant variants[] = {{"QX603", "G5,DT,EX1", "QX603", "qx600-connect-QX603", 3},
                              {"QX601", "", "QX601", "qx600-connect-QX601", 1}};
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.sim);
    testsim::SimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("/EQ:%1").arg(QLatin1String(v.sim)), QStringLiteral("/STRICT"),
                           QStringLiteral("/PORT:0"), QStringLiteral("/OPT:%1").arg(QLatin1String(v.options))}))
        << sim.errors().toStdString();
    PaneFixture f;
    RegisterQX600Driver();
    ConnectionSetting row = testsim::SimRecord(6, sim.simPort(0));
    row.Enable = true;
    row.Model = QLatin1String(v.model);
    CAssistantConnect::NewConnectionRows = {row};
    CAssistantConnect& pane = f.Open();
    f.Click(1023);
    ASSERT_TRUE(f.WaitIdle());
    EXPECT_TRUE(pane.Online());
    EXPECT_EQ(pane.List().GetItemText(0, 2), QStringLiteral("Success"));
    EXPECT_TRUE(SaveScreenshot(f.host, QLatin1String(v.picture)));
    EquipmentEntry entry;
    ASSERT_TRUE(f.cfg.GetEquipmentEntry(0, entry));
    ASSERT_NE(entry.Equipment, nullptr);
    EXPECT_EQ(entry.Equipment->GetElementNum(false), v.elements);
    EXPECT_EQ(testsim::Unknown(*entry.Equipment), "0");
    f.Click(1023);
    ASSERT_TRUE(f.WaitIdle());
    EXPECT_FALSE(pane.Online());
  }
}

}  // namespace
