/*
 * Drives simulated instruments through their text commands and checks how settings are stored,
 * formatted, coupled, refused and reset. Most tests log in through LoggedIn, stop unless it
 * started, and then compare rows of set command, query and expected reply. The rows of a test
 * share one instrument, so a later row sees what the earlier ones left behind. Refusals are read
 * from the error queue, and the setting is often queried again to show it did not move. The last
 * test starts no instrument and looks only at the command-line parser.
 */
#include <gtest/gtest.h>

#include "SimHarness.h"
#include "sim/CommandLine.h"

using simtest::Client;
using simtest::Exchange;
using simtest::expectExchanges;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

namespace {

// Holds G6 but not G5. The queries that need G5 are tried in CommandsOfMissingOptionsAreRefused,
// which brings its own option lists.
const QString kAllOptions = QStringLiteral("/OPT:G6,DT,FQ,DA,MTR,AUX,HS,EX");

}  // namespace

// A row with an empty first field sets nothing: it reads a neighbouring index to show that the set
// before it did not spill over. AUX2 gets a name, for example, while AUX1 still answers an empty
// string.
TEST(SimQx7300Settings, IndexedSettingsKeepTheirOwnStateInTheirReplyForms) {
  LoggedIn f("QX7306E", {kAllOptions, "/STRICT"});
  ASSERT_TRUE(f.started);
  // Row order matters: from the crest factor 6 row on, ranges belong to that crest factor, also
  // for the refusals after this table. Some replies are normalised: lower case comes back in upper
  // case, and the voltage configuration 3,1.5 comes back ascending.
  expectExchanges(f.client, {
      {":AUX2:NAME \"Pu\"\"mp\"", ":AUX2:NAME?", "\"Pu\"\"mp\""},
      {"", ":AUX1:NAME?", "\"\""},
      {":AUX2:RANG 2", ":AUX2:RANG?", "2.00E+00"},
      {":AOUT:NORM:CHAN3 urms,1,tot", ":AOUT:NORM:CHAN3?", "URMS,1,TOT"},
      {":AOUT:NORM:CHAN4 P,SIGMB", ":AOUT:NORM:CHAN4?", "P,SIGMB"},
      {"", ":AOUT:NORM:CHAN5?", "NONE"},
      {":AOUT:NORM:IRT 1,30,0", ":AOUT:NORM:IRT?", "1,30,0"},
      {":DISP:TREN:TDIV 1,0,0", ":DISP:TREN:TDIV?", "1,0,0"},
      {":DISP:NUM:NORM:VAL16:ITEM192 I,6,DC", ":DISP:NUM:NORM:VAL16:ITEM192?", "I,6,DC"},
      {"", ":DISP:NUM:NORM:VAL8:ITEM96?", "NONE"},
      {":DISP:WAVE:TDIV 0.5", ":DISP:WAVE:TDIV?", "500.00E-03"},
      {":HSP:REC:FILE:NAME \"rec 1\"", ":HSP:REC:FILE:NAME?", "\"rec 1\""},
      {":HSP:COUN 50", ":HSP:COUN?", "50"},
      {":HARM2:PLLS ext", ":HARM2:PLLS?", "EXT"},
      {"", ":HARM1:PLLS?", "U1"},
      {":INP:FILT:LINE:ELEM2 1.5E+03", ":INP:FILT:LINE:ELEM2?", "1.5000E+03"},
      {"", ":INP:FILT:LINE:ELEM1?", "OFF"},
      {":INP:SYNC:ELEM4 I6", ":INP:SYNC:ELEM4?", "I6"},
      // Ranges answer as the command value of the present crest factor.
      {":INP:CFAC 6;:INP:VOLT:RANG:ELEM1 1.5", ":INP:VOLT:RANG:ELEM1?", "1.50E+00"},
      {":INP:CURR:TERM:ELEM2 SENS;:INP:CURR:RANG:ELEM2 EXT,1", ":INP:CURR:RANG:ELEM2?", "EXT,1.000E+00"},
      {":INP:VOLT:CONF:ELEM3 3,1.5E+00", ":INP:VOLT:CONF:ELEM3?", "1.50E+00,3.00E+00"},
      {"", ":INP:VOLT:CONF:ELEM4?", "ALL"},
      {":INP:CURR:POJ:ELEM1 25", ":INP:CURR:POJ:ELEM1?", "25.0E+00"},
      {"", ":INP:VOLT:POJ:ELEM1?", "OFF"},
      {":INP:WIR p3w4,P1W2,P1W3", ":INP:WIR?", "P3W4,P1W2,P1W3"},
      {"", ":INP:MODU? 3", "50"},
      {":MEAS:SAMP CLKB", ":MEAS:SAMP?", "CLKB"},
      {":MEAS:DM:SIGMB DIFF", ":MEAS:DM:SIGMB?", "DIFF"},
      {"", ":MEAS:DM:SIGMC?", "OFF"},
  });
  Client& c = f.client;
  // Values outside a setting's list are refused and leave it as it was.
  struct Bad {
    QByteArray set, query, unchanged;
  };
  // The last field is either what the table above left, such as 1.50E+00 and 1,0,0, or the
  // untouched default. In the name, the octal escape ends after three digits, so the b stays a
  // character of its own.
  const Bad bad[] = {
      {":INP:VOLT:RANG:ELEM1 1000", ":INP:VOLT:RANG:ELEM1?", "1.50E+00"},  // a crest-factor-3 range
      {":AUX1:NAME \"a\001b\"", ":AUX1:NAME?", "\"\""},
      {":DISP:TREN:TDIV 0,2,0", ":DISP:TREN:TDIV?", "1,0,0"},
      {":AOUT:NORM:CHAN1 URMS,7", ":AOUT:NORM:CHAN1?", "NONE"},
  };
  for (const Bad& b : bad) {
    c.send(b.set);
    EXPECT_EQ(lastError(c), "-224,\"Illegal parameter value\"") << b.set.constData();
    EXPECT_EQ(c.query(b.query), b.unchanged) << b.set.constData();
  }
  // No seventh element, no 97th item of VAL8: no reply.
  for (const char* beyond : {":DISP:WAVE:U7?", ":DISP:NUM:NORM:VAL8:ITEM97?"}) {
    // Sent rather than queried, because waiting for a reply line that never comes would stall or
    // fail the test.
    c.send(beyond);
    EXPECT_EQ(lastError(c), "-114,\"Header suffix out of range\"") << beyond;
  }
  // Counts unknown commands. The refused values and suffixes above had known headers, so none of
  // them may count.
  EXPECT_EQ(c.query(":SIM:UNKN?"), "0");
  // Kept for the end, since from here on replies carry their header and the bare replies expected
  // above would no longer match.
  c.send(":COMM:HEAD ON");
  EXPECT_EQ(c.query(":AUX2:NAME?"), ":AUX2:NAME \"Pu\"\"mp\"");
}

