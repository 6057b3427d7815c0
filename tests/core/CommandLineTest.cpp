// The batch switches of the command line.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/CCommandLineInfoEx.h"

namespace {

// Parses word lists into a fresh CCommandLineInfoEx and checks the members that result. The tests
// cover how a switch is recognised, how its value is cut up or converted, and which words count as
// the file to open. Each call starts from a new object, so nothing carries over between cases;
// repeats only matter within one list.
CCommandLineInfoEx parse(const QStringList& words) {
  CCommandLineInfoEx info;
  info.ParseCommandLine(words);
  return info;
}

// Lets results be compared with plain literals and printed as readable text when a check fails.
std::string s(const QString& text) { return text.toStdString(); }

}  // namespace

TEST(CommandLine, SwitchesAreFoundWithAnyLeadingCharacterAndAnyCase) {
  struct Case {
    const char* word;
    const char* param;
  };
  const Case cases[] = {
      {"/PARAM:/work/batch.ini", "/work/batch.ini"},
      {"-param:/work/batch.ini", "/work/batch.ini"},
      {"PARAM:x", "x"},  // a plain word is tested too
      {"/Param:", ""},
  };
  // The expectations do not stop the test, so every row runs and the streamed word tells which one
  // failed.
  for (const Case& c : cases) {
    const CCommandLineInfoEx info = parse({QString::fromLatin1(c.word)});
    EXPECT_EQ(s(info.m_strParam), c.param) << c.word;
  }
  // Without its colon the word is no switch.
  EXPECT_FALSE(parse({"/PARAM"}).IsBatch());
  EXPECT_TRUE(parse({"/PARAM"}).m_strParam.isEmpty());
}

TEST(CommandLine, EverySwitchFillsItsMemberAndTheLastRepeatWins) {
  // The interface value is split at "=": the first part is the name, the second the address, and a
  // third is dropped. CONFIG appears twice, with other switches between, to show that the later
  // value replaces the earlier.
  const CCommandLineInfoEx info =
      parse({"/CONFIG:/a/first.cfg", "/EQUIPMENT:QX7300", "/INTERFACE:LAN=192.168.0.10=junk", "/HWND:00A4B2C",
             "/RESULT:/tmp/result.txt", "/CONFIG:/a/second.cfg"});
  EXPECT_EQ(s(info.m_strConfig), "/a/second.cfg");
  EXPECT_EQ(s(info.m_strEquipment), "QX7300");
  EXPECT_EQ(s(info.m_strInterface), "LAN");
  EXPECT_EQ(s(info.m_strInterfaceAddress), "192.168.0.10");
  EXPECT_EQ(info.m_nHwnd, 0xA4B2Cu);
  EXPECT_EQ(s(info.m_strResult), "/tmp/result.txt");
  EXPECT_TRUE(info.IsBatch());

  // Without "=" the whole value is the name and the address stays empty.
  const CCommandLineInfoEx usb = parse({"/INTERFACE:USB"});
  EXPECT_EQ(s(usb.m_strInterface), "USB");
  EXPECT_TRUE(usb.m_strInterfaceAddress.isEmpty());
}

TEST(CommandLine, WindowHandlesAreReadAsHexDigitsUpToTheFirstOtherCharacter) {
  struct Case {
    const char* value;
    std::uint32_t handle;
  };
  // Parsing stops at the first non-hex character, so "12g4" gives 0x12 and "0x1A2B" gives 0, as
  // the x ends it after the leading zero. No valid digit at all also gives 0.
  const Case cases[] = {
      {"00A4B2C", 0xA4B2C}, {"a4b2c", 0xA4B2C}, {"12g4", 0x12}, {"0x1A2B", 0},
      {"", 0},              {"zz", 0},          {"123456789", 0x23456789},  // digits before the last eight shift out
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse({QStringLiteral("/HWND:") + QString::fromLatin1(c.value)}).m_nHwnd, c.handle) << c.value;
}

TEST(CommandLine, ProductIdIsTheFirstThreeCharactersOfAnyWordBeginningWithS) {
  // The leading slash is not counted, and a word shorter than three characters is taken whole.
  EXPECT_EQ(s(parse({"/Sx1234"}).m_strProductID), "Sx1");
  EXPECT_EQ(s(parse({"/S"}).m_strProductID), "S");
  EXPECT_EQ(s(parse({"Setup.cfg"}).m_strProductID), "Set");
  // A plain word can serve twice: it supplies the product ID and is still the file name.
  EXPECT_EQ(s(parse({"Setup.cfg"}).m_strFileName), "Setup.cfg");
}

TEST(CommandLine, OnlyKnownSwitchNamesAreFlagsSoPathsStayFiles) {
  // A path begins with "/" here; it is the file to open, not a switch.
  const CCommandLineInfoEx path = parse({"/srv/x.cfg"});
  EXPECT_EQ(s(path.m_strFileName), "/srv/x.cfg");
  // The text after the slash starts with a lower-case s, yet no product ID is taken from it.
  EXPECT_TRUE(path.m_strProductID.isEmpty());
  EXPECT_EQ(path.m_nShellCommand, CCommandLineInfo::FileOpen);

  // An unrecognised word becomes the file name and does not keep the switch after it from being
  // read.
  const CCommandLineInfoEx unknown = parse({"/unknown", "/CONFIG:/a.cfg"});
  EXPECT_EQ(s(unknown.m_strFileName), "/unknown");
  EXPECT_EQ(s(unknown.m_strConfig), "/a.cfg");

  // A switch is never taken as the file to open.
  EXPECT_TRUE(parse({"/CONFIG:/a.cfg", "/Sx1"}).m_strFileName.isEmpty());
  // With no words at all the command is FileNew, not FileOpen.
  EXPECT_EQ(parse({}).m_nShellCommand, CCommandLineInfo::FileNew);
}
