// The computation group's setup-block fields and settings-file keys.
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/SetupBlock.h"
#include "models/qx7300/CMeasureCalc.h"

namespace qx7300 {

namespace {

constexpr const char* kClass = CMeasureCalc::kClassName;

// The block names an efficiency item by its position in the six-element
// lists, which are the same on every instrument; the record by its position
// in the instrument's own list.
const char* const kEfficiencyCodes[] = {"OFF", "P1", "P2", "P3", "P4",    "P5",   "P6",
                                        "PA",  "PB", "PC", "PM", "UDEF1", "UDEF2"};
const char* const kUdefCodes[] = {"NONE", "P1", "P2", "P3", "P4", "P5", "P6", "PA", "PB", "PC", "PM"};

constexpr std::size_t kFrequencyAt = 0x00B0;
constexpr std::size_t kEtaAt = 0x0060;
constexpr std::size_t kUdefAt = 0x0070;
constexpr std::size_t kMaxHoldAt = 0x0E44;
constexpr std::size_t kRateAutoAt = 0x0E54;
constexpr std::size_t kAveStateAt = 0x0E80;
constexpr std::size_t kAveTypeAt = 0x0E82;
constexpr std::size_t kAveCountExpAt = 0x0E84;
constexpr std::size_t kAveCountLinAt = 0x0E86;
constexpr std::size_t kFunctionAt = 0x0EB8;
constexpr std::size_t kFunctionStride = 128;
constexpr std::size_t kEventAt = 0x22C0;
constexpr std::size_t kEventStride = 192;
constexpr std::size_t kDeltaSigmaAt = 0x31C0;
constexpr std::size_t kDeltaModeAt = 0x31C6;
constexpr std::size_t kSFormulaAt = 0x31C8;
constexpr std::size_t kPhaseAt = 0x31CA;
constexpr std::size_t kPcIecAt = 0x31CC;
constexpr std::size_t kPcParamAt = 0x31D0;
constexpr std::size_t kSynchronizeAt = 0x31D8;
constexpr std::size_t kSQFormulaAt = 0x31DA;
constexpr std::size_t kSamplingAt = 0x31DC;

constexpr int kSamplingAuto = 0;
constexpr int kSamplingClockC = 3;

// The block swaps the last two sum-group delta modes against the list.
int SwapDeltaCode(int code) { return code == 3 ? 4 : code == 4 ? 3 : code; }

// Event operators: the record's 0 "AND", 1 "OR", 2 none are codes 1, 2, 0.
int LogicToCode(int logic) { return logic == 0 ? 1 : logic == 1 ? 2 : logic == 2 ? 0 : -1; }
int CodeToLogic(int code) { return code == 1 ? 0 : code == 2 ? 1 : code == 0 ? 2 : -1; }

// P1 and P2 are kept as ten-thousandths, cut toward zero; a value that is
// a whole number of ten-thousandths but a hair below it in binary keeps
// that number, so a block read and written again is unchanged.
int ScaledParam(double value) {
  const double scaled = value * 10000.0;
  const double nearest = std::round(scaled);
  const double kept = std::abs(scaled - nearest) < 1e-6 ? nearest : std::trunc(scaled);
  return static_cast<int>(
      std::clamp(kept, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// The live sampling clock of a kept one: under the automatic update rate
// the instrument runs an "AUTO" clock on clock C.
int LiveSampling(int kept, bool rateAuto) { return rateAuto && kept == kSamplingAuto ? kSamplingClockC : kept; }

// Takes the position in the instrument's list of a block code into
// `field`. A code outside the codes, or an item this instrument does not
// have, is skipped: the field keeps its value, a warning names it and the
// load flag is set.
template <std::size_t N>
void TakeListPosition(const std::vector<CMeasureCalc::EfficiencyItem>& list, const char* const (&codes)[N], int code,
                      int& field, const QString& key, CEquipment& eq) {
  if (code >= 0 && static_cast<std::size_t>(code) < N) {
    const QString token = QString::fromLatin1(codes[code]);
    for (std::size_t k = 0; k < list.size(); ++k) {
      if (list[k].Token == token) {
        field = static_cast<int>(k);
        return;
      }
    }
  }
  groups::LogSkipped(kClass, "LoadSetup",
                     groups::ValueError(QStringLiteral("LoadSetup::Parameter Error"), key, QString::number(code)));
  eq.SetLoadFlag(1);
}

// The block code of a position in the instrument's list; -1 for a position
// outside it (the field is left as it was, with a warning).
template <std::size_t N>
int BlockCode(const std::vector<CMeasureCalc::EfficiencyItem>& list, const char* const (&codes)[N], int position,
              const QString& field) {
  if (position >= 0 && static_cast<std::size_t>(position) < list.size()) {
    for (std::size_t k = 0; k < N; ++k) {
      if (list[static_cast<std::size_t>(position)].Token == QLatin1String(codes[k])) return static_cast<int>(k);
    }
  }
  groups::LogSkipped(
      kClass, "Save",
      groups::ValueError(QStringLiteral("SaveSetup::Parameter Error"), field, QString::number(position)));
  return -1;
}

// ---- Settings file ---------------------------------------------------------

// The profile reader takes a value between a pair of quotes (" or ') as
// the text inside them; such a text is written in one more pair of double
// quotes so that it comes back whole.
QString KeepEnclosingQuotes(const QString& text) {
  if (text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
      text.back() == text.front())
    return QLatin1Char('"') + text + QLatin1Char('"');
  return text;
}

// Expressions and the condition text: written as they are.
struct PlainText {
  static void Read(const QString& text, QString& value) { value = text; }
  static QString Write(const QString& value) { return KeepEnclosingQuotes(value); }
};

// Names, labels and units are written with their double quotes doubled and
// read back undoubled, so a quote survives a save and a load.
struct DoubledQuotes {
  static void Read(const QString& text, QString& value) {
    value = text;
    value.replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  static QString Write(const QString& value) {
    QString text = value;
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return KeepEnclosingQuotes(text);
  }
};

template <class IO>
void IniFields(IO& io, MeasureCalcRecord& r) {
  using inifields::Key;
  io.Int("AveCount", r.AveCount, 0);
  io.Int("AveState", r.AveState, 0);
  io.Int("AveType", r.AveType, 0);
  io.Int("CompEfficiency", r.CompEfficiency, 0);
  io.Int("DeltaMode", r.DeltaMode, 0);
  for (int k = 0; k < 3; ++k) io.Int({"DeltaModeSigma", k}, r.DeltaModeSigma[static_cast<std::size_t>(k)], 0);
  for (int n = 1; n <= 4; ++n) {
    auto& eta = r.EfficiencyEta[static_cast<std::size_t>(n - 1)];
    io.Int({"EfficiencyEta0", n}, eta[0], 0);
    io.Int({"EfficiencyEta1", n}, eta[1], 0);
  }
  for (int u = 1; u <= 2; ++u) {
    for (int j = 1; j <= 4; ++j)
      io.Int(QStringLiteral("EfficiencyUdef%1%2").arg(j).arg(u),
             r.EfficiencyUdef[static_cast<std::size_t>(u - 1)][static_cast<std::size_t>(j - 1)], 0);
  }
  for (int e = 1; e <= EventsRecord::kEventCount; ++e) {
    MeasureEvent& ev = r.Events[static_cast<std::size_t>(e - 1)];
    const auto key = [e](const char* word, int n = 0) {
      QString k = QStringLiteral("Event%1").arg(e) + QLatin1String(word);
      return n > 0 ? k + QString::number(n) : k;
    };
    for (int k = 1; k <= 7; ++k)
      io.Int(key("ConditionEvent", k), ev.ConditionEvent[static_cast<std::size_t>(k - 1)], 0);
    for (int k = 1; k <= 6; ++k)
      io.Int(key("ConditionLogic", k), ev.ConditionLogic[static_cast<std::size_t>(k - 1)], 0);
    io.Int(key("ConditionInverse"), ev.ConditionInverse, 0);
    io.Int(key("ConditionItemFunction"), ev.ConditionItem.function, 0);
    io.Int(key("ConditionItemElement"), ev.ConditionItem.element, 0);
    io.Int(key("ConditionItemOrder"), ev.ConditionItem.order, 0);
    for (int k = 1; k <= 2; ++k)
      io.Real(key("ConditionLimit", k), ev.ConditionLimit[static_cast<std::size_t>(k - 1)], "0.0", "%f");
    for (int k = 1; k <= 2; ++k)
      io.Int(key("ConditionOperand", k), ev.ConditionOperand[static_cast<std::size_t>(k - 1)], 0);
    io.template Value<PlainText>(key("ConditionString"), ev.ConditionString, "");
    io.Int(key("ConditionType"), ev.ConditionType, 0);
    io.Int(key("State"), ev.State, 0);
    io.template Value<DoubledQuotes>(key("Flabel"), ev.Flabel, "");
    io.template Value<DoubledQuotes>(key("Name"), ev.Name, "");
    io.template Value<DoubledQuotes>(key("Tlabel"), ev.Tlabel, "");
  }
  for (int k = 1; k <= 3; ++k) io.Int({"Frequency", k}, r.Frequency[static_cast<std::size_t>(k - 1)], 0);
  for (int n = 1; n <= FunctionsRecord::kFunctionCount; ++n) {
    UserFunction& f = r.Functions[static_cast<std::size_t>(n - 1)];
    io.template Value<PlainText>(Key("FunctionExpression", n), f.FunctionExpression, "");
    io.Int({"FunctionState", n}, f.FunctionState, 0);
    io.template Value<DoubledQuotes>(Key("FunctionName", n), f.FunctionName, "");
    io.template Value<DoubledQuotes>(Key("FunctionUnit", n), f.FunctionUnit, "");
  }
  io.Int("MaxHold", r.MaxHold, 0);
  io.Int("PcIec", r.PcIec, 0);
  for (int k = 1; k <= 2; ++k) io.Real({"PcParam", k}, r.PcParam[static_cast<std::size_t>(k - 1)], "0.0", "%f");
  io.Int("Phase", r.Phase, 0);
  io.Int("SFormula", r.SFormula, 0);
  io.Int("SQFormula", r.SQFormula, 0);
  io.Int("Synchronize", r.Synchronize, 0);
  io.Int("Sampling", r.SavedSampling, 0);
}

// The block fields both directions copy as they are.
template <class IO>
void BlockFields(IO& io, CMeasureCalc& r) {
  io.I16(kAveStateAt, r.AveState);
  io.I16(kAveTypeAt, r.AveType);
  // Each averaging type has a count of its own; the other one stays.
  io.I16(r.AveType != 0 ? kAveCountLinAt : kAveCountExpAt, r.AveCount);
  io.I16(kDeltaModeAt, r.DeltaMode);
  for (std::size_t k = 0; k < 3; ++k) io.I16(kFrequencyAt + 2 * k, r.Frequency[k]);
  for (std::size_t n = 0; n < r.Functions.size(); ++n) {
    auto& f = r.Functions[n];
    const std::size_t at = kFunctionAt + kFunctionStride * n;
    io.I16(at, f.FunctionState);
    io.Text(at + 0x04, 10, f.FunctionName);
    io.Text(at + 0x0E, 64, f.FunctionExpression);
    io.Text(at + 0x4E, 10, f.FunctionUnit);
  }
  io.I16(kMaxHoldAt, r.MaxHold);
  io.I16(kSFormulaAt, r.SFormula);
  io.I16(kSQFormulaAt, r.SQFormula);
  io.I16(kPhaseAt, r.Phase);
  io.I16(kPcIecAt, r.PcIec);
  io.I16(kSynchronizeAt, r.Synchronize);
  io.I16(kSamplingAt, r.SavedSampling);
}

// The reader's longest texts: 259 characters, reals 199.
constexpr inifields::TextSizes kFileSizes{.text = 260, .real = 200};

}  // namespace

namespace measurecalc {

void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map, MeasureCalcRecord& r) {
  groups::ToFile("CMeasureCalc", true, "", file, section, map, [&r](inifields::FieldWriter& io) { IniFields(io, r); });
}

void FileToEquipment(const QString& file, const QString& section, MeasureCalcRecord& r) {
  groups::FromFile(
      "CMeasureCalc", true, "", file, section, [&r](inifields::FieldReader& io) { IniFields(io, r); }, kFileSizes);
}

}  // namespace measurecalc

void CMeasureCalc::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  measurecalc::EquipmentToFile(file, section, map, *this);
}

// The live sampling clock stays as it is: the file holds the kept one.
void CMeasureCalc::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  measurecalc::FileToEquipment(file, section, *this);
}

// ---- Setup block ------------------------------------------------------------

int CMeasureCalc::LoadSetup(CEquipment& eq, int, std::span<const std::uint8_t> block) {
  EfficiencyItemList = BuildEfficiencyItemList(eq.GetElementNum(false), eq.IsMotorEnable());
  UdefItemList = BuildUdefItemList(eq.GetElementNum(false), eq.IsMotorEnable());
  const groups::BlockReader io(block);
  BlockFields(io, *this);
  for (std::size_t k = 0; k < 3; ++k) DeltaModeSigma[k] = SwapDeltaCode(io.Word16(kDeltaSigmaAt + 2 * k));

  for (std::size_t k = 0; k < 4; ++k) {
    for (std::size_t j = 0; j < 2; ++j)
      TakeListPosition(EfficiencyItemList, kEfficiencyCodes, io.Word16(kEtaAt + 4 * k + 2 * j), EfficiencyEta[k][j],
                       QStringLiteral("EfficiencyEta%1%2").arg(j).arg(k + 1), eq);
  }
  for (std::size_t u = 0; u < 2; ++u) {
    for (std::size_t j = 0; j < 4; ++j)
      TakeListPosition(UdefItemList, kUdefCodes, io.Word16(kUdefAt + 8 * u + 2 * j), EfficiencyUdef[u][j],
                       QStringLiteral("EfficiencyUdef%1%2").arg(j + 1).arg(u + 1), eq);
  }
  for (std::size_t k = 0; k < 2; ++k) PcParam[k] = static_cast<std::int32_t>(io.Word32(kPcParamAt + 4 * k)) / 10000.0;
  Sampling = LiveSampling(SavedSampling, io.Word16(kRateAutoAt) != 0);

  for (std::size_t e = 0; e < Events.size(); ++e) {
    MeasureEvent& ev = Events[e];
    const std::size_t at = kEventAt + kEventStride * e;
    io.I16(at, ev.State);
    io.I16(at + 0x02, ev.ConditionType);
    io.Text(at + 0x04, 10, ev.Name);
    io.Text(at + 0x0E, 10, ev.Tlabel);
    io.Text(at + 0x18, 10, ev.Flabel);
    io.I16(at + 0x24, ev.ConditionItem.function);
    io.I16(at + 0x26, ev.ConditionItem.element);
    ev.ConditionItem.order = static_cast<std::int32_t>(io.Word32(at + 0x28)) + 1;
    io.I16(at + 0x2C, ev.ConditionOperand[0]);
    io.I16(at + 0x2E, ev.ConditionOperand[1]);
    io.F64(at + 0x30, ev.ConditionLimit[0]);
    io.F64(at + 0x38, ev.ConditionLimit[1]);
    for (std::size_t k = 0; k < ev.ConditionLogic.size(); ++k)
      ev.ConditionLogic[k] = CodeToLogic(io.Word16(at + 0x40 + 2 * k));
    for (std::size_t k = 0; k < ev.ConditionEvent.size(); ++k) io.I16(at + 0x50 + 2 * k, ev.ConditionEvent[k]);
    io.I16(at + 0x60, ev.ConditionInverse);
    io.Text(at + 0x64, 72, ev.ConditionString);
    if (ev.ConditionString.isEmpty()) ev.ConditionString = QStringLiteral("No Expression");
  }
  return 0;
}

int CMeasureCalc::SaveSetup(CEquipment&, int, std::span<std::uint8_t> block) {
  return groups::Guard(kClass, "Save", groups::Post::No, [&] {
    groups::BlockWriter io(block);
    BlockFields(io, *this);
    for (std::size_t k = 0; k < 3; ++k) io.I16(kDeltaSigmaAt + 2 * k, SwapDeltaCode(DeltaModeSigma[k]));

    for (std::size_t k = 0; k < 4; ++k) {
      for (std::size_t j = 0; j < 2; ++j) {
        const int code = BlockCode(EfficiencyItemList, kEfficiencyCodes, EfficiencyEta[k][j],
                                   QStringLiteral("EfficiencyEta%1%2").arg(j).arg(k + 1));
        if (code >= 0) io.I16(kEtaAt + 4 * k + 2 * j, code);
      }
    }
    for (std::size_t u = 0; u < 2; ++u) {
      for (std::size_t j = 0; j < 4; ++j) {
        const int code = BlockCode(UdefItemList, kUdefCodes, EfficiencyUdef[u][j],
                                   QStringLiteral("EfficiencyUdef%1%2").arg(j + 1).arg(u + 1));
        if (code >= 0) io.I16(kUdefAt + 8 * u + 2 * j, code);
      }
    }
    for (std::size_t k = 0; k < 2; ++k) io.I32(kPcParamAt + 4 * k, ScaledParam(PcParam[k]));

    for (std::size_t e = 0; e < Events.size(); ++e) {
      const MeasureEvent& ev = Events[e];
      const std::size_t at = kEventAt + kEventStride * e;
      io.I16(at, ev.State);
      io.I16(at + 0x02, ev.ConditionType);
      io.Text(at + 0x04, 10, ev.Name);
      io.Text(at + 0x0E, 10, ev.Tlabel);
      io.Text(at + 0x18, 10, ev.Flabel);
      io.I16(at + 0x24, ev.ConditionItem.function);
      io.I16(at + 0x26, ev.ConditionItem.element);
      io.I32(at + 0x28, ev.ConditionItem.order - 1);
      io.I16(at + 0x2C, ev.ConditionOperand[0]);
      io.I16(at + 0x2E, ev.ConditionOperand[1]);
      io.F64(at + 0x30, ev.ConditionLimit[0]);
      io.F64(at + 0x38, ev.ConditionLimit[1]);
      for (std::size_t k = 0; k < ev.ConditionLogic.size(); ++k)
        io.I16(at + 0x40 + 2 * k, LogicToCode(ev.ConditionLogic[k]));
      for (std::size_t k = 0; k < ev.ConditionEvent.size(); ++k) io.I16(at + 0x50 + 2 * k, ev.ConditionEvent[k]);
      io.I16(at + 0x60, ev.ConditionInverse);
      io.Text(at + 0x64, 72, ev.ConditionString);
    }
  });
}

}  // namespace qx7300
