// Instrument information texts: the settings file's instrument record, the
// date and time texts, option texts by model and the network-drive commands.
#include <gtest/gtest.h>

#include <QDir>

#include "InstrumentTestSupport.h"
#include "framework/Profile.h"
#include "framework/ui/MessageBox.h"
#include "instrument/CEqRG2600.h"
#include "instrument/InfoText.h"
#include "support/TestEnv.h"

namespace {

using insttest::ScriptedInstrument;

// Records every message box and answers OK.
class BoxRecorder {
 public:
  BoxRecorder() {
    fw::SetMessageBoxHook([this](const fw::MessageBoxRequest& r) {
      texts.push_back(r.text);
      types.push_back(r.type);
      return fw::IDOK;
    });
  }
  ~BoxRecorder() { fw::SetMessageBoxHook(nullptr); }
  std::vector<QString> texts;
  std::vector<fw::UINT> types;
};

QString WriteRecord(const QString& model, const QString& option, const QString& firmware) {
  const QString file = QDir(testenv::makeDir(QStringLiteral("cfg"))).filePath(QStringLiteral("a.cfg"));
  QFile::remove(file);
  fw::WritePrivateProfileString(QStringLiteral("EQVERSION2"), QStringLiteral("EqModel"), model, file);
  fw::WritePrivateProfileString(QStringLiteral("EQVERSION2"), QStringLiteral("Option"), option, file);
  fw::WritePrivateProfileString(QStringLiteral("EQVERSION2"), QStringLiteral("Firmware"), firmware, file);
  return file;
}

TEST(InfoText, SettingsFileRecordAgainstTheInstrument) {
  struct Case {
    const char* model;
    const char* option;
    const char* firmware;
    const char* box;  // empty: no warning
  };
  const Case cases[] = {
      {"QX7304", "EX2,G5,DA12,C7", "F2.01", ""},
      {"QX7304", "G5,EX2,DA12", "F1.50", ""},  // order and unknown tokens do not matter; older firmware is fine
      {"QX7306", "EX2,G5,DA12", "F2.01", "Model is different from a reading file.\n(QX7306)"},
      {"QX7304", "EX1,G5,DA12", "F2.01", "Option is different from a reading file.\n(EX1,G5,DA12)"},
      {"QX7304", "EX2,DA12", "F2.01", "Option is different from a reading file.\n(EX2,,DA12)"},
      {"QX7304", "EX2,G5,DA12", "F2.10", "FW version is different from a reading file.\n(F2.01)"},
  };
  for (const Case& c : cases) {
    CEqRG2600 eq;
    eq.Model = QStringLiteral("QX7304");
    eq.OptionText = QStringLiteral("EX2,G5,DA12");
    eq.Firmware = QStringLiteral("F2.01");
    const QString file = WriteRecord(QString::fromLatin1(c.model), QString::fromLatin1(c.option),
                                     QString::fromLatin1(c.firmware));
    BoxRecorder boxes;
    const bool same = CheckEquipmentInformation(eq, 1, file);
    const QString expected = QString::fromLatin1(c.box);
    EXPECT_EQ(expected.isEmpty(), same) << c.model << " " << c.option << " " << c.firmware;
    ASSERT_EQ(expected.isEmpty() ? 0u : 1u, boxes.texts.size()) << c.option;
    if (!expected.isEmpty()) {
      EXPECT_EQ(expected, boxes.texts[0]);
      EXPECT_EQ(fw::MB_ICONWARNING, boxes.types[0] & fw::MB_ICONMASK);
    }
  }
}

// A hand-written record without its Option key is refused for an
// instrument with options, and the warning names the key the section lacks.
TEST(InfoText, ARecordWithoutItsOptionKeyIsRefusedNamingTheKey) {
  const QString file = QDir(testenv::makeDir(QStringLiteral("cfg"))).filePath(QStringLiteral("hand.ini"));
  QFile::remove(file);
  fw::WritePrivateProfileString(QStringLiteral("EQVERSION2"), QStringLiteral("EqModel"), QStringLiteral("QX7304"), file);
  fw::WritePrivateProfileString(QStringLiteral("EQVERSION2"), QStringLiteral("EqSerial"), QStringLiteral("S1"), file);
  CEqRG2600 eq;
  eq.Model = QStringLiteral("QX7304");
  eq.OptionText = QStringLiteral("EX2,G5,DA12");
  eq.Firmware = QStringLiteral("F2.01");
  BoxRecorder boxes;
  EXPECT_FALSE(CheckEquipmentInformation(eq, 1, file));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0].toStdString(),
            "Option is different from a reading file.\n(,,)\n[EQVERSION2] has no Option= key");
  // With the key, however empty, the box is the plain one.
  fw::WritePrivateProfileString(QStringLiteral("EQVERSION2"), QStringLiteral("Option"), QString(), file);
  EXPECT_FALSE(CheckEquipmentInformation(eq, 1, file));
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_FALSE(boxes.texts[1].contains(QStringLiteral("has no"))) << boxes.texts[1].toStdString();
}

