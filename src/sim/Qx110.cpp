/*
 * Gives an instrument its setting commands by registering header patterns with parsers on a
 * qx7300::Model. A parser checks the arguments against the options, element count and settings the
 * model has at that moment, and either returns false or writes the text to be stored as the reply.
 * Some settings change others once they are stored: a crest factor moves the ranges, and a fixed
 * range switches auto ranging off. The settings are also noted in a shared list, which is filled
 * before it is handed to the memory panels.
 */
#include "sim/Qx110.h"

#include <memory>

#include "sim/Instrument.h"
#include "sim/Qx410Memory.h"
#include "sim/Qx7300Model.h"

// The QX110 and the QX130 series answer their own setting commands
// (":CONF:*", ":SAMP:RATE", ":DISPn:*", ":HARM:*", ":AOUT:CHANn", ":MATH:*",
// ":STOR:*") on the QX7300 profile's table language and store. Every header
// is stored under its canonical form; two-state settings answer "0" or "1".
namespace sim {
namespace {

using qx7300::Model;
using qx7300::Parse;
using qx7300::TokenValue;

bool crest6(const Model& m) { return m.value("CONF:CFAC", 0, "3") == "6"; }
int ext(const Model& m) { return m.option("EXT2") ? 2 : m.option("EXT1") ? 1 : 0; }
// DA12 is tested first, so it gives 12 even when DA4 or CMP is present too. A result of 0 closes
// the kDA gate.
int daChannels(const Model& m) {
  if (m.option("DA12")) return 12;
  return m.option("DA4") || m.option("CMP") ? 4 : 0;
}
const qx7300::Gate kHarm = [](const Model& m) { return m.option("HARM"); };
const qx7300::Gate kDA = [](const Model& m) { return daChannels(m) != 0; };

// The display functions: token and the areas (0x1, 0x2, 0x4) and D/A
// output (0x10) that offer it.
struct Function {
  const char* token;
  // One bit per place that offers the token: PF with 0x32 has the bits 0x2 and 0x10 but not 0x1 or
  // 0x4, so one display area and the D/A output offer it.
  int mask;
};
const Function kNormal[] = {{"V", 0x37},   {"A", 0x37},    {"W", 0x37},    {"VA", 0x31},  {"VAR", 0x31},
                            {"PF", 0x32},  {"DEGR", 0x32}, {"VHZ", 0x34},  {"AHZ", 0x34}, {"WH", 0x34},
                            {"WHP", 0x34}, {"WHM", 0x34},  {"AH", 0x34},   {"AHP", 0x34}, {"AHM", 0x34},
                            {"VPK", 0x34}, {"APK", 0x34},  {"TIME", 0x21}, {"MATH", 0x34}};
const Function kHarmonic[] = {{"V", 0x27},    {"A", 0x27},    {"W", 0x27},    {"PF", 0x22},   {"VHZ", 0x24},
                              {"AHZ", 0x24},  {"VTHD", 0x22}, {"ATHD", 0x22}, {"VCON", 0x22}, {"ACON", 0x22},
                              {"WCON", 0x22}, {"VDEG", 0x22}, {"ADEG", 0x22}, {"ORD", 0x01}};

template <std::size_t N>
QList<QByteArray> Tokens(const Function (&rows)[N], int bit) {
  // A row is taken when it shares at least one bit with `bit`, which may combine several places:
  // 0x7 takes whatever some display area offers. From the normal table, 0x10 leaves out just TIME
  // (0x21).
  QList<QByteArray> out;
  for (const Function& f : rows)
    if (f.mask & bit) out << f.token;
  return out;
}

// Ranges by crest factor: voltage; direct current; sensor ranges of "EXT1"
// and "EXT2".
const QList<QByteArray> kVoltage3 = {"15.0E+00", "30.0E+00", "60.0E+00", "150.0E+00", "300.0E+00", "600.0E+00"};
// The lists for crest factors 3 and 6 match row for row, the second holding half the value: row 5
// is 600 V or 300 V. The crest factor change relies on this, so a row added to one list needs its
// partner at the same index in the other.
const QList<QByteArray> kVoltage6 = {"7.5E+00", "15.0E+00", "30.0E+00", "75.0E+00", "150.0E+00", "300.0E+00"};
const QList<QByteArray> kCurrent3 = {"0.005E+00", "0.010E+00", "0.020E+00", "0.050E+00", "0.100E+00",  "0.200E+00",
                                     "0.500E+00", "1.000E+00", "2.000E+00", "5.000E+00", "10.000E+00", "20.000E+00"};
const QList<QByteArray> kCurrent6 = {"2.5E-03",   "0.005E+00", "0.010E+00", "0.025E+00", "0.050E+00", "0.100E+00",
                                     "0.250E+00", "0.5E+00",   "1.0E+00",   "2.5E+00",   "5.0E+00",   "10.0E+00"};
const QList<QByteArray> kExt1_3 = {"2.5E+00", "5.0E+00", "10.0E+00"};
const QList<QByteArray> kExt1_6 = {"1.25E+00", "2.5E+00", "5.0E+00"};
const QList<QByteArray> kExt2_3 = {"50.0E-03", "100.0E-03", "200.0E-03"};
const QList<QByteArray> kExt2_6 = {"25.0E-03", "50.0E-03", "100.0E-03"};

QList<QByteArray> sensorRows(const Model& m) {
  if (ext(m) == 1) return crest6(m) ? kExt1_6 : kExt1_3;
  if (ext(m) == 2) return crest6(m) ? kExt2_6 : kExt2_3;
  return {};
}

// One word of a list, with the words of the list as the instrument answers them.
Parse oneOf(QList<QByteArray> (*rows)(const Model&)) {
  return [rows](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != 1) return false;
    // The list is asked for at each command, because its rows follow the crest factor in force.
    // The reply is the list's spelling of the range, not the client's.
    const QList<QByteArray> list = rows(m);
    const int row = qx7300::RowOf(list, cmd.args[0].trimmed().toUpper());
    if (row < 0) return false;
    *reply = list[row];
    return true;
  };
}

// "<token>,<element>": a token of the list and an element of the instrument.
Parse tokenAndElement(std::function<QList<QByteArray>(const Model&)> tokens) {
  return [tokens](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != 2) return false;
    const QByteArray token = cmd.args[0].trimmed().toUpper();
    bool ok = false;
    // toInt leaves ok false for text that is no integer, and a valid element runs from 1 to the
    // element count. On an instrument with two elements, "v, 2" is stored as "V,2".
    const int element = cmd.args[1].trimmed().toInt(&ok);
    if (!tokens(m).contains(token) || !ok || element < 1 || element > m.elements()) return false;
    *reply = token + "," + QByteArray::number(element);
    return true;
  };
}

