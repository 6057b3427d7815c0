// A QX8500 and a QX8500E served by a strict QXSim on its fixed ports,
// connected from the connect pane: each loads, writes its settings file,
// has its settings changed by command and takes the file back, after which
// every reply is the first load's again.
#include <gtest/gtest.h>

#include <QFile>

#include "ConnectPaneSupport.h"
#include "instrument/CEquipment.h"
#include "models/qx8500/RegisterQX8500.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"

namespace connect_pane_qx8500_test_names {

using namespace panetest;

namespace {

// Returns the reply without surrounding whitespace, so comparisons don't depend on a line end; if
// Query leaves the reply untouched, the result is empty.
QString Ask(CEquipment& eq, const char* query) {
  QString reply;
  eq.Query(eq.DeviceId, QString::fromLatin1(query), reply);
  return reply.trimmed();
}

}  // namespace

TEST(ConnectPaneQx8500, BothModelsConnectSaveTheirSettingsAndTakeThemBack) {
  const QString traffic = testenv::root() + QStringLiteral("/pane8500.log");
  QFile::remove(traffic);
  testsim::SimProcess sim;
  // The bar splits the options by instrument, in /EQ order: G6,DA goes to the QX8504 and G5 to the
  // QX8501E.
  ASSERT_TRUE(sim.start({QStringLiteral("/EQ:QX8504,QX8501E"), QStringLiteral("/OPT:G6,DA|G5"),
                         QStringLiteral("/STRICT"), QStringLiteral("/LOG:") + traffic}))
      << sim.errors().toStdString();
  PaneFixture f;
  RegisterQX8500Driver();
  const auto row = [](int kind, int port, const char* model) {
    ConnectionSetting r = testsim::SimRecord(kind, port);
    r.Enable = true;
    r.Model = QString::fromLatin1(model);
    return r;
  };
  // Set before Open, so that the pane finds both rows when it opens. Port 50001 is the first /EQ
  // instrument and 50002 the second.
  CAssistantConnect::NewConnectionRows = {row(8, 50001, "QX8500"), row(15, 50002, "QX8500E")};
  CAssistantConnect& pane = f.Open();
  f.Click(1023);
  ASSERT_TRUE(f.WaitIdle());
  ASSERT_TRUE(pane.Online());
  EXPECT_EQ(pane.List().GetItemText(0, 2), QStringLiteral("Success"));
  EXPECT_EQ(pane.List().GetItemText(1, 2), QStringLiteral("Success"));
  EXPECT_TRUE(SaveScreenshot(pane, QStringLiteral("connect-pane-qx8500")));
  ASSERT_EQ(f.cfg.GetEquipmentCount(), 2);

  // Six queries in one message, their joined reply compared as a whole. The voltage range is asked
  // though no command below sets it, so a side effect on it would show too.
  const char* shown = ":INP:CFAC?;:INP:VOLT:RANG:ELEM1?;:INP:SCAL:PT:ELEM1?;:RATE?;:MEAS:AVER:TYPE?;:DISP:MODE?";
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    CEquipment& eq = *f.cfg.GetEquipmentModel(i);
    const QString first = Ask(eq, shown);
    const QString file = testenv::makeDir(QStringLiteral("files")) + QStringLiteral("/eq%1.cfg").arg(i);
    // With any earlier file gone, the existence check proves that this save wrote one.
    QFile::remove(file);
    eq.EquipmentToFile(i, file);
    ASSERT_TRUE(QFile::exists(file));
    eq.Set(eq.DeviceId,
           QStringLiteral(":INP:CFAC 6;:INP:SCAL:PT:ELEM1 7.5;:RATE 2.0;:MEAS:AVER:TYPE LIN;:DISP:MODE WAVE"));
    // Without a visible change here, the equality after loading would hold even if the file were
    // never applied.
    ASSERT_NE(Ask(eq, shown), first);
    EXPECT_TRUE(eq.FileToEquipment(i, i, file, true, 0));
    EXPECT_EQ(Ask(eq, shown), first);
    // Only the field before the first comma must be 0; an empty reply fails as well.
    const QString unknown = Ask(eq, ":SIMulator:UNKNown?");
    EXPECT_EQ(unknown.split(QLatin1Char(',')).value(0), QStringLiteral("0")) << unknown.toStdString();
  }
  // The same button that connected now disconnects.
  f.Click(1023);
  ASSERT_TRUE(f.WaitIdle());
  EXPECT_FALSE(pane.Online());
}

}  // namespace connect_pane_qx8500_test_names
