// The list drop-downs, the filtered edits and the spin button with a value.
#include <gtest/gtest.h>

#include <QComboBox>

#include <limits>

#include "controls/CListComboBox.h"
#include "controls/CListEditTimer.h"
#include "controls/CSpinButtonCtrlEx.h"
#include "controls/FilteredEdits.h"
#include "framework/Messages.h"
#include "framework/ui/ListCtrl.h"
#include "framework/ui/UiTestSupport.h"

namespace editors_test_names {

using namespace uitest;

namespace {

// The owner list of a drop-down: counts the records it is sent.
class OwnerList : public fw::Wnd {
 public:
  // Copies the text and the choice while the message is being handled, so nothing depends on the
  // sender's record afterwards. Returning 1 answers the commit here; other messages go on to the
  // base class.
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_LISTEDIT_COMMIT) {
      const auto* info = reinterpret_cast<const fw::NMLVDISPINFO*>(lParam);
      // pszText points to a QString here. A null pointer is recorded as a visible marker, so it
      // cannot be mistaken for an empty text.
      texts.push_back(info->item.pszText ? *info->item.pszText : QStringLiteral("<null>"));
      choices.push_back(static_cast<int>(info->item.lParam));
      return 1;
    }
    return fw::Wnd::WindowProc(message, wParam, lParam);
  }
  // Both vectors grow together, so the same index in each belongs to the same record.
  std::vector<QString> texts;
  std::vector<int> choices;
};

struct ComboFixture {
  explicit ComboFixture(int selection, bool colour = false) {
    owner.Create(0, fw::RECT{0, 0, 300, 200}, nullptr, 0, QStringLiteral("owner"));
    const QStringList choices{QStringLiteral("255"), QStringLiteral("65280"), QStringLiteral("16711680")};
    // Nothing in these tests deletes the combo. Once it has closed they look only at the handle
    // and at the owner's records, not at this pointer.
    combo = colour ? new CListColorComboBox(&owner, 2, 3, choices, selection)
                   : new CListComboBox(&owner, 2, 3, choices, selection);
    combo->Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::CBS_DROPDOWNLIST | (colour ? fw::CBS_OWNERDRAWFIXED : 0u),
                  fw::RECT{10, 10, 110, 200}, &owner, 100);
    activate(owner.GetWidget());
    combo->SetFocus();
    // Kept while the combo is alive, so that closed() can ask about it later without touching the
    // object.
    hwnd = combo->GetSafeHwnd();
  }
  // Runs the event loop until the handle no longer leads to a window, or gives up and returns
  // false.
  bool closed() { return pumpUntil([&] { return fw::Wnd::FromHandle(hwnd) == nullptr; }); }
  OwnerList owner;
  CListComboBox* combo = nullptr;
  fw::HWND hwnd = 0;
};

}  // namespace

TEST(CListComboBox, SendsOnlyAChangedChoiceAndNothingAfterEscape) {
  struct Case {
    const char* what;
    // An initial -1 means no choice is selected, so picking entry 0 from there counts as a change
    // and is sent.
    int initial;
    int chosen;
    bool escape;
    int records;
  } cases[] = {
      {"changed", 0, 2, false, 1},
      {"unchanged", 1, 1, false, 0},
      {"from no choice", -1, 0, false, 1},
      {"changed, then Escape", 0, 2, true, 0},
  };
  // The plain and the colour drop-down must follow the same rules, so each case runs on both.
  for (bool colour : {false, true}) {
    for (const Case& c : cases) {
      ComboFixture f(c.initial, colour);
      EXPECT_EQ(f.combo->GetCurSel(), c.initial) << c.what;
      f.combo->SetCurSel(c.chosen);
      // Escape and losing the focus both close the drop-down; only the second may send a record.
      if (c.escape) userKey(f.combo->GetWidget(), Qt::Key_Escape, QString(QChar(27)));
      else f.owner.SetFocus();
      // The records are counted only after the window has gone, when a commit sent on closing must
      // have arrived.
      ASSERT_TRUE(f.closed()) << c.what;
      ASSERT_EQ(static_cast<int>(f.owner.texts.size()), c.records) << c.what << colour;
      if (c.records) {
        EXPECT_EQ(f.owner.choices[0], c.chosen) << c.what;
        EXPECT_EQ(f.owner.texts[0], QStringList({"255", "65280", "16711680"})[c.chosen]) << c.what;
      }
    }
  }
}

