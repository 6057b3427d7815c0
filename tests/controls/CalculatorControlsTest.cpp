// The calculator's drop-down buttons and detail dialog, the title menu, the
// owner-drawn tab strip and the numeric view's menu button.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTreeWidget>

#include "base/AppServices.h"
#include "controls/CDetailCalcCtrl.h"
#include "controls/CMFCMenuButtonEx.h"
#include "controls/CMenuButton.h"
#include "controls/CTabCtrlEx.h"
#include "controls/CTitleMenu.h"
#include "controls/CalculatorMenuHost.h"
#include "controls/CalculatorMenus.h"
#include "core/CConfigData.h"
#include "framework/ui/DC.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKindTable.h"
#include "instrument/ModelKinds.h"
#include "support/FakeEquipment.h"
#include "models/qx8500/QX8500Kinds.h"

namespace calculator_controls_test_names {

using namespace uitest;

namespace {

// Installs the hook for the life of the object. The destructor clears the hook instead of putting
// back an earlier one, so two scripts must not overlap: the one that ends first would leave the
// other without its hook.
struct PopupScript {
  explicit PopupScript(fw::PopupMenuHook hook) { fw::SetPopupMenuHook(std::move(hook)); }
  ~PopupScript() { fw::SetPopupMenuHook(nullptr); }
};

// The id of the entry with this text anywhere in the menu (0 when none):
// what a user's click on it chooses.
fw::UINT entry(const fw::Menu& menu, const QString& text) {
  // Searches depth first in menu order, so the first match wins. An item with a submenu is entered
  // and its own caption is not compared, which means that asking for "Motor" does not return the
  // id of a group.
  for (const fw::Menu::Item& item : menu.GetItems()) {
    if (item.sub) {
      // A 0 from a submenu means the text is not in it, so the search goes on with the next item.
      if (fw::UINT id = entry(*item.sub, text)) return id;
    } else if (item.text == text) {
      return item.id;
    }
  }
  return 0;
}

// Lists one level: an item with a submenu contributes its caption, not its entries. Tests call it
// again on the submenu when they want the rows.
QStringList texts(const fw::Menu& menu) {
  QStringList out;
  for (const fw::Menu::Item& item : menu.GetItems()) out << item.text;
  return out;
}

// The calculator as the buttons see it.
class CalculatorStandIn : public CalculatorMenuHost {
 public:
  // The getters and setters work on plain public fields, so a test can preset a selection and read
  // afterwards what a click made of it.
  int CalcMode() const override { return mode; }
  QString SelectedQxId() const override { return qx; }
  void SetSelectedQxId(const QString& t) override { qx = t; }
  QString SelectedElement() const override { return element; }
  void SetSelectedElement(const QString& t) override { element = t; }
  QString SelectedOrder() const override { return order; }
  void SetSelectedOrder(const QString& t) override { order = t; }
  QString Constant(int i) const override { return constants[i]; }
  void SetConstant(int i, const QString& t) override { constants[i] = t; }
  // Each insertion becomes its own list element. Comparing the whole list therefore also catches a
  // text that was inserted twice or one that should not have been inserted.
  void InsertText(const QString& t) override { typed << t; }
  void UpdateControls() override { ++updates; }
  void AttachButtonMenu(int kind, fw::Menu* menu, bool attach) override {
    // The kind is turned into an index into titles, so it must be 604, 605 or 606. The tests find
    // the instrument menu in titles[0], the element menu in titles[1] and the order menu in
    // titles[2].
    CTitleMenu& title = titles[kind - 604];
    if (attach) title.Attach(*menu);
    // Conversion has to follow the attaching, since it works on the entries the title menu holds
    // at that moment. With attach false the entries already there are converted.
    title.ConvertToOwnerDraw();
    if (button) button->SetMenu(&title);
  }
  int SelectedEquipment() const override { return target; }

  int mode = 0;
  QString qx = QStringLiteral("QX1");
  QString element = QStringLiteral("E1");
  QString order = QStringLiteral("ORT");
  // Constants are kept as texts and counted from 0, while the menu counts from 1: K2 is
  // constants[1].
  QString constants[5] = {"1", "1", "1", "1", "1"};
  QStringList typed;
  int updates = 0;
  int target = 1;
  CTitleMenu titles[3];
  // Not owned. CalcButton points it at itself before attaching a title menu, so with several such
  // buttons it names the one built last.
  fw::MenuButton* button = nullptr;
};

// Registered instruments (fakes) in a configuration store of the test's own.
class Instruments {
 public:
  Instruments() { AppServices::Get().SetConfig(&cfg); }
  ~Instruments() {
    // The services let go of the store first, then the entries are dropped. Both happen in the
    // destructor body because the members are destroyed after it, models before cfg, and the
    // entries hold raw pointers into models.
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();
  }
  // Puts a fake into slot index. The returned reference stays good when more instruments are
  // added, because the vector holds pointers and the fakes themselves do not move.
  FakeEquipment& Add(int index, int kind, int elements, int sigmas) {
    auto& eq = models.emplace_back(std::make_unique<FakeEquipment>(QStringLiteral("eq%1").arg(index)));
    eq->Value("GetElementNum", elements);
    eq->Value("GetSigmaNum", sigmas);
    // These options start switched on. A test that wants one off overrides it through the returned
    // reference, as is done with IsAuxEnable; IsMotorEnable2 is not among them and is set by the
    // tests that depend on it.
    for (const char* flag : {"IsHarmonicsEnable", "IsDeltaEnable", "IsMotorEnable", "IsAuxEnable"}) eq->Value(flag, 1);
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = kind;
    entry.Equipment = eq.get();
    cfg.PutEquipmentEntry(index, entry);
    return *eq;
  }
  CConfigData cfg;
  std::vector<std::unique_ptr<FakeEquipment>> models;
};

// One calculator button with the menu the calculator gives its kind.
struct CalcButton {
  // Builds the button with its kind set before the window is created, then gives it a menu by one
  // of three routes: an empty popup, a menu loaded from the resources, or a loaded menu wrapped in
  // the host's title menu.
  CalcButton(HostWindow& host, CalculatorStandIn& calc, int kind) : button(&calc) {
    RegisterCalculatorMenus();
    button.menuKind = kind;
    button.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::BS_PUSHBUTTON, fw::RECT{10, 10, 80, 30}, &host, 1071);
    // The Item menu starts empty; the tests fill it with CreateFunctionMenus, which must come
    // after the instruments are registered and their options set.
    if (kind == CMFCMenuButtonEx::kItem) {
      menu.CreatePopupMenu();
    } else {
      // The kind doubles as the id of the menu resource, and the entries wanted are in the first
      // popup of that resource.
      resource.LoadMenu(kind);
      menu.Attach(*resource.GetSubMenu(0));
    }
    if (kind >= CMFCMenuButtonEx::kInstrument) {
      // The host must know the button before the call below, because AttachButtonMenu hands the
      // finished title menu to that pointer and skips this step when it is null.
      calc.button = &button;
      calc.AttachButtonMenu(kind, &menu, true);
    } else {
      button.SetMenu(&menu);
    }
  }
  // Presses the button and chooses the entry with this text.
  void Choose(const QString& text, const fw::Menu** shown = nullptr) {
    // The hook stands in for the user: the id it returns is the entry chosen, and 0 chooses
    // nothing. It has to stay installed during the click, so the script lives until the end of
    // this method.
    PopupScript script([&](const fw::Menu& m, fw::POINT) {
      // Hands the caller the menu as it was at the click, after the button has prepared it. Tests
      // read through this pointer once Choose has returned.
      if (shown) *shown = &m;
      if (const auto* title = dynamic_cast<const CTitleMenu*>(&m)) {
        // An owner-drawn title menu keeps its captions in itemTexts, which leaves out the title
        // line at position 0. Hence the added 1: in QX1, QX2, QX3 the text QX3 has index 2 and
        // menu position 3.
        const qsizetype at = title->itemTexts.indexOf(text);
        return at < 0 ? 0u : m.GetMenuItemID(static_cast<int>(at) + 1);
      }
      return entry(m, text);
    });
    userClick(button.GetWidget());
  }
  CMFCMenuButtonEx button;
  fw::Menu resource;
  fw::Menu menu;
};

}  // namespace

