/*
 * Checks the copying of window layouts between a binary layout file of 32-bit words and numbered
 * sections of a configuration file. Each test fills one side with numbers that tell their own
 * place, lets CConfigData copy, and reads the other side back. An instrument n has the sections 10
 * * n + 1 to 10 * n + 7, one for each view entry. The current layout file is shared state at a
 * fixed path, so tests empty or refill it before they check what a copy brought.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <vector>

#include <signal.h>
#include <sys/resource.h>

#include "ConfigTestSupport.h"
#include "core/CConfigData.h"
#include "framework/Archive.h"

namespace layout_sections_test {

using namespace configtest;

namespace {

// The top bit marks an open entry and the low bits hold the view number, so the open entry 1 is
// stored as 0x80000001.
constexpr std::int32_t kOpen = std::int32_t(0x80000000u);

// A layout file as the main window writes it.
void writeLayoutFile(const QString& file, const std::vector<std::int32_t>& words) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  fw::Archive ar(f, fw::Archive::Store);
  for (std::int32_t w : words) ar.WriteInt32(w);
  ar.Close();
}

// Reads to the end of the file without expecting a length. A missing file gives an empty list,
// just like an empty one.
std::vector<std::int32_t> readLayoutFile(const QString& file) {
  QFile f(file);
  std::vector<std::int32_t> words;
  if (!f.open(QIODevice::ReadOnly)) return words;
  fw::Archive ar(f, fw::Archive::Load);
  std::uint32_t w = 0;
  while (ar.TryReadUInt32(w)) words.push_back(std::int32_t(w));
  return words;
}

// Seven entries: entry 0 open (numeric view 0), entry 1 open (numeric list),
// the others closed; then the splitter values when `splitters`.
std::vector<std::int32_t> sampleLayout(int seed, bool splitters) {
  std::vector<std::int32_t> w;
  for (int v = 0; v < 7; ++v) {
    if (v < 2) {
      w.push_back(kOpen | v);
      for (int k = 0; k < 10; ++k) w.push_back(seed + 10 * v + k);
    } else {
      w.push_back(v);
    }
  }
  if (splitters) w.insert(w.end(), {seed + 101, seed + 102, seed + 103, seed + 104});
  return w;
}

class LayoutSections : public testing::Test {
 protected:
  void SetUp() override { initStore(cfg); }
  CConfigData cfg;
};

TEST_F(LayoutSections, InstrumentTwosLayoutGoesToSections21To27) {
  writeLayoutFile(cfg.MeasureLayoutPath, sampleLayout(500, true));
  const QString file = path("layout.cfg");
  ASSERT_TRUE(cfg.WriteViewLayout(file, 2));
  EXPECT_EQ(ini(file, "VIEWLAYOUT21", "State"), QString::number(kOpen));
  EXPECT_EQ(ini(file, "VIEWLAYOUT21", "Flags"), "500");
  // The last of entry 1's ten values: 500 + 10 + 9.
  EXPECT_EQ(ini(file, "VIEWLAYOUT22", "NormalPositionB"), "519");
  // The splitters follow the seven entries in the file but go to the section of entry 1, the
  // numeric list.
  EXPECT_EQ(ini(file, "VIEWLAYOUT22", "Split2Y"), "604");
  EXPECT_EQ(ini(file, "VIEWLAYOUT27", "State"), "6");
  EXPECT_EQ(fw::GetPrivateProfileKeyNames("VIEWLAYOUT25", file), QStringList({"State", "HideView"}))
      << "a closed entry has no placement";
  EXPECT_EQ(ini(file, "VIEWLAYOUT25", "HideView"), "1");
  EXPECT_EQ(ini(file, "VIEWLAYOUT1", "State"), "<none>");

  // And back into a layout file, word for word.
  writeLayoutFile(cfg.MeasureLayoutPath, {});
  ASSERT_TRUE(cfg.ReadViewLayout(file, 2));
  EXPECT_EQ(readLayoutFile(cfg.MeasureLayoutPath), sampleLayout(500, true));
}

TEST_F(LayoutSections, AFileWithoutSplittersOrCutShortStillCopiesWhatItHolds) {
  writeLayoutFile(cfg.MeasureLayoutPath, sampleLayout(1, false));
  const QString file = path("nosplit.cfg");
  EXPECT_TRUE(cfg.WriteViewLayout(file, 0));
  EXPECT_EQ(ini(file, "VIEWLAYOUT7", "State"), "6");
  EXPECT_EQ(ini(file, "VIEWLAYOUT2", "Split1X"), "<none>");

  std::vector<std::int32_t> cut = sampleLayout(1, true);
  // Entry 0 takes 11 words, so three are left for entry 1: its state and the values 11 and 12. The
  // second becomes ShowCmd, and the keys after it are not written.
  cut.resize(14);  // entry 1 ends after two of its ten values
  writeLayoutFile(cfg.MeasureLayoutPath, cut);
  const QString damaged = path("damaged.cfg");
  EXPECT_TRUE(cfg.WriteViewLayout(damaged, 0));
  EXPECT_EQ(ini(damaged, "VIEWLAYOUT2", "ShowCmd"), "12");
  EXPECT_EQ(ini(damaged, "VIEWLAYOUT2", "MinPositionX"), "<none>");

  QFile::remove(cfg.MeasureLayoutPath);
  EXPECT_FALSE(cfg.WriteViewLayout(path("none.cfg"), 0));
  EXPECT_FALSE(QFile::exists(path("none.cfg")));
}

TEST_F(LayoutSections, AMissingStateEndsTheLayoutFileThere) {
  const QString file =
      writeIni("partial.cfg", {"[VIEWLAYOUT1]", "State=0", "[VIEWLAYOUT2]", "State=1", "[VIEWLAYOUT4]", "State=3"});
  // Section 3 has no State, so the file ends after the words 0 and 1. Section 4 is not looked at,
  // since its entry would land in the wrong place.
  EXPECT_FALSE(cfg.ReadViewLayout(file, 0));
  EXPECT_EQ(readLayoutFile(cfg.MeasureLayoutPath), std::vector<std::int32_t>({0, 1}));
  EXPECT_FALSE(cfg.ReadViewLayout(path("missing.cfg"), 1));
  // The words 0 and 1 from the copy before are gone: a source without sections empties the layout
  // file.
  EXPECT_TRUE(readLayoutFile(cfg.MeasureLayoutPath).empty());
}

TEST_F(LayoutSections, AFailedWriteLeavesTheOldLayoutFile) {
  const QString file = path("layout.cfg");
  writeLayoutFile(cfg.MeasureLayoutPath, sampleLayout(40, true));
  ASSERT_TRUE(cfg.WriteViewLayout(file, 0));
  // Another seed than the stored layout, so the old file and a finished copy can be told apart.
  writeLayoutFile(cfg.MeasureLayoutPath, sampleLayout(9, true));
  // Files of this process cannot grow beyond 16 bytes for a moment (as on a
  // full disk; also when the tests run as root).
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit tiny = old;
  // Only the soft limit is lowered, so the process may raise it again. Sixteen bytes hold four
  // words, far fewer than the layout needs.
  tiny.rlim_cur = 16;
  // By default this signal ends the process. Ignored, it lets the write return an error that
  // ReadViewLayout can report.
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  const bool read = cfg.ReadViewLayout(file, 0);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, previous);
  EXPECT_FALSE(read);
  EXPECT_EQ(readLayoutFile(cfg.MeasureLayoutPath), sampleLayout(9, true));
}

TEST_F(LayoutSections, CopyTakesOnlyTheStoredInstrumentsAndRestoresTheCurrentOne) {
  int current = 2;
  cfg.AppHooks.MeasureEquipment = [&] { return current; };
  for (int n : {0, 2}) {
    writeLayoutFile(cfg.MeasureLayoutPath, sampleLayout(100 * (n + 1), true));
    // The empty path means the configuration's own store. Instrument 0 gets the seed 100 and
    // instrument 2 the seed 300; instruments 1 and 3 have nothing stored.
    ASSERT_TRUE(cfg.WriteViewLayout(QString(), n));
  }
  const QString target = writeIni("target.cfg", {"[VIEWLAYOUT11]", "State=4"});
  // Emptied so that the last check can only pass if CopyViewLayouts puts the layout of the current
  // instrument, 2, back into the file.
  writeLayoutFile(cfg.MeasureLayoutPath, {});
  cfg.CopyViewLayouts(target);
  EXPECT_EQ(ini(target, "VIEWLAYOUT1", "Flags"), "100");
  EXPECT_EQ(ini(target, "VIEWLAYOUT21", "Flags"), "300");
  EXPECT_EQ(ini(target, "VIEWLAYOUT11", "State"), "<none>") << "old sections of the target are gone";
  EXPECT_EQ(ini(target, "VIEWLAYOUT31", "State"), "<none>");
  EXPECT_EQ(readLayoutFile(cfg.MeasureLayoutPath), sampleLayout(300, true));
}

TEST_F(LayoutSections, TheAnalyzeSideHasItsOwnSectionsAndFile) {
  writeLayoutFile(cfg.AnalyzeLayoutPath, sampleLayout(7, true));
  const QString file = path("analyze.cfg");
  ASSERT_TRUE(cfg.WriteAnalyzeViewLayout(file, 3));
  EXPECT_EQ(ini(file, "ANALYZEVIEWLAYOUT31", "Flags"), "7");
  EXPECT_EQ(ini(file, "VIEWLAYOUT31", "Flags"), "<none>");
  cfg.DeleteAnalyzeViewLayout(file);
  // The file held nothing but the sections of the analyze side, so no section is left after the
  // delete.
  EXPECT_TRUE(fw::GetPrivateProfileSectionNames(file).isEmpty());
}

}  // namespace

}  // namespace layout_sections_test
