// Which measured functions a connected QX9600 offers and under which names
// and units, how its wiring groups the elements, and the numeric item reset.
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <iterator>

#include "instrument/FunctionListItem.h"
#include "models/common/ExpressionNames.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/FunctionTable.h"

namespace {

// One constant row of the selector lists that GetFunctionList, GetFunctionName and GetQuantityList
// serve. The name is read as UTF-8, token and unit as Latin-1. The flags are handed on unchanged
// and are not tested by IsFunctionAvailable, unlike those of the model's function table.
struct FixedRow {
  const char* name;
  const char* token;
  const char* unit;
  int flags;
};

constexpr FixedRow kListRows[] = {{"U", "U", "V", 0},       {"I", "I", "A", 0},       {"P", "P", "W", 0},
                                  {"S", "S", "VA", 0},      {"Q", "Q", "var", 0},     {"PF", "LAMB", "", 0},
                                  {"Phi", "PHI", "deg", 0}, {"FreqU", "FU", "Hz", 0}, {"FreqI", "FI", "Hz", 0}};

// Row order matters: GetFunctionName and GetQuantityList take the leading kOrderFunctions rows, U
// to Xp, while GetFunctionList takes the whole table, the three hdf rows included. A new row for
// all three callers goes before Uhdf, and kOrderFunctions grows with it.
constexpr FixedRow kOrderRows[] = {
    {"U", "U", "V", 0x40},          {"I", "I", "A", 0x40},         {"P", "P", "W", 0x40},
    {"S", "S", "VA", 0x40},         {"Q", "Q", "var", 0x40},       {"PF", "LAMB", "", 0x40},
    {"Phi", "PHI", "deg", 0x40},    {"PhiU", "PHIU", "deg", 0x40}, {"PhiI", "PHII", "deg", 0x40},
    {"Z", "Z", "ohm", 0x40},        {"Rs", "RS", "ohm", 0x40},     {"Xs", "XS", "ohm", 0x40},
    {"Rp", "RP", "ohm", 0x40},      {"Xp", "XP", "ohm", 0x40},     {"Uhdf", "UHDF", "%", 0x40000},
    {"Ihdf", "IHDF", "%", 0x40000}, {"Phdf", "PHDF", "%", 0x40000}};
constexpr int kOrderFunctions = 14;

constexpr FixedRow kHarmonicGlobals[] = {{"FreqPLL1", "FPLL", "Hz", 0x80040}, {"FreqPLL2", "FPLL2", "Hz", 0x8080000},
                                         {"Uthd", "UTHD", "%", 0x40},         {"Ithd", "ITHD", "%", 0x40},
                                         {"Pthd", "PTHD", "%", 0x40},         {"Uthf", "UTHF", "%", 0x40},
                                         {"Ithf", "ITHF", "%", 0x40},         {"Utif", "UTIF", "", 0x40},
                                         {"Itif", "ITIF", "", 0x40},          {"hvf", "HVF", "%", 0x40},
                                         {"hcf", "HCF", "%", 0x40},           {"K-factor", "KFAC", "", 0x40}};

// Tokens and stems pair up by index, so both arrays must keep the same length and order.
// NameFunction bounds its loop by the tokens alone.
const char* const kDeltaTokens[] = {"DU1", "DU2", "DU3", "DUS", "DI"};
const char* const kDeltaStems[] = {"U1", "U2", "U3", "U\u03A3", "I"};
// Indexed directly by MeasureCalc.DeltaMode, so the order is fixed by that setting's values.
const char* const kDeltaModes[] = {"rms", "mn", "dc", "rmn", "ac"};

FunctionListItem FunctionItemOf(const FixedRow& r) {
  return {QString::fromUtf8(r.name), QString::fromLatin1(r.token), QString::fromLatin1(r.unit), r.flags};
}

// The number after `prefix` at the start of `token` (0 when none).
int NumberAfter(const QString& token, const char* prefix) {
  // All text after the prefix has to be the number: F12 gives 12, while FU gives 0. Since toInt
  // also takes forms such as 01 or +1, callers that need the exact token compare it again. The 0
  // for no number lies outside the ranges the callers accept, which start at 1.
  const QLatin1String p(prefix);
  if (!token.startsWith(p)) return 0;
  bool ok = false;
  const int n = token.mid(p.size()).toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

// Each flag a row carries names an option the instrument must have. A row with several of these
// flags needs all of the options, and a row with none of them is offered on every instrument.
bool CEqQX9600::IsFunctionAvailable(std::uint32_t flags) const {
  const std::pair<std::uint32_t, bool> needs[] = {{models::kFlagHarmonics, IsHarmonicsEnable()},
                                                  {models::kFlagDualHarmonics, IsDualHarmonicsEnable()},
                                                  {models::kFlagDelta, IsDeltaEnable()},
                                                  {models::kFlagMotor, IsMotorEnable()},
                                                  {models::kFlagMotor2, IsMotorEnable2()},
                                                  {models::kFlagAux, IsAuxEnable()},
                                                  {models::kFlagAux2, IsAuxEnable2()}};
  return std::all_of(std::begin(needs), std::end(needs),
                     [&](const auto& n) { return (flags & n.first) == 0 || n.second; });
}

// Rows are appended to whatever `out` already holds, and an unknown selector adds nothing. The
// last parameter is not used.
void CEqQX9600::GetFunctionList(std::vector<FunctionListItem>& out, int selector, int) const {
  switch (selector) {
    case 32:
      for (const models::ModelFunctionRow& row : qx9600::FunctionTable()) {
        if (!IsFunctionAvailable(row.flags)) continue;
        FunctionListItem item{QString::fromUtf8(row.name), QString::fromLatin1(row.token), QString::fromUtf8(row.unit),
                              static_cast<int>(row.flags)};
        // Renaming works on the copy, so the shared function table keeps its default names and
        // units.
        NameFunction(item);
        out.push_back(item);
      }
      break;
    case 0x10000:
      for (const FixedRow& r : kListRows) out.push_back(FunctionItemOf(r));
      break;
    case 0x8000040:
      for (const FixedRow& r : kOrderRows) out.push_back(FunctionItemOf(r));
      break;
    case 0x8000041:
      // The second PLL frequency is the one row here that depends on an option. It is found by its
      // token, so changing that token in the table means changing it here too.
      for (const FixedRow& r : kHarmonicGlobals)
        if (QLatin1String(r.token) != QLatin1String("FPLL2") || IsDualHarmonicsEnable())
          out.push_back(FunctionItemOf(r));
      break;
    default: break;
  }
}

// The names and units the operator gave: user functions, motor and aux
// inputs, events; the delta functions by the delta computation mode.
void CEqQX9600::NameFunction(FunctionListItem& item) const {
  // A reference into the item itself; it stays valid because the branches below write only name
  // and unit, never the token.
  const QString& t = item.token;
  // Motor numbers count from 1 and the array from 0. A number out of range, including the 0 from
  // NumberAfter, gives null, and the item then keeps the unit from the table.
  const auto motor = [&](int n) -> const CMotor::Settings* {
    return n >= 1 && n <= CMotor::kMotors ? &Motor.Motors[static_cast<std::size_t>(n - 1)] : nullptr;
  };
  // The comparison with the rebuilt token lets only F1 to F20 in, F1 reading Functions[0] and F20
  // Functions[19]. Other tokens that begin with F, such as FU, go on to the later tests.
  if (const int n = NumberAfter(t, "F"); n >= 1 && n <= 20 && t == QStringLiteral("F%1").arg(n)) {
    item.name = MeasureCalc.Functions[static_cast<std::size_t>(n - 1)].FunctionName;
    item.unit = MeasureCalc.Functions[static_cast<std::size_t>(n - 1)].FunctionUnit;
  } else if (t.startsWith(QLatin1String("RNGSPD"))) {
    if (const auto* m = motor(NumberAfter(t, "RNGSPD"))) item.unit = m->SpeedUnit;
  } else if (t.startsWith(QLatin1String("RNGTRQ"))) {
    if (const auto* m = motor(NumberAfter(t, "RNGTRQ"))) item.unit = m->TorqueUnit;
  } else if (t.startsWith(QLatin1String("SPE")) || t.startsWith(QLatin1String("SYNC"))) {
    if (const auto* m = motor(NumberAfter(t, t.startsWith(QLatin1String("SPE")) ? "SPE" : "SYNC")))
      item.unit = m->SpeedUnit;
  } else if (t.startsWith(QLatin1String("TORQ"))) {
    if (const auto* m = motor(NumberAfter(t, "TORQ"))) item.unit = m->TorqueUnit;
  } else if (const int p = NumberAfter(t, "PM"); p >= 1 && p <= 4 && t == QStringLiteral("PM%1").arg(p)) {
    // There is no null test here as in the other motor branches: the range 1 to 4 checked above
    // has to lie within CMotor::kMotors.
    item.unit = motor(p)->PmUnit;
  } else if (t.startsWith(QLatin1String("RNGAUX"))) {
    const int a = NumberAfter(t, "RNGAUX");
    if (a >= 1 && a <= CAux::kInputs) item.unit = Aux.Channels[static_cast<std::size_t>(a - 1)].Unit;
  } else if (t.startsWith(QLatin1String("AUX"))) {
    // An aux input takes both the operator's name and unit, whereas its RNGAUX range row above
    // takes the unit alone.
    const int a = NumberAfter(t, "AUX");
    if (a >= 1 && a <= CAux::kInputs) {
      item.name = Aux.Channels[static_cast<std::size_t>(a - 1)].Name;
      item.unit = Aux.Channels[static_cast<std::size_t>(a - 1)].Unit;
    }
  } else if (const int e = NumberAfter(t, "EV"); e >= 1 && e <= 8 && t == QStringLiteral("EV%1").arg(e)) {
    item.name = MeasureCalc.Events[static_cast<std::size_t>(e - 1)].Name;
  } else {
    for (std::size_t d = 0; d < std::size(kDeltaTokens); ++d) {
      const int mode = MeasureCalc.DeltaMode;
      if (t == QLatin1String(kDeltaTokens[d]) && mode >= 0 && mode < static_cast<int>(std::size(kDeltaModes)))
        item.name = QStringLiteral("\u22BF") + QString::fromUtf8(kDeltaStems[d]) + QLatin1String(kDeltaModes[mode]);
    }
  }
}

void CEqQX9600::GetFunctionName(QStringList& names, QStringList& units) const {
  for (int k = 0; k < kOrderFunctions; ++k) {
    names << QString::fromLatin1(kOrderRows[k].name);
    units << QString::fromLatin1(kOrderRows[k].unit);
  }
}

// Gives the same fourteen quantities as GetFunctionName, with names cut to 20 characters and units
// to 32.
void CEqQX9600::GetQuantityList(std::vector<QuantityRow>& out) const {
  for (int k = 0; k < kOrderFunctions; ++k) {
    QuantityRow row;
    row.name = QString::fromLatin1(kOrderRows[k].name).left(20);
    row.unit = QString::fromLatin1(kOrderRows[k].unit).left(32);
    out.push_back(row);
  }
}

// Lists element numbers in wiring order, each group of two or more followed by its sigma label if
// asked for. With P1W3,P3W4,P1W2 the result is 1, 2, SIGMA, 3, 4, 5, SIGMB, 6. An unrecognised
// part adds nothing and uses up no element number.
void CEqQX9600::GetWiringSigmaName(QStringList& out, bool withSigma) {
  if (WiringTable().isEmpty()) CreateWiringTable();
  static const char* const kSigmas[] = {"SIGMA", "SIGMB", "SIGMC"};
  int element = 0;
  std::size_t sigma = 0;
  for (const QString& part : PresentWiring().split(QLatin1Char(','))) {
    int count = 0;
    if (part == QLatin1String("P1W2"))
      count = 1;
    else if (part == QLatin1String("P1W3") || part == QLatin1String("P3W3"))
      count = 2;
    else if (part == QLatin1String("P3W4") || part == QLatin1String("V3A3"))
      count = 3;
    for (int k = 0; k < count; ++k) out << QString::number(++element);
    // A single-element part has no sum and takes no label. Groups beyond the third still list
    // their elements but get no label, which keeps the index inside kSigmas.
    if (count > 1 && withSigma && sigma < std::size(kSigmas)) out << QLatin1String(kSigmas[sigma++]);
  }
}

// Builds both directions between table rows and list positions. If rows 0, 1 and 3 are offered but
// 2 is not, list[2] is 3 and indexMap[3] is 2. Pass both containers empty: emplace keeps an entry
// that already exists, so a reused map would hold old positions.
void CEqQX9600::GetAvailableFunctionList(std::map<int, int>& indexMap, std::vector<int>& list) const {
  const auto table = qx9600::FunctionTable();
  for (std::size_t row = 0; row < table.size(); ++row) {
    if (!IsFunctionAvailable(table[row].flags)) continue;
    indexMap.emplace(static_cast<int>(row), static_cast<int>(list.size()));
    list.push_back(static_cast<int>(row));
  }
}

// Empties the stored items from `first` up to the smaller of the model's maximum and the array
// size. Only the local record changes; nothing is sent to the instrument.
void CEqQX9600::ResetItem(int first) {
  const unsigned last = static_cast<unsigned>(std::min(GetNumNormItemMax(), CNumeric::kNormalItems));
  for (unsigned i = static_cast<unsigned>(first); i < last; ++i) Numeric.NormalItems[i] = models::ItemCode{-1, -1, -1};
}

namespace {

// Every command token of the function table, taking seven elements and
// three sum groups.
std::vector<ExpressionFunctionRow> BuildQx9600UserFunctionTable() {
  // Bits 0 to 6 stand for the seven elements and bits 13 to 15 for the three sum groups.
  constexpr std::uint32_t kSevenElementsThreeSigmas = 0x7F | 0xE000;
  std::vector<models::ExpressionName> names;
  const auto table = qx9600::FunctionTable();
  // Each name carries its table row index, whether it takes an element, and whether it takes an
  // order as well. Tokens are put in upper case.
  for (std::size_t i = 0; i < table.size(); ++i)
    names.push_back({QByteArray(table[i].token).toUpper(), static_cast<int>(i), table[i].form != models::kFormNoElement,
                     table[i].form == models::kFormElementOrder});
  return models::BuildExpressionNameTable(names, kSevenElementsThreeSigmas);
}

}  // namespace

// The name table is built on the first call and shared by all instances, since it depends only on
// the fixed function table and not on the options of one instrument. `number` counts from 0, so 0
// to 19 are accepted.
bool CEqQX9600::CheckUserFunction(int number, const QString& expression) const {
  static const std::vector<ExpressionFunctionRow> table = BuildQx9600UserFunctionTable();
  if (number < 0 || number >= 20) return false;
  ExpressionChecker checker;
  checker.Initialize();
  checker.MaxOrder = 500;
  checker.SlotCount = 20;
  checker.ElementCount = kMaxElements;
  checker.SigmaCount = 3;
  checker.Features = 0x7806;
  checker.SetFunctionTable(table);
  // The checker reports 0 for an accepted expression. The Latin-1 buffer is a temporary that lives
  // only until this call returns, so its pointer must not be kept.
  return checker.CheckExpression(static_cast<unsigned>(number), expression.toLatin1().constData()) == 0;
}