// ---- Function menu buttons ----------------------------------------------------

TEST(CMFCMenuButtonEx, ItemEntriesInsertTheirCallWithTheSelectionsTheyNeed) {
  // Mode 0 writes the call without an instrument and mode 1 puts it first: SPEED(M3) against
  // SPEED(QX1,M3). The two After columns are there because choosing a function may change a
  // selection it cannot take: UPPK with E7 selected moves the element to E1, and UHDF with ORT
  // selected moves the order to OR1.
  struct Case {
    int kind;           // ModelKind of the only instrument
    bool motor2;        // QX9600 second motor option
    int mode;           // CalcMode
    const char* qx;
    const char* element;
    const char* order;
    const char* entry;
    const char* typed;
    const char* elementAfter;
    const char* orderAfter;
  } cases[] = {
      {7, false, 0, "QX1", "E7", "ORT", "URMS", "URMS(E7)", "E7", "ORT"},    // sigma allowed
      {7, false, 0, "QX1", "E7", "ORT", "UPPK", "UPPK(E1)", "E1", "ORT"},    // sigma to E1
      {7, false, 1, "QX2", "E1", "ORT", "UHDF", "UHDF(QX2,E1,OR1)", "E1", "OR1"},
      {17, true, 0, "QX1", "E1", "ORT", "SPEED3", "SPEED(M3)", "E1", "ORT"},
      {17, true, 1, "QX1", "E1", "ORT", "SPEED3", "SPEED(QX1,M3)", "E1", "ORT"},
      {17, true, 0, "QX1", "E2", "OR1", "SA", nullptr, "E2", "OR1"},  // not an item
      {7, false, 0, "QX1", "E2", "ORT", "DELTAU1", "DELTAU1(E7)", "E7", "ORT"},  // element to sigma
      {7, false, 1, "QX3", "E1", "ORT", "F5", "F5(QX3)", "E1", "ORT"},
      {2, false, 0, "QX1", "E1", "OR1", "UK", "UK(E1,OR1)", "E1", "OR1"},  // the smallest family keeps the order
  };
  HostWindow host;
  for (const Case& c : cases) {
    Instruments regs;
    // Kind 2 gets one element and no sigma, the others six elements and three sigmas. With six
    // elements the sigmas continue the numbering, so E7 in the table is the first sigma.
    FakeEquipment& eq = regs.Add(0, c.kind, c.kind == 2 ? 1 : 6, c.kind == 2 ? 0 : 3);
    // Set before CreateFunctionMenus runs, since the option decides whether the rows of the second
    // motor, such as SPEED3, are in the menu.
    eq.Value("IsMotorEnable2", c.motor2 ? 1 : 0);
    CalculatorStandIn calc;
    calc.mode = c.mode;
    calc.qx = QString::fromLatin1(c.qx);
    calc.element = QString::fromLatin1(c.element);
    calc.order = QString::fromLatin1(c.order);
    CalcButton item(host, calc, CMFCMenuButtonEx::kItem);
    item.button.CreateFunctionMenus();
    item.Choose(QString::fromLatin1(c.entry));
    // A null typed text stands for no insertion at all, which is compared as an empty list and not
    // as a list with one empty string.
    const QStringList expected = c.typed ? QStringList{QString::fromLatin1(c.typed)} : QStringList{};
    EXPECT_EQ(calc.typed, expected) << c.entry << " mode " << c.mode;
    EXPECT_EQ(calc.element, QString::fromLatin1(c.elementAfter)) << c.entry;
    EXPECT_EQ(calc.order, QString::fromLatin1(c.orderAfter)) << c.entry;
  }
}

