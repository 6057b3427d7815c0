// The equipment transfer file: the settings of instrument 1 written to a
// temporary settings file and sent from there to another registered
// instrument. Every instrument section carries the suffix 1, whatever the
// target.

#include <exception>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/CIniFileMap.h"
#include "base/CQxException.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "core/GroupMasks.h"
#include "core/SettingsFileFields.h"
#include "instrument/CEquipment.h"
#include "instrument/EqVersionFields.h"

namespace {

const QString kTransferLogClass = QStringLiteral("CConfigData");

// Flag bits for ShowMessageBox, joined with |: the yes/no question uses 0x4 | 0x20. kIdYes is
// compared with the box's result and is no flag.
constexpr unsigned kIconStop = 0x10;
constexpr unsigned kIconQuestion = 0x20;
constexpr unsigned kYesNo = 0x4;
constexpr int kIdYes = 6;
// Text numbers handed to CAppInterface::AppText for the boxes shown by the two transfer functions.
constexpr int kTextFileVersion = 501;
constexpr int kTextEquipmentVersion = 502;
constexpr int kTextLoadFailed = 503;
constexpr int kTextSaveFailed = 504;
constexpr int kTextResetIntegration = 603;

// Integration states of the instruments.
constexpr int kIntegReady = 1;
constexpr int kIntegStart = 2;
constexpr int kIntegStop = 3;

// No instrument has more D/A outputs than this.
constexpr int kMaxDAOutputs = 32;

// A failing step of sending a transfer file.
struct TransferFailure {};
// A transfer file made for another instrument, refused before anything is sent.
struct TransferRefused {};

void log(const QString& method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), kTransferLogClass, method, description, details, level);
}

// The settings of an instrument as the transfer file holds them.
struct TransferSettings {
  // Model and Option decide whether an instrument accepts the file. Serial and Firmware are
  // carried along but not compared, so the file can go to another unit with the same model and
  // options.
  QString Model, Serial, Firmware, Option;
  SetupGroup Setup;
  AveragingGroup Averaging;
  FilterGroup Filter;
  ScalingGroup Scaling;
  double Ratios[4][3] = {};  // the ratio fields of groupmask::kRatios, elements 1 to 3
  DisplayGroup Display;      // the page-independent fields
  // Indexed [page][item], page 0 normal and page 1 harmonics; Display.HarmonicMode uses the same
  // two numbers.
  DisplayGroup Items[2][4];  // the items of the normal page and of the harmonics page
  MemoryGroup Memory;
  HarmonicsGroup Harmonics;
  DAOutputGroup Rated;
  // The length matters before reading: the field walk visits only the outputs already in the
  // vector, so a reader must resize it first.
  std::vector<DAOutputGroup> Outputs;
  UtilityGroup Utility;
  RangeGroup Range;
  InputGroup Input;
  IntegrateGroup Integrate;
  WaveGroup Wave;
  std::vector<NumericGroup> Numeric, List;  // the numeric items and the numeric list items
};

// Indexed like groupmask::kRatios. Both orders must agree, or a ratio would be stored under
// another ratio's key.
const char* const kRatioKeys[4] = {"VTRatio", "CTRatio", "SFRatio", "SCRatio"};

// A list of numeric items: until the first item whose three numbers are all
// negative, no more than `limit`.
template <class IO>
void itemFields(IO& io, std::vector<NumericGroup>& items, int limit) {
  // All three numbers start at -1 and the key default is also -1, so the first missing key ends
  // the list. An item such as 5,-1,-1 is kept, because one number that is not negative is enough.
  NumericGroup fresh;
  fresh.Function = fresh.Element = fresh.Order = -1;
  List(
      io, items, limit, fresh,
      [&](NumericGroup& r, int n) {
        io.Ints(inifields::Key("Items", n), {&r.Function, &r.Element, &r.Order}, "-1,-1,-1");
      },
      [](const NumericGroup& r) { return r.Function < 0 && r.Element < 0 && r.Order < 0; });
}

