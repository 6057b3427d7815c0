// The kind table: one row per program kind, and the answers the windows and
// the engine take from it agree with the kinds' named questions.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "instrument/CEquipment.h"
#include "instrument/ModelKindTable.h"
#include "instrument/ModelKinds.h"

namespace {

TEST(ModelKindTable, OneRowPerProgramKindAndTheKindsOfAFamilyAlike) {
  std::set<int> boxes;
  for (int kind = -1; kind <= modelkind::None; ++kind) {
    SCOPED_TRACE(kind);
    const ModelKindRow* row = FindModelKind(kind);
    ASSERT_EQ(row != nullptr, modelkind::IsModel(kind));
    if (!row) {
      EXPECT_EQ(-1, CEquipment::GetModelFilterIndex(kind));
      EXPECT_FALSE(ModelOffersPanel(kind, int(SettingKey::Range)));
      EXPECT_EQ(ModelPictures{}.Target, ModelPicturesOf(kind).Target);  // the general pictures
      EXPECT_TRUE(ModelKindOf(kind).BatchCopyGroups.empty());
      EXPECT_FALSE(ModelKindOf(kind).OwnOptionText);
      continue;
    }
    EXPECT_EQ(kind, row->Kind);
    // The boxes of the search windows' filter: the QX410 family has
    // boxes of its own, and no box holds kinds of two families.
    if (row->FilterIndex >= 0) {
      EXPECT_LT(row->FilterIndex, kModelFilterBoxes);
      boxes.insert(row->FilterIndex);
    }
    // No driver is registered here: no kind offers a panel.
    EXPECT_FALSE(ModelOffersPanel(kind, int(SettingKey::Wiring)));
    // The kinds of one family differ only in their name, filter box,
    // pictures, batch-copy name, wave-read section and sigma element (the
    // element counts): the views, the engine and the batch copy treat them
    // alike.
    for (const ModelKindRow& other : ModelKindRows()) {
      if (other.Family != row->Family) continue;
      SCOPED_TRACE(other.Name);
      EXPECT_EQ(other.VectorFundamentalRow, row->VectorFundamentalRow);
      EXPECT_EQ(other.VectorPhaseRow, row->VectorPhaseRow);
      EXPECT_EQ(other.UsbCheckOnReconnect, row->UsbCheckOnReconnect);
      EXPECT_EQ(other.WaveSetupShift, row->WaveSetupShift);
      EXPECT_EQ(other.WaveSetupShiftPerElement, row->WaveSetupShiftPerElement);
      EXPECT_EQ(other.BatchCopyGroups.data(), row->BatchCopyGroups.data());
      EXPECT_EQ(other.OwnOptionText, row->OwnOptionText);
    }
    // The batch copy copies every kind, under the name of a kind that
    // copies the same groups.
    EXPECT_FALSE(row->BatchCopyGroups.empty());
    bool named = false;
    for (const ModelKindRow& other : ModelKindRows())
      named = named || (std::string_view(other.Name) == row->BatchCopyName &&
                        other.BatchCopyGroups.data() == row->BatchCopyGroups.data());
    EXPECT_TRUE(named) << row->BatchCopyName;
  }
  EXPECT_EQ(std::size_t(kModelFilterBoxes), boxes.size());
  EXPECT_EQ(int(modelkind::None), ModelKindLimit());
  // A program kind cannot be added again.
  ModelKindRow again;
  again.Kind = modelkind::QX600;
  EXPECT_FALSE(AddModelKind(again, {}));
}

// The family questions answer from the kind's row: the same kinds as
// ever for the program's rows, and an added row's family for its kind.
TEST(ModelKindTable, FamilyQuestionsAnswerFromTheRow) {
  using namespace modelkind;
  struct Question {
    const char* name;
    bool (*ask)(int);
    std::set<int> kinds;
  };
  const Question questions[] = {
      {"settings-only", IsSettingsOnly, {QX110, QX130}},
      {"QX410", IsQX410Family, {QX410, QX410HC, QX422, QX423, QX410E, QX410EH, QX422E, QX423E}},
      {"QX410 E", IsQX410EFamily, {QX410E, QX410EH, QX422E, QX423E}},
      {"QX600", IsQX600Family, {QX600, QX600E}},
      {"QX7300", IsQX7300Family, {QX7300, QX7300E, QX7300R}},
      {"QX8500", IsQX8500Family, {QX8500, QX8500E}},
      {"analyzer but QX410", IsQX600QX7300QX8500OrQX9600,
       {QX600, QX600E, QX7300, QX7300E, QX7300R, QX8500, QX8500E, QX9600}},
  };
  ModelKindRow added;
  added.Kind = None + 3;
  added.Name = "QX044";
  added.Family = ModelFamily::QX410;
  ASSERT_TRUE(AddModelKind(added, {}));
  for (const Question& q : questions) {
    SCOPED_TRACE(q.name);
    for (int kind = -1; kind <= None + 4; ++kind) {
      const bool added410 = kind == added.Kind && q.ask == IsQX410Family;
      EXPECT_EQ(q.kinds.count(kind) == 1 || added410, q.ask(kind)) << kind;
    }
  }
  ClearAddedModelKinds();
  EXPECT_FALSE(IsQX410Family(added.Kind));
}

// A kind offers the panels its driver registered, nothing for a number no
// row names, and an added kind's offer goes with its row.
TEST(ModelKindTable, AKindOffersThePanelsItsDriverRegistered) {
  constexpr int kAdded = 40;
  ModelKindRow row;
  row.Kind = kAdded;
  row.Name = "QX040";
  ASSERT_TRUE(AddModelKind(row, {}));
  RegisterPanelOffer(kAdded, Panels(SettingKey::Range, SettingKey::Filter));
  RegisterPanelOffer(kAdded + 1, kEveryPanel);  // no row: not registered
  for (int key = -1; key <= kSettingKeyCount; ++key) {
    SCOPED_TRACE(key);
    EXPECT_EQ(key == int(SettingKey::Range) || key == int(SettingKey::Filter), ModelOffersPanel(kAdded, key));
    EXPECT_FALSE(ModelOffersPanel(kAdded + 1, key));
  }
  RegisterPanelOffer(kAdded, Panels(SettingKey::Wave));  // a later registration replaces the earlier
  EXPECT_FALSE(ModelOffersPanel(kAdded, int(SettingKey::Range)));
  EXPECT_TRUE(ModelOffersPanel(kAdded, int(SettingKey::Wave)));
  ClearAddedModelKinds();
  EXPECT_FALSE(ModelOffersPanel(kAdded, int(SettingKey::Wave)));
  ASSERT_TRUE(AddModelKind(row, {}));
  EXPECT_FALSE(ModelOffersPanel(kAdded, int(SettingKey::Wave))) << "the offer went with the row";
  ClearAddedModelKinds();
}

}  // namespace
