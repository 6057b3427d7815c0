/*
 * Checks how the instrument sections of a settings file are read, and how one instrument's
 * settings travel through a transfer file to another. The reader tests write small files by hand
 * and call the reading functions on them directly. The transfer tests share a fixture with two
 * scripted instruments, at index 0 and index 2: the first answers the reads that fill the file,
 * and the second records what it is sent when the file is applied. Results are judged from those
 * records, the item maps of the store and the numbers of the message boxes shown. A test that
 * reads the maps back has to clear them after the file is written, or the old entries would hide a
 * failed load.
 */
#include "support/FakeApp.h"
#include "core/CConfigData.h"
#include "core/SettingsFile.h"
#include "framework/IniFile.h"
#include "instrument/ModelAbilities.h"

#include <gtest/gtest.h>

#include "ConfigTestSupport.h"

namespace settings_file_test_names {

using namespace configtest;

namespace {

// What the QX9600's driver answers of its settings files (the drivers lie
// above this library): its files name the elements' input modules, and
// those before version 1.51 hold the earlier view columns.
void AnswerAsTheQX9600() {
  // Starts from what AbilitiesOf gives for -1 and changes just the two answers these tests depend
  // on. The result is registered under 17, the number the test files carry as EqType, so it has to
  // be in place before a reader looks at such a file.
  ModelAbilities a = AbilitiesOf(-1);
  a.equipment.inputModulesInFile = true;
  a.equipment.viewColumnsChangedIn = 1.51;
  RegisterModelAbilities(17, a);
}

TEST(SettingsFileReaders, ReadTheInstrumentSectionsOfAFile) {
  AnswerAsTheQX9600();
  // Sections and keys count from 1 while the readers count from 0: index 1 reads [EQVERSION2] and
  // [EQINPUT2], and module index 2 reads Module3. [EQVERSION1] is left out on purpose, so that
  // asking for instrument 0 shows what a missing type gives.
  const QString file = writeIni(
      "readers.cfg", {"[EQVERSION2]", "EqModel=QX9604", "EqSerial=S2", "EqType=17", "Option=G5,,DA20", "[EQUIPMENT2]",
                      "Model=qx9604", "[EQINPUT2]", "Module3=531903", "ModuleSerial3=M3", "Module5=760901",
                      "[EQUIPMENT1]", "Model=QX7303", "[EQINPUT1]", "Module1=5"});
  EXPECT_EQ(ReadEqModel(1, file), "QX9604");
  EXPECT_EQ(ReadEqSerial(1, file), "S2");
  EXPECT_EQ(ReadEqOption(1, file), "G5,,DA20");
  EXPECT_EQ(ReadEqType(1, file), 17);
  // The file has no [EQVERSION1], so 19 is the type read for an instrument whose section is
  // missing.
  EXPECT_EQ(ReadEqType(0, file), 19);
  EXPECT_EQ(ReadEquipmentModel(1, file), 4) << "the name is matched without regard to case";
  EXPECT_EQ(ReadEquipmentModel(0, file), 3);
  // There is no [EQUIPMENT3], and a missing model reads as 0.
  EXPECT_EQ(ReadEquipmentModel(2, file), 0);
  EXPECT_EQ(ReadInputModule(1, 2, file), 531903);
  EXPECT_EQ(ReadInputModuleSerial(1, 2, file), "M3");
  // Module5=760901 does stand in the file, so this -1 comes from the element limit; the -1 on the
  // next line comes from a key that is missing.
  EXPECT_EQ(ReadInputModule(1, 4, file), -1) << "beyond the model's four elements";
  EXPECT_EQ(ReadInputModule(1, 0, file), -1);
  EXPECT_EQ(ReadInputModule(0, 0, file), -1) << "only the QX9600 has input modules";
  EXPECT_EQ(ReadInputModuleSerial(0, 0, file), "");
}

TEST(SettingsFileReaders, CommentsAndTheOldQX9600Rule) {
  AnswerAsTheQX9600();
  // Both sections hold a comment here, and the one in [FILESETUP] wins. Its doubled quotes come
  // back as single ones.
  EXPECT_EQ(ReadFileComment(writeIni("c1.cfg", {"[FILESETUP]", "Comment=say \"\"hi\"\"", "[SYSTEM]", "Comment=old"})),
            "say \"hi\"");
  // An empty comment in [FILESETUP] counts as none, so the one in [SYSTEM] is used.
  EXPECT_EQ(ReadFileComment(writeIni("c2.cfg", {"[FILESETUP]", "Comment=", "[SYSTEM]", "Comment=old"})), "old");
  EXPECT_EQ(CommentToLine("a\r\nb\r\nc"), "a\tb\tc");
  EXPECT_EQ(ReplaceTabs("a\tb"), "a b");

  // The limit is exclusive: 1.50 is old and 1.51 is not. A null appVersion leaves the key out, and
  // a QX9600 file without a version counts as old. Type 7 is not old even at 1.00, because the
  // rule hangs on the type as well as on the version.
  struct Case {
    const char* eqType;
    const char* appVersion;
    bool old;
  } cases[] = {
      {"17", "PelmoraEfree Version 1.50", true}, {"17", "PelmoraEfree Version 1.51", false},
      {"17", nullptr, true},                     {"7", "PelmoraEfree Version 1.00", false},
  };
  for (const Case& c : cases) {
    QStringList lines{"[EQVERSION1]", QString("EqType=") + c.eqType, "[SYSTEM]"};
    if (c.appVersion) lines << QString("AppVersion=") + c.appVersion;
    // Preset to the wrong answer, so that a call which leaves the variable untouched fails in each
    // case.
    bool old = !c.old;
    CConfigData::HasOldViewColumns(writeIni("v.cfg", lines), old);
    EXPECT_EQ(old, c.old) << c.eqType << " " << (c.appVersion ? c.appVersion : "(none)");
  }
}

// The transfer file between two instruments, against a scripted instrument.
class TransferFile : public testing::Test {
 protected:
  void SetUp() override {
    initStore(cfg);
    source = addModel(cfg, 0);
    target = addModel(cfg, 2);
    // Both instruments get the same model and options, because a transfer is refused when either
    // differs from what the file names.
    for (FakeEquipment* eq : {source, target}) {
      eq->Model = "QX7304";
      eq->Serial = "91K1";
      eq->Firmware = "F2.01";
      eq->SetOptionParts("G5", "", "DA");
    }
    // The lambda looks up the member at each call, so a test can assign a new answer halfway
    // through and the next box already gets it.
    app.answer = [this](int id, unsigned flags) { return answer(id, flags); };
  }

