// The application's services: texts by id, message boxes by id, serial
// ports, the program version of a file, the USB check library and the
// help thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

#include "StartupTestSupport.h"
#include "base/AppLog.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "shell/ViewManagerClasses.h"

namespace app_services_test_names {

using namespace startuptest;

namespace {

// Creates an empty file in the test folder and returns its path; the QFile destructor closes it.
QString touch(const QString& name) {
  const QString file = configtest::path(name);
  QFile f(file);
  f.open(QIODevice::WriteOnly);
  return file;
}

}  // namespace

// Ids 500 and 517 have to give the same text, and the override further down shows that 517 is read
// from group 17, id 943 of the language table.
TEST(AppServices, TextsByIdFollowTheLanguageAndTheFinishQuestionNamesTheProgram) {
  CPelmoraApp app;
  app.ResetLanguage(true);
  QString finish, noEquipment, noEquipmentToo;
  ASSERT_TRUE(app.GetAppText(finish, 1402));
  EXPECT_EQ(finish, QStringLiteral("PelmoraEfree. Do you finish an application?"));
  ASSERT_TRUE(app.GetAppText(noEquipment, 500));
  ASSERT_TRUE(app.GetAppText(noEquipmentToo, 517));
  EXPECT_EQ(noEquipment, noEquipmentToo);
  EXPECT_TRUE(noEquipment.startsWith(QStringLiteral("Equipment can not be found.")));
  // On this system the instrument is looked for with its own tools, in
  // both built-in languages.
  EXPECT_TRUE(noEquipment.contains(QStringLiteral("lsusb"))) << noEquipment.toStdString();
  EXPECT_FALSE(noEquipment.contains(QStringLiteral("Device Manager")));
  for (const LangTextRow& row : LangTextTable) {
    if (row.Group == 17 && row.Id == 943) {
      EXPECT_TRUE(QString::fromUtf16(row.Japanese).contains(QStringLiteral("lsusb")));
    }
  }
  // An unknown id must return false and leave the caller's string alone, which the preset text
  // proves.
  QString untouched = QStringLiteral("as it was");
  EXPECT_FALSE(app.GetAppText(untouched, 4242));
  EXPECT_EQ(untouched, QStringLiteral("as it was"));

  // The store is one instance shared by the whole process, so the text is kept here and put back
  // afterwards for the tests that follow.
  const QString original = GetLangText(17, 943);
  LangTextStore::Instance().SetCurrentTexts({{MakeLangKey(17, 943), QStringLiteral("Kein Gerät gefunden.")}});
  app.ResetLanguage(true);
  ASSERT_TRUE(app.GetAppText(noEquipmentToo, 517));
  EXPECT_EQ(noEquipmentToo, QStringLiteral("Kein Gerät gefunden."));
  LangTextStore::Instance().SetCurrentTexts({{MakeLangKey(17, 943), original}});

  // Has to exist before the message box is asked for, since the box is checked through its list.
  Script script;
  ShowMessageBox(CAppInterface::AppText(20008), fw::MB_OK | fw::MB_ICONINFORMATION);
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].text, QStringLiteral("Searching for equipment.\nPlease wait for a moment."));
  EXPECT_EQ(script.boxes[0].caption, QStringLiteral("PelmoraEfree"));
}

TEST(AppServices, SerialPortsAreTheLibrarysComNumbersOneToNineThatArePresent) {
  // Both roots point to directories of the test, so that the result depends on the map below and
  // not on the ports of the machine.
  const EnvVar sys("BRIMLINK_SYSFS_ROOT", testenv::makeDir(QStringLiteral("sys")));
  const EnvVar dev("BRIMLINK_DEV_ROOT", testenv::makeDir(QStringLiteral("dev")));
  const QString map = configtest::writeIni(
      QStringLiteral("serial-ports.ini"),
      {"[SERIAL]", "COM1=" + touch(QStringLiteral("ttyA")), "COM12=" + touch(QStringLiteral("ttyB")),
       "COM3=" + touch(QStringLiteral("ttyC")), "COM5=" + configtest::path(QStringLiteral("unplugged"))});
  const EnvVar pins("BRIMLINK_SERIAL_MAP", map);
  CPelmoraApp app;
  // Starts with a stray 7 to show that the list is replaced, not added to. Of the mapped ports, 12
  // is above nine and the file for 5 does not exist, which leaves 1 and 3.
  std::vector<int> ports{7};
  app.EnumSerialPorts(ports);
  EXPECT_EQ(ports, (std::vector<int>{1, 3}));
}

