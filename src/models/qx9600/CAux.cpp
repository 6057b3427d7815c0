/*
 * Reads and sends the settings of the auxiliary inputs and stores them in a settings file. Each
 * setting is a constant that joins its command formats, error names and record fields, and
 * groups::Query and groups::Set carry it out. Most setters go through SetEach, which turns index 0
 * into one send per input, while the calculation points have their own query loop in QueryPoints.
 * Load and Save run the same settings in a fixed order inside groups::Guard. Commands number
 * inputs from 1 and Channels from 0, so the code shifts by one between them.
 */
#include "models/qx9600/CAux.h"

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/IniValues.h"
#include "models/common/SettingLimits.h"

namespace qx9600 {

namespace {

using groups::Ctx;
using groups::Setting;

// In this and the next three lists the position is the number kept in the Channel, so Range 2 is
// the "5V" entry. Reordering a list would change the meaning of stored records and settings files.
const groups::Token kRangeTokens[] = {
    {"1.0E+00", "1V"}, {"2.0E+00", "2V"}, {"5.0E+00", "5V"}, {"10.0E+00", "10V"}, {"20.0E+00", "20V"}};
const groups::Token kLineFilterTokens[] = {
    {"OFF", "OFF"}, {"100.0E+00", "100Hz"}, {"500.0E+00", "500Hz"}, {"1.0E+03", "1kHz"}};
const groups::Token kTypeTokens[] = {{"ANAL", "Analog"}, {"PULS", "Pulse"}};
const groups::Token kNoiseFilterTokens[] = {
    {"OFF", "OFF"}, {"10.0E+03", "10kHz"}, {"100.0E+03", "100kHz"}, {"1.00E+06", "1MHz"}};
// The position is also the index into Channel::Calculate, for queries and sets alike.
const char* const kPoints[] = {"P1X", "P1Y", "P2X", "P2Y"};

bool HasAux(const CEquipment& eq) { return eq.IsAuxEnable(); }
// The record parameter is there only to fit the signature of maxOf; the limit comes from the
// instrument.
int Inputs(const CEquipment& eq, const CAux&) { return eq.GetAuxNum(); }

// Takes a position from 0, so input n is At(r, n - 1); the range must be checked before the call.
CAux::Channel& At(CAux& r, int entry) { return r.Channels[static_cast<std::size_t>(entry)]; }

// Gives a setting the parts common to all inputs: the AUX gate, the index limit and the two-colon
// error. It takes a single field; a setting that needs more, or another error text, changes the
// returned value.
Setting<CAux> Row(const char* queryName, const char* setName, const char* query, const char* set,
                  groups::Field<CAux> field) {
  return {.queryName = queryName,
          .setName = setName,
          .query = query,
          .set = set,
          .fields = {field},
          .index = {.maxOf = Inputs},
          .gate = HasAux,
          .setError = "::Error"};
}

using groups::ChoiceField;
using groups::RealField;
using groups::TextField;

const Setting<CAux> kName = Row("QueryName", "SetName", ":AUX%d:NAME?", ":AUX%d:NAME %s",
                                TextField<CAux>([](CAux& r, int k) -> QString& { return At(r, k).Name; }, "Name"));
const Setting<CAux> kUnit = Row("QueryUnit", "SetUnit", ":AUX%d:UNIT?", ":AUX%d:UNIT %s",
                                TextField<CAux>([](CAux& r, int k) -> QString& { return At(r, k).Unit; }, "Unit"));
// Four decimals are sent, so 1.23456 goes out as 1.2346.
const Setting<CAux> kScaling =
    Row("QueryScaling", "SetScaling", ":AUX%d:SCAL?", ":AUX%d:SCAL %.4f",
        groups::Limited(RealField<CAux>([](CAux& r, int k) -> double& { return At(r, k).Scaling; }, "Scaling"),
                            models::limits::kRatioLow, models::limits::kRatioHigh));
const Setting<CAux> kRange =
    Row("QueryRange", "SetRange", ":AUX%d:RANG?", ":AUX%d:RANG %s",
        ChoiceField<CAux>([](CAux& r, int k) -> int& { return At(r, k).Range; }, kRangeTokens, "Range"));
// The %e format keeps seven significant digits: 1234.5678 is sent as 1.234568e+03.
const Setting<CAux> kAvalue = Row(
    "QueryAvalue", "SetAvalue", ":AUX%d:LSC:AVAL?", ":AUX%d:LSC:AVAL %e",
    groups::Limited(RealField<CAux>([](CAux& r, int k) -> double& { return At(r, k).Avalue; }, "Avalue"), -1e6, 1e6));
const Setting<CAux> kBvalue = Row(
    "QueryBvalue", "SetBvalue", ":AUX%d:LSC:BVAL?", ":AUX%d:LSC:BVAL %e",
    groups::Limited(RealField<CAux>([](CAux& r, int k) -> double& { return At(r, k).Bvalue; }, "Bvalue"), -1e6, 1e6));
const Setting<CAux> kLineFilter =
    Row("QueryLineFilter", "SetLineFilter", ":AUX%d:FILT:LINE?", ":AUX%d:FILT:LINE %s",
        ChoiceField<CAux>([](CAux& r, int k) -> int& { return At(r, k).FilterLine; }, kLineFilterTokens, "FilterLine"));
const Setting<CAux> kNoiseFilter = Row(
    "QueryNoiseFilter", "SetNoiseFilter", ":AUX%d:FILT:NOIS?", ":AUX%d:FILT:NOIS %s",
    ChoiceField<CAux>([](CAux& r, int k) -> int& { return At(r, k).FilterNoise; }, kNoiseFilterTokens, "FilterNoise"));
// A failed type on one input names itself with one colon, on all inputs
// with two.
const Setting<CAux> kTypeAll =
    Row("QueryType", "SetType", ":AUX%d:TYPE?", ":AUX%d:TYPE %s",
        ChoiceField<CAux>([](CAux& r, int k) -> int& { return At(r, k).Type; }, kTypeTokens, "Type"));
// A copy of kTypeAll, which must stay above it: constants in one source file are initialised in
// the order of their definitions.
const Setting<CAux> kTypeOne = [] {
  Setting<CAux> s = kTypeAll;
  s.setError = ":Error";
  return s;
}();
const Setting<CAux> kPulseRange = [] {
  // The instrument takes either end from -10000000 to 10000000.
  constexpr double kLimit = 10000000.0;
  Setting<CAux> s =
      Row("QueryPulseRange", "SetPulseRange", ":AUX%d:PRAN?", ":AUX%d:PRAN %.4f,%.4f",
          groups::Limited(
              RealField<CAux>([](CAux& r, int k) -> double& { return At(r, k).PulseRangeUpper; }, "PulseRangeUpper"),
              -kLimit, kLimit));
  // Lower is added after upper because the fields fill the two %.4f in order. Swapping them would
  // swap the ends in the command.
  s.fields.push_back(groups::Limited(
      RealField<CAux>([](CAux& r, int k) -> double& { return At(r, k).PulseRangeLower; }, "PulseRangeLower"), -kLimit,
      kLimit));
  s.form = groups::Form::List;
  return s;
}();

// Auto range: only the instrument's own "ON"/"1" and "OFF"/"0" name a state.
const Setting<CAux> kAuto = [] {
  Setting<CAux> s = Row("QueryAuto", "SetAuto", ":AUX%d:AUTO?", ":AUX%d:AUTO %s",
                        groups::OnOffField<CAux>([](CAux& r, int k) -> int& { return At(r, k).Auto; }));
  s.parse = [](const Ctx&, CAux& r, int entry, const QString& reply) {
    At(r, entry).Auto = groups::ReplyExactOnOff(reply, groups::Around::Kept);
    return 0;
  };
  // The range follows the auto state; an input left on a fixed range gets
  // the range it now shows sent once more, so that it stays there.
  s.readBack = [](const Ctx& c, CAux& r, int index) {
    // The range has to be read before the last step, since that step sends whatever Range the
    // record then holds. Naming kAuto in its own initialiser is fine here, as the lambda runs only
    // once a set is made.
    groups::Query(c, r, kAuto, index);
    groups::Query(c, r, kRange, index);
    // Index 0 is tested first because it names no single input, and At would be asked for position
    // -1.
    if (index != 0 && At(r, index - 1).Auto == 0) groups::Set(c, r, kRange, index);
  };
  return s;
}();

// The four calculation points: one query each, one set for all four.
void QueryPoints(const Ctx& c, CAux& r, int index) {
  if (!HasAux(c.eq)) return;
  const int count = c.eq.GetAuxNum();
  if (index < 0 || index > count) groups::Throw("QueryCalculate", "::Parameter Error");
  // Index 0 runs from 1 to count, index 3 from 3 to 3; with a count of 0 the loop does not run at
  // all.
  for (int n = index == 0 ? 1 : index; n <= (index == 0 ? count : index); ++n) {
    for (std::size_t k = 0; k < std::size(kPoints); ++k) {
      QString reply;
      // For n = 2 and k = 1 the command is ":AUX2:LSC:CALC:P1Y?".
      const QString command = groups::FormatCommand(":AUX%d:LSC:CALC:%s?", {n, kPoints[k]});
      if (c.eq.Query(c.id, command, reply) != 0) groups::Throw("QueryCalculate", "::Error");
      At(r, n - 1).Calculate[k] = groups::ReplyFinite(reply);
    }
  }
}

const Setting<CAux> kCalculate = [] {
  // Both formats are null because the commands function below builds the texts and QueryPoints
  // does the reading. The field for the first point fills the place Row requires; the other three
  // are reached only through those functions.
  Setting<CAux> s = Row("QueryCalculate", "SetCalculate", nullptr, nullptr,
                        RealField<CAux>([](CAux& r, int k) -> double& { return At(r, k).Calculate[0]; }));
  // Needs an index of at least 1, as it reads At(r, index - 1). SetEach sees to that by splitting
  // index 0 into single inputs. The four values are checked in a loop of their own, before the
  // first command is built.
  s.commands = [](const Ctx&, CAux& r, int index) {
    std::vector<QString> out;
    // A point beyond the instrument's range: none of the four is sent.
    for (std::size_t k = 0; k < std::size(kPoints); ++k)
      groups::CheckReal("SetCalculate", "Calculate", At(r, index - 1).Calculate[k], models::limits::kCalcPointLow,
                        models::limits::kCalcPointHigh);
    for (std::size_t k = 0; k < std::size(kPoints); ++k)
      out.push_back(groups::FormatCommand(":AUX%d:LSC:CALC:%s %e", {index, kPoints[k], At(r, index - 1).Calculate[k]}));
    return out;
  };
  s.readBack = QueryPoints;
  return s;
}();

// Sends input after input, each read back before the next is sent.
int SetEach(const Ctx& c, CAux& r, const Setting<CAux>& s, int index, const char* skipFor = nullptr) {
  if (!HasAux(c.eq)) return 0;
  const int count = c.eq.GetAuxNum();
  if (index < 0 || index > count) groups::Throw(s.setName, "::Parameter Error");
  if (index != 0) return groups::Set(c, r, s, index, skipFor);
  for (int n = 1; n <= count; ++n) groups::Set(c, r, s, n, skipFor);
  return 0;
}

// The two settings differ only in their error text. For index 0 the inputs are still sent one at a
// time, but each of them uses the two-colon form.
int SetTypeOf(const Ctx& c, CAux& r, int index, const char* skipFor) {
  return index == 0 ? SetEach(c, r, kTypeAll, 0, skipFor) : SetEach(c, r, kTypeOne, index, skipFor);
}

// Texts in the file keep double quotes doubled.
struct DoubledQuotes {
  // Undoes the doubling of Write: a"b is stored as a""b and read as a"b again.
  static void Read(const QString& text, QString& value) {
    value = text;
    value.replace(QLatin1String("\"\""), QLatin1String("\""));
  }
  static QString Write(const QString& value) {
    // Works on a copy, since replace changes the string it is called on and the record must keep
    // its single quotes.
    QString text = value;
    return KeepEnclosingQuotes(text.replace(QLatin1String("\""), QLatin1String("\"\"")));
  }
};

// One list serves both directions: IO is the FieldWriter when saving and the FieldReader when
// loading, so keys and defaults cannot drift apart. A renamed key no longer finds its value in
// files written earlier. The caller must keep inputs within kInputs, because At is called for each
// position below it.
template <class IO>
void AuxIniFields(IO& io, CAux& r, int inputs) {
  for (int k = 0; k < inputs; ++k) {
    CAux::Channel& ch = At(r, k);
    io.template Value<DoubledQuotes>({"Name", k}, ch.Name, "");
    io.template Value<DoubledQuotes>({"Unit", k}, ch.Unit, "");
    // Reals are written with %f, six decimals, so a smaller fraction does not survive the file.
    io.Real({"Scaling", k}, ch.Scaling, "0.0", "%f");
    io.Int({"Type", k}, ch.Type, 0);
    io.Int({"Auto", k}, ch.Auto, 0);
    io.Int({"Range", k}, ch.Range, 0);
    io.Real({"Avalue", k}, ch.Avalue, "0.0", "%f");
    io.Real({"Bvalue", k}, ch.Bvalue, "0.0", "%f");
    // The key holds the point first and the input second: P1Y (1) of input 3 (position 2) is
    // "Calculate12".
    for (std::size_t p = 0; p < ch.Calculate.size(); ++p)
      io.Real({QStringLiteral("Calculate%1").arg(p) + QString::number(k)}, ch.Calculate[p], "0.0", "%f");
    io.Real({"PulseRangeUpper", k}, ch.PulseRangeUpper, "0.0", "%f");
    io.Real({"PulseRangeLower", k}, ch.PulseRangeLower, "0.0", "%f");
    io.Int({"FilterLine", k}, ch.FilterLine, 0);
    io.Int({"FilterNoise", k}, ch.FilterNoise, 0);
  }
}

// Passed on reading only; EquipmentToFile gives no sizes.
constexpr inifields::TextSizes kFileSizes{.text = 260, .real = 200};

}  // namespace

int CAux::QueryName(CEquipment& eq, int id, int index) { return groups::Query(Ctx(eq, id), *this, kName, index); }
int CAux::SetName(CEquipment& eq, int id, int index) { return SetEach(Ctx(eq, id), *this, kName, index); }
int CAux::QueryUnit(CEquipment& eq, int id, int index) { return groups::Query(Ctx(eq, id), *this, kUnit, index); }
int CAux::SetUnit(CEquipment& eq, int id, int index) { return SetEach(Ctx(eq, id), *this, kUnit, index); }
int CAux::QueryScaling(CEquipment& eq, int id, int index) { return groups::Query(Ctx(eq, id), *this, kScaling, index); }
int CAux::SetScaling(CEquipment& eq, int id, int index) { return SetEach(Ctx(eq, id), *this, kScaling, index); }
int CAux::QueryAuto(CEquipment& eq, int id, int index) { return groups::Query(Ctx(eq, id), *this, kAuto, index); }
// Index 0 goes to groups::Set as it is, not split into inputs as SetEach does; SetRange and the
// auto and range steps of Save work the same way.
int CAux::SetAuto(CEquipment& eq, int id, int index) { return groups::Set(Ctx(eq, id), *this, kAuto, index); }
int CAux::QueryRange(CEquipment& eq, int id, int index) { return groups::Query(Ctx(eq, id), *this, kRange, index); }
int CAux::SetRange(CEquipment& eq, int id, int index) { return groups::Set(Ctx(eq, id), *this, kRange, index); }
int CAux::QueryAvalue(CEquipment& eq, int id, int index) { return groups::Query(Ctx(eq, id), *this, kAvalue, index); }
int CAux::SetAvalue(CEquipment& eq, int id, int index) { return SetEach(Ctx(eq, id), *this, kAvalue, index); }
int CAux::QueryBvalue(CEquipment& eq, int id, int index) { return groups::Query(Ctx(eq, id), *this, kBvalue, index); }
int CAux::SetBvalue(CEquipment& eq, int id, int index) { return SetEach(Ctx(eq, id), *this, kBvalue, index); }
// Calls QueryPoints itself because kCalculate has no query format for groups::Query to use.
int CAux::QueryCalculate(CEquipment& eq, int id, int index) {
  QueryPoints(Ctx(eq, id), *this, index);
  return 0;
}
int CAux::SetCalculate(CEquipment& eq, int id, int index) { return SetEach(Ctx(eq, id), *this, kCalculate, index); }
int CAux::QueryLineFilter(CEquipment& eq, int id, int index) {
  return groups::Query(Ctx(eq, id), *this, kLineFilter, index);
}
int CAux::SetLineFilter(CEquipment& eq, int id, int index) { return SetEach(Ctx(eq, id), *this, kLineFilter, index); }
// Either type setting would do for a query, as they differ only in the error text of a set.
int CAux::QueryType(CEquipment& eq, int id, int index) { return groups::Query(Ctx(eq, id), *this, kTypeAll, index); }
int CAux::SetType(CEquipment& eq, int id, int index) { return SetTypeOf(Ctx(eq, id), *this, index, nullptr); }
int CAux::QueryNoiseFilter(CEquipment& eq, int id, int index) {
  return groups::Query(Ctx(eq, id), *this, kNoiseFilter, index);
}
int CAux::SetNoiseFilter(CEquipment& eq, int id, int index) { return SetEach(Ctx(eq, id), *this, kNoiseFilter, index); }
int CAux::QueryPulseRange(CEquipment& eq, int id, int index) {
  return groups::Query(Ctx(eq, id), *this, kPulseRange, index);
}
int CAux::SetPulseRange(CEquipment& eq, int id, int index) { return SetEach(Ctx(eq, id), *this, kPulseRange, index); }

// Goes through the inputs one by one and reads everything about one before the next. An exception
// ends the whole load, and what was read up to then stays in Channels. The points are read between
// the two lists because they need QueryPoints.
int CAux::Load(CEquipment& eq, int id) {
  const Ctx c(eq, id);
  return groups::Guard(CAux::kClassName, "Load", groups::Post::Yes, [&] {
    for (int n = 1; n <= eq.GetAuxNum(); ++n) {
      for (const Setting<CAux>* s : {&kName, &kUnit, &kScaling, &kAuto, &kRange, &kAvalue, &kBvalue})
        groups::Query(c, *this, *s, n);
      QueryPoints(c, *this, n);
      for (const Setting<CAux>* s : {&kLineFilter, &kTypeAll, &kNoiseFilter, &kPulseRange})
        groups::Query(c, *this, *s, n);
    }
  });
}

int CAux::Save(CEquipment& eq, int id, int index, std::uint64_t mask) {
  const Ctx c(eq, id);
  return groups::Guard(CAux::kClassName, "Save", groups::Post::Yes, [&] {
    // A null setting marks the type step, whose setting depends on the index and is chosen by
    // SetTypeOf.
    struct Step {
      std::uint64_t bits;
      const Setting<CAux>* setting;
      bool each;  // input after input
    };
    // The rows are sent from first to last, whatever the value of their bits: unit (0x10) goes
    // before scaling (0x8). Where a row has several bits, one of them sends the whole group, so
    // mask 0x1010 sends the unit and then all four calculation points.
    const Step steps[] = {{0x4, &kName, true},         {0x10, &kUnit, true},          {0x8, &kScaling, true},
                          {0x20, nullptr, true},       {0x40, &kAuto, false},         {0x80, &kRange, false},
                          {0x100, &kLineFilter, true}, {0x400, &kAvalue, true},       {0x800, &kBvalue, true},
                          {0xF000, &kCalculate, true}, {0x30000, &kPulseRange, true}, {0x200, &kNoiseFilter, true}};
    for (const Step& step : steps) {
      if ((mask & step.bits) == 0) continue;
      if (step.setting == nullptr) {
        SetTypeOf(c, *this, index, CAux::kClassName);
      } else if (step.each) {
        SetEach(c, *this, *step.setting, index, CAux::kClassName);
      } else {
        groups::Set(c, *this, *step.setting, index, CAux::kClassName);
      }
    }
  });
}

void CAux::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  const int inputs = eq.GetAuxNum();
  // Only as many inputs as the instrument reports are written, not all of Channels.
  groups::ToFile("CAux", eq.IsAuxEnable(), "Not -AUX", file, section, map,
                 [this, inputs](inifields::FieldWriter& io) { AuxIniFields(io, *this, inputs); });
}

void CAux::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  const int inputs = eq.GetAuxNum();
  groups::FromFile(
      "CAux", eq.IsAuxEnable(), "Not -AUX", file, section,
      [this, inputs](inifields::FieldReader& io) { AuxIniFields(io, *this, inputs); }, kFileSizes);
}

}  // namespace qx9600
