/*
 * Answers the calls made on a model object from what a test has scripted, and records what was
 * called and sent. Actions go through Act, setting records through Get and Put, and single-valued
 * queries through Answered. The first three log a line and then consult Scripted, which throws,
 * gives a result code or gives nothing. Actions and single-valued queries without a script fall
 * back to the base class, while record operations never reach it. The object's mutex is not
 * recursive, so each path lets go of it before running base class code, a test's getter or another
 * method that locks.
 */
#include "FakeEquipment.h"

#include "base/CQxException.h"

// The log has a mutex of its own because several fakes, each with a separate mutex, may append to
// it. Lines stand in the order in which the callers got this lock.
void FakeCallLog::Add(const QString& line) {
  std::lock_guard lock(mutex_);
  lines_ << line;
}

// A list of its own, not one sharing the log's buffer: the model's thread
// appends while a test reads, and a shared buffer would be detached (its
// lines copied) by the reader outside the lock.
QStringList FakeCallLog::Lines() const {
  std::lock_guard lock(mutex_);
  QStringList out;
  out.reserve(lines_.size());
  for (const QString& line : lines_) out.append(line);
  return out;
}

// A shared log is emptied for every fake that writes to it, not just for the one asked.
void FakeCallLog::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

// The name is const, so Line can put it before the text without locking; an empty name adds no
// prefix and no space.
FakeEquipment::FakeEquipment(QString n) : name(std::move(n)) {}

// Read by Scripted, so it affects actions and record operations only: a Result for a query such as
// "GetElementNum" changes nothing. The name must match the operation's literal exactly, and a
// later call for the same name replaces the code.
void FakeEquipment::Result(const QString& op, int code) {
  std::lock_guard lock(mutex_);
  results_[op] = code;
}

// Outranks a Result for the same operation, whichever was scripted first. It stays in force for
// every later call, as nothing takes a script out again.
void FakeEquipment::Throw(const QString& op, const QString& message) {
  std::lock_guard lock(mutex_);
  throws_[op] = message;
}

// Read by Answered alone, so it has no effect on actions or record operations. Without a key the
// answer is stored under kEveryElement and serves each argument that has no entry of its own.
void FakeEquipment::Value(const QString& op, int answer, std::optional<int> key) {
  std::lock_guard lock(mutex_);
  values_[{op, key ? *key : kEveryElement}] = answer;
}

// Rows and indexes are stored as given, with no check that the two lists have the same length.
// Each call replaces both.
void FakeEquipment::SetVoltageRanges(std::vector<RangeEntry> rows, std::vector<int> indexes) {
  std::lock_guard lock(mutex_);
  voltageRows_ = std::move(rows);
  voltageIndexes_ = std::move(indexes);
}

void FakeEquipment::SetCurrentRanges(std::vector<RangeEntry> rows, std::vector<int> indexes) {
  std::lock_guard lock(mutex_);
  currentRows_ = std::move(rows);
  currentIndexes_ = std::move(indexes);
}

// Even an empty list counts as scripted: GetFunctionList then adds nothing, whereas without this
// call it asks the base class.
void FakeEquipment::SetFunctions(std::vector<FunctionListItem> items) {
  std::lock_guard lock(mutex_);
  functions_ = std::move(items);
}

// The order in the array is extension, g5, da, and SplitOption reads it back by these positions.
void FakeEquipment::SetOptionParts(QString extension, QString g5, QString da) {
  std::lock_guard lock(mutex_);
  optionParts_ = {std::move(extension), std::move(g5), std::move(da)};
}

// From then on SetNumericSetup ignores first and last when it keeps words, so every block passed
// to it must hold at least this many.
void FakeEquipment::KeepNumericSetup(int words) {
  std::lock_guard lock(mutex_);
  numericSetupWords_ = words;
}

// Returns a copy made under the lock, so a later SetNumericSetup on another thread cannot change
// what the test is reading.
std::vector<std::uint16_t> FakeEquipment::SentNumericSetup() const {
  std::lock_guard lock(mutex_);
  return numericSetup_;
}

