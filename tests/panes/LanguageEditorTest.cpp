// The language editor over a program folder with both default language
// files, run modally and driven by clicks and keys: which clicks open the
// cell editor, what Enter and Escape do, search, sorting, where Apply, OK,
// Save As, Load and Cancel leave the texts and the files, and sizing.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QHeaderView>

#include <functional>
#include <map>

#include "ConnectPaneSupport.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "controls/CListEdit.h"
#include "core/CConfigData.h"
#include "core/ConfigLanguage.h"
#include "core/LangFile.h"
#include "framework/Profile.h"
#include "framework/ui/FileDialog.h"
#include "framework/ui/UiTestSupport.h"
#include "panes/CLanguageEditorEx.h"
#include "panes/PaneDialogTemplates.h"

using panetest::ClickCell;
using panetest::SaveScreenshot;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder with "English.lang" and "Japanese.lang", the language
// services of the program, and English selected.
struct EditorWorld {
  EditorWorld() {
    cfg.InitFolders(QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree")));
    QDir().mkpath(cfg.LanguageFolder);
    EXPECT_TRUE(SaveDefaultLanguageFiles(cfg.LanguageFolder));
    UseLanguageServices(cfg);
    cfg.LoadLanguageList();
    cfg.LoadLanguageFile(cfg.Settings.CurrentLanguageFile);
    AppServices::Get().SetConfig(&cfg);
    RegisterPaneDialogTemplates();
    CLanguageEditorEx::SetResetLanguageHook([this] { ++resets; });
    fw::SetFileDialogHook([this](const fw::FileDialogRequest& r) -> std::optional<QString> {
      fileRequests.push_back(r);
      if (fileAnswers.empty()) return std::nullopt;
      const QString answer = fileAnswers.front();
      fileAnswers.erase(fileAnswers.begin());
      if (answer.isEmpty()) return std::nullopt;
      return answer;
    });
  }
  ~EditorWorld() {
    fw::SetModalHook(nullptr);
    fw::SetFileDialogHook(nullptr);
    CLanguageEditorEx::SetResetLanguageHook(nullptr);
    AppServices::Get().SetConfig(nullptr);
    LangTextStore::Instance().Replace(BuiltInLangTextMap());
  }

  // Runs the editor modally; `body` drives it while it is on screen.
  fw::INT_PTR Run(const std::function<void(CLanguageEditorEx&)>& body) {
    CLanguageEditorEx editor;
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto& e = static_cast<CLanguageEditorEx&>(d);
      uitest::activate(e.GetWidget());
      uitest::deliverPosted();
      body(e);
      return std::nullopt;
    });
    return editor.DoModal();
  }

  QString EnglishFile() const { return cfg.LanguageFolder + kEnglishLanguageFile; }
  QString UserFile(const QString& name) const { return QDir(cfg.UserLanguageFolder).filePath(name); }

  CConfigData cfg;
  int resets = 0;
  std::vector<fw::FileDialogRequest> fileRequests;
  std::vector<QString> fileAnswers;  // empty text: Cancel
};

bool Open(CLanguageEditorEx& e) { return e.GetWidget() && e.GetWidget()->isVisible(); }

int Selected(CLanguageEditorEx& e) { return e.List().GetNextItem(-1, fw::LVNI_SELECTED); }

// The row of a key in the list, -1 when none.
int RowOfKey(CLanguageEditorEx& e, LangKey key) {
  for (int i = 0; i < e.List().GetItemCount(); ++i)
    if (static_cast<LangKey>(e.List().GetItemData(i)) == key) return i;
  return -1;
}

// Two clicks on the text in use of a row (the first selects the row, the
// second opens the editor), the text typed and ended with Enter.
void EditCurrent(CLanguageEditorEx& e, int row, const QString& text) {
  e.List().EnsureVisible(row, false);
  ClickCell(e.List(), row, 4);
  ClickCell(e.List(), row, 4);
  CListEdit* edit = e.List().GetTextEditor();
  ASSERT_NE(edit, nullptr) << "row " << row;
  edit->SetWindowText(QString());
  uitest::userType(edit->GetWidget(), text);
  uitest::userKey(edit->GetWidget(), Qt::Key_Return, QStringLiteral("\r"));
  uitest::deliverPosted();
}

void Click(CLanguageEditorEx& e, int id) {
  auto* button = dynamic_cast<fw::Button*>(e.GetDlgItem(id));
  ASSERT_NE(button, nullptr);
  button->Click();
  uitest::deliverPosted();
}

