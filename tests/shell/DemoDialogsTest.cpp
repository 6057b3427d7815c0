// The demo start dialog and the package editor, driven as the operator
// drives them: rows from the demo folder, choosing a demo, the editing kind,
// and what the editor's OK does to the folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>

#include <functional>
#include <optional>
#include <vector>

#include "../framework/ui/UiTestSupport.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "controls/CListCtrlDemo.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "framework/ui/Edit.h"
#include "framework/ui/FileDialog.h"
#include "framework/ui/Menu.h"
#include "framework/ui/MessageBox.h"
#include "instrument/DemoModels.h"
#include "shell/CDemoEditDlg.h"
#include "shell/CDemoStartDlg.h"
#include "shell/CStaticHelp.h"
#include "shell/DemoPackage.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/TestEnv.h"

namespace demo_dialogs_test {

namespace {

// The demo folder of the test's configuration, demo titles in the
// language texts and every dialog and box answered by the test.
struct DemoWorld {
  // The application services keep a pointer to this object, so the world is declared before the
  // dialogs that use it.
  CConfigData cfg;
  // The folder ends in a slash because file names are appended to it directly.
  QString folder, sources;
  // The texts as they were before the test, put back by the destructor.
  LangTextMap savedTexts;
  // The requests of all message boxes so far, in order. A test clears it to count the boxes of one
  // step alone.
  std::vector<fw::MessageBoxRequest> boxes;
  // Returned for each box, so a test changes it before the step that is to be refused.
  int boxAnswer = fw::IDYES;

  // The texts are saved in the initializer list, before the body replaces them for the whole
  // process.
  DemoWorld() : savedTexts(*LangTextStore::Instance().Snapshot()) {
    folder = testenv::makeDir(QStringLiteral("Documents/SIMDATA")) + QLatin1Char('/');
    sources = testenv::makeDir(QStringLiteral("sources"));
    cfg.SimDataFolder = folder;
    AppServices::Get().SetConfig(&cfg);
    LangTextMap texts = savedTexts;
    const char* titles[] = {"Power", "Harmonics", "Efficiency", "Motor"};
    // A package's title number picks its text by offset: number 2 reads key 1044, "Efficiency".
    for (int k = 0; k < 4; ++k) texts[MakeLangKey(21, 1042 + k)].Current = QLatin1String(titles[k]);
    // The placeholder is filled with the program's name, which gives "Exit PelmoraEfree".
    texts[MakeLangKey(21, 1041)].Current = QStringLiteral("Exit %s");
    LangTextStore::Instance().Replace(std::move(texts));
    // Records of dialogs run by earlier tests are dropped here, so that a test looking for the
    // editor finds just its own.
    fw::TakeModalRecords();
    // The hook keeps a pointer to this object and must be removed before the object goes away.
    fw::SetMessageBoxHook([this](const fw::MessageBoxRequest& r) {
      boxes.push_back(r);
      return boxAnswer;
    });
  }
  ~DemoWorld() {
    // RunModal leaves its hook installed, and that hook refers to locals of the test. It is
    // cleared here so that no later dialog can call it.
    fw::SetModalHook(nullptr);
    fw::SetMessageBoxHook(nullptr);
    fw::SetFileDialogHook(nullptr);
    LangTextStore::Instance().Replace(savedTexts);
    // The pointer is withdrawn while cfg still exists, since members are destroyed after this
    // body.
    AppServices::Get().SetConfig(nullptr);
  }

