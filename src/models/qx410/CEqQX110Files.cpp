// The QX110's and QX130's settings file: the shared frame (system keys,
// registry entry, identity, the identity check before a load) around the
// groups the instrument keeps, each read through its group get operation
// and given back through its set operation.
#include <QString>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "base/CIniFileMap.h"
#include "core/IniFields.h"
#include "framework/Profile.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/GroupOps.h"
#include "models/common/SettingsFileFrame.h"
#include "models/qx410/CEqQX110.h"
#include "models/qx410/GroupFrame.h"

namespace {

namespace frame = models::settingsfile;

// The group records a file holds.
struct Settings {
  SetupGroup setup;
  AveragingGroup averaging;
  FilterGroup filter;
  UtilityGroup utility;
  RangeGroup range;
};

// Every key of the file, once, for the writer and the reader.
template <class IO>
void Fields(IO& io, Settings& s) {
  io("EQSETUP", "MeasureMode", s.setup.MeasureMode);
  io("EQSETUP", "Wiring", s.setup.Wiring);
  io("EQSETUP", "UpdateRate", s.setup.UpdateRate);
  io("EQSETUP", "SyncSrc", s.setup.SyncSrc);
  io("EQSETUP", "MaxHold", s.setup.MaxHold);
  io("EQAVERAGING", "Averaging", s.averaging.AverageState);
  io("EQAVERAGING", "Type", s.averaging.AverageType);
  io("EQAVERAGING", "Count", s.averaging.AverageCount);
  io("EQFILTER", "LineFilter", s.filter.LineFilter);
  io("EQFILTER", "FreqFilter", s.filter.FreqFilter);
  io("EQUTILITY", "CrestFactor", s.utility.CrestFactor);
  io("EQRANGE", "Voltage", s.range.VoltageRange);
  io("EQRANGE", "VoltageAuto", s.range.VoltageAuto);
  io("EQRANGE", "Current", s.range.CurrentRange);
  io("EQRANGE", "CurrentExt", s.range.CurrentSensor);
  io("EQRANGE", "CurrentAuto", s.range.CurrentAuto);
}

constexpr int kSetupMask = 0x1 | 0x2 | 0x4 | 0x8 | 0x100;
constexpr int kRangeMask = 0x1 | 0x4 | 0x8;
constexpr int kAutoMask = 0x2 | 0x10;

// The settings the instrument holds, as the file's fields are written from
// and read onto.
Settings HeldSettings(CEqQX110& eq) {
  Settings s;
  s.setup.Mask = kSetupMask;
  eq.GetSetup(&s.setup);
  s.averaging.Mask = 0x7;
  eq.GetAveraging(&s.averaging);
  s.filter.Mask = 0x3;
  eq.GetFilter(&s.filter);
  s.utility.Mask = 0x1;
  eq.GetUtility(&s.utility);
  s.range.FieldMask = kRangeMask | kAutoMask;
  eq.GetRange(&s.range);
  return s;
}

}  // namespace

void CEqQX110::EquipmentToFile_EqVersion(CIniFileMap* map, int index, const QString& file) {
  frame::WriteIdentification(*this, kClassName, map, index, file);
}

bool CEqQX110::EquipmentToFile(int index, const QString& file) {
  return frame::WriteFromEquipment(*this, kClassName, index, file, [&](CIniFileMap& map, int n) {
    Settings s = HeldSettings(*this);
    auto write = [&](const char* section, const char* key, int& value) {
      map.WriteProfileString(frame::SectionName(section, n), QLatin1String(key), QString::number(value), file);
    };
    Fields(write, s);
  });
}

bool CEqQX110::FileToEquipment(int index, int fileIndex, const QString& file, bool interactive, fw::HWND) {
  // The instrument has no integration to guard.
  return frame::ReadIntoEquipment(
      *this, kClassName, index, fileIndex, file, interactive, [] { return true; },
      [&](int n) {
        // The records start as the instrument reported them, so that a key
        // a cut file lacks, and one whose text is no number, keeps the
        // instrument's own value (the shared reader's rule while a file is
        // applied) instead of a default it never had.
        Settings s = HeldSettings(*this);
        const auto read = [&](const char* word) {
          const groups::GroupKeys keys(kClassName);
          inifields::FieldReader reader(file);
          reader.Section(frame::SectionName(word, n));
          auto field = [&](const char* section, const char* key, int& value) {
            if (std::strcmp(section, word) == 0) reader.Int(key, value, 0);
          };
          Fields(field, s);
        };
        const auto step = [&](const char* word, std::function<int()> send) {
          return frame::SectionSend{frame::SectionName(word, n), true, [&read, word, send = std::move(send)] {
                                      read(word);
                                      return send();
                                    }};
        };
        // The crest factor first: it chooses the range rows. A range set
        // ends its auto ranging, so the auto switches follow the ranges.
        const std::vector<frame::SectionSend> sends = {
            step("EQUTILITY",
                 [&] {
                   s.utility.Mask = 0x1;
                   return SetUtility(&s.utility);
                 }),
            step("EQRANGE",
                 [&] {
                   s.range.FieldMask = kRangeMask;
                   if (const int result = SetRange(&s.range)) return result;
                   s.range.FieldMask = kAutoMask;
                   return SetRange(&s.range);
                 }),
            step("EQSETUP",
                 [&] {
                   s.setup.Mask = kSetupMask;
                   return SetSetup(&s.setup);
                 }),
            step("EQAVERAGING",
                 [&] {
                   s.averaging.Mask = 0x7;
                   return SetAveraging(&s.averaging);
                 }),
            step("EQFILTER",
                 [&] {
                   s.filter.Mask = 0x3;
                   return SetFilter(&s.filter);
                 }),
        };
        return frame::SendSections(*this, kClassName, file, interactive, sends);
      });
}