// Leaving out optional rows must not leave holes in the ids, and the chosen id must still be
// decoded to the right row of the shortened group.
TEST(CMFCMenuButtonEx, WithoutTheSecondMotorTheMotorGroupKeepsContiguousIds) {
  HostWindow host;
  Instruments regs;
  regs.Add(0, 17, 7, 3).Value("IsMotorEnable2", 0);
  CalculatorStandIn calc;
  CalcButton item(host, calc, CMFCMenuButtonEx::kItem);
  item.button.CreateFunctionMenus();
  const fw::Menu* shown = nullptr;
  // The last row of the group is chosen on purpose: it has the most rows before it, so a decoding
  // that still counted omitted rows would miss it.
  item.Choose(QStringLiteral("RNGTRQ2"), &shown);
  ASSERT_NE(shown, nullptr);
  const fw::Menu* motor = nullptr;
  // The group is looked up by its caption, so the test does not depend on how many groups stand
  // before it.
  for (const fw::Menu::Item& i : shown->GetItems())
    if (i.text == QStringLiteral("Motor")) motor = i.sub.get();
  ASSERT_NE(motor, nullptr);
  const QStringList names = texts(*motor);
  EXPECT_EQ(names, QStringList({"SPEED1", "TORQUE1", "SYNC1", "SLIP1", "PM1", "SPEED2", "TORQUE2", "SYNC2", "SLIP2",
                                "PM2", "EAM1U", "EAM1I", "RNGSPD1", "RNGTRQ1", "RNGSPD2", "RNGTRQ2"}));
  // Ids run on from the group before without a gap.
  const fw::UINT first = motor->GetMenuItemID(0);
  // The row at position k must carry the id first + k; with 16 rows the last one is first + 15.
  for (int k = 0; k < motor->GetMenuItemCount(); ++k) EXPECT_EQ(motor->GetMenuItemID(k), first + fw::UINT(k));
  const fw::Menu* before = nullptr;
  for (const fw::Menu::Item& i : shown->GetItems())
    if (i.text == QString::fromUtf16(u"\u22BF Measure")) before = i.sub.get();
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->GetMenuItemID(before->GetMenuItemCount() - 1) + 1, first);
  // The typed call shows that building and decoding agree: the row RNGTRQ2 is written as RNGTRQ
  // with the input M2 as its argument.
  EXPECT_EQ(calc.typed, QStringList({"RNGTRQ(M2)"}));
}

// Two instruments of different families are registered, so building the menu for one and decoding
// the click with the other can show up as a wrong text.
TEST(CMFCMenuButtonEx, AnItemIsDecodedWithTheFamilyItsMenuWasBuiltFor) {
  HostWindow host;
  Instruments regs;
  regs.Add(0, 17, 7, 3).Value("IsMotorEnable2", 0);  // the setting window's target
  regs.Add(1, 2, 1, 0);                                // the highest registered instrument
  CalculatorStandIn calc;
  calc.target = 1;
  CalcButton item(host, calc, CMFCMenuButtonEx::kItem);
  item.button.CreateFunctionMenus();
  item.Choose(QStringLiteral("MAXURMS"));
  EXPECT_EQ(calc.typed, QStringList({"MAXURMS(E1)"}));
  // A command past the rows of the menu inserts nothing.
  calc.typed.clear();
  // The hook returns this id whatever the menu contains. The script inside Choose has already
  // ended, so this one is the sole hook during the next click.
  PopupScript script([](const fw::Menu&, fw::POINT) { return CMFCMenuButtonEx::kItemBase + 500; });
  userClick(item.button.GetWidget());
  EXPECT_TRUE(calc.typed.isEmpty());
}

// A family the controls know nothing of: the Item, Element and Order menus
// are the ones its driver answers, and a row is written as its flags say.
TEST(CMFCMenuButtonEx, AnAddedFamilyShowsTheMenusItsDriverAnswers) {
  // The cases below show how a row text is read. UX{1-2} yields the two rows UX1 and UX2, the
  // number after UY gives that row flags of its own, which let it keep a sigma, and SPD1 is typed
  // as SPD(M1).
  static constexpr functionmenu::GroupRows kGroups[] = {
      {functionmenu::kVoltage, 0x1, "UX{1-2} UY:3"},
      {functionmenu::kMotor, 0x0, "SPD1/8"},
  };
  // In these tables the first text is what the menu shows and the second is what becomes the
  // selection. SigmaA selects S9, a value that does not follow from the number of elements and so
  // has to come from this table.
  static constexpr functionmenu::Token kPlain[] = {{"E1", "E1"}, {"E2", "E2"}};
  static constexpr functionmenu::Token kSigma[] = {{"SigmaA", "S9"}};
  static constexpr functionmenu::Token kOrders[] = {{"Total", "ORT"}, {"1", "OR1"}};
  static constexpr FunctionMenus kMenus = {.groups = kGroups,
                                           .plainElements = kPlain,
                                           .sigmaElements = kSigma,
                                           .orders = kOrders,
                                           .motorChannelRows = false,
                                           .harmonicsAlways = false,
                                           .waveMotor = false,
                                           .waveAux = false,
                                           .motorChannelArguments = true,
                                           .keepsSelections = false};
  const int kind = ModelKindLimit() + 7;  // a number no program row names
  // Starts from the abilities of an existing family and exchanges the function menus alone, so the
  // rest of the record is filled in. The pointer set next refers to a static table and stays valid
  // after the test.
  ModelAbilities added = AbilitiesOf(modelkind::QX7300);
  added.views.functionMenus = &kMenus;
  RegisterModelAbilities(kind, added);
  const int registered[] = {kind};
  // The registration outlives this function unless it is undone, and a failing ASSERT returns
  // early. The guard clears it on each way out; it captures the array by reference, which works
  // because the array is declared before it.
  const auto cleared = qScopeGuard([&] { ClearModelAbilities(registered); });

  struct Case {
    const char* entry;
    const char* element;  // selected before
    const char* typed;
    const char* elementAfter;
  } cases[] = {
      {"UX2", "S9", "UX2(E1)", "E1"},  // an element row takes no sigma
      {"UY", "S9", "UY(S9)", "S9"},    // ... unless its flags allow it
      {"SPD1", "E2", "SPD(M1)", "E2"},  // a motor row names its input
  };
  HostWindow host;
  for (const Case& c : cases) {
    Instruments regs;
    // Two elements and one sigma match the tables above, which list E1 and E2 as elements and
    // SigmaA as the single sigma.
    regs.Add(0, kind, 2, 1);
    CalculatorStandIn calc;
    calc.element = QString::fromLatin1(c.element);
    CalcButton item(host, calc, CMFCMenuButtonEx::kItem);
    item.button.CreateFunctionMenus();
    const fw::Menu* shown = nullptr;
    item.Choose(QString::fromLatin1(c.entry), &shown);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(texts(*shown), QStringList({"Voltage", "Motor"}));
    EXPECT_EQ(calc.typed, QStringList{QString::fromLatin1(c.typed)}) << c.entry;
    EXPECT_EQ(calc.element, QString::fromLatin1(c.elementAfter)) << c.entry;
  }
  Instruments regs;
  regs.Add(0, kind, 2, 1);
  CalculatorStandIn calc;
  // CreateFunctionMenus is not called for these two buttons: building and clicking them is enough
  // for their title menus to show the lists of the driver.
  CalcButton element(host, calc, CMFCMenuButtonEx::kElement);
  element.Choose(QStringLiteral("SigmaA"));
  EXPECT_EQ(calc.titles[1].itemTexts, QStringList({"E1", "E2", "SigmaA"}));
  CalcButton order(host, calc, CMFCMenuButtonEx::kOrder);
  order.Choose(QStringLiteral("1"));
  EXPECT_EQ(calc.titles[2].itemTexts, QStringList({"Total", "1"}));
  // The selections hold the second text of each token, S9 and OR1, not the captions SigmaA and 1
  // that were clicked.
  EXPECT_EQ(calc.element, QStringLiteral("S9"));
  EXPECT_EQ(calc.order, QStringLiteral("OR1"));
}

