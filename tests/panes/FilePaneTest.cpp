// The file pane on a folder of its own: which files it lists, how it sorts
// them, the comment's byte limit, the file-name rules, and saving and
// loading behind the wait dialog with the questions in their order.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <stdexcept>

#include "ConnectPaneSupport.h"
#include "core/CConfigData.h"
#include "framework/IniFile.h"
#include "framework/Profile.h"
#include "framework/ui/Edit.h"
#include "framework/ui/UiTestSupport.h"
#include "panes/CAssistantFile.h"
#include "panes/PaneDialogTemplates.h"
#include "support/FakeEquipment.h"

namespace {

using panetest::PumpUntil;

// The ids are unscoped ints so that they pass straight to GetDlgItem, SetDlgItemText and Click.
enum : int {
  kRadioBoth = 1280,
  kRadioViewer = 1282,
  kRadioEquipment = 1284,
  kEditComment = 1174,
  kCheckAutoNaming = 1150,
  kEditName = 1372,
  kButtonSave = 1110,
  kButtonLoad = 1111,
};

// A settings file: which parts it holds, and the instrument it was made for.
struct FileSpec {
  // The name carries no extension: WriteSettingsFile adds ".cfg", and the list shows the name
  // without it.
  QString name;
  int configType = 3;  // bit 0 viewer settings, bit 1 instrument settings
  QString serial = QStringLiteral("S1");
  QString comment;
  QString option = QStringLiteral("G5");  // empty: an instrument without options
};

// Writes a minimal settings file for one instrument, creating the folder if needed and replacing a
// file of the same name. The ASSERT leaves this helper alone, so after a failed open the calling
// test still runs on.
void WriteSettingsFile(const QString& folder, const FileSpec& f) {
  QDir().mkpath(folder);
  QFile file(QDir(folder).filePath(f.name + QStringLiteral(".cfg")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QString text = QStringLiteral("[SYSTEM]\r\nConfigType=%1\r\nEquipmentNum=1\r\n").arg(f.configType);
  text += QStringLiteral("[FILESETUP]\r\nComment=%1\r\n").arg(f.comment);
  // The two-argument arg fills both markers in one pass, so a serial that held "%2" would not be
  // filled a second time.
  text += QStringLiteral("[EQVERSION1]\r\nEqModel=QX7300\r\nEqType=7\r\nEqSerial=%1\r\nOption=%2\r\n")
              .arg(f.serial, f.option);
  // The file closes when the function returns, so the bytes are on hand before a pane reads the
  // folder.
  file.write(text.toUtf8());
}

// A file that can't be opened gives a marker text instead of an empty array, so a vanished file
// never compares equal to an empty one.
QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Holds the configuration, the message recorder and the pane for one test. A test first writes its
// files and registers its instrument, then calls Open, because the list is filled from what is
// there at that moment. The helpers act on the controls as a user would and read the results back
// from the list and the recorded messages.
class FilePane : public ::testing::Test {
 public:
  FilePane() {
    RegisterPaneDialogTemplates();
    // The folders come first because the lines below need cfg.SettingsFilePath.
    cfg.InitFolders(QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree")));
    location = testenv::makeDir(QStringLiteral("files"));
    AppServices::Get().SetConfig(&cfg);
    AppState::Get().SetSettingsFilePath(cfg.SettingsFilePath);
    // The pane's location and the automatic naming off, as stored.
    fw::WritePrivateProfileString(QStringLiteral("FILESETUP"), QStringLiteral("Location"), location,
                                  cfg.SettingsFilePath);
    cfg.AutoNaming = 0;
    // A question without an entry in answers is answered yes. The count test keeps the lookup from
    // adding an entry for each id that is asked.
    app.answer = [this](int id, unsigned) { return answers.count(id) ? answers[id] : fw::IDYES; };
    // The sort order is static and outlives a pane, so it is put back here; otherwise a test that
    // clicked a column would change the row order the next one sees. Column 6 is the file name.
    CAssistantFile::SortColumn = 6;
    CAssistantFile::SortDescending = false;
  }
  ~FilePane() override {
    // The pane goes before its host window. The shared services are then detached from cfg, which
    // is a member and dies right after this body, and a save hook set by a test is removed with
    // them.
    if (pane) pane->DestroyWindow();
    host.DestroyWindow();
    cfg.ClearEquipments();
    AppServices::Get().SetSaveSettingInfo(nullptr);
    AppServices::Get().SetConfig(nullptr);
    AppState::Get().SetSettingsFilePath(QString());
  }

  // A connected instrument of the registry, as identification left it.
  FakeEquipment& Register(const QString& serial = QStringLiteral("S1")) {
    auto* eq = new FakeEquipment(QStringLiteral("eq0"));
    // Model, serial, option text and EqID 7 match the defaults of FileSpec and the EqType that
    // WriteSettingsFile writes, so a file with default values fits this instrument.
    eq->Model = QStringLiteral("QX7300");
    eq->Serial = serial;
    eq->OptionText = QStringLiteral("G5");
    eq->Connected = true;
    eq->Value(QStringLiteral("GetElementNum"), 0);
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = 7;
    entry.Equipment = eq;
    cfg.PutEquipmentEntry(0, entry);
    return *eq;
  }

  // The pane in a window of its own, once its start-up timers filled the
  // list.
  CAssistantFile& Open() {
    host.Create(0, fw::RECT{0, 0, 1100, 640}, nullptr, 0, QStringLiteral("file"));
    // The fixture keeps a plain pointer and ends the pane through DestroyWindow in its destructor;
    // nothing here deletes it.
    pane = new CAssistantFile;
    pane->CreateView(&host, 1, nullptr);
    pane->MoveWindow(0, 0, 1100, 640);
    host.ShowWindow(fw::SW_SHOW);
    pane->OnInitialUpdate();
    // Start-up fills the list twice. Waiting for the second fill keeps a later refill from undoing
    // a selection the test has just made.
    EXPECT_TRUE(PumpUntil([this] { return pane->FillCount() >= 2; }, 10000));
    return *pane;
  }
  void Click(int id) {
    // The cast gives null both for an unknown id and for a control that is not a button, so one
    // check covers both.
    auto* b = dynamic_cast<fw::Button*>(pane->GetDlgItem(id));
    ASSERT_NE(b, nullptr) << id;
    b->Click();
  }
  // A method radio, then the refill its timers make.
  void ChooseMethod(int id) {
    // The count is taken before the click, so refills are measured from there: a pane that stood
    // at 2 must reach 4.
    const int before = pane->FillCount();
    Click(id);
    ASSERT_TRUE(PumpUntil([&] { return pane->FillCount() >= before + 2; }, 10000));
  }
  QStringList Names() {
    QStringList names;
    for (int row = 0; row < pane->List().GetItemCount(); ++row) names << pane->List().GetItemText(row, 6);
    return names;
  }
  // Gives the first row with that name, or -1. With equal names the upper row wins, which the
  // sample file test relies on.
  int RowOf(const QString& name) { return int(Names().indexOf(name)); }
  void Select(const QString& name) {
    const int row = RowOf(name);
    ASSERT_GE(row, 0) << name.toStdString();
    // The first flags are the new state and the second the mask of bits to change, so the row
    // becomes both selected and focused.
    pane->List().SetItemState(row, fw::LVIS_SELECTED | fw::LVIS_FOCUSED, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
  }
  // Hands the header click straight to the handler, and the new order can be read as soon as it
  // returns.
  void SortBy(int column) {
    fw::NMLISTVIEW nm;
    nm.iSubItem = column;
    fw::LRESULT result = 0;
    pane->OnLvnColumnclick(&nm.hdr, &result);
  }
  // The tests read messages and files right after this call without pumping events, so they count
  // on the save being over when Click returns.
  void SaveAs(const QString& name) {
    pane->SetDlgItemText(kEditName, name);
    Click(kButtonSave);
  }
  // Empties the record as it reads it, so each check sees just the messages since the previous
  // one.
  std::vector<int> TakeMessages() {
    std::vector<int> out;
    out.swap(app.messages);
    return out;
  }

  panetest::PaneApp app;
  // Message id to the button it is answered with.
  std::map<int, int> answers;
  CConfigData cfg;
  QString location;
  fw::Wnd host;
  // Null until Open; the destructor checks it for tests that never open a pane.
  CAssistantFile* pane = nullptr;
};

// ---- The list ----

TEST_F(FilePane, TheMethodChoosesTheFilesAndHiddenOrBracketedNamesNeverShow) {
  // The types 3, 1, 2 and 0 cover each combination of the two bits. The file of type 0 holds
  // neither part and appears under no method.
  for (const FileSpec& f : {FileSpec{QStringLiteral("both"), 3}, FileSpec{QStringLiteral("viewer"), 1},
                            FileSpec{QStringLiteral("equipment"), 2}, FileSpec{QStringLiteral("nothing"), 0},
                            FileSpec{QStringLiteral(".hidden"), 3}, FileSpec{QStringLiteral("[bracket]"), 3}})
    WriteSettingsFile(location, f);
  Open();
  EXPECT_EQ(Names(), QStringList({"both", "equipment", "viewer"}));
  ChooseMethod(kRadioViewer);
  EXPECT_EQ(Names(), QStringList({"both", "viewer"}));
  EXPECT_EQ(pane->List().GetNextItem(-1, fw::LVNI_SELECTED), 0) << "a new method selects the first row";
  ChooseMethod(kRadioEquipment);
  EXPECT_EQ(Names(), QStringList({"both", "equipment"}));
  panetest::SaveScreenshot(host, QStringLiteral("file_pane"));
}

TEST_F(FilePane, FilesThatFitComeFirstInEitherDirectionAndOthersAreMarked) {
  Register();
  WriteSettingsFile(location, {QStringLiteral("a")});
  WriteSettingsFile(location, {QStringLiteral("b"), 3, QStringLiteral("OTHER")});
  WriteSettingsFile(location, {QStringLiteral("c")});
  Open();
  EXPECT_EQ(Names(), QStringList({"a", "c", "b"}));
  // Item data of -1 marks a file that does not fit the instrument.
  EXPECT_EQ(fw::LPARAM(pane->List().GetItemData(RowOf("b"))), -1);
  // Both sides are cut to 32 bits, so it does not matter how the value was widened in the item
  // data.
  EXPECT_EQ(std::int32_t(pane->List().GetItemData(RowOf("a"))), std::int32_t(0xFFFFFF00u));
  SortBy(6);
  // Descending turns round the fitting files among themselves while b stays last; a plain reversal
  // would give c, b, a.
  EXPECT_EQ(Names(), QStringList({"c", "a", "b"})) << "the sort column again: descending";
  SortBy(6);
  EXPECT_EQ(Names(), QStringList({"a", "c", "b"})) << "and a third click ascending again";

  Select(QStringLiteral("b"));
  Click(kButtonLoad);
  // The misfit is reported before either load question, so 601 and 600 do not appear.
  EXPECT_EQ(TakeMessages(), std::vector<int>({508}));
}

// An instrument without options answers "*OPT?" with nothing: the file it
// made records an empty option text, and it fits that instrument and loads.
TEST_F(FilePane, AFileOfAnInstrumentWithoutOptionsFitsItAndLoads) {
  FakeEquipment& eq = Register();
  // The registry entry points to this same object, so clearing the text after Register still takes
  // effect.
  eq.OptionText.clear();
  WriteSettingsFile(location, {QStringLiteral("plain"), 2, QStringLiteral("S1"), QString(), QString()});
  WriteSettingsFile(location, {QStringLiteral("optioned"), 2});
  Open();
  // By name alone "optioned" would come first, so this order shows that "plain" was taken as
  // fitting.
  EXPECT_EQ(Names(), QStringList({"plain", "optioned"}));
  EXPECT_EQ(std::int32_t(pane->List().GetItemData(RowOf("plain"))), std::int32_t(0xFFFFFF00u));
  EXPECT_EQ(fw::LPARAM(pane->List().GetItemData(RowOf("optioned"))), -1) << "another option set does not fit";
  Select(QStringLiteral("plain"));
  Click(kButtonLoad);
  // The file is of type 2, without viewer settings, so just the instrument question comes up.
  EXPECT_EQ(TakeMessages(), std::vector<int>({600}));
  EXPECT_TRUE(eq.Log().contains(QStringLiteral("eq0 FileToEquipment 0 0 ") +
                                QDir(location).filePath(QStringLiteral("plain.cfg"))))
      << eq.Log().join('\n').toStdString();
}

TEST_F(FilePane, TheElementColumnLeavesOutElementsWithoutAModule) {
  // A four-element instrument without input modules: each element's code
  // is -1, which the list does not show.
  Register();
  WriteSettingsFile(location, {QStringLiteral("a")});
  // Adds a section to the file already written, and must come before Open reads it.
  fw::WritePrivateProfileString(QStringLiteral("EQUIPMENT1"), QStringLiteral("Model"), QStringLiteral("QX7304"),
                                QDir(location).filePath(QStringLiteral("a.cfg")));
  Open();
  ASSERT_EQ(RowOf(QStringLiteral("a")), 0);
  // The codes stay in the item text and are left out when the cell is drawn, so the test has to
  // look at pixels.
  EXPECT_EQ(pane->List().GetItemText(0, 7), QStringLiteral("-1;-1;-1;-1"));
  // Seven columns of 40 pixels put the element column at about 280, well inside the 1100 pixel
  // window.
  for (int c = 0; c < 7; ++c) pane->List().SetColumnWidth(c, 40);  // the element column in view
  pane->List().SetColumnWidth(7, 120);
  fw::RECT cell;
  ASSERT_TRUE(pane->List().GetSubItemRect(0, 7, fw::LVIR_BOUNDS, &cell));
  QWidget* rows = static_cast<QAbstractScrollArea*>(pane->List().GetWidget())->viewport();
  const QImage image = rows->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Pixels outside the image can't be compared, so the cell has to lie wholly inside the grab.
  ASSERT_LE(cell.right, image.width());
  // A pixel just inside the corner gives the background. The two-pixel inset, here and in the
  // loops, keeps the cell's edges out of the count.
  const QColor back = image.pixelColor(cell.left + 2, cell.top + 2);
  int marked = 0;
  for (int y = cell.top + 2; y < cell.bottom - 2; ++y)
    for (int x = cell.left + 2; x < cell.right - 2; ++x) marked += image.pixelColor(x, y) != back;
  EXPECT_EQ(marked, 0) << "the cell shows something for elements without a module";
}

TEST_F(FilePane, TheCommentTakesFiftyJapaneseCharactersAndRefusesTheFiftyFirst) {
  Open();
  auto* edit = qobject_cast<QPlainTextEdit*>(pane->GetDlgItem(kEditComment)->GetWidget());
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  const QString kana = QString(QChar(0x3042));  // HIRAGANA A: two bytes in Shift-JIS
  // Fifty of these characters make 100 bytes, and the fifty-first would make 102 and is refused.
  for (int i = 0; i < 51; ++i) uitest::userKey(edit, Qt::Key_unknown, kana);
  EXPECT_EQ(pane->GetDlgItemText(kEditComment), QString(50, QChar(0x3042)));
  uitest::userKey(edit, Qt::Key_Backspace, QString());
  uitest::userKey(edit, Qt::Key_A, QStringLiteral("a"));
  uitest::userKey(edit, Qt::Key_B, QStringLiteral("b"));
  // The limit counts bytes, not characters: 49 kana are 98 bytes, and the two letters bring it to
  // 100 with 51 characters.
  EXPECT_EQ(pane->GetDlgItemText(kEditComment), QString(49, QChar(0x3042)) + QStringLiteral("ab"));
  EXPECT_EQ(ShiftJisByteCount(QStringLiteral("a") + QChar(0xFF71)), 2) << "half-width katakana is one byte";
}

// ---- File names ----

TEST(FileNames, ReservedDevicesAndForbiddenCharacters) {
  // Case does not matter and an extension does not rescue a device name. A device name must match
  // as a whole: "console" merely begins with one, "LPT" lacks its digit and "COM10" has one digit
  // too many.
  const struct {
    const char* name;
    bool invalid;
  } cases[] = {{"AUX", true}, {"lpt1", true},     {"con.txt", true}, {"CLOCK$", true}, {"a:b", true},    {"a\"b", true},
               {"a*b", true}, {"console", false}, {"COM10", false},  {"LPT", false},   {"Auto_1", false}};
  for (const auto& c : cases) EXPECT_EQ(IsInvalidFileName(QString::fromUtf8(c.name)), c.invalid) << c.name;
}

TEST_F(FilePane, ABadNameIsRefusedWith505AndNothingIsWritten) {
  Register();
  Open();
  for (const char* name : {"AUX", "lpt1", "a:b", "a\"b"}) {
    SaveAs(QString::fromUtf8(name));
    EXPECT_EQ(TakeMessages(), std::vector<int>({505})) << name;
  }
  // An empty name has a message of its own, 506.
  SaveAs(QString());
  EXPECT_EQ(TakeMessages(), std::vector<int>({506}));
  // Hidden files are listed too, so a work file left behind by a refused save would fail the test.
  EXPECT_TRUE(QDir(location).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// ---- Saving ----

TEST_F(FilePane, SavingWritesTheFileListsAndSelectsIt) {
  Register();
  Open();
  SaveAs(QStringLiteral("fresh"));
  EXPECT_TRUE(TakeMessages().empty());
  const QString path = QDir(location).filePath(QStringLiteral("fresh.cfg"));
  // Tests bit 0 alone, the viewer part; the instrument bit is left open.
  EXPECT_EQ(fw::GetPrivateProfileInt(QStringLiteral("SYSTEM"), QStringLiteral("ConfigType"), 0, path) & 1, 1);
  const int row = pane->List().GetNextItem(-1, fw::LVNI_SELECTED);
  ASSERT_GE(row, 0);
  EXPECT_EQ(pane->List().GetItemText(row, 6), QStringLiteral("fresh"));
  // The filter is a wildcard for names that begin with a dot and end in tmp, the work files of a
  // save.
  EXPECT_EQ(QDir(location).entryList({QStringLiteral(".*tmp")}, QDir::Files | QDir::Hidden), QStringList());
}

// A file is picked by its comment and its name: both show whole, however
// narrow their columns were.
TEST_F(FilePane, TheCommentAndTheFileNameShowWhole) {
  Register();
  Open();
  // The columns are narrowed before the save, so the width measured below must come from the
  // refill that follows it.
  pane->List().SetColumnWidth(1, 40);
  pane->List().SetColumnWidth(6, 40);
  pane->SetDlgItemText(kEditComment, QStringLiteral("The bench with the long cable to the second motor"));
  SaveAs(QStringLiteral("a-rather-long-file-name-for-the-bench"));
  ASSERT_GE(pane->List().GetNextItem(-1, fw::LVNI_SELECTED), 0);
  for (int c : {1, 6}) {
    EXPECT_GE(pane->List().GetColumnWidth(c), pane->List().GetContentWidth(c)) << c;
    // Guards the check above, which would also pass if the content width came out as zero.
    EXPECT_GT(pane->List().GetColumnWidth(c), 40) << c;
  }
}

TEST_F(FilePane, OverwriteDeclinedOrAFailingWriterKeepsTheOldFile) {
  Register();
  WriteSettingsFile(location, {QStringLiteral("keep"), 3, QStringLiteral("S1"), QStringLiteral("old")});
  const QString path = QDir(location).filePath(QStringLiteral("keep.cfg"));
  const QByteArray old = Contents(path);
  Open();

  answers[602] = fw::IDNO;
  SaveAs(QStringLiteral("keep"));
  EXPECT_EQ(TakeMessages(), std::vector<int>({602}));
  EXPECT_EQ(Contents(path), old);

  answers[602] = fw::IDYES;
  // The hook throws in the middle of the save, after the overwrite question was answered yes. The
  // fixture's destructor takes it out again.
  AppServices::Get().SetSaveSettingInfo([](const QString&) -> bool { throw std::runtime_error("disk full"); });
  SaveAs(QStringLiteral("keep"));
  EXPECT_EQ(TakeMessages(), std::vector<int>({602, -1})) << "then the error box";
  EXPECT_EQ(Contents(path), old);
  EXPECT_EQ(QDir(location).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.cfg"}));
}

// A save that did not reach the disk fails: a model whose settings could
// not be written (its own box said so), or a read-only or full disk under
// the view settings. The incomplete work file never takes the old file's
// place.
TEST_F(FilePane, ASaveThatDidNotReachTheDiskKeepsTheOldFile) {
  FakeEquipment& eq = Register();
  WriteSettingsFile(location, {QStringLiteral("keep"), 3, QStringLiteral("S1"), QStringLiteral("old")});
  const QString path = QDir(location).filePath(QStringLiteral("keep.cfg"));
  const QByteArray old = Contents(path);
  Open();
  const struct {
    const char* name;
    int method;
    bool modelFails;
    fw::ini::DiskLimit disk;
  } cases[] = {
      {"model, both parts", kRadioBoth, true, {}},
      {"model, instrument part", kRadioEquipment, true, {}},
      {"read-only disk, viewer part", kRadioViewer, false, {true, -1}},
      {"full disk, both parts", kRadioBoth, false, {false, 64}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChooseMethod(c.method);
    // The result stays set on the instrument from one case to the next, so it is also written back
    // to 0 for the disk cases.
    eq.Result(QStringLiteral("EquipmentToFile"), c.modelFails ? 1 : 0);
    // The limit covers the save alone: it is set after the refill and lifted before the checks, so
    // no other settings write runs into it.
    fw::ini::SetDiskLimit(c.disk);
    SaveAs(QStringLiteral("keep"));
    fw::ini::SetDiskLimit({});
    EXPECT_EQ(TakeMessages(), std::vector<int>({602, -1})) << "the question, then the error box";
    EXPECT_EQ(Contents(path), old);
    EXPECT_EQ(QDir(location).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.cfg"}));
  }
}

TEST_F(FilePane, TwoAutomaticSavesInOneSecondMakeTwoFiles) {
  Register();
  cfg.AutoNaming = 1;
  Open();
  // The box starts checked from cfg.AutoNaming, so two clicks run its handler both ways and end
  // with naming on.
  Click(kCheckAutoNaming);  // off
  Click(kCheckAutoNaming);  // on again
  Click(kButtonSave);
  Click(kButtonSave);
  // A name holds the time to the second in 14 digits, so two quick saves would collide unless the
  // second takes another name. If the clock ticks between them the test passes as well.
  const QStringList files = QDir(location).entryList({QStringLiteral("Auto_*.cfg")}, QDir::Files);
  ASSERT_EQ(files.size(), 2) << files.join(',').toStdString();
  // Just the first name in sorted order is held to the plain pattern, which leaves the form of the
  // other one open.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Auto_\\d{14}\\.cfg$")).match(files[0]).hasMatch());
}

// ---- Loading ----

TEST_F(FilePane, LoadingAsksForTheViewerThenTheInstrumentPartByMethod) {
  FakeEquipment& eq = Register();
  WriteSettingsFile(location, {QStringLiteral("both")});
  const QString path = QDir(location).filePath(QStringLiteral("both.cfg"));
  Open();
  const struct {
    int radio;
    std::vector<int> questions;
    bool instrumentLoaded;
  } cases[] = {{kRadioBoth, {601, 600}, true}, {kRadioViewer, {601}, false}, {kRadioEquipment, {600}, true}};
  for (const auto& c : cases) {
    ChooseMethod(c.radio);
    // Without this, a load from an earlier round would satisfy the check in the viewer round,
    // which expects none.
    eq.ClearLog();
    Select(QStringLiteral("both"));
    Click(kButtonLoad);
    EXPECT_EQ(TakeMessages(), c.questions) << c.radio;
    EXPECT_EQ(eq.Log().contains(QStringLiteral("eq0 FileToEquipment 0 0 ") + path), c.instrumentLoaded)
        << eq.Log().join('\n').toStdString();
    EXPECT_EQ(pane->WaitDialog(), nullptr);
  }
  // The count builds up over the three rounds, so it needs one closing per load.
  EXPECT_TRUE(app.closed.size() >= 3) << "the setting views are closed first";
}

TEST_F(FilePane, ASampleFileIsReadFromTheSampleFolder) {
  FakeEquipment& eq = Register();
  WriteSettingsFile(cfg.SampleFolder, {QStringLiteral("sample")});
  // The file of the same name here has another serial, so the sample is the one that fits and
  // sorts first.
  WriteSettingsFile(location, {QStringLiteral("sample"), 3, QStringLiteral("OTHER")});
  Open();
  ChooseMethod(kRadioEquipment);
  ASSERT_EQ(Names(), QStringList({"sample", "sample"}));
  ASSERT_TRUE(pane->RowEntry(0)->IsSample) << "the fitting sample comes first";
  // Finds the first of the two equal names, which is row 0, the sample checked above.
  Select(QStringLiteral("sample"));
  Click(kButtonLoad);
  EXPECT_EQ(TakeMessages(), std::vector<int>({600}));
  EXPECT_TRUE(eq.Log().contains(QStringLiteral("eq0 FileToEquipment 0 0 ") +
                                QDir(cfg.SampleFolder).filePath(QStringLiteral("sample.cfg"))))
      << eq.Log().join('\n').toStdString();
}

TEST_F(FilePane, WithoutAConnectionTheInstrumentPartIsKeptForTheConnectPane) {
  WriteSettingsFile(location, {QStringLiteral("later")});
  // The path is kept in a shared service, so it is cleared before the test and again after it.
  AppServices::Get().SetLoadedConfigFile(QString());
  Open();
  // No row is chosen by the test; the load takes the one the pane selected when it filled the
  // list.
  Click(kButtonLoad);
  EXPECT_EQ(TakeMessages(), std::vector<int>({601, 600}));
  EXPECT_EQ(AppServices::Get().LoadedConfigFile(), QDir(location).filePath(QStringLiteral("later.cfg")));
  AppServices::Get().SetLoadedConfigFile(QString());
}

}  // namespace
