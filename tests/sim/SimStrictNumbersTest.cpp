// A strict instrument of every profile, with every option its family has,
// holds every number of every setting it reads out to the range the
// instrument gives it: a number far beyond every range (1.0E+14 either way,
// in each numeric part of the setting, its words kept) is refused and the
// setting keeps its value. What the instrument takes in any case is left
// out: a switch takes any number as ON, and the settings below have no
// range of their own or one wider than the number.
#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>

#include "SimHarness.h"
#include "sim/ModelProfile.h"

namespace sim_strict_numbers_test {

using simtest::Client;
using simtest::LoggedIn;

namespace {

using State = QMap<QByteArray, QByteArray>;

State ReadOut(Client& c) {
  State state;
  for (const QByteArray& line : c.queryBlock(":SIM:STAT?", 20000).split('\n')) {
    const qsizetype space = line.indexOf(' ');
    if (space > 0) state.insert(line.left(space), line.mid(space + 1));
  }
  return state;
}

// The instrument's clock runs on by itself.
bool Clock(const QByteArray& header) { return header == "SYST:TIME" || header == "SYST:DATE"; }

// Every option of the profile's family, so that no optional group is left
// out; a profile named for its options has them all already.
QString Options(const QByteArray& profile) {
  if (profile.endsWith("OPT")) return {};
  if (profile.startsWith("QX73")) return QStringLiteral("/OPT:G6,DT,FQ,DA,MTR,AUX,HS,EX");
  if (profile.startsWith("QX85")) return QStringLiteral("/OPT:G6,DT,FQ,DA,MTR,FL,CC");
  if (profile.startsWith("QX96")) return QStringLiteral("/OPT:G7,DA20,MTR1,MTR2,CC,DS");
  if (profile.startsWith("QX60")) return QStringLiteral("/OPT:G5,DT,FQ,EX1");
  return {};
}

// Settings the number may set: the cursor positions, the scale values of
// the bar and trend displays, the math constants and the math scales have
// no range, nor have the QX600's and QX8500's waveform positions and zooms
// and the QX8500's cycle-by-cycle trigger level; the QX8500's D/A rated
// values range to 9.999E+30 either way.
bool TakesAnyNumber(const QByteArray& profile, const QByteArray& header) {
  static const QRegularExpression unbounded(
      QStringLiteral("^(CURS:(WAVE|TREN|BAR|FFT):POS\\d+|DISP:(BAR|TREN)\\d*:ITEM\\d+:SCAL:VAL|"
                     "DISP:MATH:CONS\\d+|DISP:MATH:MATH\\d+:SCAL:(CENT|SDIV))$"));
  static const QRegularExpression wave(QStringLiteral("^DISP:WAVE:(POS|VZ):[UI]\\d+$"));
  static const QRegularExpression wideRates(QStringLiteral("^AOUT:NORM:RATE\\d+$"));
  const QString h = QString::fromLatin1(header);
  const bool qx8500 = profile.startsWith("QX85");
  return unbounded.match(h).hasMatch() || ((qx8500 || profile.startsWith("QX60")) && wave.match(h).hasMatch()) ||
         (qx8500 && (wideRates.match(h).hasMatch() || h == QLatin1String("CBC:TRIG:LEV")));
}

// The setting's value with each numeric part replaced by `number`; empty
// when it has none (a word, a text, a block).
QByteArray Beyond(const QByteArray& value, const QByteArray& number) {
  static const QRegularExpression numeric(QStringLiteral("^\\s*[-+]?[0-9][0-9.E+-]*\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
  if (value.startsWith('"') || value.startsWith('#')) return {};
  QList<QByteArray> parts = value.split(',');
  bool any = false;
  for (QByteArray& p : parts)
    if (numeric.match(QString::fromLatin1(p)).hasMatch()) {
      p = number;
      any = true;
    }
  return any ? parts.join(',') : QByteArray();
}

}  // namespace

TEST(SimStrictNumbers, EveryNumberOfEverySettingIsHeldToItsRangeOnEveryProfile) {
  for (const sim::ModelProfile& profile : sim::AllProfiles()) {
    if (!profile.install) continue;
    SCOPED_TRACE(profile.name.constData());
    QStringList args{QStringLiteral("/STRICT")};
    if (!Options(profile.name).isEmpty()) args << Options(profile.name);
    LoggedIn f(QString::fromLatin1(profile.name), args);
    ASSERT_TRUE(f.started);
    Client& c = f.client;
    const State before = ReadOut(c);
    ASSERT_GT(before.size(), 20);
    QStringList taken;
    int tried = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
      const QByteArray& header = it.key();
      if (Clock(header) || TakesAnyNumber(profile.name, header)) continue;
      for (const char* number : {"99999999999999", "-99999999999999"}) {
        const QByteArray value = Beyond(it.value(), number);
        if (value.isEmpty()) continue;
        ++tried;
        c.send(':' + header + ' ' + value);
        if (c.query(":SIM:ERR:COUN?") != "0") {
          c.send(":SIM:ERR:CLE;*CLS");
          continue;
        }
        QByteArray now = c.query(':' + header + '?');
        if (now.startsWith(':')) now = now.mid(now.lastIndexOf(' ') + 1);  // the header switched on
        const bool aSwitch = (it.value() == "0" || it.value() == "1") && now == "1";
        if (!aSwitch) taken << QString::fromLatin1(header + ' ' + value + " -> " + now);
        // Back to what it held, for the next setting's sake (a header in
        // every reply would change them all).
        c.send(':' + header + ' ' + it.value());
        c.send(":SIM:ERR:CLE;*CLS");
      }
    }
    EXPECT_GT(tried, 20);
    EXPECT_TRUE(taken.isEmpty()) << "taken without an error:\n" << taken.join(QLatin1Char('\n')).toStdString();
    // A refused number left every setting as it was.
    const State after = ReadOut(c);
    QStringList moved;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
      if (!Clock(it.key()) && after.value(it.key()) != it.value())
        moved << QString::fromLatin1(it.key() + ' ' + it.value() + " -> " + after.value(it.key()));
    EXPECT_TRUE(moved.isEmpty()) << "moved by a refused number:\n" << moved.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(c.query(":SIM:UNKN?"), "0");
  }
}

}  // namespace sim_strict_numbers_test
