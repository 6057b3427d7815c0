// Modal dialogs: a scripted run through the hook, and the headless answer.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace modal_dialog_test {

using namespace uitest;

namespace {

// The controls keep a margin of 7 in the width of 160: the edit ends at 7 + 146 = 153 and Cancel
// at 103 + 50 = 153.
const fw::DlgTemplate kAsk{
    920,
    fw::DS_MODALFRAME,
    160,
    70,
    "Comment",
    {
        {1001, fw::CtlKind::Static, 0, "Comment", 7, 7, 60, 8},
        {1002, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 7, 18, 146, 14},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_TABSTOP, "OK", 49, 48, 50, 14},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 103, 48, 50, 14},
    },
};

class CommentDialog : public fw::Dialog {
 public:
  explicit CommentDialog(fw::Wnd* parent = nullptr) : fw::Dialog(kAsk, parent) {}
  QString GetClassName() const override { return QStringLiteral("CCommentDlg"); }
  // This one line serves both directions: the member fills the edit when the dialog starts, and
  // the edit fills the member on OK.
  void DoDataExchange(fw::DataExchange* pDX) override { fw::DDX_Text(pDX, 1002, comment); }
  bool OnInitDialog() override {
    // Counted across runs and not reset, so showing the same object twice gives 2.
    ++initialised;
    return fw::Dialog::OnInitDialog();
  }
  QString comment;
  int initialised = 0;
};

struct ModalScript {
  explicit ModalScript(fw::ModalHook hook) {
    // Drops records left by earlier tests, so a test can expect exactly its own runs.
    fw::TakeModalRecords();
    fw::SetModalHook(std::move(hook));
  }
  ~ModalScript() { fw::SetModalHook(nullptr); }
};

}  // namespace

TEST(UiModalDialog, AScriptFillsTheDialogAndPressesOk) {
  ModalScript script([](fw::Dialog& dlg) -> std::optional<fw::INT_PTR> {
    EXPECT_EQ(dlg.GetDlgItemText(1002), QStringLiteral("first"));  // OnInitDialog loaded the member
    dlg.SetDlgItemText(1002, QStringLiteral("second"));
    // Presses the real button, so the dialog ends through its own OK path. The empty answer
    // returned next leaves that result in force.
    static_cast<fw::Button*>(dlg.GetDlgItem(fw::IDOK))->Click();
    return std::nullopt;
  });
  CommentDialog dlg;
  dlg.comment = QStringLiteral("first");
  EXPECT_EQ(dlg.DoModal(), fw::IDOK);
  EXPECT_EQ(dlg.comment, QStringLiteral("second"));  // OnOK ran UpdateData(TRUE)
  // With the window destroyed, the member is the only place left to read the text from.
  EXPECT_EQ(dlg.GetWidget(), nullptr);               // the window is gone
  const auto runs = fw::TakeModalRecords();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].templateId, 920);
  EXPECT_EQ(runs[0].className, QStringLiteral("CCommentDlg"));
  EXPECT_EQ(runs[0].result, fw::IDOK);
}

TEST(UiModalDialog, AScriptAnswerEndsTheDialogAndEscapeCancels) {
  {
    // A returned value ends the run without any button: the template has no Retry, yet DoModal
    // gives IDRETRY.
    ModalScript script([](fw::Dialog&) -> std::optional<fw::INT_PTR> { return fw::IDRETRY; });
    CommentDialog dlg;
    EXPECT_EQ(dlg.DoModal(), fw::IDRETRY);
  }
  {
    ModalScript script([](fw::Dialog& dlg) -> std::optional<fw::INT_PTR> {
      // The key goes to the edit, not to the dialog itself, and still cancels it.
      userKey(dlg.GetDlgItem(1002)->GetWidget(), Qt::Key_Escape, QStringLiteral("\x1b"));
      return std::nullopt;
    });
    CommentDialog dlg;
    dlg.comment = QStringLiteral("kept");
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(dlg.comment, QStringLiteral("kept"));
  }
}

TEST(UiModalDialog, WithoutAScriptOrADisplayADialogIsCancelledAfterItsInitialisation) {
  // No ModalScript is made here, so the old records are dropped by hand.
  fw::TakeModalRecords();
  CommentDialog dlg;
  EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
  // Initialisation has run even though nobody could answer the dialog.
  EXPECT_EQ(dlg.initialised, 1);
  const auto runs = fw::TakeModalRecords();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].how, QStringLiteral("default"));
  // The same dialog object can be shown again.
  EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
  EXPECT_EQ(dlg.initialised, 2);
}

}  // namespace modal_dialog_test
