/*
 * Tests the calculator dialog in which a user-defined function's expression is put together from
 * keys, menus and typing. CalcWorld registers a fake instrument, creates the dialog for it and
 * opens it on row 3 with "URMS(E1)". Presses and menu picks change the text of the expression
 * edit; Apply or OK then checks it against the length limit and the instruments' models before
 * handing it to the client callback. The callback is a plain function, so what it receives is
 * gathered in a static list that each new CalcWorld empties.
 */
#include <gtest/gtest.h>

#include <QMenu>

#include "controls/CTitleMenu.h"
#include "framework/ui/Edit.h"
#include "framework/ui/Menu.h"
#include "panels/settings/CCalculatorCtrlDlg.h"
#include "panels/host/CDetailParameterMain.h"
#include "HarmonicsPanelTestWorld.h"

namespace calculator_test {

namespace {

using namespace harmtest;
using D = CCalculatorCtrlDlg;

// What the calculator handed its client.
QStringList& Handed() {
  static QStringList lines;
  return lines;
}
// Records only calls with operation 1, as row and text, for example "3 URMS(E1)*2". Other
// operations are ignored and leave the text untouched.
void Client(int op, int row, QString& text) {
  if (op == 1) Handed() << QStringLiteral("%1 %2").arg(row).arg(text);
}

// The entry with this text anywhere in the menu: what a click on it chooses.
fw::UINT Entry(const fw::Menu& menu, const QString& text) {
  // A title menu keeps its entries' texts in a list of its own, and its menu positions are one
  // higher: the text at index 0 is the menu item at position 1. A text that is not found gives 0.
  if (const auto* title = dynamic_cast<const CTitleMenu*>(&menu)) {
    const qsizetype at = title->itemTexts.indexOf(text);
    return at < 0 ? 0u : menu.GetMenuItemID(static_cast<int>(at) + 1);
  }
  for (const fw::Menu::Item& item : menu.GetItems()) {
    if (item.sub) {
      // An id of 0 means that this submenu lacks the text, so the search goes on with the next
      // item.
      if (fw::UINT id = Entry(*item.sub, text)) return id;
    } else if (item.text == text) {
      return item.id;
    }
  }
  return 0;
}

// Rebuilds the menu with its submenus as a Qt menu, which can be grabbed as a picture. Only the
// texts are carried over; choosing an entry works on the original menu.
void FillQMenu(QMenu& out, const fw::Menu& menu) {
  for (const fw::Menu::Item& item : menu.GetItems()) {
    if (item.sub) FillQMenu(*out.addMenu(item.text), *item.sub);
    else out.addAction(item.text);
  }
}

// The dialog is declared after the application and the registry it works with, so it is destroyed
// before them. The target flag is read through a callback, which lets a test change it after the
// dialog exists.
struct CalcWorld {
  FakeApp app;
  Registry reg;
  std::unique_ptr<D> calc;
  bool allTarget = false;
  std::shared_ptr<FakeCallLog> checks = std::make_shared<FakeCallLog>();

  // The host callbacks and the instrument have to be in place before the dialog is built for
  // instrument 0.
  explicit CalcWorld(int kind = 7, int limit = 50) {
    Handed().clear();
    panelkit::SetPanelHostCalls({[this] { return allTarget; }, nullptr, nullptr, nullptr});
    Add(0, kind, limit);
    calc = std::make_unique<D>(0);
    EXPECT_TRUE(calc->Create(D::kTemplateId, nullptr));
    calc->SetClientCallback(&Client);
    calc->SetExpression(3, QStringLiteral("URMS(E1)"));
  }
  // The registry owns the model through a unique pointer, so the raw pointer in the entry stays
  // valid when the list of models grows. The entry is read before it is changed, which keeps its
  // other fields. All models write to one shared check log.
  Instrument& Add(int index, int kind, int limit) {
    auto made = std::make_unique<Instrument>(QString::number(index));
    made->checks = checks;
    made->Value(QStringLiteral("GetElementNum"), 3);
    made->Value(QStringLiteral("GetUserFunctionMax"), limit);
    Instrument& m = *made;
    reg.models.push_back(std::move(made));
    EquipmentEntry e;
    reg.cfg.GetEquipmentEntry(index, e);
    e.Enable = true;
    e.EqID = kind;
    e.Equipment = &m;
    reg.cfg.PutEquipmentEntry(index, e);
    return m;
  }
  fw::Edit& Edit() { return *dynamic_cast<fw::Edit*>(calc->GetDlgItem(D::kExpression)); }
  QString Text() { return calc->GetDlgItemText(D::kExpression); }
  // Sends the command a clicked button would send, so the dialog's own handling runs.
  void Press(int id) { calc->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::BN_CLICKED), 0); }
  // Opens a menu button and picks the entry with this text.
  void Pick(int button, const QString& text, QString picture = QString()) {
    // The hook must be set before the click that opens the menu; its result is the chosen command.
    // It refers to this call's arguments and is therefore removed again right after the click.
    fw::SetPopupMenuHook([&](const fw::Menu& m, fw::POINT) {
      if (!picture.isEmpty()) {
        QMenu shown;
        FillQMenu(shown, m);
        shown.grab().save(uitest::screenshotDir() + QStringLiteral("/%1.png").arg(picture));
      }
      return Entry(m, text);
    });
    uitest::userClick(calc->GetDlgItem(button)->GetWidget());
    fw::SetPopupMenuHook(nullptr);
  }
};