TEST(SimQx7300Settings, DefaultsComeBackWithReset) {
  // Two modules are given for four elements. The last one repeats, which is why :INP:MODU? answers
  // 50,5,5,5 below.
  LoggedIn f("QX7304", {kAllOptions, "/MODULES:50,5"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  const QList<Exchange> defaults = {
      {"", ":INP:CFAC?", "3"},
      {"", ":INP:WIR?", "P1W2,P1W2,P1W2,P1W2"},
      {"", ":INP:MODU?", "50,5,5,5"},
      {"", ":INP:CURR:RANG:ELEM1?", "1.0E+00"},
      {"", ":INP:CURR:RANG:ELEM2?", "10.0E-03"},  // the 5 A module's ranges
      {"", ":INP:VOLT:AUTO:ELEM1?", "0"},
      {"", ":INP:CURR:TERM:ELEM1?", "DIR"},
      {"", ":DISP:MODE?", "NUM"},
      {"", ":DISP:NUM:NORM:FORM?", "VAL4"},
      {"", ":DISP:TREN:ITEM5:FUNC?", "NONE"},
      {"", ":HSP:STAT?", "INIT"},
      {"", ":HARM:CONF:ELEM3?", "1"},
      {"", ":INP:NULL:TARG:U2?", "ON"},
      {"", ":AUX1:AUTO?", "0"},
      {"", ":COMM:STAT?", "0"},
  };
  // This first pass proves that the list is the state at start; the same list after *RST then
  // proves the reset returns to it.
  expectExchanges(c, defaults);
  c.send(":INP:CFAC A6;:INP:WIR P1W2,P3W4;:INP:CURR:RANG:ELEM2 1;:INP:VOLT:AUTO:ELEM1 ON;"
         ":INP:CURR:TERM:ELEM1 SENS;:DISP:MODE HSP;:DISP:NUM:NORM:FORM CUST;:DISP:TREN:ITEM5:FUNC URMS,1;"
         ":HARM:CONF:ELEM3 2;:INP:NULL:TARG:U2 OFF;:AUX1:AUTO ON");
  // Confirms that the sets took effect; otherwise the check after *RST could pass with nothing to
  // restore. WIR? and CURR:RANG:ELEM2? continue under :INP, and the leading colon of :DISP goes
  // back to the root.
  EXPECT_EQ(c.query(":INP:CFAC?;WIR?;CURR:RANG:ELEM2?;:DISP:MODE?"), "A6;P1W2,P3W4;1.000E+00;HSP");
  c.send("*RST");
  expectExchanges(c, defaults);
}

// Voltage and current have separate auto switches: setting the voltage range gives 0;1, and the
// current switch drops only when the current range is set too.
TEST(SimQx7300Settings, RangeSetsTurnAutoRangeOff) {
  LoggedIn f("QX7302");
  ASSERT_TRUE(f.started);
  expectExchanges(f.client, {
      {":INP:VOLT:AUTO:ELEM1 ON;:INP:CURR:AUTO:ELEM1 ON", ":INP:VOLT:AUTO:ELEM1?;:INP:CURR:AUTO:ELEM1?", "1;1"},
      {":INP:VOLT:RANG:ELEM1 300", ":INP:VOLT:AUTO:ELEM1?;:INP:CURR:AUTO:ELEM1?", "0;1"},
      {":INP:CURR:RANG:ELEM1 5", ":INP:CURR:AUTO:ELEM1?;:INP:CURR:RANG:ELEM1?", "0;5.0E+00"},
  });
}

// With the independent setting off, a per-element range, terminal or
// synchronization set reaches every element of the wiring unit; with it on,
// only the element.
TEST(SimQx7300Settings, UnitSetsReachTheWholeWiringUnitUnlessIndependent) {
  LoggedIn f("QX7306E", {kAllOptions});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  // The wiring makes three units: elements 1 to 3, element 4 alone, and elements 5 and 6.
  c.send(":INP:WIR P3W4,P1W2,P1W3;:INP:IND 0");
  struct Case {
    QByteArray set;    // on element 1, "%1" the element
    QByteArray query;  // "%1" the element
    QByteArray value;
  };
  // The values differ from the expected replies only in form. The voltage configuration is given
  // as 600,300 and answered in ascending order.
  const Case cases[] = {
      {":INP:VOLT:RANG:ELEM%1 300", ":INP:VOLT:RANG:ELEM%1?", "300.0E+00"},
      {":INP:VOLT:AUTO:ELEM%1 ON", ":INP:VOLT:AUTO:ELEM%1?", "1"},
      {":INP:CURR:RANG:ELEM%1 20", ":INP:CURR:RANG:ELEM%1?", "20.0E+00"},
      {":INP:CURR:AUTO:ELEM%1 ON", ":INP:CURR:AUTO:ELEM%1?", "1"},
      {":INP:VOLT:CONF:ELEM%1 600,300", ":INP:VOLT:CONF:ELEM%1?", "300.0E+00,600.0E+00"},
      {":INP:CURR:CONF:ELEM%1 1,2", ":INP:CURR:CONF:ELEM%1?", "1.0E+00,2.0E+00"},
      {":INP:CURR:EXTS:CONF:ELEM%1 50E-3", ":INP:CURR:EXTS:CONF:ELEM%1?", "50.0E-03"},
      {":INP:VOLT:POJ:ELEM%1 1000", ":INP:VOLT:POJ:ELEM%1?", "1.0000E+03"},
      {":INP:CURR:POJ:ELEM%1 50", ":INP:CURR:POJ:ELEM%1?", "50.0E+00"},
      {":INP:CURR:EXTS:POJ:ELEM%1 10", ":INP:CURR:EXTS:POJ:ELEM%1?", "10.00E+00"},
      {":INP:SYNC:ELEM%1 I2", ":INP:SYNC:ELEM%1?", "I2"},
      {":INP:CURR:TERM:ELEM%1 SENS", ":INP:CURR:TERM:ELEM%1?", "SENS"},
  };
  // QByteArray::replace changes its object in place, so a copy is edited and the table's template
  // keeps its %1 for the next element.
  auto on = [](const QByteArray& text, int element) {
    QByteArray out = text;
    return out.replace("%1", QByteArray::number(element));
  };
  // Element 1 sets the 3P4W unit 1-3, element 6 the 1P3W unit 5-6;
  // element 4 stays apart.
  const QList<int> setOn = {1, 6};
  // Paired by index with setOn: a set on element 1 must reach 1 to 3, one on element 6 must reach
  // 5 and 6. Starting from 6 shows that any member, not just the first, passes the set on.
  const QList<QList<int>> reached = {{1, 2, 3}, {5, 6}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.set.constData());
    // Element 4 is read before both sets and again after them, so a set leaking out of either unit
    // shows up.
    QByteArray before = c.query(on(k.query, 4));
    for (int i = 0; i < 2; ++i) {
      c.send(on(k.set, setOn[i]));
      for (int e : reached[i]) EXPECT_EQ(c.query(on(k.query, e)), k.value) << "element " << e;
    }
    EXPECT_EQ(c.query(on(k.query, 4)), before);
  }
  // Nothing read the queue during the loop, so an error from any of its sets would still be
  // waiting here.
  EXPECT_EQ(lastError(c), "0,\"No error\"");

  // The neighbours must keep what the table gave them: element 2 its 300 V, element 6 its I2.
  c.send(":INP:IND 1;:INP:VOLT:RANG:ELEM1 15;:INP:SYNC:ELEM5 U1");
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM1?;ELEM2?"), "15.0E+00;300.0E+00");
  EXPECT_EQ(c.query(":INP:SYNC:ELEM5?;ELEM6?"), "U1;I2");

  // The harmonic group goes to the whole unit whatever the setting.
  c.send(":HARM:CONF:ELEM2 2");
  // The independent setting is still on here, yet a set on element 2 also changes 1 and 3. Element
  // 4 is a unit of its own and keeps 1.
  EXPECT_EQ(c.query(":HARM:CONF:ELEM1?;ELEM2?;ELEM3?;ELEM4?"), "2;2;2;1");
}

TEST(SimQx7300Settings, CrestFactorMovesEveryRangeToItsCounterpart) {
  LoggedIn f("QX7302E", {kAllOptions, "/MODULES:50,5"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  // Covers ranges, jump targets and a range configuration, with element 1 on the 50 A module and
  // element 2 on the 5 A one.
  c.send(":INP:IND 1;:INP:VOLT:RANG:ELEM1 1.5;:INP:VOLT:POJ:ELEM1 1000;:INP:VOLT:CONF:ELEM1 3,600;"
         ":INP:CURR:RANG:ELEM1 50;:INP:CURR:RANG:ELEM2 0.2;:INP:CURR:EXTS:POJ:ELEM2 5");
  const QByteArray query =
      ":INP:VOLT:RANG:ELEM1?;:INP:VOLT:POJ:ELEM1?;:INP:VOLT:CONF:ELEM1?;:INP:CURR:RANG:ELEM1?;ELEM2?;"
      ":INP:CURR:EXTS:POJ:ELEM2?";
  EXPECT_EQ(c.query(query), "1.5E+00;1.0000E+03;3.0E+00,600.0E+00;50.0E+00;200.0E-03;5.00E+00");
  c.send(":INP:CFAC 6");
  // Each value is half of its counterpart at crest factor 3: 1.5 becomes 0.75, 50 becomes 25, 0.2
  // becomes 0.1. The number of digits can change too, as 5.00E+00 turns into 2.500E+00.
  EXPECT_EQ(c.query(query), "750.0E-03;500.00E+00;1.50E+00,300.00E+00;25.0E+00;100.0E-03;2.500E+00");
  c.send(":INP:CFAC 3");
  // Going back must give the very same reply as before, so the round trip loses nothing.
  EXPECT_EQ(c.query(query), "1.5E+00;1.0000E+03;3.0E+00,600.0E+00;50.0E+00;200.0E-03;5.00E+00");
}

// Each format has its own page. Selecting the format already shown keeps page 5, but coming back
// from CUST finds VAL8 on page 1, not 5, and CUST on 1, not 3.
TEST(SimQx7300Settings, NumericFormatChangeStartsOnPageOne) {
  LoggedIn f("QX7304E");
  ASSERT_TRUE(f.started);
  expectExchanges(f.client, {
      {":DISP:NUM:NORM:FORM VAL8;:DISP:NUM:NORM:VAL8:PAGE 5", ":DISP:NUM:NORM:VAL8:PAGE?", "5"},
      {":DISP:NUM:NORM:FORM VAL8", ":DISP:NUM:NORM:VAL8:PAGE?", "5"},  // no change of format
      {":DISP:NUM:NORM:FORM CUST;:DISP:NUM:CUST:PAGE 3", ":DISP:NUM:CUST:PAGE?", "3"},
      {":DISP:NUM:NORM:FORM VAL8", ":DISP:NUM:NORM:VAL8:PAGE?", "1"},
      {":DISP:NUM:NORM:FORM CUST", ":DISP:NUM:CUST:PAGE?", "1"},
  });
}

// UALL also overwrites the OFF just given to U2 and leaves the current targets alone; IALL does
// the reverse.
TEST(SimQx7300Settings, NullTargetsOfAllElementsAtOnce) {
  LoggedIn f("QX7303");
  ASSERT_TRUE(f.started);
  expectExchanges(f.client, {
      {":INP:NULL:TARG:U2 OFF;:INP:NULL:TARG:UALL HOLD", ":INP:NULL:TARG:U1?;U2?;U3?;I1?", "HOLD;HOLD;HOLD;ON"},
      {":INP:NULL:TARG:IALL OFF", ":INP:NULL:TARG:I1?;I3?;U3?", "OFF;OFF;HOLD"},
  });
}

TEST(SimQx7300Settings, WiringOutsideTheTableOrOverMixedModulesIsRefused) {
  LoggedIn f("QX7304", {"/MODULES:50,5"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  // An accepted wiring other than the default is set first, so that a refusal which fell back to
  // the default would be noticed.
  c.send(":INP:WIR P1W2,P3W4");  // elements 2-4 share the 5 A module
  EXPECT_EQ(c.query(":INP:WIR?"), "P1W2,P3W4");
  const QByteArray refused[] = {
      ":INP:WIR P1W3,P1W3",       // elements 1 and 2 differ
      ":INP:WIR P3W4,P1W2",       // likewise
      ":INP:WIR P3W4,P3W4",       // six elements on four
      ":INP:WIR P1W2,P1W3",       // three on four
      ":INP:WIR P1W2,P3W5",       // no such unit
      ":INP:WIR \"P1W2,P3W4\"",   // a string
  };
  // A refused list must change nothing, even when it begins with a valid unit, as P1W2,P3W5 does.
  for (const QByteArray& set : refused) simtest::expectRefused(c, set, ":INP:WIR?", "P1W2,P3W4");
}

// A command of an option the instrument lacks is refused like an unknown
// one (counted in strict mode); the same command passes with the option.
TEST(SimQx7300Settings, CommandsOfMissingOptionsAreRefused) {
  // One process runs three instruments. The bars split the option list in the order of the models:
  // none for the first, all but G5 for the second, G5 alone for the third.
  testsim::SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7301,QX7304,QX7304E", "/PORT:0", "/STRICT", "/OPT:|G6,DA,AUX,MTR,HS,EX|G5"}));
  struct Case {
    QByteArray query;
    bool bare, plainWithAll, eWithG5;  // answered on each instrument
  };
  // The level query for EXTS is refused on all three: the second instrument has EX without G5, the
  // third G5 without EX.
  const Case cases[] = {
      {":AOUT:NORM:MODE1?", false, true, false},
      {":AUX1:NAME?", false, true, false},
      {":HSP:STAT?", false, true, true},  // high-speed capture is standard on the E kind
      {":HSP:REC:ITEM:TORQ?", false, true, false},
      {":DISP:WAVE:SPE?", false, true, false},
      {":INP:NULL:TARG:AUX2?", false, true, false},
      {":INP:CURR:EXTS:DISP?", false, true, false},
      {":INP:CURR:SRAT:ELEM1?", false, true, false},
      {":HARM1:ORD?", false, true, true},
      {":HARM2:THD?", false, true, true},
      {":HARM:CONF:ELEM1?", false, true, false},
      {":DISP:BAR:FORM?", false, true, true},
      {":HARM1:POIN?", false, false, true},
      {":INP:FILT:FAUT:ELEM1?", false, false, true},
      {":INP:SYNC:RECT:VOLT:ELEM1?", false, false, true},
      {":INP:SYNC:LEV:CURR:ELEM1?", false, false, true},
      {":INP:SYNC:LEV:EXTS:ELEM1?", false, false, false},
      {":INP:VOLT:RANG:ELEM1?", true, true, true},
  };
  for (int i = 0; i < 3; ++i) {
    Client c;
    ASSERT_TRUE(c.connectAndLogin(sim.simPort(i)));
    c.send(":COMM:HEAD OFF");
    int refused = 0;
    for (const Case& k : cases) {
      const bool answered = i == 0 ? k.bare : i == 1 ? k.plainWithAll : k.eWithG5;
      refused += answered ? 0 : 1;
      // A refused query gets no reply: the error query right after it
      // answers first.
      c.send(k.query);
      // If the query was answered, this line holds its reply and the error reply is still to come.
      // It has to be read below, or every later comparison would be one line behind.
      const QByteArray first = c.query(":STAT:ERR?");
      if (answered) {
        EXPECT_NE(first.left(4), "-113") << i << k.query.constData();
        EXPECT_EQ(c.readLine(), "0,\"No error\"") << i << k.query.constData();
      } else {
        EXPECT_EQ(first, "-113,\"Undefined header\"") << i << k.query.constData();
      }
    }
    // The count has to match this instrument's own refusals: 17 for the first, 5 for the second
    // and 9 for the third. Refusals on one must not show up on another.
    EXPECT_EQ(c.query(":SIM:UNKN?").split(',').value(0).toInt(), refused) << i;
  }
  // A set of an option's value the instrument lacks is an illegal value.
  Client bare;
  ASSERT_TRUE(bare.connectAndLogin(sim.simPort(0)));
  // Both headers are known without options and only the values are not, hence two -224 errors
  // rather than -113, and the display mode stays NUM.
  bare.send(":DISP:MODE HSP;:CURS:WAVE:TRAC1 TORQ");
  EXPECT_EQ(bare.query(":STAT:ERR?;ERR?;:DISP:MODE?"),
            "-224,\"Illegal parameter value\";-224,\"Illegal parameter value\";NUM");
}

TEST(SimQx7300Settings, OptionListPerInstrument) {
  struct Case {
    QString arg;
    QList<QByteArray> options;
  };
  // A bar makes the lists individual, and instruments past the last list get an empty one. Without
  // a bar the single list goes to all three. Quotes around the whole are dropped.
  const Case cases[] = {
      {"/OPT:G5,DA|", {"G5,DA", "", ""}},
      {"/OPT:\"G6|HS,EX|G5\"", {"G6", "HS,EX", "G5"}},
      {"/OPT:G6,AUX", {"G6,AUX", "G6,AUX", "G6,AUX"}},  // one list for all
  };
  for (const Case& k : cases) {
    sim::Options options;
    QString error;
    ASSERT_TRUE(sim::ParseCommandLine({"/EQ:QX7300,QX7300E,QX7300R", k.arg}, &options, &error)) << error.toStdString();
    // Stops the test here on a wrong count, since the loop below indexes three instruments.
    ASSERT_EQ(options.server.instruments.size(), 3);
    for (int i = 0; i < 3; ++i) {
      // Holds for an empty list as well: a list given as empty still counts as given.
      EXPECT_TRUE(options.server.instruments[i].hasOptions);
      EXPECT_EQ(options.server.instruments[i].options, k.options[i]) << k.arg.toStdString() << i;
    }
  }
}