// Every analyzer that measures offers its function groups in the Item
// menu; the settings-only models and the scope offer none.
TEST(CMFCMenuButtonEx, EveryMeasuringAnalyzerOffersItsFunctionGroups) {
  HostWindow host;
  for (const ModelKindRow& row : ModelKindRows()) {
    // Names the model in a failure message, as the checks below are the same for all rows of the
    // table.
    SCOPED_TRACE(row.Name);
    Instruments regs;
    regs.Add(0, row.Kind, 1, 0);
    CalculatorStandIn calc;
    CalcButton item(host, calc, CMFCMenuButtonEx::kItem);
    item.button.CreateFunctionMenus();
    const fw::Menu* shown = nullptr;
    // No entry has this text, so the hook returns 0 and nothing is chosen. The click serves to
    // make the button show its menu and to capture it.
    item.Choose(QStringLiteral("no such entry"), &shown);
    ASSERT_NE(shown, nullptr);
    const ViewAbilities& views = AbilitiesOf(row.Kind).views;
    const QStringList groups = texts(*shown);
    // Compares two truth values, so it fails both when a measuring model has no groups and when a
    // model that should have none offers some.
    EXPECT_EQ(!groups.isEmpty(), views.measures && row.Family != kPowerScopeFamily)
        << groups.join(u',').toStdString();
    if (!groups.isEmpty()) EXPECT_EQ(groups.front(), QStringLiteral("Voltage"));
  }
}

// What is typed need not be the caption: K2 inserts the value of the constant, WF3 is padded to
// WF03, and LOG10 gets an opening bracket for its argument.
TEST(CMFCMenuButtonEx, FixedMenusInsertTheirTexts) {
  HostWindow host;
  Instruments regs;
  regs.Add(0, 7, 3, 1);
  CalculatorStandIn calc;
  calc.constants[1] = QStringLiteral("2.5");
  struct Case {
    int kind;
    const char* entry;
    const char* typed;
  } cases[] = {
      {CMFCMenuButtonEx::kConstant, "K2", "2.5"}, {CMFCMenuButtonEx::kWf, "WF3", "WF03"},
      {CMFCMenuButtonEx::kTime, "T", "T"},       {CMFCMenuButtonEx::kMath, "MATH12", "MATH12"},
      {CMFCMenuButtonEx::kWave, "I1", "I1"},     {CMFCMenuButtonEx::kFunction, "LOG10", "LOG10("},
  };
  for (const Case& c : cases) {
    calc.typed.clear();
    CalcButton b(host, calc, c.kind);
    b.Choose(QString::fromLatin1(c.entry));
    EXPECT_EQ(calc.typed, QStringList({QString::fromLatin1(c.typed)})) << c.entry;
  }
}

TEST(CMFCMenuButtonEx, WaveAndFunctionMenusFollowTheInstrument) {
  HostWindow host;
  Instruments regs;
  FakeEquipment& eq = regs.Add(0, 7, 3, 1);
  // With this option off the Aux group must be missing from the Wave menu, while the motor option
  // that Add switched on keeps the Motor group.
  eq.Value("IsAuxEnable", 0);
  CalculatorStandIn calc;
  CalcButton wave(host, calc, CMFCMenuButtonEx::kWave);
  const fw::Menu* shown = nullptr;
  wave.Choose(QStringLiteral("Speed"), &shown);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(texts(*shown), QStringList({"Voltage", "Current", "Motor"}));
  EXPECT_EQ(texts(*shown->GetSubMenu(1)), QStringList({"I1", "I2", "I3"}));
  // An offset of 6 fits three elements with one voltage and one current each before the motor
  // rows: 3 + 3 = 6. Another element count would shift it.
  EXPECT_EQ(shown->GetSubMenu(2)->GetMenuItemID(0), 1024u + 6u);
  EXPECT_EQ(calc.typed, QStringList({"Speed"}));

  CalcButton function(host, calc, CMFCMenuButtonEx::kFunction);
  function.Choose(QStringLiteral("ABS"), &shown);
  EXPECT_EQ(texts(*shown), QStringList({"Basic"}));
  EXPECT_EQ(texts(*shown->GetSubMenu(0)), QStringList({"ABS", "NEG", "SQR", "SQRT", "LOG10", "LOG", "EXP"}));
  // The same button is clicked again after the mode change, so its menu has to follow the mode at
  // the time of the click and not the one at creation.
  calc.mode = 1;  // several instruments: the trigonometric functions too
  function.Choose(QStringLiteral("ATAN"), &shown);
  EXPECT_EQ(shown->GetMenuItemCount(), 2);
  EXPECT_EQ(calc.typed.back(), QStringLiteral("ATAN("));
  calc.mode = 2;  // waveform computations: the whole resource menu
  // A new button loads the menu resource again, so the seven popups are counted on a fresh copy
  // and not on the menu used for the two earlier modes.
  CalcButton full(host, calc, CMFCMenuButtonEx::kFunction);
  full.Choose(QStringLiteral("TRENDM"), &shown);
  EXPECT_EQ(shown->GetMenuItemCount(), 7);
  EXPECT_EQ(calc.typed.back(), QStringLiteral("TRENDM("));
}

