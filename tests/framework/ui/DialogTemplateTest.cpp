// Dialogs built from templates: pixel rectangles from dialog units, tab
// order, radio groups, the factory map, and a screenshot of template 402.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QRadioButton>

#include "UiTestSupport.h"
#include "framework/ui/SpinButton.h"

namespace dialog_template_test_names {

using namespace uitest;

namespace {

// Creates dialogs from templates and checks what comes out: pixel rectangles, tab order, radio
// groups, the classes chosen for controls, and template lookup by id. Control rectangles are read
// in screen coordinates and mapped into the parent's client area, so they can be compared with the
// converted template units. Templates and control classes are registered for the whole process, so
// ids used here must not clash with those of other tests. Factories have to be in place before a
// dialog is created, because creation is what builds the controls.
fw::RECT rectInParent(fw::Wnd* control, fw::Wnd* parent) {
  fw::RECT r;
  control->GetWindowRect(&r);
  parent->ScreenToClient(&r);
  return r;
}

}  // namespace

// Horizontal units are multiplied by 6/4 and vertical ones by 13/8. For 3 that gives 4.5 and
// 4.875, both 5; for -3 the halves go away from zero as well, so -4.5 becomes -5.
TEST(UiDialogUnits, ConvertWithFixedBaseUnitsRoundingHalfAwayFromZero) {
  struct Case {
    int dlu, x, y;
  } cases[] = {{0, 0, 0}, {3, 5, 5}, {1, 2, 2}, {2, 3, 3}, {4, 6, 7}, {8, 12, 13}, {190, 285, 309}, {-3, -5, -5}};
  for (const Case& c : cases) {
    EXPECT_EQ(fw::DluToPixelX(c.dlu), c.x) << c.dlu;
    EXPECT_EQ(fw::DluToPixelY(c.dlu), c.y) << c.dlu;
  }
  // Each edge converts on its own: width comes from right - left.
  const fw::RECT r = fw::DialogItemRect(3, 0, 190, 18);
  // Left is 3 units, 4.5 rounded to 5. Right is 3 + 190 = 193 units, 289.5 rounded to 290. Bottom
  // is 18 units, 29.25 rounded to 29.
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right, 290);
  EXPECT_EQ(r.bottom, 29);
}

TEST(UiDialogTemplate, Template402ControlsSitAtTheirDialogUnitRectangles) {
  HostWindow host;
  ScalingPanel panel(&host);
  ASSERT_TRUE(panel.Create());
  fw::RECT client;
  panel.GetClientRect(&client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 187);

  for (const fw::DlgItem& item : Template402().items) {
    fw::Wnd* control = panel.GetDlgItem(item.id);
    ASSERT_NE(control, nullptr) << item.id;
    const fw::RECT want = fw::DialogItemRect(item.x, item.y, item.cx, item.cy);
    const fw::RECT got = rectInParent(control, &panel);
    EXPECT_EQ(got.left, want.left) << item.id;
    EXPECT_EQ(got.top, want.top) << item.id;
    EXPECT_EQ(got.right, want.right) << item.id;
    // A drop-down combo keeps its closed height; its template height is the list's.
    const int bottom = item.kind == fw::CtlKind::ComboBox ? want.top + fw::kComboClosedHeight : want.bottom;
    EXPECT_EQ(got.bottom, bottom) << item.id;
    // An item without text must give an empty window text.
    EXPECT_EQ(control->GetWindowText(), item.text ? QString::fromUtf8(item.text) : QString()) << item.id;
  }
  // The controls bound by the exchange table are the dialog's members.
  EXPECT_EQ(panel.GetDlgItem(1535), &panel.TitleStrip);
  EXPECT_EQ(panel.GetDlgItem(1061), &panel.VTEdit);
  // The list gets what the template height leaves below the closed combo. Both edges are converted
  // first: 84 units are 137 pixels and 54 are 88, so 49 pixels less the closed height.
  EXPECT_EQ(dynamic_cast<fw::ComboBox*>(panel.GetDlgItem(1532))->GetDroppedHeight(),
            fw::DluToPixelY(84) - fw::DluToPixelY(54) - fw::kComboClosedHeight);

  // Screenshot of the panel with values in it.
  auto* combo = static_cast<fw::ComboBox*>(panel.GetDlgItem(1532));
  for (const char* preset : {"KS65", "KS250", "KS1250", "Others"}) combo->AddString(QString::fromLatin1(preset));
  panel.ScalingIndex = 1;
  panel.VTText = QStringLiteral("1.0000");
  panel.CTText = QStringLiteral("2.5000");
  panel.FactorText = QStringLiteral("1.0000");
  panel.PresetIndex = 2;
  panel.UpdateData(false);
  host.ShowWindow(fw::SW_SHOW);
  // Handles posted messages before the grab, so the picture shows the panel after its pending
  // work.
  deliverPosted();
  const QImage shot = panel.GetWidget()->grab().toImage();
  EXPECT_EQ(shot.size(), QSize(300, 187));
  EXPECT_TRUE(shot.save(screenshotDir() + QStringLiteral("/template-402.png")));
}

