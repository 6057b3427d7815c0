// Strict QXSim holds every setting of the families' limit tables
// (tests/fixtures/limits) to the table's range: each end is taken and read
// back, one step beyond either end is refused and the setting keeps its
// value. The every-option profile of each family, so that no optional
// setting is left out.
#include <gtest/gtest.h>

#include <QStringList>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "SimHarness.h"
#include "support/LimitsTable.h"

namespace sim_limits_table_test {

using simtest::Client;
using simtest::LoggedIn;

namespace {

struct Family {
  const char* table;
  const char* profile;
};
void PrintTo(const Family& f, std::ostream* os) { *os << f.table; }

const Family kFamilies[] = {{"qx7300", "QX7300OPT"},
                            {"qx8500", "QX8500OPT"},
                            {"qx9600", "QX9600OPT"},
                            {"qx600", "QX600OPT"},
                            {"qx410", "QX423EOPT"}};

// The number at `part` of the setting's reply.
double Held(Client& c, const limitstable::Row& r) {
  return c.query(r.Query()).split(',').value(r.Part()).trimmed().toDouble();
}

bool Near(double a, double b, double step) { return std::abs(a - b) <= step / 2 + 1e-9 * std::abs(b); }

// The setup block with the row's field set to `value`, as the instrument's
// words hold it (big-endian).
QByteArray WithField(QByteArray block, const limitstable::Row& r, double value) {
  if (r.blockDouble) {
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    qToBigEndian(bits, block.data() + r.blockOffset);
  } else if (r.blockBytes == 2) {
    qToBigEndian(static_cast<qint16>(std::llround(value * r.blockScale)), block.data() + r.blockOffset);
  } else {
    qToBigEndian(static_cast<qint32>(std::llround(value * r.blockScale)), block.data() + r.blockOffset);
  }
  return block;
}

void SendBlock(Client& c, const QByteArray& data) {
  const QByteArray len = QByteArray::number(data.size());
  c.sendRaw(":SYST:SET #" + QByteArray::number(len.size()) + len + data + '\n');
}

class SimLimitsTable : public ::testing::TestWithParam<Family> {};

}  // namespace

TEST_P(SimLimitsTable, EveryRangeIsTakenToItsEndsAndRefusedOneStepBeyond) {
  const QList<limitstable::Row> rows = limitstable::Load(GetParam().table);
  ASSERT_FALSE(rows.isEmpty()) << "no table";
  LoggedIn f(QString::fromLatin1(GetParam().profile), {QStringLiteral("/STRICT")});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  QStringList wrong;
  int tried = 0;
  for (const limitstable::Row& r : rows) {
    if (!r.ranged || !r.For(GetParam().profile)) continue;
    ++tried;
    for (const QByteArray& b : r.before) c.send(b);
    c.send(":SIM:ERR:CLE;*CLS");
    for (const double edge : limitstable::Legal(r)) {
      c.send(r.With(limitstable::Number(edge)));
      const QByteArray errors = c.query(":SIM:ERR:COUN?");
      const double held = Held(c, r);
      if (errors != "0" || !Near(held, edge, r.step))
        wrong << QString::fromLatin1(r.setting + ": " + r.With(limitstable::Number(edge)) + " refused or not held (" +
                                     limitstable::Number(held) + ")");
      c.send(":SIM:ERR:CLE;*CLS");
    }
    for (const double beyond : limitstable::Beyond(r)) {
      const double before = Held(c, r);
      c.send(r.With(limitstable::Number(beyond)));
      const QByteArray errors = c.query(":SIM:ERR:COUN?");
      const double held = Held(c, r);
      if (errors == "0" || held != before)
        wrong << QString::fromLatin1(r.setting + ": " + r.With(limitstable::Number(beyond)) + " taken (" +
                                     limitstable::Number(held) + ")");
      c.send(":SIM:ERR:CLE;*CLS");
    }
  }
  EXPECT_GT(tried, 0);
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(c.query(":SIM:UNKN?"), "0");
}

// A text row: strict QXSim takes a text of the row's length and refuses
// one character more, keeping its text.
TEST_P(SimLimitsTable, EveryTextIsTakenToItsLengthAndRefusedOneCharacterLonger) {
  LoggedIn f(QString::fromLatin1(GetParam().profile), {QStringLiteral("/STRICT")});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  QStringList wrong;
  for (const limitstable::Row& r : limitstable::Load(GetParam().table)) {
    if (r.chars == 0 || !r.For(GetParam().profile)) continue;
    for (const QByteArray& b : r.before) c.send(b);
    c.send(":SIM:ERR:CLE;*CLS");
    const QByteArray longest = limitstable::Text(r.chars);
    c.send(r.With(longest));
    if (c.query(":SIM:ERR:COUN?") != "0" || c.query(r.Query()) != longest)
      wrong << QString::fromLatin1(r.setting + ": " + QByteArray::number(r.chars) + " characters refused or not held");
    c.send(":SIM:ERR:CLE;*CLS");
    c.send(r.With(limitstable::Text(r.chars + 1)));
    if (c.query(":SIM:ERR:COUN?") == "0" || c.query(r.Query()) != longest)
      wrong << QString::fromLatin1(r.setting + ": " + QByteArray::number(r.chars + 1) + " characters taken");
    c.send(":SIM:ERR:CLE;*CLS");
  }
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(c.query(":SIM:UNKN?"), "0");
}

// The same ends in the QX7300's setup block: a field at an end is taken,
// one step beyond is refused and the setting keeps its value.
TEST(SimLimitsTableBlock, EveryRangeInTheSetupBlockIsTakenToItsEndsAndRefusedOneStepBeyond) {
  LoggedIn f(QStringLiteral("QX7300OPT"), {QStringLiteral("/STRICT")});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  QStringList wrong;
  int tried = 0;
  for (const limitstable::Row& r : limitstable::Load("qx7300")) {
    if (!r.ranged || r.blockOffset < 0) continue;
    ++tried;
    for (const QByteArray& b : r.before) c.send(b);
    // The setting's other parts as the row's command holds them (the hours
    // beside the minutes it tries).
    c.send(r.With(limitstable::Number(r.low)));
    c.send(":SIM:ERR:CLE;*CLS");
    for (const double edge : limitstable::Legal(r)) {
      SendBlock(c, WithField(c.queryBlock(":SYST:SET?"), r, edge));
      const QByteArray errors = c.query(":SIM:ERR:COUN?");
      const double held = Held(c, r);
      if (errors != "0" || !Near(held, edge, r.step))
        wrong << QString::fromLatin1(r.setting + ": " + limitstable::Number(edge) + " in a block refused or not held (" +
                                     limitstable::Number(held) + ")");
      c.send(":SIM:ERR:CLE;*CLS");
    }
    for (const double beyond : limitstable::Beyond(r)) {
      // From the other end, so that the field's word changes (the held end
      // may read back as its reply rounds it, the number beyond).
      c.send(r.With(limitstable::Number(beyond < r.low ? r.high : r.low)) + ";:SIM:ERR:CLE;*CLS");
      const double before = Held(c, r);
      SendBlock(c, WithField(c.queryBlock(":SYST:SET?"), r, beyond));
      const QByteArray errors = c.query(":SIM:ERR:COUN?");
      const double held = Held(c, r);
      if (errors == "0" || held != before)
        wrong << QString::fromLatin1(r.setting + ": " + limitstable::Number(beyond) + " in a block taken (" +
                                     limitstable::Number(held) + ")");
      c.send(":SIM:ERR:CLE;*CLS");
    }
  }
  EXPECT_GT(tried, 10);
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// A text field of the block is held to its command's length: the
// high-speed record file's name takes 256 characters, not 257.
TEST(SimLimitsTableBlock, ABlockTextIsHeldToTheLengthItsCommandTakes) {
  LoggedIn f(QStringLiteral("QX7300OPT"), {QStringLiteral("/STRICT")});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  constexpr int kNameAt = 0x773a;
  for (const int length : {256, 257}) {
    SCOPED_TRACE(length);
    QByteArray block = c.queryBlock(":SYST:SET?");
    ASSERT_GT(block.size(), kNameAt + 258);
    const QByteArray before = c.query(":HSP:REC:FILE:NAME?");
    const QByteArray name(length, 'A' + char(length % 26));
    block.replace(kNameAt, 258, name + QByteArray(258 - length, '\0'));
    c.send(":SIM:ERR:CLE;*CLS");
    SendBlock(c, block);
    const QByteArray errors = c.query(":SIM:ERR:COUN?");
    if (length <= 256) {
      EXPECT_EQ(errors, "0");
      EXPECT_EQ(c.query(":HSP:REC:FILE:NAME?"), '"' + name + '"');
    } else {
      EXPECT_NE(errors, "0");
      EXPECT_EQ(c.query(":HSP:REC:FILE:NAME?"), before);
    }
  }
}

// A block field that a command of its own sets is held to what that
// command takes: an event's limit beyond the instrument's reals, and a
// count the averaging type the same block sets does not take (the type
// and count then stay as they were).
TEST(SimLimitsTableBlock, ABlockFieldIsHeldToWhatItsOwnCommandTakes) {
  LoggedIn f(QStringLiteral("QX7300OPT"), {QStringLiteral("/STRICT")});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  constexpr int kEvent1 = 0x22c0, kAverageType = 0x0e82, kLinearCount = 0x0e86;
  const auto word = [](QByteArray& b, int at, qint16 v) { qToBigEndian(v, b.data() + at); };
  const auto real = [](QByteArray& b, int at, double v) {
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    qToBigEndian(bits, b.data() + at);
  };
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> edit;
    QList<QByteArray> held;  // queries whose replies must not change
  };
  const Case cases[] = {
      {"event limit -1.3606E+306",
       [&](QByteArray& b) {
         word(b, kEvent1 + 0x2c, 1);
         real(b, kEvent1 + 0x30, -1.3606e306);
       },
       {":MEAS:EVEN1:EXPR:LIM1?"}},
      {"linear averaging with a count of 2",
       [&](QByteArray& b) {
         word(b, kAverageType, 1);
         word(b, kLinearCount, 2);
       },
       {":MEAS:AVER:TYPE?", ":MEAS:AVER:COUN?"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c.send(":MEAS:AVER:TYPE EXP;:MEAS:AVER:COUN 2;:SIM:ERR:CLE;*CLS");
    QList<QByteArray> before;
    for (const QByteArray& q : k.held) before << c.query(q);
    QByteArray block = c.queryBlock(":SYST:SET?");
    ASSERT_GT(block.size(), kEvent1 + 0x40);
    k.edit(block);
    SendBlock(c, block);
    EXPECT_NE(c.query(":SIM:ERR:COUN?"), "0") << "the block was taken without an error";
    for (qsizetype i = 0; i < k.held.size(); ++i) EXPECT_EQ(c.query(k.held[i]), before[i]) << k.held[i].constData();
  }
}

// Every setting a block field stands for is held to what its own command
// takes, also where the field is not the setting's value as the command
// writes it (a page as the number of its first item): one step past the
// last page or count is refused and the instrument keeps its setting; the
// last is taken. A display item of each item set is taken as its command
// takes it.
TEST(SimLimitsTableBlock, EveryFieldIsHeldToItsOwnCommandsRange) {
  struct Case {
    const char* options;  // they decide the ALL format's last page
    int offset;
    int bytes;  // 2 or 4
    qint32 word;
    const char* query;
    const char* taken;  // the reply after the block; nullptr: refused
  };
  const Case cases[] = {
      {"G6,DT,FQ,DA,MTR,AUX,HS,EX", 0x3294, 4, 45, ":DISP:NUM:NORM:VAL4:PAGE?", "12"},
      {"G6,DT,FQ,DA,MTR,AUX,HS,EX", 0x3294, 4, 49, ":DISP:NUM:NORM:VAL4:PAGE?", nullptr},
      {"G6,DT,FQ,DA,MTR,AUX,HS,EX", 0x3298, 4, 96 - 7, ":DISP:NUM:NORM:VAL8:PAGE?", "12"},
      {"G6,DT,FQ,DA,MTR,AUX,HS,EX", 0x3298, 4, 97, ":DISP:NUM:NORM:VAL8:PAGE?", nullptr},
      {"G6,DT,FQ,DA,MTR,AUX,HS,EX", 0x329c, 4, 192 - 15, ":DISP:NUM:NORM:VAL16:PAGE?", "12"},
      {"G6,DT,FQ,DA,MTR,AUX,HS,EX", 0x329c, 4, 193, ":DISP:NUM:NORM:VAL16:PAGE?", nullptr},
      {"G6,DT,FQ,DA,MTR,AUX,HS,EX", 0x32a0, 4, 73, ":DISP:NUM:NORM:MATR:PAGE?", "9"},
      {"G6,DT,FQ,DA,MTR,AUX,HS,EX", 0x32a0, 4, 82, ":DISP:NUM:NORM:MATR:PAGE?", nullptr},
      {"G6,DT,FQ,DA,MTR,AUX,HS,EX", 0x44c6, 2, 117, ":DISP:NUM:NORM:ALL:PAGE?", "12"},
      {"G6,DT,FQ,DA,MTR,AUX,HS,EX", 0x44c6, 2, 118, ":DISP:NUM:NORM:ALL:PAGE?", nullptr},
      {"FQ", 0x44c6, 2, 74, ":DISP:NUM:NORM:ALL:PAGE?", "7"},
      {"FQ", 0x44c6, 2, 83, ":DISP:NUM:NORM:ALL:PAGE?", nullptr},
      {"G6,DT,FQ,DA,MTR,AUX,HS,EX", 0xb604, 4, 99999999, ":HSP:COUN?", "99999999"},
      {"G6,DT,FQ,DA,MTR,AUX,HS,EX", 0xb604, 4, 100000000, ":HSP:COUN?", nullptr},
      {"G6,DT,FQ,DA,MTR,AUX,HS,EX", 0xb604, 4, -1, ":HSP:COUN?", nullptr},
      // The function word of the first item of each set (P: 13), its
      // element as held (2).
      {"G6,DT,FQ,DA,MTR,AUX,HS,EX", 0x32a4, 2, 13, ":DISP:NUM:NORM:VAL4:ITEM1?", "P,2"},
      {"G6,DT,FQ,DA,MTR,AUX,HS,EX", 0x32a4 + 1152, 2, 13, ":DISP:NUM:NORM:VAL8:ITEM1?", "P,2"},
      {"G6,DT,FQ,DA,MTR,AUX,HS,EX", 0x32a4 + 2304, 2, 13, ":DISP:NUM:NORM:VAL16:ITEM1?", "P,2"},
  };
  for (const char* options : {"G6,DT,FQ,DA,MTR,AUX,HS,EX", "FQ"}) {
    LoggedIn f(QStringLiteral("QX7304"), {QStringLiteral("/STRICT"), QStringLiteral("/OPT:") + QLatin1String(options)});
    ASSERT_TRUE(f.started);
    Client& c = f.client;
    for (const Case& k : cases) {
      if (std::string_view(k.options) != options) continue;
      SCOPED_TRACE(std::string(k.options) + ' ' + k.query + ' ' + std::to_string(k.word));
      c.send(":DISP:NUM:NORM:VAL4:ITEM1 URMS,2;:DISP:NUM:NORM:VAL8:ITEM1 URMS,2;:DISP:NUM:NORM:VAL16:ITEM1 URMS,2");
      c.send(":SIM:ERR:CLE;*CLS");
      const QByteArray before = c.query(k.query);
      QByteArray block = c.queryBlock(":SYST:SET?");
      ASSERT_EQ(block.size(), 48640);
      if (k.bytes == 2)
        qToBigEndian(static_cast<qint16>(k.word), block.data() + k.offset);
      else
        qToBigEndian(k.word, block.data() + k.offset);
      SendBlock(c, block);
      const QByteArray errors = c.query(":SIM:ERR:COUN?");
      if (k.taken) {
        EXPECT_EQ(errors, "0") << "refused";
        EXPECT_EQ(c.query(k.query), k.taken);
      } else {
        EXPECT_NE(errors, "0") << "taken without an error";
        EXPECT_EQ(c.query(k.query), before) << "the setting moved";
      }
    }
  }
}

// A reset instrument holds settings it takes by command: the QX410
// family's two- and three-element models have no single-phase wiring, and
// hold the first they offer after "*RST".
TEST(SimReset, TheQx410FamilyHoldsAWiringItTakes) {
  for (const char* profile : {"QX422", "QX422E", "QX423", "QX423E"}) {
    SCOPED_TRACE(profile);
    LoggedIn f(QString::fromLatin1(profile), {QStringLiteral("/STRICT")});
    ASSERT_TRUE(f.started);
    Client& c = f.client;
    c.send(":INP:WIR P3W3;*RST;:SIM:ERR:CLE;*CLS");
    const QByteArray wiring = c.query(":INP:WIR?");
    c.send(":INP:WIR " + wiring);
    EXPECT_EQ(c.query(":SIM:ERR:COUN?"), "0") << "the reset wiring " << wiring.constData() << " is refused";
    EXPECT_EQ(c.query(":INP:WIR?"), wiring);
  }
}

// A waveform's vertical zoom is one of the instrument's 32 factors.
TEST(SimLimitsTableChoice, AWaveZoomIsOneOfTheInstrumentsFactors) {
  LoggedIn f(QStringLiteral("QX7300OPT"), {QStringLiteral("/STRICT")});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  for (const auto& [zoom, taken] : {std::pair<const char*, bool>{"0.1", true}, {"1.14", true}, {"100", true},
                                    {"0.3", false}, {"0.09", false}, {"101", false}}) {
    SCOPED_TRACE(zoom);
    c.send(":DISP:WAVE:VZ:U1 1;:SIM:ERR:CLE;*CLS");
    c.send(QByteArray(":DISP:WAVE:VZ:U1 ") + zoom);
    EXPECT_EQ(c.query(":SIM:ERR:COUN?") == "0", taken);
    const double held = c.query(":DISP:WAVE:VZ:U1?").toDouble();
    EXPECT_DOUBLE_EQ(held, taken ? QByteArray(zoom).toDouble() : 1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Families, SimLimitsTable, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& i) { return std::string(i.param.table); });

}  // namespace sim_limits_table_test
