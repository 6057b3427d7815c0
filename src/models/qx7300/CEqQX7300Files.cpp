// The QX7300's settings files: the groups' sections read into the model
// and sent to the instrument, or written from the model, on the shared
// frame; the option codes the files compare; and the small operations of
// the settings dialogs (user-defined function check, available functions,
// numeric item reset).

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "base/CIniFileMap.h"
#include "instrument/ExpressionChecker.h"
#include "models/common/ExpressionNames.h"
#include "models/common/GroupOps.h"
#include "models/common/SettingLimits.h"
#include "models/common/SettingsFileFrame.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/FunctionLists.h"

namespace {

namespace frame = models::settingsfile;
using frame::SectionName;

int Elements(const CEqQX7300& eq) { return std::clamp(eq.GetElementNum(false), 0, 6); }

// An element's section read into the element. Its external sensor's ratio
// is a setting of the EX option: without it it is never sent, while the
// file keeps it within what the option's set takes (groups::
// KeepWithoutOption). `checked`: the section was read and held to that
// before, so the ratio read now again is the one it left.
void ReadElement(CEqQX7300& eq, qx7300::CInputElement& element, const QString& file, const QString& section,
                 bool checked) {
  const double kept = element.CurrentSensorRatio;
  element.FileToEquipment(file, section);
  if (eq.IsOptionEX()) return;
  if (checked) {
    element.CurrentSensorRatio = kept;
    return;
  }
  groups::KeepWithoutOption(qx7300::CInputElement::kClassName, "CurrentSensorRatio", element.CurrentSensorRatio, kept,
                            models::limits::kRatioLow, models::limits::kRatioHigh);
}

// ---- The group sections ------------------------------------------------------

// One group's section: reading it into the group, writing the group into
// the setup block, sending it by commands, and writing it to a file.
struct GroupSection {
  const char* prefix;
  std::function<void(CEqQX7300&, const QString& file, const QString& section)> read;
  std::function<void(CEqQX7300&, int id, std::span<std::uint8_t> block)> toBlock;
  // Sending by commands; the file and section are there for a group that
  // must read part of its section again after sending the rest.
  // (0 when the group went out).
  std::function<int(CEqQX7300&, int id, const QString& file, const QString& section)> send;
  std::function<void(CEqQX7300&, const QString& file, const QString& section, CIniFileMap* map)> write;
  // The option without which the group writes no section (null: always).
  bool (*present)(const CEqQX7300&) = nullptr;
};

// Section `prefix` + n named by the same instrument's `sibling` + n.
QString SiblingSection(const QString& section, const char* prefix, const char* sibling) {
  return QString::fromLatin1(sibling) + section.mid(static_cast<qsizetype>(std::strlen(prefix)));
}

// The sections in the order both directions handle them. Groups whose
// operations take another group are given it here.
template <class G>
GroupSection Section(const char* prefix, G CEqQX7300::*group, std::function<int(CEqQX7300&, int)> send) {
  return {prefix, [group](CEqQX7300& eq, const QString& f, const QString& s) { (eq.*group).FileToEquipment(eq, f, s); },
          [group](CEqQX7300& eq, int id, std::span<std::uint8_t> b) { (eq.*group).SaveSetup(eq, id, b); },
          [send = std::move(send)](CEqQX7300& eq, int id, const QString&, const QString&) { return send(eq, id); },
          [group](CEqQX7300& eq, const QString& f, const QString& s, CIniFileMap* m) {
            (eq.*group).EquipmentToFile(eq, f, s, m);
          }};
}

// The section of a group that the writer leaves out without `present`.
GroupSection Gated(GroupSection s, bool (*present)(const CEqQX7300&)) {
  s.present = present;
  return s;
}

const std::vector<GroupSection>& Sections() {
  using E = CEqQX7300;
  static const std::vector<GroupSection> sections = {
      {"EQINPUT",
       [](E& eq, const QString& f, const QString& s) {
         eq.Input.FileToEquipment(eq, f, s);
         for (int e = 0; e < Elements(eq); ++e) ReadElement(eq, eq.Input.Elements[static_cast<std::size_t>(e)], f, s, false);
       },
       [](E& eq, int id, std::span<std::uint8_t> b) { eq.Input.SaveSetup(eq, id, b); },
       [](E& eq, int id, const QString& f, const QString& s) {
         // A crest factor the instrument refuses is skipped, and the ranges
         // that follow are checked against the instrument's own.
         int result = 0;
         if (!eq.Input.CrestFactorTaken()) {
           const int fileCrest = eq.Input.CrestFactor;
           const unsigned char fileExpand = eq.Input.ExpandMode;
           result = groups::Guard(CEqQX7300::kClassName, "FileToEquipment", groups::Post::Yes,
                                  [&] { eq.Input.QueryCrestFactor(eq, id); });
           if (result != 0) return result;
           const int crest = eq.Input.CrestFactor;
           const int expand = eq.Input.ExpandMode;
           eq.Input.CrestFactor = fileCrest;
           eq.Input.ExpandMode = fileExpand;
           eq.Input.KeepRefusedCrestFactor("FileToEquipment", crest, expand);
         }
         result = eq.Input.Save(eq, id, static_cast<int>(0xffffefffu));
         // A new crest factor re-reads every element's ranges from the
         // instrument: the elements take their section again after it.
         for (int e = 0; e < Elements(eq) && result == 0; ++e) {
           qx7300::CInputElement& element = eq.Input.Elements[static_cast<std::size_t>(e)];
           ReadElement(eq, element, f, s, true);
           result = element.Save(eq, id, 0, ~0u);
         }
         return result != 0 ? result : eq.Input.Save(eq, id, 0x1000);
       },
       [](E& eq, const QString& f, const QString& s, CIniFileMap* m) { eq.Input.EquipmentToFile(eq, f, s, m); }},
      Gated(Section("EQMOTOR", &E::Motor, [](E& eq, int id) { return eq.Motor.Save(eq, id, 0, ~std::uint64_t{0}); }),
            [](const E& eq) { return eq.IsMotorEnable(); }),
      Section("EQRATE", &E::Rate, [](E& eq, int id) { return eq.Rate.Save(eq, id, -1); }),
      // (No section is written for it.)
      Gated(Section("EQSYSTEM", &E::System, [](E&, int) { return 0; }), [](const E&) { return false; }),
      Gated(Section("EQAOUTPUT", &E::Aoutput, [](E& eq, int id) { return eq.Aoutput.Save(eq, id, 0, -1); }),
            [](const E& eq) { return eq.IsDAOutputEnable(); }),
      Section("EQCOMMUNICATE", &E::Communicate, [](E& eq, int id) { return eq.Communicate.Save(eq, id, -1); }),
      Section("EQCURSOR", &E::Cursor, [](E& eq, int id) { return eq.Cursor.Save(eq, id, -1); }),
      {"EQDISPLAY", [](E& eq, const QString& f, const QString& s) { eq.Display.FileToEquipment(eq, f, s); },
       [](E& eq, int id, std::span<std::uint8_t> b) { eq.Display.SaveSetup(eq, id, eq.Hspeed, b); },
       [](E& eq, int id, const QString&, const QString&) { return eq.Display.Save(eq, id, eq.Hspeed, 0, -1); },
       [](E& eq, const QString& f, const QString& s, CIniFileMap* m) { eq.Display.EquipmentToFile(eq, f, s, m); }},
      Gated(Section("EQHARMONICS", &E::Harmonics, [](E& eq, int id) { return eq.Harmonics.Save(eq, id, 0, -1); }),
            [](const E& eq) { return eq.IsDualHarmonicsEnable() || eq.IsOptionG5(); }),
      Section("EQINTEGRATE", &E::Integrate, [](E& eq, int id) { return eq.Integrate.Save(eq, id, 0, -1); }),
      Section("EQMEASURE", &E::MeasureCalc, [](E& eq, int id) { return eq.MeasureCalc.Save(eq, id, 0, 0, -1); }),
      Section("EQNUMERIC", &E::Numeric, [](E& eq, int id) { return eq.Numeric.Save(eq, id, -1); }),
      Section("EQWAVE", &E::Wave, [](E& eq, int id) { return eq.Wave.Save(eq, id, -1); }),
      Gated(Section("EQAUX", &E::Aux, [](E& eq, int id) { return eq.Aux.Save(eq, id, 0, -1); }),
            [](const E& eq) { return eq.IsAuxEnable(); }),
      {"EQHSPEED",
       [](E& eq, const QString& f, const QString& s) {
         eq.Hspeed.FileToEquipment(eq, f, s);
         // The trigger is one setting that the display section holds too.
         eq.Hspeed.FollowDisplayTrigger(eq, f, s, SiblingSection(s, "EQHSPEED", "EQDISPLAY"));
       },
       [](E& eq, int id, std::span<std::uint8_t> b) { eq.Hspeed.SaveSetup(eq, id, eq.Display, b); },
       [](E& eq, int id, const QString&, const QString&) { return eq.Hspeed.Save(eq, id, eq.Display, -1); },
       [](E& eq, const QString& f, const QString& s, CIniFileMap* m) { eq.Hspeed.EquipmentToFile(eq, f, s, m); }},
  };
  return sections;
}

// The settings the setup block leaves to their own commands. A value the
// instrument cannot take is skipped and the next goes on; the first step
// that fails otherwise (a lost reply) is logged, reported once and ends the
// transfer with its result, as a failed group does.
int SendAfterBlock(CEqQX7300& eq, int id) {
  int result = 0;
  auto step = [&](const std::function<void()>& body) {
    if (result == 0) result = groups::Guard(CEqQX7300::kClassName, "FileToEquipment", groups::Post::Yes, body);
  };
  step([&] { eq.MeasureCalc.SetDeltaSigmaMode(eq, id); });
  step([&] { eq.Input.SetNull(eq, id); });
  for (int e = 0; e < Elements(eq); ++e) {
    qx7300::CInputElement& el = eq.Input.Elements[static_cast<std::size_t>(e)];
    step([&] { el.SetSyncRectifierVoltage(eq, id); });
    step([&] { el.SetSyncRectifierCurrent(eq, id); });
    step([&] { el.SetSyncRectifierExtSensor(eq, id); });
    if (eq.IsUpdateRateAuto()) step([&] { el.SetFreqFilterA(eq, id); });
  }
  return result != 0 ? result : eq.Rate.Save(eq, id, qx7300::CRate::kRateBit);
}

}  // namespace

