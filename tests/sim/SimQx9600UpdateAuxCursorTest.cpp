// QXSim's QX9600 answers for the update rate and mode, waveform output,
// identification, AUX input, communication and cursor commands.
#include <gtest/gtest.h>

#include "SimHarness.h"

namespace sim_qx9600_update_aux_cursor_test {

using simtest::Client;
using simtest::expectExchanges;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

namespace {

// Seven module codes are listed, and the queries below reach as far as ":SYST:ELEM7:SER?", so
// shortening the list can take away an element they address.
const QStringList kFull = {"/OPT:G7,DA20,MTR1,MTR2,DS",
                           "/MODULES:531901,531901,531901,531902,531902,531903,531903", "/STRICT"};

}  // namespace

// No setting is sent first, so the replies come from the state the simulator starts in; the values
// are not compared, only that there is one.
TEST(SimQx9600UpdateAuxCursor, EveryQueryOfTheGroupsIsKnown) {
  LoggedIn f("QX9607", kFull);
  // Ends the test here if the session did not start, before the client is used.
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  const QList<QByteArray> queries = {
      ":UPD:RATE?",         ":UPD:AUTO:TIM?",      ":UPD:MODE?",         ":UPD:METH?",          ":UPD:RESP?",
      ":UPD:TRIG:LEV?",     ":UPD:TRIG:MODE?",     ":UPD:TRIG:SLOP?",    ":UPD:TRIG:SOUR?",     ":WAV:FORM?",
      ":WAV:SRAT?",         ":WAV:TRAC?",          ":WAV:STAR?",         ":WAV:END?",           ":WAV:LENG?",
      ":HSP:STAT?",         ":SYST:ELEM7:SER?",    ":ACQ:STR:STAT?",     ":AUX8:NAME?",         ":AUX8:UNIT?",
      ":AUX8:SCAL?",        ":AUX8:AUTO?",         ":AUX8:RANG?",        ":AUX8:LSC:AVAL?",     ":AUX8:LSC:BVAL?",
      ":AUX8:LSC:CALC:P2Y?", ":AUX8:FILT:LINE?",   ":AUX8:TYPE?",        ":AUX8:FILT:NOIS?",    ":AUX8:PRAN?",
      ":COMM:HEAD?",        ":COMM:OVER?",         ":COMM:VERB?",        ":COMM:STAT?",         ":CURS:WAVE:STAT?",
      ":CURS:WAVE:PATH?",   ":CURS:WAVE:TRAC2?",   ":CURS:WAVE:POS2?",   ":CURS:WAVE:LINK?",    ":CURS:TREN:STAT?",
      ":CURS:TREN:TRAC2?",  ":CURS:TREN:POS2?",    ":CURS:TREN:LINK?",   ":CURS:BAR:STAT?",     ":CURS:BAR:POS2?",
      ":CURS:BAR:LINK?"};
  // EXPECT rather than ASSERT: one unknown header is reported by name and the remaining queries
  // still run.
  for (const QByteArray& q : queries) {
    EXPECT_FALSE(c.query(q).isEmpty()) << q.constData();
    // Asked inside the loop, so that an error is reported beside the query just sent.
    EXPECT_EQ(lastError(c), kNoError) << q.constData();
  }
}

TEST(SimQx9600UpdateAuxCursor, SetsAnswerInTheInstrumentsReplyForms) {
  LoggedIn f("QX9607", kFull);
  ASSERT_TRUE(f.started);
  // Command, query, expected reply. Keywords sent in lower case come back in upper case, and the
  // exponent form depends on the setting: the rate 20 reads "20.00E+00", while 10.0000 in PRAN
  // reads "1.0000E+01". A doubled quote inside a name stays doubled, and the trend cursor's trace
  // is a plain number where the wave cursor's is a name.
  expectExchanges(f.client, {
      {":UPD:RATE 20", ":UPD:RATE?", "20.00E+00"},
      {":UPD:MODE trig", ":UPD:MODE?", "TRIG"},
      {":UPD:TRIG:LEV 5.040000", ":UPD:TRIG:LEV?", "5.0400E+00"},
      {":UPD:TRIG:SOUR ext", ":UPD:TRIG:SOUR?", "EXT"},
      {":WAV:TRAC torq4", ":WAV:TRAC?", "TORQ4"},
      {":AUX3:NAME \"a\"\"b\"", ":AUX3:NAME?", "\"a\"\"b\""},
      {":AUX3:PRAN 10.0000,-1.5000", ":AUX3:PRAN?", "1.0000E+01,-1.5000E+00"},
      {":AUX3:LSC:CALC:P1X 2.5e+00", ":AUX3:LSC:CALC:P1X?", "2.5000E+00"},
      {":CURS:WAVE:PATH mid", ":CURS:WAVE:PATH?", "MID"},
      {":CURS:WAVE:TRAC1 aux2", ":CURS:WAVE:TRAC1?", "AUX2"},
      {":CURS:TREN:TRAC2 16", ":CURS:TREN:TRAC2?", "16"},
  });
}

}  // namespace sim_qx9600_update_aux_cursor_test
