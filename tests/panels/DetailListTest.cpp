// The list dialog that chooses the parameter tree's columns: its rows per
// configured instrument, checks spreading between the rows, what OK and
// Cancel leave in the column choices, and the dialog shrinking to its rows.
#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>

#include <functional>
#include <optional>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/EquipmentEntry.h"
#include "panels/tree/CSettingDetailList.h"
#include "panels/tree/ColumnChoices.h"
#include "support/FakeEquipment.h"
#include "support/TreeTestSupport.h"

namespace detail_list_test {

namespace {

using Tree = CDetailListTreeCtrl;

class Owner : public fw::Wnd {
 public:
  Owner() { Create(0, fw::RECT{0, 0, 600, 500}, nullptr, 0, QStringLiteral("host")); }
};

// Holds the configuration and the parent window that the dialog works on. ColumnChoices is global,
// so each test fills the records it needs before Run and TearDown empties them; otherwise a test
// would start with the checks of the one before.
class DetailList : public ::testing::Test {
 public:
  void SetUp() override { AppServices::Get().SetConfig(&cfg); }
  void TearDown() override {
    fw::SetModalHook(nullptr);
    // Posted messages are delivered while the instruments and the configuration are still in
    // place. The configuration pointer is taken back last, because cfg dies with the fixture.
    uitest::deliverPosted();
    cfg.ClearEquipments();
    AppServices::Get().SetConfig(nullptr);
    ColumnChoices = {};
  }
  void Configure(int entries, int elements) {
    for (int i = 0; i < entries; ++i) {
      auto* eq = new FakeEquipment;
      eq->Value("GetElementNum", elements);
      EquipmentEntry e;
      e.Enable = true;
      e.EqID = 7;
      e.Equipment = eq;
      cfg.PutEquipmentEntry(i, e);
    }
  }
  // Runs the dialog; `script` acts on the open dialog and answers how it ends.
  fw::INT_PTR Run(const std::function<fw::INT_PTR(CSettingDetailList&)>& script) {
    // The hook stands in for the modal loop: it gets the open dialog, runs the script and returns
    // its answer as the result. No button is pressed, so OnOK is called here for IDOK; without it
    // the choices would not be written.
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto& dlg = static_cast<CSettingDetailList&>(d);
      uitest::activate(dlg.GetWidget());
      uitest::deliverPosted();
      const fw::INT_PTR end = script(dlg);
      if (end == fw::IDOK) dlg.OnOK();
      return end;
    });
    CSettingDetailList dialog(&owner);
    const fw::INT_PTR result = dialog.DoModal();
    // The hook refers to this call's script, so it must be gone before Run returns.
    fw::SetModalHook(nullptr);
    return result;
  }
  // Image 1 is unchecked, 2 checked and 3 mixed.
  static int Image(CSettingDetailList& d, int row) { return treetest::Image(d.Tree(), d.Items()[row]); }
  // In an element row's value, bit k is element k and bit 0 says that all are checked. With three
  // elements 0b1111 is everything and 0b0100 is element 2 alone.
  static int Value(CSettingDetailList& d, int row) { return Tree::ValueOf(d.Tree().GetItemData(d.Items()[row])); }
  static void ClickImage(CSettingDetailList& d, int row) {
    const fw::POINT at = treetest::ImagePoint(d.Tree(), d.Items()[row], d.Tree().FitColumnWidth(0));
    ASSERT_GE(at.x, 0);
    treetest::Click(d.Tree(), at);
    uitest::deliverPosted();
  }
  // A click in the check box of element cell k of a row.
  static void ClickCell(CSettingDetailList& d, int row, int k) {
    // Adds up the widths of the columns before cell k; for k = 2 these are the label column and
    // #1. Five pixels further right lies inside the cell's check box.
    int left = 0;
    for (int c = 0; c < k; ++c) {
      fw::HDITEM item;
      item.mask = fw::HDI_WIDTH;
      d.Header().GetItem(c, &item);
      left += item.cxy;
    }
    treetest::Click(d.Tree(), fw::POINT{left + 5, treetest::MidY(d.Tree(), d.Items()[row])});
    uitest::deliverPosted();
  }

  CConfigData cfg;
  Owner owner;
};