TEST(Calculator, KeysAndMenusTypeAtTheCaretReplacingTheSelection) {
  CalcWorld w;
  w.Edit().SetSel(4, 8);  // "(E1)"
  w.Press(1020);          // "5"
  EXPECT_EQ(w.Text(), QStringLiteral("URMS5"));
  w.Edit().SetSel(0, 0);
  w.Press(1003);  // "("
  EXPECT_EQ(w.Text(), QStringLiteral("(URMS5"));
  EXPECT_TRUE(w.calc->IsModified());
  EXPECT_TRUE(w.calc->GetDlgItem(D::kApplyButton)->IsWindowEnabled());
  EXPECT_EQ(w.calc->GetDlgItemText(D::kDisplay), QStringLiteral("(URMS5"));
  w.Press(D::kClearButton);
  EXPECT_EQ(w.Text(), QString());
}

TEST(Calculator, TheMainAndTheNumericKeypadsDigitsReachingTheDialogTypeTheirDigit) {
  for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
    // The key goes to the dialog's widget and not to the edit, so the dialog itself has to pass
    // the digit on to the caret.
    CalcWorld w;
    w.calc->SetExpression(0, QStringLiteral("E"));
    w.Edit().SetSel(1, 1);
    uitest::userKey(w.calc->GetWidget(), Qt::Key_5, QStringLiteral("5"), mods);
    EXPECT_EQ(w.Text(), QStringLiteral("E5"));
  }
}

// The keypad's operators and point and the main block's minus and point
// reaching the dialog type their character at the caret; the '=' and '+'
// key types nothing.
TEST(Calculator, KeypadOperatorsAndPunctuationKeysReachingTheDialogTypeTheirCharacter) {
  struct Case {
    int key;
    const char* text;
    bool keypad;
    const char* typed;
  };
  const Case cases[] = {
      {Qt::Key_Asterisk, "*", true, "*"}, {Qt::Key_Plus, "+", true, "+"},   {Qt::Key_Minus, "-", true, "-"},
      {Qt::Key_Period, ".", true, "."},   {Qt::Key_Slash, "/", true, "/"},  {Qt::Key_Minus, "-", false, "-"},
      {Qt::Key_Period, ".", false, "."},  {Qt::Key_Equal, "=", false, ""},  {Qt::Key_Plus, "+", false, ""},
  };
  for (const Case& c : cases) {
    CalcWorld w;
    w.calc->SetExpression(0, QStringLiteral("E1"));
    // The caret stands between "E" and "1", so a typed "*" gives "E*1". The two keys that type
    // nothing leave "E1".
    w.Edit().SetSel(1, 1);
    uitest::userKey(w.calc->GetWidget(), c.key, QString::fromLatin1(c.text),
                    c.keypad ? Qt::KeypadModifier : Qt::NoModifier);
    SCOPED_TRACE(c.text);
    SCOPED_TRACE(c.keypad ? "keypad" : "main block");
    EXPECT_EQ(w.Text(), QStringLiteral("E") + QString::fromLatin1(c.typed) + QStringLiteral("1"));
  }
}

TEST(Calculator, ASpaceOrAnotherMarkIsRefusedWithBox2025AndTheTextComesBack) {
  CalcWorld w;
  w.Edit().SetSel(8, 8);
  uitest::userType(w.Edit().GetWidget(), QStringLiteral(" "));
  EXPECT_EQ(w.app.messages, std::vector<int>({2025}));
  EXPECT_EQ(w.Text(), QStringLiteral("URMS(E1)"));
  // Accepted text lands behind the closing bracket, which shows that the refusal restored the
  // caret along with the text. The count of boxes must stay at one.
  uitest::userType(w.Edit().GetWidget(), QStringLiteral("*2"));
  EXPECT_EQ(w.Text(), QStringLiteral("URMS(E1)*2"));
  EXPECT_EQ(w.app.messages.size(), 1u);
}

TEST(Calculator, MenusInsertConstantValuesTwoDigitWaveformsTheTimeAndItemCallsWithTheirArguments) {
  CalcWorld w;
  w.calc->SetExpression(0, QString());
  // A constant is inserted by its value and not by its name: K1 holds 1, so "1" appears. Each
  // following pick adds to the text at the caret.
  w.Pick(D::kConstantButton, QStringLiteral("K1"), QStringLiteral("calculator-menu-open"));
  EXPECT_EQ(w.Text(), QStringLiteral("1"));
  w.Pick(D::kWfButton, QStringLiteral("WF3"));
  EXPECT_EQ(w.Text(), QStringLiteral("1WF03"));
  w.Pick(D::kTimeButton, QStringLiteral("T"));
  EXPECT_EQ(w.Text(), QStringLiteral("1WF03T"));
  w.calc->SetExpression(0, QString());
  // Choosing an element types nothing; it is remembered and shown on the button. The item picked
  // next takes it as its argument, which turns "URMS" into "URMS(E2)".
  w.Pick(D::kElementButton, QStringLiteral("E2"));
  EXPECT_EQ(w.calc->SelectedElement(), QStringLiteral("E2"));
  EXPECT_EQ(w.calc->GetDlgItemText(D::kElementButton), QStringLiteral("E2"));
  w.Pick(D::kItemButton, QStringLiteral("URMS"));
  EXPECT_EQ(w.Text(), QStringLiteral("URMS(E2)"));
  dlglayout::SavePicture(*w.calc, QStringLiteral("calculator"));
}

