// The model boxes of the search windows as the program's drivers register
// them: each family's boxes stand where they always stood in both windows,
// under their captions, and hold the kinds they always held; the manual
// search window's entries follow what the ticked boxes' instruments need,
// and the connect pane starts from every box that window offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "ConnectPaneSupport.h"
#include "framework/ui/Button.h"
#include "instrument/CEquipment.h"
#include "panes/CEquipmentManualSearch.h"
#include "panes/CEquipmentSearchResult.h"

namespace search_filter_boxes_test {

using namespace panetest;

namespace {

const fw::DlgItem* Item(const fw::DlgTemplate& tpl, int id) {
  const auto it = std::find_if(tpl.items.begin(), tpl.items.end(), [&](const fw::DlgItem& i) { return i.id == id; });
  return it == tpl.items.end() ? nullptr : &*it;
}

}  // namespace

// The filter index of every kind: the box of its family and edition; the
// settings-only models, the power scope and no model have none.
TEST(SearchFilterBoxes, EveryKindIsInTheBoxOfItsFamilyAndEdition) {
  const int expected[20] = {-1, -1, 4, 4, 3, 3, 2, 1, 0, 9, 9, 8, 8, 7, 6, 5, -1, 10, 11, -1};
  for (int kind = 0; kind < 20; ++kind) EXPECT_EQ(expected[kind], CEquipment::GetModelFilterIndex(kind)) << kind;
}

// Both windows show the twelve boxes in two rows of six, in the frame the
// window has always had; the manual search window makes the QX600E's box
// hidden.
TEST(SearchFilterBoxes, BothWindowsShowTheFamiliesBoxesWhereTheyAlwaysStood) {
  struct Case {
    int id;
    const char* caption;
    int row, column;
    bool inManualSearch;
  };
  const Case boxes[] = {
      {1504, "QX8500", 0, 0, true},  {1505, "QX7300", 0, 1, true},  {1506, "QX600", 0, 2, true},
      {1507, "QX420", 0, 3, true},   {1508, "QX410", 0, 4, true},   {1540, "QX9600", 0, 5, true},
      {1527, "QX8500E", 1, 0, true}, {1528, "QX7300E", 1, 1, true}, {1529, "QX600E", 1, 2, false},
      {1530, "QX420E", 1, 3, true},  {1531, "QX410E", 1, 4, true},  {2027, "QX7300R", 1, 5, true},
  };
  struct Window {
    const char* name;
    const fw::DlgTemplate& tpl;
    int pitch, width, height, firstBelow, belowTop;
    bool manual;
  };
  const Window windows[] = {
      {"manual search", CEquipmentManualSearch::Template(), 51, 50, 268, 32842, 73, true},
      {"result", CEquipmentSearchResult::Template(), 56, 55, 250, 1509, 73, false},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    EXPECT_EQ(w.height, w.tpl.cy);
    const fw::DlgItem* frame = Item(w.tpl, 1503);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(31, frame->y);
    EXPECT_EQ(38, frame->cy);
    ASSERT_NE(nullptr, Item(w.tpl, w.firstBelow));
    EXPECT_EQ(w.belowTop, Item(w.tpl, w.firstBelow)->y);
    // The boxes follow the frame row by row.
    const auto first =
        std::find_if(w.tpl.items.begin(), w.tpl.items.end(), [](const fw::DlgItem& i) { return i.id == 1503; }) + 1;
    for (std::size_t n = 0; n < std::size(boxes); ++n) {
      const Case& c = boxes[n];
      SCOPED_TRACE(c.caption);
      ASSERT_LT(std::size_t(first - w.tpl.items.begin()) + n, w.tpl.items.size());
      const fw::DlgItem& item = first[std::ptrdiff_t(n)];
      EXPECT_EQ(c.id, item.id);
      EXPECT_EQ(fw::CtlKind::CheckBox, item.kind);
      EXPECT_EQ(std::string_view(c.caption), std::string_view(item.text));
      EXPECT_EQ(14 + c.column * w.pitch, item.x);
      EXPECT_EQ(41 + c.row * 13, item.y);
      EXPECT_EQ(w.width, item.cx);
      EXPECT_EQ(10, item.cy);
      const bool shown = c.inManualSearch || !w.manual;
      EXPECT_EQ(shown ? fw::WS_TABSTOP : fw::DLG_HIDDEN, item.style);
    }
  }
}

// The USB entries serve the boxes whose instruments are looked for by their
// USB numbers (the QX8500's), the RS-232 entries the boxes whose
// instruments answer on RS-232 (the QX410 family's and the QX8500's); a
// search over USB needs no entry.
TEST(SearchFilterBoxes, TheManualSearchEntriesServeWhatTheTickedBoxesNeed) {
  struct Case {
    const char* name;
    std::uint32_t interfaces, models;
    bool usb, rs232, search;
  };
  const Case cases[] = {
      {"USB, QX7300", 1, 1u << 1, false, false, true},
      {"USB, QX8500E", 1, 1u << 5, true, false, true},
      {"RS-232, QX9600", 8, 1u << 10, false, false, false},
      {"RS-232, QX420E", 8, 1u << 8, false, true, true},
      {"RS-232, QX8500", 8, 1u << 0, false, true, true},
      {"RS-232, QX600E given by the caller", 8, 1u << 7, false, false, false},
      {"USB and RS-232, nothing ticked", 9, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaneFixture f;
    CEquipmentManualSearch dialog;
    dialog.Params.InterfaceMask = c.interfaces;
    dialog.Params.ModelMask = c.models;
    bool usb = false, rs232 = false, search = false;
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      usb = d.GetDlgItem(1534)->IsWindowEnabled();
      rs232 = d.GetDlgItem(1521)->IsWindowEnabled();
      search = d.GetDlgItem(1025)->IsWindowEnabled();
      dynamic_cast<fw::Button*>(d.GetDlgItem(fw::IDOK))->Click();
      return std::nullopt;
    });
    EXPECT_EQ(8, dialog.DoModal());
    EXPECT_EQ(c.usb, usb);
    EXPECT_EQ(c.rs232, rs232);
    EXPECT_EQ(c.search, search);
    EXPECT_EQ(c.models, dialog.Params.ModelMask) << "Close keeps the boxes as they were";
  }
}

// The connect pane's manual search starts from every box the manual search
// window offers: all twelve but the QX600E's.
TEST(SearchFilterBoxes, TheConnectPaneStartsFromEveryBoxTheManualSearchOffers) {
  PaneFixture f;
  CAssistantConnect& pane = f.Open();
  EXPECT_EQ(0xFFFu & ~0x80u, pane.SearchParams().ModelMask);
}

}  // namespace search_filter_boxes_test