// Both further arguments are written as soon as one of them is not 0, so a3=0 and a4=5 end the
// line with "args=0,5", while two zeros leave that part out.
void FakeEquipment::LogRecord(const char* op, const QString& mask, int element, int a3, int a4) {
  QString line = QStringLiteral("%1 mask=%2 element=%3").arg(QLatin1String(op), mask).arg(element);
  if (a3 != 0 || a4 != 0) line += QStringLiteral(" args=%1,%2").arg(a3).arg(a4);
  log_->Add(Line(line));
}

// Callers must not hold mutex_, which is taken here. The throw happens under the lock, and
// unwinding the guard releases it. Scripts are looked up, not used up, so the same answer comes on
// each call.
std::optional<int> FakeEquipment::Scripted(const QString& op) {
  std::lock_guard lock(mutex_);
  if (const auto t = throws_.find(op); t != throws_.end()) throw CQxException(t->second);
  if (const auto r = results_.find(op); r != results_.end()) return r->second;
  return std::nullopt;
}

// Logs before consulting the script, so a call scripted to throw still leaves its line. The base
// action runs only when nothing is scripted; a scripted result therefore also suppresses its side
// effects.
int FakeEquipment::Act(const QString& op, const QString& args, const std::function<int()>& base) {
  log_->Add(Line(args.isEmpty() ? op : op + QLatin1Char(' ') + args));
  if (const std::optional<int> scripted = Scripted(op)) return *scripted;
  return base();
}

// Tries the entry for the key, then the one for every element, then the fallback. With Value(op,
// 0, 3) and Value(op, 1), key 3 answers 0 and key 4 answers 1. Nothing is logged.
int FakeEquipment::Answered(const char* op, int fallback, std::optional<int> key) const {
  std::lock_guard lock(mutex_);
  const QString opName = QLatin1String(op);
  if (key) {
    if (const auto it = values_.find({opName, *key}); it != values_.end()) return it->second;
  }
  const auto it = values_.find({opName, kEveryElement});
  return it == values_.end() ? fallback : it->second;
}

// ---- Actions ----------------------------------------------------------------

