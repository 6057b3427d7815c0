// The equipment transfer file: the settings of instrument 1 written to a
// temporary settings file and sent from there to another registered
// instrument. Every instrument section carries the suffix 1, whatever the
// target.

#include "base/AppInterface.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"

#include "base/AppLog.h"
#include "base/CIniFileMap.h"
#include "core/ConfigModelAccess.h"
#include "core/ConfigText.h"
#include "base/CQxException.h"
#include "framework/Numbers.h"
#include "framework/Profile.h"
#include "instrument/CEquipment.h"

#include <exception>

namespace {

using namespace cfgfield;

const QString kSystem = QStringLiteral("SYSTEM");
const QString kClass = QStringLiteral("CConfigData");

constexpr unsigned kIconStop = 0x10;
constexpr unsigned kIconQuestion = 0x20;
constexpr unsigned kYesNo = 0x4;
constexpr int kIdYes = 6;
constexpr int kTextFileVersion = 501;
constexpr int kTextEquipmentVersion = 502;
constexpr int kTextLoadFailed = 503;
constexpr int kTextSaveFailed = 504;
constexpr int kTextResetIntegration = 603;

// Integration states of the instruments.
constexpr int kIntegReady = 1;
constexpr int kIntegStart = 2;
constexpr int kIntegStop = 3;

// Bounds of the lists a file or an instrument gives: no instrument has more
// numeric items, D/A outputs or item assignments than these.
constexpr int kMaxItems = 1000;
constexpr int kMaxDAOutputs = 32;

// A failing step of sending a transfer file.
struct TransferFailure {};

unsigned bit(int field) { return 1u << field; }

void log(const QString& method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), kClass, method, description, details, level);
}

QString joinInts(const double* v, int count) {
  QStringList parts;
  for (int i = 0; i < count; ++i) parts << QString::number(int(v[i]));
  return parts.join(QLatin1Char(','));
}

// The number a TRENDQXID item assigns: the item is written "%d,%d" (item,
// instrument), so the instrument is the number after the comma; an old
// single number is the instrument itself.
int trendItemValue(const QString& text) {
  const qsizetype comma = text.indexOf(QLatin1Char(','));
  return fw::atoi(comma < 0 ? text : text.mid(comma + 1));
}

}  // namespace