TEST(CMFCMenuButtonEx, ChoiceMenusAreTitledAndChangeTheSelection) {
  HostWindow host;
  Instruments regs;
  regs.Add(0, 7, 6, 3);
  // Slot 1 stays empty between slots 0 and 2. The menu nevertheless lists QX1 to QX3, so it runs
  // up to the highest registered slot and does not skip gaps.
  regs.Add(2, 7, 6, 3);
  CalculatorStandIn calc;
  calc.mode = 1;
  calc.qx = QStringLiteral("QX2");
  CalcButton qx(host, calc, CMFCMenuButtonEx::kInstrument);
  const fw::Menu* shown = nullptr;
  qx.Choose(QStringLiteral("QX3"), &shown);
  // The menu shown must be the host's own title menu, not the plain menu the button was built
  // with.
  ASSERT_EQ(shown, &calc.titles[0]);
  EXPECT_EQ(calc.titles[0].itemTexts, QStringList({"QX1", "QX2", "QX3"}));
  EXPECT_EQ(calc.qx, QStringLiteral("QX3"));
  // Ids are 2500 plus the position counted from 0, which makes QX3 2502 and QX2 2501. The check
  // mark has to move from the old selection to the new one.
  EXPECT_EQ(calc.titles[0].GetMenuState(2500 + 2, fw::MF_BYCOMMAND) & fw::MF_CHECKED, fw::MF_CHECKED);
  EXPECT_EQ(calc.titles[0].GetMenuState(2500 + 1, fw::MF_BYCOMMAND) & fw::MF_CHECKED, 0u);

  CalcButton element(host, calc, CMFCMenuButtonEx::kElement);
  element.Choose(QStringLiteral("SigmaB"));
  EXPECT_EQ(calc.titles[1].itemTexts,
            QStringList({"E1", "E2", "E3", "E4", "E5", "E6", "SigmaA", "SigmaB", "SigmaC"}));
  // The caption is translated to an element number: six elements come first, SigmaB is the second
  // sigma, and 6 + 2 gives E8.
  EXPECT_EQ(calc.element, QStringLiteral("E8"));
  CalcButton order(host, calc, CMFCMenuButtonEx::kOrder);
  order.Choose(QStringLiteral("500"));
  EXPECT_EQ(calc.order, QStringLiteral("OR500"));
  EXPECT_TRUE(calc.typed.isEmpty());
  // Each of the three choices has to refresh the calculator at least once; further refreshes are
  // allowed, hence the lower bound.
  EXPECT_GE(calc.updates, 3);
}

TEST(CMFCMenuButtonEx, LayoutStacksTheShownButtonsOfTheMode) {
  HostWindow host;
  // A child window does not count as visible while its parent is hidden, so the checks of
  // IsWindowVisible need the host on screen.
  host.ShowWindow(fw::SW_SHOW);
  CalculatorStandIn calc;
  // The expected places are steps from the layout rectangle, which is 60 wide and 20 high: a row
  // is 23 down (20 + 3), a column 66 across (60 + 6). WF in mode 1 has top 10 + 3 * 23 = 79; Order
  // has left 152 in mode 1 but 86 in mode 0, one column less.
  struct Case {
    int mode, kind;
    bool shown;
    int left, top;
  } cases[] = {
      {0, CMFCMenuButtonEx::kConstant, true, 20, 10 + 2 * 23}, {0, CMFCMenuButtonEx::kWf, false, 0, 0},
      {1, CMFCMenuButtonEx::kWf, true, 20, 10 + 3 * 23},       {2, CMFCMenuButtonEx::kMath, true, 20, 10 + 4 * 23},
      {1, CMFCMenuButtonEx::kOrder, true, 20 + 2 * 66, 10},    {0, CMFCMenuButtonEx::kOrder, true, 20 + 66, 10},
      {2, CMFCMenuButtonEx::kElement, false, 0, 0},
  };
  for (const Case& c : cases) {
    calc.mode = c.mode;
    CMFCMenuButtonEx b(&calc);
    b.menuKind = c.kind;
    b.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 60, 20}, &host, 1);
    // UpdateLayout works from this rectangle and not from the one given to Create, so it has to be
    // set first.
    b.layoutRect = fw::RECT{20, 10, 80, 30};
    b.UpdateLayout();
    EXPECT_EQ(b.IsWindowVisible(), c.shown) << c.mode << " " << c.kind;
    // A hidden button has no place to check; the zeros in its row are fillers.
    if (!c.shown) continue;
    fw::RECT r;
    b.GetWindowRect(&r);
    // The window rectangle comes in screen coordinates and the table is in those of the host.
    host.ScreenToClient(&r);
    EXPECT_EQ(r.left, c.left) << c.mode << " " << c.kind;
    EXPECT_EQ(r.top, c.top) << c.mode << " " << c.kind;
  }
  // The buttons of the several-instruments mode, as the calculator shows them.
  calc.mode = 1;
  // Keeps the buttons alive until the picture is taken; a destroyed button would vanish from the
  // host.
  std::vector<std::unique_ptr<CMFCMenuButtonEx>> all;
  const std::pair<int, const char*> buttons[] = {
      {CMFCMenuButtonEx::kItem, "Item"}, {CMFCMenuButtonEx::kFunction, "Function"}, {CMFCMenuButtonEx::kConstant, "K"},
      {CMFCMenuButtonEx::kWf, "WF"},     {CMFCMenuButtonEx::kWave, "Wave"},         {CMFCMenuButtonEx::kInstrument, "QX1"},
      {CMFCMenuButtonEx::kElement, "E1"}, {CMFCMenuButtonEx::kOrder, "ORT"}};
  for (const auto& [kind, caption] : buttons) {
    auto& b = all.emplace_back(std::make_unique<CMFCMenuButtonEx>(&calc));
    b->menuKind = kind;
    b->Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 60, 22}, &host, 1, QString::fromLatin1(caption));
    // The three choice buttons share one starting rectangle at the top and the others a second one
    // below it. UpdateLayout spreads each group out from there.
    b->layoutRect = kind >= CMFCMenuButtonEx::kInstrument ? fw::RECT{10, 10, 72, 32} : fw::RECT{10, 40, 110, 64};
    b->UpdateLayout();
  }
  EXPECT_TRUE(host.GetWidget()->grab().save(screenshotDir() + QStringLiteral("/calculator-menu-buttons.png")));
}

