// Property sheets: pages made on first use, the OK / Apply / Cancel rules,
// the modified mark behind Apply, page changes that a page may refuse.
#include <gtest/gtest.h>

#include <QTabBar>

#include "UiTestSupport.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/PropertySheet.h"
#include "framework/ui/TabCtrl.h"

namespace property_sheet_test {

using namespace uitest;

namespace {

// This page is the taller one and the next is the wider one, 120 x 60 against 160 x 40 dialog
// units. Neither is largest both ways, so the layout test can tell the largest width and the
// largest height apart.
const fw::DlgTemplate kLevelPage{
    931,
    fw::WS_CHILD,
    120,
    60,
    "Level",
    {
        {1201, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 7, 7, 60, 14},
    },
};
const fw::DlgTemplate kColourPage{932, fw::WS_CHILD, 160, 40, "Colour", {}};

// A page that counts its calls and can refuse to be left or to apply.
class CountingPage : public fw::PropertyPage {
 public:
  explicit CountingPage(const fw::DlgTemplate& tpl) : fw::PropertyPage(tpl) {}
  // Both templates use this class, but only the level page has the edit control 1201, so the
  // exchange is skipped for the colour page.
  void DoDataExchange(fw::DataExchange* pDX) override {
    if (GetTemplateId() == kLevelPage.id) fw::DDX_Text(pDX, 1201, level);
  }
  bool OnInitDialog() override {
    ++inits;
    return fw::PropertyPage::OnInitDialog();
  }
  bool OnSetActive() override {
    ++activations;
    return true;
  }
  // A refusal stops before the base class is asked.
  bool OnKillActive() override { return !refuseLeave && fw::PropertyPage::OnKillActive(); }
  // The call is counted before the answer is decided, so a refused apply counts as well; the "ok
  // refused by a page" case relies on that.
  bool OnApply() override {
    ++applies;
    return !refuseApply && fw::PropertyPage::OnApply();
  }
  void OnCancel() override { ++cancels; }
  int level = 5;
  int inits = 0, activations = 0, applies = 0, cancels = 0;
  bool refuseLeave = false, refuseApply = false;
};

// Stands in for the user while a modal dialog runs: the hook gets the dialog from DoModal and
// drives it. A value returned by the hook ends the run with that result, while std::nullopt leaves
// the result to the buttons pressed. The destructor removes the hook, which matters because the
// hooks capture locals of the test by reference.
struct ModalScript {
  explicit ModalScript(fw::ModalHook hook) { fw::SetModalHook(std::move(hook)); }
  ~ModalScript() { fw::SetModalHook(nullptr); }
};

// Sends what a clicked button sends: its id in the low word and BN_CLICKED in the high word. The
// message is handled before the call returns, so the effects can be checked right after it.
void press(fw::Dialog& dlg, int id) { dlg.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::BN_CLICKED), 0); }

// Looks the button up in the live dialog and dereferences it unchecked, so call it only from
// within the modal hook.
bool applyEnabled(fw::Dialog& dlg) { return dlg.GetDlgItem(fw::ID_APPLY_NOW)->IsWindowEnabled(); }

}  // namespace

