// Demo packages: what the writer puts in, what the extraction gets out, and
// packages that are cut short or claim more than they hold.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdint>
#include <vector>

#include "shell/DemoPackage.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

namespace demo_package_test_names {

using namespace demopackage;

namespace {

using Words = std::vector<std::uint32_t>;

// Each word goes out low byte first whatever the host's byte order: 0x1234 becomes 34 12 00 00.
// The packages are compared and patched in this form.
QByteArray Bytes(const Words& words) {
  QByteArray out;
  for (std::uint32_t w : words)
    for (int i = 0; i < 4; ++i) out.append(char((w >> (8 * i)) & 0xFF));
  return out;
}

// A file that cannot be opened gives the nine characters "<missing>", not an empty array, so a
// check for an empty file fails when the file was never made.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed ASSERT here leaves only this helper; the calling test goes on. Null bytes still create
// the file, with length 0, so a test that wants no file must remove it afterwards.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// A recording: a numeric record, a wave record, then plain words (as a setup
// image follows the records).
const Words kRecording = {kNumericTag, 0x5, 3, 10, 11, 12, kWaveTag, 0, 2, 0x3F800000, 0x40000000, 0xABCD, 0x1234};

// The paths and contents of one set of source files. A DemoEntry is given no ini path: run.ini is
// tied to the recording only by its folder and base name, so the two names must stay alike.
struct Sources {
  QString folder, data, ini, icon;
  QByteArray iconBytes, iniBytes;
};

// The icon's bytes are read back from the disk because Qt's ICO encoder decides them; the tests
// compare the extracted icon with exactly these bytes.
Sources MakeSources(const QString& name, const QByteArray& recording) {
  Sources s;
  s.folder = testenv::makeDir(name);
  s.data = QDir(s.folder).filePath(QStringLiteral("run.fdt"));
  s.ini = QDir(s.folder).filePath(QStringLiteral("run.ini"));
  s.icon = QDir(s.folder).filePath(QStringLiteral("demo.ico"));
  WriteFile(s.data, recording);
  s.iniBytes = "[EQVERSION1]\r\nEqModel=QX7304\r\n";
  WriteFile(s.ini, s.iniBytes);
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::darkCyan);
  EXPECT_TRUE(image.save(s.icon, "ICO"));
  s.iconBytes = ReadAll(s.icon);
  return s;
}

// The default model 5 and count 2 are values the extraction accepts. The test of damaged packages
// also searches for the 5 to find the end of the header, so changing that default breaks its
// offsets.
DemoEntry Entry(const Sources& s, const QString& package, int title = 0, int model = 5, int count = 2) {
  DemoEntry e;
  e.DataFile = s.data;
  e.IconFile = s.icon;
  e.name = QStringLiteral("Power");
  e.PackagePath = package;
  e.number = title;
  e.alignment = 2;
  e.EquipmentCount = count;
  e.ModelIndex = model;
  return e;
}

}  // namespace

// The recording is 13 words, 52 bytes, and the source file has 54. The extracted file must hold
// 56: the 13 words and one end word.
TEST(DemoPackage, AWrittenPackageExtractsToTheFilesItWasBuiltFrom) {
  // Two bytes past the last whole word are not part of the recording.
  const Sources s = MakeSources(QStringLiteral("src"), Bytes(kRecording) + QByteArray("\x01\x02", 2));
  const QString demo = testenv::makeDir(QStringLiteral("SIMDATA"));
  const QString package = QDir(demo).filePath(QStringLiteral("power.demo"));
  ASSERT_TRUE(WriteDemoPackage(Entry(s, package, 3)));

  DemoEntry header;
  ASSERT_TRUE(ReadDemoHeader(package, header));
  EXPECT_EQ(header.DataFile, s.data);
  EXPECT_EQ(header.IconFile, s.icon);
  EXPECT_EQ(header.name, QStringLiteral("Power"));
  EXPECT_EQ(header.number, 3);
  EXPECT_EQ(header.alignment, 2);
  EXPECT_EQ(header.EquipmentCount, 2);
  EXPECT_EQ(header.ModelIndex, 5);

  DemoEntry e;
  // The 4 is the caller's number and goes into the names of the extracted files. It is independent
  // of the title index 3 stored in the header.
  ASSERT_TRUE(ExtractDemoPackage(package, 4, demo, e));
  EXPECT_TRUE(e.Startable);
  EXPECT_EQ(e.ExtractedData, QDir(demo).filePath(QStringLiteral("~$demodata4.fdt")));
  Words withEnd = kRecording;
  withEnd.push_back(kEndWord);
  EXPECT_EQ(ReadAll(e.ExtractedData), Bytes(withEnd));
  EXPECT_EQ(ReadAll(QDir(demo).filePath(QStringLiteral("~$demodata4.ico"))), s.iconBytes);
  EXPECT_EQ(ReadAll(QDir(demo).filePath(QStringLiteral("~$demodata4.ini"))), s.iniBytes);
  EXPECT_EQ(e.icon.size(), QSize(32, 32));

  // Only the extracted files go; the package in the same folder must survive.
  DeleteDemoDataFiles(demo);
  EXPECT_EQ(QDir(demo).entryList(QDir::Files), QStringList{QStringLiteral("power.demo")});
}