  // A recording with its ".ini" and an icon among the sources.
  void Sources(const QString& stem, QString* data, QString* icon) {
    *data = QDir(sources).filePath(stem + QStringLiteral(".fdt"));
    *icon = QDir(sources).filePath(stem + QStringLiteral(".ico"));
    QFile f(*data);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given because the data contains zero bytes. Without it the array would end at
    // the first of them.
    f.write(QByteArray("\x11\x11\x11\x11\x01\0\0\0\x01\0\0\0\x07\0\0\0", 16));
    f.close();
    // Opening for writing is enough to create the companion. It stays empty, as these tests need
    // it to exist and nothing more.
    QFile ini(demopackage::IniCompanion(*data));
    EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    EXPECT_TRUE(image.save(*icon, "ICO"));
  }
  // A package in the demo folder.
  void Package(const QString& file, int title, int model, bool withSources = true) {
    DemoEntry e;
    // Without sources both paths stay empty, which stands for a package made on another computer.
    if (withSources) Sources(file, &e.DataFile, &e.IconFile);
    e.name = file;
    e.number = title;
    e.ModelIndex = model;
    e.PackagePath = folder + file;
    // A fatal assertion can only be used in a function returning void, and it leaves this function
    // alone, not the test that called it.
    ASSERT_TRUE(demopackage::WriteDemoPackage(e));
  }
  // Sorted by name, so the tests can compare with a fixed list. The filter leaves out recordings
  // extracted into the same folder.
  QStringList Packages() const { return QDir(folder).entryList({QStringLiteral("*.demo")}, QDir::Files, QDir::Name); }
};

// Runs the dialog modally; `drive` acts on it once it is up.
template <class D>
fw::INT_PTR RunModal(D& dialog, int templateId, const std::function<void(fw::Dialog&)>& drive) {
  // Both values are captured by copy because the hook stays installed after this function returns.
  // The template check keeps a dialog opened from within the driven one from being driven too.
  // Returning no value leaves the result to the dialog itself.
  fw::SetModalHook([templateId, drive](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    if (d.GetTemplateId() == templateId) drive(d);
    return std::nullopt;
  });
  return dialog.DoModal();
}

// The cast gives null when the control is of another class.
fw::Button* ButtonOf(fw::Dialog& d, int id) { return dynamic_cast<fw::Button*>(d.GetDlgItem(id)); }

void SaveShot(fw::Wnd& window, const char* name) {
  const QString dir = uitest::screenshotDir() + QStringLiteral("/shell");
  QDir().mkpath(dir);
  // Messages still waiting are delivered first, so the picture shows their effect.
  uitest::deliverPosted();
  EXPECT_TRUE(window.GetWidget()->grab().save(dir + QLatin1Char('/') + QLatin1String(name)));
}

}  // namespace

// The packages carry the titles 2, 0 and 1 in file order, so the rows must come out as p2, p3 and
// p1. Sorting by file name would give a different list.
TEST(DemoStartDialog, RowsFollowTheTitlesAndAButtonHandsOverItsEntry) {
  DemoWorld w;
  w.Package(QStringLiteral("p1.demo"), 2, 5);
  w.Package(QStringLiteral("p2.demo"), 0, 1);
  w.Package(QStringLiteral("p3.demo"), 1, 8);
  CDemoStartDlg dialog(1, nullptr);
  const fw::INT_PTR answer = RunModal(dialog, 383, [&](fw::Dialog&) {
    ASSERT_EQ(dialog.List().GetItemCount(), 3);
    const char* rows[] = {"Power", "Harmonics", "Efficiency"};
    for (int row = 0; row < 3; ++row) {
      ASSERT_NE(dialog.List().Button(row), nullptr);
      EXPECT_EQ(dialog.List().Button(row)->Caption(), QLatin1String(rows[row]));
    }
    EXPECT_EQ(dialog.GetDlgItemText(fw::IDCANCEL), QStringLiteral("Exit PelmoraEfree"));
    EXPECT_TRUE(dialog.GetDlgItem(CDemoStartDlg::kEdit)->GetWidget()->isHidden());
    // The banner shows its picture across the whole band.
    const auto* banner = qobject_cast<const QLabel*>(dialog.GetDlgItem(CDemoStartDlg::kBanner)->GetWidget());
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->pixmap().isNull());
    EXPECT_EQ(banner->pixmap().size(), banner->size());
    SaveShot(dialog, "demo-start.png");
    // Row 1 is p3.demo with model 8. Nothing here ends the dialog directly: the click has to do it
    // once the posted messages are delivered, and the answer OK below proves that it did.
    dialog.List().Button(1)->Click();
    uitest::deliverPosted();
  });
  EXPECT_EQ(answer, fw::IDOK);
  ASSERT_EQ(dialog.ChosenRow, 1);
  const DemoEntry& chosen = dialog.Entries[1];
  EXPECT_EQ(chosen.ModelIndex, 8);
  // The extracted files are numbered from 1 in row order, so row 1 has the number 2.
  EXPECT_EQ(chosen.ExtractedData, w.folder + QStringLiteral("~$demodata2.fdt"));
  EXPECT_TRUE(QFile::exists(chosen.ExtractedData));
  dialog.DeleteDemoDataFiles();
  // The three packages are what remains, so each extracted file is gone.
  EXPECT_EQ(QDir(w.folder).entryList(QDir::Files).size(), 3);
}