// ---- File to instrument and back ---------------------------------------------------

bool CEqQX7300::FileToEquipment(int index, int fileIndex, const QString& file, bool interactive, fw::HWND) {
  // (The platform's timer resolution is already fine enough for the
  // transfer's command pacing.)
  const auto readAndSend = [&](int n) {
    const int id = DeviceId;
    // A section the file lacks is not sent: its part of the setup block
    // stays as the instrument gave it. By commands, the first group that
    // fails ends the load.
    const bool block = HasSetupBlock() && QuerySystemSetup(*this, id, SystemSetup) == 0;
    std::vector<frame::SectionSend> sends;
    for (const GroupSection& s : Sections()) {
      const QString section = SectionName(s.prefix, n);
      sends.push_back({section, !s.present || s.present(*this), [this, &s, &file, section, id, block] {
                         s.read(*this, file, section);
                         if (!block) return s.send(*this, id, file, section);
                         s.toBlock(*this, id, SystemSetup);
                         return 0;
                       }});
    }
    if (block) {
      // The block goes out whole once the sections are in it (a missing
      // section's part is the instrument's own), then what it leaves to
      // commands.
      sends.push_back({QStringLiteral("SystemSetup"), true,
                       [this, id] {
                         adjustSetupModules(SystemSetup);
                         if (SetSystemSetup(*this, id, SystemSetup) != 0) return 1;
                         return SendAfterBlock(*this, id);
                       },
                       true});
    }
    return frame::SendSections(*this, CEqQX7300::kClassName, file, interactive, sends);
  };
  // The QX7300 names itself for a missing registry entry, as for every
  // other step of its transfer.
  return frame::ReadIntoEquipment(
      *this, CEqQX7300::kClassName, index, fileIndex, file, interactive,
      [this] { return frame::IntegrationAllowsLoad(*this, CEqQX7300::kClassName); }, readAndSend,
      CEqQX7300::kClassName);
}

