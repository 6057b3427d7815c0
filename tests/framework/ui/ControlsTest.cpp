// The common controls: character filters, combo lists, spin buttons,
// progress bars, check boxes, and pictures by id.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPainter>
#include <QTemporaryDir>

#include "UiTestSupport.h"
#include "framework/ImageFiles.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/ImageList.h"
#include "framework/ui/Images.h"
#include "framework/ui/ProgressCtrl.h"
#include "framework/ui/SpinButton.h"
#include "framework/ui/ToolTipCtrl.h"

namespace controls_test_names {

using namespace uitest;

namespace {

// A numeric edit as the program's float edits are written: digits,
// backspace, one point and a leading sign; a beep for anything else.
class FloatEdit : public fw::Edit {
 public:
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override {
    const QString text = GetWindowText();
    const bool ok = (ch >= '0' && ch <= '9') || ch == 8 || (ch == '.' && !text.contains(QLatin1Char('.'))) ||
                    ((ch == '-' || ch == '+') && text.isEmpty());
    if (!ok) {
      ++rejected;
      fw::MessageBeep();
      return;
    }
    fw::Edit::OnChar(ch, repeat, flags);
  }
  int rejected = 0;
};

const fw::DlgTemplate kControls{
    940,
    fw::WS_CHILD,
    200,
    100,
    nullptr,
    {{50, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 0, 0, 60, 12},
     {51, fw::CtlKind::Edit, fw::ES_NUMBER | fw::WS_TABSTOP, nullptr, 0, 14, 60, 12},
     {52, fw::CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::CBS_SORT, nullptr, 0, 28, 60, 60},
     {53, fw::CtlKind::Edit, fw::WS_TABSTOP, nullptr, 70, 0, 40, 12},
     {54, fw::CtlKind::Spin, fw::UDS_AUTOBUDDY | fw::UDS_SETBUDDYINT | fw::UDS_ALIGNRIGHT, nullptr, 110, 0, 10, 12},
     {55, fw::CtlKind::Progress, 0, nullptr, 70, 20, 100, 10},
     {56, fw::CtlKind::CheckBox, fw::BS_CHECKBOX, "manual", 70, 40, 60, 10},
     {57, fw::CtlKind::CheckBox, 0, "auto", 70, 52, 60, 10},
     {58, fw::CtlKind::ComboBox, fw::CBS_DROPDOWN, nullptr, 130, 0, 56, 30},
     {59, fw::CtlKind::Edit, fw::ES_MULTILINE | fw::WS_TABSTOP, nullptr, 130, 40, 56, 30}}};

class ControlsDialog : public fw::Dialog {
 public:
  explicit ControlsDialog(fw::Wnd* parent) : fw::Dialog(kControls, parent) {
    MapCommand(50, fw::EN_CHANGE, &ControlsDialog::OnChange);
    MapCommand(50, fw::EN_KILLFOCUS, &ControlsDialog::OnLeaveValue);
    MapCommand(56, fw::BN_CLICKED, &ControlsDialog::OnManual);
    MapNotify(54, fw::UDN_DELTAPOS, &ControlsDialog::OnDelta);
  }
  void DoDataExchange(fw::DataExchange* pDX) override { fw::DDX_Control(pDX, 50, value); }
  void OnChange() { ++changes; }
  void OnLeaveValue() { ++valueLeft; }
  void OnManual() { ++manualClicks; }
  void OnDelta(fw::NMHDR* hdr, fw::LRESULT* result) {
    deltas.push_back(reinterpret_cast<fw::NMUPDOWN*>(hdr)->iDelta);
    *result = refuseSteps ? 1 : 0;
  }
  FloatEdit value;
  int changes = 0;
  int valueLeft = 0;
  int manualClicks = 0;
  std::vector<int> deltas;
  bool refuseSteps = false;
};

}  // namespace

TEST(UiControls, EditsFilterTypedCharactersButNotTextSetByCode) {
  HostWindow host;
  ControlsDialog dlg(&host);
  ASSERT_TRUE(dlg.Create());
  QWidget* value = dlg.GetDlgItem(50)->GetWidget();
  userType(value, QStringLiteral("-1a2.5.x"));
  EXPECT_EQ(dlg.GetDlgItemText(50), QStringLiteral("-12.5"));
  EXPECT_EQ(dlg.value.rejected, 3);
  EXPECT_EQ(dlg.changes, 5);  // one EN_CHANGE per accepted character
  userKey(value, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(dlg.GetDlgItemText(50), QStringLiteral("-12."));
  EXPECT_EQ(dlg.changes, 6);
  dlg.SetDlgItemText(50, QStringLiteral("abc"));  // the program may put anything, silently
  EXPECT_EQ(dlg.GetDlgItemText(50), QStringLiteral("abc"));
  EXPECT_EQ(dlg.changes, 6);

  QWidget* digits = dlg.GetDlgItem(51)->GetWidget();
  userType(digits, QStringLiteral("4x2"));
  EXPECT_EQ(dlg.GetDlgItemText(51), QStringLiteral("42"));
}

// Tab and Shift+Tab in a dialog move the focus on, also out of an edit
// whose character filter refuses them, and the edit left says so; a
// multi-line edit takes Tab as text.
TEST(UiControls, TabMovesTheFocusOnOutOfAFilteredEditAndAMultiLineEditKeepsIt) {
  HostWindow host;
  ControlsDialog dlg(&host);
  ASSERT_TRUE(dlg.Create());
  activate(host.GetWidget());
  QWidget* value = dlg.GetDlgItem(50)->GetWidget();
  QWidget* digits = dlg.GetDlgItem(51)->GetWidget();
  dlg.GetDlgItem(50)->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return value->hasFocus(); }));
  userType(value, QStringLiteral("1.5"));
  userKey(value, Qt::Key_Tab, QStringLiteral("\t"));
  EXPECT_TRUE(pumpUntil([&] { return digits->hasFocus(); })) << "Tab left the focus where it was";
  EXPECT_EQ(dlg.valueLeft, 1);
  EXPECT_EQ(dlg.value.rejected, 0) << "the filter saw the Tab";
  EXPECT_EQ(dlg.GetDlgItemText(50), QStringLiteral("1.5"));
  userKey(digits, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
  EXPECT_TRUE(pumpUntil([&] { return value->hasFocus(); })) << "Shift+Tab left the focus where it was";

  QWidget* notes = dlg.GetDlgItem(59)->GetWidget();
  dlg.GetDlgItem(59)->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return notes->hasFocus(); }));
  userKey(notes, Qt::Key_Tab, QStringLiteral("\t"));
  EXPECT_TRUE(notes->hasFocus());
  EXPECT_EQ(dlg.GetDlgItemText(59), QStringLiteral("\t"));
}