TEST(DemoStartDialog, WithoutAnExitTextTheButtonKeepsItsCaptionAndBothDialogsNameTheProgram) {
  DemoWorld w;
  // A changed copy is installed in place of the shared texts. The destructor of the world restores
  // the saved ones, so nothing has to be undone here.
  LangTextMap texts = *LangTextStore::Instance().Snapshot();
  texts[MakeLangKey(21, 1041)] = LangText{};  // a language without the exit text
  LangTextStore::Instance().Replace(std::move(texts));
  CDemoStartDlg dialog(1, nullptr);
  RunModal(dialog, 383, [&](fw::Dialog&) {
    EXPECT_EQ(dialog.GetDlgItemText(fw::IDCANCEL), QStringLiteral("Exit PelmoraEfree"));
    EXPECT_EQ(dialog.GetWindowText(), QStringLiteral("PelmoraEfree(DEMO)"));
    dialog.EndDialog(fw::IDCANCEL);
  });
  CDemoEditDlg editor;
  RunModal(editor, 384, [&](fw::Dialog&) {
    EXPECT_EQ(editor.GetWindowText(), QStringLiteral("PelmoraEfree(EDIT)"));
    editor.EndDialog(fw::IDCANCEL);
  });
}

// The exit button and the demo manual's menu entry speak the language in
// use, with the built-in texts alone as with the Japanese ones: nothing of
// the dialog's resource stays English in Japanese.
TEST(DemoStartDialog, TheExitButtonAndTheManualEntrySpeakTheLanguageInUse) {
  for (const bool japanese : {false, true}) {
    SCOPED_TRACE(japanese ? "Japanese" : "English");
    DemoWorld w;
    // This follows the construction of the world, which would otherwise put its own exit text over
    // the built-in one.
    LangTextStore::Instance().Replace(BuiltInLangTextMap());
    // Declared after the world, so the Japanese texts are released first and the world then
    // restores what it had saved.
    std::optional<dlglayout::JapaneseTexts> language;
    if (japanese) language.emplace();
    CDemoStartDlg dialog(1, nullptr);
    RunModal(dialog, 383, [&](fw::Dialog&) {
      EXPECT_EQ(dialog.GetDlgItemText(fw::IDCANCEL),
                japanese ? QString::fromUtf8("PelmoraEfreeを終了") : QStringLiteral("Exit PelmoraEfree"));
      // The menu is built from the help control alone, without the dialog. With Demo set the
      // manual is its first entry.
      CStaticHelp help;
      help.Demo = true;
      const std::unique_ptr<fw::Menu> menu = help.BuildHelpMenu();
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(menu->GetItems().front().text,
                japanese ? QString::fromUtf8("デモマニュアル(&D)") : QStringLiteral("&Demo Manual"));
      dialog.EndDialog(fw::IDCANCEL);
    });
  }
}