void ClickHeader(CLanguageEditorEx& e, int column) {
  QHeaderView* header = e.List().GetWidget()->findChild<QHeaderView*>();
  ASSERT_NE(header, nullptr);
  const QPointF at(header->sectionViewportPosition(column) + 4, header->height() / 2.0);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent ev(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                   type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &ev);
  }
  uitest::deliverPosted();
}

bool Enabled(CLanguageEditorEx& e, int id) { return e.GetDlgItem(id)->IsWindowEnabled(); }

}  // namespace

TEST(LanguageEditor, OnlyASecondClickOnTheTextInUseEditsAndEnterOrEscapeNeverClose) {
  EditorWorld w;
  const fw::INT_PTR result = w.Run([&](CLanguageEditorEx& e) {
    CListCtrlEx& list = e.List();
    ASSERT_EQ(list.GetColumnCount(), 5);
    EXPECT_EQ(list.GetColumnTitle(4), QStringLiteral("Current"));
    EXPECT_EQ(list.GetItemCount(), static_cast<int>(e.Entries().size()));
    EXPECT_GT(list.GetItemCount(), 900);
    EXPECT_EQ(Selected(e), 0);
    EXPECT_EQ(list.GetColumnWidth(2), 150);
    EXPECT_EQ(list.GetColumnWidth(3), 150);
    EXPECT_FALSE(Enabled(e, CLanguageEditorEx::kApply));
    EXPECT_FALSE(Enabled(e, CLanguageEditorEx::kSearch));
    EXPECT_TRUE(SaveScreenshot(e, QStringLiteral("language-editor")));

    // The first click on another row's text selects the row only.
    ClickCell(list, 2, 4);
    EXPECT_EQ(Selected(e), 2);
    EXPECT_EQ(list.GetTextEditor(), nullptr);
    // Columns 0 to 3 of the selected row never open an editor.
    for (int column = 0; column < 4; ++column) {
      ClickCell(list, 2, column);
      ClickCell(list, 2, column);
      EXPECT_EQ(list.GetTextEditor(), nullptr) << column;
    }

    // Enter and Escape on the list neither press OK nor Cancel.
    list.SetFocus();
    uitest::userKey(list.GetWidget(), Qt::Key_Return, QStringLiteral("\r"));
    uitest::userKey(list.GetWidget(), Qt::Key_Escape, QString(QChar(27)));
    EXPECT_TRUE(Open(e));

    // Escape in the edit box drops the typing and ends only the edit.
    const QString before = list.GetItemText(2, 4);
    ClickCell(list, 2, 4);
    CListEdit* edit = list.GetTextEditor();
    ASSERT_NE(edit, nullptr);
    uitest::userType(edit->GetWidget(), QStringLiteral("xyz"));
    uitest::userKey(edit->GetWidget(), Qt::Key_Escape, QString(QChar(27)));
    uitest::deliverPosted();
    EXPECT_TRUE(Open(e));
    EXPECT_EQ(list.GetTextEditor(), nullptr);
    EXPECT_EQ(list.GetItemText(2, 4), before);

    // Enter in the edit box keeps the text in the row only.
    EditCurrent(e, 2, QStringLiteral("Neu"));
    EXPECT_TRUE(Open(e));
    EXPECT_EQ(list.GetItemText(2, 4), QStringLiteral("Neu"));
    EXPECT_EQ(e.Entries()[2].Current, QStringLiteral("Neu"));
    EXPECT_TRUE(e.IsModified());
    EXPECT_TRUE(Enabled(e, CLanguageEditorEx::kApply));
    const LangKey key = e.Entries()[2].Key;
    EXPECT_NE(GetLangText(LangKeyGroup(key), LangKeyId(key)), QStringLiteral("Neu"));
  });
  EXPECT_EQ(result, fw::IDCANCEL);  // the test's end, not a key
}