bool CEqQX7300::EquipmentToFile(int index, const QString& file) {
  return frame::WriteFromEquipment(*this, CEqQX7300::kClassName, index, file, [&](CIniFileMap& map, int n) {
    for (const GroupSection& s : Sections()) s.write(*this, file, SectionName(s.prefix, n), &map);
  });
}

void CEqQX7300::EquipmentToFile_EqVersion(CIniFileMap* map, int index, const QString& file) {
  frame::WriteIdentification(*this, CEqQX7300::kClassName, map, index, file);
}

// ---- Options, user functions, items --------------------------------------------------

void CEqQX7300::GetOptionText(const QString& option, QString* out) {
  static const char* const kCodes[] = {"G5", "G6", "DT", "FQ", "DA", "MTR", "AUX"};
  out->clear();
  for (const char* code : kCodes) {
    if (!option.contains(QString::fromLatin1(code))) continue;
    if (!out->isEmpty()) *out += QLatin1Char(',');
    *out += QString::fromLatin1(code);
  }
}

namespace {

// The names an expression may use: every function token of the numeric
// function list, taking six elements and three sum groups.
std::vector<ExpressionFunctionRow> BuildUserFunctionTable() {
  constexpr std::uint32_t kSixElementsThreeSigmas = 0x3F | 0xE000;
  std::vector<models::ExpressionName> names;
  const std::vector<qx7300::FunctionRow>& list = qx7300::FunctionList(0);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int flags = list[i].flags;
    names.push_back({list[i].token.toUpper().toLatin1(), static_cast<int>(i), (flags & qx7300::kTakesElement) != 0,
                     (flags & qx7300::kTakesOrder) != 0});
  }
  return models::BuildExpressionNameTable(names, kSixElementsThreeSigmas);
}

}  // namespace