TEST(DemoStartDialog, ARowWhosePackageCannotBeReadStartsNothing) {
  DemoWorld w;
  w.Package(QStringLiteral("a.demo"), 0, 5);
  QFile cut(w.folder + QStringLiteral("b.demo"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(QByteArray("\xFF\xFE\xFF\x40", 4));  // a title of 64 characters, none there
  cut.close();
  CDemoStartDlg dialog(1, nullptr);
  bool stillOpen = false;
  const fw::INT_PTR answer = RunModal(dialog, 383, [&](fw::Dialog& d) {
    ASSERT_EQ(dialog.List().GetItemCount(), 2);
    // The test does not assume where the unreadable package is sorted: if entry 0 can start, the
    // bad one is entry 1.
    int bad = dialog.Entries[0].Startable ? 1 : 0;
    EXPECT_FALSE(dialog.Entries[size_t(bad)].Startable);
    dialog.List().Button(bad)->Click();
    uitest::deliverPosted();
    // Read before the dialog is ended below. A chosen row would mean that the click had been
    // accepted.
    stillOpen = dialog.ChosenRow == -1;
    d.EndDialog(fw::IDCANCEL);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(answer, fw::IDCANCEL);
}

// The simulated RG2600 is never identified by the device search: its
// package is not offered, every other model's is, and a package that could
// not be read keeps its row.
TEST(DemoStartDialog, OnlyDemosThatCanConnectAreOffered) {
  DemoWorld w;
  // The model number also serves as title number, so the rows come in model order and the list of
  // models below can be compared as it stands.
  for (int model = 0; model < DemoModelCount(); ++model)
    w.Package(QStringLiteral("m%1.demo").arg(model), model, model);
  QFile cut(w.folder + QStringLiteral("z.demo"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(QByteArray("\xFF\xFE\xFF\x40", 4));
  cut.close();
  CDemoStartDlg dialog(1, nullptr);
  RunModal(dialog, 383, [&](fw::Dialog& d) {
    // Nine packages less the one for model 7 leave eight, and the unreadable one makes nine again.
    // The count therefore equals the number of models by coincidence, and the check of the models
    // below is what tells the two apart.
    EXPECT_EQ(dialog.List().GetItemCount(), DemoModelCount());
    d.EndDialog(fw::IDCANCEL);
  });
  std::vector<int> models;
  for (const DemoEntry& e : dialog.Entries)
    if (e.Startable) models.push_back(e.ModelIndex);
  EXPECT_EQ(models, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 8})) << "every model but the RG2600 (7)";
  EXPECT_EQ(dialog.Entries.size(), size_t(DemoModelCount())) << "the unreadable package keeps its row";
}

TEST(DemoStartDialog, OnlyTheEditingKindOffersTheEditor) {
  DemoWorld w;
  for (int kind : {1, 2, 9}) {
    CDemoStartDlg dialog(kind, nullptr);
    bool visible = false;
    RunModal(dialog, 383, [&](fw::Dialog& d) {
      visible = !d.GetDlgItem(CDemoStartDlg::kEdit)->GetWidget()->isHidden();
      // The button is clicked even where it is hidden, so the test shows that the command itself
      // is refused for the other kinds and not just out of sight.
      ButtonOf(d, CDemoStartDlg::kEdit)->Click();
      d.EndDialog(fw::IDCANCEL);
    });
    EXPECT_EQ(visible, kind == 9) << kind;
    // Taking the records also empties them, so each kind is judged by its own run.
    const bool editorRan = [] {
      for (const fw::ModalRecord& r : fw::TakeModalRecords())
        if (r.templateId == 384) return true;
      return false;
    }();
    EXPECT_EQ(editorRan, kind == 9) << kind;
  }
}

// The help menu's demo manual opens from its first page, and only when the
// manual is there.
TEST(DemoStartDialog, TheDemoManualCommandOpensTheDemoManual) {
  DemoWorld w;
  // Stands in as the running application and notes each manual that would be opened.
  struct ManualApp : FakeApp {
    std::vector<std::pair<QString, int>> opened;
    void OpenManual(const QString& path, int page) override { opened.emplace_back(path, page); }
  } app;
  w.cfg.ManualFolder = QStringLiteral("/manuals/");
  // The empty name comes first and must open nothing. The single entry expected below can then
  // only come from the second turn.
  for (const QString& file : {QString(), QStringLiteral("EN_Demo Manual.pdf")}) {
    w.cfg.ManualFiles[CDemoStartDlg::kDemoManualIndex] = file;
    CDemoStartDlg dialog(1, nullptr);
    RunModal(dialog, 383, [&](fw::Dialog& d) {
      // The command is sent straight to the dialog, without going through the menu.
      d.SendMessage(fw::WM_COMMAND, CDemoStartDlg::kDemoManual, 0);
      d.EndDialog(fw::IDCANCEL);
    });
  }
  ASSERT_EQ(app.opened.size(), 1u);
  EXPECT_EQ(app.opened[0].first, QStringLiteral("/manuals/EN_Demo Manual.pdf"));
  EXPECT_EQ(app.opened[0].second, -1);
}

// The editor adds a package; after its OK the start dialog lists it, freshly
// extracted.
TEST(DemoStartDialog, AfterTheEditorsOkTheListIsExtractedAgain) {
  DemoWorld w;
  w.Package(QStringLiteral("old.demo"), 0, 5);
  QString data, icon;
  w.Sources(QStringLiteral("new"), &data, &icon);
  CDemoStartDlg start(9, nullptr);
  int rowsAfter = 0;
  // One hook serves both dialogs, because the editor runs inside the start dialog's own turn: the
  // click on Edit below enters this function again with template 384.
  fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    if (d.GetTemplateId() == 384) {
      // A cast to a reference throws if the dialog is of another class, so no null check is
      // needed.
      auto& editor = dynamic_cast<CDemoEditDlg&>(d);
      editor.SetDlgItemText(CDemoEditDlg::kDataFile, data);
      editor.SetDlgItemText(CDemoEditDlg::kIconFile, icon);
      editor.SetDlgItemText(CDemoEditDlg::kOutput, QStringLiteral("Motor"));
      ButtonOf(d, CDemoEditDlg::kAdd)->Click();
      SaveShot(d, "demo-edit.png");
      ButtonOf(d, fw::IDOK)->Click();
      return std::nullopt;
    }
    // The file extracted at the start is removed, so that its presence after the editor has closed
    // proves a new extraction.
    QFile::remove(w.folder + QStringLiteral("~$demodata1.fdt"));
    ButtonOf(d, CDemoStartDlg::kEdit)->Click();
    // The click returns once the editor has ended and the list has been filled again.
    rowsAfter = start.List().GetItemCount();
    EXPECT_TRUE(QFile::exists(w.folder + QStringLiteral("~$demodata1.fdt")));
    d.EndDialog(fw::IDCANCEL);
    return std::nullopt;
  });
  start.DoModal();
  // The old package and the added one.
  EXPECT_EQ(rowsAfter, 2);
  EXPECT_EQ(w.Packages(), (QStringList{QStringLiteral("motor.demo"), QStringLiteral("old.demo")}));
}

TEST(DemoEditDialog, OutputNamesEndInDemoAndTheListHoldsAHundred) {
  DemoWorld w;
  QString data, icon;
  w.Sources(QStringLiteral("rec"), &data, &icon);
  CDemoEditDlg editor;
  RunModal(editor, 384, [&](fw::Dialog& d) {
    // A name without the ending is put in lower case and gets ".demo". A name that already ends
    // so, in whatever case, is kept as typed.
    struct Case {
      const char* typed;
      const char* kept;
    } cases[] = {{"Motor", "motor.demo"}, {"Motor.DEMO", "Motor.DEMO"}, {"a.Demo", "a.Demo"}};
    for (const Case& c : cases) {
      editor.SetDlgItemText(CDemoEditDlg::kDataFile, data);
      editor.SetDlgItemText(CDemoEditDlg::kIconFile, icon);
      editor.SetDlgItemText(CDemoEditDlg::kOutput, QLatin1String(c.typed));
      ButtonOf(d, CDemoEditDlg::kAdd)->Click();
      // The corrected name is written back into the field as well as into the entry, so the
      // operator sees what will be used.
      EXPECT_EQ(editor.GetDlgItemText(CDemoEditDlg::kOutput), QLatin1String(c.kept));
      EXPECT_EQ(editor.Entries.back().PackagePath, w.folder + QLatin1String(c.kept));
    }
    // An empty field adds nothing.
    editor.SetDlgItemText(CDemoEditDlg::kIconFile, QString());
    ButtonOf(d, CDemoEditDlg::kAdd)->Click();
    // The three rows come from the cases above.
    EXPECT_EQ(editor.List().GetItemCount(), 3);
    editor.SetDlgItemText(CDemoEditDlg::kIconFile, icon);
    // This tries 102 more names on top of the three rows. d3 to d99 fill the list to 100, and d100
    // to d104 are turned away.
    for (int i = 3; i < 105; ++i) {
      editor.SetDlgItemText(CDemoEditDlg::kOutput, QStringLiteral("d%1").arg(i));
      ButtonOf(d, CDemoEditDlg::kAdd)->Click();
    }
    EXPECT_EQ(editor.List().GetItemCount(), 100);
    d.EndDialog(fw::IDCANCEL);
  });
  EXPECT_TRUE(w.Packages().isEmpty()) << "Cancel writes nothing";
}

// OK writes the added packages, removes the packages of deleted rows and
// keeps the others, also one whose source files are not on this computer.
TEST(DemoEditDialog, OkWritesTheAddedRemovesTheDeletedAndKeepsTheRest) {
  // The titles 0, 1 and 2 fix the rows: keep.demo is row 0, drop.demo row 1 and foreign.demo row
  // 2.
  DemoWorld w;
  w.Package(QStringLiteral("keep.demo"), 0, 5);
  w.Package(QStringLiteral("drop.demo"), 1, 5);
  w.Package(QStringLiteral("foreign.demo"), 2, 5, false);
  // The bytes are read before the editor runs, to be compared with the file after OK.
  const QByteArray foreign = [&] {
    QFile f(w.folder + QStringLiteral("foreign.demo"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  QString data, icon;
  w.Sources(QStringLiteral("added"), &data, &icon);
  CDemoEditDlg editor;
  const fw::INT_PTR answer = RunModal(editor, 384, [&](fw::Dialog& d) {
    ASSERT_EQ(editor.List().GetItemCount(), 3);
    // The foreign package's missing files are reported, each kind once.
    std::vector<QString> texts;
    for (const auto& b : w.boxes) texts.push_back(b.text);
    EXPECT_EQ(texts,
              (std::vector<QString>{QStringLiteral("Data File(fdt) Not Found"), QStringLiteral("Icon File Not Found"),
                                    QStringLiteral("Data File(ini) Not Found")}));
    // The row is marked as incomplete in its item data. OK must leave such a package alone, as it
    // could not be built again without its sources.
    EXPECT_EQ(static_cast<fw::LPARAM>(editor.List().GetItemData(2)), CDemoEditDlg::kIncomplete);
    EXPECT_EQ(static_cast<fw::LPARAM>(editor.List().GetItemData(0)), CDemoEditDlg::kComplete);
    // Delete works on the selected row, here drop.demo. The package itself is removed from the
    // folder by OK.
    editor.List().SetItemState(1, fw::LVIS_SELECTED, fw::LVIS_SELECTED);
    ButtonOf(d, CDemoEditDlg::kDelete)->Click();
    ASSERT_EQ(editor.List().GetItemCount(), 2);
    // A taken name is asked about; No keeps the list as it is.
    w.boxes.clear();
    // The answer stays No to the end, so adding "new" and the final OK must work without a Yes
    // from any box.
    w.boxAnswer = fw::IDNO;
    editor.SetDlgItemText(CDemoEditDlg::kDataFile, data);
    editor.SetDlgItemText(CDemoEditDlg::kIconFile, icon);
    editor.SetDlgItemText(CDemoEditDlg::kOutput, QStringLiteral("keep.demo"));
    ButtonOf(d, CDemoEditDlg::kAdd)->Click();
    // Exactly one box, counted from the clearing above, which is the question about the taken
    // name.
    ASSERT_EQ(w.boxes.size(), 1u);
    EXPECT_EQ(editor.List().GetItemCount(), 2);
    editor.SetDlgItemText(CDemoEditDlg::kOutput, QStringLiteral("new"));
    ButtonOf(d, CDemoEditDlg::kAdd)->Click();
    ButtonOf(d, fw::IDOK)->Click();
  });
  EXPECT_EQ(answer, fw::IDOK);
  EXPECT_EQ(w.Packages(),
            (QStringList{QStringLiteral("foreign.demo"), QStringLiteral("keep.demo"), QStringLiteral("new.demo")}));
  QFile f(w.folder + QStringLiteral("foreign.demo"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Equal byte for byte, so the package was kept as it was and not written again from the entry.
  EXPECT_EQ(f.readAll(), foreign);
  DemoEntry added;
  // The header is enough to show that the new package remembers where its recording came from.
  ASSERT_TRUE(demopackage::ReadDemoHeader(w.folder + QStringLiteral("new.demo"), added));
  EXPECT_EQ(added.DataFile, data);
}

}  // namespace demo_dialogs_test
