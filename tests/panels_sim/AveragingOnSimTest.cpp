#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <memory>
#include <vector>

#include "SimRunWorld.h"
#include "base/AppServices.h"
#include "framework/UiConstants.h"
#include "framework/ui/ComboBox.h"
#include "panels/CSettingAveraging.h"
#include "panels/PanelKit.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"

namespace {

using P = CSettingAveraging;

// A QX7300 (instrument 0) and a QX7300E (instrument 1) served by one
// simulator, connected through the program's registry, and the averaging
// panel on a page of its own.
class AveragingOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    traffic = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    panelkit::SetPanelHostCalls({[this] { return allTarget; }, {}, {}});
    RegisterSettingAveraging();
  }
  void TearDown() override {
    if (panel) panel->ClearInstance(1);
    panel.reset();
    panelkit::SetPanelHostCalls({});
    AppServices::Get().SetActiveSettingTarget({});
    SimRunWorld::TearDown();
  }

  bool Connect() {
    modelKinds = {7, 14};
    return StartAndConnect(
        {QStringLiteral("/EQ:QX7300,QX7300E"), QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic}, 2,
        "100.0E-03");
  }
  // The target button: instrument number (0 all).
  void Target(int number) {
    AppServices::Get().SetActiveSettingTarget([number] { return std::pair<int, int>(number, 1); });
  }
  void Open() {
    page.Create(0, fw::RECT{0, 0, 320, 200}, nullptr, 0);
    panel = std::make_unique<P>();
    ASSERT_TRUE(panel->Create(P::kTemplateId, &page));
  }
  fw::ComboBox& Counts() { return *dynamic_cast<fw::ComboBox*>(panel->GetDlgItem(P::kCountList)); }
  // The operator picks the count at `index`; answers its text.
  QString ChooseCount(int index) {
    Counts().SetCurSel(index);
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(P::kCountList, fw::CBN_SELCHANGE),
                       fw::LPARAM(Counts().GetSafeHwnd()));
    return Counts().GetLBText(index);
  }
  qint64 Mark() const { return QFile(traffic).size(); }
  // The averaging-count settings the instruments heard after `from`, in
  // order: "<instrument> <command>".
  QStringList CountSettings(qint64 from) {
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[(\\d+)\\] .*? > (:MEAS:AVER:COUN .*)$"));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      // The log numbers the instruments from 1.
      if (m.hasMatch()) out << QString::number(m.captured(1).toInt() - 1) + QLatin1Char(' ') + m.captured(2);
    }
    return out;
  }
  QByteArray CountOf(int i) { return Control(i).query(":MEAS:AVER:COUN?").trimmed(); }

  FakeApp app;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<P> panel;
  bool allTarget = false;
  QString traffic;
};

TEST_F(AveragingOnSim, AChangeReachesOnlyTheTargetAndAllWritesBothInOrder) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  Target(2);
  Open();
  qint64 mark = Mark();
  const QString second = ChooseCount(5);
  EXPECT_EQ(CountSettings(mark), QStringList({QStringLiteral("1 :MEAS:AVER:COUN ") + second}));
  EXPECT_EQ(CountOf(1), second.toLatin1());

  allTarget = true;
  Target(0);
  panel->SyncReLoadData(0, 1, {}, false, false);
  mark = Mark();
  const QString both = ChooseCount(7);
  EXPECT_EQ(CountSettings(mark), QStringList({QStringLiteral("0 :MEAS:AVER:COUN ") + both,
                                              QStringLiteral("1 :MEAS:AVER:COUN ") + both}));
  EXPECT_EQ(CountOf(0), both.toLatin1());
  EXPECT_EQ(CountOf(1), both.toLatin1());
}

TEST_F(AveragingOnSim, AFaultOnTheSecondLeavesTheFirstChangedAndTheControlsAsChosen) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  const QByteArray before = CountOf(1);
  Control(1).send(":SIMulator:FAULt FAIL,\":MEAS:AVER:COUN\"");
  ASSERT_FALSE(Control(1).query(":SIMulator:FAULt?").isEmpty());  // armed before the panel writes
  allTarget = true;
  Target(0);
  Open();
  const qint64 mark = Mark();
  const QString chosen = ChooseCount(3);
  EXPECT_EQ(CountSettings(mark).first(), QStringLiteral("0 :MEAS:AVER:COUN ") + chosen);
  EXPECT_EQ(CountOf(0), chosen.toLatin1());
  EXPECT_EQ(CountOf(1), before);
  EXPECT_EQ(Counts().GetCurSel(), 3);
}

}  // namespace
