// The search result dialog over given records: the filters, the OK rules
// and the Remote button, which switches a networked QXSim instrument to
// remote and back to local when the dialog closes.
#include <gtest/gtest.h>

#include "ConnectPaneSupport.h"
#include "framework/Messages.h"
#include "panes/CEquipmentSearchResult.h"
#include "../sim/SimHarness.h"
#include "search/SearchSupport.h"
#include "support/SimProcess.h"
#include "support/UsbTmcTree.h"
#include "support/WaitUntil.h"

namespace search_result_test_names {

using namespace panetest;

namespace {

std::vector<ConnectionSetting> Found() {
  return {NetRow("QX7300", 7, 0x7F170011, "NET0001"), NetRow("QX7300", 7, 0x7F170012, "NET0002"),
          NetRow("QX7300E", 14, 0x7F170013, "NET0003"), NetRow("QX600", 6, 0x7F170014, "NET0004"),
          NetRow("QX7300", 7, 0x7F170015, "NET0005"), [] {
            ConnectionSetting usb = NetRow("QX7300", 7, 0, "91K000009");
            usb.WireKind = 0;
            return usb;
          }()};
}

// Ticks the list items of these rows as a click on their check boxes does.
void Tick(CEquipmentSearchResult& d, std::initializer_list<int> rows) {
  CEquipmentResultList& list = d.List();
  for (int i = 0; i < list.GetItemCount(); ++i) {
    const int r = list.RowOfItem(i);
    if (std::find(rows.begin(), rows.end(), r) == rows.end()) continue;
    ClickCheckBox(list, i);
  }
}

// Ticks the rows of the instruments with these serial numbers.
void TickSerials(CEquipmentSearchResult& d, const QStringList& serials) {
  for (int r = 0; r < int(d.Rows.size()); ++r)
    if (serials.contains(d.Rows[size_t(r)].setting.Serial)) Tick(d, {r});
}

}  // namespace

TEST(SearchResult, OkRules) {
  struct Case {
    const char* name;
    std::vector<int> rows;
    int searchOption;
    int message;  // 0: none
    fw::INT_PTR result;
  };
  const Case cases[] = {
      {"two of one kind", {0, 4}, 0, 0, fw::IDOK},
      {"QX7300 and QX7300E", {0, 2}, 0, 20013, 0},
      {"kinds mixed with SearchOption 2", {0, 2}, 2, 0, fw::IDOK},
      {"five", {0, 1, 2, 3, 4}, 2, 20010, 0},
      {"two interfaces", {0, 5}, 0, 20012, 0},
      {"nothing", {}, 0, 0, fw::IDCANCEL},
  };
  for (const Case& c : cases) {
    PaneFixture f(c.searchOption);
    CEquipmentSearchResult dialog(Found());
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto& r = static_cast<CEquipmentSearchResult&>(d);
      for (int row : c.rows) Tick(r, {row});
      r.OnOK();
      return fw::INT_PTR(0);  // ends a dialog that stayed open
    });
    EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
    EXPECT_EQ(f.app.messages, c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.name;
    if (c.result == fw::IDOK) {
      int order = 0;
      for (const SearchResultRow& row : dialog.Rows)
        if (row.selected) {
          EXPECT_EQ(row.order, ++order) << c.name;
        }
      EXPECT_EQ(order, int(c.rows.size())) << c.name;
    }
  }
}

TEST(SearchResult, FiltersHideRowsButKeepTheirTicks) {
  PaneFixture f;
  CEquipmentSearchResult dialog(Found());
  fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    auto& r = static_cast<CEquipmentSearchResult&>(d);
    CEquipmentResultList& list = r.List();
    EXPECT_EQ(list.GetItemCount(), 6);
    // Sorted by model: the QX600 first; the interface and model boxes of what
    // is present are ticked and enabled, the others not.
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("QX600"));
    EXPECT_EQ(r.InterfaceMask, 0x3);
    EXPECT_TRUE(r.IsDlgButtonChecked(1500));
    EXPECT_FALSE(r.IsDlgButtonChecked(1501));
    Tick(r, {1});
    auto* ether = dynamic_cast<fw::Button*>(r.GetDlgItem(1500));
    ether->Click();  // hides the Ethernet rows
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.RowOfItem(0), 5);
    ether->Click();
    EXPECT_EQ(list.GetItemCount(), 6);
    for (int i = 0; i < list.GetItemCount(); ++i)
      EXPECT_EQ(list.GetCheck(i), list.RowOfItem(i) == 1) << i;
    return fw::IDCANCEL;
  });
  EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
}