TEST(UiPropertySheet, ButtonsApplyTheShownPagesOrCancelThem) {
  struct Case {
    const char* name;
    int start;
    bool visitOther;    // show the other page and come back before the button
    bool refuseSecond;  // page 1 refuses OnApply
    int button;
    int then;  // a second button, 0 for none
    fw::INT_PTR result;
    // Expected calls of OnApply and OnCancel, for page 0 (level) and page 1 (colour).
    int applies0, applies1, cancels0, cancels1;
  };
  // A page that was never shown gets neither call: OK on the start page applies page 0 only, and
  // Cancel from page 1 without a visit leaves page 0 at 0. In the refused case both pages are
  // asked to apply, page 1 says no, and the following Cancel then reaches both, which gives 1, 1,
  // 1, 1.
  const Case cases[] = {
      {"ok on the start page", 0, false, false, fw::IDOK, 0, fw::IDOK, 1, 0, 0, 0},
      {"ok after both pages", 0, true, false, fw::IDOK, 0, fw::IDOK, 1, 1, 0, 0},
      {"ok refused by a page", 0, true, true, fw::IDOK, fw::IDCANCEL, fw::IDCANCEL, 1, 1, 1, 1},
      {"apply then cancel", 0, true, false, fw::ID_APPLY_NOW, fw::IDCANCEL, fw::IDCANCEL, 1, 1, 1, 1},
      {"cancel", 1, true, false, fw::IDCANCEL, 0, fw::IDCANCEL, 0, 0, 1, 1},
      {"cancel before the other page", 1, false, false, fw::IDCANCEL, 0, fw::IDCANCEL, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh pages for each case start the counters at zero. The sheet is given pointers to them,
    // so they are declared before it and outlive it.
    CountingPage level(kLevelPage), colour(kColourPage);
    colour.refuseApply = c.refuseSecond;
    fw::PropertySheet sheet(QStringLiteral("Setup"), nullptr, c.start);
    sheet.AddPage(&level);
    sheet.AddPage(&colour);
    ModalScript script([&](fw::Dialog& dlg) -> std::optional<fw::INT_PTR> {
      EXPECT_EQ(&dlg, &sheet);
      EXPECT_EQ(sheet.GetActiveIndex(), c.start);
      if (c.visitOther) {
        // With two pages, 1 - start is the other one. Coming back means that the button is pressed
        // from the start page with both pages made.
        EXPECT_TRUE(sheet.SetActivePage(1 - c.start));
        EXPECT_TRUE(sheet.SetActivePage(c.start));
      }
      press(dlg, c.button);
      if (c.refuseSecond) {
        // OK was pressed on page 0, so the sheet itself moved to page 1 when that page refused. It
        // also stayed open, which lets the second button below still work.
        EXPECT_EQ(sheet.GetActiveIndex(), 1);  // the refusing page is shown
      }
      if (c.then) press(dlg, c.then);
      return std::nullopt;
    });
    EXPECT_EQ(sheet.DoModal(), c.result);
    EXPECT_EQ(level.applies, c.applies0);
    EXPECT_EQ(colour.applies, c.applies1);
    EXPECT_EQ(level.cancels, c.cancels0);
    EXPECT_EQ(colour.cancels, c.cancels1);
    // The window is gone once DoModal returns, while the page objects and their counters live on.
    EXPECT_EQ(sheet.GetWidget(), nullptr);
  }
}

TEST(UiPropertySheet, TabsStartPageFontAndLayout) {
  CountingPage level(kLevelPage), colour(kColourPage);
  // Replaces the template's "Colour" as the tab text; the level page sets no caption and shows its
  // template title.
  colour.SetCaption(QStringLiteral("Colours"));
  fw::PropertySheet sheet(QStringLiteral("Setup"), nullptr, 1);
  sheet.AddPage(&level);
  sheet.AddPage(&colour);
  ModalScript script([&](fw::Dialog& dlg) -> std::optional<fw::INT_PTR> {
    fw::TabCtrl* tab = sheet.GetTabControl();
    EXPECT_EQ(dlg.GetWindowText(), QStringLiteral("Setup"));
    EXPECT_EQ(tab->GetItemCount(), 2);
    EXPECT_EQ(tab->GetItemText(0), QStringLiteral("Level"));
    EXPECT_EQ(tab->GetItemText(1), QStringLiteral("Colours"));
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_EQ(sheet.GetActivePage(), &colour);
    EXPECT_EQ(level.GetWidget(), nullptr);  // made only when first shown
    EXPECT_EQ(colour.inits, 1);
    EXPECT_EQ(sheet.GetSheetFont(), fw::DialogFont());
    // The page fills the largest page's area inside the tab control; the
    // buttons sit below the tabs, inside the sheet.
    const QRect page = colour.GetWidget()->geometry();
    // The width 160 comes from this page and the height 60 from the level page, although this
    // page's own template is only 40 high.
    EXPECT_EQ(page.size(), QSize(fw::DluToPixelX(160), fw::DluToPixelY(60)));
    EXPECT_TRUE(tab->GetWidget()->rect().contains(page));
    const QRect tabRect = tab->GetWidget()->geometry();
    for (int id : {fw::IDOK, fw::IDCANCEL, fw::ID_APPLY_NOW}) {
      const QRect b = dlg.GetDlgItem(id)->GetWidget()->geometry();
      // QRect::bottom() is the last row inside the rectangle, so a greater top means that the two
      // do not overlap.
      EXPECT_GT(b.top(), tabRect.bottom()) << id;
      EXPECT_TRUE(dlg.GetWidget()->rect().contains(b)) << id;
    }
    return fw::IDCANCEL;
  });
  EXPECT_EQ(sheet.DoModal(), fw::IDCANCEL);
}

TEST(UiPropertySheet, SetModifiedDrivesApplyAndApplyStoresAndStays) {
  CountingPage level(kLevelPage), colour(kColourPage);
  fw::PropertySheet sheet(QStringLiteral("Setup"));
  sheet.AddPage(&level);
  sheet.AddPage(&colour);
  int boxes = 0;
  // Counts the message boxes and answers them with OK, so that the bad input below cannot leave
  // the test waiting for a user.
  MessageBoxScript box([&](const fw::MessageBoxRequest&) {
    ++boxes;
    return fw::IDOK;
  });
  ModalScript script([&](fw::Dialog& dlg) -> std::optional<fw::INT_PTR> {
    EXPECT_FALSE(applyEnabled(dlg));
    level.SetModified(true);
    EXPECT_TRUE(applyEnabled(dlg));
    level.SetModified(false);
    EXPECT_FALSE(applyEnabled(dlg));
    // Without an argument the page is marked as modified. The mark is needed again here so that
    // the checks after the press show that applying clears it.
    level.SetModified();
    // This changes only the edit control; the member keeps 5 until the exchange stores the 42.
    level.SetDlgItemText(1201, QStringLiteral("42"));
    press(dlg, fw::ID_APPLY_NOW);
    EXPECT_EQ(level.level, 42);  // stored by the page
    EXPECT_FALSE(level.IsModified());
    EXPECT_FALSE(applyEnabled(dlg));
    // A headless run need not have a visible window, so visibility is required only otherwise.
    EXPECT_TRUE(dlg.GetWidget()->isVisible() || fw::IsHeadless());  // still open
    EXPECT_EQ(level.applies, 1);
    // Bad input: the page's exchange refuses, nothing is applied.
    level.SetDlgItemText(1201, QStringLiteral("x"));
    // "x" is no number, so the exchange fails before OnApply is reached: the count stays at the 1
    // of the successful press above.
    EXPECT_FALSE(sheet.ApplyNow());
    EXPECT_EQ(level.applies, 1);
    EXPECT_EQ(boxes, 1);  // the exchange told the user
    return fw::IDCANCEL;
  });
  EXPECT_EQ(sheet.DoModal(), fw::IDCANCEL);
}

TEST(UiPropertySheet, APageMayRefuseToBeLeftByCodeOrByTheTabs) {
  CountingPage level(kLevelPage), colour(kColourPage);
  fw::PropertySheet sheet(QStringLiteral("Setup"));
  sheet.AddPage(&level);
  sheet.AddPage(&colour);
  ModalScript script([&](fw::Dialog&) -> std::optional<fw::INT_PTR> {
    // The tab bar inside the tab control takes the keys, so a key sent to it changes the tab the
    // way a user does.
    QTabBar* bar = sheet.GetTabControl()->GetWidget()->findChild<QTabBar*>();
    level.refuseLeave = true;
    EXPECT_FALSE(sheet.SetActivePage(1));
    userKey(bar, Qt::Key_Right);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // The key acts on the tab bar itself, so after a refusal the selected tab must also agree with
    // the page that is still shown.
    EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 0);
    // The refusal comes before the target page is made, so a refused change leaves no window
    // behind.
    EXPECT_EQ(colour.GetWidget(), nullptr);
    level.refuseLeave = false;
    userKey(bar, Qt::Key_Right);  // the user's tab change
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(colour.activations, 1);
    // isVisibleTo asks whether the page would show if the sheet did, so the check does not depend
    // on the sheet being on screen.
    EXPECT_TRUE(colour.GetWidget()->isVisibleTo(sheet.GetWidget()));
    EXPECT_FALSE(level.GetWidget()->isVisibleTo(sheet.GetWidget()));
    EXPECT_TRUE(sheet.SetActivePage(&level));
    // The first activation was the sheet opening on this page, the second is this return to it.
    EXPECT_EQ(level.activations, 2);
    EXPECT_EQ(level.inits, 1);  // made once
    // Leaves the colour page active, both for the cancel sent from inside it and for the index
    // checked after the run.
    EXPECT_TRUE(sheet.SetActivePage(1));
    // Escape inside a page cancels the sheet.
    press(colour, fw::IDCANCEL);
    return std::nullopt;
  });
  EXPECT_EQ(sheet.DoModal(), fw::IDCANCEL);
  EXPECT_EQ(level.cancels, 1);
  EXPECT_EQ(level.GetWidget(), nullptr);
  EXPECT_EQ(sheet.GetActiveIndex(), 1);  // the next run starts on the last page shown
}

TEST(UiPropertySheet, HeadlessWithoutAScriptIsCancelledAndNoPagesIsAnError) {
  CountingPage level(kLevelPage);
  fw::PropertySheet sheet(QStringLiteral("Setup"), nullptr, 7);  // out of range: page 0
  sheet.AddPage(&level);
  // Taking the records also empties them, so the single record expected below belongs to this run
  // and not to an earlier test.
  fw::TakeModalRecords();
  // With no hook set, a headless run ends as cancelled instead of waiting. The start page is still
  // made, as its count of 1 shows.
  EXPECT_EQ(sheet.DoModal(), fw::IDCANCEL);
  EXPECT_EQ(level.inits, 1);
  EXPECT_EQ(level.applies, 0);
  const auto runs = fw::TakeModalRecords();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].how, QStringLiteral("default"));

  fw::PropertySheet empty(QStringLiteral("Empty"));
  // A sheet without pages fails with -1, which differs from the button ids a normal run returns.
  EXPECT_EQ(empty.DoModal(), -1);
}

}  // namespace property_sheet_test
