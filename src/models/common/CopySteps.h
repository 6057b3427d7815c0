#pragma once

// Copying panel settings from one instrument to another. A model describes
// its copy once, as a table of steps in the order they run; one routine
// runs any such table:
//
//   static const std::vector<CopyStep> steps = {
//       {SettingKey::Utility, "Copying Utility",
//        {Pair(&CEquipment::GetUtilityParam, &CEquipment::SetUtilityParam, Masked<UtilityParam>(0x2))}},
//       {SettingKey::Range, "Copying Range", {Pair(..., AllFields<RangeParam>, CopyElements::Each)}},
//       ...
//   };
//   return RunCopySteps(steps, *this, target, key, "CEqQX7300");
//
// Each call of a step builds its record, sets the record's mask(s), reads
// it from the source with the source's Get and applies the very same
// record to the target with the target's Set; a per-element call does so
// for each element of the source, reusing the record. Whatever the target
// cannot take is its own Set's decision.

#include <QString>

#include <functional>
#include <span>
#include <type_traits>
#include <vector>

#include "instrument/CEquipment.h"
#include "instrument/SettingRecords.h"

namespace copysteps {

// The result of a copy: 0 when every set succeeded, else the first set
// result that is a failure. The copy goes on after a failure, so a later
// success never hides it.
class CopyResult {
 public:
  // A set that sent nothing because nothing differed (-1) or found the
  // wiring already set (8640) did its part.
  static bool IsSuccess(int setResult) { return setResult == 0 || setResult == -1 || setResult == 8640; }
  void Add(int setResult) {
    if (code_ == 0 && !IsSuccess(setResult)) code_ = setResult;
  }
  int Code() const { return code_; }

 private:
  int code_ = 0;
};

// Which elements a call runs for: element 0 once, or each element 1 to the
// source's element count (whatever the target's count is).
enum class CopyElements { None, Each };

// One get-and-set pair of a step, over the given elements.
using Transfer =
    std::function<void(CEquipment& source, CEquipment& target, std::span<const int> elements, CopyResult& result)>;

struct CopyCall {
  Transfer transfer;
  CopyElements elements = CopyElements::None;
};

// Decides at run time whether a step runs for the key asked for (the key
// may be -1, every group); decided on the source.
using StepChoice = bool (*)(const CEquipment& source, int settingKey);

struct CopyStep {
  SettingKey key;
  const char* progress = nullptr;  // the connect progress text; null: the step shows none
  std::vector<CopyCall> calls;     // run in this order, all under the one progress step
  StepChoice runs = nullptr;       // null: the step runs for its own key and for -1
};

template <class R>
using ParamOp = int (CEquipment::*)(R*, int, int, int);

// Sets a record's mask(s) before the get.
template <class R>
using Prepare = std::type_identity_t<std::function<void(R&)>>;

// Every field of a one-mask record.
template <class R>
void AllFields(R& record) {
  record.Mask = static_cast<decltype(record.Mask)>(-1);
}

// The given fields of a one-mask record.
template <class R>
Prepare<R> Masked(decltype(R::Mask) mask) {
  return [mask](R& record) { record.Mask = mask; };
}

template <class R>
CopyCall Pair(ParamOp<R> get, ParamOp<R> set, Prepare<R> prepare, CopyElements elements = CopyElements::None) {
  Transfer transfer = [get, set, prepare = std::move(prepare)](CEquipment& source, CEquipment& target,
                                                              std::span<const int> list, CopyResult& result) {
    R record;
    prepare(record);
    for (int element : list) {
      (source.*get)(&record, element, 0, 0);  // a get only copies what the source holds
      result.Add((target.*set)(&record, element, 0, 0));
    }
  };
  return {std::move(transfer), elements};
}

// One get-and-set pair for each of the given arguments in turn: for a
// model whose Set applies a part of the record only with that part named
// (the motor's speed and torque blocks, the AUX channels). A later set
// sends only what the earlier ones left out, the rest being the same by
// then.
template <class R>
CopyCall PairFor(ParamOp<R> get, ParamOp<R> set, Prepare<R> prepare, std::vector<int> args) {
  Transfer transfer = [get, set, prepare = std::move(prepare), args = std::move(args)](
                          CEquipment& source, CEquipment& target, std::span<const int>, CopyResult& result) {
    R record;
    prepare(record);
    for (int arg : args) {
      (source.*get)(&record, arg, 0, 0);
      result.Add((target.*set)(&record, arg, 0, 0));
    }
  };
  return {std::move(transfer), CopyElements::None};
}

// The harmonics choice, on the source's options: a source with dual
// harmonics, or without the harmonics option, copies the harmonics record
// (keys 10 and -1); a single-harmonics source copies the harmonic-group
// record (keys 11 and -1); key 11 copies the group record from any source
// without dual harmonics.
bool CopiesHarmonics(const CEquipment& source, int settingKey);
bool CopiesHarmGroup(const CEquipment& source, int settingKey);

// Runs the steps in table order for settingKey (-1: every step) from
// `source` onto the model object of the registry entry targetRegistryIndex,
// stepping the connect progress (when one is set) with each step's text
// and setting it to 100 at the end. Log entries: logClass, "CopyData".
// Result: the CopyResult (0 also when no step ran), 1 when an exception
// ended the copy (steps already applied stay applied), -1 when the target
// has no registry entry or no model object (nothing read).
int RunCopySteps(std::span<const CopyStep> steps, CEquipment& source, int targetRegistryIndex, int settingKey,
                 const char* logClass);

// The steps several models copy alike, each under its group's progress text
// ("Copying Range" and so on). A model's table lists them in its own order
// beside the steps of its own.
namespace common {
CopyStep UtilityCrestFactor();  // the crest factor only; the initialize action would reset the target
CopyStep Wiring();              // every field once
CopyStep Range();               // every field, per element
CopyStep SyncSrc();             // every field, per element
CopyStep Delta();
CopyStep Efficiency();
CopyStep Integration();  // every field once
// Independent, mode, auto calibration and the D/A rated time once, then per
// element the real-time start and end, WP type and Q mode; the timer and
// the instrument clock stay the target's.
CopyStep IntegrationPerElement();
// The on/off switch once (it reaches every element), then each element's
// VT, CT and power factors; the preset is an action and stays the target's.
CopyStep ScalingSwitchThenRatios();
CopyStep Filter();  // every field, per element
CopyStep UpdateRate();
CopyStep Averaging();
CopyStep UserDefined(const char* progress);  // the user-defined functions; progress may be null
CopyStep Events();                           // every event and its expression, no progress text
CopyStep Harmonics(StepChoice runs = nullptr);
CopyStep HarmGroup(StepChoice runs);
CopyStep DAOutput();
// The display split, then the numeric, wave, trend, bar and vector pages;
// the trend without its clear (field 3, an action) nor the part's window
// switches (8, 9).
CopyStep DisplayPages();
CopyStep Wave();
CopyStep Measure();
CopyStep Frequency();
// The trend fields DisplayPages copies.
inline constexpr int kTrendCopied = 0xf6;
}  // namespace common

}  // namespace copysteps