TEST(UiDialogTemplate, TabOrderIsTemplateOrder) {
  HostWindow host;
  ScalingPanel panel(&host);
  ASSERT_TRUE(panel.Create());
  std::vector<int> ids;
  // Controls without a tab stop are listed here too; the focus chain below is checked separately.
  for (fw::Wnd* c : panel.GetControls()) ids.push_back(c->GetDlgCtrlID());
  std::vector<int> want;
  for (const fw::DlgItem& item : Template402().items) want.push_back(item.id);
  EXPECT_EQ(ids, want);
  // Qt's focus chain visits the tab stops in the same order.
  std::vector<int> chain;
  QWidget* start = panel.GetDlgItem(1066)->GetWidget();
  QWidget* w = start;
  do {
    // The chain also passes through widgets that are no tab stop or no direct control of the
    // panel, such as the host's own; these are skipped.
    if (fw::Wnd* c = fw::Wnd::FromWidget(w); c && c->GetParent() == &panel && (w->focusPolicy() & Qt::TabFocus))
      chain.push_back(c->GetDlgCtrlID());
    // Qt's focus chain is a ring, so the walk ends when it comes back to the widget it started
    // from.
    w = w->nextInFocusChain();
  } while (w && w != start);
  // 1067 has no WS_TABSTOP: Tab enters the radio group at 1066 only.
  EXPECT_EQ(chain, (std::vector<int>{1066, 1061, 1532, 1074, 1079}));
}

TEST(UiDialogTemplate, RadioGroupsRunFromOneGroupStyleToTheNext) {
  // WS_GROUP on 10 and 20 splits the four buttons into {10, 11} and {20, 21}.
  static const fw::DlgTemplate tpl{
      900,
      fw::WS_CHILD,
      100,
      60,
      nullptr,
      {
          {10, fw::CtlKind::RadioButton, fw::WS_GROUP, "a", 0, 0, 30, 10},
          {11, fw::CtlKind::RadioButton, 0, "b", 0, 10, 30, 10},
          {20, fw::CtlKind::RadioButton, fw::WS_GROUP, "c", 40, 0, 30, 10},
          {21, fw::CtlKind::RadioButton, 0, "d", 40, 10, 30, 10},
      },
  };
  HostWindow host;
  fw::Dialog dlg(tpl, &host);
  ASSERT_TRUE(dlg.Create());
  auto radio = [&](int id) { return static_cast<fw::Button*>(dlg.GetDlgItem(id)); };
  EXPECT_EQ(dlg.GetRadioGroup(10).size(), 2u);
  EXPECT_EQ(dlg.GetRadioGroup(20).size(), 2u);
  userClick(radio(10)->GetWidget());
  userClick(radio(21)->GetWidget());
  EXPECT_EQ(radio(10)->GetCheck(), fw::BST_CHECKED);  // another group
  // Within a group a click clears the other button, so 11 takes the check from 10, which the click
  // on 21 had left alone.
  userClick(radio(11)->GetWidget());
  EXPECT_EQ(radio(10)->GetCheck(), fw::BST_UNCHECKED);
  EXPECT_EQ(dlg.GetCheckedRadioButton(10, 11), 11);
  // The click above left 21 checked; setting 20 from code must clear it.
  dlg.CheckRadioButton(20, 21, 20);
  EXPECT_EQ(dlg.GetCheckedRadioButton(20, 21), 20);
}

