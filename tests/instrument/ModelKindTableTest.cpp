// The kind table: one row per program kind, and the answers the windows and
// the engine take from it agree across the kinds of a family.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <set>
#include <string_view>

#include "framework/ImageFiles.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelKindTable.h"
#include "instrument/ModelKinds.h"
#include "instrument/RegistrationRefusals.h"

namespace {

TEST(ModelKindTable, OneRowPerProgramKindAndTheKindsOfAFamilyAlike) {
  for (int kind = -1; kind <= modelkind::None; ++kind) {
    SCOPED_TRACE(kind);
    const ModelKindRow* row = FindModelKind(kind);
    ASSERT_EQ(row != nullptr, modelkind::IsModel(kind));
    if (!row) {
      EXPECT_FALSE(ModelOffersPanel(kind, int(SettingKey::Range)));
      EXPECT_EQ(ModelPictures{}.Target, ModelPicturesOf(kind).Target);  // the general pictures
      EXPECT_TRUE(ModelKindOf(kind).BatchCopyGroups.empty());
      EXPECT_FALSE(ModelKindOf(kind).OwnOptionText);
      continue;
    }
    EXPECT_EQ(kind, row->Kind);
    // No driver is registered here: no kind offers a panel.
    EXPECT_FALSE(ModelOffersPanel(kind, int(SettingKey::Wiring)));
    // The kinds of one family differ only in their name, pictures, batch-copy name and sigma element (the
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
  // Tables by kind are sized past every row (a family after the program's
  // first ones has kinds above None).
  EXPECT_GE(ModelKindLimit(), int(modelkind::None));
  for (const ModelKindRow& row : ModelKindRows()) EXPECT_LT(row.Kind, ModelKindLimit()) << row.Name;
  EXPECT_EQ(nullptr, FindModelKind(ModelKindLimit()));
  // A program kind cannot be added again.
  ModelKindRow again;
  again.Kind = modelkind::QX600;
  EXPECT_FALSE(AddModelKind(again, {}));
}

// Each kind's row names the driver family it belongs to (what the tests
// that must cover every family go by), and an added row's family goes with
// its row.
TEST(ModelKindTable, EachRowNamesItsFamily) {
  using namespace modelkind;
  using F = ModelFamily;
  struct Family {
    F family;
    std::set<int> kinds;
  };
  // Each family by the name its folder gives it.
  const Family families[] = {
      {F{"settings-only"}, {QX110, QX130}},
      {F{"QX410"}, {QX410, QX410HC, QX422, QX423, QX410E, QX410EH, QX422E, QX423E}},
      {F{"QX600"}, {QX600, QX600E}},
      {F{"QX7300"}, {QX7300, QX7300E, QX7300R}},
      {F{"QX8500"}, {QX8500, QX8500E}},
      {F{"power scope"}, {RG2600}},
      {F{"QX9600"}, {QX9600}},
  };
  ModelKindRow added;
  added.Kind = ModelKindLimit() + 2;
  added.Name = "QX044";
  added.Family = F{"QX410"};
  ASSERT_TRUE(AddModelKind(added, {}));
  for (int kind = -1; kind <= added.Kind + 1; ++kind) {
    SCOPED_TRACE(kind);
    const ModelKindRow* row = FindModelKind(kind);
    if (row && kind > None && kind != added.Kind) {
      // A program family after these (above None): a family of its own,
      // whose rows its driver's tests name.
      for (const Family& f : families) EXPECT_NE(f.family, row->Family) << row->Name;
      continue;
    }
    int named = 0;
    for (const Family& f : families) {
      const bool in = f.kinds.count(kind) == 1 || (kind == added.Kind && f.family == F{"QX410"});
      named += in ? 1 : 0;
      if (in) {
        ASSERT_NE(nullptr, row);
        EXPECT_EQ(f.family, row->Family);
      }
    }
    // The families divide the models: every row is in one, no number
    // without a row is in any.
    EXPECT_EQ(row != nullptr ? 1 : 0, named);
  }
  ClearAddedModelKinds(std::array{added.Kind});
  EXPECT_EQ(nullptr, FindModelKind(added.Kind));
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
  ClearAddedModelKinds(std::array{kAdded});
  EXPECT_FALSE(ModelOffersPanel(kAdded, int(SettingKey::Wave)));
  ASSERT_TRUE(AddModelKind(row, {}));
  EXPECT_FALSE(ModelOffersPanel(kAdded, int(SettingKey::Wave))) << "the offer went with the row";
  ClearAddedModelKinds(std::array{kAdded});
}

// A family adds its kinds and identification rows together or not at all:
// one number held by another family's row, named twice by the family,
// None or negative refuses every row, with the reason noted; the rows of
// the families already in are untouched. A family's identification rows go
// in their own order (longer texts first), a row of another kind left out.
TEST(ModelKindTable, AFamilysKindsAreAddedTogetherOrNotAtAll) {
  const int first = ModelKindLimit() + 1;
  const std::vector<ModelIdentRow> before(ModelIdentRows().begin(), ModelIdentRows().end());
  struct Case {
    const char* why;
    int second;
  };
  const Case cases[] = {{"held by another family", modelkind::QX600},
                        {"twice in the family", first},
                        {"no model", modelkind::None},
                        {"negative", -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ClearRefusedRegistrations();
    ModelKindRow rows[2];
    rows[0].Kind = first;
    rows[0].Name = "QX060";
    rows[1].Kind = c.second;
    rows[1].Name = "QX061";
    const ModelIdentRow ident[] = {{"QX060", "QX060", first, 1}};
    EXPECT_FALSE(AddModelKinds(rows, ident));
    EXPECT_EQ(nullptr, FindModelKind(first));
    EXPECT_EQ(before.size(), ModelIdentRows().size());
    ASSERT_EQ(1, RefusedRegistrations().size());
    EXPECT_TRUE(RefusedRegistrations().front().contains(QStringLiteral("\"QX061\"")))
        << RefusedRegistrations().front().toStdString();
  }
  EXPECT_STREQ("QX600", ModelKindOf(modelkind::QX600).Name);
  ClearRefusedRegistrations();

  ModelKindRow rows[2];
  rows[0].Kind = first;
  rows[0].Name = "QX060";
  rows[1].Kind = first + 1;
  rows[1].Name = "QX060E";
  const ModelIdentRow ident[] = {{"QX060E", "QX060E", first + 1, 1},
                                 {"QX600", "QX600", modelkind::QX600, 1},
                                 {"QX060", "QX060", first, 2}};
  ASSERT_TRUE(AddModelKinds(rows, ident));
  const std::span<const ModelIdentRow> after = ModelIdentRows();
  ASSERT_EQ(before.size() + 2, after.size());
  EXPECT_STREQ("QX060E", after[before.size()].Identification);
  EXPECT_STREQ("QX060", after[before.size() + 1].Identification);
  EXPECT_STREQ("QX060E", ModelKindOf(first + 1).Name);
  EXPECT_TRUE(RefusedRegistrations().isEmpty());
  ClearAddedModelKinds(std::array{first, first + 1});
  EXPECT_EQ(nullptr, FindModelKind(first));
  EXPECT_EQ(before.size(), ModelIdentRows().size());
}

// A family's own pictures come with its kinds or not at all: an id the
// program's art holds (as the same kind of picture), one another family
// added, one twice in the family or a picture without a file refuses the
// family, with the reason noted, and none of its kinds or pictures is
// added. A picture of the other kind under a held id is the family's.
TEST(ModelKindTable, AFamilysPicturesComeWithItsKindsOrNoneDo) {
  const int kind = ModelKindLimit() + 1;
  ModelKindRow row;
  row.Kind = kind;
  row.Name = "QX070";
  row.Family = ModelFamily{"QX070"};
  const fw::ImageFile held{.id = 39001, .bitmap = false, .path = ":/qx071/i39001.png", .what = "another family's"};
  ASSERT_TRUE(AddModelKinds(std::span<const ModelKindRow>{}, {}, std::span(&held, 1)));
  struct Case {
    const char* why;
    fw::ImageFile second;
  };
  const Case cases[] = {
      {"the program's icon", {.id = 440, .bitmap = false, .path = ":/qx070/i440.png", .what = "all elements"}},
      {"another family's", {.id = 39001, .bitmap = false, .path = ":/qx070/i39001.png", .what = "a second"}},
      {"twice in the family", {.id = 39002, .bitmap = false, .path = ":/qx070/i39002b.png", .what = "a second"}},
      {"no file", {.id = 39003, .bitmap = false, .path = "", .what = "no file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ClearRefusedRegistrations();
    const fw::ImageFile art[] = {{.id = 39002, .bitmap = false, .path = ":/qx070/i39002.png", .what = "tab"}, c.second};
    EXPECT_FALSE(AddModelKinds(std::span(&row, 1), {}, art));
    EXPECT_EQ(nullptr, FindModelKind(kind));
    EXPECT_EQ(nullptr, fw::FindImageFile(false, 39002));
    ASSERT_EQ(1, RefusedRegistrations().size());
    EXPECT_TRUE(RefusedRegistrations().front().contains(QString::number(c.second.id)))
        << RefusedRegistrations().front().toStdString();
  }
  ClearRefusedRegistrations();
  const fw::ImageFile art[] = {{.id = 39002, .bitmap = false, .path = ":/qx070/i39002.png", .what = "tab"},
                               {.id = 440, .bitmap = true, .path = ":/qx070/b440.png", .what = "a bitmap"}};
  ASSERT_TRUE(AddModelKinds(std::span(&row, 1), {}, art));
  EXPECT_STREQ("QX070", ModelKindOf(kind).Name);
  ASSERT_NE(nullptr, fw::FindImageFile(false, 39002));
  EXPECT_STREQ(":/qx070/i39002.png", fw::FindImageFile(false, 39002)->path);
  ASSERT_NE(nullptr, fw::FindImageFile(true, 440));
  EXPECT_EQ(nullptr, fw::FindImageFile(false, 440)) << "the program's icon stays the program's";
  EXPECT_TRUE(RefusedRegistrations().isEmpty());
  ClearAddedModelKinds(std::array{kind});
}

}  // namespace