TEST(LanguageEditor, SearchIgnoresCaseGoesDownOnlyAndSaysWhenNothingIsBelow) {
  EditorWorld w;
  std::vector<fw::MessageBoxRequest> boxes;
  uitest::MessageBoxScript script([&](const fw::MessageBoxRequest& r) {
    boxes.push_back(r);
    return fw::IDOK;
  });
  w.Run([&](CLanguageEditorEx& e) {
    auto* edit = e.GetDlgItem(CLanguageEditorEx::kSearchText);
    uitest::userType(edit->GetWidget(), QStringLiteral("STRING NOT FOUND"));
    EXPECT_TRUE(Enabled(e, CLanguageEditorEx::kSearch));

    Click(e, CLanguageEditorEx::kSearch);
    const int hit = Selected(e);
    ASSERT_GT(hit, 0);
    EXPECT_EQ(e.List().GetItemText(hit, 3), QStringLiteral("String not found."));
    EXPECT_TRUE(boxes.empty());

    // Nothing further down: the box, and the selection stays.
    Click(e, CLanguageEditorEx::kSearch);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("String not found."));
    EXPECT_EQ(boxes[0].type, fw::MB_OK);
    EXPECT_EQ(Selected(e), hit);

    // From the last row the search reports at once, without wrapping.
    const int last = e.List().GetItemCount() - 1;
    e.List().SetItemState(last, fw::LVIS_SELECTED | fw::LVIS_FOCUSED, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
    e.List().SetItemState(hit, 0, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
    Click(e, CLanguageEditorEx::kSearch);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Selected(e), last);
  });
}

TEST(LanguageEditor, HeaderClicksSortNumbersAsNumbersAndTextsByCharacterCode) {
  EditorWorld w;
  w.Run([&](CLanguageEditorEx& e) {
    CListCtrlEx& list = e.List();
    auto column = [&](int c, int n) {
      QStringList out;
      for (int i = 0; i < n; ++i) out << list.GetItemText(i, c);
      return out;
    };
    EXPECT_EQ(list.GetSortMark(0), fw::HDF_SORTUP);
    // The sort column clicked again turns round.
    ClickHeader(e, 0);
    EXPECT_EQ(list.GetSortMark(0), fw::HDF_SORTDOWN);
    EXPECT_EQ(list.GetItemText(0, 0), QString::number(list.GetItemCount()));
    ClickHeader(e, 0);
    EXPECT_EQ(column(0, 11), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    EXPECT_EQ(Selected(e), 0);

    // A text in use that begins with a small letter goes after every one
    // that begins with a capital.
    const LangKey edited = e.Entries()[1].Key;
    EditCurrent(e, 1, QStringLiteral("aaa"));
    ClickHeader(e, 4);
    EXPECT_EQ(list.GetSortMark(4), fw::HDF_SORTUP);
    EXPECT_EQ(list.GetSortMark(0), 0);
    const int row = RowOfKey(e, edited);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.GetItemText(row, 4), QStringLiteral("aaa"));
    for (int i = 0; i < list.GetItemCount(); ++i) {
      const QString t = list.GetItemText(i, 4);
      if (!t.isEmpty() && t[0].isUpper()) {
        EXPECT_LT(i, row) << t.toStdString();
      }
      if (i > 0) {
        EXPECT_LE(QString::compare(list.GetItemText(i - 1, 4), t, Qt::CaseSensitive), 0) << i;
      }
    }
    // The edit follows its row through the sort: the entry of a row is the
    // row's own.
    EXPECT_EQ(e.Entries()[static_cast<size_t>(row)].Key, edited);
  });
  // Each new editor starts with column 0 ascending.
  w.Run([&](CLanguageEditorEx& e) {
    EXPECT_EQ(CLanguageEditorEx::SortColumn(), 0);
    EXPECT_FALSE(CLanguageEditorEx::SortDescending());
    EXPECT_EQ(e.List().GetItemText(0, 0), QStringLiteral("1"));
  });
}