namespace {
// Behaves as a plain edit and differs only in type and class name, which lets dynamic_cast show
// that a factory was used.
class CountingEdit : public fw::Edit {
 public:
  QString GetClassName() const override { return QStringLiteral("CountingEdit"); }
};
}  // namespace

TEST(UiDialogTemplate, FactoriesChooseTheClassOfAControlBeforeItExists) {
  // 30 is an ordinary edit whose class is replaced by id for one dialog, and 32 is a custom
  // control found by its class name. 31 stands directly after 30 because the automatic buddy
  // depends on item order.
  static const fw::DlgTemplate tpl{
      901,
      fw::WS_CHILD,
      100,
      60,
      nullptr,
      {
          {30, fw::CtlKind::Edit, fw::WS_TABSTOP, nullptr, 0, 0, 40, 12},
          {31, fw::CtlKind::Spin, fw::UDS_AUTOBUDDY | fw::UDS_SETBUDDYINT | fw::UDS_ALIGNRIGHT, nullptr, 40, 0, 10, 12},
          {32, fw::CtlKind::Custom, 0, nullptr, 0, 20, 40, 12, "pe.test.counting"},
      },
  };
  fw::RegisterControlClass(QStringLiteral("pe.test.counting"), [] { return std::make_unique<CountingEdit>(); });
  HostWindow host;
  fw::Dialog dlg(tpl, &host);
  // Must come before Create: once the control exists, its class can no longer be chosen.
  dlg.SetControlFactory(30, [] { return std::make_unique<CountingEdit>(); });
  ASSERT_TRUE(dlg.Create());
  EXPECT_NE(dynamic_cast<CountingEdit*>(dlg.GetDlgItem(30)), nullptr);
  EXPECT_NE(dynamic_cast<CountingEdit*>(dlg.GetDlgItem(32)), nullptr);
  // The auto buddy is the control before the spin; it is shrunk to make room.
  auto* spin = static_cast<fw::SpinButton*>(dlg.GetDlgItem(31));
  EXPECT_EQ(spin->GetBuddy(), dlg.GetDlgItem(30));
  fw::RECT edit = rectInParent(dlg.GetDlgItem(30), &dlg);
  fw::RECT arrows = rectInParent(spin, &dlg);
  // The edit's 40 units are 60 pixels. The right-aligned spin takes its room from inside that
  // width, so the pair still ends at 60 and the edit stops where the arrows begin.
  EXPECT_EQ(edit.right, arrows.left);
  EXPECT_EQ(arrows.right, fw::DluToPixelX(40));
}

TEST(UiDialogTemplate, TemplatesAreFoundByIdAndMissingOnesFailCleanly) {
  // Static because the registry hands back this very address, so the template has to outlive the
  // test.
  static const fw::DlgTemplate tpl{902, 0, 80, 40, "Registered", {}};
  fw::RegisterDialogTemplate(tpl);
  EXPECT_EQ(fw::FindDialogTemplate(902), &tpl);
  fw::Dialog missing(12345);
  // An unknown id is reported through the return value: -1 from DoModal, false from Create.
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_FALSE(missing.Create());
}

// A second template under a taken id takes the id's place and is named as
// such; the same template registered again (a second start-up call) is not.
TEST(UiDialogTemplate, AnIdRegisteredAgainWithAnotherTemplateIsNamed) {
  static const fw::DlgTemplate first{903, 0, 80, 40, "First", {}};
  static const fw::DlgTemplate second{903, 0, 80, 40, "Second", {}};
  static const fw::DlgTemplate own{904, 0, 80, 40, "Own", {}};
  fw::RegisterDialogTemplate(first);
  fw::RegisterDialogTemplate(own);
  fw::RegisterDialogTemplate(own);
  // Registering 904 twice with the same object is no replacement. The list must still be empty
  // here, so no earlier test in the process may have replaced an id.
  EXPECT_EQ(fw::ReplacedDialogTemplateIds(), std::vector<int>{});
  fw::RegisterDialogTemplate(second);
  // The later registration wins, and its id is then the only one listed.
  EXPECT_EQ(fw::FindDialogTemplate(903), &second);
  EXPECT_EQ(fw::ReplacedDialogTemplateIds(), std::vector<int>{903});
}

}  // namespace dialog_template_test_names
