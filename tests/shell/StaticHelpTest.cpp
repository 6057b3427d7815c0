// The help button's menus: labels from the owner's texts, the languages
// that have a file with the current one checked, no side tools, and greyed
// manuals where the current language has no manual file.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QStringList>

#include <algorithm>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/ui/UiTestSupport.h"
#include "shell/CStaticHelp.h"

namespace {

// The menu as lines: "id text", pop-ups as "text >" with their entries
// indented, separators as "-"; " [grey]" and " [check]" mark the states.
void AddLines(const fw::Menu& menu, QStringList& out, const QString& indent = QString()) {
  // A separator is tested for first, then a pop-up, which has no id in its line. The state marks
  // are added afterwards for all three kinds, so a greyed pop-up would be seen too.
  for (const fw::Menu::Item& item : menu.GetItems()) {
    QString line;
    if (item.flags & fw::MF_SEPARATOR)
      line = QStringLiteral("-");
    else if (item.sub)
      line = item.text + QStringLiteral(" >");
    else
      line = QString::number(item.id) + QLatin1Char(' ') + item.text;
    if (item.flags & fw::MF_GRAYED) line += QStringLiteral(" [grey]");
    if (item.flags & fw::MF_CHECKED) line += QStringLiteral(" [check]");
    out << indent + line;
    // The entries of a pop-up follow their parent directly, two spaces deeper for each level.
    if (item.sub) AddLines(*item.sub, out, indent + QStringLiteral("  "));
  }
}

// The owner: records the commands it is sent or posted.
class Owner : public fw::Wnd {
 public:
  // A real window, as the help control needs a parent and posted commands need a handle to go to.
  Owner() { Create(0, fw::RECT{0, 0, 200, 120}, nullptr, 0); }
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM) override {
    // The low word is the command id; the high word can carry a notification code and is left out.
    commands.push_back(fw::LOWORD(wParam));
    return true;
  }
  std::vector<fw::UINT> commands;
};

// A store with English and Japanese files, the editor placeholder without
// one, Japanese selected, and manual files for manuals 0 and 5 only.
struct Store {
  // The third language has a first field of 0 and no path, so it must stay out of the menu.
  // SelectedLanguage is an index into Languages: 1 is the entry with id 29001, which gets the
  // check mark. Manual 0 belongs to command 32821 and manual 5 to 33103, the two manual entries
  // that are not greyed below.
  Store() {
    config.Languages[0] = {1, 29000, QStringLiteral("English"), QStringLiteral("EN"),
                           QStringLiteral("/l/English.lang")};
    config.Languages[1] = {1, 29001, QStringLiteral("Japanese"), QStringLiteral("JA"),
                           QStringLiteral("/l/Japanese.lang")};
    config.Languages[2] = {0, 29002, QStringLiteral("Custom"), QStringLiteral("EN"), QString()};
    config.Settings.SelectedLanguage = 1;
    config.ManualFiles[0] = QStringLiteral("JA_PelmoraEfree Users Manual.pdf");
    config.ManualFiles[5] = QStringLiteral("EN_QX7300R_Users Manual.pdf");
    AppServices::Get().SetConfig(&config);
  }
  // The configuration is withdrawn before the member it points to is destroyed.
  ~Store() { AppServices::Get().SetConfig(nullptr); }
  CConfigData config;
};

// Takes the place of the user at the pop-up menu: the hook writes down the menu and returns the
// choice, so no menu waits for input. A choice of 0 picks nothing. The lines are those of the
// latest menu, while shown counts them all. The hook holds a pointer to this object, so the
// destructor has to remove it.
struct MenuScript {
  explicit MenuScript(fw::UINT choice) {
    fw::SetPopupMenuHook([this, choice](const fw::Menu& menu, fw::POINT) {
      ++shown;
      lines.clear();
      AddLines(menu, lines);
      return choice;
    });
  }
  ~MenuScript() { fw::SetPopupMenuHook(nullptr); }
  int shown = 0;
  QStringList lines;
};

// Sends press and release straight to the widget, so both are handled before the function returns.
// The release reports no button as still held, as a real one would.
void Press(QWidget* w, Qt::MouseButton button) {
  const QPointF at(4, 4);
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

}  // namespace