TEST(CListColorComboBox, DrawsEachChoiceAsASwatchOfItsColour) {
  ComboFixture f(0, true);
  const QImage shot = f.combo->GetWidget()->grab().toImage();
  int red = 0;
  // Walks along the middle line of the closed combo. Choice 0 is "255", which is pure red, and
  // more than 20 such pixels mean a filled area instead of a stray match.
  for (int x = 0; x < shot.width(); ++x)
    if (shot.pixelColor(x, shot.height() / 2) == QColor(255, 0, 0)) ++red;
  EXPECT_GT(red, 20);
  f.combo->GetWidget()->grab().save(screenshotDir() + QStringLiteral("/controls-colour-combo.png"));
}

TEST(FilteredEdits, NumberAndTextCharacters) {
  struct Case {
    const char* start;
    // The typed character replaces this selection. That is why a point is refused behind "1.2" but
    // accepted when all of "1.2" is selected: the old point would go.
    int selStart, selEnd;
    char typed;
    bool floatAccepts;  // CFloatEdit and CDoubleEdit
    bool textAccepts;   // CEditEx
  } cases[] = {
      {"12", 2, 2, '5', true, true},   {"12", 0, 0, '-', true, true},  {"12", 1, 1, '+', false, true},
      {"1.2", 3, 3, '.', false, true}, {"1.2", 0, 3, '.', true, true}, {"12", 2, 2, '.', true, true},
      {"12", 2, 2, 'e', false, true},  {"12", 2, 2, ' ', false, true}, {"12", 2, 2, '~', false, true},
  };
  fw::Wnd owner;
  owner.Create(0, fw::RECT{0, 0, 300, 200}, nullptr, 0, QStringLiteral("owner"));
  activate(owner.GetWidget());
  for (const Case& c : cases) {
    CFloatEdit f;
    // The filter looks at characters, not at the 10.0 given here: a 5 typed behind "12" is
    // accepted.
    CDoubleEdit d(0.0, 10.0);
    CEditEx t;
    int id = 10;
    for (fw::Edit* e : std::initializer_list<fw::Edit*>{&f, &d, &t}) {
      ASSERT_TRUE(e->Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 80, 20}, &owner, id++));
      e->SetWindowText(QString::fromLatin1(c.start));
      e->SetFocus();
      e->SetSel(c.selStart, c.selEnd);
      // Every character is sent with the same key code, so the edits have to judge it by its text.
      userKey(e->GetWidget(), Qt::Key_A, QString(QChar(c.typed)));
      // A refused character leaves the text exactly as it was, so any difference means it was
      // accepted.
      const bool accepted = e->GetWindowText() != QString::fromLatin1(c.start);
      EXPECT_EQ(accepted, e == &t ? c.textAccepts : c.floatAccepts) << e->GetClassName().toStdString() << " "
                                                                     << c.start << " " << c.typed;
    }
  }
  CFloatEdit f;
  EXPECT_EQ(f.digits, 4);
  EXPECT_EQ(f.decimals, 1);
  EXPECT_EQ(f.upper, std::numeric_limits<float>::max());
}

TEST(CMFCMaskedEditEx, BackspaceAndPointDoNothingOnAFilledEdit) {
  fw::Wnd owner;
  owner.Create(0, fw::RECT{0, 0, 300, 200}, nullptr, 0, QStringLiteral("owner"));
  activate(owner.GetWidget());
  CMFCMaskedEditEx edit;
  ASSERT_TRUE(edit.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 120, 20}, &owner, 5));
  // Each D takes a digit and the blank in the mask stands for the fixed colon, so "1234" reads
  // back as "12:34".
  edit.EnableMask(QStringLiteral("DD DD"), QStringLiteral("__:__"), QLatin1Char('_'));
  edit.SetWindowText(QStringLiteral("1234"));
  edit.SetFocus();
  // Puts the caret between the 2 and the colon, where Backspace would otherwise delete the 2.
  edit.SetSel(2, 2);
  userKey(edit.GetWidget(), Qt::Key_Backspace, QString(QChar(8)));
  userKey(edit.GetWidget(), Qt::Key_Period, QStringLiteral("."));
  EXPECT_EQ(edit.GetWindowText(), QStringLiteral("12:34"));
  // The digit lands beyond the colon and overwrites the 3. Had Backspace moved the caret back by
  // one, the 9 would have replaced the 2 instead.
  userType(edit.GetWidget(), QStringLiteral("9"));
  EXPECT_EQ(edit.GetWindowText(), QStringLiteral("12:94"));
}

