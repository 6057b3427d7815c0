// The connect's progress texts in Japanese, on one simulated instrument of
// every family the program registers: each step the bar shows while the
// instrument is loaded (its groups, its trend and numeric-list items) is in
// the language in use, none in English.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SimRunWorld.h"
#include "app/ModelDriverList.h"
#include "base/LangText.h"
#include "instrument/ModelKindTable.h"
#include "support/ProgressLog.h"
#include "support/SimProfileNeeds.h"

namespace connect_texts_test {

namespace {

// The first profile the suites take of each family.
std::vector<std::string> OnePerFamily() {
  std::vector<std::string> out;
  std::set<ModelFamily> seen;
  for (const simprofiles::Needs& n : simprofiles::Taken())
    if (const ModelKindRow* row = FindModelKind(sim::FindProfile(n.profile)->kind);
        row && seen.insert(row->Family).second)
      out.emplace_back(n.profile);
  return out;
}

// The table with every text in Japanese, as the Japanese language file
// gives it.
LangTextMap JapaneseTexts() {
  LangTextMap map = BuiltInLangTextMap();
  for (const LangTextRow& row : LangTextTable) map[MakeLangKey(row.Group, row.Id)].Current = QString::fromUtf16(row.Japanese);
  return map;
}

// The step texts of the table, in one language.
std::set<QString> StepTexts(bool japanese) {
  std::set<QString> out;
  for (const LangTextRow& row : LangTextTable)
    if (row.Group == kLangGroupConnect && row.Id >= kConnectStepFirstTextId &&
        row.Id < kConnectStepFirstTextId + kConnectStepCount)
      out.insert(QString::fromUtf16(japanese ? row.Japanese : row.English));
  return out;
}

class ConnectTexts : public SimRunWorld, public testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    RegisterDriverFolders();
    LangTextStore::Instance().Replace(JapaneseTexts());
  }
  void TearDown() override {
    AppServices::Get().SetProgressSink(nullptr);
    LangTextStore::Instance().Replace(BuiltInLangTextMap());
    SimRunWorld::TearDown();
  }
};

}  // namespace

TEST_P(ConnectTexts, TheLoadStepsShowInJapanese) {
  const QByteArray profile = QByteArray::fromStdString(GetParam());
  const int kind = sim::FindProfile(profile)->kind;
  ASSERT_TRUE(sim.start({QStringLiteral("/EQ:") + QString::fromLatin1(profile), QStringLiteral("/PORT:0")}))
      << sim.errors().toStdString();
  ConnectionSetting cs;
  cs.Enable = true;
  cs.ModelKind = kind;
  cs.WireKind = 1;
  cs.IP = 0x7F000001;
  cs.SimPort = sim.simPort(0);
  cs.Serial = QStringLiteral("Simulator");
  ASSERT_TRUE(cfg.CreateEquipment(0, cs, false));
  auto shown = std::make_shared<ProgressLog>();
  AppServices::Get().SetProgressSink(shown);
  ASSERT_TRUE(testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));

  const std::set<QString> japanese = StepTexts(true);
  std::set<QString> steps;
  for (const std::string& text : shown->texts)
    if (!text.empty()) steps.insert(QString::fromStdString(text));
  for (const QString& text : steps)
    EXPECT_TRUE(japanese.count(text)) << "the bar showed \"" << text.toStdString() << "\" in Japanese mode";
  if (simprofiles::Measures(kind)) {
    EXPECT_TRUE(steps.count(QStringLiteral("トレンド項目")));
    EXPECT_TRUE(steps.count(QStringLiteral("数値リスト項目")));
    EXPECT_GE(steps.size(), 4u) << "the groups of the load show no steps";
  }
}

INSTANTIATE_TEST_SUITE_P(Families, ConnectTexts, testing::ValuesIn(OnePerFamily()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The English step texts are the drivers' own, one row each.
TEST(ConnectStepTexts, EachEnglishStepHasOneRowAndAJapaneseTextOfItsOwn) {
  EXPECT_EQ(StepTexts(false).size(), std::size_t(kConnectStepCount));
  EXPECT_EQ(StepTexts(true).size(), std::size_t(kConnectStepCount));
  LangTextStore::Instance().Replace(JapaneseTexts());
  EXPECT_EQ(ConnectStepText(QStringLiteral("Numeric List Item")), QStringLiteral("数値リスト項目"));
  EXPECT_EQ(ConnectStepText(QStringLiteral("Display Load")), QStringLiteral("表示の読込"));
  // A step the table does not know is shown as the driver names it.
  EXPECT_EQ(ConnectStepText(QStringLiteral("Other Load")), QStringLiteral("Other Load"));
  LangTextStore::Instance().Replace(BuiltInLangTextMap());
  EXPECT_EQ(ConnectStepText(QStringLiteral("Numeric List Item")), QStringLiteral("Numeric List Item"));
}

}  // namespace connect_texts_test
