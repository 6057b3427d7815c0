#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QRegularExpression>

#include <memory>
#include <string>
#include <vector>

#include "SimRunWorld.h"
#include "app/ModelDriverList.h"
#include "base/AppServices.h"
#include "controls/CListComboEx.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/settings/CSettingDAOutput.h"
#include "panels/kit/PanelKit.h"
#include "panels/base/SettingKey.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelKinds.h"
#include "instrument/ModelKindTable.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"
#include "support/SimProfileNeeds.h"

namespace da_output_on_sim_test {

namespace {

using P = CSettingDAOutput;

// A QX7304 without FQ (instrument 0), a QX7306E (1) and a QX7304 (2), all
// with AUX, DA and DT, served by one simulator and connected through the
// program's registry, and the D/A output panel on a page of its own.
class DAOutputOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    traffic = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    panelkit::SetPanelHostCalls({[this] { return allTarget; }, {}, {}});
    RegisterSettingDAOutput();
  }
  void TearDown() override {
    if (panel) panel->ClearInstance(1);
    panel.reset();
    panelkit::SetPanelHostCalls({});
    AppServices::Get().SetActiveSettingTarget({});
    SimRunWorld::TearDown();
  }
  bool Connect() {
    modelKinds = {7, 14, 7};
    return StartAndConnect({QStringLiteral("/EQ:QX7304,QX7306E,QX7304"),
                            QStringLiteral("/OPT:G6,DT,DA,AUX|G6,DT,DA,AUX|G6,DT,FQ,DA,AUX"), QStringLiteral("/PORT:0"),
                            QStringLiteral("/LOG:") + traffic},
                           3, "100.0E-03");
  }
  void Target(int number) {
    AppServices::Get().SetActiveSettingTarget([number] { return std::pair<int, int>(number, 1); });
  }
  void Open() {
    page.Create(0, fw::RECT{0, 0, 340, 700}, nullptr, 0);
    panel = std::make_unique<P>();
    ASSERT_TRUE(panel->Create(P::kTemplateId, &page));
    uitest::activate(panel->GetWidget());
    uitest::deliverPosted();
  }
  bool LoadTree() {
    PendingLoadCount() = 1;
    panel->StartLoadData(1);
    return uitest::pumpUntil([] { return PendingLoadCount() == 0; });
  }
  QWidget* area() { return static_cast<QAbstractScrollArea*>(panel->ChannelList().GetWidget())->viewport(); }
  // The operator picks choice `index` in a list cell (two clicks: select,
  // then open).
  void Choose(int row, int kind, int index) {
    CSettingDAOutputList& list = panel->ChannelList();
    const int column = panel->ColumnOf(kind);
    fw::RECT cell;
    list.GetSubItemRect(row, column, fw::LVIR_BOUNDS, &cell);
    const QPointF at((cell.left + cell.right) / 2.0, (cell.top + cell.bottom) / 2.0);
    for (int click = 0; click < 2; ++click)
      for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, area()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area(), &e);
      }
    uitest::deliverPosted();
    CListComboEx* combo = list.GetComboEditor();
    ASSERT_NE(combo, nullptr);
    combo->SetCurSel(index);
    list.SetFocus();
    ASSERT_TRUE(uitest::pumpUntil([&] { return list.GetComboEditor() == nullptr; }));
    uitest::deliverPosted();
  }
  qint64 Mark() const { return QFile(traffic).size(); }
  // The D/A settings the instruments heard after `from`, in order:
  // "<instrument> <command>".
  QStringList Heard(qint64 from) {
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[(\\d+)\\] .*? > (:AOUT:NORM:[A-Z]+\\d+ .*)$"));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      if (m.hasMatch()) out << QString::number(m.captured(1).toInt() - 1) + QLatin1Char(' ') + m.captured(2);
    }
    return out;
  }
  QByteArray Ask(int i, const char* query) { return Control(i).query(query).trimmed(); }

  FakeApp app;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<P> panel;
  bool allTarget = false;
  QString traffic;
};