void CConfigData::EquipmentToFile(const QString& file) {
  const QString method = QStringLiteral("EquipmentToFile");
  log(method, QStringLiteral("Start"), QString(), LogDebug);
  const QString target = TargetFile(file);
  try {
    CIniFileMap map;
    auto put = [&](const char* section, const QString& key, const QString& value) {
      map.WriteProfileString(QString::fromLatin1(section), key, value, target);
    };
    auto putKey = [&](const char* section, const char* key, const QString& value) {
      put(section, QString::fromLatin1(key), value);
    };
    auto putInt = [&](const char* section, const char* key, double value) {
      putKey(section, key, QString::number(int(value)));
    };

    map.WriteProfileString(QStringLiteral("NUMERICQXID"), std::nullopt, std::nullopt, target);
    map.WriteProfileString(QStringLiteral("TRENDQXID"), std::nullopt, std::nullopt, target);
    int i = 0;
    for (const auto& [item, equipment] : NumericItemMap)
      put("NUMERICQXID", QStringLiteral("Items%1").arg(++i), QStringLiteral("%1,%2").arg(item).arg(equipment));
    i = 0;
    for (const auto& [item, equipment] : TrendItemMap)
      put("TRENDQXID", QStringLiteral("Items%1").arg(++i), QStringLiteral("%1,%2").arg(item).arg(equipment));

    if (file.isEmpty()) {
      map.Unload();
      log(method, QStringLiteral("End"), QString(), LogDebug);
      return;
    }
    EquipmentEntry entry;
    if (!GetEquipmentEntry(0, entry) || !entry.Equipment) {
      map.Unload();
      log(method, QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
      return;
    }
    CEquipment& eq = *entry.Equipment;
    ConfigModelAccess& m = ConfigModelAccess::Get();

    const int configType = fw::GetPrivateProfileInt(kSystem, QStringLiteral("ConfigType"), 0, target);
    putKey("SYSTEM", "Version", QStringLiteral("1.01"));
    putInt("SYSTEM", "ConfigType", configType | 2);
    putKey("SYSTEM", "EquipmentNum", QStringLiteral("1"));
    putKey("SYSTEM", "Simulator", QStringLiteral("PelmoraEfree"));
    putKey("SYSTEM", "CalcConstVal", systemsettings::JoinCalcConst(Settings.CalcConstVal));
    putKey("EQVERSION1", "EqModel", eq.Model);
    putKey("EQVERSION1", "EqSerial", eq.Serial);
    putKey("EQVERSION1", "Firmware", eq.Firmware);
    QString ext, g5, da;
    m.SplitOption(eq, ext, g5, da);
    putKey("EQVERSION1", "Option", QStringLiteral("%1,%2,%3").arg(ext, g5, da));

    auto get = [&](ConfigGroup g, unsigned mask, int selector) {
      ConfigGroupValues v(mask, selector);
      m.GetGroup(eq, g, v);
      return v;
    };
    const ConfigGroupValues setup = get(ConfigGroup::Setup, 0xFFFFFFFFu, 1);
    const ConfigGroupValues averaging = get(ConfigGroup::Averaging, 0xFFFF, 0);
    const ConfigGroupValues filter = get(ConfigGroup::Filter, 0xFFFF, 1);
    const ConfigGroupValues scaling = get(ConfigGroup::Scaling, bit(Scaling), 1);
    const ConfigGroupValues display = get(ConfigGroup::Display, 0xFFFF, -1);
    const ConfigGroupValues memory = get(ConfigGroup::Memory, 0xFFFF, 0);
    const ConfigGroupValues harmonics = get(ConfigGroup::Harmonics, 0xFFFF, 0);
    const ConfigGroupValues rated = get(ConfigGroup::DAOutput, 0x1C, 0);
    const ConfigGroupValues utility = get(ConfigGroup::Utility, 0xFFFF, 0);
    const ConfigGroupValues range = get(ConfigGroup::Range, 0xFFFF, 1);
    const ConfigGroupValues input = get(ConfigGroup::Input, 0xFFFF, 0);
    const ConfigGroupValues integrate = get(ConfigGroup::Integrate, 0x3, 0);
    const ConfigGroupValues wave = get(ConfigGroup::Wave, 0xFFFF, 0);

    putInt("EQMEASUREMODE1", "MeasureMode", setup[MeasureMode]);
    putInt("EQSETUP1", "Wiring", setup[Wiring]);
    putInt("EQSETUP1", "UpdateRate", setup[UpdateRate]);
    putInt("EQSETUP1", "SyncSrc", setup[SyncSrc]);
    putInt("EQSETUP1", "Math", setup[Math]);
    putInt("EQSETUP1", "MaxHold", setup[MaxHold]);
    putInt("EQAVERAGING1", "Averaging", averaging[Averaging]);
    putInt("EQAVERAGING1", "Type", averaging[AverageType]);
    putInt("EQAVERAGING1", "Count", averaging[AverageCount]);
    putInt("EQFILTER1", "LineFilter", filter[LineFilter]);
    putInt("EQFILTER1", "FreqFilter", filter[FreqFilter]);
    putInt("EQSCALING1", "Scaling", scaling[Scaling]);
    const std::pair<const char*, int> ratios[] = {{"VTRatio", VTRatio}, {"CTRatio", CTRatio}, {"SFRatio", SFRatio},
                                                  {"SCRatio", SCRatio}};
    for (const auto& [name, field] : ratios) {
      QStringList values;
      for (int e = 1; e <= 3; ++e) values << QString::asprintf("%lf", get(ConfigGroup::Scaling, bit(field), e)[field]);
      putKey("EQSCALING1", name, values.join(QLatin1Char(',')));
    }
    putInt("EQDISPLAY1", "DispSetting", display[DispSetting]);
    putInt("EQDISPLAY1", "DispMode", display[DispMode]);
    putInt("EQDISPLAY1", "Resolution", display[Resolution]);
    for (int page = 0; page < 2; ++page) {
      for (int item = 0; item < 4; ++item) {
        const int* bits = DisplayItemBits[item];
        unsigned mask = 0;
        ConfigGroupValues v(0, page);
        for (int k = 0; k < 3; ++k)
          if (bits[k] >= 0) {
            mask |= bit(bits[k]);
            v[bits[k]] = -1;
          }
        v.Mask = mask;
        m.GetGroup(eq, ConfigGroup::Display, v);
        double values[3] = {-1, -1, -1};
        for (int k = 0; k < 3; ++k)
          if (bits[k] >= 0) values[k] = v[bits[k]];
        put("EQDISPLAY1", QStringLiteral("%1%2").arg(page == 0 ? "DisplayItem" : "DisplayItemH").arg(item + 1),
            joinInts(values, 3));
      }
    }
    putInt("EQMEMORY1", "File", memory[MemoryFile]);
    putInt("EQHARMONICS1", "Element", harmonics[HarmElement]);
    putInt("EQHARMONICS1", "Order", harmonics[HarmOrder]);
    putInt("EQHARMONICS1", "PLLSource", harmonics.Values[PLLSource][0]);
    putInt("EQHARMONICS1", "PLLElement", harmonics.Values[PLLSource][1]);
    putInt("EQHARMONICS1", "THD", harmonics[THD]);
    const double ratedTime[3] = {rated[RatedHour], rated[RatedMinute], rated[RatedSecond]};
    putKey("EQDAOUTPUT1", "RatedTime", joinInts(ratedTime, 3));
    const int outputs = qBound(0, m.GetDAOutputNum(eq), kMaxDAOutputs);
    for (int o = 0; o < outputs; ++o) {
      const ConfigGroupValues v = get(ConfigGroup::DAOutput, bit(OutputValue1) | bit(OutputValue2), o);
      const double pair[2] = {v[OutputValue1], v[OutputValue2]};
      put("EQDAOUTPUT1", QStringLiteral("OutputItem%1").arg(o + 1), joinInts(pair, 2));
    }
    putInt("EQUTILITY1", "CrestFactor", utility[CrestFactor]);
    putInt("EQRANGE1", "Voltage", range[Voltage]);
    putInt("EQRANGE1", "VoltageAuto", range[VoltageAuto]);
    putInt("EQRANGE1", "Current", range[Current]);
    putInt("EQRANGE1", "CurrentExt", range[CurrentExt]);
    putInt("EQRANGE1", "CurrentAuto", range[CurrentAuto]);
    putInt("EQRANGE1", "Config", input[Config]);
    putInt("EQRANGE1", "VolEnable", input[VolEnable]);
    putInt("EQRANGE1", "CurEnable", input[CurEnable]);
    putInt("EQRANGE1", "ExtEnable", input[ExtEnable]);
    putInt("EQRANGE1", "VolJump", input[VolJump]);
    putInt("EQRANGE1", "CurJump", input[CurJump]);
    putInt("EQRANGE1", "ExtJump", input[ExtJump]);
    putInt("EQINTEGRATION1", "IntegMode", integrate[IntegMode]);
    putKey("EQINTEGRATION1", "IntegTimer", joinInts(integrate.Values[IntegTimer], 3));
    putInt("EQWAVE1", "Observation", wave[0]);

    const std::pair<const char*, std::pair<int, int>> lists[] = {{"EQNUMERIC1", {NumericCount, NumericItem}},
                                                                 {"EQNUMERICLIST1", {ListCount, ListItem}}};
    for (const auto& [section, fields] : lists) {
      const auto [countField, itemField] = fields;
      const int count = qBound(0, int(get(ConfigGroup::Numeric, bit(countField), 0)[countField]), kMaxItems);
      for (int p = 0; p < count; ++p)
        put(section, QStringLiteral("Items%1").arg(p + 1),
            joinInts(get(ConfigGroup::Numeric, bit(itemField), p).Values[itemField], 3));
    }
    map.Unload();
    log(method, QStringLiteral("End"), QString(), LogDebug);
  } catch (const CQxException&) {
    log(method, QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
    ShowMessageBox(CAppInterface::AppText(kTextSaveFailed), kIconStop);
  } catch (const std::exception&) {
    log(method, QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
    ShowMessageBox(CAppInterface::AppText(kTextSaveFailed), kIconStop);
  }
}

bool CConfigData::FileToEquipment(int index, const QString& file, bool showMessages) {
  const QString method = QStringLiteral("FileToEquipment");
  const QString source = TargetFile(file);
  auto message = [&](int id, unsigned flags) { return showMessages ? ShowMessageBox(CAppInterface::AppText(id), flags) : 0; };

  const double version = fw::atof(fw::GetPrivateProfileString(kSystem, QStringLiteral("Version"), QStringLiteral("1.01"), source));
  if (version > 1.01) {
    message(kTextFileVersion, kIconStop);
    return false;
  }
  systemsettings::SplitCalcConst(
      fw::GetPrivateProfileString(kSystem, QStringLiteral("CalcConstVal"), QStringLiteral("1,1,1,1,1"), source),
      Settings.CalcConstVal);

  // Both lists end at the first missing or negative entry, and never hold
  // more entries than there are items.
  NumericItemMap.clear();
  for (int i = 1; i <= kMaxItems; ++i) {
    int pair[2] = {-1, -1};
    ScanIntList(fw::GetPrivateProfileString(QStringLiteral("NUMERICQXID"), QStringLiteral("Items%1").arg(i),
                                            QStringLiteral("-1,-1"), source),
                pair, 2);
    if (pair[0] < 0 || pair[1] < 0) break;
    NumericItemMap[pair[0]] = pair[1];
  }
  TrendItemMap.clear();
  for (int i = 1; i <= kMaxItems; ++i) {
    const int value = trendItemValue(fw::GetPrivateProfileString(QStringLiteral("TRENDQXID"), QStringLiteral("Items%1").arg(i),
                                                                 QStringLiteral("-1"), source));
    if (value < 0) break;
    TrendItemMap[i - 1] = value;
  }
  if (file.isEmpty()) return true;

  EquipmentEntry entry;
  if (!GetEquipmentEntry(index, entry) || !entry.Equipment) {
    log(method, QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return false;
  }
  CEquipment& eq = *entry.Equipment;
  ConfigModelAccess& m = ConfigModelAccess::Get();

  try {
    // A stopped integration must be reset before settings change; a running
    // one is left alone.
    ConfigGroupValues state(bit(IntegState), 0);
    if (m.GetGroup(eq, ConfigGroup::Integrate, state) != 0) return false;
    const int integ = int(state[IntegState]);
    if (integ == kIntegReady || integ == kIntegStart) {
      log(method, QStringLiteral("Integration running"), QString(), LogWarning);
      return false;
    }
    if (integ == kIntegStop) {
      if (ShowMessageBox(CAppInterface::AppText(kTextResetIntegration), kYesNo | kIconQuestion) != kIdYes) return false;
      m.SetGroup(eq, ConfigGroup::Integrate, ConfigGroupValues(bit(IntegReset), 0));
    }

    auto text = [&](const char* section, const char* key, const char* def) {
      return fw::GetPrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(def),
                                         source);
    };
    auto number = [&](const char* section, const char* key, int def) {
      return fw::GetPrivateProfileInt(QString::fromLatin1(section), QString::fromLatin1(key), def, source);
    };
    auto set = [&](ConfigGroup g, const ConfigGroupValues& v) {
      if (m.SetGroup(eq, g, v) != 0) throw TransferFailure{};
    };
    auto ints = [&](const QString& t, double* out, int count) {
      int v[3] = {0, 0, 0};
      ScanIntList(t, v, count);
      for (int k = 0; k < count; ++k) out[k] = v[k];
    };

    if (text("EQVERSION1", "EqModel", "") != eq.Model) {
      message(kTextEquipmentVersion, kIconStop);
      throw TransferFailure{};
    }
    QString ext, g5, da;
    m.SplitOption(eq, ext, g5, da);
    if (text("EQVERSION1", "Option", "") != QStringLiteral("%1,%2,%3").arg(ext, g5, da)) {
      message(kTextEquipmentVersion, kIconStop);
      throw TransferFailure{};
    }

    // One group call from plain integer keys: each key's field is flagged
    // unless it only goes with the record.
    struct Key {
      const char* section;
      const char* key;
      int field;
      int def;
      bool flagged = true;
    };
    auto send = [&](ConfigGroup g, int selector, std::initializer_list<Key> keys, unsigned mask = 0) {
      ConfigGroupValues v(mask, selector);
      for (const Key& k : keys) {
        v[k.field] = number(k.section, k.key, k.def);
        if (k.flagged && mask == 0) v.Mask |= bit(k.field);
      }
      set(g, v);
    };

    send(ConfigGroup::Setup, 1,
         {{"EQMEASUREMODE1", "MeasureMode", MeasureMode, 0}, {"EQSETUP1", "Wiring", Wiring, 0},
          {"EQSETUP1", "UpdateRate", UpdateRate, 0}, {"EQSETUP1", "SyncSrc", SyncSrc, 0},
          {"EQSETUP1", "Math", Math, 0}, {"EQSETUP1", "MaxHold", MaxHold, 0}, {"EQSETUP1", "Null", Null, 0, false}});
    send(ConfigGroup::Averaging, 0,
         {{"EQAVERAGING1", "Averaging", Averaging, 0}, {"EQAVERAGING1", "Type", AverageType, 0},
          {"EQAVERAGING1", "Count", AverageCount, 0}});
    send(ConfigGroup::Filter, 1, {{"EQFILTER1", "LineFilter", LineFilter, 0}, {"EQFILTER1", "FreqFilter", FreqFilter, 0}});
    send(ConfigGroup::Scaling, 1, {{"EQSCALING1", "Scaling", Scaling, 0}});
    const std::pair<const char*, int> ratios[] = {{"VTRatio", VTRatio}, {"CTRatio", CTRatio}, {"SFRatio", SFRatio},
                                                  {"SCRatio", SCRatio}};
    for (const auto& [name, field] : ratios) {
      double values[3] = {1.0, 1.0, 1.0};
      ScanDoubleList(text("EQSCALING1", name, "1.0,1.0,1.0"), values, 3);
      for (int e = 1; e <= 3; ++e) {
        if (!m.IsElementValid(eq, e - 1, false)) continue;
        ConfigGroupValues ratio(bit(field), e);
        ratio[field] = values[e - 1];
        set(ConfigGroup::Scaling, ratio);
      }
    }

    const int dispSetting = number("EQDISPLAY1", "DispSetting", 0);
    for (int page = 0; page < 2; ++page) {
      if (page != dispSetting) continue;
      ConfigGroupValues pageRecord(bit(DispSetting), -1);
      pageRecord[DispSetting] = page;
      set(ConfigGroup::Display, pageRecord);
      for (int item = 0; item < 4; ++item) {
        const QString key = QStringLiteral("%1%2").arg(page == 0 ? "DisplayItem" : "DisplayItemH").arg(item + 1);
        double values[3] = {0, 0, 0};
        ints(fw::GetPrivateProfileString(QStringLiteral("EQDISPLAY1"), key, QStringLiteral("0,0,0"), source), values, 3);
        ConfigGroupValues v(0, page);
        for (int k = 0; k < 3; ++k)
          if (DisplayItemBits[item][k] >= 0) {
            v.Mask |= bit(DisplayItemBits[item][k]);
            v[DisplayItemBits[item][k]] = values[k];
          }
        set(ConfigGroup::Display, v);
      }
    }
    send(ConfigGroup::Display, -1,
         {{"EQDISPLAY1", "DispSetting", DispSetting, 0}, {"EQDISPLAY1", "DispMode", DispMode, 0},
          {"EQDISPLAY1", "Resolution", Resolution, 0}});

    ConfigGroupValues harmonics(bit(HarmOrder) | bit(PLLSource) | bit(THD), 0);
    harmonics[HarmOrder] = number("EQHARMONICS1", "Order", 0);
    harmonics.Values[PLLSource][0] = number("EQHARMONICS1", "PLLSource", 0);
    harmonics.Values[PLLSource][1] = number("EQHARMONICS1", "PLLElement", 0);
    harmonics[THD] = number("EQHARMONICS1", "THD", 0);
    set(ConfigGroup::Harmonics, harmonics);

    double ratedTime[3] = {0, 0, 0};
    ints(text("EQDAOUTPUT1", "RatedTime", "0,0,0"), ratedTime, 3);
    ConfigGroupValues rated(bit(RatedHour) | bit(RatedMinute) | bit(RatedSecond), 0);
    rated[RatedHour] = ratedTime[0];
    rated[RatedMinute] = ratedTime[1];
    rated[RatedSecond] = ratedTime[2];
    set(ConfigGroup::DAOutput, rated);
    const int outputs = qBound(0, m.GetDAOutputNum(eq), kMaxDAOutputs);
    for (int o = 0; o < outputs; ++o) {
      double pair[2] = {0, 0};
      ints(fw::GetPrivateProfileString(QStringLiteral("EQDAOUTPUT1"), QStringLiteral("OutputItem%1").arg(o + 1),
                                       QStringLiteral("0,0"), source),
           pair, 2);
      ConfigGroupValues output(bit(OutputNumber) | bit(OutputValue1) | bit(OutputValue2), o);
      output[OutputNumber] = o;
      output[OutputValue1] = pair[0];
      output[OutputValue2] = pair[1];
      set(ConfigGroup::DAOutput, output);
    }

    send(ConfigGroup::Utility, 0, {{"EQUTILITY1", "CrestFactor", CrestFactor, 0}});
    send(ConfigGroup::Range, 1,
         {{"EQRANGE1", "Voltage", Voltage, 0}, {"EQRANGE1", "Current", Current, 0}, {"EQRANGE1", "CurrentExt", CurrentExt, 0}});
    send(ConfigGroup::Range, 1, {{"EQRANGE1", "VoltageAuto", VoltageAuto, 0}, {"EQRANGE1", "CurrentAuto", CurrentAuto, 0}});
    send(ConfigGroup::Input, 1,
         {{"EQRANGE1", "Config", Config, 0}, {"EQRANGE1", "VolJump", VolJump, 0}, {"EQRANGE1", "CurJump", CurJump, 0},
          {"EQRANGE1", "ExtJump", ExtJump, 0}, {"EQRANGE1", "VolEnable", VolEnable, 1},
          {"EQRANGE1", "CurEnable", CurEnable, 1}, {"EQRANGE1", "ExtEnable", ExtEnable, 1}},
         0xFFFF);

    ConfigGroupValues integrate(bit(IntegMode) | bit(IntegTimer), 0);
    integrate[IntegMode] = number("EQINTEGRATION1", "IntegMode", 0);
    ints(text("EQINTEGRATION1", "IntegTimer", "0,0,0"), integrate.Values[IntegTimer], 3);
    set(ConfigGroup::Integrate, integrate);

    send(ConfigGroup::Wave, 0, {{"EQWAVE1", "Observation", 0, 0}});

    // Items until the first whose three numbers are all negative; no more
    // than the instrument holds.
    const int limit = qBound(0, m.GetNumNormItemLimit(eq), kMaxItems);
    auto sendItems = [&](const char* section, int countField, int itemField) {
      int sent = 0;
      for (; sent < limit; ++sent) {
        int item[3] = {-1, -1, -1};
        ScanIntList(fw::GetPrivateProfileString(QString::fromLatin1(section), QStringLiteral("Items%1").arg(sent + 1),
                                                QStringLiteral("-1,-1,-1"), source),
                    item, 3);
        if (item[0] < 0 && item[1] < 0 && item[2] < 0) break;
        ConfigGroupValues v(bit(itemField), sent);
        for (int k = 0; k < 3; ++k) v.Values[itemField][k] = item[k];
        set(ConfigGroup::Numeric, v);
      }
      ConfigGroupValues count(bit(countField), 0);
      count[countField] = sent;
      set(ConfigGroup::Numeric, count);
    };
    sendItems("EQNUMERIC1", NumericCount, NumericItem);
    m.TrendToNumeric(eq, index);
    sendItems("EQNUMERICLIST1", ListCount, ListItem);
    return true;
  } catch (const TransferFailure&) {
    log(method, QStringLiteral("Exception"), QStringLiteral("CUserException"), LogError);
  } catch (const CQxException&) {
    log(method, QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
  } catch (const std::exception&) {
    log(method, QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
  }
  // Sending failed: that is a load failure of the file, not a save failure.
  message(kTextLoadFailed, kIconStop);
  return false;
}
