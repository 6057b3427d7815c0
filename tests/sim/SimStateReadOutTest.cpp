// ":SIMulator:STATe?", the read-out of every setting an instrument holds:
// on every profile it answers the settings by header, sees a change made by
// command and one made by a setup block, and changes nothing itself (no
// error, no count, no fault or fixed reply used up).
#include <gtest/gtest.h>

#include <QMap>

#include "SimHarness.h"
#include "sim/ModelProfile.h"

namespace {

using simtest::Client;

// The read-out as a map, header -> value.
QMap<QByteArray, QByteArray> ReadOut(Client& c) {
  QMap<QByteArray, QByteArray> state;
  for (const QByteArray& line : c.queryBlock(":SIM:STAT?", 20000).split('\n')) {
    const qsizetype space = line.indexOf(' ');
    if (space > 0) state.insert(line.left(space), line.mid(space + 1));
  }
  return state;
}

// The headers whose values differ between two read-outs.
QList<QByteArray> Changed(const QMap<QByteArray, QByteArray>& a, const QMap<QByteArray, QByteArray>& b) {
  QList<QByteArray> out;
  for (auto it = a.cbegin(); it != a.cend(); ++it)
    if (b.value(it.key()) != it.value()) out << it.key();
  for (auto it = b.cbegin(); it != b.cend(); ++it)
    if (!a.contains(it.key())) out << it.key();
  return out;
}

// The instrument's clock runs on by itself.
bool Clock(const QByteArray& header) { return header == "SYST:TIME" || header == "SYST:DATE"; }

// Every profile with a model of its own, in strict mode: the read-out is
// there, leaves no error, count or fault behind, and a set shows in it as
// the one changed setting.
TEST(SimStateReadOut, EveryProfileAnswersItsSettingsAndTheReadOutChangesNothing) {
  for (const sim::ModelProfile& profile : sim::AllProfiles()) {
    if (!profile.install) continue;
    SCOPED_TRACE(profile.name.constData());
    simtest::LoggedIn i(QString::fromLatin1(profile.name), {QStringLiteral("/STRICT")});
    ASSERT_TRUE(i.started);
    // A short block armed, a fixed reply planted: the read-out uses up
    // neither and gives the setting, not the planted reply.
    i.client.send(":SIM:FAUL SHORT,10,1");
    i.client.send(":SIM:REPL \"*ESE?\",\"77\"");
    const QByteArray faults = i.client.query(":SIM:FAUL?");
    const QByteArray count = i.client.query(":SIM:COUN?");
    const QMap<QByteArray, QByteArray> before = ReadOut(i.client);
    EXPECT_GT(before.size(), 20);
    EXPECT_EQ(before.value("*ESE"), "0");
    EXPECT_EQ(i.client.query(":SIM:COUN?"), count);
    EXPECT_EQ(i.client.query(":SIM:FAUL?"), faults);
    EXPECT_EQ(i.client.query(":SIM:ERR:COUN?"), "0");
    EXPECT_EQ(i.client.query(":SIM:UNKN?"), "0");
    EXPECT_EQ(i.client.query("*ESE?"), "77");
    i.client.send(":SIM:FAUL NONE;:SIM:REPL:CLE");
    // No setting of the simulator's own and no suffix-less twin of a
    // suffixed header ("COMM:HEAD" stands for itself).
    for (auto it = before.cbegin(); it != before.cend(); ++it) EXPECT_FALSE(it.key().startsWith("SIM:")) << it.key().constData();
    EXPECT_TRUE(before.contains("STAT:FILT1"));
    EXPECT_FALSE(before.contains("STAT:FILT"));

    i.client.send("*ESE 32");
    QList<QByteArray> changed = Changed(before, ReadOut(i.client));
    changed.removeIf(Clock);
    EXPECT_EQ(changed, QList<QByteArray>{"*ESE"});
    EXPECT_EQ(ReadOut(i.client).value("*ESE"), "32");
  }
}

// The QX7300's settings also live in its setup block: a value that arrives
// by ":SYST:SET" shows in the read-out under its command's header.
TEST(SimStateReadOut, AValueTheSetupBlockBringsShowsInTheReadOut) {
  simtest::LoggedIn i(QStringLiteral("QX7300"), {QStringLiteral("/STRICT")});
  ASSERT_TRUE(i.started);
  i.client.send(":MOT:POLE 6");
  ASSERT_EQ(ReadOut(i.client).value("MOT:POLE"), "6");
  const QByteArray block = i.client.queryBlock(":SYST:SET?");
  ASSERT_FALSE(block.isEmpty());
  i.client.send(":MOT:POLE 2");
  const QMap<QByteArray, QByteArray> before = ReadOut(i.client);
  ASSERT_EQ(before.value("MOT:POLE"), "2");
  i.client.sendRaw(":SYST:SET #" + QByteArray::number(QByteArray::number(block.size()).size()) +
                   QByteArray::number(block.size()) + block + '\n');
  const QMap<QByteArray, QByteArray> after = ReadOut(i.client);
  EXPECT_EQ(i.client.query(":SIM:ERR:COUN?"), "0");
  EXPECT_EQ(after.value("MOT:POLE"), "6");
  // The block itself is told by its size and digest, and changed with it.
  EXPECT_TRUE(after.value("SYST:SET").startsWith("#" + QByteArray::number(block.size()) + ','));
  QList<QByteArray> changed = Changed(before, after);
  changed.removeIf(Clock);
  EXPECT_EQ(changed, (QList<QByteArray>{"MOT:POLE", "SYST:SET"}));
}

}  // namespace
