// The computation group's settings-file keys, which other models share.
#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/IniValues.h"
#include "models/common/MeasureCalcRecords.h"

namespace records {

namespace {

// ---- Settings file ---------------------------------------------------------

// Expressions and the condition text: written as they are.
struct PlainText {
  static void Read(const QString& text, QString& value) { value = text; }
  static QString Write(const QString& value) { return KeepEnclosingQuotes(value); }
};

// Names, labels and units are written with their double quotes doubled and
// read back undoubled, so a quote survives a save and a load.
struct DoubledQuotes {
  // Two quotes in a row become one, so a""b in the file is a"b in the record.
  static void Read(const QString& text, QString& value) {
    value = text;
    value.replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  static QString Write(const QString& value) {
    // Works on a copy, as the record must keep its single quotes. The doubling comes before
    // KeepEnclosingQuotes, so whatever that call adds is not doubled as well.
    QString text = value;
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return KeepEnclosingQuotes(text);
  }
};

// One list of keys serves both directions: with a FieldWriter it saves the record, with a
// FieldReader it fills it, so the two can't drift apart. The key spellings are the file format;
// changing one cuts off the values in files already saved.
template <class IO>
void MeasureCalcIniFields(IO& io, MeasureCalcRecord& r) {
  using inifields::Key;
  io.Int("AveCount", r.AveCount, 0);
  io.Int("AveState", r.AveState, 0);
  io.Int("AveType", r.AveType, 0);
  io.Int("CompEfficiency", r.CompEfficiency, 0);
  io.Int("DeltaMode", r.DeltaMode, 0);
  // These keys count from 0, DeltaModeSigma0 to DeltaModeSigma2, while the other numbered keys
  // count from 1.
  for (int k = 0; k < 3; ++k) io.Int({"DeltaModeSigma", k}, r.DeltaModeSigma[static_cast<std::size_t>(k)], 0);
  for (int n = 1; n <= 4; ++n) {
    auto& eta = r.EfficiencyEta[static_cast<std::size_t>(n - 1)];
    // The 0 or 1 belongs to the key's name and the formula number follows it: formula 3 is kept in
    // EfficiencyEta03 and EfficiencyEta13.
    io.Int({"EfficiencyEta0", n}, eta[0], 0);
    io.Int({"EfficiencyEta1", n}, eta[1], 0);
  }
  for (int u = 1; u <= 2; ++u) {
    // The key has the parameter before the efficiency, the reverse of the array: EfficiencyUdef32
    // is EfficiencyUdef[1][2] in the record.
    for (int j = 1; j <= 4; ++j)
      io.Int(QStringLiteral("EfficiencyUdef%1%2").arg(j).arg(u),
             r.EfficiencyUdef[static_cast<std::size_t>(u - 1)][static_cast<std::size_t>(j - 1)], 0);
  }
  for (int e = 1; e <= EventsRecord::kEventCount; ++e) {
    MeasureEvent& ev = r.Events[static_cast<std::size_t>(e - 1)];
    // Event 3 with "ConditionLimit" and 2 gives Event3ConditionLimit2; with n left at 0 there is
    // no number at the end.
    const auto key = [e](const char* word, int n = 0) {
      QString k = QStringLiteral("Event%1").arg(e) + QLatin1String(word);
      return n > 0 ? k + QString::number(n) : k;
    };
    // Operands are saved as the record holds them, one less than the event number the instrument
    // uses.
    for (int k = 1; k <= 7; ++k)
      io.Int(key("ConditionEvent", k), ev.ConditionEvent[static_cast<std::size_t>(k - 1)], 0);
    for (int k = 1; k <= 6; ++k)
      io.Int(key("ConditionLogic", k), ev.ConditionLogic[static_cast<std::size_t>(k - 1)], 0);
    io.Int(key("ConditionInverse"), ev.ConditionInverse, 0);
    // The three parts of the item are read without a check here; ItemCommand refuses a combination
    // that has no text when it is sent.
    io.Int(key("ConditionItemFunction"), ev.ConditionItem.function, 0);
    io.Int(key("ConditionItemElement"), ev.ConditionItem.element, 0);
    io.Int(key("ConditionItemOrder"), ev.ConditionItem.order, 0);
    // A limit from a file may lie beyond what the connected instrument takes; LimitCommands tests
    // it against LimitBound before sending.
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
  // Only the name and unit have their quotes doubled; the expression is stored as it is.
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
  // The key is "Sampling", but the value goes to and from SavedSampling.
  io.Int("Sampling", r.SavedSampling, 0);
}

// The reader's longest texts: 259 characters, reals 199.
constexpr inifields::TextSizes kFileSizes{.text = 260, .real = 200};

}  // namespace

namespace measurecalc {

// The record is only read here, yet it can't be const because the key list is shared with the
// reader, which writes to it.
void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map, MeasureCalcRecord& r) {
  groups::ToFile("CMeasureCalc", true, "", file, section, map,
                 [&r](inifields::FieldWriter& io) { MeasureCalcIniFields(io, r); });
}

// Fills the caller's record in place; kFileSizes applies to reading only.
void FileToEquipment(const QString& file, const QString& section, MeasureCalcRecord& r) {
  groups::FromFile(
      "CMeasureCalc", true, "", file, section, [&r](inifields::FieldReader& io) { MeasureCalcIniFields(io, r); },
      kFileSizes);
}

}  // namespace measurecalc

}  // namespace records