// The end word closes the recording inside the package, so a copy of it among the data would make
// a reader look for the icon too early. Here the first four words are kept and the second record
// is dropped; the intact ini shows that the parts behind the recording are still found.
TEST(DemoPackage, AnEndWordInTheRecordingCutsItAndKeepsThePackageReadable) {
  const Words cut = {kNumericTag, 1, 1, 7};
  Words recording = cut;
  recording.push_back(kEndWord);
  recording.insert(recording.end(), {kNumericTag, 1, 1, 8});
  const Sources s = MakeSources(QStringLiteral("src"), Bytes(recording));
  const QString demo = testenv::makeDir(QStringLiteral("SIMDATA"));
  const QString package = QDir(demo).filePath(QStringLiteral("cut.demo"));
  ASSERT_TRUE(WriteDemoPackage(Entry(s, package)));
  DemoEntry e;
  ASSERT_TRUE(ExtractDemoPackage(package, 0, demo, e));
  Words expected = cut;
  expected.push_back(kEndWord);
  EXPECT_EQ(ReadAll(e.ExtractedData), Bytes(expected));
  EXPECT_EQ(ReadAll(QDir(demo).filePath(QStringLiteral("~$demodata0.ini"))), s.iniBytes);
}

TEST(DemoPackage, MissingSourcesAndARecordRunningPastItsEndAreWrittenEmpty) {
  const QString demo = testenv::makeDir(QStringLiteral("SIMDATA"));
  struct Case {
    const char* name;
    QByteArray recording;  // null: no recording file
    bool icon;
    Words extracted;
  } cases[] = {
      {"nothing", QByteArray(), false, {kEndWord}},
      // The second record claims more words than the file holds.
      {"long record", Bytes({kNumericTag, 1, 1, 7, kWaveTag, 0, 1000, 1}), true, {kNumericTag, 1, 1, 7, kEndWord}},
  };
  // Both cases use the same package path and extraction number, so the second also shows that the
  // files left by the first are replaced.
  for (const Case& c : cases) {
    Sources s = MakeSources(QStringLiteral("src-") + QLatin1String(c.name), c.recording);
    if (c.recording.isNull()) {
      QFile::remove(s.data);
      QFile::remove(s.ini);
    }
    if (!c.icon) QFile::remove(s.icon);
    const QString package = QDir(demo).filePath(QStringLiteral("p.demo"));
    ASSERT_TRUE(WriteDemoPackage(Entry(s, package))) << c.name;
    DemoEntry e;
    ASSERT_TRUE(ExtractDemoPackage(package, 0, demo, e)) << c.name;
    EXPECT_EQ(ReadAll(e.ExtractedData), Bytes(c.extracted)) << c.name;
    // Size 0 means that an empty icon file exists: a missing one would count 9, the length of the
    // ReadAll marker.
    EXPECT_EQ(ReadAll(QDir(demo).filePath(QStringLiteral("~$demodata0.ico"))).size(), c.icon ? s.iconBytes.size() : 0)
        << c.name;
  }
}

