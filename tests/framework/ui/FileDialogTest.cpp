// Open and save file dialogs: the filter form, the default extension and
// the hook that answers a dialog without showing it.
#include <gtest/gtest.h>

#include "framework/UiConstants.h"
#include "framework/ui/FileDialog.h"

namespace {

// Descriptions and patterns alternate between single bars, and the double bar closes the list. The
// first description already carries its pattern in brackets, so the toolkit form shows it twice:
// "Measure View Layout(*.mvl) (*.mvl)".
const QString kFilter = QStringLiteral("Measure View Layout(*.mvl)|*.mvl|All Files (*.*)|*.*||");

// The hook outlives the test that sets it unless it is cleared. Clearing it in the destructor also
// covers an early exit through ASSERT; otherwise a later dialog would call a lambda whose captured
// locals are gone.
struct HookGuard {
  explicit HookGuard(fw::FileDialogHook hook) { fw::SetFileDialogHook(std::move(hook)); }
  ~HookGuard() { fw::SetFileDialogHook(nullptr); }
};

}  // namespace

TEST(UiFileDialog, FiltersSplitIntoPairsAndBecomeToolkitFilters) {
  const auto pairs = fw::ParseFileFilter(kFilter);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].first, QStringLiteral("Measure View Layout(*.mvl)"));
  EXPECT_EQ(pairs[0].second, QStringList{QStringLiteral("*.mvl")});
  EXPECT_EQ(pairs[1].second, QStringList{QStringLiteral("*.*")});
  EXPECT_EQ(fw::ToolkitNameFilters(kFilter),
            (QStringList{QStringLiteral("Measure View Layout(*.mvl) (*.mvl)"), QStringLiteral("All Files (*.*) (*)")}));
  // Several patterns, and a description without its patterns.
  EXPECT_EQ(fw::ToolkitNameFilters(QStringLiteral("Data|*.csv;*.txt|Broken")),
            QStringList{QStringLiteral("Data (*.csv *.txt)")});
  EXPECT_TRUE(fw::ParseFileFilter(QString()).empty());
}

TEST(UiFileDialog, TheHookAnswersWithTheRequestAndTheDefaultExtensionIsApplied) {
  std::vector<fw::FileDialogRequest> seen;
  // The hook captures this by reference, so assigning it changes the reply of the next DoModal
  // without a new hook. An empty optional stands for Cancel.
  std::optional<QString> answer = QStringLiteral("/tmp/layouts/mine");
  HookGuard guard([&](const fw::FileDialogRequest& r) {
    seen.push_back(r);
    return answer;
  });
  fw::FileDialog save(false, QStringLiteral("mvl"), QString(), 0x28100E, kFilter);
  save.Request().initialDir = QStringLiteral("/tmp/layouts");
  EXPECT_EQ(save.DoModal(), fw::IDOK);
  EXPECT_EQ(save.GetPathName(), QStringLiteral("/tmp/layouts/mine.mvl"));
  EXPECT_EQ(save.GetFileName(), QStringLiteral("mine.mvl"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].open);
  EXPECT_EQ(seen[0].filter, kFilter);
  EXPECT_EQ(seen[0].defaultExt, QStringLiteral("mvl"));
  EXPECT_EQ(seen[0].initialDir, QStringLiteral("/tmp/layouts"));
  EXPECT_EQ(seen[0].flags, 0x28100Eu);

  // A name with its own extension keeps it (also in a dotted folder).
  answer = QStringLiteral("/tmp/a.b/mine.txt");
  fw::FileDialog open(true, QStringLiteral("mvl"), QString(), 0, kFilter);
  EXPECT_EQ(open.DoModal(), fw::IDOK);
  EXPECT_EQ(open.GetPathName(), QStringLiteral("/tmp/a.b/mine.txt"));
  // The dot in the folder "a.b" must not count as an extension, so "mine" still gets ".avl".
  EXPECT_EQ(fw::WithDefaultExtension(QStringLiteral("/tmp/a.b/mine"), QStringLiteral("avl")),
            QStringLiteral("/tmp/a.b/mine.avl"));

  // Cancel.
  answer.reset();
  // The same dialog object already holds a path from its accepted run, so this also proves that a
  // cancelled run empties it.
  EXPECT_EQ(open.DoModal(), fw::IDCANCEL);
  EXPECT_TRUE(open.GetPathName().isEmpty());
}

TEST(UiFileDialog, WithoutAHookNothingIsShownHeadless) {
  fw::FileDialog open(true, QStringLiteral("mvl"), QString(), 0, kFilter);
  EXPECT_EQ(open.DoModal(), fw::IDCANCEL);
}
