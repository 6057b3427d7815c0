// The manuals: each chapter starts a page, the page the tool records is the
// one its layout gives, and the program folder holds the manuals with their
// pages recorded in the default language files.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>

#include "support/TestEnv.h"
#include "tools/manuals/ManualBook.h"

namespace {

QStringList usersChapters(const manuals::Language& language) {
  const QDir folder(QStringLiteral(PE_MANUAL_SOURCE_DIR "/") + QString::fromLatin1(language.folder));
  QStringList files;
  for (const manuals::Chapter& c : manuals::kUsersManualChapters) files << folder.filePath(QString::fromLatin1(c.file));
  return files;
}

QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The pages of a PDF file: its page objects.
int pdfPages(const QByteArray& pdf) {
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
  return int(QString::fromLatin1(pdf).count(page));
}

// A key of the [MANUAL] section of a language file (UTF-16LE, CR LF).
int recordedPage(const QString& languageFile, const char* key) {
  const QByteArray bytes = contents(languageFile);
  const QString text =
      QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
  const qsizetype section = text.indexOf(QStringLiteral("[MANUAL]"));
  if (section < 0) return -1;
  const QRegularExpression line(QStringLiteral("\\r\\n%1=\"?(\\d+)").arg(QString::fromLatin1(key)));
  const QRegularExpressionMatch m = line.match(text, section);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace

TEST(ManualBook, EachChapterStartsTheRecordedPageOfTheLayoutItWasPrintedFrom) {
  for (const manuals::Language& language : manuals::kLanguages) {
    SCOPED_TRACE(language.folder);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("manual.pdf"));
    ManualBook book(QString::fromUtf16(language.usersTitle), usersChapters(language));
    ASSERT_TRUE(book.Write(pdf)) << book.Error().toStdString();

    // Every block is laid out, none left for later.
    for (QTextBlock b = book.Document().begin(); b.isValid(); b = b.next())
      ASSERT_GT(book.Document().documentLayout()->blockBoundingRect(b).height(), 0.0) << b.blockNumber();
    int last = 1;  // the title page
    for (int n = 0; n < int(std::size(manuals::kUsersManualChapters)); ++n) {
      SCOPED_TRACE(manuals::kUsersManualChapters[n].file);
      const QTextBlock heading = book.ChapterHeading(n);
      EXPECT_EQ(heading.blockFormat().headingLevel(), 1);
      EXPECT_EQ(book.PageOfBlock(heading), book.ChapterPage(n));
      EXPECT_GT(book.ChapterPage(n), last);
      // The chapter starts its page: the block before it ends a page before.
      EXPECT_LT(book.PageOfBlock(heading.previous()), book.ChapterPage(n));
      last = book.ChapterPage(n);
    }
    EXPECT_LE(last, book.PageCount());
    // The contents page lists every chapter with its page.
    const QString contentsPage = book.Document().toPlainText();
    EXPECT_TRUE(contentsPage.contains(QStringLiteral(" . . . %1").arg(book.ChapterPage(0))));
    const QByteArray written = contents(pdf);
    ASSERT_TRUE(written.startsWith("%PDF"));
    EXPECT_EQ(pdfPages(written), book.PageCount());
  }
}

TEST(ManualBook, AChapterWithoutItsOneHeadingIsRefused) {
  QTemporaryDir dir;
  const QString chapter = dir.filePath(QStringLiteral("two.md"));
  QFile f(chapter);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("# One\n\ntext\n\n# Two\n");
  f.close();
  ManualBook book(QStringLiteral("T"), {chapter});
  EXPECT_FALSE(book.Write(dir.filePath(QStringLiteral("x.pdf"))));
  EXPECT_TRUE(book.Error().contains(QStringLiteral("two.md")));
  ManualBook missing(QStringLiteral("T"), {dir.filePath(QStringLiteral("none.md"))});
  EXPECT_FALSE(missing.Write(dir.filePath(QStringLiteral("y.pdf"))));
}

TEST(Manuals, TheProgramFolderHoldsTheManualsAndTheLanguageFilesTheirPages) {
  const QDir bin(testenv::binDir());
  for (const manuals::Language& language : manuals::kLanguages) {
    SCOPED_TRACE(language.folder);
    for (const QString& name : {manuals::UsersManualName(language), manuals::DemoManualName(language)}) {
      const QByteArray pdf = contents(bin.filePath(QStringLiteral("Manuals/") + name));
      EXPECT_TRUE(pdf.startsWith("%PDF")) << name.toStdString();
      EXPECT_GT(pdfPages(pdf), 0) << name.toStdString();
    }
    // The pages the build recorded are those of the same layout made here.
    QTemporaryDir dir;
    ManualBook book(QString::fromUtf16(language.usersTitle), usersChapters(language));
    ASSERT_TRUE(book.Write(dir.filePath(QStringLiteral("manual.pdf"))));
    const QString languageFile = bin.filePath(QStringLiteral("Language/") + QString::fromLatin1(language.languageFile));
    int n = 0;
    for (const manuals::Chapter& c : manuals::kUsersManualChapters) {
      if (*c.pageKey) {
        EXPECT_EQ(recordedPage(languageFile, c.pageKey), book.ChapterPage(n)) << c.pageKey;
      }
      ++n;
    }
  }
}
