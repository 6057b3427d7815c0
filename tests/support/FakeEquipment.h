#pragma once

// A scripted model object: the one stand-in for an instrument's model
// object in tests of the layers above the instrument (the configuration
// store, the measurement engine, the panels). It talks to no instrument.
//
//   FakeEquipment eq(QStringLiteral("eq1"));
//   RangeParam range;
//   range.VoltageRange = 3;
//   eq.Answer(range, 2);                  // a get for element 2 copies this record in
//   eq.OnGet<ScalingGroup>([](ScalingGroup& r, int element) { r.RatioValue = 2; return 0; });
//   eq.Result("SetRangeParam", -1);       // every SetRangeParam answers -1
//   eq.Throw("GetSetup");                 // every GetSetup throws CQxException
//   eq.Value("GetElementNum", 4);         // a query answers 4 (by argument: Value(op, answer, key))
//   eq.SetOptionParts("G5", "", "DA");    // SplitOption answers these three parts
//   ... the code under test ...
//   EXPECT_EQ(eq.Log(), QStringList({"eq1 GetRangeParam mask=0x4 element=2",
//                                    "eq1 SetRangeParam mask=0x80 element=2"}));
//   RangeParam sent = eq.Sent<RangeParam>().back();
//
// Records: every Get*/Set* of a setting record (the panel parameter records
// and the group records of GetSetup and its kin) is logged with its mask,
// its element and, when not 0, its further two arguments. A get copies the
// record answered for that element (else the one answered for every
// element) over the caller's, keeping the caller's mask and selector; a set
// keeps a copy of the record it was given. The element of a group record is
// its own selector (Element, ElementNumber, ItemIndex, Channel; the page of
// the display group).
// Actions (Initialize, Load, Save, InitializeSetting, CreateWiringTable,
// GetCommSetting, InitializeColor, TrendToNumeric, SetNumericListParam,
// SetNumericSetup, CopyData, EquipmentToFile, FileToEquipment) are logged
// with their arguments and answer the scripted Result (a bool action: the
// Result != 0), else the base class's answer. SetNumericSetup keeps the
// words it was given.
// Queries (element counts, flags, bounds, offsets, range and function
// lists, the option's parts) are not logged; they answer the scripted
// Value, else the base class's answer.
//
// Thread-safe: a worker may call the object while the test reads its log.
// Several objects can write one log (ShareLog); FakeDrivers registers the
// fake as the model driver of some kinds while it lives.

#include <QString>
#include <QStringList>

#include <any>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"

// The setting records the fake logs and answers: every pair of the model
// interface (PE_SETTING_PAIRS, instrument/SettingRecords.h), and
// X(name, record) for the group records.
// clang-format off
#define PE_FAKE_GROUPS(X) \
  X(Setup, SetupGroup) \
  X(Averaging, AveragingGroup) \
  X(Filter, FilterGroup) \
  X(Scaling, ScalingGroup) \
  X(Memory, MemoryGroup) \
  X(Harmonics, HarmonicsGroup) \
  X(DAOutput, DAOutputGroup) \
  X(Utility, UtilityGroup) \
  X(Range, RangeGroup) \
  X(Numeric, NumericGroup) \
  X(Integrate, IntegrateGroup) \
  X(Input, InputGroup) \
  X(Communicate, CommunicateGroup) \
  X(Wave, WaveGroup) \
  X(MotorRange, MotorRangeGroup) \
  X(AuxRange, AuxRangeGroup)
// clang-format on

// The lines of one or several fakes, in call order.
class FakeCallLog {
 public:
  void Add(const QString& line);
  QStringList Lines() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  QStringList lines_;
};

class FakeEquipment : public CEquipment {
 public:
  explicit FakeEquipment(QString name = QString());

  // ---- Script ----
  // A get of R for `element` (every element when none is given) answers
  // with this record.
  template <class R>
  void Answer(const R& record, std::optional<int> element = std::nullopt) {
    std::lock_guard lock(mutex_);
    records_[{std::type_index(typeid(R)), element ? *element : kEveryElement}] = record;
  }
  // A get of R is answered by fn(record, element), whose result the get
  // returns unless a Result is scripted. Takes the place of answered records.
  template <class R>
  void OnGet(std::function<int(R& record, int element)> fn) {
    std::lock_guard lock(mutex_);
    getters_[std::type_index(typeid(R))] = std::move(fn);
  }
  // Every later call of the operation returns `code` / throws CQxException.
  void Result(const QString& op, int code);
  void Throw(const QString& op, const QString& message = QStringLiteral("scripted failure"));
  // What a query answers; `key` is the query's first argument where it has
  // one (element, type, index).
  void Value(const QString& op, int answer, std::optional<int> key = std::nullopt);
  // The lists the range and function queries answer (appended to the caller's).
  void SetVoltageRanges(std::vector<RangeEntry> rows, std::vector<int> indexes);
  void SetCurrentRanges(std::vector<RangeEntry> rows, std::vector<int> indexes);
  void SetFunctions(std::vector<FunctionListItem> items);
  // The three parts SplitOption answers, whatever the option text.
  void SetOptionParts(QString extension, QString g5, QString da);
  // SetNumericSetup keeps the first `words` words of the block it receives,
  // the whole block as a model reads it, instead of the words first to last.
  void KeepNumericSetup(int words);

