// The number edit's typing filter, Enter as Tab, the combo whose edit field
// is a number edit, and the multi-line combo's item size and colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/UiTestSupport.h"
#include "controls/CComboBoxEdit.h"
#include "controls/CComboBoxMulti.h"
#include "controls/CNumEdit.h"

namespace {

using V = CNumEdit::Verdict;

// The template is a function-local static, built on first use and then shared, so the reference
// stays valid for every dialog. Edit 101 is bound to no member: it is the next tab stop after the
// number edit, where Enter has to lead.
const fw::DlgTemplate& NumberDialogTemplate() {
  static const fw::DlgTemplate tpl{
      9101,
      0,
      160,
      80,
      "numbers",
      {
          {100, fw::CtlKind::Edit, fw::WS_TABSTOP | fw::WS_BORDER, nullptr, 7, 7, 60, 14},
          {101, fw::CtlKind::Edit, fw::WS_TABSTOP | fw::WS_BORDER, nullptr, 7, 25, 60, 14},
          {102, fw::CtlKind::ComboBox, fw::CBS_DROPDOWN | fw::WS_TABSTOP, nullptr, 80, 7, 60, 60},
          {103, fw::CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_TABSTOP, nullptr, 80, 25, 60, 60},
          {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_TABSTOP, "OK", 100, 60, 50, 14},
      }};
  return tpl;
}

class NumberDialog : public fw::Dialog {
 public:
  NumberDialog() : fw::Dialog(NumberDialogTemplate()) {}
  // Ties the members to the template's controls by ID. Both combos have the same class but
  // different styles, 102 with an edit field and 103 without, so a test can compare the two.
  void DoDataExchange(fw::DataExchange* pDX) override {
    fw::DDX_Control(pDX, 100, Number);
    fw::DDX_Control(pDX, 102, EditCombo);
    fw::DDX_Control(pDX, 103, ListCombo);
  }
  // Counts the call without passing it to the base class, so an Enter that reached the OK button
  // would show up in the counter.
  void OnOK() override { ++okPressed; }
  CNumEdit Number;
  CComboBoxEdit EditCombo;
  CComboBoxEdit ListCombo;
  int okPressed = 0;
};

}  // namespace

TEST(NumEdit, TheFilterPassesNumberCharactersBeepsAtOthersAndDropsAllWhileDisabled) {
  struct Case {
    const char* what;
    fw::UINT ch;
    const char* text;
    int selStart, selEnd;
    bool enable, allowMinus;
    V expected;
  };
  // Selection decides just when it covers the whole text. In "1.5", a point typed over characters
  // 1 to 3 would replace the old point, yet it beeps, while over 0 to 3 it passes. A minus needs
  // position 0 and no minus already in the text, unless everything is selected. U+00FE still
  // beeps, but U+00FF and the full-width digit pass.
  const Case cases[] = {
      {"disabled digit", '5', "", 0, 0, false, true, V::Drop},
      {"disabled letter", 'a', "", 0, 0, false, true, V::Drop},
      {"digit", '5', "12", 2, 2, true, false, V::Pass},
      {"first point", '.', "12", 2, 2, true, false, V::Pass},
      {"second point", '.', "1.5", 3, 3, true, false, V::Beep},
      {"second point over part", '.', "1.5", 1, 3, true, false, V::Beep},
      {"point over the whole text", '.', "1.5", 0, 3, true, false, V::Pass},
      {"minus not allowed", '-', "", 0, 0, true, false, V::Beep},
      {"minus at the start", '-', "12", 0, 0, true, true, V::Pass},
      {"minus inside", '-', "12", 1, 1, true, true, V::Beep},
      {"second minus", '-', "-12", 0, 0, true, true, V::Beep},
      {"minus over the whole text", '-', "-12", 0, 3, true, true, V::Pass},
      {"plus", '+', "", 0, 0, true, true, V::Beep},
      {"space", ' ', "", 0, 0, true, true, V::Beep},
      {"slash", '/', "", 0, 0, true, true, V::Beep},
      {"colon", ':', "", 0, 0, true, true, V::Beep},
      {"letter", 'a', "", 0, 0, true, true, V::Beep},
      {"U+00FE", 0xFE, "", 0, 0, true, true, V::Beep},
      {"backspace", 8, "12", 2, 2, true, false, V::Pass},
      {"DEL", 0x7F, "12", 0, 0, true, false, V::Pass},
      {"U+00FF", 0xFF, "", 0, 0, true, false, V::Pass},
      {"full-width digit", 0xFF11, "", 0, 0, true, false, V::Pass},
  };
  // Judge is static and needs no window: text, selection and both switches come in as arguments.
  // Equal selection ends stand for a bare caret.
  for (const Case& c : cases)
    EXPECT_EQ(CNumEdit::Judge(c.ch, QString::fromLatin1(c.text), c.selStart, c.selEnd, c.enable, c.allowMinus),
              c.expected)
        << c.what;
}

