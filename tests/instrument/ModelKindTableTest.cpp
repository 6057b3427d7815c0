// The kind table: one row per program kind, and the answers the windows and
// the engine take from it agree with the kinds' named questions.
#include <gtest/gtest.h>

#include <set>

#include "instrument/CEquipment.h"
#include "instrument/ModelKindTable.h"
#include "instrument/ModelKinds.h"

namespace {

TEST(ModelKindTable, OneRowPerProgramKindAndTheAnswersAgreeWithTheNamedQuestions) {
  std::set<int> boxes;
  for (int kind = -1; kind <= modelkind::None; ++kind) {
    SCOPED_TRACE(kind);
    const ModelKindRow* row = FindModelKind(kind);
    ASSERT_EQ(row != nullptr, modelkind::IsModel(kind));
    if (!row) {
      EXPECT_EQ(-1, CEquipment::GetModelFilterIndex(kind));
      EXPECT_FALSE(ModelOffersPanel(kind, int(SettingKey::Range)));
      EXPECT_EQ(440, ModelPicturesOf(kind).Target);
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
    const bool qx410Menus =
        row->Menus == MenuFamily::QX410 || row->Menus == MenuFamily::QX422 || row->Menus == MenuFamily::QX423;
    EXPECT_EQ(modelkind::IsQX410Family(kind), qx410Menus);
    EXPECT_EQ(modelkind::IsQX410Family(kind), row->Family == ModelFamily::QX410);
    EXPECT_EQ(modelkind::IsQX410Family(kind),
              row->FilterIndex == 3 || row->FilterIndex == 4 || row->FilterIndex == 8 || row->FilterIndex == 9);
    EXPECT_EQ(!modelkind::IsQX9600(kind), row->UsbCheckOnReconnect);
    // No driver is registered here: no kind offers a panel.
    EXPECT_FALSE(ModelOffersPanel(kind, int(SettingKey::Wiring)));
    // The wave setup dialog's layout: the QX410 family's by its elements.
    const int shift = row->WaveSetupShift - 3 * row->WaveSetupShiftPerElement;
    EXPECT_EQ(modelkind::IsQX410Family(kind)    ? 221 - 3 * 34
              : modelkind::IsQX600Family(kind)  ? 119
              : modelkind::IsQX8500Family(kind) ? 51
              : modelkind::IsQX9600(kind)       ? -153
                                                : -17,
              shift);
    // Sigma A's element in the measured values.
    EXPECT_EQ(modelkind::IsQX422OrQX423(kind) || modelkind::IsQX600Family(kind) ? 3
              : modelkind::IsQX7300Family(kind)                                 ? 6
              : modelkind::IsQX8500Family(kind)                                 ? 4
              : modelkind::IsQX9600(kind)                                       ? 7
                                                                                : 1,
              row->SigmaBase);
    // The batch copy copies every kind, the QX7300R as the QX7300 and the
    // power scope as the QX8500; the own option text is the larger
    // families'.
    EXPECT_FALSE(row->BatchCopyGroups.empty());
    EXPECT_STREQ(modelkind::IsQX7300R(kind)  ? "QX7300"
                 : modelkind::IsRG2600(kind) ? "QX8500"
                                             : row->Name,
                 row->BatchCopyName);
    EXPECT_EQ(modelkind::IsQX600QX7300QX8500OrQX9600(kind), row->OwnOptionText);
  }
  EXPECT_EQ(std::size_t(kModelFilterBoxes), boxes.size());
  EXPECT_EQ(int(modelkind::None), ModelKindLimit());
  // A program kind cannot be added again.
  ModelKindRow again;
  again.Kind = modelkind::QX600;
  EXPECT_FALSE(AddModelKind(again, {}));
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
