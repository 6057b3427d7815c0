/*
 * Answers questions about one instrument, such as its element count, data sizes and function
 * names, mostly from the state its setting groups already hold, so an answer is only as fresh as
 * the last query of that group. The constructor fills the item lists and the Rereads table, whose
 * functions query other groups again after a setting they depend on has changed. Function names
 * and indexes are passed on to the lookups in the qx7300 namespace. Element numbers count from 1
 * in the reread functions and the trace methods, but from 0 in the module methods and
 * IsElementValid.
 */
#include "models/qx7300/CEqQX7300.h"

#include "base/AppLog.h"
#include "base/CQxException.h"
#include "models/qx7300/Editions.h"
#include "models/qx7300/FunctionLists.h"

namespace {

// The update-rate tokens in seconds; on a QX7300E/R index 9 is "AUTO".
constexpr double kUpdateRates[9] = {0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0};
// This lies one past the end of kUpdateRates, so an index must be checked against 9 before it is
// used in the table.
constexpr int kUpdateRateAuto = 9;

// The waveform time per division of each display index.
constexpr double kWaveTdiv[15] = {50.0e-6, 100.0e-6, 200.0e-6, 500.0e-6, 1.0e-3, 2.0e-3, 5.0e-3, 10.0e-3,
                                  20.0e-3, 50.0e-3, 100.0e-3, 200.0e-3, 500.0e-3, 1.0, 2.0};

// Turns an integration state into a single-bit code. States 3, 4 and 5 share the code 8, and an
// unknown state counts as state 0.
int StateCode(int state) {
  switch (state) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case 3: case 4: case 5: return 8;
    default: return 1;
  }
}

}  // namespace

// ElementCount and the motor option must be settled before this body runs, because the item lists
// are built from them here.
CEqQX7300::CEqQX7300() {
  for (int e = 0; e < GetElementNum(false) && e < 6; ++e) {
    // The two ends of the range come from separate calls, so StandardLineFilterChoices must return
    // the same container each time.
    Input.Elements[e].LineFilterChoices.insert(records::StandardLineFilterChoices().begin(),
                                               records::StandardLineFilterChoices().end());
  }
  MeasureCalc.EfficiencyItemList = qx7300::BuildEfficiencyItemList(ElementCount, IsMotorEnable());
  MeasureCalc.UdefItemList = qx7300::BuildUdefItemList(ElementCount, IsMotorEnable());
  // The other groups' queries that follow a change of the update rate, of
  // the motor line filter, and the state re-reads (see GroupRereads).
  using E = CEqQX7300;
  // These functions receive the element number counted from 1, hence the e - 1 into Elements. They
  // take the instrument as an argument and capture nothing, so the table holds no pointer back to
  // this object.
  Rereads.rateAutoElement = {
      [](E& eq, int id, int e) { eq.Input.Elements[static_cast<std::size_t>(e - 1)].QueryFreqFilterA(eq, id); },
      [](E& eq, int id, int e) { eq.Input.Elements[static_cast<std::size_t>(e - 1)].QuerySyncRectifierVoltage(eq, id); },
      [](E& eq, int id, int e) { eq.Input.Elements[static_cast<std::size_t>(e - 1)].QuerySyncRectifierCurrent(eq, id); },
      [](E& eq, int id, int e) {
        eq.Input.Elements[static_cast<std::size_t>(e - 1)].QuerySyncRectifierExtSensor(eq, id);
      },
      [](E& eq, int id, int e) { eq.Input.Elements[static_cast<std::size_t>(e - 1)].QuerySynchronize(eq, id); },
  };
  Rereads.rateElement = {
      [](E& eq, int id, int e) { eq.Input.Elements[static_cast<std::size_t>(e - 1)].QuerySynchronize(eq, id); },
  };
  // These run once for the whole instrument and ignore the last argument. That is why the
  // harmonics configuration, which is kept per element, loops over the elements inside its own
  // entry.
  Rereads.rateAfter = {
      [](E& eq, int id, int) { eq.MeasureCalc.QuerySampling(eq, id); },
      [](E& eq, int id, int) { eq.Display.QueryWaveTriggerMode(eq, id, eq.Hspeed); },
      [](E& eq, int id, int) { eq.Hspeed.QueryTriggerMode(eq, id); },
      [](E& eq, int id, int) { records::integrate::QueryMode(eq, id, eq.Integrate); },
      [](E& eq, int id, int) { records::integrate::QueryWPType(eq, id, eq.Integrate, 0); },
      [](E& eq, int id, int) { records::integrate::QueryAutoCal(eq, id, eq.Integrate); },
      [](E& eq, int id, int) {
        for (int e = 1; e <= eq.GetElementNum(false); ++e) eq.Harmonics.QueryConfig(eq, id, e);
      },
      [](E& eq, int id, int) { eq.Harmonics.QueryPllSource(eq, id, 2); },
      [](E& eq, int id, int) { eq.Harmonics.QueryOrder(eq, id, 2); },
      [](E& eq, int id, int) { eq.Harmonics.QueryThd(eq, id, 2); },
      [](E& eq, int id, int) { eq.Display.QueryWaveTdiv(eq, id); },
  };
  Rereads.sampling = [](E& eq, int id, int) { eq.MeasureCalc.QuerySampling(eq, id); };
  // The table passes an int, and any nonzero flag counts as true.
  Rereads.averageState = [](E& eq, int id, int flag) { eq.MeasureCalc.QueryAverageState(eq, id, flag != 0); };
  Rereads.nullState = [](E& eq, int id, int flag) { eq.Input.QueryNull(eq, id, flag != 0); };
}