int FakeEquipment::Initialize(int flag) {
  // The flag is not in the log line, so calls with different flags look alike there. The qualified
  // name calls the base version; a plain Initialize(flag) would come back to this override without
  // end.
  return Act(QStringLiteral("Initialize"), QString(), [&] { return CEquipment::Initialize(flag); });
}
int FakeEquipment::Load() {
  return Act(QStringLiteral("Load"), QString(), [&] { return CEquipment::Load(); });
}
int FakeEquipment::Save() {
  return Act(QStringLiteral("Save"), QString(), [&] { return CEquipment::Save(); });
}
int FakeEquipment::InitializeSetting(int flag) {
  return Act(QStringLiteral("InitializeSetting"), QString(), [&] { return CEquipment::InitializeSetting(flag); });
}
int FakeEquipment::CreateWiringTable() {
  return Act(QStringLiteral("CreateWiringTable"), QString(), [&] { return CEquipment::CreateWiringTable(); });
}
int FakeEquipment::GetCommSetting(ConnectionSetting* setting) {
  // With a scripted result the base class is not asked, so the caller's setting stays as it was.
  return Act(QStringLiteral("GetCommSetting"), QString(), [&] { return CEquipment::GetCommSetting(setting); });
}
int FakeEquipment::InitializeColor(int equipmentIndex, int flag) {
  return Act(QStringLiteral("InitializeColor"), QStringLiteral("%1 %2").arg(equipmentIndex).arg(flag),
             [&] { return CEquipment::InitializeColor(equipmentIndex, flag); });
}
int FakeEquipment::TrendToNumeric(int flag) {
  return Act(QStringLiteral("TrendToNumeric"), QString::number(flag), [&] { return CEquipment::TrendToNumeric(flag); });
}
int FakeEquipment::SetNumericListParam() {
  return Act(QStringLiteral("SetNumericListParam"), QString(), [&] { return CEquipment::SetNumericListParam(); });
}
// The words are kept before Act runs, so SentNumericSetup shows them even when the call is
// scripted to fail or throw.
int FakeEquipment::SetNumericSetup(std::uint16_t* block, int first, int last) {
  {
    // This block ends before Act is called, because Scripted locks the same mutex and would
    // otherwise deadlock.
    std::lock_guard lock(mutex_);
    // Cleared first, so a null block, or a bad range with no word count set, leaves an empty list
    // and not the words of an earlier call.
    numericSetup_.clear();
    // With a word count set, the copy starts at word 0 whatever first is. Otherwise last is
    // inclusive: first=2 and last=4 keep three words, block[2] to block[4].
    if (block && numericSetupWords_)
      numericSetup_.assign(block, block + *numericSetupWords_);
    else if (block && first >= 0 && last >= first)
      numericSetup_.assign(block + first, block + last + 1);
  }
  return Act(QStringLiteral("SetNumericSetup"), QStringLiteral("%1 %2").arg(first).arg(last),
             [&] { return CEquipment::SetNumericSetup(block, first, last); });
}
int FakeEquipment::CopyData(int targetRegistryIndex, int settingKey) {
  return Act(QStringLiteral("CopyData"), QStringLiteral("%1 %2").arg(targetRegistryIndex).arg(settingKey),
             [&] { return CEquipment::CopyData(targetRegistryIndex, settingKey); });
}
bool FakeEquipment::EquipmentToFile(int index, const QString& path) {
  return Act(QStringLiteral("EquipmentToFile"), QString::number(index),
             [&] { return CEquipment::EquipmentToFile(index, path) ? 0 : 1; }) == 0;
}
bool FakeEquipment::FileToEquipment(int registryKey, int fileIndex, const QString& path, bool showMessages,
                                    fw::HWND progress) {
  // The path is filled in last, so a "%1" inside it is not taken for a placeholder by a later
  // arg().
  return Act(QStringLiteral("FileToEquipment"), QStringLiteral("%1 %2 %3").arg(registryKey).arg(fileIndex).arg(path),
             [&] {
               // The base class's bool becomes 1 or 0 so that it can pass through Act, and any
               // result other than 0 reads as true again.
               return CEquipment::FileToEquipment(registryKey, fileIndex, path, showMessages, progress) ? 1 : 0;
             }) != 0;
}

// ---- Queries ----------------------------------------------------------------

bool FakeEquipment::IsSettingFileEnable() const {
  // The base class's answer is an argument, so it is worked out on each call, scripted or not, and
  // before Answered takes the lock. The other single-valued queries below work the same way.
  return Answered("IsSettingFileEnable", CEquipment::IsSettingFileEnable()) != 0;
}
int FakeEquipment::GetSyncMeasure() const { return Answered("GetSyncMeasure", CEquipment::GetSyncMeasure()); }
int FakeEquipment::GetNumNormItemMax() const { return Answered("GetNumNormItemMax", CEquipment::GetNumNormItemMax()); }
int FakeEquipment::GetNumNormItemLimit() const {
  return Answered("GetNumNormItemLimit", CEquipment::GetNumNormItemLimit());
}
bool FakeEquipment::IsNumericItemExtend() const {
  return Answered("IsNumericItemExtend", CEquipment::IsNumericItemExtend()) != 0;
}
int FakeEquipment::GetDAOutputNum() const { return Answered("GetDAOutputNum", CEquipment::GetDAOutputNum()); }
int FakeEquipment::GetElementNum(bool displayRows) const {
  // displayRows reaches only the base class; a scripted Value answers both settings alike.
  return Answered("GetElementNum", CEquipment::GetElementNum(displayRows));
}
int FakeEquipment::IsElementValid(int index, bool flag) const {
  return Answered("IsElementValid", CEquipment::IsElementValid(index, flag), index);
}
bool FakeEquipment::IsHarmonicsEnable() const {
  return Answered("IsHarmonicsEnable", CEquipment::IsHarmonicsEnable()) != 0;
}
bool FakeEquipment::IsVectorViewEnable() const {
  return Answered("IsVectorViewEnable", CEquipment::IsVectorViewEnable()) != 0;
}
bool FakeEquipment::IsWaveViewEnable() const {
  return Answered("IsWaveViewEnable", CEquipment::IsWaveViewEnable()) != 0;
}
bool FakeEquipment::IsPFFunctionName() const {
  return Answered("IsPFFunctionName", CEquipment::IsPFFunctionName()) != 0;
}
int FakeEquipment::GetSensorIndex(int element) const {
  return Answered("GetSensorIndex", CEquipment::GetSensorIndex(element), element);
}
int FakeEquipment::GetDataOffset(int type, int element, int kind) const {
  // A scripted offset is chosen by type alone; element and kind matter only to the fallback.
  return Answered("GetDataOffset", CEquipment::GetDataOffset(type, element, kind), type);
}
int FakeEquipment::GetFunctionIndex217() const {
  return Answered("GetFunctionIndex217", CEquipment::GetFunctionIndex217());
}
int FakeEquipment::GetFunctionIndex218() const {
  return Answered("GetFunctionIndex218", CEquipment::GetFunctionIndex218());
}
int FakeEquipment::GetFunctionIndex219() const {
  return Answered("GetFunctionIndex219", CEquipment::GetFunctionIndex219());
}
int FakeEquipment::GetFunctionIndex220() const {
  return Answered("GetFunctionIndex220", CEquipment::GetFunctionIndex220());
}

