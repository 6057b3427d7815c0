// The computation group's setup-block fields and settings-file keys.
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/MeasureCalcRows.h"
#include "models/common/MeasureCalcSettings.h"
#include "models/common/SetupBlock.h"
#include "models/common/SpecialValues.h"
#include "models/qx7300/BlockLimits.h"
#include "models/qx7300/CMeasureCalc.h"

namespace qx7300 {

namespace {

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
  // A value that is no number (a settings file may say "nan") is 0.
  return models::TruncInt(std::abs(scaled - nearest) < 1e-6 ? nearest : scaled);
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
  groups::LogSkipped(CMeasureCalc::kClassName, "LoadSetup",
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
      CMeasureCalc::kClassName, "Save",
      groups::ValueError(QStringLiteral("SaveSetup::Parameter Error"), field, QString::number(position)));
  return -1;
}

// True when an item's block codes name an item the instrument has: a
// function with a token of its own (0 is none), and where the item command
// `command` carries an element, one of the instrument's elements (from 0)
// or of its sum groups (from 6 in the block, as many as the elements pair).
bool BlockItemNamed(const models::ItemCode& item, const QString& command, int elements) {
  if (item.function == 0) return true;
  const QString text = command.section(QLatin1Char(' '), -1);
  if (text == QLatin1String("NONE")) return false;
  if (!text.contains(QLatin1Char(','))) return true;
  const int sums = std::min(3, elements / 2);
  return (item.element >= 0 && item.element < elements) || (item.element >= 6 && item.element < 6 + sums);
}

// An event's limit value.
constexpr blockfield::Limits kEventLimits{-9999.0e9, 9999.0e9};

// The block fields both directions copy as they are; on the way in each is
// held to its set command's limits (the block keeps the instrument's word
// for a value outside).
template <class IO>
void MeasureCalcBlockFields(IO& io, CEquipment& eq, CMeasureCalc& r) {
  namespace rows = records::measurecalc::rows;
  const char* cls = CMeasureCalc::kClassName;
  const int n = std::clamp(eq.GetElementNum(false), 0, 6);
  blockfield::I16(io, cls, kAveStateAt, r.AveState, "AveState", blockfield::LimitsOf(rows::kAveState, 0, blockfield::kSwitch));
  blockfield::I16(io, cls, kAveTypeAt, r.AveType, "AveType", blockfield::LimitsOf(rows::kAveType, 0, {0, 1}));
  // Each averaging type has a count of its own; the other one stays.
  const std::size_t countAt = r.AveType != 0 ? kAveCountLinAt : kAveCountExpAt;
  if constexpr (IO::kReading) {
    io.I16(countAt, r.AveCount);
  } else if (blockfield::CommandTakes(cls, [&] { rows::kAveCount.check(groups::Ctx(eq, 0), r, 0); })) {
    io.I16(countAt, r.AveCount);
  }
  blockfield::I16(io, cls, kDeltaModeAt, r.DeltaMode, "DeltaMode",
                  blockfield::LimitsOf(records::measurecalc::rows::kDeltaMode, 0, {0, 4}));
  for (std::size_t k = 0; k < 3; ++k)
    blockfield::I16(io, cls, kFrequencyAt + 2 * k, r.Frequency[k], "Frequency",
                    blockfield::Positions(2 * static_cast<std::size_t>(n)));
  for (std::size_t i = 0; i < r.Functions.size(); ++i) {
    auto& f = r.Functions[i];
    const std::size_t at = kFunctionAt + kFunctionStride * i;
    blockfield::I16(io, cls, at, f.FunctionState, "FunctionState", blockfield::kSwitch);
    // The name's and the unit's fields have room for more than their commands take.
    if constexpr (IO::kReading) {
      io.Text(at + 0x04, 10, f.FunctionName);
    } else if (blockfield::CommandTakes(cls, [&] {
                 if (f.FunctionName.size() > rows::kFunctionNameLength)
                   groups::ThrowValue("SaveSetup", QStringLiteral("FunctionName"), f.FunctionName);
               })) {
      io.Text(at + 0x04, 10, f.FunctionName);
    }
    io.Text(at + 0x0E, 64, f.FunctionExpression);
    if constexpr (IO::kReading) {
      io.Text(at + 0x4E, 10, f.FunctionUnit);
    } else if (blockfield::CommandTakes(cls, [&] {
                 if (f.FunctionUnit.size() > rows::kFunctionUnitLength)
                   groups::ThrowValue("SaveSetup", QStringLiteral("FunctionUnit"), f.FunctionUnit);
               })) {
      io.Text(at + 0x4E, 10, f.FunctionUnit);
    }
  }
  blockfield::I16(io, cls, kMaxHoldAt, r.MaxHold, "MaxHold", blockfield::LimitsOf(rows::kMaxHold, 0, blockfield::kSwitch));
  blockfield::I16(io, cls, kSFormulaAt, r.SFormula, "SFormula",
                  blockfield::LimitsOf(records::measurecalc::rows::kSFormula, 0, {0, 4}));
  blockfield::I16(io, cls, kSQFormulaAt, r.SQFormula, "SQFormula", {0, 2});
  blockfield::I16(io, cls, kPhaseAt, r.Phase, "Phase", blockfield::LimitsOf(records::measurecalc::rows::kPhase, 0, {0, 1}));
  blockfield::I16(io, cls, kPcIecAt, r.PcIec, "PcIec", {0, 1});
  blockfield::I16(io, cls, kSynchronizeAt, r.Synchronize, "Synchronize",
                  blockfield::LimitsOf(records::measurecalc::rows::kSynchronize, 0, {0, 1}));
  blockfield::I16(io, cls, kSamplingAt, r.SavedSampling, "Sampling", {0, 3});
}

// An event's record (kEventStride bytes from kEventAt for each event): the
// offsets of its fields, which both directions use.
constexpr std::size_t kEventTypeAt = 0x02;
constexpr std::size_t kEventNameAt = 0x04;
constexpr std::size_t kEventTlabelAt = 0x0E;
constexpr std::size_t kEventFlabelAt = 0x18;
constexpr std::size_t kEventFunctionAt = 0x24;
constexpr std::size_t kEventElementAt = 0x26;
constexpr std::size_t kEventOrderAt = 0x28;
constexpr std::size_t kEventOperandAt = 0x2C;
constexpr std::size_t kEventLimitAt = 0x30;
constexpr std::size_t kEventLogicAt = 0x40;
constexpr std::size_t kEventEventsAt = 0x50;
constexpr std::size_t kEventInverseAt = 0x60;
constexpr std::size_t kEventStringAt = 0x64;

// The fields of event e's record. On the way out a field goes in only as
// its command would take it; the item and the combination are written by
// their commands' rules (else left as the block has them, with a warning),
// and read back as the block numbers them.
template <class IO>
void EventBlockFields(IO& io, CEquipment& eq, int id, CMeasureCalc& r, std::size_t e) {
  const char* cls = CMeasureCalc::kClassName;
  records::MeasureEvent& ev = r.Events[e];
  const std::size_t at = kEventAt + kEventStride * e;
  blockfield::I16(io, cls, at, ev.State, "EventState", blockfield::kSwitch);
  blockfield::I16(io, cls, at + kEventTypeAt, ev.ConditionType, "EventType", blockfield::kSwitch);
  io.Text(at + kEventNameAt, 10, ev.Name);
  io.Text(at + kEventTlabelAt, 10, ev.Tlabel);
  io.Text(at + kEventFlabelAt, 10, ev.Flabel);
  models::ItemCode& item = ev.ConditionItem;
  if constexpr (IO::kReading) {
    io.I16(at + kEventFunctionAt, item.function);
    io.I16(at + kEventElementAt, item.element);
    item.order = static_cast<std::int32_t>(io.Word32(at + kEventOrderAt)) + 1;
  } else {
    // The item goes in only as the item command takes it (a function of
    // the instrument's list, an element and order it has); -1 names none,
    // which the block holds as function 0.
    const groups::Ctx c(eq, id);
    QString itemText;
    const auto itemCommand = [&] {
      itemText = records::measurecalc::rows::kEventItem.command(c, r, static_cast<int>(e) + 1);
    };
    if (item.function == -1) {
      io.I16(at + kEventFunctionAt, 0);
      io.I16(at + kEventElementAt, 0);
      io.I32(at + kEventOrderAt, -1);
    } else if (item.function >= 0 && blockfield::CommandTakes(cls, itemCommand) &&
               BlockItemNamed(item, itemText, std::clamp(eq.GetElementNum(false), 0, 6))) {
      io.I16(at + kEventFunctionAt, item.function);
      io.I16(at + kEventElementAt, item.element);
      io.I32(at + kEventOrderAt, item.order - 1);
    } else {
      groups::LogSkipped(cls, "SaveSetup",
                         groups::ValueError(QStringLiteral("SaveSetup::Parameter Error"),
                                            QStringLiteral("Event%1ConditionItem").arg(e + 1),
                                            QStringLiteral("%1,%2,%3").arg(item.function).arg(item.element).arg(item.order)));
    }
  }
  // A limit's comparison (OFF, EQ, NEQ, GR, GEQ, LESS, LEQ) and value, as
  // the limit command takes them.
  for (std::size_t l = 0; l < 2; ++l) {
    blockfield::I16(io, cls, at + kEventOperandAt + 2 * l, ev.ConditionOperand[l], "EventOperand", {0, 6});
    blockfield::F64(io, cls, at + kEventLimitAt + 8 * l, ev.ConditionLimit[l], "EventLimit", kEventLimits);
  }
  if constexpr (IO::kReading) {
    for (std::size_t k = 0; k < ev.ConditionLogic.size(); ++k)
      ev.ConditionLogic[k] = CodeToLogic(io.Word16(at + kEventLogicAt + 2 * k));
    for (std::size_t k = 0; k < ev.ConditionEvent.size(); ++k) io.I16(at + kEventEventsAt + 2 * k, ev.ConditionEvent[k]);
  } else {
    // The combination goes in only when every event the instrument reads
    // (the first, and one after each AND or OR) is one of the eight, as
    // the condition command takes them; else none of it.
    const auto isEvent = [](int v) { return v >= 0 && v < records::EventsRecord::kEventCount; };
    bool readable = isEvent(ev.ConditionEvent[0]);
    for (std::size_t k = 0; readable && k < ev.ConditionLogic.size(); ++k) {
      const int code = LogicToCode(ev.ConditionLogic[k]);
      if (code != 1 && code != 2) break;
      readable = isEvent(ev.ConditionEvent[k + 1]);
    }
    if (readable) {
      for (std::size_t k = 0; k < ev.ConditionLogic.size(); ++k)
        io.I16(at + kEventLogicAt + 2 * k, LogicToCode(ev.ConditionLogic[k]));
      // The operands past the end are not read; none carries a number
      // that is no event.
      for (std::size_t k = 0; k < ev.ConditionEvent.size(); ++k)
        if (isEvent(ev.ConditionEvent[k])) io.I16(at + kEventEventsAt + 2 * k, ev.ConditionEvent[k]);
    } else {
      groups::LogSkipped(cls, "SaveSetup",
                         groups::ValueError(QStringLiteral("SaveSetup::Parameter Error"),
                                            QStringLiteral("Event%1ConditionEvent").arg(e + 1),
                                            QString::number(ev.ConditionEvent[0])));
    }
  }
  blockfield::I16(io, cls, at + kEventInverseAt, ev.ConditionInverse, "ConditionInverse", blockfield::kSwitch);
  io.Text(at + kEventStringAt, 72, ev.ConditionString);
  if constexpr (IO::kReading)
    if (ev.ConditionString.isEmpty()) ev.ConditionString = QStringLiteral("No Expression");
}

}  // namespace