TEST_F(DAOutputOnSim, AListChoiceReachesOnlyTheTargetsChannelAndAllEveryInstrumentInOrder) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  Target(2);
  Open();
  ASSERT_EQ(panel->ChannelList().GetItemCount(), 20);
  const QByteArray before0 = Ask(0, ":AOUT:NORM:MODE3?"), before2 = Ask(2, ":AOUT:NORM:MODE3?");
  qint64 mark = Mark();
  Choose(2, P::kRangeMode, 1);  // channel 3: manual
  EXPECT_EQ(Heard(mark), QStringList({"1 :AOUT:NORM:MODE3 MAN"}));
  EXPECT_EQ(Ask(1, ":AOUT:NORM:MODE3?"), QByteArray("MAN"));
  EXPECT_EQ(Ask(0, ":AOUT:NORM:MODE3?"), before0);
  EXPECT_EQ(Ask(2, ":AOUT:NORM:MODE3?"), before2);
  // The panel reads it back.
  EXPECT_EQ(panel->Record().Channel[2].RangeMode.current, 1);
  EXPECT_NE(panel->ChannelList().GetItemText(2, panel->ColumnOf(P::kMax)), QStringLiteral("---"));

  allTarget = true;
  Target(0);
  panel->SyncReLoadData(0, 1, {}, 0, 0);
  mark = Mark();
  Choose(4, P::kRangeMode, 1);  // channel 5
  EXPECT_EQ(Heard(mark), QStringList({"0 :AOUT:NORM:MODE5 MAN", "1 :AOUT:NORM:MODE5 MAN", "2 :AOUT:NORM:MODE5 MAN"}));
}

TEST_F(DAOutputOnSim, ATreeEditInTheThirdsColumnReachesOnlyItAndALoadReadsItBack) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  for (int i = 0; i < 3; ++i) Control(i).send(":AOUT:NORM:MODE2 MAN");
  ASSERT_EQ(Ask(2, ":AOUT:NORM:MODE2?"), QByteArray("MAN"));
  allTarget = true;  // the column decides, not the target selector
  Target(1);
  Open();
  // The program reads the instruments again (the mode was set behind it).
  for (int i = 0; i < 3; ++i) {
    CEquipment* eq = cfg.GetEquipmentModel(i);
    ASSERT_TRUE(testwait::OnWorker([eq] { return eq->Load() == 0; }));
  }
  ASSERT_TRUE(LoadTree());
  const int maxOfCh2 = 6 * 1 + P::kMax;
  ASSERT_EQ(tree.Cell(kSettingDAOutput, {127}, 6 * 1 + P::kRangeMode, 2, 0), QStringLiteral("Manual"));
  const qint64 mark = Mark();
  tree.Type(kSettingDAOutput, {127}, maxOfCh2, 2, 0, QStringLiteral("50"));
  panel->ApplyTreeEdit(2, 0, kSettingDAOutput, maxOfCh2);
  const QStringList heard = Heard(mark);
  ASSERT_EQ(heard.size(), 1) << heard.join(' ').toStdString();
  EXPECT_TRUE(heard[0].startsWith(QStringLiteral("2 :AOUT:NORM:RATE2 5.000E+01"), Qt::CaseInsensitive)) << heard[0].toStdString();
  EXPECT_TRUE(Ask(2, ":AOUT:NORM:RATE2?").toUpper().startsWith("5.000E+01"));
  EXPECT_FALSE(Ask(0, ":AOUT:NORM:RATE2?").toUpper().startsWith("5.000E+01"));
  EXPECT_EQ(tree.Cell(kSettingDAOutput, {127}, maxOfCh2, 2, 0), QStringLiteral("5.000E+1"));

  // A value out of the limits is refused and sends nothing.
  const qint64 again = Mark();
  tree.Type(kSettingDAOutput, {127}, maxOfCh2, 2, 0, QStringLiteral("1e14"));
  panel->ApplyTreeEdit(2, 0, kSettingDAOutput, maxOfCh2);
  EXPECT_TRUE(Heard(again).isEmpty());
  EXPECT_EQ(app.messages, std::vector<int>({2019}));
  EXPECT_FALSE(panel->QueryLeave());
}