bool FakeEquipment::IsMeasureSyncEnable() const {
  return Answered("IsMeasureSyncEnable", CEquipment::IsMeasureSyncEnable()) != 0;
}
bool FakeEquipment::IsMeasureSyncStore() const {
  return Answered("IsMeasureSyncStore", CEquipment::IsMeasureSyncStore()) != 0;
}
bool FakeEquipment::IsMotorEnable() const { return Answered("IsMotorEnable", CEquipment::IsMotorEnable()) != 0; }
bool FakeEquipment::IsMotorEnable2() const { return Answered("IsMotorEnable2", CEquipment::IsMotorEnable2()) != 0; }
bool FakeEquipment::IsAuxEnable() const { return Answered("IsAuxEnable", CEquipment::IsAuxEnable()) != 0; }
bool FakeEquipment::IsAuxEnable2() const { return Answered("IsAuxEnable2", CEquipment::IsAuxEnable2()) != 0; }
int FakeEquipment::GetSigmaNum() const { return Answered("GetSigmaNum", CEquipment::GetSigmaNum()); }
bool FakeEquipment::IsDeltaEnable() const { return Answered("IsDeltaEnable", CEquipment::IsDeltaEnable()) != 0; }
bool FakeEquipment::IsMotorAuxChannel() const {
  return Answered("IsMotorAuxChannel", CEquipment::IsMotorAuxChannel()) != 0;
}
bool FakeEquipment::IsMotorAuxChannel2() const {
  return Answered("IsMotorAuxChannel2", CEquipment::IsMotorAuxChannel2()) != 0;
}
bool FakeEquipment::IsUpdateRateAuto() const {
  return Answered("IsUpdateRateAuto", CEquipment::IsUpdateRateAuto()) != 0;
}
bool FakeEquipment::IsIndependentIntegration() const {
  return Answered("IsIndependentIntegration", CEquipment::IsIndependentIntegration()) != 0;
}
bool FakeEquipment::IsCapability20() const { return Answered("IsCapability20", CEquipment::IsCapability20()) != 0; }
int FakeEquipment::GetFunctionIndex313() const {
  return Answered("GetFunctionIndex313", CEquipment::GetFunctionIndex313());
}
int FakeEquipment::GetFunctionIndex314() const {
  return Answered("GetFunctionIndex314", CEquipment::GetFunctionIndex314());
}
int FakeEquipment::GetMeasureStep() const { return Answered("GetMeasureStep", CEquipment::GetMeasureStep()); }
int FakeEquipment::GetUpdateRateClass() const {
  return Answered("GetUpdateRateClass", CEquipment::GetUpdateRateClass());
}
int FakeEquipment::GetWaveDataSize() const { return Answered("GetWaveDataSize", CEquipment::GetWaveDataSize()); }
int FakeEquipment::GetTraceDataSize(int trace) const {
  return Answered("GetTraceDataSize", CEquipment::GetTraceDataSize(trace), trace);
}
int FakeEquipment::GetTraceValue(int trace) const {
  return Answered("GetTraceValue", CEquipment::GetTraceValue(trace), trace);
}
int FakeEquipment::GetDataSize(int step, int traceSize, int rateClass) const {
  return Answered("GetDataSize", CEquipment::GetDataSize(step, traceSize, rateClass), traceSize);
}
int FakeEquipment::SetListNumber() {
  // Goes through Act although it stands among the queries, so it is logged and scripted with
  // Result; a Value has no effect on it.
  return Act(QStringLiteral("SetListNumber"), QString(), [&] { return CEquipment::SetListNumber(); });
}