TEST(InfoText, WarningTextsComeFromTheLanguageWhenItHasThem) {
  CEqRG2600 eq;
  eq.Model = QStringLiteral("QX7304");
  SetInfoTextLookup([](int id) { return id == 2016 ? QStringLiteral("Anderes Modell.") : QString(); });
  BoxRecorder boxes;
  EXPECT_FALSE(CheckEquipmentInformation(eq, 1, WriteRecord(QStringLiteral("QX9603"), "", "")));
  SetInfoTextLookup(nullptr);
  ASSERT_EQ(1u, boxes.texts.size());
  EXPECT_EQ("Anderes Modell.\n(QX9603)", boxes.texts[0]);
  EXPECT_EQ("Option is different from a reading file.", InfoText(2017));
}

TEST(InfoText, DateAndTimeTexts) {
  struct Case {
    std::int32_t value;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {0, "1970/01/01", "00:00:00"},
      {1700000000, "2023/11/14", "22:13:20"},
      {static_cast<std::int32_t>(0x7FC00000u), "--/--/--", "--:--:--"},
      {static_cast<std::int32_t>(0x7E951BEEu), "--/--/--", "--:--:--"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.date, FormatDateText(c.value)) << c.value;
    EXPECT_EQ(c.time, FormatTimeText(c.value)) << c.value;
  }
}

// A model class that formats options its own way, served by the factory.
class OptionModel : public CEquipment {
 public:
  void GetOptionText(const QString& option, QString* out) override { *out = QStringLiteral("own:") + option; }
};

TEST(InfoText, OptionTextsByModelKind) {
  CEqRG2600 rg;
  QString text;
  CEquipment::SetModelFactory(nullptr);
  rg.GetOptionTextByKind(7, QStringLiteral("EX1,DA4"), &text);  // no driver: this object's form
  EXPECT_EQ("EX1,,DA4", text);

  CEquipment::SetModelFactory([](int kind) -> std::unique_ptr<CEquipment> {
    if (kind == 7 || kind == 17) return std::make_unique<OptionModel>();
    return nullptr;
  });
  rg.GetOptionTextByKind(17, QStringLiteral("G5"), &text);
  EXPECT_EQ("own:G5", text);
  rg.GetOptionTextByKind(2, QStringLiteral("G5"), &text);  // a kind without a class of its own
  EXPECT_EQ(",G5,", text);
  CEquipment::SetModelFactory(nullptr);
}

TEST(InfoText, IpAddressOnlyWithTheEthernetOption) {
  ScriptedInstrument inst;
  CEqRG2600 eq;
  ASSERT_TRUE(inst.Attach(eq));
  QString address = QStringLiteral("unchanged");
  EXPECT_EQ(0, eq.QueryIpAddress(&address));
  EXPECT_EQ("unchanged", address);
  EXPECT_TRUE(inst.Commands().empty());

  eq.OptionText = QStringLiteral("EX1,C7");
  const struct {
    const char* reply;
    const char* address;
  } cases[] = {
      {":ETHERNET:TCPIP:IPADDRESS 192,168,0,10", "192.168.0.10"},
      {"10,0,0,7", "10.0.0.7"},
      {"192,168", "192.168.0.0"},
      {"1,x,3,4", "1.0.0.0"},
  };
  for (const auto& c : cases) {
    inst.Reply(":ETH:TCP:IPAD?", c.reply);
    EXPECT_EQ(0, eq.QueryIpAddress(&address));
    EXPECT_EQ(c.address, address) << c.reply;
  }
}

TEST(InfoText, NetworkDriveCommandsAndReadBacks) {
  ScriptedInstrument inst;
  CEqRG2600 eq;
  ASSERT_TRUE(inst.Attach(eq));
  inst.Reply(":ETH:NETD:TIME?", "20");
  EXPECT_EQ(1, eq.SetNetTimeout(30));  // the instrument kept another value
  EXPECT_EQ(0, eq.SetNetTimeout(20));
  int timeout = 0;
  EXPECT_EQ(0, eq.QueryNetTimeout(&timeout));
  EXPECT_EQ(20, timeout);

  inst.Reply(":ETH:NETD:FTPS?", "\"FTP.EXAMPLE\"");
  EXPECT_EQ(0, eq.SetFtpServer(QStringLiteral("ftp.example")));  // read back ignoring case
  inst.Reply(":ETH:NETD:LOG?", "\"guest\"");
  EXPECT_EQ(1, eq.SetLoginName(QStringLiteral("admin")));
  EXPECT_EQ(0, eq.NetDriveConnect());
  EXPECT_EQ(0, eq.NetDriveDisconnect());
  const std::vector<std::string> expected = {":ETH:NETD:TIME 30", ":ETH:NETD:TIME?", ":ETH:NETD:TIME 20",
                                             ":ETH:NETD:TIME?",    ":ETH:NETD:TIME?", ":ETH:NETD:FTPS \"ftp.example\"",
                                             ":ETH:NETD:FTPS?",    ":ETH:NETD:LOG \"admin\"", ":ETH:NETD:LOG?",
                                             ":ETH:NETD:CONN",     ":ETH:NETD:DISC"};
  EXPECT_EQ(expected, inst.Commands());
}

