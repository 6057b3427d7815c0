#include <gtest/gtest.h>

#include <QtEndian>

#include <bit>
#include <cmath>

#include "SimHarness.h"

namespace sim_qx7300_data_test {

using simtest::Client;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

// The QX7300 profiles' measured data: value, list, high-speed and prime
// blocks, hold, waveforms and the update counter.
namespace {

constexpr quint32 kNoData = 0x7E951BEE;
const QString kAllOptions = QStringLiteral("/OPT:G6,DT,DA,MTR,AUX,HS,EX");

// The block's 32-bit words, most significant byte first unless lsbf.
QList<quint32> words(const QByteArray& block, bool lsbf = false) {
  QList<quint32> out;
  for (qsizetype i = 0; i + 4 <= block.size(); i += 4)
    out.append(lsbf ? qFromLittleEndian<quint32>(block.constData() + i)
                    : qFromBigEndian<quint32>(block.constData() + i));
  return out;
}

QList<quint32> query(Client& c, const QByteArray& command, bool lsbf = false) {
  return words(c.queryBlock(command), lsbf);
}

float asFloat(quint32 w) { return std::bit_cast<float>(w); }

// Sets the normal items (":NUM:NORM:ITEM1" onwards) and their count.
void setItems(Client& c, const QList<QByteArray>& items) {
  for (qsizetype i = 0; i < items.size(); ++i) c.send(":NUM:NORM:ITEM" + QByteArray::number(i + 1) + ' ' + items[i]);
  c.send(":NUM:NORM:NUM " + QByteArray::number(items.size()));
}

QList<float> itemValues(Client& c) {
  QList<float> out;
  for (quint32 w : query(c, ":NUM:NORM:VAL?")) out.append(asFloat(w));
  return out;
}

}  // namespace

TEST(SimQx7300Data, BlocksCarryTheRequestedCountsInTheirByteOrder) {
  LoggedIn f("QX7304E", {kAllOptions, "/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  // A 20 s update period: no update comes between the reads.
  c.send(":NUM:FORM FLO;:WAV:FORM FLO;:RATE 20");
  setItems(c, {"URMS,1", "NONE", "P,SIGMA", "IRMS,2", "S,3"});
  c.send(":NUM:LIST:NUM 2;:NUM:LIST:ITEM1 U,1;:NUM:LIST:ITEM2 I,SIGMA;:NUM:HSP:NUM 3;:WAV:STAR 10;:WAV:END 19");
  struct Case {
    QByteArray query;
    qsizetype words;
  };
  const QList<Case> cases = {
      {":NUM:NORM:VAL?", 5},   {":NUM:LIST:VAL? 2", 502}, {":NUM:LIST:VAL?", 1004}, {":NUM:HSP:VAL? 0", 90},
      {":NUM:HSP:MAX? 1", 90}, {":NUM:HSP:MIN? 30", 90},  {":WAV:SEND?", 10},
  };
  for (const Case& k : cases) EXPECT_EQ(query(c, k.query).size(), k.words) << k.query.constData();

  // Least significant byte first after the byte-order set of the block's
  // own kind only.
  const QByteArray numeric = c.queryBlock(":NUM:NORM:VAL?");
  const QByteArray wave = c.queryBlock(":WAV:SEND?");
  c.send(":NUM:BYT LSBF");
  EXPECT_EQ(query(c, ":NUM:NORM:VAL?", true), words(numeric));
  EXPECT_EQ(query(c, ":WAV:SEND?"), words(wave));
  c.send(":WAV:BYT LSBF");
  EXPECT_EQ(query(c, ":WAV:SEND?", true), words(wave));
  EXPECT_EQ(query(c, ":NUM:PRIM? 0", true).size(), 60);
  EXPECT_EQ(c.query(":NUM:BYT?;:WAV:BYT?"), "LSBF;LSBF");

  // As text with ":NUM:FORM ASC".
  c.send(":NUM:FORM ASC");
  const QList<QByteArray> text = c.query(":NUM:NORM:VAL?").split(',');
  ASSERT_EQ(text.size(), 5);
  EXPECT_EQ(text[1], "NAN");
  EXPECT_NEAR(text[0].toFloat(), asFloat(words(numeric)[0]), 1e-3);  // "%.5E"

  // Out of range: list item 65, high-speed selector 31; no reply.
  c.send(":NUM:LIST:VAL? 65");
  EXPECT_EQ(lastError(c), "-224,\"Illegal parameter value\"");
  c.send(":NUM:HSP:VAL? 31");
  EXPECT_EQ(lastError(c), "-224,\"Illegal parameter value\"");
  EXPECT_EQ(c.query(":SIM:UNKN?"), "0");
}

TEST(SimQx7300Data, NoDataForNoneAndMissingOptionsTimeForTheIntegration) {
  LoggedIn f("QX7304", {"/OPT:DA"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":NUM:FORM FLO;:RATE 20");
  setItems(c, {"NONE", "SPE", "UK,1,3", "AUX1", "TIME,1", "WH,1", "URMS,4", "ETA1"});
  QList<quint32> w = query(c, ":NUM:NORM:VAL?");
  ASSERT_EQ(w.size(), 8);
  for (int i : {0, 1, 2, 3, 7}) EXPECT_EQ(w[i], kNoData) << i;
  EXPECT_EQ(asFloat(w[4]), 0.0f);
  EXPECT_EQ(asFloat(w[5]), 0.0f);
  EXPECT_NE(w[6], kNoData);
  // Element 5 is beyond the instrument.
  setItems(c, {"TIME,1", "WH,1", "WH,2"});
  c.send(":INTEG:STAR");
  c.send(":SIM:CLOC:ADV 100");
  // Whole seconds of the instrument clock, which also runs in real time.
  QList<float> v = itemValues(c);
  EXPECT_NEAR(v[0], 100.0f, 2.0f);
  EXPECT_GT(v[1], 0.0f);
  c.send(":SIM:CLOC:ADV 100");
  const QList<float> later = itemValues(c);
  EXPECT_NEAR(later[0], v[0] + 100.0f, 2.0f);
  EXPECT_GT(later[1], v[1] * 1.5f);  // the sum grows with the time
  EXPECT_EQ(lastError(c), kNoError);
  // Without the harmonics option there are no list values.
  c.send(":NUM:LIST:VAL? 1");
  EXPECT_EQ(lastError(c), "-113,\"Undefined header\"");
}

TEST(SimQx7300Data, PrimeBlockFollowsTheOptionsKindAndMask) {
  struct Case {
    QString model, options;
    qint64 mask;
    int words;   // block length in words
    int states;  // g: first integration state word
    int motor;   // first motor record, -1 none
    int aux;     // first AUX record, -1 none
  };
  // Masks: 0x1 element 1 (17), 0x40 ΣA (17), 0x400 the items (3), 0x1000
  // harmonics of element 1 (10), 0x40000 the PLL words (2), 0x80000 the
  // status words (57), 0x100000 the list (2 items of 502).
  const qint64 all = 0x1 | 0x40 | 0x400 | 0x1000 | 0x40000 | 0x80000 | 0x100000;
  const QList<Case> cases = {
      {"QX7304", "/OPT:", 0, 49, 43, -1, -1},
      {"QX7304E", "/OPT:", 0, 54, 43, -1, -1},
      {"QX7304R", "/OPT:", 0, 54, 43, -1, -1},
      {"QX7304", "/OPT:MTR", 0, 49, 43, 37, -1},
      {"QX7304", "/OPT:AUX", 0, 49, 43, -1, 37},
      {"QX7304", "/OPT:MTR,AUX", 0, 55, 49, 37, 43},
      {"QX7304E", "/OPT:MTR,AUX", 0, 60, 49, 37, 43},
      // Without harmonics the harmonic and list bits add nothing.
      {"QX7304", "/OPT:", all, 49 + 17 + 17 + 3 + 57, 43, -1, -1},
      {"QX7304E", "/OPT:G6,MTR,AUX", all, 55 + 17 + 17 + 3 + 10 + 2 + 57 + 1004 + 5, 49, 37, 43},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE((k.model + ' ' + k.options + ' ' + QString::number(k.mask, 16)).toStdString());
    LoggedIn f(k.model, {k.options});
    ASSERT_TRUE(f.started);
    Client& c = f.client;
    if (k.options.contains("G6")) c.send(":NUM:LIST:NUM 2");
    c.send(
        ":NUM:NORM:ITEM1 URMS,1;:NUM:NORM:NUM 3;:INP:VOLT:RANG:ELEM2 300;"
        ":INP:CURR:AUTO:ELEM3 ON;:INTEG:IND 1;:INTEG:STAR 2,4");
    if (k.motor >= 0) c.send(":MOT:TORQ:RANG 5");
    if (k.aux >= 0) c.send(":AUX2:RANG 2");
    const QList<quint32> w = query(c, ":NUM:PRIM? " + QByteArray::number(k.mask));
    ASSERT_EQ(w.size(), k.words);
    // Voltage record of element 2 and current record of element 3; the
    // elements beyond the instrument are zero.
    EXPECT_EQ(asFloat(w[1 + 3 + 2]), 300.0f);
    EXPECT_EQ(asFloat(w[19 + 6]), 1.0f);
    EXPECT_EQ(asFloat(w[19 + 6 + 2]), 1.0f);
    EXPECT_EQ(w[1 + 3 * 5 + 2], 0u);
    if (k.motor >= 0) {
      EXPECT_EQ(asFloat(w[k.motor + 5]), 5.0f);
    }
    if (k.aux >= 0) {
      EXPECT_EQ(asFloat(w[k.aux + 5]), 2.0f);
    }
    const QList<quint32> states = w.mid(k.states, 6);
    EXPECT_EQ(states, (QList<quint32>{0, 2, 0, 2, 0, 0}));
    if (k.mask & 0x1) {
      EXPECT_EQ(w[k.states + 6], w[k.states + 6 + 34]) << "URMS,1 as word and item";
    }
    EXPECT_EQ(lastError(c), kNoError);
  }
}

// The blocks keep what they made from the settings between requests: a
// changed item, item count or pin shows in the next block, and "*RST" takes
// the items back to none.
TEST(SimQx7300Data, BlocksFollowSettingChangesBetweenRequests) {
  LoggedIn f("QX7304", {"/OPT:", "/UPDATE:20000"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":NUM:FORM FLO");
  const QByteArray items = ":NUM:PRIM? " + QByteArray::number(0x400);
  setItems(c, {"URMS,1", "IRMS,2"});
  const QList<quint32> first = query(c, items).mid(49);
  ASSERT_EQ(first.size(), 2);
  EXPECT_NE(first[0], kNoData);
  EXPECT_EQ(itemValues(c).size(), 2);

  setItems(c, {"NONE", "IRMS,2", "URMS,1"});
  c.send(":SIM:VAL IRMS,2,7.5");
  const QList<quint32> second = query(c, items).mid(49);
  EXPECT_EQ(second, (QList<quint32>{kNoData, std::bit_cast<quint32>(7.5f), first[0]}));
  EXPECT_EQ(query(c, ":NUM:NORM:VAL?"), second);

  c.send("*RST;:NUM:FORM FLO;:NUM:NORM:NUM 2");
  EXPECT_EQ(query(c, items).mid(49), (QList<quint32>{kNoData, kNoData}));
  EXPECT_EQ(lastError(c), kNoError);
}

TEST(SimQx7300Data, CounterStepsOncePerUpdatePeriodOfTheClock) {
  LoggedIn f("QX7304E", {"/OPT:"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":RATE 20");
  const auto counter = [&] { return query(c, ":NUM:PRIM? 0").value(0, 0xDEAD); };
  const quint32 c0 = counter();
  EXPECT_EQ(counter(), c0);
  c.send(":SIM:CLOC:ADV 20");
  EXPECT_EQ(counter(), c0 + 1);
  c.send(":SIM:CLOC:ADV 60");
  EXPECT_EQ(counter(), c0 + 4);
  EXPECT_EQ(c.query(":WAV:DAT?"), QByteArray::number(c0 + 4));
  // After 0xFFFF the counter starts at 0 again.
  c.send(":SIM:CLOC:ADV " + QByteArray::number((0xFFFF - (c0 + 4)) * 20));
  EXPECT_EQ(counter(), 0xFFFFu);
  c.send(":SIM:CLOC:ADV 20");
  EXPECT_EQ(counter(), 0u);
  // A faster rate steps faster from its set on.
  c.send(":RATE 5");
  counter();
  c.send(":SIM:CLOC:ADV 20");
  EXPECT_EQ(counter(), 4u);
  EXPECT_EQ(lastError(c), kNoError);
}

TEST(SimQx7300Data, HoldsFreezeValuesAndWaveformsApart) {
  LoggedIn f("QX7304E", {"/OPT:"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":RATE 20;:NUM:FORM FLO;:WAV:FORM FLO;:WAV:END 99;:INTEG:STAR");
  setItems(c, {"URMS,1", "TIME,1", "WH,1"});
  const QByteArray prime = ":NUM:PRIM? " + QByteArray::number(0x1 | 0x400);
  for (const QByteArray& hold : {QByteArray(":HOLD"), QByteArray(":NUM:HOLD")}) {
    SCOPED_TRACE(hold.constData());
    c.send(hold + " 1");
    const QList<quint32> held = query(c, prime);
    c.send(":SIM:CLOC:ADV 60");
    EXPECT_EQ(query(c, prime), held);
    EXPECT_EQ(c.query(hold + "?"), "1");
    c.send(hold + " OFF");
    const QList<quint32> live = query(c, prime);
    ASSERT_EQ(live.size(), held.size());
    EXPECT_EQ(live[0], held[0] + 3);  // the counter
    // TIME,1 after the 49 fixed words and element 1's 17.
    EXPECT_NEAR(asFloat(live[49 + 17 + 1]), asFloat(held[49 + 17 + 1]) + 60, 2);
  }

  // The waveform hold keeps samples and data number while the values go on.
  c.send(":WAV:HOLD ON");
  EXPECT_EQ(c.query(":WAV:HOLD?"), "1");
  const QByteArray number = c.query(":WAV:DAT?");
  const QList<quint32> samples = query(c, ":WAV:SEND?");
  const quint32 counter = query(c, prime)[0];
  c.send(":SIM:CLOC:ADV 40");
  EXPECT_EQ(c.query(":WAV:DAT?"), number);
  EXPECT_EQ(query(c, ":WAV:SEND?"), samples);
  EXPECT_EQ(query(c, prime)[0], counter + 2);
  // Holding again takes the waveform of the present update.
  c.send(":WAV:HOLD ON");
  EXPECT_EQ(c.query(":WAV:DAT?"), QByteArray::number(number.toInt() + 2));
  c.send(":SIM:CLOC:ADV 40");
  EXPECT_EQ(c.query(":WAV:DAT?"), QByteArray::number(number.toInt() + 2));
  c.send(":WAV:HOLD 0");
  EXPECT_EQ(c.query(":WAV:DAT?"), QByteArray::number(number.toInt() + 4));
  EXPECT_NE(query(c, ":WAV:SEND?"), samples);
  EXPECT_EQ(lastError(c), kNoError);
}

TEST(SimQx7300Data, WaveformSpanAndTracesFollowTheSettingsAndOptions) {
  struct Case {
    QString options;
    QByteArray trace;
    bool taken;
    double peak;  // largest magnitude over the samples
  };
  const QList<Case> cases = {
      // On the lowest ranges (1.5 V, 1 A): two thirds of 1.5 V and half of 1 A rms.
      {"/OPT:", "U2", true, 1.414},   {"/OPT:", "I1", true, 0.68},    {"/OPT:", "U3", false, 0},
      {"/OPT:", "SPE", false, 0},     {"/OPT:", "AUX1", false, 0},    {"/OPT:MTR", "SPE", true, 5820},
      {"/OPT:MTR", "TORQ", true, 10}, {"/OPT:MTR", "AUX2", false, 0}, {"/OPT:AUX", "AUX2", true, 0.5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE((k.options + ' ' + k.trace).toStdString());
    LoggedIn f("QX7302", {k.options});
    ASSERT_TRUE(f.started);
    Client& c = f.client;
    // A time base of ten periods, so the samples hold the signal's peaks.
    c.send(":DISP:WAVE:TDIV 20.00E-03;:WAV:FORM FLO;:WAV:STAR 100;:WAV:END 1601;:WAV:TRAC " + k.trace);
    EXPECT_EQ(lastError(c), k.taken ? kNoError : "-224,\"Illegal parameter value\"");
    EXPECT_EQ(c.query(":WAV:TRAC?"), k.taken ? k.trace : "U1");
    const QList<quint32> w = query(c, ":WAV:SEND?");
    ASSERT_EQ(w.size(), 1502);
    if (!k.taken) continue;
    float peak = 0;
    for (quint32 v : w) peak = qMax(peak, std::fabs(asFloat(v)));
    EXPECT_NEAR(peak, k.peak, k.peak * 0.06);
  }
}

// The values of a six-element instrument wired P3W4, P3W3, P1W2 agree with
// each other as measured quantities do.
TEST(SimQx7300Data, ValuesArePhysicallyConsistent) {
  LoggedIn f("QX7306E", {"/OPT:G6"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":NUM:FORM FLO;:RATE 20;:INP:WIR P3W4,P3W3,P1W2");
  struct Column {
    QByteArray element;
    QList<int> powerOf;  // elements whose P a sum group adds; empty: an element
    QList<int> apparentOf;
    double factor;  // of the summed S
  };
  const QList<Column> columns = {
      {"1", {}, {}, 1},
      {"2", {}, {}, 1},
      {"3", {}, {}, 1},
      {"4", {}, {}, 1},
      {"5", {}, {}, 1},
      {"6", {}, {}, 1},
      {"SIGMA", {1, 2, 3}, {1, 2, 3}, 1},
      {"SIGMB", {4, 5}, {4, 5}, std::sqrt(3.0) / 2},
  };
  const QList<QByteArray> functions = {"URMS", "IRMS", "P", "S", "Q", "LAMB", "PHI"};
  QList<QByteArray> items;
  for (const Column& col : columns)
    for (const QByteArray& fn : functions) items.append(fn + ',' + col.element);
  items << "PHI_U1U2,1"
        << "PHI_U1U3,1"
        << "PHI_U1I1,1"
        << "PHI_U1U2,SIGMB"
        << "UK,1,1"
        << "UK,1,3"
        << "UK,1,5"
        << "IK,2,2"
        << "IK,2,3";
  setItems(c, items);
  const QList<float> v = itemValues(c);
  ASSERT_EQ(v.size(), items.size());
  const auto at = [&](int column, int function) { return double(v[column * functions.size() + function]); };
  constexpr double kRad = 3.14159265358979323846 / 180;
  for (int k = 0; k < columns.size(); ++k) {
    SCOPED_TRACE(columns[k].element.constData());
    const double u = at(k, 0), i = at(k, 1), p = at(k, 2), s = at(k, 3), q = at(k, 4), lambda = at(k, 5),
                 phi = at(k, 6) * kRad;
    EXPECT_GT(p, 0);
    EXPECT_NEAR(p, s * std::cos(phi), 1e-4 * s);
    EXPECT_NEAR(q, s * std::sin(phi), 1e-4 * s);
    EXPECT_NEAR(lambda, std::cos(phi), 1e-5);
    if (columns[k].powerOf.isEmpty()) {
      EXPECT_NEAR(s, u * i, 1e-5 * s);  // so P = U·I·cos φ
      continue;
    }
    double sumP = 0, sumS = 0, sumU = 0;
    for (int e : columns[k].powerOf) sumP += at(e - 1, 2);
    for (int e : columns[k].apparentOf) {
      sumS += at(e - 1, 3);
      sumU += at(e - 1, 0);
    }
    EXPECT_NEAR(p, sumP, 1e-5 * s);
    EXPECT_NEAR(s, columns[k].factor * sumS, 1e-5 * s);
    EXPECT_NEAR(u, sumU / columns[k].apparentOf.size(), 1e-4 * u);
  }
  const int extra = int(columns.size() * functions.size());
  EXPECT_NEAR(v[extra], 120, 1e-3);       // U2 lags U1 by 120 degrees
  EXPECT_NEAR(v[extra + 1], -120, 1e-3);  // and U3 by 240
  EXPECT_NEAR(v[extra + 2], 30, 1e-3);
  EXPECT_NEAR(v[extra + 3], 60, 1e-3);    // line voltages RT and ST
  EXPECT_GT(v[extra + 4], v[extra + 5]);  // harmonics fall with the order
  EXPECT_GT(v[extra + 5], v[extra + 6]);
  EXPECT_GT(v[extra + 7], v[extra + 8]);
  EXPECT_EQ(lastError(c), kNoError);
}

// A list item's value at each list position (total, DC, the orders) is the
// value of the normal item of its harmonic function, element and order: the
// list is made for all its orders at once, the normal items one by one.
// On each family whose lists are made so, for harmonic functions on an
// element, a sum group and an absent sum group, at the first and last
// positions and between.
TEST(SimQx7300Data, ListValuesAreTheNormalItemsOfTheirOrders) {
  struct Family {
    const char* model;
    QStringList extra;
    QByteArray setup;           // the wiring (one sum group formed, one not) and the list's highest order
    QList<int> positions;       // list positions compared (0 total, 1 DC, j order j - 1)
    QList<QByteArray> elements;
  };
  const QList<Family> families = {
      {"QX7304E", {kAllOptions}, ":INP:WIR P3W4,P1W2;:NUM:LIST:ORD 500", {0, 1, 2, 4, 77, 501}, {"2", "SIGMA", "SIGMB"}},
      {"QX423E", {"/OPT:G5"}, ":INP:WIR P3W4", {0, 2, 4, 51}, {"2", "SIGMA"}},
      {"QX9604", {}, ":INP:WIR P3W4,P1W2;:NUM:LIST:ORD 500", {0, 1, 2, 4, 77, 501}, {"2", "SIGMA", "SIGMB"}},
  };
  const QList<QByteArray> functions = {"U", "I", "P", "S", "Q", "LAMB", "PHI", "Z", "UHDF"};
  const auto orderText = [](int j) { return j == 0 ? QByteArray("TOT") : j == 1 ? QByteArray("DC") : QByteArray::number(j - 1); };
  const auto itemFunction = [](const QByteArray& f) {
    return f == "U" ? QByteArray("UK") : f == "I" ? QByteArray("IK") : f == "P" ? QByteArray("PK")
         : f == "S" ? QByteArray("SK") : f == "Q" ? QByteArray("QK") : f == "LAMB" ? QByteArray("LAMBDAK")
         : f == "PHI" ? QByteArray("PHIK") : f;
  };
  int compared = 0, present = 0;
  for (const Family& family : families) {
    SCOPED_TRACE(family.model);
    LoggedIn f(family.model, family.extra);
    ASSERT_TRUE(f.started);
    Client& c = f.client;
    c.send(":HOLD 1;:NUM:FORM FLO");
    if (!family.setup.isEmpty()) c.send(family.setup);
    QList<QByteArray> lists, items;
    for (const QByteArray& function : functions)
      for (const QByteArray& element : family.elements) {
        lists.append(function + ',' + element);
        for (const int j : family.positions) items.append(itemFunction(function) + ',' + element + ',' + orderText(j));
      }
    for (qsizetype k = 0; k < lists.size(); ++k)
      c.send(":NUM:LIST:ITEM" + QByteArray::number(k + 1) + ' ' + lists[k]);
    c.send(":NUM:LIST:NUM " + QByteArray::number(lists.size()));
    setItems(c, items);
    const QList<quint32> list = query(c, ":NUM:LIST:VAL?");
    const QList<quint32> normal = query(c, ":NUM:NORM:VAL?");
    ASSERT_EQ(normal.size(), items.size());
    ASSERT_EQ(list.size() % lists.size(), 0);
    const qsizetype perList = list.size() / lists.size();
    for (qsizetype k = 0; k < lists.size(); ++k)
      for (qsizetype p = 0; p < family.positions.size(); ++p) {
        const quint32 fromList = list[k * perList + family.positions[p]];
        const quint32 fromItem = normal[k * family.positions.size() + p];
        EXPECT_EQ(fromList, fromItem) << lists[k].constData() << " at position " << family.positions[p];
        ++compared;
        present += fromItem != kNoData ? 1 : 0;
      }
    EXPECT_EQ(lastError(c), kNoError);
  }
  // Both kinds were compared: values and the absent group's none.
  EXPECT_GT(present, compared / 2);
  EXPECT_LT(present, compared);
}

}  // namespace sim_qx7300_data_test