// ---- Title menu ------------------------------------------------------------------

TEST(CTitleMenu, ConvertsEntriesKeepingIdsAndChecksUnderATitleLine) {
  // The title and the entries are set before ConvertToOwnerDraw, which puts the title line in
  // front. Two entries thus become three, and each entry moves down by one position.
  CTitleMenu menu;
  menu.title = QStringLiteral("Element");
  menu.CreatePopupMenu();
  menu.AppendMenu(fw::MF_STRING, 2510, QStringLiteral("E1"));
  menu.AppendMenu(fw::MF_STRING | fw::MF_CHECKED, 2511, QStringLiteral("SigmaA"));
  menu.ConvertToOwnerDraw();
  ASSERT_EQ(menu.GetMenuItemCount(), 3);
  EXPECT_EQ(menu.itemTexts, QStringList({"E1", "SigmaA"}));
  // The title line has id 0 and is disabled, so it cannot be mistaken for a choice.
  EXPECT_EQ(menu.GetMenuItemID(0), 0u);
  EXPECT_TRUE(menu.GetMenuState(0, fw::MF_BYPOSITION) & fw::MF_DISABLED);
  EXPECT_EQ(menu.GetMenuItemID(2), 2511u);
  // Each converted entry carries its position as item data; SigmaA is at position 2 behind the
  // title and E1.
  EXPECT_EQ(menu.GetMenuItemData(2, fw::MF_BYPOSITION), 2u);
  EXPECT_TRUE(menu.GetMenuState(2511, fw::MF_BYCOMMAND) & fw::MF_CHECKED);
  EXPECT_FALSE(menu.GetMenuState(2510, fw::MF_BYCOMMAND) & fw::MF_CHECKED);

  fw::ClientDC dc(nullptr);
  // Text is measured with the menu's own font, otherwise the widths would not match what
  // MeasureEntry computes. The title takes part in the search for the widest text.
  dc.SelectObject(&menu.titleFont);
  fw::SIZE widest{};
  for (const char* t : {"Element", "E1", "SigmaA"}) {
    const fw::SIZE e = dc.GetTextExtent(QString::fromLatin1(t));
    widest.cx = std::max(widest.cx, e.cx);
    widest.cy = std::max(widest.cy, e.cy);
  }
  const fw::SIZE size = menu.MeasureEntry(1);
  // The width is the check mark plus twice the widest text plus 10: with a widest text of 40
  // pixels that is the mark plus 90. The height adds 7 to the tallest text.
  EXPECT_EQ(size.cx, fw::GetMenuCheckMarkDimensions().cx + 2 * widest.cx + 10);
  EXPECT_EQ(size.cy, widest.cy + 7);
  EXPECT_EQ(menu.MeasureEntry(0).cx, size.cx);  // one size for every entry

  const QImage title = menu.RenderEntry(0, false);
  // A pixel next to the corner shows the background, as text and check mark stay away from it.
  EXPECT_EQ(fw::FromQColor(title.pixelColor(1, 1)), menu.titleBackColor);
  const QImage checked = menu.RenderEntry(2, false);
  const QImage selected = menu.RenderEntry(1, true);
  EXPECT_EQ(fw::FromQColor(selected.pixelColor(1, 1)), fw::GetSysColor(fw::COLOR_HIGHLIGHT));
  EXPECT_EQ(fw::FromQColor(checked.pixelColor(1, 1)), fw::GetSysColor(fw::COLOR_MENU));
  // The check mark sits in the square at the left, the unchecked entry has none.
  const auto darkInSquare = [&](const QImage& img) {
    int dark = 0;
    // Both loops are bounded by the image height, since the area for the mark is a square at the
    // left edge. Two pixels are left out on each side so that a border is not counted.
    for (int y = 2; y < img.height() - 2; ++y)
      for (int x = 2; x < img.height() - 2; ++x) dark += img.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    return dark;
  };
  EXPECT_GT(darkInSquare(checked), 3);
  EXPECT_EQ(darkInSquare(menu.RenderEntry(1, false)), 0);
  QImage strip(size.cx, size.cy * 3, QImage::Format_RGB32);
  QPainter p(&strip);
  for (int i = 0; i < 3; ++i) p.drawImage(0, i * size.cy, menu.RenderEntry(i, i == 1));
  // Ends the painting before the image is saved.
  p.end();
  EXPECT_TRUE(strip.save(screenshotDir() + QStringLiteral("/title-menu.png")));
}

// Without title text or entries the conversion still adds the title line. Its size must not
// collapse to nothing, because RenderEntry needs an image to draw into.
TEST(CTitleMenu, AMenuWithOnlyItsTitleStillMeasuresAndDraws) {
  CTitleMenu menu;
  menu.CreatePopupMenu();
  menu.ConvertToOwnerDraw();
  ASSERT_EQ(menu.GetMenuItemCount(), 1);
  EXPECT_GT(menu.MeasureEntry(0).cx, 0);
  EXPECT_EQ(fw::FromQColor(menu.RenderEntry(0, false).pixelColor(0, 0)), menu.titleBackColor);
}

// ---- Owner-drawn tab strip ---------------------------------------------------------