CEqQX7300::~CEqQX7300() = default;

// The display adds one sigma row for each full pair of elements: 6 elements give 9 rows, and 5
// give 7 because the division drops the remainder.
int CEqQX7300::GetElementNum(bool displayRows) const {
  return displayRows ? ElementCount + ElementCount / 2 : ElementCount;
}

// Gives the same number of sigma groups that GetElementNum(true) adds as rows; a single element
// has none.
int CEqQX7300::GetSigmaNum() const {
  switch (GetElementNum(false)) {
    case 2: case 3: return 1;
    case 4: case 5: return 2;
    case 6: return 3;
    default: return 0;
  }
}

// The index counts from 0. With 4 elements, indexes 4 and 5 are valid only when flag is true,
// since they are sigma rows.
int CEqQX7300::IsElementValid(int index, bool flag) const {
  return index >= 0 && index < GetElementNum(flag) ? 1 : 0;
}

// A CQxException ends here as a log entry and the result 1, so callers must check the return
// value. Other exception types still pass through.
int CEqQX7300::SystemEClear() {
  try {
    return System.SystemEClear(*this, DeviceId);
  } catch (const CQxException& e) {
    WriteAppLog(QString(), QStringLiteral("CEqQX7300"), QStringLiteral("SystemEClear"), QStringLiteral("Exception"),
                e.message, LogError);
    return 1;
  }
}

// Type 1 reads the average state, type 2 the null state and type 0 both, average first. Other
// types do nothing, and an unset function is skipped.
void CEqQX7300::QueryNullAverageState(int type, int flag) {
  if ((type == 0 || type == 1) && Rereads.averageState) Rereads.averageState(*this, DeviceId, flag);
  if ((type == 0 || type == 2) && Rereads.nullState) Rereads.nullState(*this, DeviceId, flag);
}

bool CEqQX7300::IsLittleEndianEnable() { return qx7300::IsQX7300R(GetEquipmentKind()); }

bool CEqQX7300::IsMotorFunctionName(const QString& name) const {
  return qx7300::IsMotorFunctionName(name);
}

// The edition has to be checked too, because index 9 means "AUTO" only on a QX7300E/R.
bool CEqQX7300::IsUpdateRateAuto() const {
  return qx7300::IsQX7300ER(GetEquipmentKind()) && Rate.UpdateRate == kUpdateRateAuto;
}

int CEqQX7300::GetListItemColumn(int index) const {
  static const int rows[9] = {0, 5, 10, 11, 12, 13, 14, 15, 16};
  return index >= 0 && index < 9 ? rows[index] : -1;
}

void CEqQX7300::GetUpdateRateRange(double* first, double* second, double* third) const {
  // "AUTO", and an index that names no rate, count as the first rate.
  const int index = Rate.UpdateRate >= 0 && Rate.UpdateRate < 9 ? Rate.UpdateRate : 0;
  if (first) *first = 0.05;
  // A tenth of the update period in milliseconds: index 3, 0.5 s, gives 50. The other two outputs
  // are fixed, and a null pointer skips its output.
  if (second) *second = kUpdateRates[index] / 10 * 1000;
  if (third) *third = 0.05;
}

// The value is the waveform time per division in seconds, chosen by Display.WaveTdiv and not by
// Rate.UpdateRate: index 4 gives 0.001. An index outside the table gives 0.
double CEqQX7300::GetUpdateRateValue() const {
  const int index = Display.WaveTdiv;
  return index >= 0 && index < 15 ? kWaveTdiv[index] : 0.0;
}

// Rate class 1 gives 1, class 2 gives 2 and anything else 4. For types 2 and 4 a stateCode of 1,
// which StateCode gives for state 0, overrides this with 4. So type 2 with class 2 gives 2 at
// stateCode 4, but 4 at stateCode 1.
int CEqQX7300::GetDataSize(int type, int stateCode, int rateClass) const {
  auto byRate = [&] { return rateClass == 1 ? 1 : rateClass == 2 ? 2 : 4; };
  if (type == 1 || type == 8) return byRate();
  if (type == 2 || type == 4) return stateCode == 1 ? 4 : byRate();
  return 4;
}