TEST_F(DetailList, OneInstrumentGetsItsThreeRowsAndOkLeavesTheOtherRecordsAlone) {
  Configure(1, 3);
  ColumnChoices[0] = {1, 0b1111, 0};
  // Only one instrument is configured, so record 2 belongs to no row. OK must write record 0 and
  // leave this one as it is.
  ColumnChoices[2] = {0, 0b0100, 1};
  const auto untouched = ColumnChoices;
  const fw::INT_PTR result = Run([](CSettingDetailList& d) {
    EXPECT_EQ(d.Items().size(), 3u);
    QStringList texts;
    for (fw::HTREEITEM item : d.Items()) texts << d.Tree().GetItemText(item);
    EXPECT_EQ(texts, QStringList({"QX1", "Common", "Element;     ;     ;     "}));
    QStringList titles;
    for (int c = 0; c < d.Header().GetItemCount(); ++c) {
      fw::HDITEM item;
      item.mask = fw::HDI_TEXT;
      d.Header().GetItem(c, &item);
      titles << item.text;
    }
    EXPECT_EQ(titles, QStringList({"Item", "#1", "#2", "#3"}));
    EXPECT_EQ(Tree::BitCountOf(d.Tree().GetItemData(d.Items()[2])), 3);
    EXPECT_EQ(Image(d, 0), 2);
    return fw::IDOK;
  });
  EXPECT_EQ(result, fw::IDOK);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ColumnChoices[i].common, untouched[i].common) << i;
    EXPECT_EQ(ColumnChoices[i].elements, untouched[i].elements) << i;
    EXPECT_EQ(ColumnChoices[i].extra, untouched[i].extra) << i;
  }
}

TEST_F(DetailList, EveryInstrumentGetsTheSettingInstrumentsElementCountOfCells) {
  Configure(2, 4);
  Run([](CSettingDetailList& d) {
    // Each instrument takes three rows: its heading, Common and Element. The second one therefore
    // starts at row 3 and has its element cells in row 5, and the header has the label and four
    // element columns.
    EXPECT_EQ(d.Items().size(), 6u);
    EXPECT_EQ(d.Tree().GetItemText(d.Items()[3]), QStringLiteral("QX2"));
    EXPECT_EQ(d.Tree().GetItemText(d.Items()[5]).count(QLatin1Char(';')), 4);
    EXPECT_EQ(d.Header().GetItemCount(), 5);
    return fw::IDCANCEL;
  });
}

TEST_F(DetailList, CheckingAnInstrumentChecksItsRowsAndOkWritesThem) {
  Configure(1, 3);
  ColumnChoices[0] = {0, 0, 0};
  const fw::INT_PTR result = Run([](CSettingDetailList& d) {
    EXPECT_EQ(Image(d, 0), 1);
    // A click on the heading row sets both rows below it, including bit 0 of the element value.
    ClickImage(d, 0);
    EXPECT_EQ(Image(d, 0), 2);
    EXPECT_EQ(Image(d, 1), 2);
    EXPECT_EQ(Image(d, 2), 2);
    EXPECT_EQ(Value(d, 2), 0b1111);
    // The owner was told at once: its value map already holds the checks.
    EXPECT_EQ(d.Values().at(2), 0b1111);
    EXPECT_EQ(d.Values().at(1), 1);
    return fw::IDOK;
  });
  EXPECT_EQ(result, fw::IDOK);
  EXPECT_EQ(ColumnChoices[0].common, 1);
  EXPECT_EQ(ColumnChoices[0].elements, 0b1111);

  // The second dialog starts from what the first one wrote, so everything is checked and the same
  // click now clears it.
  Run([](CSettingDetailList& d) {
    ClickImage(d, 0);
    EXPECT_EQ(Image(d, 1), 1);
    EXPECT_EQ(Value(d, 2), 0);
    return fw::IDOK;
  });
  EXPECT_EQ(ColumnChoices[0].common, 0);
  EXPECT_EQ(ColumnChoices[0].elements, 0);
}

TEST_F(DetailList, OneElementCellUncheckedMakesItsRowsMixedAndCheckedAgainChecked) {
  Configure(1, 3);
  ColumnChoices[0] = {1, 0b1111, 0};
  Run([](CSettingDetailList& d) {
    ClickCell(d, 2, 2);
    // Unchecking element 2 clears two bits of 0b1111: bit 2 for the element and bit 0, because not
    // all are checked any more. Checking it again brings back both.
    EXPECT_EQ(Value(d, 2), 0b1010);
    EXPECT_EQ(Image(d, 2), 3);
    EXPECT_EQ(Image(d, 0), 3);
    ClickCell(d, 2, 2);
    EXPECT_EQ(Value(d, 2), 0b1111);
    EXPECT_EQ(Image(d, 2), 2);
    EXPECT_EQ(Image(d, 0), 2);
    // A click in the label column beside the image changes nothing.
    const fw::POINT label{d.Tree().FitColumnWidth(0) - 2, treetest::MidY(d.Tree(), d.Items()[1])};
    treetest::Click(d.Tree(), label);
    uitest::deliverPosted();
    EXPECT_EQ(Image(d, 1), 2);
    return fw::IDCANCEL;
  });
}