TEST(UiControls, CombosSortFindAndKeepNoSelectionUntilOneIsMade) {
  HostWindow host;
  ControlsDialog dlg(&host);
  ASSERT_TRUE(dlg.Create());
  auto* combo = static_cast<fw::ComboBox*>(dlg.GetDlgItem(52));
  for (const char* s : {"KS250", "ks1250", "Others", "KS65"}) combo->AddString(QString::fromLatin1(s));
  EXPECT_EQ(combo->GetCurSel(), fw::CB_ERR);
  EXPECT_EQ(combo->GetLBText(0), QStringLiteral("ks1250"));
  EXPECT_EQ(combo->GetLBText(3), QStringLiteral("Others"));
  EXPECT_EQ(combo->FindStringExact(-1, QStringLiteral("OTHERS")), 3);
  EXPECT_EQ(combo->FindString(0, QStringLiteral("ks")), 1);  // searching after item 0
  EXPECT_EQ(combo->FindStringExact(-1, QStringLiteral("KS6")), fw::CB_ERR);
  combo->SetItemData(2, 65);
  EXPECT_EQ(combo->GetItemData(2), 65u);
  EXPECT_EQ(combo->SetCurSel(9), fw::CB_ERR);
  EXPECT_EQ(combo->GetCurSel(), fw::CB_ERR);
  EXPECT_EQ(combo->DeleteString(0), 3);
  QString text;
  EXPECT_EQ(combo->GetLBText(7, text), fw::CB_ERR);
}