// Apply leaves the dialog open and makes the current text count as unmodified. The client already
// has the new text by then, so Cancel must hand over the opening one as well. That second
// hand-over is not checked by the model again, hence the single check line.
TEST(Calculator, ApplyHandsTheExpressionOnAndCancelAfterItGivesTheOpeningOneBack) {
  CalcWorld w;
  w.Edit().SetSel(8, 8);
  uitest::userType(w.Edit().GetWidget(), QStringLiteral("*2"));
  w.Press(D::kApplyButton);
  EXPECT_EQ(Handed(), QStringList({"3 URMS(E1)*2"}));
  EXPECT_FALSE(w.calc->IsModified());
  EXPECT_FALSE(w.calc->GetDlgItem(D::kApplyButton)->IsWindowEnabled());
  EXPECT_TRUE(w.calc->IsVisible());
  w.Press(fw::IDCANCEL);
  EXPECT_EQ(Handed(), QStringList({"3 URMS(E1)*2", "3 URMS(E1)"}));
  EXPECT_FALSE(w.calc->IsVisible());
  EXPECT_EQ(w.checks->Lines(), QStringList({"0 CheckUserFunction 3 URMS(E1)*2"}));
}

// The limit is inclusive: 60 characters pass at a limit of 60, and 61 do not. The second
// instrument's refusal counts only when all instruments are the target, so the last case is
// accepted although that model would refuse the text.
TEST(Calculator, AnExpressionTooLongOrRefusedByAnInstrumentsModelStaysInTheDialog) {
  struct Case {
    int kind, limit, length;
    bool all, refusedByOther;
    int box;  // -1 the limit's text, 2015 the model's refusal, 0 none
  } cases[] = {
      {17, 60, 60, false, false, 0}, {17, 60, 61, false, false, -1}, {7, 50, 51, false, false, -1},
      {7, 50, 10, true, true, 2015}, {7, 50, 10, false, true, 0},
  };
  for (const Case& c : cases) {
    // Makes each refusal case recognisable in a failure message: length 10 with all targets and a
    // refusing model reads 1110.
    SCOPED_TRACE(c.length + (c.all ? 1000 : 0) + (c.refusedByOther ? 100 : 0));
    CalcWorld w(c.kind, c.limit);
    Instrument& other = w.Add(1, 7, 50);
    const QString text = QStringLiteral("A").repeated(c.length);
    if (c.refusedByOther) other.refused.insert(text);
    w.allTarget = c.all;
    w.calc->SetExpression(1, text);
    w.Press(fw::IDOK);
    EXPECT_EQ(w.app.messages, c.box ? std::vector<int>({c.box}) : std::vector<int>());
    // A box and a hand-over exclude each other, and the dialog closes only when the expression was
    // accepted.
    EXPECT_EQ(Handed().size(), c.box ? 0 : 1);
    EXPECT_EQ(w.calc->IsVisible(), c.box != 0);
  }
}

TEST(Calculator, TheConstantsComeFromTheSettingsAndADetailChangeReachesOnlyLaterCalculators) {
  CConfigData cfgHolder;
  CalcWorld w;
  EXPECT_EQ(w.calc->GetDlgItemText(D::kFirstConstantEdit), QStringLiteral("1"));
  // A calculator takes its constants when it is created. The open one keeps "1", while one created
  // after this change reads "2.5".
  w.reg.cfg.Settings.CalcConstVal[1] = QStringLiteral("2.5");
  D later(0);
  ASSERT_TRUE(later.Create(D::kTemplateId, nullptr));
  EXPECT_EQ(later.Constant(1), QStringLiteral("2.5"));
  EXPECT_EQ(w.calc->Constant(1), QStringLiteral("1"));
}

}  // namespace

namespace {

TEST(Calculator, TheBottomRowMovesUpToTheMarkerAndTheDialogEndsBelowIt) {
  CalcWorld w;
  const fw::RECT ok = panelkit::ControlRect(*w.calc, fw::IDOK);
  const fw::RECT marker = panelkit::ControlRect(*w.calc, D::kBottomMarker);
  fw::RECT client{};
  w.calc->GetClientRect(&client);
  // The OK button stands for the bottom row: it must start at the marker's top, with less than 40
  // pixels of dialog left below it.
  EXPECT_EQ(ok.top, marker.top);
  EXPECT_LT(client.bottom - ok.bottom, 40);
}

}  // namespace

}  // namespace calculator_test
