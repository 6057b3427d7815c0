// QXSim replaying a recording (/DATA:): the numeric records loop with the
// instrument's own counter, the waveform and setup block come from the
// file, the identity from its ".ini", and a damaged file replays what came
// before the damage.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <set>

#include "SimBlockWords.h"
#include "SimHarness.h"
#include "sim/Replay.h"
#include "support/TestEnv.h"

using simtest::Client;
using simtest::Words;
using testsim::SimProcess;

namespace {

constexpr quint32 kMask = 0x401;
// One update per advance: real time never reaches the next one.
const QString kSlowUpdates = QStringLiteral("/UPDATE:600000");

// A recording built word by word.
struct Fdt {
  QByteArray bytes;
  void word(quint32 w) {
    char b[4];
    qToLittleEndian(w, b);
    bytes.append(b, 4);
  }
  void record(quint32 tag, quint32 selector, const std::vector<quint32>& words) {
    word(tag);
    word(selector);
    word(quint32(words.size()));
    for (quint32 w : words) word(w);
  }
  void numeric(const std::vector<quint32>& words) { record(sim::Recording::kNumericTag, kMask, words); }
};

const std::vector<std::vector<quint32>> kRecords = {{900, 11, 12}, {901, 21, 22}, {902, 31, 32}};

QString Write(const QString& name, const QByteArray& fdt, const QByteArray& ini) {
  const QDir dir(testenv::makeDir(QStringLiteral("replay")));
  QFile f(dir.filePath(name + QStringLiteral(".fdt")));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(fdt);
  if (!ini.isEmpty()) {
    QFile i(dir.filePath(name + QStringLiteral(".ini")));
    EXPECT_TRUE(i.open(QIODevice::WriteOnly | QIODevice::Truncate));
    i.write(ini);
  }
  return f.fileName();
}

const QByteArray kIni = "[EQVERSION1]\r\nEqModel=QX7304\r\nEqType=7\r\nFirmware=F2.41\r\nOption=G6,DT,FQ,DA\r\n";

void Advance(Client& c) { c.send(":SIM:CLOC:ADV 600"); }

// The prime blocks of `updates` consecutive updates, with the record each
// one is (words but word 0), -1 for a block that is no record.
std::vector<int> ReplayedRecords(Client& c, int updates, std::vector<quint32>* counters = nullptr) {
  std::vector<int> seen;
  for (int u = 0; u < updates; ++u) {
    const std::vector<quint32> w = Words(c.queryBlock(":NUM:PRIM? " + QByteArray::number(kMask)));
    int match = -1;
    for (std::size_t k = 0; k < kRecords.size(); ++k)
      if (w.size() == 3 && w[1] == kRecords[k][1] && w[2] == kRecords[k][2]) match = int(k);
    seen.push_back(match);
    if (counters && !w.empty()) counters->push_back(w[0]);
    Advance(c);
  }
  return seen;
}

}  // namespace

// One record per update, looping; word 0 is the instrument's counter, one
// step per update across the loop; another mask gets a generated block.
// Every instrument replays the file.
TEST(SimReplay, NumericRecordsLoopWithTheInstrumentsCounter) {
  Fdt fdt;
  for (const auto& r : kRecords) fdt.numeric(r);
  SimProcess sim({"/EQ:QX7300", "/EQCOUNT:2", kSlowUpdates, "/DATA:" + Write("loop", fdt.bytes, kIni)});
  ASSERT_TRUE(sim.ready());
  Client c;
  ASSERT_TRUE(c.connectAndLogin(quint16(sim.simPort())));
  std::vector<quint32> counters;
  const std::vector<int> seen = ReplayedRecords(c, 7, &counters);
  ASSERT_EQ(counters.size(), 7u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i], int(counters[i] % 3)) << i;
    if (i) {
      EXPECT_EQ(counters[i], counters[i - 1] + 1) << i;
    }
  }
  c.send(":NUM:BYT LSBF");
  const std::vector<quint32> lsbf = Words(c.queryBlock(":NUM:PRIM? 1025"), true);
  ASSERT_EQ(lsbf.size(), 3u);
  EXPECT_EQ(lsbf[1], kRecords[lsbf[0] % 3][1]);
  EXPECT_GT(c.queryBlock(":NUM:PRIM? 1").size(), 12) << "another mask: the generated block";
  Client second;
  ASSERT_TRUE(second.connectAndLogin(quint16(sim.simPort(1))));
  EXPECT_GE(ReplayedRecords(second, 1).front(), 0) << "the second instrument serves a record too";
  EXPECT_EQ(sim.stop(), 0);
  EXPECT_TRUE(sim.errors().contains(QStringLiteral("prime mask 0x1 is not the recorded 0x401")));
}

