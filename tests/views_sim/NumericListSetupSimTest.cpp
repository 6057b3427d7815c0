// The numeric-list setup on a simulated QX7300E: OK on the measure side
// programs the instrument's list items from the record; the analyze side
// sends nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <optional>

#include "BarMatrixSimWorld.h"
#include "framework/ui/Dialog.h"
#include "support/TestEnv.h"
#include "views/CNumericListSetupDlg.h"

namespace {

class NumericListSetupOnSim : public BarMatrixSimWorld {
 protected:
  // The simulated QX7300E with its traffic logged.
  bool StartLogged() {
    trafficFile = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    return StartAndConnect({QStringLiteral("/EQ:QX7300E"), QStringLiteral("/OPT:G6,MTR,AUX"), QStringLiteral("/PORT:0"),
                            QStringLiteral("/LOG:") + trafficFile},
                           1, "500.0E-03");
  }
  // The commands the instrument received from the program since `from`
  // bytes of the log (the test's own control connection excluded).
  QStringList Received(qint64 from) const {
    QFile f(trafficFile);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(from)) return {};
    QStringList out;
    for (const QByteArray& line : f.readAll().split('\n'))
      if (line.contains("> ") && !line.contains(":SIM")) out << QString::fromLatin1(line.mid(line.indexOf("> ") + 2));
    return out;
  }
  qint64 LogSize() const { return QFile(trafficFile).size(); }
  // Opens the dialog, ticks Harmonics List line 2 and ends it with OK.
  fw::INT_PTR TickLineTwoAndConfirm(bool analyze) {
    fw::SetModalHook([](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto& dlg = static_cast<CNumericListSetupDlg&>(d);
      dlg.OrderList.SetCheck(1, true);
      dlg.modified = 1;
      dlg.OnOK();
      return fw::IDOK;
    });
    const fw::INT_PTR result = OpenNumericListSetup(analyze, 0, &host);
    fw::SetModalHook(nullptr);
    return result;
  }
  void Prepare(ViewSettingSet& side) {
    side.Bar[0] = BarViewSetting{};
    NumericListViewSetting& list = side.NumericList[0];
    list.OrderTrace[0] = list.OrderTrace[1] = 0;
    list.OrderFunction[1] = 1;  // I
    list.OrderElement[1] = 1;   // element 2
  }
  QString trafficFile;
};

}  // namespace

TEST_F(NumericListSetupOnSim, OkOnTheMeasureSideProgramsTheListItems) {
  ASSERT_TRUE(StartLogged()) << sim.errors().toStdString();
  host.Create(0, fw::RECT{0, 0, 200, 100}, nullptr, 0, QStringLiteral("owner"));
  Prepare(cfg.MeasureViews);
  const qint64 mark = LogSize();
  ASSERT_EQ(TickLineTwoAndConfirm(false), fw::IDOK);
  const QStringList sent = Received(mark);
  EXPECT_TRUE(sent.filter(QStringLiteral("LIST:ITEM1"), Qt::CaseInsensitive).size() >= 1)
      << sent.join(" | ").toStdString();
  EXPECT_EQ(Control(0).query(":NUM:LIST:NUM?").trimmed(), "1");
  EXPECT_EQ(Control(0).query(":NUM:LIST:ITEM1?").trimmed().toUpper(), "I,2");
  EXPECT_EQ(cfg.MeasureViews.NumericList[0].OrderTrace[1], 1);
}

TEST_F(NumericListSetupOnSim, TheAnalyzeSideSendsNothing) {
  ASSERT_TRUE(StartLogged()) << sim.errors().toStdString();
  host.Create(0, fw::RECT{0, 0, 200, 100}, nullptr, 0, QStringLiteral("owner"));
  Prepare(cfg.AnalyzeViews);
  const int before = Commands();
  const qint64 mark = LogSize();
  ASSERT_EQ(TickLineTwoAndConfirm(true), fw::IDOK);
  Serve([] { return true; });
  EXPECT_EQ(Commands(), before);
  EXPECT_TRUE(Received(mark).isEmpty()) << Received(mark).join(" | ").toStdString();
}
