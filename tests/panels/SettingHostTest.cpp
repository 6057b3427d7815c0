// The panel registry, which panels an instrument gets, and how the host
// creates, folds, reloads and keeps its panels in step.
#include <gtest/gtest.h>

#include <set>

#include "SettingHostFixture.h"
#include "panels/kit/PanelEntries.h"

namespace setting_host_test {

using namespace hosttest;

namespace {

// Gathers into a set, so the result shows which panels are offered but not their order. The kind
// is passed apart from entry.EqID, which lets a test ask about several models with one entry.
std::set<int> AvailableKeys(const EquipmentEntry& entry, int kind) {
  std::set<int> keys;
  for (const SettingDialogInfo& row : SettingDialogTable)
    if (IsSettingDialogAvailable(row, entry, kind)) keys.insert(row.settingKey);
  return keys;
}

// Keys that each case of the availability table expects, whatever its kind and options. A case
// therefore lists only what its model and options add.
const std::set<int> kCommon = {2, 3, 4, 5, 6, 7, 8, 16, 1};

// Takes its argument by value so that it can grow it and hand it back. With({0, 21, 12}) gives
// those three and the nine common keys, twelve in all; a key named in both would count once.
std::set<int> With(std::set<int> more) {
  more.insert(kCommon.begin(), kCommon.end());
  return more;
}

// Starts visible and with unsaved edits, the state in which the host has to ask before it loads
// something else. DiscardEdits clears the modified flag and counts the call, and SetExpression
// logs "row:expression", so a test can tell a refused load from an accepted one.
class TestCalc : public SettingCalculator {
 public:
  bool IsVisible() const override { return visible; }
  bool IsModified() const override { return modified; }
  void DiscardEdits() override { modified = false, ++discards; }
  void SetExpression(int row, const QString& e) override { loaded << QStringLiteral("%1:%2").arg(row).arg(e); }
  bool visible = true, modified = true;
  int discards = 0;
  QStringList loaded;
};

}  // namespace

TEST(SettingDialogTable, HoldsTheTwentyThreeGroupsInStackingOrderWithoutUDefEvent) {
  std::set<int> keys;
  for (const SettingDialogInfo& row : SettingDialogTable) keys.insert(row.settingKey);
  // The set drops repeats, so two rows sharing a key would bring the number below 23.
  EXPECT_EQ(keys.size(), 23u);
  EXPECT_EQ(keys.count(kSettingUDefEvent), 0u);
  EXPECT_EQ(SettingDialogTable[0].settingKey, kSettingWiring);
  EXPECT_EQ(SettingDialogTable[1].settingKey, kSettingEfficiency);
  EXPECT_EQ(SettingDialogTable[22].dialogId, 10101);
  EXPECT_EQ(FindSettingDialogInfo(kSettingAverag)->dialogId, 405);
  // A key outside the registry gives a null pointer, so a caller has to test the result before it
  // reads the row.
  EXPECT_EQ(FindSettingDialogInfo(kSettingUDefEvent), nullptr);
}

// Each case builds one fake instrument, asks the registry for all its rows and compares whole
// sets, so an extra panel fails the test just as a lost one does.
TEST(SettingDialogTable, AvailabilityFollowsTheModelMaskThenTheInstrumentsOptions) {
  struct Case {
    int kind;
    unsigned options;
    std::set<int> keys;
  };
  // The cases use option bits from the fixture. For kind 7 with OptFrequencyAdded key 17 is gone,
  // while OptDAOutput brings 12, OptHarmonics 10, OptMotor 19 and OptAux 20. 0xFF sets all eight
  // bits at once, and for kind 17 that still leaves out 10, 17, 19 and 20.
  const Case cases[] = {
      // QX110: no mask test, only the options decide.
      {0, 0, With({18, 13, 21, 17, 9, 14})},
      {0, OptHarmonics | OptWiringPanel | OptDelta, With({0, 18, 13, 21, 17, 9, 14, 10, 15})},
      // QX410: its own display panel, wiring by the wiring-panel option.
      {2, OptWiringPanel | OptDelta | OptDAOutput, With({0, 21, 12})},
      // QX600: no D/A output panel whatever the option says.
      {6, OptDAOutput | OptHarmonics, With({18, 13, 17, 9, 14, 10})},
      // QX7300: added frequency hides the frequency panel; dual harmonics
      // turn harmonics into the group panel.
      {7, OptHarmonics | OptMotor | OptAux | OptDAOutput | OptFrequencyAdded, With({18, 13, 9, 12, 14, 10, 19, 20})},
      {7, OptHarmonics | OptDualHarmonics, With({18, 13, 17, 9, 14, 11})},
      // QX8500: the wiring panel always, as its model object answers
      // whatever its elements (CEqQX8500::IsWiringPanelEnable).
      {8, OptWiringPanel, With({0, 18, 13, 17, 9, 14})},
      {14, OptMotor | OptAux, With({18, 13, 17, 9, 14, 19, 20})},
      // QX9600: motor and AUX in one panel; no plain harmonics panel.
      {17, 0xFF, With({0, 18, 13, 9, 12, 14, 11, 15, 23})},
      {18, OptHarmonics | OptDualHarmonics, With({18, 13, 17, 9, 14, 11})},
  };
  for (const Case& c : cases) {
    // All cases share one expectation, so the trace is what names the failing kind and options.
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " options " << c.options);
    // The instrument lives on the stack and the entry merely points to it, so both must end with
    // this pass of the loop.
    OptionEquipment eq(c.options);
    EquipmentEntry entry;
    entry.EqID = c.kind;
    entry.Equipment = &eq;
    EXPECT_EQ(AvailableKeys(entry, c.kind), c.keys);
  }
  // Kind 7 does get panels in the cases above, so an empty set here can come only from the null
  // instrument pointer.
  EquipmentEntry none;
  EXPECT_TRUE(AvailableKeys(none, 7).empty()) << "no instrument object, no panel";
}

