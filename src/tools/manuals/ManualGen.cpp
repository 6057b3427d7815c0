// Writes the program's manuals into its Manuals folder and records the page
// of each mode's chapter in the default language file of that language.
//
// usage: ManualGen <manual sources> <Manuals folder> <Language folder>
// The sources hold one folder per language (en, ja) of Markdown chapters.
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

#include "core/LangFile.h"
#include "tools/manuals/ManualBook.h"

namespace {

template <std::size_t N>
QStringList chapterFiles(const QDir& folder, const manuals::Chapter (&chapters)[N]) {
  QStringList files;
  for (const manuals::Chapter& c : chapters) files << folder.filePath(QString::fromLatin1(c.file));
  return files;
}

int fail(const QString& why) {
  std::fprintf(stderr, "ManualGen: %s\n", qPrintable(why));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The layout needs the fonts, not a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: ManualGen <manual sources> <Manuals folder> <Language folder>\n");
    return 2;
  }
  const QDir sources(args.at(1));
  const QDir out(args.at(2));
  const QDir languages(args.at(3));
  if (!QDir().mkpath(out.path())) return fail(QStringLiteral("cannot make ") + out.path());

  for (const manuals::Language& language : manuals::kLanguages) {
    const QDir folder(sources.filePath(QString::fromLatin1(language.folder)));
    ManualBook users(QString::fromUtf16(language.usersTitle), chapterFiles(folder, manuals::kUsersManualChapters));
    if (!users.Write(out.filePath(manuals::UsersManualName(language)))) return fail(users.Error());
    ManualBook demo(QString::fromUtf16(language.demoTitle), chapterFiles(folder, manuals::kDemoManualChapters));
    if (!demo.Write(out.filePath(manuals::DemoManualName(language)))) return fail(demo.Error());

    std::vector<ManualPage> pages;
    int n = 0;
    for (const manuals::Chapter& c : manuals::kUsersManualChapters) {
      if (*c.pageKey) pages.push_back({QString::fromLatin1(c.pageKey), users.ChapterPage(n)});
      ++n;
    }
    const QString languageFile = languages.filePath(QString::fromLatin1(language.languageFile));
    if (!WriteManualPages(languageFile, pages))
      return fail(QStringLiteral("cannot record the pages in ") + languageFile);
  }
  return 0;
}