TEST(UiControls, ADroppedListShowsItsChoicesHoweverShortItsTemplate) {
  HostWindow host;
  ControlsDialog dlg(&host);
  ASSERT_TRUE(dlg.Create());
  // A template height of 30 units leaves room for about one row below the
  // closed field; the list still shows every one of its twelve choices.
  auto* combo = static_cast<fw::ComboBox*>(dlg.GetDlgItem(58));
  for (int i = 0; i < 12; ++i) combo->AddString(QString::number(i));
  auto* widget = qobject_cast<QComboBox*>(combo->GetWidget());
  ASSERT_NE(widget, nullptr);
  EXPECT_GE(widget->maxVisibleItems(), 12);
}

TEST(UiControls, SpinArrowsAskTheParentThenStepTheBuddy) {
  HostWindow host;
  ControlsDialog dlg(&host);
  ASSERT_TRUE(dlg.Create());
  auto* spin = static_cast<fw::SpinButton*>(dlg.GetDlgItem(54));
  // The initial range runs from 100 down to 0: the up arrow decreases.
  spin->SetPos(5);
  spin->ClickArrow(true);
  EXPECT_EQ(spin->GetPos(), 4);
  EXPECT_EQ(dlg.GetDlgItemText(53), QStringLiteral("4"));
  spin->SetRange32(0, 10);
  spin->SetPos(10);
  spin->ClickArrow(true);  // at the end: asked, but clamped
  EXPECT_EQ(spin->GetPos(), 10);
  dlg.refuseSteps = true;
  spin->ClickArrow(false);
  EXPECT_EQ(spin->GetPos(), 10);
  EXPECT_EQ(dlg.deltas, (std::vector<int>{-1, 1, -1}));
}

TEST(UiControls, ProgressBarsFollowTheirMessages) {
  HostWindow host;
  ControlsDialog dlg(&host);
  ASSERT_TRUE(dlg.Create());
  auto* bar = static_cast<fw::ProgressCtrl*>(dlg.GetDlgItem(55));
  bar->SendMessage(fw::PBM_SETRANGE32, 1, 100);
  bar->SendMessage(fw::PBM_SETSTEP, 2, 0);
  EXPECT_EQ(bar->SendMessage(fw::PBM_SETPOS, 50, 0), 1);  // the old position (clamped to the range)
  bar->SendMessage(fw::PBM_STEPIT, 0, 0);
  EXPECT_EQ(bar->GetPos(), 52);
  bar->SetPos(99);
  bar->StepIt();  // past the end: starts again at the bottom
  EXPECT_EQ(bar->GetPos(), 2);
}

TEST(UiControls, OnlyAutoCheckBoxesToggleThemselves) {
  HostWindow host;
  ControlsDialog dlg(&host);
  ASSERT_TRUE(dlg.Create());
  userClick(dlg.GetDlgItem(56)->GetWidget());
  userClick(dlg.GetDlgItem(57)->GetWidget());
  EXPECT_EQ(dlg.manualClicks, 1);
  EXPECT_EQ(dlg.IsDlgButtonChecked(56), static_cast<fw::UINT>(fw::BST_UNCHECKED));
  EXPECT_EQ(dlg.IsDlgButtonChecked(57), static_cast<fw::UINT>(fw::BST_CHECKED));
}

TEST(UiImages, EveryPictureIdLoadsItsArtAtItsSize) {
  ASSERT_FALSE(fw::ImageTable().empty());
  for (const fw::ImageEntry& e : fw::ImageTable()) {
    const QImage image = fw::LoadImageResource(e.kind, e.id);
    ASSERT_FALSE(image.isNull()) << e.id;
    EXPECT_EQ(image.size(), QSize(e.width, e.height)) << e.id;
  }
  EXPECT_TRUE(fw::LoadImageResource(1).isNull());
  // One id, two pictures: the analyze bar header and the badge of
  // instrument 1, each found by its kind.
  EXPECT_EQ(fw::LoadBitmapImage(426).size(), QSize(300, 36));
  EXPECT_EQ(fw::LoadIconImage(426).size(), QSize(23, 17));
  fw::Bitmap header;
  ASSERT_TRUE(header.LoadBitmap(426));
  EXPECT_EQ(header.width(), 300);
  EXPECT_TRUE(fw::LoadIconImage(241).isNull());  // a bitmap id is no icon
  fw::Bitmap missing;
  EXPECT_FALSE(missing.LoadBitmap(1));
  // The check strip's magenta background becomes transparent.
  const QImage masked = fw::MaskColor(fw::LoadImageResource(272), fw::RGB(255, 0, 255));
  EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(masked.pixel(6, 6)), 255);
}