// Appends, so what the caller already has in its lists stays in front. With no ranges scripted
// nothing is added, and the base class is not asked.
void FakeEquipment::GetVoltageRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes) const {
  std::lock_guard lock(mutex_);
  rows.insert(rows.end(), voltageRows_.begin(), voltageRows_.end());
  indexes.insert(indexes.end(), voltageIndexes_.begin(), voltageIndexes_.end());
}
void FakeEquipment::GetCurrentRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes, bool) const {
  std::lock_guard lock(mutex_);
  rows.insert(rows.end(), currentRows_.begin(), currentRows_.end());
  indexes.insert(indexes.end(), currentIndexes_.begin(), currentIndexes_.end());
}
void FakeEquipment::GetElementCurrentRangeList(int, std::vector<RangeEntry>& rows, std::vector<int>& indexes,
                                               bool external) const {
  // Takes no lock here, since the method it calls takes the mutex itself. The element is ignored:
  // each one gets the same scripted list.
  GetCurrentRangeList(rows, indexes, external);
}
void FakeEquipment::GetFunctionList(std::vector<FunctionListItem>& out, int selector, int flag) const {
  {
    std::lock_guard lock(mutex_);
    if (functions_) {
      out.insert(out.end(), functions_->begin(), functions_->end());
      return;
    }
  }
  // Reached only when no list was set, and outside the block above so that the base class runs
  // without the mutex held.
  CEquipment::GetFunctionList(out, selector, flag);
}

// Once parts are scripted, the option text is not looked at, and all three outputs are
// overwritten.
void FakeEquipment::SplitOption(const QString& option, QString& extension, QString& g5, QString& da) {
  {
    std::lock_guard lock(mutex_);
    if (optionParts_) {
      extension = (*optionParts_)[0];
      g5 = (*optionParts_)[1];
      da = (*optionParts_)[2];
      return;
    }
  }
  CEquipment::SplitOption(option, extension, g5, da);
}

// ---- The record operations ----

template <class R>
QString FakeEquipment::MaskText(const R& r) {
  // Going through the unsigned type of the same width keeps a negative mask at its own size: a
  // 32-bit -1 prints as 0xffffffff, not as sixteen digits.
  auto hex = [](auto v) {
    using U = std::make_unsigned_t<decltype(v)>;
    return QStringLiteral("0x") + QString::number(static_cast<qulonglong>(static_cast<U>(v)), 16);
  };
  // Records whose mask is not one field called Mask get a branch each. Several words are joined by
  // commas, and an event's two masks by a slash, as in "0x1/0x20".
  if constexpr (std::is_same_v<R, MotorAuxParam>) {
    QStringList words;
    for (std::uint64_t w : r.Mask) words << hex(w);
    return words.join(QLatin1Char(','));
  } else if constexpr (std::is_same_v<R, EventParam>) {
    return hex(r.Mask) + QLatin1Char('/') + hex(r.ExpressionMask);
  } else if constexpr (std::is_same_v<R, RangeGroup>) {
    return hex(r.FieldMask);
  } else {
    return hex(r.Mask);
  }
}