// The sections of instrument 1. A reader takes as many D/A outputs as
// `s.Outputs` holds and numeric items up to `itemLimit`.
template <class IO>
void Fields(IO& io, TransferSettings& s, int itemLimit) {
  // One walk serves both directions: a writer stores each field under its key and a reader fills
  // the same field, using the last argument as the default. A key or default changed here
  // therefore changes both the files written and the way existing files are read.
  io.Section(eqversion::Section(0));
  io.Text(eqversion::Key(eqversion::Field::EqModel), s.Model, QString());
  io.Text(eqversion::Key(eqversion::Field::EqSerial), s.Serial, QString());
  io.Text(eqversion::Key(eqversion::Field::Firmware), s.Firmware, QString());
  io.Text(eqversion::Key(eqversion::Field::Option), s.Option, QString());

  io.Section(QStringLiteral("EQMEASUREMODE1"));
  io.Int("MeasureMode", s.Setup.MeasureMode, 0);
  io.Section(QStringLiteral("EQSETUP1"));
  io.Int("Wiring", s.Setup.Wiring, 0);
  io.Int("UpdateRate", s.Setup.UpdateRate, 0);
  io.Int("SyncSrc", s.Setup.SyncSrc, 0);
  io.Int("Math", s.Setup.MathChoice, 0);
  io.Int("MaxHold", s.Setup.MaxHold, 0);
  // Null is taken from a file that has it; the program never writes it.
  if constexpr (IO::kReading) io.Int("Null", s.Setup.NullState, 0);

  io.Section(QStringLiteral("EQAVERAGING1"));
  io.Int("Averaging", s.Averaging.AverageState, 0);
  io.Int("Type", s.Averaging.AverageType, 0);
  io.Int("Count", s.Averaging.AverageCount, 0);

  io.Section(QStringLiteral("EQFILTER1"));
  io.Int("LineFilter", s.Filter.LineFilter, 0);
  io.Int("FreqFilter", s.Filter.FreqFilter, 0);

  io.Section(QStringLiteral("EQSCALING1"));
  io.Int("Scaling", s.Scaling.Scaling, 0);
  for (int r = 0; r < 4; ++r)
    io.Reals(kRatioKeys[r], {&s.Ratios[r][0], &s.Ratios[r][1], &s.Ratios[r][2]}, "1.0,1.0,1.0", "%lf");

  io.Section(QStringLiteral("EQDISPLAY1"));
  io.Int("DispSetting", s.Display.HarmonicMode, 0);
  io.Int("DispMode", s.Display.DisplayMode, 0);
  io.Int("Resolution", s.Display.Resolution, 0);
  for (int page = 0; page < 2; ++page)
    for (int item = 0; item < 4; ++item) {
      // Reading starts from a default of 0,0,0, so an absent key gives function 0 and element 0,
      // not the -1 that a query leaves for an unfilled item.
      DisplayGroup& d = s.Items[page][item];
      // Only the first item has an order; the others are written -1 there.
      int noOrder = -1;
      // For items 2 to 4 the third number goes through noOrder: the writer puts -1 there and the
      // reader drops whatever it finds. The variable is set anew for each item, so a number read
      // for one item cannot reach the next.
      io.Ints(inifields::Key(page == 0 ? "DisplayItem" : "DisplayItemH", item + 1),
              {&d.Function, &d.Element, item == 0 ? &d.Order : &noOrder}, "0,0,0");
    }

  io.Section(QStringLiteral("EQMEMORY1"));
  io.Int("File", s.Memory.Panel, 0);

  io.Section(QStringLiteral("EQHARMONICS1"));
  io.Int("Element", s.Harmonics.Element, 0);
  io.Int("Order", s.Harmonics.Order, 0);
  io.Int("PLLSource", s.Harmonics.PllSource, 0);
  io.Int("PLLElement", s.Harmonics.PllElement, 0);
  io.Int("THD", s.Harmonics.ThdFormula, 0);

  io.Section(QStringLiteral("EQDAOUTPUT1"));
  io.Ints("RatedTime", {&s.Rated.RatedHour, &s.Rated.RatedMinute, &s.Rated.RatedSecond}, "0,0,0");
  // Keys count from 1 while the vector counts from 0: OutputItem1 is Outputs[0]. An output the
  // file lacks reads as 0,0 and is still sent to the instrument.
  for (std::size_t o = 0; o < s.Outputs.size(); ++o)
    io.Ints(inifields::Key("OutputItem", int(o) + 1), {&s.Outputs[o].Function, &s.Outputs[o].Element}, "0,0");

  io.Section(QStringLiteral("EQUTILITY1"));
  io.Int("CrestFactor", s.Utility.CrestFactor, 0);

  io.Section(QStringLiteral("EQRANGE1"));
  io.Int("Voltage", s.Range.VoltageRange, 0);
  io.Int("VoltageAuto", s.Range.VoltageAuto, 0);
  io.Int("Current", s.Range.CurrentRange, 0);
  io.Int("CurrentExt", s.Range.CurrentSensor, 0);
  io.Int("CurrentAuto", s.Range.CurrentAuto, 0);
  // From here on the EQRANGE1 keys belong to the input group, although they share the section with
  // the range group. The two are queried and sent as separate records.
  io.Int("Config", s.Input.RangeConfig, 0);
  // The three enable masks default to 1 and the three skip fields below to 0 when a file has no
  // such key.
  io.Int("VolEnable", s.Input.VoltageRanges, 1);
  io.Int("CurEnable", s.Input.CurrentRanges, 1);
  io.Int("ExtEnable", s.Input.SensorRanges, 1);
  io.Int("VolJump", s.Input.VoltageSkip, 0);
  io.Int("CurJump", s.Input.CurrentSkip, 0);
  io.Int("ExtJump", s.Input.SensorSkip, 0);

  io.Section(QStringLiteral("EQINTEGRATION1"));
  io.Int("IntegMode", s.Integrate.Mode, 0);
  io.Ints("IntegTimer", {&s.Integrate.TimerHour, &s.Integrate.TimerMinute, &s.Integrate.TimerSecond}, "0,0,0");

  io.Section(QStringLiteral("EQWAVE1"));
  io.Int("Observation", s.Wave.TimeDivIndex, 0);

  io.Section(QStringLiteral("EQNUMERIC1"));
  // The limit bounds only a reader. A writer stores the whole vector, which is why EquipmentToFile
  // can pass 0.
  itemFields(io, s.Numeric, itemLimit);
  io.Section(QStringLiteral("EQNUMERICLIST1"));
  itemFields(io, s.List, itemLimit);
}