// The settings-only drivers (QX110, QX130) pass every mask alike, and no
// model is offered a group it leaves empty.
TEST(SettingDialogTable, AGroupIsOfferedOnlyWhenTheModelFillsIt) {
  // No option is set and onlyPanel is still -1, so for now the fake says yes to each group and the
  // model kind alone makes the difference.
  OptionEquipment eq(0);
  EquipmentEntry entry;
  entry.Equipment = &eq;
  EXPECT_EQ(AvailableKeys(entry, 1), AvailableKeys(entry, 0)) << "the QX130 is the QX110's driver";
  // From here IsSettingPanelEnable agrees to one key only. Range is among the common keys, so it
  // is what remains for all four kinds.
  eq.onlyPanel = kSettingRange;
  for (int kind : {0, 1, 2, 7}) EXPECT_EQ(AvailableKeys(entry, kind), std::set<int>({kSettingRange})) << kind;
}

TEST_F(SettingHostWorld, InstrumentZeroDecidesWhichPanelsExistInRegistryOrder) {
  Add(0, 8, OptWiringPanel);  // a QX8500 offers its wiring panel
  // Kind 17 with all options would add keys such as 11, 12, 15 and 23. None of them may show up in
  // the list below, which proves that the second instrument has no say.
  Add(1, 17, 0xFF);
  Open();
  ASSERT_EQ(host->CreateSettingDialog(), 0);
  // The order is that of the registry rows and not of the numbers: 18 stands before 2, and 1 comes
  // after 17. The fifteen keys are the nine common ones and the six that kind 8 adds.
  EXPECT_EQ(Keys(kPlaceSetting), std::vector<int>({0, 18, 2, 3, 4, 5, 6, 7, 8, 13, 16, 17, 1, 9, 14}));
  EXPECT_TRUE(Keys(kPlaceFavorites).empty());
  for (PanelEntry& e : host->PageEntries(kPlaceSetting)) {
    EXPECT_TRUE(e.expanded);
    EXPECT_EQ(e.panel->DialogId(), e.dialogId);
    // 25 is the height of a folded panel, so an open one has to be taller for folding to change
    // anything.
    EXPECT_GT(e.height, 25);
  }
}

TEST_F(SettingHostWorld, WithoutInstrumentZeroNoPanelIsMadeAndThePagesKeepTheirs) {
  Add(0, 7);
  Open();
  host->CreateSettingDialog();
  const size_t before = Keys(kPlaceSetting).size();
  cfg.ClearEquipments();
  // Only index 1 is filled, so the configuration has an instrument but none at index 0. Creation
  // then returns -1 and leaves the earlier panels where they are.
  Add(1, 7);
  EXPECT_EQ(host->CreateSettingDialog(), -1);
  EXPECT_EQ(Keys(kPlaceSetting).size(), before);
  Journal().clear();
  host->DestroySettingDialogs();
  EXPECT_TRUE(host->PageEntries(kPlaceSetting).empty());
  // Each panel is told its place once before it goes, and 1 is the setting page. The journal is
  // static and outlives the panels, so it can still be read afterwards.
  EXPECT_EQ(Journal().filter(QStringLiteral("ClearInstance 1")).size(), static_cast<int>(before));
}

