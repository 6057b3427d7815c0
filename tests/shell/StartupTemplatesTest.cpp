// The dialog templates of the panes and the shell are in the window layer's
// table once start-up has registered them, also when nothing else in the
// program names the file that defines them.
#include <gtest/gtest.h>

#include "framework/ui/Dialog.h"
#include "framework/ui/DialogTemplate.h"
#include "panes/PaneDialogTemplates.h"
#include "shell/ShellWindowClasses.h"

TEST(StartupTemplates, EveryTemplateOfThePanesAndTheShellIsFoundByItsId) {
  RegisterPaneDialogTemplates();
  RegisterWindowClasses();
  struct Case {
    int id;
    const char* window;
  };
  for (const Case& c : {Case{100, "about box"}, Case{146, "exit pane"}, Case{394, "search wait dialog"},
                        Case{383, "demo start dialog"}}) {
    const fw::DlgTemplate* tpl = fw::FindDialogTemplate(c.id);
    ASSERT_NE(tpl, nullptr) << c.window;
    EXPECT_EQ(tpl->id, c.id) << c.window;
    EXPECT_FALSE(tpl->items.empty()) << c.window;
  }
  // A dialog made by its id alone opens from the registered template.
  fw::Dialog about(100);
  ASSERT_TRUE(about.Create());
  EXPECT_NE(about.GetDlgItem(1761), nullptr);
  about.DestroyWindow();
}