TEST(NumEdit, TypingKeepsTheNumberAndEnterMovesTheFocusOnWithoutClosingTheDialog) {
  NumberDialog dialog;
  ASSERT_TRUE(dialog.Create());
  uitest::activate(dialog.GetWidget());
  QWidget* number = dialog.Number.GetWidget();

  uitest::userType(number, QStringLiteral("12"));
  EXPECT_EQ(dialog.Number.GetWindowText(), QString()) << "typing is off until the owner enables it";

  dialog.Number.m_bEnable = true;
  dialog.Number.m_bAllowMinus = true;
  // The letter and the second point are refused while the rest goes in, which leaves "1.23".
  uitest::userType(number, QStringLiteral("1a.2.3"));
  // With the caret at the start the minus is accepted and gives "-1.23". The next one is typed at
  // position 2, behind "-1", and must change nothing.
  dialog.Number.SetSel(0, 0);
  uitest::userType(number, QStringLiteral("-"));
  dialog.Number.SetSel(2, 2);
  uitest::userType(number, QStringLiteral("-"));
  EXPECT_EQ(dialog.Number.GetWindowText(), QStringLiteral("-1.23"));

  dialog.Number.SetFocus();
  // Focus may arrive only after events have run. Without this wait the later check could not tell
  // whether Enter moved it.
  ASSERT_TRUE(uitest::pumpUntil([&] { return QApplication::focusWidget() == number; }));
  uitest::userKey(number, Qt::Key_Return, QStringLiteral("\r"));
  // Focus has to land on 101, and the counter must stay at 0 although the dialog has a default
  // button that Enter would normally press.
  EXPECT_TRUE(uitest::pumpUntil([&] { return QApplication::focusWidget() == dialog.GetDlgItem(101)->GetWidget(); }));
  EXPECT_EQ(dialog.okPressed, 0);
  EXPECT_TRUE(dialog.IsWindowVisible());
  dialog.DestroyWindow();
}

TEST(ComboBoxEdit, AnEditableComboTypesThroughTheNumberFilterAndADropDownListKeepsItsField) {
  NumberDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // The combo's edit field is the number edit object itself, not a second wrapper around the same
  // widget. A drop-down list has no such field and reports null.
  ASSERT_EQ(dialog.EditCombo.GetEditWnd(), &dialog.EditCombo.NumEdit());
  EXPECT_EQ(dialog.ListCombo.GetEditWnd(), nullptr);

  dialog.EditCombo.NumEdit().EnableTyping(true);
  // The letter is filtered out in the combo's field just as in a plain number edit, and the
  // combo's own text follows the field.
  uitest::userType(dialog.EditCombo.NumEdit().GetWidget(), QStringLiteral("4x5"));
  EXPECT_EQ(dialog.EditCombo.GetWindowText(), QStringLiteral("45"));
  dialog.DestroyWindow();
}