void CMeasureCalc::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  records::measurecalc::EquipmentToFile(file, section, map, *this);
}

// The live sampling clock stays as it is: the file holds the kept one.
void CMeasureCalc::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  records::measurecalc::FileToEquipment(file, section, *this);
}

// ---- Setup block ------------------------------------------------------------

int CMeasureCalc::LoadSetup(CEquipment& eq, int, std::span<const std::uint8_t> block) {
  EfficiencyItemList = BuildEfficiencyItemList(eq.GetElementNum(false), eq.IsMotorEnable());
  UdefItemList = BuildUdefItemList(eq.GetElementNum(false), eq.IsMotorEnable());
  const groups::BlockReader io(block);
  MeasureCalcBlockFields(io, eq, *this);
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

  for (std::size_t e = 0; e < Events.size(); ++e) EventBlockFields(io, eq, 0, *this, e);
  return 0;
}

int CMeasureCalc::SaveSetup(CEquipment& eq, int id, std::span<std::uint8_t> block) {
  return groups::Guard(CMeasureCalc::kClassName, "Save", groups::Post::No, [&] {
    groups::BlockWriter io(block);
    MeasureCalcBlockFields(io, eq, *this);
    // A sum group's mode goes in only as its command would (a row of the
    // modes' list).
    const groups::Ctx c(eq, id);
    for (std::size_t k = 0; k < 3; ++k) {
      if (blockfield::CommandTakes(CMeasureCalc::kClassName, [&] {
            records::measurecalc::DeltaSigmaCommand(c, *this, static_cast<int>(k) + 1);
          }))
        io.I16(kDeltaSigmaAt + 2 * k, SwapDeltaCode(DeltaModeSigma[k]));
    }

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
    const blockfield::Limits pc = blockfield::LimitsOf(records::measurecalc::rows::kPcParam, 0, kPcParamLimits);
    for (std::size_t k = 0; k < 2; ++k) {
      if (blockfield::Takes(CMeasureCalc::kClassName, "PcParam", PcParam[k], pc))
        io.I32(kPcParamAt + 4 * k, ScaledParam(PcParam[k]));
    }

    for (std::size_t e = 0; e < Events.size(); ++e) EventBlockFields(io, eq, id, *this, e);
  });
}

}  // namespace qx7300