  // The transfer file the source writes, with these instrument answers.
  QString writeTransfer() {
    using namespace groupmask;
    source->OnGet<SetupGroup>([](SetupGroup& r, int) {
      r.Wiring = 3;
      r.UpdateRate = 5;
      return 0;
    });
    // The ratio follows the element, 10 times its number, so elements 1 to 3 give 10, 20 and 30
    // and a swapped element would show in the file.
    source->OnGet<ScalingGroup>([](ScalingGroup& r, int) {
      r.Scaling = 1;
      if (r.Mask == kRatios[0]) r.RatioValue = 10.0 * r.Element;
      return 0;
    });
    // Just the first item of page 0 is filled; the other items stay as the caller prepared them,
    // which the file shows as -1,-1,-1.
    source->OnGet<DisplayGroup>([](DisplayGroup& r, int page) {
      if (page == 0 && r.Mask == kDisplayItems[0]) r.Function = 4, r.Element = 5, r.Order = 6;
      return 0;
    });
    source->OnGet<IntegrateGroup>([](IntegrateGroup& r, int) {
      r.TimerHour = 1;
      r.TimerSecond = 30;
      return 0;
    });
    // Count and item are tested as separate mask bits, so a read may ask for either. Item index 2
    // answers 20, 21, 22.
    source->OnGet<NumericGroup>([](NumericGroup& r, int) {
      if (r.Mask & kNumericCount) r.ItemCount = 3;
      if (r.Mask & kNumericItem) r.Function = r.ItemIndex * 10, r.Element = r.ItemIndex * 10 + 1, r.Order = r.ItemIndex * 10 + 2;
      return 0;
    });
    // The handlers above must be set by now, since the write reads the source through them.
    const QString file = path("EquipmentSetting.cfg");
    cfg.EquipmentToFile(file);
    return file;
  }