// A group record with its mask (and element, where it has one) set.
template <class Record>
Record ask(int mask) {
  // Works for records whose mask member is called Mask. RangeGroup uses FieldMask, so its records
  // are filled by hand.
  Record r;
  r.Mask = mask;
  return r;
}

// The numeric items of one list: the count, then each item.
std::vector<NumericGroup> numericItems(CEquipment& eq, int countMask, int itemMask) {
  NumericGroup count = ask<NumericGroup>(countMask);
  eq.GetNumeric(&count);
  // The count is clamped before it sizes the vector: a negative count gives an empty list and 1500
  // gives 1000 items.
  std::vector<NumericGroup> items(std::size_t(qBound(0, count.ItemCount, inifields::kMaxItems)));
  for (std::size_t p = 0; p < items.size(); ++p) {
    items[p].Mask = itemMask;
    // Item indices sent to the instrument count from 0, while the file's Items keys count from 1.
    items[p].ItemIndex = int(p);
    eq.GetNumeric(&items[p]);
  }
  return items;
}

// The option text a transfer file carries: extension, G5 and D/A parts.
QString optionText(CEquipment& eq) {
  QString ext, g5, da;
  // The same function builds the text written to the file and the text compared on the way back,
  // so a change of its form makes existing files fail that comparison. Empty parts keep their
  // commas: with no options at all the text is ",,".
  eq.SplitOption(eq.OptionText, ext, g5, da);
  return QStringLiteral("%1,%2,%3").arg(ext, g5, da);
}