TEST(UiImages, APictureChangedByOneCallerStaysWholeForTheNext) {
  // Pictures are decoded once and shared: a caller that paints on its copy
  // (a merged title, a masked strip) must not change what others load.
  QImage first = fw::LoadBitmapImage(426);
  ASSERT_FALSE(first.isNull());
  const QImage original = first.copy();
  first.fill(Qt::red);
  {
    QPainter painter(&first);
    painter.fillRect(0, 0, 10, 10, Qt::blue);
  }
  EXPECT_EQ(fw::LoadBitmapImage(426), original);
  EXPECT_EQ(fw::LoadImageResource(fw::ImageKind::Bitmap, 426), original);
}

// A model family's own art file (framework/ImageFiles.h) loads as the
// program's art does, by its kind and id, and a picture added later under
// its id does not replace it.
TEST(UiImages, AFamilysArtFileLoadsUnderItsIdAndKind) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage art(20, 12, QImage::Format_ARGB32);
  art.fill(qRgb(10, 120, 200));
  const QByteArray path = dir.filePath(QStringLiteral("i39101.png")).toLocal8Bit();
  ASSERT_TRUE(art.save(QString::fromLocal8Bit(path)));
  const fw::ImageFile file{.id = 39101, .bitmap = false, .path = path.constData(), .what = "a family's tab"};
  QString why;
  ASSERT_TRUE(fw::AddImageFiles(std::span(&file, 1), &why)) << why.toStdString();
  const QImage icon = fw::LoadIconImage(39101);
  ASSERT_EQ(icon.size(), QSize(20, 12));
  EXPECT_EQ(icon.pixel(5, 5), qRgb(10, 120, 200));
  EXPECT_EQ(fw::LoadImageResource(39101).size(), QSize(20, 12));
  EXPECT_TRUE(fw::LoadBitmapImage(39101).isNull()) << "an icon's id is no bitmap";
  QImage other(4, 4, QImage::Format_ARGB32);
  other.fill(Qt::red);
  EXPECT_FALSE(fw::AddImage(fw::ImageKind::Icon, 39101, other));
  EXPECT_EQ(fw::LoadIconImage(39101).pixel(5, 5), qRgb(10, 120, 200));
}

TEST(UiImages, ImageListsCutStripsAndDropTheMaskColour) {
  fw::ImageList list;
  ASSERT_TRUE(list.Create(272, 13, 1, fw::RGB(255, 0, 255)));
  EXPECT_EQ(list.GetImageCount(), 3);
  EXPECT_EQ(list.GetIconSize().cx, 13);
  EXPECT_EQ(qAlpha(list.GetImage(0).pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(list.GetImage(2).pixel(6, 6)), 255);
  EXPECT_TRUE(list.GetImage(3).isNull());
  EXPECT_FALSE(list.Create(1, 13, 1, fw::RGB(255, 0, 255)));  // no such picture
}

TEST(UiControls, TooltipsFollowTheMouseOverTheirTools) {
  HostWindow host;
  ControlsDialog dlg(&host);
  ASSERT_TRUE(dlg.Create());
  fw::ToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(&dlg));
  const fw::RECT zone{0, 0, 20, 20};
  tips.AddTool(&dlg, QStringLiteral("Entry"), &zone, 1);
  auto move = [&](int x, int y) {
    fw::MSG msg;
    msg.hwnd = dlg.GetSafeHwnd();
    msg.message = fw::WM_MOUSEMOVE;
    msg.lParam = fw::MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y));
    tips.RelayEvent(&msg);
  };
  move(5, 5);
  EXPECT_EQ(tips.GetShownText(), QStringLiteral("Entry"));
  move(50, 5);
  EXPECT_TRUE(tips.GetShownText().isEmpty());
  tips.UpdateTipText(QString(), &dlg, 1);
  move(5, 5);
  EXPECT_TRUE(tips.GetShownText().isEmpty());
}

}  // namespace controls_test_names