TEST_F(SettingHostWorld, AQX9600TargetMakesTheUpdateRatePanelFromItsOwnTemplateAlsoForALaterFavourite) {
  // Returns 0 if the page has no update rate panel, so a favourite that was never made cannot pass
  // for one with the right template.
  auto updateRate = [&](int place) {
    for (PanelEntry& e : host->PageEntries(place))
      if (e.settingKey == kSettingUpdateRate) return e.panel->DialogId();
    return 0;
  };
  Add(0, 7);
  Add(1, 17);
  Open();
  host->CreateSettingDialog();
  EXPECT_EQ(updateRate(kPlaceSetting), 403) << "a new set targets instrument 1, a QX7300";
  // Target numbers start at 1 while instrument indexes start at 0, so button 2 is the instrument
  // at index 1, of kind 17.
  ASSERT_TRUE(ChooseTarget(2, 0));
  EXPECT_EQ(host->TargetEquipment(), 1);
  // The template is picked when the panel is made. The setting page's panel was built as 403 for
  // the first target, but this copy is made after the target changed and so gets the other
  // template.
  host->FavoriteSettingDialog(host->FindSettingDialog(kSettingUpdateRate), true, kSettingUpdateRate, true);
  EXPECT_EQ(updateRate(kPlaceFavorites), kUpdateRateModeTemplate);

  host->DestroySettingDialogs();
  cfg.ClearEquipments();
  Add(0, 17);
  // The old target pointed at index 1, which no longer exists. The new set has to drop that choice
  // first and then take its template from instrument 0, now of kind 17.
  host->CreateSettingDialog();
  EXPECT_EQ(CSettingTarget::Current()->SelectedCommand(), 0) << "a new set clears the target";
  EXPECT_EQ(updateRate(kPlaceSetting), kUpdateRateModeTemplate);
  host->FavoriteSettingDialog(host->FindSettingDialog(kSettingUpdateRate), true, kSettingUpdateRate, true);
  EXPECT_EQ(updateRate(kPlaceFavorites), kUpdateRateModeTemplate);
}

TEST_F(SettingHostWorld, ANewConnectionMakesRangeAMarkedFavouriteAndFoldsEveryPanel) {
  Add(0, 7);
  // SetUp leaves 1 here, the value for settings loaded from a file. 0 stands for a new connection
  // and must be set before the panels are made.
  AppServices::Get().ConnectStartMode = 0;
  Open();
  host->CreateSettingDialog();
  uitest::deliverPosted();
  ASSERT_EQ(Keys(kPlaceFavorites), std::vector<int>({kSettingRange}));
  PanelEntry& favorite = host->PageEntries(kPlaceFavorites).front();
  // Bit 0 of markFlags is the favourite mark. Both the copy and its original carry it, so the two
  // title strips agree.
  EXPECT_TRUE(favorite.panel->TitleStrip().markFlags & 1);
  EXPECT_TRUE(host->FindSettingDialog(kSettingRange)->TitleStrip().markFlags & 1);
  EXPECT_TRUE(host->IsFavoriteDialog(favorite.panel.get()));
  // The favourite is a panel object of its own, and the host finds the original on the setting
  // page from it.
  EXPECT_EQ(host->GetMainSettingDialog(favorite.panel.get()), host->FindSettingDialog(kSettingRange));
  for (int place : {kPlaceFavorites, kPlaceSetting})
    for (PanelEntry& e : host->PageEntries(place)) {
      EXPECT_FALSE(e.expanded) << e.settingKey;
      EXPECT_FALSE(e.panel->IsExpanded());
      EXPECT_EQ(e.curHeight, 25);
      // The window is measured as well as the entry, since curHeight alone would not show that the
      // layout had used it.
      fw::RECT r;
      e.panel->GetWindowRect(&r);
      EXPECT_EQ(r.bottom - r.top, 25) << "laid out folded: " << e.settingKey;
    }
  // Loaded from a file: no favourite is made, nothing folds.
  host->DestroySettingDialogs();
  // The mode is read when a set is created, so the same host gives the opposite result after the
  // old set is destroyed.
  AppServices::Get().ConnectStartMode = 1;
  host->CreateSettingDialog();
  EXPECT_TRUE(Keys(kPlaceFavorites).empty());
  for (PanelEntry& e : host->PageEntries(kPlaceSetting)) EXPECT_TRUE(e.expanded);
}