TEST(SearchResult, RemoteButtonPutsTheInstrumentInRemoteUntilTheDialogCloses) {
  testsim::SimProcess sim({QStringLiteral("/EQ:QX7300"), QStringLiteral("/EQCOUNT:2"),
                           QStringLiteral("/BIND:127.23.0.21")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  PaneFixture f;
  std::vector<ConnectionSetting> found = {NetRow("QX7300", 7, 0x7F170015, "NET0001"),
                                          NetRow("QX7300", 7, 0x7F170016, "NET0002")};
  simtest::Client watch;
  ASSERT_TRUE(watch.connectTo("127.23.0.22", 5025));
  CEquipmentSearchResult dialog(found);
  fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    auto& r = static_cast<CEquipmentSearchResult&>(d);
    // The Remote button of row 1.
    CEquipmentResultList& list = r.List();
    for (int i = 0; i < list.GetItemCount(); ++i)
      if (list.RowOfItem(i) == 1) ClickCell(list, i, 4);
    EXPECT_EQ(r.Rows[1].remote, 1);
    EXPECT_EQ(watch.query(":COMM:REM?"), "1");
    EXPECT_TRUE(SaveScreenshot(r, QStringLiteral("search-result-remote")));
    return fw::IDCANCEL;
  });
  EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
  // The local message needs no reply: wait for it to arrive.
  EXPECT_TRUE(testwait::Until([&] { return watch.query(":COMM:REM?") == "0"; }))
      << "closing returns the instrument to local";
}

// A switch to remote that fails leaves the row's button up.
TEST(SearchResult, AFailedRemoteSwitchLeavesTheRowLocal) {
  PaneFixture f;
  CEquipmentSearchResult dialog({NetRow("QX7300", 7, 0x7F170029, "NET0009")});
  fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    auto& r = static_cast<CEquipmentSearchResult&>(d);
    ClickCell(r.List(), 0, 4);
    EXPECT_EQ(r.Rows[0].remote, 0);
    EXPECT_EQ(r.Callback(fw::WM_RESULTLIST_QUERY, 0, 0), 0);
    return fw::IDCANCEL;
  });
  dialog.DoModal();
}

// The pane's own search: five instruments on USB are more than the pane
// lists unasked, so the result dialog decides. What is ticked there becomes
// the pane's rows, sorted by model with only the first ticked; a cancelled
// dialog leaves the list empty and counts as finding nothing.
TEST(SearchResult, APaneSearchFindingFiveInstrumentsListsWhatTheDialogKeeps) {
  struct Instrument {
    const char* serial;
    const char* identification;
  };
  const Instrument found[] = {
      {"USB0001", "PELMORA,QX7304E,x,F2.41"}, {"USB0002", "PELMORA,QX7304,x,F2.41"},
      {"USB0003", "PELMORA,QX7304,x,F2.41"},  {"USB0004", "PELMORA,QX7301,x,F2.41"},
      {"USB0005", "PELMORA,QX7304,x,F2.41"},
  };
  struct Case {
    const char* name;
    QStringList ticked;  // empty: the dialog is cancelled
    QStringList rows;    // the pane's rows afterwards, in list order
    std::vector<int> messages;
  };
  const Case cases[] = {
      {"two ticked", {QStringLiteral("USB0002"), QStringLiteral("USB0004")},
       {QStringLiteral("USB0004"), QStringLiteral("USB0002")}, {}},
      {"cancelled", {}, {}, {517}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaneFixture f;
    std::vector<std::unique_ptr<searchtest::PtyInstrument>> instruments;
    for (int i = 0; i < 5; ++i) {
      instruments.push_back(std::make_unique<searchtest::PtyInstrument>(found[i].identification, "G6"));
      ASSERT_TRUE(instruments.back()->ok());
      testusb::AddUsbTmc(i, found[i].serial, instruments.back()->slave());
    }
    f.app.ConnectInterface = 0;
    CAssistantConnect& pane = f.Open();
    int listed = -1;
    std::vector<int> shown;
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      shown.push_back(d.GetTemplateId());
      if (d.GetTemplateId() != 395) return fw::IDCANCEL;
      auto& r = static_cast<CEquipmentSearchResult&>(d);
      listed = r.List().GetItemCount();
      if (c.ticked.isEmpty()) return fw::IDCANCEL;
      TickSerials(r, c.ticked);
      r.OnOK();
      return fw::IDCANCEL;  // ends a dialog that stayed open
    });
    f.Click(1025);
    EXPECT_EQ(shown, std::vector<int>{395});
    EXPECT_EQ(listed, 5);
    QStringList rows;
    for (const ConnectionSetting& row : pane.Rows()) rows << row.Serial;
    EXPECT_EQ(rows, c.rows);
    ASSERT_EQ(pane.List().GetItemCount(), int(c.rows.size()));
    for (int i = 0; i < pane.List().GetItemCount(); ++i) {
      EXPECT_EQ(pane.List().GetCheck(i), i == 0) << i;
      EXPECT_EQ(pane.Rows()[size_t(i)].Enable, i == 0) << i;
    }
    EXPECT_EQ(pane.Interface(), 0);
    EXPECT_EQ(f.app.messages, c.messages);
    EXPECT_EQ(f.cfg.GetEquipmentCount(), 0);
  }
}

}  // namespace search_result_test_names