TEST(CTabCtrlEx, DrawsTheCurrentTabWhiteAndTheOthersInButtonFace) {
  HostWindow host;
  CTabCtrlEx tabs;
  ASSERT_TRUE(tabs.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::TCS_OWNERDRAWFIXED, fw::RECT{0, 0, 320, 100}, &host, 3));
  // Inserting at the current count appends, so the tabs keep the order of the list.
  for (const char* t : {"Display", "Motor", "Aux"}) tabs.InsertItem(tabs.GetItemCount(), QString::fromLatin1(t));
  tabs.SetCurSel(1);
  const QImage shot = tabs.GetWidget()->grab().toImage();
  EXPECT_TRUE(shot.save(screenshotDir() + QStringLiteral("/tab-ctrl-ex.png")));
  for (int i = 0; i < 3; ++i) {
    fw::RECT r;
    ASSERT_TRUE(tabs.GetItemRect(i, &r));
    const QColor expected = fw::ToQColor(i == 1 ? fw::RGB(255, 255, 255) : fw::GetSysColor(fw::COLOR_BTNFACE));
    // Three pixels inside the corner lies past the tab's edge and before the centred caption, so
    // the pixel shows the plain background.
    EXPECT_EQ(shot.pixelColor(r.left + 3, r.top + 3), expected) << i;
    // The caption is centred: dark pixels near the middle, none at the inner edge.
    int dark = 0;
    for (int x = r.left + 3; x < r.right - 3; ++x)
      dark += shot.pixelColor(x, (r.top + r.bottom) / 2).lightness() < 100 ? 1 : 0;
    EXPECT_GT(dark, 0) << i;
  }
  // A record of another control type draws nothing.
  fw::Bitmap bitmap;
  bitmap.CreateBitmap(40, 20);
  // The tab colours are white and button face, so on a black bitmap any fill would show at the
  // middle pixel checked below.
  bitmap.image().fill(Qt::black);
  fw::DC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&bitmap);
  fw::DRAWITEMSTRUCT other;
  other.CtlType = fw::ODT_BUTTON;
  other.pDC = &dc;
  other.rcItem = fw::RECT{0, 0, 40, 20};
  tabs.DrawItem(&other);
  // The device context is given up before the pixels of the bitmap are read.
  dc.DeleteDC();
  EXPECT_EQ(bitmap.image().pixelColor(20, 10), QColor(Qt::black));
}

// ---- Numeric view menu button -------------------------------------------------------

TEST(CMenuButton, ShowsItsFirstPopupOnlyWhenReadyAndReleasedOverItself) {
  HostWindow host;
  CMenuButton button;
  ASSERT_TRUE(button.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{10, 10, 110, 40}, &host, 1700));
  button.SetOwner(&host);
  int shown = 0;
  QStringList shownTexts;
  std::vector<fw::UINT> shownIds;
  // Copies texts and ids while the popup is up and returns 0, so that no command is chosen.
  PopupScript script([&](const fw::Menu& m, fw::POINT) {
    ++shown;
    shownTexts = texts(m);
    shownIds = {m.GetMenuItemID(0), m.GetMenuItemID(1)};
    return 0u;
  });
  userClick(button.GetWidget());
  EXPECT_EQ(shown, 0);  // no menu yet

  auto menu = std::make_unique<fw::Menu>();
  menu->CreatePopupMenu();
  auto popup = std::make_unique<fw::Menu>();
  popup->CreatePopupMenu();
  popup->AppendMenu(fw::MF_STRING, 32842, QStringLiteral("old 1"));
  popup->AppendMenu(fw::MF_STRING, 32843, QStringLiteral("old 2"));
  // Ownership moves twice: the popup goes into the menu, and the menu then goes to the button.
  // Neither local pointer may be used afterwards.
  menu->AppendMenu(fw::MF_POPUP, std::move(popup), QStringLiteral("Setup"));
  button.AttachMenu(std::move(menu));

  // Released outside the button: nothing.
  button.OnLButtonUp(0, fw::POINT{200, 5});
  // The button is 100 wide and 30 high, so x = 200 is outside it even though a menu is now
  // attached. The counter must still be 0.
  EXPECT_EQ(shown, 0);
  userClick(button.GetWidget());
  EXPECT_EQ(shown, 1);
  // The button replaces the captions "old 1" and "old 2" but keeps the ids 32842 and 32843, so the
  // commands behind the entries stay the same.
  EXPECT_EQ(shownTexts, QStringList({"Numeric - Detail", "Numeric - Item Setting"}));
  EXPECT_EQ(shownIds, (std::vector<fw::UINT>{32842, 32843}));
  // The flag has to be back to false once the popup has closed.
  EXPECT_FALSE(button.IsMenuShowing());
  button.SetWindowText(QStringLiteral("Numeric Setup"));
  EXPECT_TRUE(button.GetWidget()->grab().save(screenshotDir() + QStringLiteral("/menu-button.png")));
}

// ---- Calculation detail dialog --------------------------------------------------------

TEST(CDetailCalcCtrl, ConstantsMustBeWholeNumbersWithinTheLimit) {
  // The result is 0 for an accepted text, 1008 for one that is not a number as a whole, and 1009
  // for one that is too large. An empty text is accepted. 3.0E+30 passes and 4e30 does not, with
  // the same bound for negative values; 1e999 does not fit a double but must be refused as too
  // large, not as badly written.
  struct Case {
    const char* text;
    int refused;
  } cases[] = {
      {"1.5e3", 0},   {"", 0},          {"3.0E+30", 0}, {"-3e30", 0},   {".5", 0},       {"+2.", 0},
      {"1,5", 1008},  {"e", 1008},      {"+", 1008},    {"1e3.5", 1008}, {"1.2.3", 1008}, {"+-1", 1008},
      {"4e30", 1009}, {"-9e40", 1009},  {"1e999", 1009},
  };
  for (const Case& c : cases) EXPECT_EQ(CDetailCalcCtrl::CheckConstant(QString::fromLatin1(c.text)), c.refused) << c.text;
}

namespace {
// The constants are tagged from 1 in the grid, so n = 2 is the row of constants[1].
fw::GridProperty* constantK(CDetailCalcCtrl& dlg, int n) { return dlg.Grid().FindItemByData(static_cast<fw::UINT_PTR>(n)); }

// Changes a grid value the way a user does: click, type, press Return. It returns void because the
// ASSERT macros can leave such functions only.
void editValue(fw::PropertyGridCtrl& grid, fw::GridProperty* p, const QString& text) {
  QWidget* viewport = userClickValue(grid, p);
  ASSERT_NE(viewport, nullptr);
  QLineEdit* edit = nullptr;
  // The editor may appear some time after the click, so the condition looks it up again on each
  // round and stores it in edit when found.
  pumpUntil([&] { return (edit = viewport->findChild<QLineEdit*>()) && edit->isVisible(); }, 2000);
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  // The key code is the same for each character; the line edit inserts the text carried by the key
  // event, not the key.
  for (QChar ch : text) userKey(edit, Qt::Key_A, QString(ch));
  // Committing may delete the editor. The guarded pointer then turns null, so the wait below does
  // not touch a destroyed widget.
  const QPointer<QLineEdit> open(edit);
  userKey(edit, Qt::Key_Return);
  pumpUntil([&] { return !open || !open->isVisible(); }, 2000);
  // Handles what the commit has posted, so the caller sees the new value as soon as this function
  // returns.
  deliverPosted();
}

// Like PopupScript, but for modal dialogs: the hook runs inside DoModal and drives the dialog. It
// is cleared, not restored, at the end.
struct ModalScript {
  explicit ModalScript(fw::ModalHook hook) { fw::SetModalHook(std::move(hook)); }
  ~ModalScript() { fw::SetModalHook(nullptr); }
};
}  // namespace