TEST_F(SettingHostWorld, FoldingChangesTheShownHeightAndARegeneratedFoldedPanelStaysFolded) {
  Add(0, 7);
  Open();
  host->CreateSettingDialog();
  CSettingBase* range = host->FindSettingDialog(kSettingRange);
  // Without the wiring option this model has no panel 0, so 18 comes first and range second. The
  // assertion below guards that position.
  PanelEntry& e = host->PageEntries(kPlaceSetting)[1];
  ASSERT_EQ(e.panel.get(), range);
  const int full = e.height;
  // The return value tells whether something changed: expanding an open panel or folding a folded
  // one gives 0, and a real change on the setting page gives 1.
  EXPECT_EQ(host->ShowSettingDialog(range, 1, false, true), 0) << "already expanded";
  EXPECT_EQ(host->ShowSettingDialog(range, 0, false, true), 1) << "setting page";
  EXPECT_EQ(e.curHeight, 25);
  EXPECT_EQ(host->ShowSettingDialog(range, 0, false, false), 0);
  // Passes a new full height to a folded panel. If full were 130, height becomes 170 while
  // curHeight stays 25, and only the next expansion shows the 170.
  host->RegenerateSettingDialog(range, 0, full + 40);
  EXPECT_EQ(e.height, full + 40);
  EXPECT_EQ(e.curHeight, 25);
  host->ShowSettingDialog(range, 1, false, false);
  EXPECT_EQ(e.curHeight, full + 40);
  // This panel has the range key but is on neither page. The host must match panels by object and
  // not by key, or it would fold the real range panel.
  StandInPanel stranger(kSettingRange, 1);
  EXPECT_EQ(host->ShowSettingDialog(&stranger, 0, false, true), 0);
  // An unknown panel is reported as 1 too, so that answer alone does not prove that a panel is on
  // the setting page.
  EXPECT_EQ(host->GetSettingDialogPlace(&stranger), 1);
}

TEST_F(SettingHostWorld, TheFirstSeriesCountsEveryPanelAndTheLastLoadRestoresTheTree) {
  Add(0, 7, OptMotor | OptAux);
  cfg.TreeExpandStates = {true, false, true};
  Open();
  host->CreateSettingDialog();
  host->FavoriteSettingDialog(host->FindSettingDialog(kSettingAverag), true, kSettingAverag, true);
  // Sixteen panels on the setting page, the nine common ones with 18, 13, 17, 9, 14, 19 and 20,
  // and one favourite make 17 loads.
  const int total = static_cast<int>(Keys(kPlaceSetting).size() + Keys(kPlaceFavorites).size());
  Journal().clear();
  host->ReloadSettingDialogs();
  // The count is full at this point because the deferred loads run only once messages are pumped.
  EXPECT_EQ(PendingLoadCount(), total);
  EXPECT_EQ(Journal().filter(QStringLiteral("StartLoadData 1")).size(), total);
  ASSERT_TRUE(LoadsFinish());
  // These reloads can arrive after the count has reached zero, so they need a wait of their own.
  ASSERT_TRUE(uitest::pumpUntil([&] { return Journal().filter(QStringLiteral("Reload 1")).size() == 3; }));
  // One restore for all the loads: if each panel restored the tree, the groups added later would
  // still be missing from the earlier attempts.
  ASSERT_EQ(tree.restored.size(), 1u);
  EXPECT_EQ(tree.restored[0], std::vector<bool>({true, false, true}));
  // Reloads of their own reach the setting page's range, motor and AUX
  // panels once each.
  EXPECT_EQ(Journal().filter(QStringLiteral(" Reload 1")), QStringList({"2 Reload 1", "19 Reload 1", "20 Reload 1"}));
  EXPECT_TRUE(AppServices::Get().SettingLoadedOnce.load());

  // Later series count nothing: the six keys with timed work re-arm, the
  // others rest.
  Journal().clear();
  // SettingLoadedOnce is now true, and that makes this a later series. Keys in the list below get
  // mode 2 and the rest mode 0, for example "2 StartLoadData 2" but "3 StartLoadData 0".
  host->ReloadSettingDialogs();
  EXPECT_EQ(PendingLoadCount(), 0);
  const std::set<int> rearm = {2, 8, 13, 14, 19, 20};
  for (int place : {kPlaceFavorites, kPlaceSetting})
    for (PanelEntry& e : host->PageEntries(place))
      EXPECT_TRUE(Journal().contains(
          QStringLiteral("%1 StartLoadData %2").arg(e.settingKey).arg(rearm.count(e.settingKey) ? 2 : 0)))
          << e.settingKey;
  uitest::deliverPosted();
  // A second restore would throw away whatever was folded or opened in the tree since the first.
  EXPECT_EQ(tree.restored.size(), 1u);
}