bool CEqQX7300::CheckUserFunction(int number, const QString& expression) const {
  static const std::vector<ExpressionFunctionRow> table = BuildUserFunctionTable();
  if (number < 0) return false;
  ExpressionChecker checker;
  checker.Initialize();
  checker.MaxOrder = 500;
  checker.SlotCount = 20;
  checker.ElementCount = 6;
  checker.SigmaCount = 3;
  checker.SetFunctionTable(table);
  return checker.CheckExpression(static_cast<unsigned>(number), expression.toLatin1().constData()) == 0;
}

void CEqQX7300::GetAvailableFunctionList(std::map<int, int>& indexMap, std::vector<int>& list) const {
  const qx7300::Options options = FunctionOptions();
  const std::vector<qx7300::FunctionRow>& rows = qx7300::FunctionList(0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!qx7300::IsAvailable(rows[i].options, options)) continue;
    indexMap[static_cast<int>(i)] = static_cast<int>(list.size());
    list.push_back(static_cast<int>(i));
  }
}

void CEqQX7300::ResetItem(int first) {
  const int last = std::min(GetNumNormItemMax(), static_cast<int>(Numeric.NormalItems.size()));
  for (int i = std::max(first, 0); i < last; ++i) Numeric.NormalItems[static_cast<std::size_t>(i)] = models::ItemCode{};
}
