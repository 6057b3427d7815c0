// UpdateData over the exchange table: members to controls and back, radio
// groups, combo indexes, numbers that do not parse.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace data_exchange_test_names {

using namespace uitest;

// Checks the two directions of UpdateData: false copies a dialog's members into its controls, true
// reads the controls back into the members. Each test creates the dialog under a host window
// first, since the controls must exist before anything can be exchanged. The first test uses the
// shared panel with a radio group, edits and a combo. The other two use a small dialog with its
// own exchange table, to pin down how numbers are formatted, parsed and refused.
TEST(UiDataExchange, UpdateDataRoundTripsEveryKindOfMember) {
  HostWindow host;
  ScalingPanel panel(&host);
  ASSERT_TRUE(panel.Create());
  auto* combo = static_cast<fw::ComboBox*>(panel.GetDlgItem(1532));
  for (const char* preset : {"KS65", "KS250", "Others"}) combo->AddString(QString::fromLatin1(preset));

  // A radio group's member is the zero-based place in the group: 0 is 1066 and 1 is 1067, so 1
  // must check 1067 and leave 1066 clear.
  panel.ScalingIndex = 1;
  panel.VTText = QStringLiteral("12.5000");
  panel.PresetIndex = 2;
  ASSERT_TRUE(panel.UpdateData(false));
  EXPECT_EQ(panel.IsDlgButtonChecked(1066), static_cast<fw::UINT>(fw::BST_UNCHECKED));
  EXPECT_EQ(panel.IsDlgButtonChecked(1067), static_cast<fw::UINT>(fw::BST_CHECKED));
  EXPECT_EQ(panel.GetDlgItemText(1061), QStringLiteral("12.5000"));
  EXPECT_EQ(combo->GetCurSel(), 2);

  // The user changes the controls; UpdateData(TRUE) reads them back.
  userClick(panel.GetDlgItem(1066)->GetWidget());
  panel.SetDlgItemText(1074, QStringLiteral("3"));
  combo->SetCurSel(0);
  ASSERT_TRUE(panel.UpdateData(true));
  EXPECT_EQ(panel.ScalingIndex, 0);
  EXPECT_EQ(panel.CTText, QStringLiteral("3"));
  EXPECT_EQ(panel.PresetIndex, 0);

  // -1 leaves no radio button of the group checked, and reads back as -1.
  panel.ScalingIndex = -1;
  panel.PresetIndex = -1;
  panel.UpdateData(false);
  EXPECT_EQ(panel.GetCheckedRadioButton(1066, 1067), 0);
  EXPECT_EQ(combo->GetCurSel(), -1);
  // 5 is neither the old value nor a valid index, so the -1 below can only have come from reading
  // the controls.
  panel.ScalingIndex = 5;
  panel.UpdateData(true);
  EXPECT_EQ(panel.ScalingIndex, -1);
}

namespace {
class NumberDialog : public fw::Dialog {
 public:
  using fw::Dialog::Dialog;
  // One table serves both directions; pDX carries the direction, so a control is listed once.
  void DoDataExchange(fw::DataExchange* pDX) override {
    fw::DDX_Check(pDX, 40, checked);
    fw::DDX_Text(pDX, 41, count);
    fw::DDX_Text(pDX, 42, ratio);
  }
  int checked = 0;
  int count = 0;
  double ratio = 0;
};
const fw::DlgTemplate kNumbers{
    910,
    fw::WS_CHILD,
    120,
    60,
    nullptr,
    {
        {40, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "on", 0, 0, 40, 10},
        {41, fw::CtlKind::Edit, fw::WS_TABSTOP, nullptr, 0, 12, 40, 12},
        {42, fw::CtlKind::Edit, fw::WS_TABSTOP, nullptr, 0, 26, 40, 12},
    },
};
}  // namespace

TEST(UiDataExchange, NumbersAreWrittenAndReadInCConventions) {
  HostWindow host;
  NumberDialog dlg(kNumbers, &host);
  ASSERT_TRUE(dlg.Create());
  dlg.checked = fw::BST_CHECKED;
  dlg.count = -42;
  dlg.ratio = 0.1;
  dlg.UpdateData(false);
  EXPECT_EQ(dlg.GetDlgItemText(41), QStringLiteral("-42"));
  EXPECT_EQ(dlg.GetDlgItemText(42), QStringLiteral("0.1"));
  // Blanks around the number and an exponent are accepted: " 2.5e3 " reads as 2500.
  dlg.SetDlgItemText(42, QStringLiteral(" 2.5e3 "));
  dlg.CheckDlgButton(40, fw::BST_UNCHECKED);
  ASSERT_TRUE(dlg.UpdateData(true));
  EXPECT_DOUBLE_EQ(dlg.ratio, 2500.0);
  EXPECT_EQ(dlg.checked, fw::BST_UNCHECKED);
}

TEST(UiDataExchange, ATextThatIsNotANumberFailsWithAMessageAndKeepsTheMember) {
  HostWindow host;
  NumberDialog dlg(kNumbers, &host);
  ASSERT_TRUE(dlg.Create());
  // Answers each message box with OK, so the failing UpdateData calls below need no user.
  MessageBoxScript script([](const fw::MessageBoxRequest&) { return fw::IDOK; });
  dlg.count = 7;
  dlg.UpdateData(false);
  // A trailing letter, no digits at all, a comma, and a number above the int maximum of
  // 2147483647.
  for (const char* bad : {"12x", "", "1,5", "99999999999"}) {
    dlg.SetDlgItemText(41, QString::fromLatin1(bad));
    EXPECT_FALSE(dlg.UpdateData(true)) << bad;
    EXPECT_EQ(dlg.count, 7) << bad;
  }
  const auto boxes = fw::TakeMessageBoxRecords();
  // One box for each of the four bad texts; the assertion also guards the index below.
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].request.text, QStringLiteral("Please enter an integer."));
}

}  // namespace data_exchange_test_names