// The instrument's settings, asked group by group.
TransferSettings fromEquipment(CEquipment& eq) {
  using namespace groupmask;
  TransferSettings s;
  s.Model = eq.Model;
  s.Serial = eq.Serial;
  s.Firmware = eq.Firmware;
  s.Option = optionText(eq);

  // Each record gets its mask, and its element where it has one, before the query, since these
  // tell the instrument object what is asked for. The settings of the three single-element groups
  // are taken from element 1.
  s.Setup = ask<SetupGroup>(kAll);
  s.Setup.Element = 1;
  eq.GetSetup(&s.Setup);
  s.Averaging = ask<AveragingGroup>(kGroup);
  eq.GetAveraging(&s.Averaging);
  s.Filter = ask<FilterGroup>(kGroup);
  s.Filter.Element = 1;
  eq.GetFilter(&s.Filter);
  s.Scaling = ask<ScalingGroup>(kScaling);
  s.Scaling.Element = 1;
  eq.GetScaling(&s.Scaling);
  s.Display = ask<DisplayGroup>(kGroup);
  eq.GetDisplay(&s.Display, kPageless);
  s.Memory = ask<MemoryGroup>(kGroup);
  eq.GetMemory(&s.Memory);
  s.Harmonics = ask<HarmonicsGroup>(kGroup);
  eq.GetHarmonics(&s.Harmonics);
  s.Rated = ask<DAOutputGroup>(kRatedTime);
  eq.GetDAOutput(&s.Rated);
  s.Utility = ask<UtilityGroup>(kGroup);
  eq.GetUtility(&s.Utility);
  s.Range.FieldMask = kGroup;
  s.Range.ElementNumber = 1;
  eq.GetRange(&s.Range);
  s.Input = ask<InputGroup>(kGroup);
  eq.GetInput(&s.Input);
  s.Integrate = ask<IntegrateGroup>(kIntegMode | kIntegTimer);
  s.Integrate.Element = kWholeInstrument;
  eq.GetIntegrate(&s.Integrate);
  s.Wave = ask<WaveGroup>(kGroup);
  eq.GetWave(&s.Wave);

  for (int r = 0; r < 4; ++r)
    for (int e = 1; e <= 3; ++e) {
      // A record carries one ratio of one element, so twelve queries fill the table. Element
      // numbers start at 1: the value of element 3 goes to column 2.
      ScalingGroup ratio = ask<ScalingGroup>(kRatios[r]);
      ratio.Element = e;
      eq.GetScaling(&ratio);
      s.Ratios[r][e - 1] = ratio.RatioValue;
    }
  for (int page = 0; page < 2; ++page)
    for (int item = 0; item < 4; ++item) {
      // An item the instrument does not fill stays -1.
      DisplayGroup& d = s.Items[page][item];
      d.Mask = kDisplayItems[item];
      d.Function = d.Element = -1;
      if (item == 0) d.Order = -1;
      eq.GetDisplay(&d, page);
    }
  // The vector's length also fixes how many OutputItem keys the writer stores. A count outside 0
  // to 32 is clamped.
  s.Outputs.resize(std::size_t(qBound(0, eq.GetDAOutputNum(), kMaxDAOutputs)));
  for (std::size_t o = 0; o < s.Outputs.size(); ++o) {
    s.Outputs[o].Mask = kOutputValues;
    s.Outputs[o].Channel = int(o);
    eq.GetDAOutput(&s.Outputs[o]);
  }
  s.Numeric = numericItems(eq, kNumericCount, kNumericItem);
  s.List = numericItems(eq, kListCount, kListItem);
  return s;
}

}  // namespace