// Damage ends the data where it begins; a file without any record is not
// used and the instrument generates its data. None of it ends the
// simulator.
TEST(SimReplay, DamagedFilesReplayWhatCameBefore) {
  Fdt good;
  for (const auto& r : kRecords) good.numeric(r);
  Fdt endWord;
  endWord.numeric(kRecords[0]);
  endWord.numeric(kRecords[1]);
  endWord.word(sim::Recording::kEndTag);
  endWord.numeric(kRecords[2]);
  Fdt truncated = good;
  truncated.bytes.chop(6);
  Fdt overlong;
  overlong.numeric(kRecords[0]);
  overlong.record(sim::Recording::kNumericTag, kMask, {1, 2});
  overlong.bytes.replace(overlong.bytes.size() - 12, 4, QByteArray("\xff\xff\xff\x7f", 4));
  Fdt badSlot;
  badSlot.numeric(kRecords[0]);
  badSlot.record(sim::Recording::kWaveTag, 22, {1});
  badSlot.numeric(kRecords[1]);
  QByteArray garbage;
  for (int i = 0; i < 4000; ++i) garbage.append(char((i * 37 + 11) % 251));
  Fdt endMarkOnly;
  endMarkOnly.word(sim::Recording::kEndTag);

  const struct {
    const char* name;
    QByteArray bytes;
    std::set<int> replayed;  // empty: not used
  } cases[] = {
      {"endword", endWord.bytes, {0, 1}}, {"truncated", truncated.bytes, {0, 1}},
      {"overlong", overlong.bytes, {0}},  {"badslot", badSlot.bytes, {0}},
      {"garbage", garbage, {}},           {"empty", QByteArray(), {}},
      {"endmarkonly", endMarkOnly.bytes, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    SimProcess sim({"/EQ:QX7300", kSlowUpdates, "/DATA:" + Write(k.name, k.bytes, kIni)});
    ASSERT_TRUE(sim.ready());
    Client c;
    ASSERT_TRUE(c.connectAndLogin(quint16(sim.simPort())));
    const std::vector<int> seen = ReplayedRecords(c, 6);
    std::set<int> got(seen.begin(), seen.end());
    if (k.replayed.empty()) {
      EXPECT_EQ(got, std::set<int>{-1});
      // An empty recording, or one of nothing but its end mark, is how a
      // demo package asks for generated data: nothing to warn about.
      const QString errors = sim.errors();
      if (k.bytes.size() <= 4) {
        EXPECT_EQ(errors, QString());
      } else {
        EXPECT_TRUE(errors.contains(QStringLiteral("WARNING data file not usable")));
      }
    } else {
      EXPECT_EQ(got, k.replayed);
    }
    EXPECT_TRUE(c.query("*IDN?").startsWith("PELMORA,QX7304,"));
    EXPECT_EQ(sim.stop(), 0);
  }
}

// The ".ini" names the instrument; the waveform comes from the last whole
// wave set before the present record (before the first set: the
// recording's last), by the channel order of the instrument; ":SYST:SET?" answers the recorded image in wire order.
TEST(SimReplay, IdentityWaveformAndSetupComeFromTheRecording) {
  QByteArray wireImage;
  {
    simtest::LoggedIn plain(QStringLiteral("QX7300"));
    ASSERT_TRUE(plain.started);
    wireImage = plain.client.queryBlock(":SYST:SET?");
    ASSERT_EQ(wireImage.size(), sim::Recording::kSetupImageBytes);
  }
  QByteArray hostImage = wireImage;
  sim::SwapSetupImage(hostImage);
  ASSERT_NE(hostImage, wireImage);

  // Record 0 has no wave set before it; record 1 has the set: slot k holds
  // 4 samples k, k + 0.25, ..., slot 3 none.
  Fdt fdt;
  fdt.numeric(kRecords[0]);
  for (int slot = 0; slot < 22; ++slot) {
    std::vector<quint32> samples;
    if (slot != 3)
      for (int i = 0; i < 4; ++i) samples.push_back(std::bit_cast<quint32>(float(slot) + 0.25f * float(i)));
    fdt.record(sim::Recording::kWaveTag, quint32(slot), samples);
  }
  fdt.numeric(kRecords[1]);
  fdt.bytes.append(hostImage);
  const QByteArray ini =
      "[EQVERSION1]\r\nEqModel=QX7302\r\nEqType=7\r\nFirmware=F9.99\r\nOption=G6,DT,FQ,DA,MTR,AUX\r\n";
  SimProcess sim({"/EQ:QX8500", kSlowUpdates, "/DATA:" + Write("wave", fdt.bytes, ini)});
  ASSERT_TRUE(sim.ready());
  Client c;
  ASSERT_TRUE(c.connectAndLogin(quint16(sim.simPort())));
  // The recorded setup brought its own update rate.
  c.send(":COMM:HEAD OFF;:SIM:UPD 600000");
  EXPECT_EQ(c.query("*IDN?"), "PELMORA,QX7302,Simulator,F9.99");
  EXPECT_EQ(c.query("*OPT?"), "G6,DT,FQ,DA,MTR,AUX");
  EXPECT_EQ(c.queryBlock(":SYST:SET?"), wireImage);

  c.send(":WAV:FORM FLO;:WAV:BYT LSBF;:WAV:STAR 0;:WAV:END 3");
  // To record 1.
  if (Words(c.queryBlock(":NUM:PRIM? 1025"))[1] != kRecords[1][1]) Advance(c);
  ASSERT_EQ(Words(c.queryBlock(":NUM:PRIM? 1025"))[1], kRecords[1][1]);
  auto recorded = [](int slot) {
    std::vector<quint32> w;
    for (int i = 0; i < 4; ++i) w.push_back(std::bit_cast<quint32>(float(slot) + 0.25f * float(i)));
    return w;
  };
  // Two elements with the motor option: U1 I1 U2 I2, then speed, torque,
  // AUX1, AUX2.
  const struct {
    const char* token;
    int slot;  // -1: generated
  } traces[] = {{"U1", 0}, {"I1", 1}, {"U2", 2}, {"I2", -1}, {"SPE", 4}, {"TORQ", 5}, {"AUX1", 6}, {"U3", -1}};
  for (const auto& t : traces) {
    SCOPED_TRACE(t.token);
    c.send(QByteArray(":WAV:TRAC ") + t.token);
    const std::vector<quint32> got = Words(c.queryBlock(":WAV:SEND?"), true);
    if (t.slot >= 0) {
      EXPECT_EQ(got, recorded(t.slot));
    } else {
      EXPECT_EQ(got.size(), 4u);
      EXPECT_NE(got, recorded(3));
    }
  }
  c.send(":WAV:TRAC U2;:WAV:FORM ASC");
  EXPECT_EQ(c.query(":WAV:SEND?"), "2.00000E+00,2.25000E+00,2.50000E+00,2.75000E+00");
  c.send(":WAV:END 5");
  EXPECT_NE(c.query(":WAV:SEND?").left(11), "2.00000E+00") << "another span: generated";
  // Record 0 has no set before it: the loop comes round to it from the
  // recording's end, whose last set it takes.
  c.send(":WAV:END 3;:WAV:FORM FLO");
  Advance(c);
  ASSERT_EQ(Words(c.queryBlock(":NUM:PRIM? 1025"))[1], kRecords[0][1]);
  c.send(":WAV:TRAC U1");
  EXPECT_EQ(Words(c.queryBlock(":WAV:SEND?"), true), recorded(0));
  EXPECT_EQ(sim.stop(), 0);
}

// Every family that records replays: the prime block as recorded (word 0
// the instrument's counter where the family's block begins with one), in
// the family's byte order, and each trace from the slot the program
// records it in.
TEST(SimReplay, EveryRecordingFamilyServesItsBlocksAndTraces) {
  const struct {
    const char* profile;
    QByteArray ini;
    bool counterWord;  // word 0 is the update counter
    bool numericLsbf;  // ":NUM:BYT LSBF" turns the prime block
    std::vector<std::pair<const char*, int>> traces;  // token, recorded slot
  } families[] = {
      {"QX9600", "[EQVERSION1]\r\nEqModel=QX9600\r\nEqType=17\r\nOption=G7,DA20,MTR1\r\n", true, true,
       {{"U1", 0}, {"I2", 3}, {"U4", 6}}},
      {"QX8500", "[EQVERSION1]\r\nEqModel=QX8504\r\nEqType=8\r\nOption=G5,DT,FQ,DA\r\n", false, false,
       {{"U1", 0}, {"I3", 5}, {"U4", 6}}},
      {"QX600", "[EQVERSION1]\r\nEqModel=QX603\r\nEqType=6\r\nOption=G5,DT,FQ\r\n", true, false,
       {{"U1", 0}, {"I3", 5}}},
      // The QX422's elements 1 and 3 are its first and second.
      {"QX422", "[EQVERSION1]\r\nEqModel=QX422\r\nEqType=4\r\nOption=G5\r\n", false, false,
       {{"U1", 0}, {"I1", 1}, {"U3", 2}, {"I3", 3}}},
      {"QX410", "[EQVERSION1]\r\nEqModel=QX410\r\nEqType=2\r\nOption=G5\r\n", false, false, {{"I1", 1}}},
  };
  auto samples = [](int slot) {
    std::vector<quint32> w;
    for (int i = 0; i < 4; ++i) w.push_back(std::bit_cast<quint32>(float(slot) + 0.25f * float(i)));
    return w;
  };
  for (const auto& f : families) {
    SCOPED_TRACE(f.profile);
    // Record 0, then a whole set (slot k: k, k + 0.25, ...), then records
    // 1 and 2.
    Fdt fdt;
    fdt.numeric(kRecords[0]);
    for (int slot = 0; slot < 22; ++slot) fdt.record(sim::Recording::kWaveTag, quint32(slot), samples(slot));
    fdt.numeric(kRecords[1]);
    fdt.numeric(kRecords[2]);
    // Another profile on /EQ:: the recording's ".ini" names the instrument.
    SimProcess sim({"/EQ:QX7300", kSlowUpdates, "/DATA:" + Write(QString::fromLatin1(f.profile), fdt.bytes, f.ini)});
    ASSERT_TRUE(sim.ready());
    Client c;
    ASSERT_TRUE(c.connectAndLogin(quint16(sim.simPort())));
    c.send(":COMM:HEAD OFF");
    ASSERT_FALSE(c.query("*IDN?").contains("QX730")) << "the recorded model answers";
    std::set<int> seen;
    for (int u = 0; u < 4; ++u) {
      const std::vector<quint32> w = Words(c.queryBlock(":NUM:PRIM? " + QByteArray::number(kMask)));
      ASSERT_EQ(w.size(), 3u) << "update " << u;
      int k = -1;
      for (std::size_t r = 0; r < kRecords.size(); ++r)
        if (w[1] == kRecords[r][1] && w[2] == kRecords[r][2]) k = int(r);
      ASSERT_GE(k, 0) << "update " << u << " serves a record";
      seen.insert(k);
      if (!f.counterWord) {
        EXPECT_EQ(w[0], kRecords[std::size_t(k)][0]) << "word 0 as recorded";
      }
      Advance(c);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2})) << "the records loop";
    c.send(":NUM:BYT LSBF");
    const std::vector<quint32> lsbf = Words(c.queryBlock(":NUM:PRIM? " + QByteArray::number(kMask)), true);
    ASSERT_EQ(lsbf.size(), 3u);
    const bool turned = std::any_of(kRecords.begin(), kRecords.end(), [&](const auto& r) { return r[1] == lsbf[1]; });
    EXPECT_EQ(turned, f.numericLsbf) << "the prime block's byte order";

    c.send(":WAV:FORM FLO;:WAV:BYT LSBF;:WAV:STAR 0;:WAV:END 3");
    for (const auto& [token, slot] : f.traces) {
      SCOPED_TRACE(token);
      c.send(QByteArray(":WAV:TRAC ") + token);
      // Every record replays the set; record 0, before it, takes the
      // recording's last set, the only one.
      for (int u = 0; u < 3; ++u) {
        EXPECT_EQ(Words(c.queryBlock(":WAV:SEND?"), true), samples(slot)) << "update " << u;
        Advance(c);
      }
    }
    EXPECT_EQ(sim.stop(), 0);
  }
}