TEST_F(SettingHostWorld, WithoutSavedStatesTheLastLoadExpandsTheWholeTree) {
  Add(0, 17, OptMotor);
  Open();
  host->CreateSettingDialog();
  host->ReloadSettingDialogs();
  ASSERT_TRUE(LoadsFinish());
  // Key 23 takes the place of the separate panels 19 and 20 on this model, so it is the one that
  // gets the extra reload.
  ASSERT_TRUE(uitest::pumpUntil([&] { return Journal().contains(QStringLiteral("23 Reload 1")); }));
  ASSERT_EQ(tree.restored.size(), 1u);
  // With nothing saved the tree is handed an empty list and not a list of false values, which
  // would mean that the groups are closed.
  EXPECT_TRUE(tree.restored[0].empty());
  EXPECT_EQ(tree.groups.size(), Keys(kPlaceSetting).size()) << "one group per key";
}

TEST_F(SettingHostWorld, AChangeReachesTheOtherPagesCopyAndTheTreeShowsTheItem) {
  Add(0, 7);
  Open();
  host->CreateSettingDialog();
  CSettingBase* main = host->FindSettingDialog(kSettingAverag);
  host->FavoriteSettingDialog(main, true, kSettingAverag, true);
  CSettingBase* copy = host->PageEntries(kPlaceFavorites).front().panel.get();
  Journal().clear();
  // The first argument is the panel where the change was made, and it is skipped. Both copies log
  // as key 7, so it is the single journal line per call that proves the sender got nothing back.
  EXPECT_EQ(host->SyncSettingDialog(main, kSettingAverag, 1, 2, 3, 4, true, 2, nullptr), 0);
  EXPECT_EQ(host->SyncSettingDialog(copy, kSettingAverag, 0, 1, 0, 2, false, 0, nullptr), 0) << "its place";
  EXPECT_EQ(Journal(), QStringList({"7 SyncLoadData 1 2 3 4", "7 SyncLoadData 0 1 0 2"}));
  // Reads key, parent, item. Only the first call passes true, so only that one makes the tree show
  // its item.
  EXPECT_EQ(tree.shown, QStringList({"7/-1/2"}));

  // The batch copy's message: every panel reloads for that instrument.
  Journal().clear();
  host->SendMessage(fw::WM_RELOAD_SETTINGS, 1, 0);
  // The one added is the averaging favourite. No panel sent this message, so both copies are
  // counted.
  const int panels = static_cast<int>(Keys(kPlaceSetting).size() + 1);
  EXPECT_EQ(Journal().filter(QStringLiteral("SyncLoadData 1 0 0 1")).size(), panels);
  EXPECT_EQ(Journal().filter(QStringLiteral("SyncReLoadData 1 0 0 1 1")).size(), panels);
  Journal().clear();
  // A null sender skips nobody. The favourites page is served first, so 7 comes before 2 although
  // the list names range first, and each panel receives the whole list of two keys.
  host->SyncReLoadSettingDialogs(nullptr, 0, 1, {kSettingRange, kSettingAverag}, false, true);
  EXPECT_EQ(Journal(),
            QStringList({"7 SyncReLoadData 0 1 2 0 1", "2 SyncReLoadData 0 1 2 0 1", "7 SyncReLoadData 0 1 2 0 1"}));
}

