#pragma once

// What the QX8500's setting-panel pairs share (CEqQX8500Params*.cpp): the
// field test, the limits of the ratio fields, the element sources, and the
// walk of one Set (compare with the member, store, let the group's Save
// send; refuse a value the instrument has no place for).

#include <QString>
#include <QStringList>

#include "instrument/ParamItem.h"
#include "models/common/ParamChoice.h"
#include "models/common/ParamsFill.h"

namespace qx8500::pairs {

constexpr const char* kClass = "CEqQX8500";

// The limits of the ratio and scaling fields: 0.0001 as the panels hold it
// (single precision) to 99999.9999.
constexpr double kRatioMin = static_cast<double>(0.0001f);
constexpr double kRatioMax = 99999.9999;

using records::params::ElementSources;
using records::params::FillTexts;
using records::params::FirstReal;
using records::params::Has;

inline void FillRatio(ParamItem& item, double value) { records::params::FillReal(item, value, kRatioMin, kRatioMax); }
inline void FillSwitch(ParamItem& item, int value) { panel::FillInt(item, 1, value, 0, 1); }
// The first integer of a value field, 0 when it is empty.
inline int FirstInt(const ParamItem& item) { return item.Count() > 0 ? item.GetFirstChoice() : 0; }

// "OFF", "ON".
const QStringList& OnOffTexts();
// The synchronization sources of n elements: U1, I1 .. Un, In, "Ext Clk", "None".
QStringList SyncSourceTexts(int n);

// One Set over a record: every field in its order goes through Apply (a
// value compared with its member) or Choose (a list position, checked
// against the list first). A value with no place here is logged as the
// Set's "::Parameter Error" and skipped: the member keeps its value, later
// fields still go, and the Set answers 1, since not everything arrived. A
// failed save ends the Set with its result (the caller returns it).
class SetWalk {
 public:
  explicit SetWalk(const char* operation) : operation_(operation) {}

  // Stores `value` and calls save() when the field is selected and the
  // value differs; save()'s result (0 when nothing was sent).
  template <class T, class Save>
  int Apply(bool selected, const T& value, T& member, Save&& save) {
    if (!selected || value == member) return 0;
    member = value;
    sent_ = true;
    return save();
  }
  // The same for a list position; a position outside `count` entries is
  // refused.
  template <class Save>
  int Choose(bool selected, int position, int count, int& member, const char* field, Save&& save) {
    if (!selected || position == member) return 0;
    if (position < 0 || position >= count) return Refuse(field, QString::number(position));
    return Apply(true, position, member, save);
  }
  // A list that follows the instrument: the selected text's position in
  // the instrument's own list `own`.
  template <class Save>
  int ChooseText(bool selected, const ParamItem& item, const QStringList& own, int& member, const char* field,
                 Save&& save) {
    if (!selected) return 0;
    const int position = models::FindChoiceByText(item, own, member);
    if (position < 0) return Refuse(field, item.CurrentText());
    return Apply(true, position, member, save);
  }
  int Refuse(const char* field, const QString& value) {
    refused_ = models::RefuseParameter(kClass, operation_, field, value);
    return 0;
  }
  void MarkSent() { sent_ = true; }
  bool Sent() const { return sent_; }
  // The Set's answer when no save failed: 1 after a refusal, 0 after a
  // send, else `unchanged`.
  int Result(int unchanged) const { return refused_ != 0 ? refused_ : sent_ ? 0 : unchanged; }

 private:
  const char* operation_;
  bool sent_ = false;
  int refused_ = 0;
};

}  // namespace qx8500::pairs