TEST(CSpinButtonCtrlEx, StepsTheBuddysValueWithTheStepsDecimals) {
  CSpinButtonCtrlEx spin;
  struct Count {
    double step;
    int decimals;
  } counts[] = {{1, 0}, {0.1, 1}, {0.05, 2}, {0.001, 3}, {0.25, 1}, {10, 0}};
  // The count runs to the first decimal that is not 0: 0.05 gives 2 and 0.001 gives 3, but 0.25
  // gives only 1.
  for (const Count& c : counts) EXPECT_EQ(spin.GetDecimalCount(c.step), c.decimals) << c.step;

  fw::Wnd owner;
  owner.Create(0, fw::RECT{0, 0, 300, 200}, nullptr, 0, QStringLiteral("owner"));
  fw::Edit buddy;
  ASSERT_TRUE(buddy.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 80, 20}, &owner, 5));
  ASSERT_TRUE(spin.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{80, 0, 96, 20}, &owner, 6));
  spin.SetBuddy(&buddy);
  spin.minimum = 0;
  spin.maximum = 10;

  // No format before a step is given: an empty text.
  buddy.SetWindowText(QStringLiteral("3"));
  spin.SetValue(4);
  EXPECT_EQ(buddy.GetWindowText(), QString());

  spin.SetStep(1);
  buddy.SetWindowText(QStringLiteral("9.5"));
  // 9.5 + 1 is 10.5, which is held at the maximum of 10; a second click up stays there, and one
  // down gives 9.
  spin.ClickArrow(true);
  EXPECT_EQ(buddy.GetWindowText(), QStringLiteral("10"));
  spin.ClickArrow(true);
  EXPECT_EQ(buddy.GetWindowText(), QStringLiteral("10"));
  spin.ClickArrow(false);
  EXPECT_EQ(buddy.GetWindowText(), QStringLiteral("9"));

  spin.SetStep(0.25);
  // Text that is no number counts as 0, so the click up works out 0 + 0.25.
  buddy.SetWindowText(QStringLiteral("abc"));
  spin.ClickArrow(true);
  EXPECT_EQ(buddy.GetWindowText(), QStringLiteral("0.2"));  // from 0, one decimal shown
  // The value is read back from the buddy's text, so the digit lost in showing 0.25 as "0.2" is
  // lost for the next step too.
  EXPECT_DOUBLE_EQ(spin.GetValue(), 0.2);
  buddy.SetWindowText(QStringLiteral("x"));
  spin.ClickArrow(false);
  EXPECT_EQ(buddy.GetWindowText(), QStringLiteral("0.0"));  // clamped at the minimum

  spin.SetStep(0.05);
  // SetValue keeps to the range as the arrows do: -3 becomes 0, shown with the two decimals of the
  // step 0.05.
  spin.SetValue(-3);
  EXPECT_EQ(buddy.GetWindowText(), QStringLiteral("0.00"));
}

TEST(ListEditors, OnePictureOfTheFamily) {
  fw::Wnd owner;
  owner.Create(0, fw::RECT{0, 0, 360, 150}, nullptr, 0, QStringLiteral("editors"));
  CListEditTimer timer(0, 1, QStringLiteral("00012:05:30"));
  ASSERT_TRUE(timer.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER, fw::RECT{10, 10, 130, 32}, &owner, 1));
  // Created with new, unlike the other editors here, and ended through DestroyWindow at the end of
  // the test.
  auto* date = new CListDateTimeCtrl(&owner, 0, 2, fw::WM_DATEEDIT_END);
  ASSERT_TRUE(date->Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::DTS_SHORTDATECENTURYFORMAT | fw::DTS_RIGHTALIGN,
                           fw::RECT{140, 10, 260, 32}, &owner, 100));
  fw::SYSTEMTIME t;
  t.wYear = 2024;
  t.wMonth = 3;
  t.wDay = 9;
  date->SetTime(t);
  CFloatEdit number;
  ASSERT_TRUE(number.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER, fw::RECT{10, 45, 130, 67}, &owner, 3));
  number.SetWindowText(QStringLiteral("-12.5"));
  fw::Edit buddy;
  ASSERT_TRUE(buddy.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER, fw::RECT{140, 45, 230, 67}, &owner, 4));
  CSpinButtonCtrlEx spin;
  ASSERT_TRUE(spin.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{230, 45, 246, 67}, &owner, 5));
  spin.SetBuddy(&buddy);
  spin.maximum = 100;
  // The step has to come before the value, because it sets the number format; without one the
  // buddy's text would be empty. Its two decimals let 1.25 show in full.
  spin.SetStep(0.05);
  spin.SetValue(1.25);
  EXPECT_EQ(buddy.GetWindowText(), QStringLiteral("1.25"));
  owner.GetWidget()->show();
  // Saving is part of the check, so the test also fails when the screenshot directory cannot be
  // written.
  EXPECT_TRUE(owner.GetWidget()->grab().save(screenshotDir() + QStringLiteral("/list-editors.png")));
  date->DestroyWindow();
}

}  // namespace editors_test_names