TEST(StaticHelp, ARightClickShowsTheHelpMenuWithoutToolsWithTheLanguagesAndGreyedManuals) {
  Store store;
  Owner owner;
  CStaticHelp help;
  help.Owner = &owner;
  ASSERT_TRUE(
      help.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::SS_ICON | fw::SS_NOTIFY, fw::RECT{0, 0, 32, 32}, &owner, 1009));
  // Texts are looked up by command id. The equipment pop-up has no id and uses -1. Entries missing
  // here keep their resource label, and the text for 29001 wins over the name in the
  // configuration: Nihongo, not Japanese.
  help.MenuTexts = {{32821, QStringLiteral("Manual")},
                    {-1, QStringLiteral("Instruments")},
                    {33113, QStringLiteral("QX9600 manual")},
                    {29001, QStringLiteral("Nihongo")}};
  MenuScript script(CStaticHelp::kCmdAbout);

  // The menu is built and shown within this call, so shown can be checked without pumping.
  Press(help.GetWidget(), Qt::RightButton);

  ASSERT_EQ(script.shown, 1);
  const QStringList expected{
      QStringLiteral("32821 Manual"),
      QStringLiteral("32822 Al&terations of User's Manual [grey]"),
      QStringLiteral("Instruments >"),
      QStringLiteral("  QX9600 >"),
      QStringLiteral("    33112 &Getting Started Guide [grey]"),
      QStringLiteral("    33113 QX9600 manual [grey]"),
      QStringLiteral("    33114 Users Manual-&Features Guide [grey]"),
      QStringLiteral("    33115 &Communication Interface [grey]"),
      QStringLiteral("  QX8500E >"),
      QStringLiteral("    33106 &User's Manual [grey]"),
      QStringLiteral("    33107 &Expansion Function [grey]"),
      QStringLiteral("    33108 &Communication Interface [grey]"),
      QStringLiteral("  QX7300R >"),
      QStringLiteral("    33102 &Getting Started Guide [grey]"),
      QStringLiteral("    33103 &User's Manual"),
      QStringLiteral("    33104 Users Manual-&Features Guide [grey]"),
      QStringLiteral("    33105 &Communication Interface [grey]"),
      QStringLiteral("  QX600 >"),
      QStringLiteral("    33100 &User's Manual [grey]"),
      QStringLiteral("    33101 &Communication Interface [grey]"),
      QStringLiteral("  QX400E >"),
      QStringLiteral("    33109 &Getting Started Guide [grey]"),
      QStringLiteral("    33110 &User's Manual [grey]"),
      QStringLiteral("    33111 &Communication Interface [grey]"),
      QStringLiteral("32832 &About..."),
      QStringLiteral("-"),
      QStringLiteral("&Change Language >"),
      QStringLiteral("  29000 English"),
      QStringLiteral("  29001 Nihongo [check]"),
      QStringLiteral("32836 &Language Editor..."),
  };
  // Compares the complete menu, so an extra entry, a lost separator or a wrong order fails as well
  // as a wrong label.
  EXPECT_EQ(script.lines, expected);
  // The chosen command arrives through the event loop. About is the sole entry, so the right click
  // itself sends the owner nothing.
  EXPECT_TRUE(uitest::pumpUntil([&] { return !owner.commands.empty(); }));
  EXPECT_EQ(owner.commands, std::vector<fw::UINT>{CStaticHelp::kCmdAbout});
}

TEST(StaticHelp, BeforeTheOwnerGaveItsTextsTheMenuKeepsTheResourceLabels) {
  Store store;
  CStaticHelp help;
  // No window and no owner are needed to build the menu, and the caller owns the result.
  const std::unique_ptr<fw::Menu> menu = help.BuildHelpMenu();
  ASSERT_TRUE(menu);
  QStringList lines;
  AddLines(*menu, lines);
  // The same command read "Manual" in the test above, where the owner had given a text for it.
  EXPECT_EQ(lines.value(0), QStringLiteral("32821 &User's Manual"));
  EXPECT_EQ(lines.value(2), QStringLiteral("&Equipment Manual >"));
  // Searches by part of a line: the first filter finds labels with Tools, the second ids such as
  // 32890 to 32899. Both must come back empty.
  EXPECT_FALSE(lines.filter(QStringLiteral("Tools")).size() || lines.filter(QStringLiteral("3289")).size());
  // Leaving entries out must not strand a separator at the end of the menu.
  EXPECT_NE(lines.last(), QStringLiteral("-"));
}

TEST(StaticHelp, TheDemoMenuOffersTheDemoManualGreyedWithoutItsFileAndALeftClickAsksForIt) {
  Store store;
  Owner owner;
  CStaticHelp help;
  help.Owner = &owner;
  help.Demo = true;
  ASSERT_TRUE(
      help.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::SS_ICON | fw::SS_NOTIFY, fw::RECT{0, 0, 32, 32}, &owner, 1009));
  // With 0 as the choice, the right clicks below send no command, so they cannot add to the count
  // at the end.
  MenuScript script(0);

  // Without a language text the demo manual keeps its own label.
  Press(help.GetWidget(), Qt::RightButton);
  ASSERT_EQ(script.shown, 1);
  EXPECT_EQ(script.lines,
            (QStringList{QStringLiteral("32846 &Demo Manual [grey]"), QStringLiteral("-"), QStringLiteral("&Change Language >"),
                         QStringLiteral("  29000 English"), QStringLiteral("  29001 Japanese [check]")}));

  // The file is registered while the control already exists. The next right click shows the entry
  // enabled, so the menu is built anew for it and not kept from the first click.
  store.config.ManualFiles[18] = QStringLiteral("EN_Demo Manual.pdf");
  Press(help.GetWidget(), Qt::RightButton);
  EXPECT_EQ(script.lines.value(0), QStringLiteral("32846 &Demo Manual"));

  // The left click asks for the demo manual besides the click itself.
  auto demoManualAsked = [&] {
    // Counts this one command instead of comparing the whole list, because the click's own
    // notification reaches the owner as well.
    return std::count(owner.commands.begin(), owner.commands.end(), CStaticHelp::kCmdDemoManual);
  };
  Press(help.GetWidget(), Qt::LeftButton);
  EXPECT_TRUE(uitest::pumpUntil([&] { return demoManualAsked() > 0; }));
  // The count covers the two right clicks too, so the single request comes from the left click.
  EXPECT_EQ(demoManualAsked(), 1);
}