TEST(CDetailCalcCtrl, ApplyHandsOverTheConstantsAndCancelRestoresThem) {
  CalculatorStandIn calc;
  for (int i = 0; i < 5; ++i) calc.constants[i] = QStringLiteral("%1").arg(i + 1);
  CDetailCalcCtrl dlg(true, nullptr, &calc);
  // Fills both the working copy and the saved copy. Apply writes the former to the calculator, and
  // Cancel goes back to the latter.
  for (int i = 0; i < 5; ++i) dlg.constants[i] = dlg.savedConstants[i] = calc.constants[i];
  dlg.filter1Type = QStringLiteral("Gauss");
  std::vector<QString> afterApply;
  MessageBoxScript boxes([](const fw::MessageBoxRequest&) { return fw::IDOK; });
  ModalScript script([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    auto& self = static_cast<CDetailCalcCtrl&>(d);
    activate(self.GetWidget());
    editValue(self.Grid(), constantK(self, 2), QStringLiteral("12.5"));
    EXPECT_EQ(self.constants[1], QStringLiteral("12.5"));
    EXPECT_TRUE(self.Grid().IsValueBold(constantK(self, 2)));
    static_cast<fw::Button*>(self.GetDlgItem(CDetailCalcCtrl::kApplyId))->Click();
    // A snapshot is needed here, because the Cancel at the end of the script overwrites the
    // calculator's constants again.
    afterApply.assign(std::begin(calc.constants), std::end(calc.constants));
    // A refused constant keeps the dialog open and applies nothing.
    editValue(self.Grid(), constantK(self, 3), QStringLiteral("1,5"));
    // Clicks OK and then Apply with the bad text "1,5" in place. If OK closed the dialog, the
    // second refusal counted after DoModal would be missing.
    static_cast<fw::Button*>(self.GetDlgItem(fw::IDOK))->Click();
    static_cast<fw::Button*>(self.GetDlgItem(CDetailCalcCtrl::kApplyId))->Click();
    EXPECT_EQ(calc.constants[2], QStringLiteral("3"));
    static_cast<fw::Button*>(self.GetDlgItem(fw::IDCANCEL))->Click();
    // An empty result leaves the outcome to the button that was clicked, so DoModal returns
    // IDCANCEL. The next test returns a value instead and ends the dialog with it.
    return std::nullopt;
  });
  EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
  ASSERT_EQ(afterApply.size(), 5u);
  EXPECT_EQ(afterApply[1], QStringLiteral("12.5"));
  EXPECT_EQ(calc.constants[1], QStringLiteral("2"));  // as when the dialog opened
  // Taken after the dialog has closed, so the list covers the whole run of the script.
  const auto boxesShown = fw::TakeMessageBoxRecords();
  ASSERT_EQ(boxesShown.size(), 2u);  // OK and Apply, each refused
  EXPECT_EQ(boxesShown[0].request.text, QStringLiteral("It contains not allowed characters."));
  EXPECT_TRUE(boxesShown[0].request.type & fw::MB_ICONWARNING);
}

TEST(CDetailCalcCtrl, ShowsTheFiltersOnlyInTheWaveformModeAndIsShorterWithout) {
  int heights[2] = {0, 0};
  // Measured in the run with filters and compared after both runs. The lower bound of 100 keeps
  // the height comparison from passing with two equal heights and a cut of 0.
  int cut = 0;
  for (bool functions : {true, false}) {
    CDetailCalcCtrl dlg(functions, nullptr);
    dlg.filter2Band = QStringLiteral("LowPass2");
    ModalScript script([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto& self = static_cast<CDetailCalcCtrl&>(d);
      fw::RECT client;
      self.GetClientRect(&client);
      // Index 0 holds the height with the filters and index 1 the height without, so their
      // difference is positive when the dialog is shortened.
      heights[functions ? 0 : 1] = fw::Height(client);
      if (functions) {
        fw::RECT frame, separator;
        self.GetDlgItem(CDetailCalcCtrl::kFrameId)->GetWindowRect(&frame);
        self.GetDlgItem(CDetailCalcCtrl::kSeparatorId)->GetWindowRect(&separator);
        // Both rectangles are in screen coordinates, so their bottoms can be subtracted directly.
        cut = frame.bottom - separator.bottom;
      }
      // The row tagged 11 shows the second filter's band. It must exist in the first run and be
      // absent from the grid in the second, where looking it up gives null.
      EXPECT_EQ(self.Grid().FindItemByData(11) != nullptr, functions);
      if (functions) {
        EXPECT_EQ(self.Grid().FindItemByData(11)->GetValue(), QStringLiteral("LowPass2"));
        EXPECT_FALSE(self.Grid().FindItemByData(11)->IsAllowEdit());
        self.GetWidget()->resize(self.GetWidget()->size());
        EXPECT_TRUE(self.GetWidget()->grab().save(screenshotDir() + QStringLiteral("/detail-calc-ctrl.png")));
      }
      // The buttons stay inside the window.
      fw::RECT ok;
      self.GetDlgItem(fw::IDOK)->GetWindowRect(&ok);
      // Brings the button into client coordinates before it is compared with the client rectangle;
      // this matters most in the shortened dialog, where the buttons have to move up.
      self.ScreenToClient(&ok);
      EXPECT_LE(ok.bottom, client.bottom);
      return fw::IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
  }
  // Shorter by what lies below the separator inside the grid's frame.
  EXPECT_GT(cut, 100);
  EXPECT_EQ(heights[0] - heights[1], cut);
}

}  // namespace calculator_controls_test_names