// Only the listed display modes look at the trigger mode; Auto gives 2, Normal 4 and OFF 8. After
// the trigger mode is read under an automatic rate it is OFF, so these modes then give 8.
int CEqQX7300::GetMeasureStep() const {
  switch (Display.Mode) {
    case 1: case 5: case 8: case 9: case 15:
      switch (Display.WaveTriggerMode) {
        case 0: return 2;
        case 1: return 4;
        case 2: return 8;
        default: return 1;
      }
    default:
      return 1;
  }
}

// The first element's state stands for the whole waveform, so this equals GetTraceDataSize(1).
int CEqQX7300::GetWaveDataSize() const { return StateCode(Integrate.State[0]); }

int CEqQX7300::GetTraceDataSize(int element) const { return StateCode(GetTraceValue(element)); }

int CEqQX7300::GetTraceValue(int element) const {
  // Element numbers count from 1; one outside 1 to 6 has no state (reset).
  return element >= 1 && element <= 6 ? Integrate.State[element - 1] : 0;
}

int CEqQX7300::GetUpdateRateClass() const {
  // The automatic rate is tested first because its index lies outside the table and would
  // otherwise fall through to class 2. Indexes 0 to 3, below one second, are class 1; index 4,
  // exactly 1.0 s, is already class 2.
  if (qx7300::IsQX7300ER(GetEquipmentKind()) && Rate.UpdateRate == kUpdateRateAuto) return 1;
  const int index = Rate.UpdateRate;
  if (index >= 0 && index < 9 && kUpdateRates[index] < 1.0) return 1;
  return 2;
}

int CEqQX7300::GetHarmFunctionIndex(const QString& name) const {
  return qx7300::GetHarmFunctionIndex(name);
}

QString CEqQX7300::GetHarmFunctionName(int index) const { return qx7300::GetHarmFunctionName(index); }

QString CEqQX7300::GetBasicFunctionName(int index) const {
  return qx7300::GetBasicFunctionName(index);
}

int CEqQX7300::GetFunctionIndexByName(const QString& name) const {
  return qx7300::GetFunctionIndexByName(name);
}

// The result is the set of option bits for the row, not a name; GetBasicFunctionName returns
// names.
int CEqQX7300::GetFunctionNameByIndex(int row) const { return qx7300::GetFunctionOptionBits(row); }

// Appends one text per element to out without clearing it, and returns true when the ratings
// differ. Ratings 30, 30, 5 make two runs and give true.
bool CEqQX7300::GetCurrentRangeText(QStringList& out) const {
  int runs = 0;
  int previous = 0;
  for (int e = 0; e < GetElementNum(false) && e < 6; ++e) {
    const int rating = Input.Elements[e].Module;
    out.append(QString::asprintf("%dA", rating));
    // The first element always opens a run; comparing alone would miss it if its rating were 0,
    // the start value of previous.
    if (e == 0 || rating != previous) ++runs;
    previous = rating;
  }
  return runs > 1;
}

// Only -1 is answered, with the first element's module rating; other values give -1.
int CEqQX7300::GetSensorIndex(int value) const {
  if (value == -1 && GetElementNum(false) >= 1) return Input.Elements[0].Module;
  return -1;
}

// The element counts from 0 here, unlike in GetTraceValue, and one that is not fitted gives -1.
int CEqQX7300::GetModuleType(int element) const {
  if (element < 0 || element >= GetElementNum(false) || element >= 6) return -1;
  return ConvertModuleType(Input.Elements[element].Module);
}

// Appends in element order without emptying out, so the returned count covers only the entries
// added by this call.
int CEqQX7300::GetModuleTypeList(std::vector<int>& out) const {
  for (int e = 0; e < GetElementNum(false); ++e) out.push_back(GetModuleType(e));
  return GetElementNum(false);
}

// Two elements qualify only with equal modules, and three or more qualify without a comparison. A
// single element never does.
bool CEqQX7300::IsWiringPanelEnable() const {
  const int n = GetElementNum(false);
  if (n >= 3) return true;
  return n == 2 && Input.Elements[0].Module == Input.Elements[1].Module;
}

qx7300::Options CEqQX7300::FunctionOptions() const {
  qx7300::Options o;
  o.harmonics = IsHarmonicsEnable();
  o.dualHarmonics = IsDualHarmonicsEnable();
  o.delta = IsDeltaEnable();
  o.motor = IsMotorEnable();
  o.aux = IsAuxEnable();
  return o;
}

// The result is a copy of the present state, so it must be fetched again after an option or the
// element count changes.
qx7300::Capabilities CEqQX7300::ItemCapabilities() const {
  qx7300::Capabilities caps;
  caps.elementCount = GetElementNum(false);
  caps.maxHarmonicOrder = GetMaxHarmonicOrder();
  caps.options = FunctionOptions();
  return caps;
}
