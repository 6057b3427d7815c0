#pragma once

#include <QString>
#include <QStringList>
#include <QTextDocument>

#include <memory>
#include <vector>

class QPdfWriter;

// One manual as the program ships it: Markdown chapters laid out by Qt's
// own text document on A4 pages and written as a PDF file. Every chapter
// begins with one first-level heading and starts on a new page; the book
// opens with a title page that lists the chapters with their pages.
class ManualBook {
 public:
  // `chapters`: the Markdown files (UTF-8), in order.
  ManualBook(QString title, QStringList chapters);
  ~ManualBook();

  // Lays the book out for `pdfPath` and writes it there. False (with the
  // reason in Error()) when a chapter cannot be read, has not exactly one
  // first-level heading, or the file cannot be written.
  bool Write(const QString& pdfPath);

  // After Write: the page (from 1) on which chapter n begins, the number of
  // pages, and the layout they were taken from.
  int ChapterPage(int n) const { return pages_.at(std::size_t(n)); }
  int PageCount() const;
  const QTextDocument& Document() const { return *document_; }
  // The block of chapter n's heading.
  QTextBlock ChapterHeading(int n) const;
  // The page (from 1) that a block lies on in the layout.
  int PageOfBlock(const QTextBlock& block) const;
  const QString& Error() const { return error_; }

 private:
  void compose(const QString& contents);
  QString contentsMarkdown() const;

  QString title_;
  QStringList chapters_;
  QStringList texts_;
  QStringList headings_;
  std::unique_ptr<QTextDocument> document_;
  std::vector<int> headingBlocks_;
  std::vector<int> pages_;
  QString error_;
};

// The manuals the program looks for in its Manuals folder and where their
// chapters come from.
namespace manuals {

// A chapter of the user's manual: its Markdown file in a language's folder
// and the key of the language file's [MANUAL] section that records the page
// the help opens for its mode (empty: none; the analyze mode has no key).
struct Chapter {
  const char* file;
  const char* pageKey;
};
inline constexpr Chapter kUsersManualChapters[] = {
    {"introduction.md", ""},
    {"connect.md", "ManualUsersConnectPage"},
    {"setting.md", "ManualUsersSettingPage"},
    {"measure.md", "ManualUsersMeasurePage"},
    {"analyze.md", ""},
    {"file.md", "ManualUsersFilePage"},
    {"exit.md", "ManualUsersExitPage"},
    {"demo.md", ""},
    {"batch.md", ""},
    {"linux.md", ""},
};
// The demo manual: the demo chapter alone.
inline constexpr Chapter kDemoManualChapters[] = {{"demo.md", ""}};

// A language: the folder of its chapters, the sign the program puts before
// the manuals' names, its default language file and the titles.
struct Language {
  const char* folder;
  const char* sign;
  const char* languageFile;
  const char16_t* usersTitle;
  const char16_t* demoTitle;
};
inline constexpr Language kLanguages[] = {
    {"en", "EN", "English.lang", u"PelmoraEfree User's Manual", u"PelmoraEfree Demo Manual"},
    {"ja", "JA", "Japanese.lang", u"PelmoraEfree ユーザーズマニュアル", u"PelmoraEfree デモマニュアル"},
};

// The file names, as the program looks for them ("<sign>_<name>").
inline QString UsersManualName(const Language& l) {
  return QString::fromLatin1(l.sign) + QStringLiteral("_PelmoraEfree Users Manual.pdf");
}
inline QString DemoManualName(const Language& l) {
  return QString::fromLatin1(l.sign) + QStringLiteral("_Demo Manual.pdf");
}

}  // namespace manuals