  // ---- What happened ----
  QStringList Log() const { return log_->Lines(); }
  void ClearLog() { log_->Clear(); }
  // Writes into `other`'s log from now on.
  void ShareLog(const FakeEquipment& other) { log_ = other.log_; }
  void UseLog(std::shared_ptr<FakeCallLog> log) { log_ = std::move(log); }
  // The records the sets of R received, oldest first.
  template <class R>
  std::vector<R> Sent() const {
    std::lock_guard lock(mutex_);
    std::vector<R> out;
    for (const std::any& a : sent_)
      if (const R* r = std::any_cast<R>(&a)) out.push_back(*r);
    return out;
  }
  // The words the last SetNumericSetup received (first to last, or as many
  // as KeepNumericSetup says).
  std::vector<std::uint16_t> SentNumericSetup() const;

  const QString name;

  // ---- Model interface ----
  // Declared here, defined once in FakeEquipment.cpp: a class derived from
  // the fake in a test then makes no copy of the record templates.
#define PE_FAKE_PARAM(Name)                                     \
  int Get##Name(Name* r, int element, int a3, int a4) override; \
  int Set##Name(Name* r, int element, int a3, int a4) override;
  PE_SETTING_PAIRS(PE_FAKE_PARAM)
#undef PE_FAKE_PARAM
#define PE_FAKE_GROUP(Name, Record)  \
  int Get##Name(Record* r) override; \
  int Set##Name(Record* r) override;
  PE_FAKE_GROUPS(PE_FAKE_GROUP)
#undef PE_FAKE_GROUP
  int GetDisplay(DisplayGroup* r, int page) override;
  int SetDisplay(DisplayGroup* r, int page) override;

  int Initialize(int flag) override;
  int Load() override;
  int Save() override;
  int InitializeSetting(int flag) override;
  int CreateWiringTable() override;
  int GetCommSetting(ConnectionSetting* setting) override;
  int InitializeColor(int equipmentIndex, int flag) override;
  int TrendToNumeric(int flag) override;
  int SetNumericListParam() override;
  int SetNumericSetup(std::uint16_t* block, int first, int last) override;
  int CopyData(int targetRegistryIndex, int settingKey) override;
  bool EquipmentToFile(int index, const QString& path) override;
  bool FileToEquipment(int registryKey, int fileIndex, const QString& path, bool showMessages,
                       fw::HWND progress) override;