TEST(AppServices, TheProgramVersionOfAFileIsTheNumberAfterVersion) {
  CPelmoraApp app;
  struct Case {
    const char* line;
    double version;
  };
  // Every case rewrites the same file, so a version remembered from the case before would fail. An
  // empty value, an absent key and, after the loop, an absent file all give 0.
  for (const Case& c : {Case{"AppVersion=PelmoraEfree Version 1.71", 1.71}, Case{"AppVersion=Version 1.5", 1.5},
                        Case{"AppVersion=", 0}, Case{"Other=1", 0}}) {
    const QString file = configtest::writeIni(QStringLiteral("version.ini"), {"[SYSTEM]", c.line});
    EXPECT_DOUBLE_EQ(app.GetAppVersion(file), c.version) << c.line;
  }
  EXPECT_DOUBLE_EQ(app.GetAppVersion(configtest::path(QStringLiteral("missing.ini"))), 0);
}

TEST(AppServices, WithoutAWorkingUsbCheckLibraryNoUsbInstrumentIsReported) {
  CPelmoraApp app;
  const QString program = testenv::makeDir(QStringLiteral("program"));
  // Makes the new folder the program folder, where the check looks for its library. The first
  // check finds no such file, the second finds one that cannot be loaded; both must answer false
  // without a message box.
  app.ConfigData.InitFolders(program + QStringLiteral("/PelmoraEfree"));
  Script script;
  EXPECT_FALSE(app.CheckUsbDevice());
  // A file of that name that is no library.
  QFile broken(program + QStringLiteral("/libCheckQDVUSB.so"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a library");
  broken.close();
  EXPECT_FALSE(app.CheckUsbDevice());
  EXPECT_TRUE(script.boxes.empty());
}

TEST(AppServices, AManualAskedForWhileTheHelpThreadWorksIsIgnored) {
  // The classes are shared by the process, so this copy is put back at the end of the test.
  const ViewManagerClasses saved = GetViewManagerClasses();
  std::mutex mutex;
  QStringList shown;
  fw::Event release(true, false);
  // Runs on the help thread, hence the mutex around shown. It holds the thread until release is
  // set, and also leaves when a stop is requested so that the thread can end.
  GetViewManagerClasses().ShowManual = [&](const QString& path, int page, fw::WorkerControl& control) {
    {
      std::lock_guard lock(mutex);
      shown << QStringLiteral("%1:%2").arg(path).arg(page);
    }
    while (!release.Wait(10) && !control.StopRequested()) {
    }
  };
  auto shownNow = [&] {
    std::lock_guard lock(mutex);
    return shown;
  };
  {
    // Declared after the mutex, the list and the event that ShowManual uses by reference, and in
    // its own block, so the application goes before they do.
    CPelmoraApp app;
    app.OpenManual(QStringLiteral("first.pdf"), 3);
    // Bit 0 of the flags tells that the thread is at work. Without this wait the second request
    // could come before the first has begun, and nothing would be tested.
    ASSERT_TRUE(pumpUntil([&] { return (app.HelpThreadFlags.load() & 1u) != 0; }));
    app.OpenManual(QStringLiteral("second.pdf"), 4);
    release.Set();
    // The bit has to clear before the third request, or that one would be ignored like the second.
    ASSERT_TRUE(pumpUntil([&] { return (app.HelpThreadFlags.load() & 1u) == 0; }));
    app.OpenManual(QStringLiteral("third.pdf"), 5);
    ASSERT_TRUE(pumpUntil([&] { return shownNow().size() == 2; }));
  }
  EXPECT_EQ(shownNow(), (QStringList{QStringLiteral("first.pdf:3"), QStringLiteral("third.pdf:5")}));
  GetViewManagerClasses() = saved;
}

}  // namespace app_services_test_names