// An answered record carries the mask and selector the test built it with; without this step the
// caller would find its own request changed after the get.
template <class R>
void FakeEquipment::KeepKeys(R& r, R& caller) {
  if constexpr (std::is_same_v<R, RangeGroup>) {
    r.FieldMask = caller.FieldMask;
  } else {
    r.Mask = caller.Mask;
  }
  if constexpr (std::is_same_v<R, EventParam>) r.ExpressionMask = caller.ExpressionMask;
  // Both records have the same type, so if one has a selector field the other has it too, and the
  // second pointer needs no check. Records without one give nullptr and skip this.
  if (int* field = SelectorField(r)) *field = *SelectorField(caller);
}

// A getter takes precedence over answered records. With neither, the caller's record is left
// untouched and the get returns 0 or the scripted result.
template <class R>
int FakeEquipment::Get(const char* op, R* r, int element, int a3, int a4) {
  LogRecord(op, MaskText(*r), element, a3, a4);
  // Asked before the record is touched, so a get scripted to throw leaves the caller's record as
  // it was.
  const std::optional<int> scripted = Scripted(QLatin1String(op));
  std::function<int(R&, int)> fn;
  {
    std::lock_guard lock(mutex_);
    const auto getter = getters_.find(std::type_index(typeid(R)));
    if (getter != getters_.end()) {
      // Copies the function out of the map, so it can be called after the lock is released even if
      // OnGet replaces the entry meanwhile.
      fn = std::any_cast<std::function<int(R&, int)>>(getter->second);
    } else {
      auto it = records_.find({std::type_index(typeid(R)), element});
      // A record for this very element wins; the one for every element is only the second choice.
      if (it == records_.end()) it = records_.find({std::type_index(typeid(R)), kEveryElement});
      if (it != records_.end()) {
        // The assignment below overwrites the whole record, so the caller's mask and selector have
        // to be saved first.
        R caller = *r;
        *r = std::any_cast<const R&>(it->second);
        KeepKeys(*r, caller);
      }
    }
  }
  const int result = fn ? fn(*r, element) : 0;  // outside the lock: fn may use the fake
  // A scripted result replaces only the return value: the record has been filled in, or the getter
  // has run, all the same.
  return scripted ? *scripted : result;
}

// Nothing sent here changes what a later Get answers; a test that wants a set to be read back must
// script that itself.
template <class R>
int FakeEquipment::Put(const char* op, R* r, int element, int a3, int a4) {
  LogRecord(op, MaskText(*r), element, a3, a4);
  {
    std::lock_guard lock(mutex_);
    // Kept before the script is consulted, so a set that fails or throws still appears in Sent().
    // Records of all types share this one list in call order, and Sent() picks them out by type.
    sent_.emplace_back(*r);
  }
  const std::optional<int> scripted = Scripted(QLatin1String(op));
  return scripted ? *scripted : 0;
}

// The operation name is made from the record's name, so the pair for RangeParam is scripted and
// logged as "GetRangeParam" and "SetRangeParam".
#define PE_FAKE_PARAM(Name)                                                                                           \
  int FakeEquipment::Get##Name(Name* r, int element, int a3, int a4) { return Get("Get" #Name, r, element, a3, a4); } \
  int FakeEquipment::Set##Name(Name* r, int element, int a3, int a4) { return Put("Set" #Name, r, element, a3, a4); }
PE_SETTING_PAIRS(PE_FAKE_PARAM)
#undef PE_FAKE_PARAM

#define PE_FAKE_GROUP(Name, Record)                                                             \
  int FakeEquipment::Get##Name(Record* r) { return Get("Get" #Name, r, SelectorOf(*r), 0, 0); } \
  int FakeEquipment::Set##Name(Record* r) { return Put("Set" #Name, r, SelectorOf(*r), 0, 0); }
PE_FAKE_GROUPS(PE_FAKE_GROUP)
#undef PE_FAKE_GROUP

int FakeEquipment::GetDisplay(DisplayGroup* r, int page) { return Get("GetDisplay", r, page, 0, 0); }
// The page takes the element's place, so page 2 is logged as "element=2". Only the record itself
// is kept for Sent(), so the page argument has to be checked in the log.
int FakeEquipment::SetDisplay(DisplayGroup* r, int page) { return Put("SetDisplay", r, page, 0, 0); }