TEST(DemoPackage, CutOrOversizedPackagesAndHeadersOutOfRangeCannotStart) {
  const Sources s = MakeSources(QStringLiteral("src"), Bytes(kRecording));
  const QString demo = testenv::makeDir(QStringLiteral("SIMDATA"));
  const QString good = QDir(demo).filePath(QStringLiteral("good.demo"));
  ASSERT_TRUE(WriteDemoPackage(Entry(s, good)));
  const QByteArray whole = ReadAll(good);
  // Offsets into the package: the header is the three strings and 16 bytes.
  const int headerEnd = int(whole.indexOf(Bytes({5})) + 4);  // just after the model index
  ASSERT_GT(headerEnd, 16);
  // The 13 words and the end word take 56 bytes; the icon's length follows directly.
  const int recordingEnd = headerEnd + int(kRecording.size() + 1) * 4;
  // Overwrites bytes in a copy without changing its length, so one field is wrong and all the
  // others keep their offsets.
  auto patched = [&](int at, const QByteArray& bytes) {
    QByteArray b = whole;
    b.replace(at, bytes.size(), bytes);
    return b;
  };
  // Read as one 64-bit number this is 0x7FFFFFFFFFFFFFF0: still positive, but adding an offset of
  // 16 or more overflows a signed value. The record count 0x40000000 below is similar: times 4
  // bytes it wraps to 0 in 32 bits.
  const QByteArray huge = Bytes({0xFFFFFFF0u, 0x7FFFFFFF});
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"empty", QByteArray()},
      {"cut in the title", whole.left(10)},
      {"cut in the header numbers", whole.left(headerEnd - 2)},
      {"cut in the recording", whole.left(headerEnd + 20)},
      {"cut before the end word", whole.left(recordingEnd - 4)},
      {"cut in the icon", whole.left(recordingEnd + 20)},
      {"cut in the ini", whole.left(whole.size() - 3)},
      {"record count beyond the file", patched(headerEnd + 8, Bytes({0x40000000}))},
      {"icon length beyond the file", patched(recordingEnd, huge)},
      {"string length beyond the file", QByteArray("\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 9) + whole.mid(40)},
      {"model index 9", patched(headerEnd - 4, Bytes({9}))},
      {"model index -1", patched(headerEnd - 4, Bytes({0xFFFFFFFFu}))},
      {"no instrument", patched(headerEnd - 8, Bytes({0}))},
      {"five instruments", patched(headerEnd - 8, Bytes({5}))},
  };
  for (const Case& c : cases) {
    const QString package = QDir(demo).filePath(QStringLiteral("bad.demo"));
    WriteFile(package, c.bytes);
    DemoEntry e;
    EXPECT_FALSE(ExtractDemoPackage(package, 1, demo, e)) << c.name;
    EXPECT_FALSE(e.Startable) << c.name;
  }
  // The unedited package still extracts, so the refusals above come from the edits and not from
  // the sources.
  DemoEntry e;
  EXPECT_TRUE(ExtractDemoPackage(good, 0, demo, e));
}

// The order comes from the stored index, not the letters, which would give A, B, C. The extraction
// number is the place in the enumeration: A lies in p2.demo and keeps 1, C keeps 2 and B keeps 0
// after sorting.
TEST(DemoPackage, TheScanSortsByTitleAndKeepsEachPackagesEnumerationNumber) {
  const Sources s = MakeSources(QStringLiteral("src"), Bytes(kRecording));
  const QString demo = testenv::makeDir(QStringLiteral("SIMDATA"));
  // Found in the order B, A, C with the title indexes 2, 0, 1; names the
  // scan passes over lie beside them.
  struct Package {
    const char* file;
    const char* title;
    int index;
  } packages[] = {{"p1.demo", "B", 2}, {"p2.demo", "A", 0}, {"p3.demo", "C", 1}};
  for (const Package& p : packages) {
    DemoEntry e = Entry(s, QDir(demo).filePath(QLatin1String(p.file)), p.index);
    e.name = QLatin1String(p.title);
    ASSERT_TRUE(WriteDemoPackage(e));
  }
  // These are copies of a valid package, so only their names can be the reason they are passed
  // over.
  for (const char* skipped : {".hidden.demo", "[old].demo", "notes.txt"})
    ASSERT_TRUE(
        QFile::copy(QDir(demo).filePath(QStringLiteral("p1.demo")), QDir(demo).filePath(QLatin1String(skipped))));

  const std::vector<DemoEntry> rows = ScanAndExtract(demo);
  // Must stop the test on a wrong count, since the loop below indexes three rows.
  ASSERT_EQ(rows.size(), 3u);
  const char* titles[] = {"A", "C", "B"};
  const int numbers[] = {1, 2, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[size_t(i)].name, QLatin1String(titles[i]));
    EXPECT_EQ(rows[size_t(i)].ExtractedData, ExtractedFile(demo, numbers[i], QStringLiteral("fdt")));
    EXPECT_TRUE(rows[size_t(i)].Startable);
  }
}

}  // namespace demo_package_test_names
