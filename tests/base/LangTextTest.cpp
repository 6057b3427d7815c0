#include <gtest/gtest.h>

#include <QString>

#include <atomic>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "base/LangText.h"

namespace {

QString English(int group, int id) {
  for (const LangTextRow& row : LangTextTable)
    if (row.Group == group && row.Id == id) return QString::fromUtf16(row.English);
  return QStringLiteral("<no row>");
}

QString Japanese(int group, int id) {
  for (const LangTextRow& row : LangTextTable)
    if (row.Group == group && row.Id == id) return QString::fromUtf16(row.Japanese);
  return QStringLiteral("<no row>");
}

TEST(LangTextTable, RowsAreOrderedNamedAndWithinTheFileFormatLimits) {
  int previousGroup = 0;
  int withLineFeed = 0;
  std::set<LangKey> keys;
  for (const LangTextRow& row : LangTextTable) {
    SCOPED_TRACE(QStringLiteral("%1/%2").arg(row.Group).arg(row.Id).toStdString());
    EXPECT_GE(row.Group, previousGroup);
    previousGroup = row.Group;
    EXPECT_FALSE(LangSectionName(row.Group).isEmpty());
    EXPECT_FALSE(LangKeyName(row.Id).isEmpty());
    // The language files name ids 0 to 1043; the ids above belong to the
    // generated demo titles and language menu texts.
    EXPECT_LT(row.Id, 1044);
    const QString english = QString::fromUtf16(row.English);
    const QString japanese = QString::fromUtf16(row.Japanese);
    EXPECT_FALSE(english.isEmpty());
    EXPECT_FALSE(japanese.isEmpty());
    EXPECT_LE(english.size(), 259);
    EXPECT_LE(japanese.size(), 142);
    for (const QString& text : {english, japanese}) {
      EXPECT_FALSE(text.contains(u'\r'));
      EXPECT_FALSE(text.contains(u'\t'));
    }
    // Filled by substitution: both languages take the same arguments.
    EXPECT_EQ(english.count(QStringLiteral("%s")), japanese.count(QStringLiteral("%s")));
    EXPECT_EQ(english.count(QStringLiteral("%d")), japanese.count(QStringLiteral("%d")));
    if (english.contains(u'\n')) ++withLineFeed;
    keys.insert(MakeLangKey(row.Group, row.Id));
  }
  EXPECT_EQ(withLineFeed, 54);
  // Setting 430 stands twice with the same text; every other key once.
  EXPECT_EQ(keys.size(), static_cast<size_t>(kLangTextRowCount - 1));
}

TEST(LangTextTable, TextsThatOtherPartsOfTheProgramRelyOn) {
  struct Case {
    int group, id;
    const char16_t* english;
  } cases[] = {
      {0, 14, u"Numeric"},
      {2, 13, u"Connect"},
      {3, 13, u"Setting"},
      {15, 878, u"&Change Language"},
      {15, 879, u"&Language Editor..."},
      {15, 882, u"Chinese Simplified"},
      {15, 897, u"Custom"},
      {17, 930, u"The language string has been modified.\nDo you want to exit without saving the changes?"},
      {17, 949, u"The next letter is not usable for a file name.\n\\ / : * ? \" < > | and Reservation devices"},
      {17, 956, u"Can not be saved in the original language file."},
      {18, 903, u"Language Editor"},
      {18, 911, u"Current"},
      {20, 8, u"32"},
      {20, 12, u"31"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(English(c.group, c.id), QString::fromUtf16(c.english)) << c.group << "/" << c.id;
  EXPECT_EQ(Japanese(20, 8), QStringLiteral("31"));
  EXPECT_EQ(Japanese(20, 12), QStringLiteral("30"));
  EXPECT_EQ(LangKeyName(0), QStringLiteral("LanguageDefault"));
  EXPECT_EQ(LangKeyName(1043), QStringLiteral("HelpMenuChangeLanguageKind"));
  EXPECT_EQ(LangSectionName(21), QStringLiteral("DEMO"));
  EXPECT_TRUE(LangSectionName(22).isEmpty());
  EXPECT_EQ(LangKeyName(kNoPdfViewerTextId), QStringLiteral("MessageError_NoPdfViewer"));
  EXPECT_EQ(LangKeyName(kConnectCancellingTextId), QStringLiteral("MessageConnectCancelling"));
  EXPECT_TRUE(LangKeyName(1044).isEmpty());
  EXPECT_EQ(LangKeyName(900), QStringLiteral("MessageWaitReply"));
  EXPECT_EQ(LangKeyName(901), QStringLiteral("MessageWaitCancelling"));
}

// A translator reads a file key as the name of the text under it: only
// "Title" names a text in several sections; every other key names the text
// of one section, in that section's words.
TEST(LangTextTable, AKeyNamesTheTextOfOneSectionInItsOwnWords) {
  std::map<int, std::set<int>> groupsOfId;
  for (const LangTextRow& row : LangTextTable) groupsOfId[row.Id].insert(row.Group);
  for (const auto& [id, groups] : groupsOfId)
    if (groups.size() > 1) EXPECT_EQ(LangKeyName(id).toStdString(), "Title") << id;
  const std::pair<int, const char*> themes[] = {{kLangGroupMessage, "Message"}, {kLangGroupDemo, "Demo"}};
  for (const LangTextRow& row : LangTextTable)
    for (const auto& [group, word] : themes)
      if (row.Group == group)
        EXPECT_TRUE(LangKeyName(row.Id).startsWith(QLatin1String(word)))
            << row.Group << "/" << row.Id << " " << LangKeyName(row.Id).toStdString();
  EXPECT_EQ(English(kLangGroupDemo, kDemoManualTextId), QStringLiteral("&Demo Manual"));
  EXPECT_EQ(English(kLangGroupDemo, kDemoExitTextId), QStringLiteral("Exit %s"));
}

TEST(LangTextStore, LookupPrefersCurrentAndGivesNothingForUnknownKeys) {
  LangTextStore store;
  EXPECT_EQ(store.GetLangText(0, 14), QStringLiteral("Numeric"));  // built-in texts before any load
  LangTextMap map;
  map.emplace(MakeLangKey(2, 13), LangText{QStringLiteral("Connect"), QStringLiteral("Verbinden")});
  map.emplace(MakeLangKey(2, 28), LangText{QStringLiteral("Connection Condition"), QString()});
  store.Replace(map);
  EXPECT_EQ(store.GetLangText(2, 13), QStringLiteral("Verbinden"));
  EXPECT_EQ(store.GetLangText(2, 28), QStringLiteral("Connection Condition"));
  EXPECT_EQ(store.GetLangText(0, 14), QString());
  EXPECT_EQ(store.GetLangText(21, 1039), QString());
}

TEST(LangTextStore, EditorWritesOnlyExistingEntriesAndLeavesEarlierSnapshotsAlone) {
  LangTextStore store;
  const auto before = store.Snapshot();
  EXPECT_EQ(store.SetCurrentTexts({{MakeLangKey(2, 13), QStringLiteral("Anschluss")},
                                   {MakeLangKey(21, 1039), QStringLiteral("never added")}}),
            1);
  EXPECT_EQ(store.GetLangText(2, 13), QStringLiteral("Anschluss"));
  EXPECT_EQ(store.GetLangText(21, 1039), QString());
  EXPECT_EQ(store.Snapshot()->size(), before->size());
  EXPECT_EQ(before->at(MakeLangKey(2, 13)).Current, QStringLiteral("Connect"));
}

// Worker threads read while the user-interface thread replaces the table:
// each snapshot a reader takes is one whole table, never a mix of two.
TEST(LangTextStore, ReadersSeeWholeTablesWhileTheTableIsReplaced) {
  auto uniform = [](const QString& text) {
    LangTextMap map = BuiltInLangTextMap();
    for (auto& [key, entry] : map) entry.Current = text;
    return map;
  };
  const LangTextMap first = uniform(QStringLiteral("first"));
  const LangTextMap second = uniform(QStringLiteral("second"));

  LangTextStore store;
  store.Replace(first);
  std::atomic<bool> stop{false};
  std::atomic<int> mixed{0}, empty{0}, reads{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const auto snapshot = store.Snapshot();
        const QString seen = snapshot->begin()->second.Current;
        for (const auto& [key, entry] : *snapshot)
          if (entry.Current != seen) ++mixed;
        if (store.GetLangText(17, 949).isEmpty()) ++empty;
        ++reads;
      }
    });
  }
  for (int i = 0; i < 100000 && (i < 400 || reads.load() < 100); ++i) store.Replace(i % 2 ? first : second);
  stop = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(mixed.load(), 0);
  EXPECT_EQ(empty.load(), 0);
}

}  // namespace
