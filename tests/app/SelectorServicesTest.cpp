// What the application installs for the libraries below it and takes out
// again: the wait dialog (the panes' dialog) and the setting window's one
// target lookup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "StartupTestSupport.h"
#include "base/AppServices.h"
#include "base/WaitDialog.h"
#include "framework/ui/Wnd.h"
#include "panels/selectors/CSettingTarget.h"
#include "panes/CDlgWait.h"
#include "support/FakeEquipment.h"
#include "support/RegistryEdit.h"
#include "views/CTriggerSettingsDlg.h"

namespace {

// Goes from each top-level Qt widget back to its framework window, so a CDlgWait that exists but
// is hidden does not count as shown.
bool waitDialogShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (dynamic_cast<CDlgWait*>(fw::Wnd::FromWidget(w)) && w->isVisible()) return true;
  return false;
}

}  // namespace

TEST(SelectorServices, TheApplicationInstallsTheWaitDialogAndTheTargetLookupForItsLife) {
  FakeEquipment eq(QStringLiteral("eq1"));
  eq.Value(QStringLiteral("GetElementNum"), 3);
  fw::Wnd owner;
  ASSERT_TRUE(owner.Create(0, fw::RECT{0, 0, 200, 100}, nullptr, 0, QStringLiteral("owner")));
  CSettingTarget page;
  {
    // Held by pointer in an inner block, so the application ends at the closing brace while page
    // and owner live on for the checks after it.
    auto app = std::make_unique<CPelmoraApp>();
    registrytest::EditEntry(app->GetConfigData(), 0, [&](EquipmentEntry& e) {
      e.EqID = 7;
      e.Equipment = &eq;
    });
    page.equipmentCount = 1;
    page.elementCount = 3;
    ASSERT_TRUE(page.CreatePage(&owner));
    page.Button(3).button.Click();  // W1, EL3
    EXPECT_EQ(AppServices::Get().ActiveSettingTarget(), std::make_pair(1, 3));
    // The same click reads as 1 in the pair above and as 0 here.
    EXPECT_EQ(CTriggerSettingsDlg::TargetEquipment(), 0);

    std::unique_ptr<WaitDialog> wait = MakeWaitDialog(QStringLiteral("Loading"), owner.GetSafeHwnd());
    bool shown = false;
    // Queued before Run, which returns only after End; the 1 given to End comes back as Run's
    // result.
    QTimer::singleShot(0, [&] {
      shown = waitDialogShown();
      wait->End(1);
    });
    EXPECT_EQ(wait->Run(), 1);
    EXPECT_TRUE(shown);
    // Entry 0 points at eq, a local of this test, so the entries are dropped while both still
    // exist.
    app->GetConfigData().DropEquipmentEntries();
  }
  // Gone with the application: the page no longer answers.
  EXPECT_EQ(AppServices::Get().ActiveSettingTarget(), std::make_pair(0, 0));
  std::unique_ptr<WaitDialog> windowless = MakeWaitDialog(QStringLiteral("x"));
  // Starts true, so the final check passes only if the callback ran and found no visible dialog.
  bool shown = true;
  QTimer::singleShot(0, [&] {
    shown = waitDialogShown();
    windowless->End(1);
  });
  windowless->Run();
  EXPECT_FALSE(shown);
  page.DestroyWindow();
  owner.DestroyWindow();
}