TEST_F(DetailList, AnInstrumentWithOnlyItsExtraColumnOpensMixed) {
  Configure(1, 2);
  ColumnChoices[0] = {0, 0, 1};
  Run([](CSettingDetailList& d) {
    // The extra column has no row of its own, so only the heading can show it: mixed, although
    // both rows below are unchecked.
    EXPECT_EQ(Image(d, 0), 3);
    EXPECT_EQ(Image(d, 1), 1);
    EXPECT_EQ(Image(d, 2), 1);
    return fw::IDCANCEL;
  });
}

TEST_F(DetailList, CancelLeavesTheChoicesAsTheHostFilledThem) {
  Configure(2, 2);
  ColumnChoices[0] = {1, 0b111, 0};
  ColumnChoices[1] = {0, 0b010, 0};
  const fw::INT_PTR result = Run([](CSettingDetailList& d) {
    // Both headings are clicked, rows 0 and 3, so each instrument has pending changes in the
    // dialog when it is cancelled.
    ClickImage(d, 0);
    ClickImage(d, 3);
    return fw::IDCANCEL;
  });
  EXPECT_EQ(result, fw::IDCANCEL);
  EXPECT_EQ(ColumnChoices[0].elements, 0b111);
  EXPECT_EQ(ColumnChoices[1].common, 0);
  EXPECT_EQ(ColumnChoices[1].elements, 0b010);
}

TEST_F(DetailList, TheDialogShrinksToItsRowsAndItsButtonsMoveAlong) {
  Configure(1, 2);
  ColumnChoices[0] = {1, 0b100, 0};
  Run([](CSettingDetailList& d) {
    // This is the template's full size in dialog units turned into pixels. With one instrument and
    // two elements the dialog must end up smaller both ways.
    const fw::RECT full = fw::DialogItemRect(0, 0, 244, 199);
    fw::RECT client;
    d.GetClientRect(&client);
    EXPECT_LT(client.right, full.right);
    EXPECT_LT(client.bottom, full.bottom);
    fw::RECT tree, last;
    d.Tree().GetClientRect(&tree);
    d.Tree().GetItemRect(d.Items().back(), &last, false);
    // The tree keeps a margin of 10 below its last row and, further down, 10 to the right of its
    // last column.
    EXPECT_EQ(tree.bottom - last.bottom, 10);
    int total = 0;
    for (int c = 0; c < d.Header().GetItemCount(); ++c) total += d.Tree().FitColumnWidth(c);
    EXPECT_EQ(tree.right - total, 10);
    // OK and Cancel moved with the edges and stay inside.
    const fw::Wnd* ok = d.GetDlgItem(fw::IDOK);
    fw::RECT r;
    ok->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates; they must be turned into the dialog's own before
    // they can be compared with its client area.
    d.ScreenToClient(&r);
    EXPECT_LE(r.right, client.right);
    EXPECT_LE(r.bottom, client.bottom);
    EXPECT_TRUE(d.GetWidget()->grab().save(uitest::screenshotDir() + QStringLiteral("/setting-detail-list.png")));
    return fw::IDCANCEL;
  });
}

TEST_F(DetailList, WithoutASettingInstrumentTheDialogDoesNotComeUp) {
  bool opened = false;
  // Configure is not called, so there is no instrument. DoModal must return -1 before the hook
  // runs; otherwise the script would set the flag and the result would be IDOK.
  EXPECT_EQ(Run([&](CSettingDetailList&) {
              opened = true;
              return fw::IDOK;
            }),
            -1);
  EXPECT_FALSE(opened);
}

TEST(ColumnChoice, MasksTurnIntoChoicesAndBack) {
  struct Case {
    std::uint32_t mask;
    int elements;
    ColumnChoice choice;
  };
  // In a mask bit 0 is the common column, bits 1 to 6 the elements and bit 7 the extra column. In
  // a choice's elements bit 0 means all instead: 0b0101 gives common 1 and elements 0b0100, with
  // bit 0 clear because only one of three is chosen.
  const Case cases[] = {
      {127, 6, {1, 0b1111111, 0}},   // AUTO: common and all six elements
      {255, 6, {1, 0b1111111, 1}},   // ALL: also bit 7
      {0b0101, 3, {1, 0b0100, 0}},   // element 2 only
      {0b10000000, 3, {0, 0, 1}},    // the extra bit alone
  };
  for (const Case& c : cases) {
    const ColumnChoice got = ColumnChoiceFromMask(c.mask, c.elements);
    EXPECT_EQ(got.common, c.choice.common) << c.mask;
    EXPECT_EQ(got.elements, c.choice.elements) << c.mask;
    EXPECT_EQ(got.extra, c.choice.extra) << c.mask;
    // The way back must drop the "all" bit and take bit 0 from common, so that each mask returns
    // unchanged.
    EXPECT_EQ(ColumnMaskFromChoice(got), c.mask);
  }
}

}  // namespace

}  // namespace detail_list_test
