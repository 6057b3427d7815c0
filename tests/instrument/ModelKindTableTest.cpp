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
    EXPECT_EQ(modelkind::IsQX410Family(kind), row->FilterIndex == 3 || row->FilterIndex == 4 ||
                                                  row->FilterIndex == 8 || row->FilterIndex == 9);
    // Offers: the settings-only models every panel (their model object
    // decides), the power scope none, the QX410 family its own display.
    EXPECT_EQ(modelkind::IsSettingsOnly(kind), row->Offer == kEveryPanel);
    EXPECT_EQ(modelkind::IsRG2600(kind), row->Offer == 0);
    EXPECT_EQ(modelkind::IsQX410Family(kind) || modelkind::IsSettingsOnly(kind),
              ModelOffersPanel(kind, int(SettingKey::Display400)));
    EXPECT_EQ(modelkind::IsQX9600(kind) || modelkind::IsSettingsOnly(kind),
              ModelOffersPanel(kind, int(SettingKey::MotorAux)));
    EXPECT_EQ(!modelkind::IsQX9600(kind), row->UsbCheckOnReconnect);
  }
  EXPECT_EQ(std::size_t(kModelFilterBoxes), boxes.size());
  EXPECT_EQ(int(modelkind::None), ModelKindLimit());
  // A program kind cannot be added again.
  ModelKindRow again;
  again.Kind = modelkind::QX600;
  EXPECT_FALSE(AddModelKind(again, {}));
}

}  // namespace