TEST(LanguageEditor, ADefaultFileIsNeverWrittenAndAnEditorFileIsSavedAsAndSelected) {
  EditorWorld w;
  std::vector<fw::MessageBoxRequest> boxes;
  uitest::MessageBoxScript script([&](const fw::MessageBoxRequest& r) {
    boxes.push_back(r);
    return fw::IDOK;
  });
  const QByteArray english = ReadAll(w.EnglishFile());
  ASSERT_EQ(w.cfg.Settings.SelectedLanguage, 0);
  const QString mine = w.UserFile(QStringLiteral("Mine.lang"));
  LangKey key = 0;
  LangKey seventh = 0;
  const fw::INT_PTR result = w.Run([&](CLanguageEditorEx& e) {
    seventh = e.Entries()[7].Key;
    // The built-in table holds this key twice; it is one row here, so an
    // edit of it cannot be undone by a second, unedited row.
    key = MakeLangKey(3, 430);
    const int row = RowOfKey(e, key);
    ASSERT_GE(row, 0);
    int rows = 0;
    for (const LangEditEntry& entry : e.Entries()) rows += entry.Key == key;
    EXPECT_EQ(rows, 1);
    EditCurrent(e, row, QStringLiteral("Eigen"));

    // English selected: Apply and OK are refused with 513; the edit is in use.
    Click(e, CLanguageEditorEx::kApply);
    Click(e, fw::IDOK);
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
      EXPECT_EQ(box.text, QStringLiteral("Can not be saved in the original language file."));
      EXPECT_EQ(box.type & fw::MB_ICONERROR, fw::MB_ICONERROR);
    }
    EXPECT_TRUE(Open(e));
    EXPECT_EQ(GetLangText(LangKeyGroup(key), LangKeyId(key)), QStringLiteral("Eigen"));
    EXPECT_TRUE(w.fileRequests.empty());

    // Save As to the default file itself: refused too.
    w.fileAnswers = {w.EnglishFile()};
    Click(e, CLanguageEditorEx::kSaveAs);
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(w.resets, 0);

    // A file that cannot be written says so and changes nothing.
    w.fileAnswers = {w.UserFile(QStringLiteral("missing/Mine.lang"))};
    Click(e, CLanguageEditorEx::kSaveAs);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes.back().text, QStringLiteral("Save failed."));
    EXPECT_EQ(w.cfg.Settings.SelectedLanguage, 0);
    EXPECT_TRUE(e.IsModified());

    // Save As to a new file: written, selected, in use.
    w.fileAnswers = {mine};
    Click(e, CLanguageEditorEx::kSaveAs);
    ASSERT_EQ(w.fileRequests.size(), 3u);
    const fw::FileDialogRequest& save = w.fileRequests.back();
    EXPECT_FALSE(save.open);
    EXPECT_EQ(save.defaultExt, QStringLiteral("lang"));
    EXPECT_EQ(save.filter, QStringLiteral("Language File(*.lang)|*.lang|All Files (*.*)|*.*||"));
    EXPECT_EQ(QDir(save.initialDir), QDir(w.cfg.UserLanguageFolder));
    EXPECT_EQ(boxes.size(), 4u);
    EXPECT_EQ(fw::GetPrivateProfileInt(QStringLiteral("SYSTEM"), QStringLiteral("LanguageDefault"), 9, mine), 0);
    EXPECT_EQ(w.cfg.Settings.CurrentLanguageFile, mine);
    const LanguageEntry& selected = w.cfg.Languages.at(static_cast<unsigned>(w.cfg.Settings.SelectedLanguage));
    EXPECT_EQ(selected.FileName, mine);
    EXPECT_EQ(selected.LanguageDefault, 0);
    EXPECT_EQ(w.resets, 1);
    EXPECT_FALSE(e.IsModified());
    EXPECT_FALSE(Enabled(e, CLanguageEditorEx::kApply));
    EXPECT_EQ(e.List().GetItemText(RowOfKey(e, key), 4), QStringLiteral("Eigen"));

    // With the editor's file selected Apply asks where to save; Cancel there
    // writes nothing and keeps the edit pending.
    EditCurrent(e, 6, QStringLiteral("Zweite"));
    const QByteArray saved = ReadAll(mine);
    w.fileAnswers = {QString()};
    Click(e, CLanguageEditorEx::kApply);
    ASSERT_EQ(w.fileRequests.size(), 4u);
    EXPECT_FALSE(w.fileRequests.back().open);
    EXPECT_EQ(ReadAll(mine), saved);
    EXPECT_TRUE(e.IsModified());
    EXPECT_TRUE(Open(e));

    // OK saves (through Save As for an editor file) and closes, with the
    // text of an edit box still open.
    ClickCell(e.List(), 7, 4);
    ClickCell(e.List(), 7, 4);
    CListEdit* open = e.List().GetTextEditor();
    ASSERT_NE(open, nullptr);
    open->SetWindowText(QString());
    uitest::userType(open->GetWidget(), QStringLiteral("Dritte"));
    w.fileAnswers = {mine};
    Click(e, fw::IDOK);
    EXPECT_FALSE(Open(e));
  });
  EXPECT_EQ(result, fw::IDOK);
  EXPECT_EQ(ReadAll(w.EnglishFile()), english);
  const LangTextMap texts = ReadLanguageFile(mine, w.cfg.Languages);
  EXPECT_EQ(texts.at(key).Current, QStringLiteral("Eigen"));
  EXPECT_EQ(texts.at(seventh).Current, QStringLiteral("Dritte"));
}