// A reply that opens with no quote names no text: the query fails, the
// caller's text stays, and a set read back through it is not taken as done.
TEST(InfoText, AReplyThatIsNoQuotedTextNamesNone) {
  ScriptedInstrument inst;
  CEqRG2600 eq;
  ASSERT_TRUE(inst.Attach(eq));
  for (const char* garbled : {"guest", "", "INF", "NAN,NAN"}) {
    inst.Reply(":ETH:NETD:LOG?", garbled);
    QString name = QStringLiteral("kept");
    EXPECT_NE(0, eq.QueryLoginName(&name)) << garbled;
    EXPECT_EQ("kept", name) << garbled;
    EXPECT_NE(0, eq.SetLoginName(QStringLiteral("guest"))) << garbled;
  }
}

// Texts from the user go into the quoted argument as text, never as command
// syntax: inner quotes are doubled, and a control character refuses the
// command before anything is sent.
TEST(InfoText, QuotedTextsCannotChangeTheCommand) {
  ScriptedInstrument inst;
  CEqRG2600 eq;
  ASSERT_TRUE(inst.Attach(eq));
  inst.Reply(":ETH:NETD:LOG?", "\"a\"\"b\"");
  EXPECT_EQ(0, eq.SetLoginName(QStringLiteral("a\"b")));  // read back through the doubled quote
  QString name;
  EXPECT_EQ(0, eq.QueryLoginName(&name));
  EXPECT_EQ("a\"b", name);
  EXPECT_EQ(-1, eq.SetFtpServer(QStringLiteral("x\";:SYST:ECL;\n")));
  EXPECT_EQ(-1, eq.SetLoginName(QString(QChar(0x1B))));
  EXPECT_EQ(-1, eq.SetPassword(QStringLiteral("p\tw")));
  const std::vector<std::string> expected = {":ETH:NETD:LOG \"a\"\"b\"", ":ETH:NETD:LOG?", ":ETH:NETD:LOG?"};
  EXPECT_EQ(expected, inst.Commands());

  QString quoted;
  EXPECT_TRUE(CEquipment::QuoteText(QStringLiteral("say \"hi\""), &quoted));
  EXPECT_EQ("say \"\"hi\"\"", quoted);
  EXPECT_FALSE(CEquipment::QuoteText(QStringLiteral("a\x7F"), &quoted));
}

TEST(InfoText, ThePasswordNeverReachesTheLog) {
  testlog::Start();
  ScriptedInstrument inst;
  CEqRG2600 eq;
  eq.Serial = QStringLiteral("S123");
  ASSERT_TRUE(inst.Attach(eq));
  EXPECT_EQ(0, eq.SetPassword(QStringLiteral("Secret\"42")));
  ASSERT_EQ(1u, inst.Commands().size());
  EXPECT_EQ(":ETH:NETD:PASS \"Secret\"\"42\"", inst.Commands()[0]);
  EXPECT_EQ(0, eq.NetDriveConnect());  // other commands are logged as usual
  const QString log = testlog::Text();
  EXPECT_TRUE(log.contains(QStringLiteral(":ETH:NETD:CONN")));
  EXPECT_FALSE(log.contains(QStringLiteral("Secret")));
}

TEST(InfoText, FailedQueriesLeaveTheOutputs) {
  ScriptedInstrument inst;
  CEqRG2600 eq;
  ASSERT_TRUE(inst.Attach(eq, 2));  // no replies: every query times out
  CommRetryPause once;              // each query tried once
  eq.OptionText = QStringLiteral("C7");
  QString text = QStringLiteral("kept");
  int value = 5;
  EXPECT_NE(0, eq.QueryIpAddress(&text));
  EXPECT_NE(0, eq.QueryFtpServer(&text));
  EXPECT_NE(0, eq.QueryNetTimeout(&value));
  EXPECT_NE(0, eq.SetNetTimeout(7));  // the read-back failed
  EXPECT_EQ("kept", text);
  EXPECT_EQ(5, value);
}

}  // namespace
