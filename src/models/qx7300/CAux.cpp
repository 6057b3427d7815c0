#include "models/qx7300/CAux.h"

#include <cmath>
#include <iterator>
#include <limits>

#include "core/IniFields.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/SetupBlock.h"
#include "models/qx7300/CEqQX7300.h"

namespace qx7300 {

namespace {

using R = AuxRecord;
using groups::Ctx;
using groups::Setting;

constexpr const char* kClass = CAux::kClassName;

const groups::Token kRangeTokens[] = {{"50.0E-03", "50mV"},   {"100.0E-03", "100mV"}, {"200.0E-03", "200mV"},
                                      {"500.0E-03", "500mV"}, {"1.00E+00", "1V"},     {"2.00E+00", "2V"},
                                      {"5.00E+00", "5V"},     {"10.00E+00", "10V"},   {"20.00E+00", "20V"}};
const groups::Token kLineFilterTokens[] = {{"OFF", "OFF"}, {"100.0E+00", "100Hz"}, {"1.0E+03", "1kHz"}};
constexpr int kRangeCount = 9;
constexpr int kLineFilterCount = 3;

bool HasAux(const CEquipment& eq) { return eq.IsAuxEnable(); }

const groups::Index<R> kInputs{.max = R::kInputCount};

// Every set of this group reports a failed send as "::Error".
Setting<R> Row(const char* queryName, const char* setName, const char* query, const char* set, groups::Field<R> field) {
  return {.queryName = queryName,
          .setName = setName,
          .query = query,
          .set = set,
          .fields = {field},
          .index = kInputs,
          .gate = HasAux,
          .setError = "::Error"};
}

const Setting<R> kName = Row("QueryName", "SetName", ":AUX%d:NAME?", ":AUX%d:NAME %s",
                             groups::TextField<R>([](R& r, int k) -> QString& { return r.Entries[k].Name; }, "Name"));
const Setting<R> kUnit = Row("QueryUnit", "SetUnit", ":AUX%d:UNIT?", ":AUX%d:UNIT %s",
                             groups::TextField<R>([](R& r, int k) -> QString& { return r.Entries[k].Unit; }, "Unit"));
const Setting<R> kScaling = Row("QueryScaling", "SetScaling", ":AUX%d:SCAL?", ":AUX%d:SCAL %.4f",
                                groups::RealField<R>([](R& r, int k) -> double& { return r.Entries[k].Scaling; }));
const Setting<R> kAuto = Row("QueryAuto", "SetAuto", ":AUX%d:AUTO?", ":AUX%d:AUTO %s",
                             groups::OnOffField<R>([](R& r, int k) -> int& { return r.Entries[k].Auto; }));
const Setting<R> kRange =
    Row("QueryRange", "SetRange", ":AUX%d:RANG?", ":AUX%d:RANG %s",
        groups::ChoiceField<R>([](R& r, int k) -> int& { return r.Entries[k].Range; }, kRangeTokens, "Range"));
const Setting<R> kAvalue = Row("QueryAvalue", "SetAvalue", ":AUX%d:LSC:AVAL?", ":AUX%d:LSC:AVAL %e",
                               groups::RealField<R>([](R& r, int k) -> double& { return r.Entries[k].Avalue; }));
const Setting<R> kBvalue = Row("QueryBvalue", "SetBvalue", ":AUX%d:LSC:BVAL?", ":AUX%d:LSC:BVAL %e",
                               groups::RealField<R>([](R& r, int k) -> double& { return r.Entries[k].Bvalue; }));

// A line-filter change moves the instrument's sampling clock: read it back
// into the computation group.
void RereadSampling(const Ctx& c, R&, int) {
  if (auto* model = dynamic_cast<CEqQX7300*>(&c.eq)) model->MeasureCalc.QuerySampling(c.eq, c.id);
}

Setting<R> LineFilterRow() {
  Setting<R> s = Row("QueryLineFilter", "SetLineFilter", ":AUX%d:FILT:LINE?", ":AUX%d:FILT:LINE %s",
                     groups::ChoiceField<R>([](R& r, int k) -> int& { return r.Entries[k].FilterLine; },
                                            kLineFilterTokens, "FilterLine"));
  s.after = RereadSampling;
  return s;
}
const Setting<R> kLineFilter = LineFilterRow();

// The two points of the linear-scale calculation: one command per
// coordinate, in the order P1X, P1Y, P2X, P2Y.
template <int P>
double& CalculateAt(R& r, int k) {
  return r.Entries[static_cast<std::size_t>(k)].Calculate[P];
}
const Setting<R> kCalculate[4] = {
    Row("QueryCalculate", "SetCalculate", ":AUX%d:LSC:CALC:P1X?", ":AUX%d:LSC:CALC:P1X %e",
        groups::RealField<R>(CalculateAt<0>)),
    Row("QueryCalculate", "SetCalculate", ":AUX%d:LSC:CALC:P1Y?", ":AUX%d:LSC:CALC:P1Y %e",
        groups::RealField<R>(CalculateAt<1>)),
    Row("QueryCalculate", "SetCalculate", ":AUX%d:LSC:CALC:P2X?", ":AUX%d:LSC:CALC:P2X %e",
        groups::RealField<R>(CalculateAt<2>)),
    Row("QueryCalculate", "SetCalculate", ":AUX%d:LSC:CALC:P2Y?", ":AUX%d:LSC:CALC:P2Y %e",
        groups::RealField<R>(CalculateAt<3>)),
};

void CheckIndex(const char* name, int index) {
  if (static_cast<unsigned>(index) > static_cast<unsigned>(R::kInputCount)) groups::Throw(name, "::Parameter Error");
}

int QueryPoints(const Ctx& c, R& r, int index) {
  if (!HasAux(c.eq)) return 0;
  CheckIndex("QueryCalculate", index);
  for (int aux = index == 0 ? 1 : index; aux <= (index == 0 ? R::kInputCount : index); ++aux) {
    for (const Setting<R>& point : kCalculate) groups::Query(c, r, point, aux);
  }
  return 0;
}

// Index 0: the four points of AUX1 are sent and read back, then those of
// AUX2.
int SetPoints(const Ctx& c, R& r, int index) {
  if (!HasAux(c.eq)) return 0;
  CheckIndex("SetCalculate", index);
  for (int aux = index == 0 ? 1 : index; aux <= (index == 0 ? R::kInputCount : index); ++aux) {
    const R::Entry& e = r.Entries[static_cast<std::size_t>(aux - 1)];
    for (std::size_t p = 0; p < std::size(kCalculate); ++p) {
      groups::Send(c.eq, c.id, groups::FormatCommand(kCalculate[p].set, {aux, e.Calculate[p]}),
                   QStringLiteral("SetCalculate::Error"));
    }
    QueryPoints(c, r, aux);
  }
  return 0;
}

// ---- Settings file ----------------------------------------------------

// Name and unit are stored with every double quote doubled; the reader
// takes at most 259 characters.
struct DoubledQuotes {
  static constexpr bool kAnyLength = true;
  static void Read(const QString& text, QString& value) {
    value = text.left(259);
    value.replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  static QString Write(const QString& value) {
    QString text = value;
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return text;
  }
};

// AUX1's keys, then AUX2's, each key word followed by the entry (from 0).
template <class IO>
void IniFields(IO& io, R& r) {
  static const char* const kCalculateKeys[4] = {"Calculate0", "Calculate1", "Calculate2", "Calculate3"};
  for (int k = 0; k < R::kInputCount; ++k) {
    R::Entry& e = r.Entries[static_cast<std::size_t>(k)];
    io.template Value<DoubledQuotes>({"Name", k}, e.Name, "");
    io.template Value<DoubledQuotes>({"Unit", k}, e.Unit, "");
    io.Real({"Scaling", k}, e.Scaling, "0.0", "%f");
    io.Int({"Auto", k}, e.Auto, 0);
    io.Int({"Range", k}, e.Range, 0);
    io.Real({"Avalue", k}, e.Avalue, "0.0", "%f");
    io.Real({"Bvalue", k}, e.Bvalue, "0.0", "%f");
    for (std::size_t p = 0; p < e.Calculate.size(); ++p) io.Real({kCalculateKeys[p], k}, e.Calculate[p], "0.0", "%f");
    io.Int({"FilterLine", k}, e.FilterLine, 0);
  }
}

// ---- Setup block --------------------------------------------------------

// The block holds the scaling as a fixed-point word of four decimals,
// truncated toward zero.
int ScalingWord(double scaling) {
  const double word = std::trunc(scaling * 10000.0);
  if (std::isnan(word)) return 0;
  if (word >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (word <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(word);
}

// A list position kept in a 16-bit word (`reversed`: the word is 9 minus
// the position). A position with no place in the list is neither written
// nor read: the other side keeps its value and a warning names it.
template <class IO>
void Position(IO& io, const char* method, std::size_t offset, int& field, int count, bool reversed, const char* key,
              int k) {
  const auto convert = [reversed](int v) { return reversed ? kRangeCount - v : v; };
  int value = field;
  if constexpr (IO::kReading) value = convert(io.Word16(offset));
  if (value < 0 || value >= count) {
    groups::LogSkipped(kClass, method,
                       groups::ValueError(QString::fromLatin1(method) + QStringLiteral("::Parameter Error"),
                                          QString::fromLatin1(key) + QString::number(k), QString::number(value)));
    return;
  }
  if constexpr (IO::kReading) {
    field = value;
  } else {
    io.I16(offset, convert(value));
  }
}

template <class IO>
void BlockFields(IO& io, R& r) {
  const char* method = IO::kReading ? "LoadSetup" : "SaveSetup";
  for (int k = 0; k < R::kInputCount; ++k) {
    R::Entry& e = r.Entries[static_cast<std::size_t>(k)];
    const auto at = static_cast<std::size_t>(k);
    // Name and unit: 9 bytes of text and the zero.
    io.Text(0x0C80 + 10 * at, 10, e.Name);
    io.Text(0x0C94 + 10 * at, 10, e.Unit);
    if constexpr (IO::kReading) {
      int word = 0;
      io.I32(0x0C78 + 4 * at, word);
      e.Scaling = word / 10000.0;
    } else {
      io.I32(0x0C78 + 4 * at, ScalingWord(e.Scaling));
    }
    io.I16(0x0C70 + 2 * at, e.Auto);
    Position(io, method, 0x0C74 + 2 * at, e.Range, kRangeCount, true, "Range", k);
    io.F64(0x0C10 + 48 * at, e.Avalue);
    io.F64(0x0C18 + 48 * at, e.Bvalue);
    for (std::size_t p = 0; p < e.Calculate.size(); ++p) io.F64(0x0C20 + 48 * at + 8 * p, e.Calculate[p]);
    Position(io, method, 0x0CA8 + 2 * at, e.FilterLine, kLineFilterCount, false, "FilterLine", k);
  }
}

}  // namespace

namespace aux {

int QueryName(CEquipment& eq, int id, R& r, int index) { return groups::Query(Ctx(eq, id), r, kName, index); }
int SetName(CEquipment& eq, int id, R& r, int index) { return groups::Set(Ctx(eq, id), r, kName, index); }
int QueryUnit(CEquipment& eq, int id, R& r, int index) { return groups::Query(Ctx(eq, id), r, kUnit, index); }
int SetUnit(CEquipment& eq, int id, R& r, int index) { return groups::Set(Ctx(eq, id), r, kUnit, index); }
int QueryScaling(CEquipment& eq, int id, R& r, int index) { return groups::Query(Ctx(eq, id), r, kScaling, index); }
int SetScaling(CEquipment& eq, int id, R& r, int index) { return groups::Set(Ctx(eq, id), r, kScaling, index); }
int QueryAuto(CEquipment& eq, int id, R& r, int index) { return groups::Query(Ctx(eq, id), r, kAuto, index); }
int SetAuto(CEquipment& eq, int id, R& r, int index) { return groups::Set(Ctx(eq, id), r, kAuto, index); }
int QueryRange(CEquipment& eq, int id, R& r, int index) { return groups::Query(Ctx(eq, id), r, kRange, index); }
int SetRange(CEquipment& eq, int id, R& r, int index) { return groups::Set(Ctx(eq, id), r, kRange, index); }
int QueryAvalue(CEquipment& eq, int id, R& r, int index) { return groups::Query(Ctx(eq, id), r, kAvalue, index); }
int SetAvalue(CEquipment& eq, int id, R& r, int index) { return groups::Set(Ctx(eq, id), r, kAvalue, index); }
int QueryBvalue(CEquipment& eq, int id, R& r, int index) { return groups::Query(Ctx(eq, id), r, kBvalue, index); }
int SetBvalue(CEquipment& eq, int id, R& r, int index) { return groups::Set(Ctx(eq, id), r, kBvalue, index); }
int QueryCalculate(CEquipment& eq, int id, R& r, int index) { return QueryPoints(Ctx(eq, id), r, index); }
int SetCalculate(CEquipment& eq, int id, R& r, int index) { return SetPoints(Ctx(eq, id), r, index); }
int QueryLineFilter(CEquipment& eq, int id, R& r, int index) {
  return groups::Query(Ctx(eq, id), r, kLineFilter, index);
}

int Load(CEquipment& eq, int id, R& r) {
  if (!HasAux(eq)) return 0;
  const Ctx c(eq, id);
  return groups::Guard(kClass, "Load", groups::Post::Yes, [&] {
    for (int aux = 1; aux <= R::kInputCount; ++aux) {
      for (const Setting<R>* s : {&kName, &kUnit, &kScaling, &kAuto, &kRange, &kAvalue, &kBvalue})
        groups::Query(c, r, *s, aux);
      QueryPoints(c, r, aux);
      groups::Query(c, r, kLineFilter, aux);
    }
  });
}

int Save(CEquipment& eq, int id, R& r, int index, int mask) {
  if (!HasAux(eq)) return 0;
  const Ctx c(eq, id);
  const auto bits = static_cast<unsigned>(mask);
  return groups::Guard(kClass, "Save", groups::Post::Yes, [&] {
    // Name to range each have one bit per input.
    const struct {
      unsigned bits;
      const Setting<R>* setting;
      int aux;
    } fixed[] = {{0x2, &kName, 1},     {0x4, &kName, 2},  {0x20, &kUnit, 1},  {0x40, &kUnit, 2},   {0x8, &kScaling, 1},
                 {0x10, &kScaling, 2}, {0x80, &kAuto, 1}, {0x100, &kAuto, 2}, {0x200, &kRange, 1}, {0x400, &kRange, 2}};
    for (const auto& step : fixed) {
      if ((bits & step.bits) != 0) groups::Set(c, r, *step.setting, step.aux, kClass);
    }
    // Only AUX1's line filter is ever sent.
    if ((bits & 0x800) != 0) groups::Set(c, r, kLineFilter, 1, kClass);
    if ((bits & 0x4000) != 0) groups::Set(c, r, kAvalue, index, kClass);
    if ((bits & 0x8000) != 0) groups::Set(c, r, kBvalue, index, kClass);
    if ((bits & 0xF0000) != 0) SetPoints(c, r, index);
  });
}

}  // namespace aux

int CAux::SaveSetup(CEquipment&, int, std::span<std::uint8_t> block) {
  groups::BlockWriter io(block);
  BlockFields(io, *this);
  return 0;
}

int CAux::LoadSetup(CEquipment&, int, std::span<const std::uint8_t> block) {
  groups::BlockReader io(block);
  BlockFields(io, *this);
  return 0;
}

void CAux::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CAux", HasAux(eq), "Not -AUX", file, section, map,
                 [this](inifields::FieldWriter& io) { IniFields(io, *this); });
}

void CAux::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile("CAux", HasAux(eq), "Not -AUX", file, section,
                   [this](inifields::FieldReader& io) { IniFields(io, *this); });
}

}  // namespace qx7300