TEST(LanguageEditor, LoadPutsAFileInUseAndCancelAsksBeforeDroppingEdits) {
  EditorWorld w;
  // A translation made earlier: only the connect pane's title differs.
  const QString file = w.UserFile(QStringLiteral("Connect.lang"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QString text =
        QStringLiteral("[SYSTEM]\r\nLanguageDefault=0\r\nLanguage=Custom\r\n[CONNECT]\r\nTitle=\"Verbinden\"\r\n");
    f.write("\xFF\xFE");
    f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  }
  std::vector<fw::MessageBoxRequest> boxes;
  int answer = fw::IDNO;
  uitest::MessageBoxScript script([&](const fw::MessageBoxRequest& r) {
    boxes.push_back(r);
    return answer;
  });
  const LangKey title = MakeLangKey(2, 13);
  const fw::INT_PTR result = w.Run([&](CLanguageEditorEx& e) {
    w.fileAnswers = {file};
    Click(e, CLanguageEditorEx::kLoad);
    ASSERT_EQ(w.fileRequests.size(), 1u);
    EXPECT_TRUE(w.fileRequests[0].open);
    EXPECT_EQ(w.cfg.Settings.CurrentLanguageFile, file);
    EXPECT_EQ(w.cfg.Languages.at(static_cast<unsigned>(w.cfg.Settings.SelectedLanguage)).FileName, file);
    EXPECT_EQ(GetLangText(2, 13), QStringLiteral("Verbinden"));
    EXPECT_EQ(e.List().GetItemText(RowOfKey(e, title), 4), QStringLiteral("Verbinden"));
    EXPECT_EQ(w.resets, 1);
    EXPECT_FALSE(e.IsModified());

    // Cancel without edits closes at once; after an edit it asks, and No
    // keeps the dialog and the edit.
    EditCurrent(e, 3, QStringLiteral("Behalten"));
    Click(e, fw::IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, GetLangText(17, 930));
    EXPECT_EQ(boxes[0].type, fw::MB_YESNO | fw::MB_ICONQUESTION);
    EXPECT_TRUE(Open(e));
    EXPECT_EQ(e.List().GetItemText(3, 4), QStringLiteral("Behalten"));
    answer = fw::IDYES;
    Click(e, fw::IDCANCEL);
    EXPECT_FALSE(Open(e));
  });
  EXPECT_EQ(result, fw::IDCANCEL);
  EXPECT_EQ(boxes.size(), 2u);
}

TEST(LanguageEditor, SizingMovesTheControlsAndStopsAtTheSmallestSize) {
  EditorWorld w;
  w.Run([&](CLanguageEditorEx& e) {
    auto rect = [&](int id) {
      fw::RECT r;
      e.GetDlgItem(id)->GetWindowRect(&r);
      e.ScreenToClient(&r);
      return r;
    };
    const int ids[] = {
        CLanguageEditorEx::kList,  CLanguageEditorEx::kSearchText, CLanguageEditorEx::kSearch, fw::IDOK, fw::IDCANCEL,
        CLanguageEditorEx::kApply, CLanguageEditorEx::kLoad,       CLanguageEditorEx::kSaveAs};
    std::map<int, fw::RECT> before;
    for (int id : ids) before[id] = rect(id);
    fw::RECT window;
    e.GetWindowRect(&window);
    e.MoveWindow(window.left, window.top, fw::Width(window) + 100, fw::Height(window) + 60);
    uitest::deliverPosted();

    struct Move {
      int id, dx, dy, grow;
    } moves[] = {
        {CLanguageEditorEx::kList, 0, 0, 1},
        {CLanguageEditorEx::kSearchText, 0, 60, 0},
        {CLanguageEditorEx::kSearch, 0, 60, 0},
        {fw::IDOK, 100, 60, 0},
        {fw::IDCANCEL, 100, 60, 0},
        {CLanguageEditorEx::kApply, 100, 60, 0},
        {CLanguageEditorEx::kLoad, 0, 0, 0},
        {CLanguageEditorEx::kSaveAs, 0, 0, 0},
    };
    for (const Move& m : moves) {
      const fw::RECT a = before[m.id], b = rect(m.id);
      EXPECT_EQ(b.left - a.left, m.dx) << m.id;
      EXPECT_EQ(b.top - a.top, m.dy) << m.id;
      EXPECT_EQ(fw::Width(b) - fw::Width(a), m.grow * 100) << m.id;
      EXPECT_EQ(fw::Height(b) - fw::Height(a), m.grow * 60) << m.id;
    }

    e.MoveWindow(window.left, window.top, 300, 200);
    uitest::deliverPosted();
    fw::RECT client;
    e.GetClientRect(&client);
    EXPECT_GE(fw::Width(client), CLanguageEditorEx::kMinWidth);
    EXPECT_GE(fw::Height(client), CLanguageEditorEx::kMinHeight);
  });
}