  std::function<int(int, unsigned)> answer = [](int, unsigned) { return 1; };
  FakeApp app;
  CConfigData cfg;
  FakeEquipment* source = nullptr;
  FakeEquipment* target = nullptr;
  // Declared after app, because the reference binds to one of its members.
  std::vector<int>& messages = app.messages;
};

TEST_F(TransferFile, InstrumentOnesSettingsAreWrittenWithSuffixOne) {
  // The entries are written in key order as "key,value", so Items1 holds 3,1 and Items2 holds 7,0.
  cfg.NumericItemMap = {{3, 1}, {7, 0}};
  cfg.TrendItemMap = {{0, 2}};
  const QString f = writeTransfer();
  EXPECT_EQ(ini(f, "SYSTEM", "ConfigType"), "2");
  EXPECT_EQ(ini(f, "SYSTEM", "EquipmentNum"), "1");
  EXPECT_EQ(ini(f, "EQVERSION1", "EqModel"), "QX7304");
  EXPECT_EQ(ini(f, "EQVERSION1", "Option"), "G5,,DA");
  EXPECT_EQ(ini(f, "EQSETUP1", "Wiring"), "3");
  EXPECT_EQ(ini(f, "EQSCALING1", "VTRatio"), "10.000000,20.000000,30.000000");
  EXPECT_EQ(ini(f, "EQDISPLAY1", "DisplayItem1"), "4,5,6");
  EXPECT_EQ(ini(f, "EQDISPLAY1", "DisplayItem2"), "-1,-1,-1") << "an item the instrument does not fill";
  EXPECT_EQ(ini(f, "EQINTEGRATION1", "IntegTimer"), "1,0,30");
  EXPECT_EQ(ini(f, "EQNUMERIC1", "Items3"), "20,21,22");
  // The instrument reported a count of 3, so no fourth key is written.
  EXPECT_EQ(ini(f, "EQNUMERIC1", "Items4"), "<none>");
  EXPECT_EQ(ini(f, "NUMERICQXID", "Items1"), "3,1");
  EXPECT_EQ(ini(f, "NUMERICQXID", "Items2"), "7,0");
  EXPECT_EQ(ini(f, "TRENDQXID", "Items1"), "0,2");
}

TEST_F(TransferFile, AFileNotWrittenInFullIsAFailedWriteWithItsBox) {
  const QString file = path("Unwritten.cfg");
  // Removed first, so that the check for the file further down can find nothing but what this
  // write left.
  QFile::remove(file);
  const std::size_t before = app.messages.size();
  fw::ini::SetDiskLimit({true, -1});
  const bool written = cfg.EquipmentToFile(file);
  // The limit is not tied to this test's objects, so it is lifted before the checks. The last line
  // then repeats the same call and succeeds, which shows the failure leaves nothing behind.
  fw::ini::SetDiskLimit({});
  EXPECT_FALSE(written);
  EXPECT_EQ(app.messages.size(), before + 1) << "the save-failed box";
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(cfg.EquipmentToFile(file));
}

TEST_F(TransferFile, SendingTheFileAppliesItsGroupsAndItemMaps) {
  cfg.NumericItemMap = {{3, 1}};
  cfg.TrendItemMap = {{0, 2}, {1, 3}};
  const QString f = writeTransfer();
  // Emptied after the write, so the entries found below can have come from the file alone.
  cfg.NumericItemMap.clear();
  cfg.TrendItemMap.clear();
  ASSERT_TRUE(cfg.FileToEquipment(2, f, true));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(cfg.NumericItemMap, (std::map<int, int>{{3, 1}}));
  EXPECT_EQ(cfg.TrendItemMap, (std::map<int, int>{{0, 2}, {1, 3}})) << "the instrument after the comma";

  const auto setups = target->Sent<SetupGroup>();
  ASSERT_EQ(setups.size(), 1u);
  EXPECT_EQ(setups[0].Mask, 0x11F);
  EXPECT_EQ(setups[0].Wiring, 3);
  const auto numeric = target->Sent<NumericGroup>();
  ASSERT_GE(numeric.size(), 4u);
  // The items go out first, one record each with mask 2, and the count follows in a record of its
  // own with mask 1.
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(numeric[std::size_t(p)].Mask, 2);
    EXPECT_EQ(numeric[std::size_t(p)].ItemIndex, p);
    EXPECT_EQ(numeric[std::size_t(p)].Order, p * 10 + 2);
  }
  EXPECT_EQ(numeric[3].Mask, 1);
  EXPECT_EQ(numeric[3].ItemCount, 3);
  EXPECT_TRUE(target->Log().contains("TrendToNumeric 2"));
}

TEST_F(TransferFile, RefusalsAndFailuresSendNothingFurther) {
  struct Case {
    const char* what;
    QStringList changes;  // section, key, value triples
    std::vector<int> messages;
  } cases[] = {
      {"newer file version", {"SYSTEM", "Version", "1.02"}, {501}},
      {"other model", {"EQVERSION1", "EqModel", "QX7306"}, {502}},
      {"same model, other option", {"EQVERSION1", "Option", "G5,G6,DA"}, {502}},
  };
  for (const Case& c : cases) {
    // Written anew for each case, so that the change made for one case is not still there in the
    // next.
    const QString f = writeTransfer();
    fw::WritePrivateProfileString(c.changes[0], c.changes[1], c.changes[2], f);
    messages.clear();
    EXPECT_FALSE(cfg.FileToEquipment(2, f, true)) << c.what;
    EXPECT_EQ(messages, c.messages) << c.what;
    EXPECT_TRUE(target->Sent<SetupGroup>().empty()) << c.what;
    // The messages are not cleared before this second call, so an unchanged list proves that it
    // added no box.
    EXPECT_FALSE(cfg.FileToEquipment(2, f, false)) << c.what;
    EXPECT_EQ(messages, c.messages) << c.what << ": no box when messages are off";
  }

  // A group the instrument refuses ends the transfer with the load failure.
  const QString f = writeTransfer();
  messages.clear();
  // From here on the target does receive groups, so this part has to follow the loop, which
  // requires that none were sent. The empty scaling list shows that the transfer stops at the
  // refused filter.
  target->Result("SetFilter", 1);
  EXPECT_FALSE(cfg.FileToEquipment(2, f, true));
  EXPECT_EQ(messages, std::vector<int>({503}));
  EXPECT_TRUE(target->Sent<ScalingGroup>().empty());

  EXPECT_FALSE(cfg.FileToEquipment(3, f, true)) << "no instrument there";
}

TEST_F(TransferFile, IntegrationStateDecidesWhetherSettingsMayChange) {
  const QString f = writeTransfer();
  // The state is captured by value, because the handler is called long after this lambda has
  // returned.
  auto withState = [this](int state) {
    target->OnGet<IntegrateGroup>([state](IntegrateGroup& r, int) {
      r.State = state;
      return 0;
    });
  };
  withState(2);  // running: left alone, no question
  EXPECT_FALSE(cfg.FileToEquipment(2, f, true));
  EXPECT_TRUE(messages.empty());

  withState(3);  // stopped: the operator is asked
  // The answer 7 declines and nothing is sent; the answer 6 below lets the same transfer go ahead.
  answer = [](int, unsigned) { return 7; };
  EXPECT_FALSE(cfg.FileToEquipment(2, f, true));
  EXPECT_EQ(messages, std::vector<int>({603}));
  EXPECT_TRUE(target->Sent<IntegrateGroup>().empty());

  answer = [](int, unsigned) { return 6; };
  EXPECT_TRUE(cfg.FileToEquipment(2, f, true));
  const auto integ = target->Sent<IntegrateGroup>();
  ASSERT_FALSE(integ.empty());
  // The reset is the first integration record, ahead of the new settings.
  EXPECT_EQ(integ[0].Mask, groupmask::kIntegReset);
}

TEST_F(TransferFile, FileValuesDriveDisplayScalingAndItemLists) {
  for (FakeEquipment* eq : {source, target}) {
    // The general answer is 0, and the two calls below make an exception for arguments 0 and 1.
    eq->Value("IsElementValid", 0);  // elements 0 and 1 only
    eq->Value("IsElementValid", 1, 0);
    eq->Value("IsElementValid", 1, 1);
    eq->Value("GetDAOutputNum", 2);
  }
  // Each list holds an entry behind its end mark: Items2=-1,-1,-1 ends the numeric items before
  // 9,9,9, and Items2=-1,0 ends the numeric map before 4,2. CTRatio has a third value for an
  // element that is not valid.
  const QString f = writeIni(
      "handmade.cfg",
      {"[EQVERSION1]", "EqModel=QX7304", "Option=G5,,DA", "[EQDISPLAY1]", "DispSetting=2", "[EQSCALING1]",
       "CTRatio=2.5,3.5,4.5", "[EQNUMERIC1]", "Items1=1,2,3", "Items2=-1,-1,-1", "Items3=9,9,9", "[EQDAOUTPUT1]",
       "OutputItem2=5", "[NUMERICQXID]", "Items1=3,1", "Items2=-1,0", "Items3=4,2", "[TRENDQXID]", "Items1=1", "Items2=x"});
  ASSERT_TRUE(cfg.FileToEquipment(2, f, false));
  EXPECT_EQ(cfg.NumericItemMap, (std::map<int, int>{{3, 1}}));
  // The trend map is keyed by position from 0, whereas the numeric map takes its key from the
  // file.
  EXPECT_EQ(cfg.TrendItemMap, (std::map<int, int>{{0, 1}, {1, 0}})) << "an old single number, then text reading 0";

  const auto display = target->Sent<DisplayGroup>();
  ASSERT_EQ(display.size(), 1u) << "DispSetting 2 sends no page and no items";
  EXPECT_EQ(display[0].Mask, 0x6001);

  std::vector<double> ct;
  for (const ScalingGroup& r : target->Sent<ScalingGroup>())
    if (r.Mask == groupmask::kRatios[1]) ct.push_back(r.RatioValue);
  EXPECT_EQ(ct, std::vector<double>({2.5, 3.5})) << "element 3 is not valid";

  const auto outputs = target->Sent<DAOutputGroup>();
  // One record comes ahead of the two outputs, so OutputItem2 is found at index 2 and carries
  // channel 1.
  ASSERT_EQ(outputs.size(), 3u);
  EXPECT_EQ(outputs[2].Channel, 1);
  EXPECT_EQ(outputs[2].Function, 5);
  EXPECT_EQ(outputs[2].Element, 0) << "a missing number reads 0";

  const auto numeric = target->Sent<NumericGroup>();
  ASSERT_EQ(numeric.size(), 3u) << "one item, its count, then the empty list's count";
  EXPECT_EQ(numeric[1].ItemCount, 1);
  EXPECT_EQ(numeric[2].Mask, groupmask::kListCount);
}

TEST_F(TransferFile, AnEmptyFileNameOnlyCarriesTheItemMapsThroughTheApplicationFile) {
  cfg.NumericItemMap = {{5, 3}};
  // With no name the maps go into the store's own settings file and no instrument is read, hence
  // the empty logs below.
  cfg.EquipmentToFile(QString());
  EXPECT_EQ(ini(cfg.SettingsFilePath, "NUMERICQXID", "Items1"), "5,3");
  EXPECT_EQ(ini(cfg.SettingsFilePath, "EQVERSION1", "EqModel"), "<none>");
  cfg.NumericItemMap.clear();
  EXPECT_TRUE(cfg.FileToEquipment(2, QString(), true));
  EXPECT_EQ(cfg.NumericItemMap, (std::map<int, int>{{5, 3}}));
  EXPECT_TRUE(source->Log().isEmpty());
  EXPECT_TRUE(target->Log().isEmpty());
}

}  // namespace

}  // namespace settings_file_test_names