TEST(ComboBoxEdit, AComboMadeAgainAsDropDownListAndBackTakesItsNumberFieldAgain) {
  NumberDialog dialog;
  ASSERT_TRUE(dialog.Create());
  CComboBoxEdit& combo = dialog.EditCombo;
  // The combo type is a value held in the masked bits, not a set of separate flags. The old type
  // has to be cleared before another is combined in, or the two would mix.
  const fw::DWORD style = combo.GetStyle() & ~fw::CBS_TYPEMASK;
  const fw::RECT rect{10, 10, 100, 110};
  combo.DestroyWindow();
  ASSERT_TRUE(combo.Create(style | fw::CBS_DROPDOWNLIST, rect, &dialog, 102));
  // The same C++ object lives on without a window for its number field, so the field must have let
  // go of the destroyed widget.
  EXPECT_EQ(combo.NumEdit().GetWidget(), nullptr);
  combo.DestroyWindow();
  ASSERT_TRUE(combo.Create(style | fw::CBS_DROPDOWN, rect, &dialog, 102));
  // Back in the editable style, the existing number edit must be attached to the new field, or
  // typing would bypass the filter.
  ASSERT_EQ(combo.GetEditWnd(), &combo.NumEdit());
  ASSERT_NE(combo.NumEdit().GetWidget(), nullptr);
  combo.NumEdit().EnableTyping(true);
  uitest::userType(combo.NumEdit().GetWidget(), QStringLiteral("7y8"));
  EXPECT_EQ(combo.GetWindowText(), QStringLiteral("78"));
  dialog.DestroyWindow();
}

// A list whose instrument takes no typed value shows its choice without a
// caret and takes no typing; once typing is allowed the field is an edit
// field again.
TEST(ComboBoxEdit, AListThatTakesNoTypingShowsNoCaret) {
  NumberDialog dialog;
  ASSERT_TRUE(dialog.Create());
  uitest::activate(dialog.GetWidget());
  CComboBoxEdit& combo = dialog.EditCombo;
  combo.AddString(QStringLiteral("0.2kHz"));
  // The choice is made while the list is still open to typing, so the later text check shows that
  // a refused key leaves it alone.
  combo.SetCurSel(0);
  auto* line = qobject_cast<QLineEdit*>(combo.NumEdit().GetWidget());
  ASSERT_NE(line, nullptr);
  combo.NumEdit().EnableTyping(false);
  combo.SetFocus();
  EXPECT_TRUE(line->isReadOnly()) << "a read-only field draws no caret";
  uitest::userType(line, QStringLiteral("5"));
  EXPECT_EQ(combo.GetWindowText(), QStringLiteral("0.2kHz"));
  combo.NumEdit().EnableTyping(true);
  EXPECT_FALSE(line->isReadOnly());
  // Selecting everything makes the typed digit replace the choice; it would otherwise be added to
  // it.
  line->selectAll();
  uitest::userType(line, QStringLiteral("5"));
  EXPECT_EQ(combo.GetWindowText(), QStringLiteral("5"));
  dialog.DestroyWindow();
}