// Writes instrument 1's settings and the item assignments into the target file. The values are
// collected in `map` through `writer`, and Unload finishes the writing, so each way out that
// should keep them calls it first. With an empty name only the item assignments are written and no
// instrument is needed.
bool CConfigData::EquipmentToFile(const QString& file) {
  const QString method = QStringLiteral("EquipmentToFile");
  log(method, QStringLiteral("Start"), QString(), LogDebug);
  const QString target = TargetFile(file);
  try {
    CIniFileMap map;
    inifields::FieldWriter writer(map, target);
    ItemMapFields(writer, NumericItemMap, TrendItemMap);
    if (file.isEmpty()) {
      const bool written = map.Unload();
      log(method, QStringLiteral("End"), QString(), LogDebug);
      return written;
    }
    EquipmentEntry entry;
    // Index 0 is instrument 1, the only source of a transfer file. Without it the item assignments
    // already collected are still unloaded, but the result is false.
    if (!GetEquipmentEntry(0, entry) || !entry.Equipment) {
      map.Unload();
      log(method, QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
      return false;
    }
    CEquipment& eq = *entry.Equipment;

    // The header is read from the target first so that the ConfigType bit of the view settings
    // survives: 1 becomes 1 | 2 = 3, and a file without the key gets 2. AppVersion stays unset, so
    // the writer does not touch that key.
    inifields::FileHeader header = inifields::ReadFileHeader(target);
    header.Version = inifields::kFileVersion;
    header.ConfigType |= 2;
    header.EquipmentNum = QStringLiteral("1");
    header.Simulator = inifields::kProgramName;
    header.CalcConstVal = systemsettings::JoinCalcConst(Settings.CalcConstVal);
    Fields(writer, header);
    TransferSettings settings = fromEquipment(eq);
    Fields(writer, settings, 0);
    // Throwing here sends a failed write through the same log entry, message box and false result
    // as the other exceptions.
    if (!map.Unload()) throw CQxException(QStringLiteral("EquipmentToFile::Write Error"));
    log(method, QStringLiteral("End"), QString(), LogDebug);
    return true;
  } catch (const CQxException&) {
    log(method, QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
    ShowMessageBox(CAppInterface::AppText(kTextSaveFailed), kIconStop);
  } catch (const std::exception&) {
    log(method, QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
    ShowMessageBox(CAppInterface::AppText(kTextSaveFailed), kIconStop);
  }
  return false;
}

namespace {

// Sends the settings of a transfer file to the instrument, group by group;
// a group the instrument refuses ends the transfer.
void toEquipment(CEquipment& eq, int index, TransferSettings& s) {
  using namespace groupmask;
  // Any result but 0 leaves toEquipment at once. Groups sent before it are not taken back, so the
  // instrument may then hold a mix of its former settings and those of the file.
  auto set = [](int result) {
    if (result != 0) throw TransferFailure{};
  };
  // The field walk never reads masks, so every record from the file must be given one before it is
  // sent.
  s.Setup.Mask = kSetupFields;
  s.Setup.Element = 1;
  set(eq.SetSetup(&s.Setup));
  s.Averaging.Mask = kAveragingFields;
  set(eq.SetAveraging(&s.Averaging));
  s.Filter.Mask = kFilterFields;
  s.Filter.Element = 1;
  set(eq.SetFilter(&s.Filter));
  s.Scaling.Mask = kScaling;
  s.Scaling.Element = 1;
  set(eq.SetScaling(&s.Scaling));
  for (int r = 0; r < 4; ++r)
    for (int e = 1; e <= 3; ++e) {
      // The file has ratios for three elements, but an element the instrument reports as not valid
      // is passed over; otherwise a refusal would end the whole transfer. This check counts
      // elements from 0.
      if (eq.IsElementValid(e - 1, false) == 0) continue;
      ScalingGroup ratio = ask<ScalingGroup>(kRatios[r]);
      ratio.Element = e;
      ratio.RatioValue = s.Ratios[r][e - 1];
      set(eq.SetScaling(&ratio));
    }

  // The page the file shows first, with its items; then the fields of
  // every page.
  const int page = s.Display.HarmonicMode;
  if (page == 0 || page == 1) {
    DisplayGroup pageRecord = ask<DisplayGroup>(kDispSetting);
    pageRecord.HarmonicMode = page;
    set(eq.SetDisplay(&pageRecord, kPageless));
    for (int item = 0; item < 4; ++item) {
      DisplayGroup& d = s.Items[page][item];
      d.Mask = kDisplayItems[item];
      set(eq.SetDisplay(&d, page));
    }
  }
  s.Display.Mask = kDispSetting | kDispMode | kResolution;
  set(eq.SetDisplay(&s.Display, kPageless));

  // A fresh record carries just the order, PLL and THD fields; the harmonics element read from the
  // file is not copied into it.
  HarmonicsGroup harmonics = ask<HarmonicsGroup>(kHarmonicsFields);
  harmonics.Order = s.Harmonics.Order;
  harmonics.PllSource = s.Harmonics.PllSource;
  harmonics.PllElement = s.Harmonics.PllElement;
  harmonics.ThdFormula = s.Harmonics.ThdFormula;
  set(eq.SetHarmonics(&harmonics));

  s.Rated.Mask = kRatedTime;
  set(eq.SetDAOutput(&s.Rated));
  for (std::size_t o = 0; o < s.Outputs.size(); ++o) {
    // Here the output number is part of the mask as well, unlike in the query, so the record says
    // which output its values are for.
    s.Outputs[o].Mask = kOutputNumber | kOutputValues;
    s.Outputs[o].Channel = int(o);
    set(eq.SetDAOutput(&s.Outputs[o]));
  }

  s.Utility.Mask = kCrestFactor;
  set(eq.SetUtility(&s.Utility));
  // Fixed ranges and automatic ranging go out as two records with separate masks, the fixed values
  // first and the automatic flags after them.
  RangeGroup ranges;
  ranges.FieldMask = kVoltageRange | kCurrentRange | kCurrentSensor;
  ranges.ElementNumber = 1;
  ranges.VoltageRange = s.Range.VoltageRange;
  ranges.CurrentRange = s.Range.CurrentRange;
  ranges.CurrentSensor = s.Range.CurrentSensor;
  set(eq.SetRange(&ranges));
  RangeGroup autoRanges;
  autoRanges.FieldMask = kVoltageAuto | kCurrentAuto;
  autoRanges.ElementNumber = 1;
  autoRanges.VoltageAuto = s.Range.VoltageAuto;
  autoRanges.CurrentAuto = s.Range.CurrentAuto;
  set(eq.SetRange(&autoRanges));
  s.Input.Mask = kGroup;
  set(eq.SetInput(&s.Input));

  s.Integrate.Mask = kIntegMode | kIntegTimer;
  s.Integrate.Element = kWholeInstrument;
  set(eq.SetIntegrate(&s.Integrate));
  s.Wave.Mask = kTimeDiv;
  set(eq.SetWave(&s.Wave));

  // Sends the items one by one and their count last. An empty list sends no items, only the count
  // 0.
  auto sendItems = [&](std::vector<NumericGroup>& items, int countMask, int itemMask) {
    for (std::size_t p = 0; p < items.size(); ++p) {
      items[p].Mask = itemMask;
      items[p].ItemIndex = int(p);
      set(eq.SetNumeric(&items[p]));
    }
    NumericGroup count = ask<NumericGroup>(countMask);
    count.ItemCount = int(items.size());
    set(eq.SetNumeric(&count));
  };
  sendItems(s.Numeric, kNumericCount, kNumericItem);
  // Must keep its place: it runs once the numeric items and their count are set, and before the
  // numeric list items are sent.
  eq.TrendToNumeric(index);
  sendItems(s.List, kListCount, kListItem);
}

}  // namespace

// Takes the calculation constants and item assignments from the file, then sends its instrument
// settings to instrument `index`. The order is version check, program settings, instrument state,
// model check, sending. The program settings stay changed even when a later step returns false.
bool CConfigData::FileToEquipment(int index, const QString& file, bool showMessages) {
  const QString method = QStringLiteral("FileToEquipment");
  const QString source = TargetFile(file);
  auto message = [&](int id, unsigned flags) {
    // In silent mode no box appears and the result is 0, which equals no button id used here.
    return showMessages ? ShowMessageBox(CAppInterface::AppText(id), flags) : 0;
  };

  const inifields::FileHeader header = inifields::ReadFileHeader(source);
  // Checked before anything is taken over, so a newer file changes nothing: 1.02 is refused, 1.01
  // passes. A file without a Version key gets the current version as default and passes too.
  if (header.IsNewer()) {
    message(kTextFileVersion, kIconStop);
    return false;
  }
  systemsettings::SplitCalcConst(header.CalcConstVal, Settings.CalcConstVal);
  inifields::FieldReader reader(source);
  ItemMapFields(reader, NumericItemMap, TrendItemMap);
  // An empty name means that only the program's own part was wanted, so this is success and no
  // instrument is looked up.
  if (file.isEmpty()) return true;

  EquipmentEntry entry;
  if (!GetEquipmentEntry(index, entry) || !entry.Equipment) {
    log(method, QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return false;
  }
  CEquipment& eq = *entry.Equipment;

  try {
    // A stopped integration must be reset before settings change; a running
    // one is left alone.
    IntegrateGroup state = ask<IntegrateGroup>(groupmask::kIntegState);
    state.Element = groupmask::kWholeInstrument;
    // A failed state query ends the transfer quietly, with no log entry or box from this function.
    if (eq.GetIntegrate(&state) != 0) return false;
    if (state.State == kIntegReady || state.State == kIntegStart) {
      log(method, QStringLiteral("Integration running"), QString(), LogWarning);
      return false;
    }
    if (state.State == kIntegStop) {
      // This question does not depend on showMessages. Any answer but yes ends the transfer with
      // the integration left as it is and no settings sent.
      if (ShowMessageBox(CAppInterface::AppText(kTextResetIntegration), kYesNo | kIconQuestion) != kIdYes) return false;
      IntegrateGroup reset = ask<IntegrateGroup>(groupmask::kIntegReset);
      reset.Element = groupmask::kWholeInstrument;
      eq.SetIntegrate(&reset);
    }

    TransferSettings settings;
    // The target instrument's output count sizes the vector before the walk, because the reader
    // fills only the entries it finds there.
    settings.Outputs.resize(std::size_t(qBound(0, eq.GetDAOutputNum(), kMaxDAOutputs)));
    // The instrument's own item limit cuts both numeric lists: with a limit of 200, a file of 250
    // items gives the first 200.
    Fields(reader, settings, qBound(0, eq.GetNumNormItemLimit(), inifields::kMaxItems));
    // Both texts must match exactly, including upper and lower case. The test comes before the
    // first setting is sent, so a refused file leaves the instrument's settings unchanged by the
    // file.
    if (settings.Model != eq.Model || settings.Option != optionText(eq)) {
      message(kTextEquipmentVersion, kIconStop);
      throw TransferRefused{};
    }
    toEquipment(eq, index, settings);
    return true;
  } catch (const TransferRefused&) {
    // The operator has been told why (502): a second box would only repeat it.
    log(method, QStringLiteral("Exception"), QStringLiteral("CUserException"), LogError);
    return false;
  } catch (const TransferFailure&) {
    // This handler and the two below do not return; they fall through to the load-failure message
    // after the try block.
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