TEST_F(SettingHostWorld, APanelReachesAnotherByItsKeyOnTheFavouritesThenTheSettingPage) {
  Add(0, 7);
  Open();
  host->CreateSettingDialog();
  CSettingBase* main = host->FindSettingDialog(kSettingAverag);
  host->FavoriteSettingDialog(main, true, kSettingAverag, true);
  ASSERT_EQ(panelkit::PanelOf(kSettingAverag, kPlaceSetting), main);
  ASSERT_NE(panelkit::PanelOf(kSettingAverag, kPlaceFavorites), nullptr);
  EXPECT_EQ(panelkit::PanelOf(kSettingMotorAux, kPlaceSetting), nullptr) << "not offered for this model";
  Journal().clear();
  panelkit::ReloadPlacedPanels(kSettingAverag, 3, 1);
  // A key without a panel is passed over quietly and leaves no line in the journal.
  panelkit::ReloadPlacedPanels(kSettingMotorAux, 3, 1);
  EXPECT_EQ(Journal(), QStringList({"7 ReloadPanel 3 1 place 0", "7 ReloadPanel 3 1 place 1"}));

  // A second entry is asked only of a panel that offers it.
  int reached = 0;
  panelkit::ForEachPlacedEntry<FrequencyFilterReload>(kSettingAverag, [&](FrequencyFilterReload&) { ++reached; });
  EXPECT_EQ(reached, 0);

  // A panel without its window is not reloaded.
  main->DestroyWindow();
  Journal().clear();
  panelkit::ReloadPlacedPanels(kSettingAverag, 0, 0);
  // The setting page still holds the panel object, but with its window gone only the favourite, at
  // place 0, is reached.
  EXPECT_EQ(Journal(), QStringList({"7 ReloadPanel 0 0 place 0"}));
}

TEST_F(SettingHostWorld, DiscardingCalculatorEditsAsksFirstAndNoKeepsThem) {
  Open();
  EXPECT_TRUE(host->CheckCalcEditing()) << "no calculator";
  auto calc = std::make_unique<TestCalc>();
  // The host takes ownership in the next line, so this pointer is good only until CloseCalc.
  TestCalc* c = calc.get();
  host->SetCalculator(std::move(calc));
  // Answering no must leave everything as it was: the new expression is not loaded and the edits
  // are not discarded.
  app.answer = [](int, unsigned) { return fw::IDNO; };
  host->ShowCalc(3, QStringLiteral("P1*2"));
  EXPECT_TRUE(c->loaded.isEmpty());
  EXPECT_EQ(c->discards, 0);
  app.answer = [](int, unsigned) { return fw::IDYES; };
  host->ShowCalc(3, QStringLiteral("P1*2"));
  EXPECT_EQ(c->loaded, QStringList({"3:P1*2"}));
  EXPECT_EQ(c->discards, 1);
  // One question for each ShowCalc call, the refused one included.
  EXPECT_EQ(app.messages, std::vector<int>({-1, -1})) << "the question is a language text";
  c->visible = false;
  // The edits are marked again so that being hidden is the only reason left for not asking.
  c->modified = true;
  EXPECT_TRUE(host->CheckCalcEditing()) << "a hidden calculator is never asked";
  host->CloseCalc();
  EXPECT_EQ(host->Calculator(), nullptr);
}

TEST_F(SettingHostWorld, TheHostRegistersItselfAndItsRegistrationGoesWithIt) {
  Open();
  EXPECT_EQ(GetDetailParameterMain(), host.get());
  host->DestroyWindow();
  // The pointer has to be emptied as well, since TearDown destroys the window of a host that is
  // still set.
  host.reset();
  CDetailParameterMain* fallback = GetDetailParameterMain();
  // Callers get a usable object even with no host open, so the presence of a window has to be
  // checked separately.
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->GetWidget(), nullptr) << "the default host holds no window";
  EXPECT_EQ(fallback->CreateSettingDialog(), -1);
}

TEST_F(SettingHostWorld, EquipmentCountsSkipGapsAndTheAllButtonIsTheAllTarget) {
  Add(0, 7, 0, 4);
  // Index 1 stays empty, so the count must be 2 and not 3, and the element maximum is the larger
  // of 4 and 7.
  Add(2, 17, 0, 7);
  Open();
  EXPECT_EQ(CDetailParameterMain::GetEquipmentCount(), 2);
  EXPECT_EQ(CDetailParameterMain::GetMaxElementCount(), 7);
  // Fills the gap so that target number 2 below means index 1.
  Add(1, 7, 0, 3);
  EXPECT_FALSE(host->IsAllTarget());
  ASSERT_TRUE(ChooseTarget(0, 0));  // ALL
  EXPECT_TRUE(host->IsAllTarget());
  // The all target still answers with concrete numbers, instrument 0 and element 1. These alone
  // look like an ordinary choice, so code that writes to all instruments has to ask IsAllTarget.
  EXPECT_EQ(host->TargetEquipment(), 0);
  EXPECT_EQ(host->TargetElement(), 1);
  ASSERT_TRUE(ChooseTarget(2, 2));
  EXPECT_FALSE(host->IsAllTarget());
  EXPECT_EQ(host->TargetEquipment(), 1);
  EXPECT_EQ(host->TargetElement(), 2);
}

}  // namespace setting_host_test