// Every list field shows whether it takes typing from the moment it exists:
// a new one before its owner allows typing, and one made again with another
// style (as the filter panel does when the instrument's lists change) keeps
// what the owner chose.
TEST(ComboBoxEdit, ANewOrRemadeFieldShowsACaretOnlyWhereTypingIsAllowed) {
  NumberDialog dialog;
  ASSERT_TRUE(dialog.Create());
  CComboBoxEdit& combo = dialog.EditCombo;
  // Looks the widget up on each call, because every Create makes a new one and a stored pointer
  // would dangle after DestroyWindow.
  auto line = [&] { return qobject_cast<QLineEdit*>(combo.NumEdit().GetWidget()); };
  ASSERT_NE(line(), nullptr);
  EXPECT_TRUE(line()->isReadOnly()) << "a new field before typing is allowed";
  const fw::DWORD style = combo.GetStyle() & ~fw::CBS_TYPEMASK;
  const fw::RECT rect{10, 10, 100, 110};
  // The order false, true, false covers a change in both directions, so a value left over from the
  // previous round is noticed.
  for (const bool typing : {false, true, false}) {
    SCOPED_TRACE(typing ? "typing allowed" : "no typing");
    // The setting is made before the window goes away and is not repeated, so it has to survive
    // both re-creations in the object.
    combo.NumEdit().EnableTyping(typing);
    combo.DestroyWindow();
    ASSERT_TRUE(combo.Create(style | fw::CBS_DROPDOWNLIST, rect, &dialog, 102));
    combo.DestroyWindow();
    ASSERT_TRUE(combo.Create(style | fw::CBS_DROPDOWN, rect, &dialog, 102));
    ASSERT_NE(line(), nullptr);
    EXPECT_EQ(line()->isReadOnly(), !typing);
    // Text set by the program is not filtered, so letters such as "kHz" can stand in a number
    // field.
    combo.SetWindowText(QStringLiteral("0.2kHz"));
    line()->selectAll();
    uitest::userType(line(), QStringLiteral("5"));
    EXPECT_EQ(combo.GetWindowText(), typing ? QStringLiteral("5") : QStringLiteral("0.2kHz"));
  }
  dialog.DestroyWindow();
}

TEST(ComboBoxMulti, ItemsAreLinesTimesTheLineHighAndColouredByTheirState) {
  fw::Wnd host;
  ASSERT_TRUE(host.Create(0, fw::RECT{0, 0, 200, 200}, nullptr, 0));
  CComboBoxMulti combo;
  const int lines = 3;
  // The combo reads the line count through this pointer, so the variable has to stay alive as long
  // as the combo measures or draws items.
  combo.LineCount = &lines;
  combo.LineHeight = 14;
  combo.ItemTexts = {QStringLiteral("first line second line third line"), QStringLiteral("two")};
  ASSERT_TRUE(combo.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::CBS_DROPDOWNLIST | fw::CBS_OWNERDRAWFIXED,
                           fw::RECT{0, 0, 150, 120}, &host, 200));
  // The added strings are empty because the drawn text comes from ItemTexts; there must be one
  // entry for each of its elements.
  combo.AddString(QString());
  combo.AddString(QString());
  // Three lines of 14 pixels give 42, which is also the height of the bitmap the items are drawn
  // into.
  EXPECT_EQ(combo.GetItemHeight(0), 42);

  // Draws item 0 into a memory bitmap in the given state and returns one pixel near its corner, so
  // no list has to be dropped down on screen.
  auto draw = [&](fw::UINT state) {
    fw::DC dc;
    dc.CreateCompatibleDC(nullptr);
    fw::Bitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 150, 42);
    dc.SelectObject(&bitmap);
    // The bitmap starts in a colour that none of the checks expects, so an item that painted no
    // background would fail them.
    dc.FillSolidRect(fw::RECT{0, 0, 150, 42}, fw::RGB(1, 2, 3));
    fw::DRAWITEMSTRUCT item;
    item.CtlType = fw::ODT_COMBOBOX;
    item.itemID = 0;
    item.itemAction = fw::ODA_DRAWENTIRE;
    item.itemState = state;
    item.pDC = &dc;
    item.rcItem = fw::RECT{0, 0, 150, 42};
    combo.DrawItem(&item);
    return dc.GetPixel(1, 1);
  };
  EXPECT_EQ(draw(fw::ODS_SELECTED), fw::GetSysColor(fw::COLOR_HIGHLIGHT));
  EXPECT_EQ(draw(0), fw::GetSysColor(fw::COLOR_WINDOW));
  combo.EnableWindow(false);
  // Disabled wins over selected: the same state that gave the highlight colour before now gives
  // the button face.
  EXPECT_EQ(draw(fw::ODS_SELECTED), fw::GetSysColor(fw::COLOR_BTNFACE));
}