// Every model family with D/A outputs (on the profiles the families' test
// folders declare for it), its channel 1 given no item before the program
// connects.
struct DaFamily {
  const char* name;  // the simulator's profile
  const char* options;
  int kind;
  const char* firstItem;  // what channel 1 holds once given the first function of the list
};
void PrintTo(const DaFamily& f, std::ostream* os) { *os << f.name; }

std::vector<DaFamily> DaFamilies() {
  std::vector<DaFamily> out;
  for (const simprofiles::Needs& n : simprofiles::TakenBy(&simprofiles::Needs::daOutput))
    out.push_back({n.profile, n.daOutput.options, sim::FindProfile(n.profile)->kind, n.daOutput.firstItem});
  return out;
}

class DAOutputFamilies : public DAOutputOnSim, public ::testing::WithParamInterface<DaFamily> {
 protected:
  void SetUp() override {
    DAOutputOnSim::SetUp();
    RegisterDriverFolders();
  }
};

// A channel without an item given the list's first function from the list
// cell: the item goes out with the first element, whole, the instrument
// holds it, and the panel shows it with its element.
TEST_P(DAOutputFamilies, AFunctionChosenFromNoneGoesOutWithTheFirstElement) {
  const DaFamily& f = GetParam();
  modelKind = f.kind;
  ASSERT_TRUE(StartAndConnect({QStringLiteral("/EQ:") + QLatin1String(f.name),
                               QStringLiteral("/OPT:") + QLatin1String(f.options), QStringLiteral("/PORT:0"),
                               QStringLiteral("/LOG:") + traffic},
                              1, "500.0E-03", {":AOUT:NORM:CHAN1 NONE"}))
      << sim.errors().toStdString();
  Control(0).send(":SIM:STR ON");
  Target(1);
  Open();
  ASSERT_EQ(Ask(0, ":AOUT:NORM:CHAN1?"), QByteArray("NONE"));
  ASSERT_EQ(panel->Record().Channel[0].Function.current, 0);
  const qint64 mark = Mark();
  Choose(0, P::kFunction, 1);
  EXPECT_EQ(Heard(mark), QStringList({QStringLiteral("0 :AOUT:NORM:CHAN1 ") + QLatin1String(f.firstItem)}));
  EXPECT_EQ(Ask(0, ":AOUT:NORM:CHAN1?").left(qsizetype(qstrlen(f.firstItem))), QByteArray(f.firstItem));
  EXPECT_TRUE(Ask(0, ":STAT:ERR?").startsWith('0'));
  EXPECT_EQ(panel->Record().Channel[0].Function.current, 1);
  EXPECT_EQ(panel->ChannelList().GetItemText(0, panel->ColumnOf(P::kElement)), QStringLiteral("Element1"));
  EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, DAOutputFamilies, ::testing::ValuesIn(DaFamilies()),
                         [](const ::testing::TestParamInfo<DaFamily>& info) { return std::string(info.param.name); });

// Every family some kind of which is offered the D/A output panel is here,
// or its test folder says why not.
TEST(DAOutputProfiles, CoverEveryFamily) {
  EXPECT_EQ(simprofiles::Uncovered(
                &simprofiles::Needs::daOutput,
                [](int kind) { return ModelOffersPanel(kind, int(SettingKey::DAOutput)); },
                {familycoverage::kPowerScopeAsBase}),
            std::vector<std::string>{});
}

}  // namespace

}  // namespace da_output_on_sim_test