  bool IsSettingFileEnable() const override;
  int GetSyncMeasure() const override;
  int GetNumNormItemMax() const override;
  int GetNumNormItemLimit() const override;
  bool IsNumericItemExtend() const override;
  int GetDAOutputNum() const override;
  int GetElementNum(bool displayRows) const override;
  // A scripted model states the general function table.
  int GetFunctionTableIndex() const override { return kGeneralFunctionTable; }
  int IsElementValid(int index, bool flag) const override;
  bool IsHarmonicsEnable() const override;
  bool IsVectorViewEnable() const override;
  bool IsWaveViewEnable() const override;
  bool IsPFFunctionName() const override;
  int GetSensorIndex(int element) const override;
  int GetDataOffset(int type, int element, int kind) const override;
  int GetFunctionIndex217() const override;
  int GetFunctionIndex218() const override;
  int GetFunctionIndex219() const override;
  int GetFunctionIndex220() const override;
  void GetVoltageRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes) const override;
  void GetCurrentRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes, bool external) const override;
  void GetElementCurrentRangeList(int element, std::vector<RangeEntry>& rows, std::vector<int>& indexes,
                                  bool external) const override;
  void GetFunctionList(std::vector<FunctionListItem>& out, int selector, int flag) const override;
  void SplitOption(const QString& option, QString& extension, QString& g5, QString& da) override;

  // ---- What the measurement engine asks (queries; SetListNumber is an action) ----
  bool IsMeasureSyncEnable() const override;
  bool IsMeasureSyncStore() const override;
  bool IsMotorEnable() const override;
  bool IsMotorEnable2() const override;
  bool IsAuxEnable() const override;
  bool IsAuxEnable2() const override;
  int GetSigmaNum() const override;
  bool IsDeltaEnable() const override;
  bool IsMotorAuxChannel() const override;
  bool IsMotorAuxChannel2() const override;
  bool IsUpdateRateAuto() const override;
  bool IsIndependentIntegration() const override;
  bool IsCapability20() const override;
  int GetFunctionIndex313() const override;
  int GetFunctionIndex314() const override;
  int GetMeasureStep() const override;
  int GetUpdateRateClass() const override;
  int GetWaveDataSize() const override;
  int GetTraceDataSize(int trace) const override;
  int GetTraceValue(int trace) const override;
  int GetDataSize(int step, int traceSize, int rateClass) const override;
  int SetListNumber() override;

 protected:
  // Logs "op args", then throws or answers what was scripted, else base().
  int Act(const QString& op, const QString& args, const std::function<int()>& base);
  // The scripted Value of a query, else `fallback`.
  int Answered(const char* op, int fallback, std::optional<int> key = std::nullopt) const;

 private:
  static constexpr int kEveryElement = INT_MIN;

  template <class R>
  int Get(const char* op, R* r, int element, int a3, int a4);
  template <class R>
  int Put(const char* op, R* r, int element, int a3, int a4);
  void LogRecord(const char* op, const QString& mask, int element, int a3, int a4);
  // Throws when the operation is scripted to; the scripted result, if any.
  std::optional<int> Scripted(const QString& op);
  QString Line(const QString& text) const { return name.isEmpty() ? text : name + QLatin1Char(' ') + text; }

  // The selector field of a group record, if it has one.
  template <class R>
  static int* SelectorField(R&) {
    return nullptr;
  }
  static int* SelectorField(SetupGroup& r) { return &r.Element; }
  static int* SelectorField(FilterGroup& r) { return &r.Element; }
  static int* SelectorField(ScalingGroup& r) { return &r.Element; }
  static int* SelectorField(RangeGroup& r) { return &r.ElementNumber; }
  static int* SelectorField(NumericGroup& r) { return &r.ItemIndex; }
  static int* SelectorField(DAOutputGroup& r) { return &r.Channel; }
  static int* SelectorField(IntegrateGroup& r) { return &r.Element; }
  template <class R>
  static int SelectorOf(R& r) {
    const int* field = SelectorField(r);
    return field ? *field : 0;
  }
  template <class R>
  static QString MaskText(const R& r);
  // Puts the caller's mask and selector back into an answered record.
  template <class R>
  static void KeepKeys(R& r, R& caller);

  mutable std::mutex mutex_;
  std::shared_ptr<FakeCallLog> log_ = std::make_shared<FakeCallLog>();
  std::map<std::pair<std::type_index, int>, std::any> records_;
  std::map<std::type_index, std::any> getters_;
  std::vector<std::any> sent_;
  std::map<QString, int> results_;
  std::map<QString, QString> throws_;
  std::map<std::pair<QString, int>, int> values_;
  std::vector<RangeEntry> voltageRows_, currentRows_;
  std::vector<int> voltageIndexes_, currentIndexes_;
  std::optional<std::vector<FunctionListItem>> functions_;
  std::vector<std::uint16_t> numericSetup_;
  std::optional<int> numericSetupWords_;
  std::optional<std::array<QString, 3>> optionParts_;
};

// Registers FakeEquipment (or a class derived from it, constructed from a
// name) as the model driver of the kinds while it lives. Each object is
// named by its kind, writes the drivers' one log and is prepared by the
// setup, if any, when it is made.
template <class Model = FakeEquipment>
class FakeDrivers {
 public:
  using Setup = std::function<void(Model&, int kind)>;

  explicit FakeDrivers(std::initializer_list<int> kinds, Setup setup = {}) : state_(std::make_shared<State>()) {
    state_->setup = std::move(setup);
    for (int kind : kinds)
      RegisterModelDriver(kind, [state = state_](int k) {
        auto model = std::make_unique<Model>(QString::number(k));
        model->UseLog(state->log);
        std::lock_guard lock(state->mutex);
        if (state->setup) state->setup(*model, k);
        return std::unique_ptr<CEquipment>(std::move(model));
      });
  }
  ~FakeDrivers() {
    ClearModelDrivers();
    CEquipment::SetModelFactory(nullptr);
  }
  FakeDrivers(const FakeDrivers&) = delete;
  FakeDrivers& operator=(const FakeDrivers&) = delete;

  // Replaces the setup of the objects made from now on.
  void Prepare(Setup setup) {
    std::lock_guard lock(state_->mutex);
    state_->setup = std::move(setup);
  }
  QStringList Log() const { return state_->log->Lines(); }
  bool Called(const QString& line) const { return Log().contains(line); }
  void ClearLog() { state_->log->Clear(); }

 private:
  struct State {
    std::mutex mutex;
    Setup setup;
    std::shared_ptr<FakeCallLog> log = std::make_shared<FakeCallLog>();
  };
  std::shared_ptr<State> state_;
};