QList<QByteArray> wirings(const Model& m) {
  // P1W2 is offered at every element count, so the fallback of CONF:WIR holds for each model. Two
  // elements give three wirings, three elements give five.
  QList<QByteArray> out = {"P1W2"};
  if (m.elements() >= 2)
    out << "P1W3"
        << "P3W3";
  if (m.elements() >= 3)
    out << "P3W4"
        << "V3A3";
  return out;
}

void installSettings(Model& m, const StoredList& stored) {
  // Registers a setting and notes it in the stored list in one step. The lambda's copy of `stored`
  // refers to the same list, so InstallMemoryPanels receives these entries. A setting registered
  // directly through qx7300::Register has to be appended by hand, as DISP#:FUNC and CONF:CFAC are.
  const auto plain = [stored](Model& mm, const QByteArray& pattern, const QByteArray& fallback, Parse parse,
                              qx7300::Gate gate = {}) {
    qx7300::AddPlain(mm, pattern, fallback, std::move(parse), std::move(gate));
    stored->append({pattern, {}, fallback});
  };
  // `node` is the position, counted from 0, of the header word that carries the index: 3 for
  // "CONF:SCAL:PT:ELEM#", 0 for "DISP#:ELEM". `max` is a function, so the highest index can follow
  // the instrument's elements and options.
  const auto indexed = [stored](Model& mm, const QByteArray& pattern, int node, qx7300::Count max,
                                const QByteArray& fallback, Parse parse, qx7300::Gate gate = {}) {
    qx7300::AddIndexed(mm, pattern, node, max, fallback, std::move(parse), std::move(gate));
    stored->append({pattern, max, fallback});
  };
  const qx7300::Count elements = [](const Model& mm) { return mm.elements(); };

  // Setup.
  plain(m, "CONF:MODE", "RMS", TokenValue(QList<QByteArray>{"RMS", "VME", "DC"}));
  plain(m, "CONF:WIR", "P1W2", TokenValue(qx7300::Tokens(wirings)));
  // The rate is set with its reply token followed by the unit "S".
  const QList<QByteArray> rates = {"0.10E+00", "0.25E+00", "0.50E+00", "1.00E+00", "2.00E+00", "5.00E+00"};
  plain(m, "SAMP:RATE", "0.25E+00", [rates](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != 1) return false;
    QByteArray word = cmd.args[0].trimmed().toUpper();
    if (!word.endsWith('S')) return false;
    // "0.25E+00S" loses its last character and is looked up as "0.25E+00"; the stored reply has no
    // unit. Without the S the command is refused, even if the number is in the list.
    word.chop(1);
    const int row = qx7300::RowOf(rates, word);
    if (row < 0) return false;
    *reply = rates[row];
    return true;
  });
  plain(m, "CONF:SYNC", "VOLT", TokenValue(QList<QByteArray>{"VOLT", "CURR", "OFF"}));
  plain(m, "MATH:TYPE", "CFAC", TokenValue(QList<QByteArray>{"EFF", "CFAC", "ARIT", "AVER"}));
  plain(m, "MATH:ARIT", "ADD", TokenValue(QList<QByteArray>{"ADD", "SUB", "MUL", "DIV", "DIVA", "DIVB"}));
  plain(m, "MATH:CFAC", "V,1", tokenAndElement([](const Model&) { return QList<QByteArray>{"V", "A"}; }));
  plain(m, "MATH:AVER", "W,1", [](const Model& mm, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != 2 || cmd.args[0].trimmed().toUpper() != "W") return false;
    const QByteArray of = cmd.args[1].trimmed().toUpper();
    bool ok = false;
    const int element = of.toInt(&ok);
    // SIGM is handled before the number check, since toInt fails on it; with a single element it
    // falls through and is refused.
    if (of == "SIGM" && mm.elements() >= 2) return *reply = "W,SIGM", true;
    if (!ok || element < 1 || element > mm.elements()) return false;
    *reply = "W," + QByteArray::number(element);
    return true;
  });
  plain(m, "CONF:MHOL:STAT", "0", qx7300::BoolValue());

  // Averaging: type and count in one command.
  plain(m, "CONF:AVER:STAT", "0", qx7300::BoolValue());
  plain(m, "CONF:AVER:TYPE", "EXP,8", [](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != 2) return false;
    const QByteArray type = cmd.args[0].trimmed().toUpper();
    const QByteArray count = cmd.args[1].trimmed();
    // The count is compared as text, so "016" is refused although it equals 16.
    if ((type != "LIN" && type != "EXP") || !QList<QByteArray>{"8", "16", "32", "64"}.contains(count)) return false;
    *reply = type + "," + count;
    return true;
  });

  // Filters, scaling.
  plain(m, "CONF:LFIL", "0", qx7300::BoolValue());
  plain(m, "CONF:FILT", "0", qx7300::BoolValue());
  plain(m, "CONF:SCAL:STAT", "0", qx7300::BoolValue());
  const Parse ratio = qx7300::RealValue("%.4E", 0.001, 9999.0);
  for (const char* kind : {"PT", "CT", "SFAC"})
    indexed(m, QByteArray("CONF:SCAL:") + kind + ":ELEM#", 3, elements, "1.0000E+00", ratio);
  indexed(m, "CONF:CURR:ESC:ELEM#", 3, elements, "1.0000E+00", ratio);

  // Display: three areas; the functions follow the harmonic mode.
  plain(m, "HARM:STAT", "0", qx7300::BoolValue(), kHarm);
  const qx7300::Count three = [](const Model&) { return 3; };
  qx7300::Setting function;
  function.pattern = "DISP#:FUNC";
  function.indexNode = 0;
  function.maxIndex = three;
  function.fallback = "V";
  function.parse = [](const Model& mm, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != 1) return false;
    const QByteArray word = cmd.args[0].trimmed().toUpper();
    // Both tables' tokens: the instrument checks the area when it shows it.
    const bool harmonic = mm.value("HARM:STAT", 0, "0") == "1";
    // The table follows the harmonic mode at the time of the command: VTHD passes while HARM:STAT
    // is "1", VA while it is "0". The mask 0x7 joins the three areas.
    const QList<QByteArray> tokens = harmonic ? Tokens(kHarmonic, 0x7) : Tokens(kNormal, 0x7);
    if (!tokens.contains(word)) return false;
    *reply = word;
    return true;
  };
  qx7300::Register(m, function);
  stored->append({"DISP#:FUNC", three, "V"});
  const Parse element = [](const Model& mm, const ScpiCommand& cmd, QByteArray* reply) {
    bool ok = false;
    const int e = cmd.args.size() == 1 ? cmd.args[0].trimmed().toInt(&ok) : 0;
    if (!ok || e < 1 || e > mm.elements()) return false;
    *reply = QByteArray::number(e);
    return true;
  };
  indexed(m, "DISP#:ELEM", 0, three, "1", element);
  plain(m, "HARM:DISP:ORD", "1", qx7300::IntValue(1, 50), kHarm);
  // Display mode and resolution are the instrument's, set through display 1.
  const qx7300::Count one = [](const Model&) { return 1; };
  indexed(m, "DISP#:MODE", 0, one, "VAL", TokenValue(QList<QByteArray>{"VAL", "RANG", "ESC"}));
  indexed(m, "DISP#:RES", 0, one, "HIGH", TokenValue(QList<QByteArray>{"HIGH", "LOW"}));

  // Memory store settings.
  plain(m, "STOR:STAT", "0", qx7300::BoolValue());
  plain(m, "STOR:INT", "0,0,0", qx7300::TimeValue());

  // Harmonics.
  plain(m, "HARM:ELEM", "1", element, kHarm);
  // 0x3f shares a bit with every row of kHarmonic, so all its tokens are accepted here, ORD
  // included.
  plain(m, "HARM:SYNC", "V,1", tokenAndElement([](const Model&) { return Tokens(kHarmonic, 0x3f); }), kHarm);
  plain(m, "HARM:THD", "IEC", TokenValue(QList<QByteArray>{"IEC", "CSA"}), kHarm);

  // D/A output.
  plain(m, "AOUT:IRT", "1,0,0", qx7300::TimeValue());
  const qx7300::Count channels = daChannels;
  const Parse daItem = [](const Model& mm, const ScpiCommand& cmd, QByteArray* reply) {
    // OFF stands alone without an element; other items need a token with the 0x10 bit and an
    // element, such as "W,2".
    if (cmd.args.size() == 1 && cmd.args[0].trimmed().toUpper() == "OFF") return *reply = "OFF", true;
    return tokenAndElement([](const Model&) { return Tokens(kNormal, 0x10); })(mm, cmd, reply);
  };
  indexed(m, "AOUT:CHAN#", 1, channels, "OFF", daItem, kDA);

  // Crest factor and ranges; a fixed range ends auto ranging.
  // A new crest factor moves each range to the same row of its own list,
  // so that the instrument never holds a range the crest factor lacks.
  {
    qx7300::Setting crest;
    crest.pattern = "CONF:CFAC";
    crest.fallback = "3";
    crest.parse = qx7300::NumberToken({"3", "6"});
    crest.after = [](Model& model, int, const QByteArray& before, const QByteArray& reply) {
      // Setting the factor already in force must leave the ranges alone: a second move to 6 would
      // turn 300 V into 150 V.
      if ((before == "6") == (reply == "6")) return;
      const bool six = reply == "6";
      const auto moved = [](const QByteArray& word, const QList<QByteArray>& from, const QList<QByteArray>& to) {
        // The range is looked up in the list of the old factor and replaced by the same row of the
        // new one: from 3 to 6, 300 V in row 4 becomes 150 V; from 6 to 3, 300 V in row 5 becomes
        // 600 V. A word that is not in the old list stays as it is.
        const int row = qx7300::RowOf(from, word.trimmed().toUpper());
        return row < 0 ? word : to.value(row, word);
      };
      const QByteArray voltage = model.value("CONF:VOLT:RANG", 0, "600.0E+00");
      model.setValue("CONF:VOLT:RANG", 0, moved(voltage, six ? kVoltage3 : kVoltage6, six ? kVoltage6 : kVoltage3));
      const QByteArray current = model.value("CONF:CURR:RANG", 0, "20.000E+00");
      // A sensor range is stored behind "EXT,"; mid(4) strips that prefix for the lookup and it is
      // put back afterwards. With EXT1, going from 3 to 6 turns "EXT,10.0E+00" into "EXT,5.0E+00".
      if (current.startsWith("EXT,")) {
        const int e = ext(model);
        const QList<QByteArray>& three = e == 1 ? kExt1_3 : kExt2_3;
        const QList<QByteArray>& sixRows = e == 1 ? kExt1_6 : kExt2_6;
        model.setValue("CONF:CURR:RANG", 0, "EXT," + moved(current.mid(4), six ? three : sixRows, six ? sixRows : three));
      } else {
        model.setValue("CONF:CURR:RANG", 0, moved(current, six ? kCurrent3 : kCurrent6, six ? kCurrent6 : kCurrent3));
      }
    };
    qx7300::Register(m, crest);
    stored->append({"CONF:CFAC", {}, "3"});
  }
  const auto range = [stored](Model& mm, const QByteArray& pattern, const QByteArray& fallback, Parse parse,
                              const QByteArray& autoName) {
    qx7300::Setting s;
    s.pattern = pattern;
    s.fallback = fallback;
    s.parse = std::move(parse);
    s.after = [autoName](Model& model, int, const QByteArray&, const QByteArray&) { model.setValue(autoName, 0, "0"); };
    qx7300::Register(mm, s);
    stored->append({pattern, {}, fallback});
  };
  range(m, "CONF:VOLT:RANG", "600.0E+00", oneOf([](const Model& mm) { return crest6(mm) ? kVoltage6 : kVoltage3; }),
        "CONF:VOLT:AUTO");
  range(
      m, "CONF:CURR:RANG", "20.000E+00",
      [](const Model& mm, const ScpiCommand& cmd, QByteArray* reply) {
        QList<QByteArray> args = cmd.args;
        const bool sensor = args.size() == 2 && args[0].trimmed().toUpper() == "EXT";
        // After a leading EXT is removed, exactly one argument has to remain, so two arguments
        // without EXT are refused. EXT without a sensor option meets an empty list and is refused
        // too.
        if (sensor) args.removeFirst();
        if (args.size() != 1) return false;
        const QList<QByteArray> rows = sensor ? sensorRows(mm) : crest6(mm) ? kCurrent6 : kCurrent3;
        const int row = qx7300::RowOf(rows, args[0].trimmed().toUpper());
        if (row < 0) return false;
        *reply = sensor ? "EXT," + rows[row] : rows[row];
        return true;
      },
      "CONF:CURR:AUTO");
  plain(m, "CONF:VOLT:AUTO", "0", qx7300::BoolValue());
  plain(m, "CONF:CURR:AUTO", "0", qx7300::BoolValue());
}

}  // namespace

void InstallQx110(Instrument& instrument) {
  auto model = std::make_shared<Model>(instrument);
  // The hook's copy of the shared pointer keeps the model alive after this function returns, for
  // as long as the instrument holds the hook.
  instrument.addResetHook([model] { model->reset(); });
  auto stored = std::make_shared<QList<StoredSetting>>();
  installSettings(*model, stored);
  InstallMemoryPanels(*model, stored);
}

}  // namespace sim
