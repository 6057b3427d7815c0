/*
 * Carries a changed range setting from the panel or its tree to the instruments, then reloads what
 * is shown. SetData enters through WriteAndReload, which first turns a tree cell's text into
 * record fields and then lets WriteTargets visit the target instruments and elements. The source
 * element takes the record directly, while the others go through copy steps that translate a range
 * by its value, because two elements may list the same range at different rows. The record's Mask
 * names the fields a read or write concerns, so it is narrowed and restored along the way.
 */
#include <algorithm>
#include <mutex>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/Menu.h"
#include "instrument/CEquipment.h"
#include "measurement/NumberText.h"
#include "models/common/NumericText.h"
#include "panels/base/SettingKey.h"
#include "panels/range/CSettingRange.h"
#include "panels/range/CSettingRangeShared.h"
#include "panels/range/RangeItemRows.h"

// The range panel's writes: the copy steps from one element to another,
// the set of a change over the targets and the tree's typed texts.

namespace rangepanel {
namespace {

using rangetree::Block;
using rangetree::RefreshSet;

// One record of an element with the fields of a mask.
RangeParam ReadFields(CEquipment& model, int element, int mask) {
  RangeParam r;
  // Mask goes in before the call because GetRanges gets its request through the same record it
  // fills. Callers use only the fields that go with the bits they asked for.
  r.Mask = mask;
  rangepanel::GetRanges(model, &r, element);
  return r;
}

// Picks the range list that belongs to a jump field: voltage ranges for VoltageJump, otherwise
// current ranges, with the flag selecting the external-sensor list. Elements count from 1 here but
// the model's per-element list counts from 0, so element 3 asks for index 2.
std::vector<RangeEntry> CopyRows(CEquipment& model, int kind, int element, int list) {
  std::vector<RangeEntry> rows;
  std::vector<int> indexes;
  if (list == rf::VoltageJump) {
    model.GetVoltageRangeList(rows, indexes);
  } else if (ElementListInCopy(kind)) {
    model.GetElementCurrentRangeList(element - 1, rows, indexes, list == rf::ExSensorJump);
  } else {
    model.GetCurrentRangeList(rows, indexes, list == rf::ExSensorJump);
  }
  return rows;
}

// Rows narrowed to the enabled tokens (every row when none are listed).
std::vector<RangeEntry> EnabledRows(const std::vector<RangeEntry>& rows, const QStringList& enabled, int kind) {
  // A kind without a configuration has no enabled subset, so its tokens are ignored and the full
  // list is used.
  if (enabled.isEmpty() || !HasConfig(kind)) return rows;
  std::vector<RangeEntry> out;
  for (const RangeEntry& r : rows)
    for (const QString& token : enabled)
      if (CompareNumericText(token, r.command) == 0) {
        out.push_back(r);
        // Stops at the first matching token, so two tokens for the same range add its row once.
        break;
      }
  return out;
}

// Returns a pointer into the caller's record, so the record must outlive it. A field that is
// neither the voltage nor the external-sensor jump falls to the current jump.
int* JumpOf(RangeParam& r, int field) {
  return field == rf::VoltageJump ? &r.VoltageJump : field == rf::ExSensorJump ? &r.ExSensorJump : &r.CurrentJump;
}
// Must choose by the same field test as JumpOf, since CopyConfig uses the two together as one
// configuration.
QStringList* EnableOf(RangeParam& r, int field) {
  return field == rf::VoltageJump ? &r.VoltageEnable : field == rf::ExSensorJump ? &r.ExSensorEnable : &r.CurrentEnable;
}

// Combines the answers of one element's writes: a failure wins, then a
// write that went through.
int Combine(int a, int b) {
  // Both writes have already run when this is called; testing a first means the earlier of two
  // failures is reported. Without a failure, -1 and 0 give 0, while -1 and -1 stay -1.
  if (!panelkit::SetResultGoesOn(a)) return a;
  if (!panelkit::SetResultGoesOn(b)) return b;
  return a == 0 || b == 0 ? 0 : -1;
}

}  // namespace
}  // namespace rangepanel

// Copies one block's enabled ranges and its jump target. Both are rebuilt in the destination's own
// terms: the tokens become its commands and the jump becomes its row. Returns -1 without writing
// when an instrument is missing or the jump has no counterpart.
int CSettingRange::CopyConfig(int field, int srcEq, int srcEl, int dstEq, int dstEl) {
  CEquipment* src = panelkit::EquipmentAt(srcEq);
  CEquipment* dst = panelkit::EquipmentAt(dstEq);
  if (!src || !dst) return -1;
  const int srcKind = rangepanel::KindOf(srcEq), dstKind = rangepanel::KindOf(dstEq);
  RangeParam s = rangepanel::ReadFields(*src, srcEl, FieldBit(field));
  RangeParam d = rangepanel::ReadFields(*dst, dstEl, FieldBit(field));
  const std::vector<RangeEntry> srcRows = rangepanel::CopyRows(*src, srcKind, srcEl, field);
  const std::vector<RangeEntry> dstRows = rangepanel::CopyRows(*dst, dstKind, dstEl, field);
  QStringList& out = *rangepanel::EnableOf(d, field);
  out.clear();
  for (const QString& token : *rangepanel::EnableOf(s, field)) {
    // The token is compared as a float because 0.3 as a double does not equal 0.3 as a float. A
    // source range the destination does not list adds nothing to the enable list.
    const double value = panelkit::TreeTextNumber(token);
    for (const RangeEntry& r : dstRows)
      if (static_cast<float>(value) == r.value) out << r.command;
  }
  const int jump = *rangepanel::JumpOf(s, field);
  int dstJump = -1;
  // A jump of -1 means no jump and is passed on as -1 without a lookup. A real jump must find its
  // value among the destination's rows, or the whole configuration stays unwritten, enable list
  // included.
  if (jump != -1 && !FindChoiceByValue(srcRows, jump, dstRows, &dstJump)) return -1;
  *rangepanel::JumpOf(d, field) = dstJump;
  d.Mask = FieldBit(field);
  return rangepanel::SetRanges(*dst, &d, dstEl);
}

// Copies the selected current range by value. The refused flag separates a mismatch of the inputs
// from an ordinary -1, since WriteTargets skips the rest of the element's steps only for the
// former.
int CSettingRange::CopyCurrentRange(int srcEq, int srcEl, int dstEq, int dstEl, bool& refused) {
  refused = false;
  CEquipment* src = panelkit::EquipmentAt(srcEq);
  CEquipment* dst = panelkit::EquipmentAt(dstEq);
  if (!src || !dst) return -1;
  const int srcKind = rangepanel::KindOf(srcEq), dstKind = rangepanel::KindOf(dstEq);
  RangeParam s =
      rangepanel::ReadFields(*src, srcEl, FieldBit(panel::range::Terminal) | FieldBit(panel::range::CurrentRange));
  // The destination is also asked for its two jump fields because their enable lists narrow the
  // candidates below.
  RangeParam d = rangepanel::ReadFields(*dst, dstEl,
                                        FieldBit(panel::range::Terminal) | FieldBit(panel::range::CurrentRange) |
                                            FieldBit(panel::range::CurrentJump) | FieldBit(panel::range::ExSensorJump));
  // With Terminal on, the range comes from the external-sensor list, otherwise from the direct
  // current list, so a range of one cannot be looked up in the other.
  if (s.Terminal != d.Terminal) {
    refused = true;
    return -1;
  }
  const int list = d.Terminal ? panel::range::ExSensorJump : panel::range::CurrentJump;
  const std::vector<RangeEntry> srcRows =
      rangepanel::CopyRows(*src, srcKind, srcEl, s.Terminal ? panel::range::ExSensorJump : panel::range::CurrentJump);
  // Only ranges enabled on the destination are candidates, so a range that is listed but disabled
  // there ends in -1 rather than being selected.
  const std::vector<RangeEntry> candidates = rangepanel::EnabledRows(
      rangepanel::CopyRows(*dst, dstKind, dstEl, list), d.Terminal ? d.ExSensorEnable : d.CurrentEnable, dstKind);
  int row = -1;
  if (!FindChoiceByValue(srcRows, s.CurrentRange, candidates, &row)) return -1;
  d.CurrentRange = row;
  // The record was read with several fields; the mask is cut to one so the write leaves Terminal
  // and the jumps alone.
  d.Mask = FieldBit(panel::range::CurrentRange);
  return rangepanel::SetRanges(*dst, &d, dstEl);
}

// Works like CopyCurrentRange with the voltage list, but needs no Terminal comparison. A source
// range that is not enabled on the destination gives -1 and writes nothing.
int CSettingRange::CopyVoltageRange(int srcEq, int srcEl, int dstEq, int dstEl) {
  CEquipment* src = panelkit::EquipmentAt(srcEq);
  CEquipment* dst = panelkit::EquipmentAt(dstEq);
  if (!src || !dst) return -1;
  RangeParam s = rangepanel::ReadFields(*src, srcEl, FieldBit(panel::range::VoltageRange));
  RangeParam d =
      rangepanel::ReadFields(*dst, dstEl, FieldBit(panel::range::VoltageRange) | FieldBit(panel::range::VoltageJump));
  const std::vector<RangeEntry> srcRows =
      rangepanel::CopyRows(*src, rangepanel::KindOf(srcEq), srcEl, panel::range::VoltageJump);
  const std::vector<RangeEntry> candidates =
      rangepanel::EnabledRows(rangepanel::CopyRows(*dst, rangepanel::KindOf(dstEq), dstEl, panel::range::VoltageJump),
                              d.VoltageEnable, rangepanel::KindOf(dstEq));
  int row = -1;
  if (!FindChoiceByValue(srcRows, s.VoltageRange, candidates, &row)) return -1;
  d.VoltageRange = row;
  d.Mask = FieldBit(panel::range::VoltageRange);
  return rangepanel::SetRanges(*dst, &d, dstEl);
}

// Passes the field's usual refresh set and an empty follow-up, which WriteAndReload tests before
// calling.
int CSettingRange::SetData(RangeParam& record, int equipment, int element, int field, bool fromTree, bool highlight) {
  return WriteAndReload(record, equipment, element, field, fromTree, highlight, rangetree::RefreshSetOf(field),
                        nullptr);
}

// Runs in a fixed order: read the typed text if there is one, write, run the follow-up, then
// reload. A refused entry returns before the first write, and a pass that stops early returns its
// result without the reload.
int CSettingRange::WriteAndReload(RangeParam& record, int equipment, int element, int field, bool fromTree,
                                  bool highlight, rangepanel::RefreshSet refresh, const std::function<void()>& again) {
  reloadAutoFlags_ = -1;
  panelkit::LogEquipment(rangepanel::kClass, QStringLiteral("SetData"), equipment, element);
  if (!rangepanel::ModelOrLog(equipment, QStringLiteral("SetData"))) return -1;
  if (fromTree) {
    refresh = rangetree::RefreshSetOf(field);
    UpdateData(true);
    QString text;
    GetParameterTreeView()->GetItemValuePath(kSettingRange, rangetree::PathOf(field), field, equipment, element, &text);
    bool cancel = false;
    // Both field and refresh are passed by reference. A block cell's item number is replaced here
    // by the field it belongs to, and the write below relies on that.
    SetItemFromText(record, equipment, element, field, refresh, text, cancel);
    if (cancel) return panelkit::kEntryRefused;
    UpdateData(false);
  }
  bool finished = false;
  const int overall = WriteTargets(record, equipment, element, field, fromTree, finished);
  if (!finished) return overall;
  // Runs before the reload, so one reload shows the follow-up's effect too, and only when at least
  // one element was written.
  if (again && overall == 0) again();
  // The one reload of the write: the panel's record of the element the
  // controls show, then the cells of the change over every instrument and
  // element (which also gives the auto-range state after the write).
  UpdateData(true);
  LoadData(record_, panelkit::CurrentTarget().equipment, CurrentElementIndex + 1, 0, fromTree ? 1 : 0, highlight);
  UpdateData(false);
  LoadAllElementData(highlight, &refresh);
  // The worker reports the ranges again on its next pass.
  if (s_user0Registered)
    if (CAppInterface* app = CAppInterface::Get()) app->RefreshAutoRange();
  return overall;
}

// Returns 0 when at least one element was written, -1 when none was, or the first failing result.
// It sets finished only after the last instrument; an early return leaves it false and does not
// undo elements already written.
int CSettingRange::WriteTargets(RangeParam& record, int equipment, int element, int field, bool fromTree,
                                bool& finished) {
  finished = false;
  std::vector<int> instruments{equipment};
  // A tree cell belongs to one instrument, so a typed change stays there even while the panel
  // targets all of them.
  if (panelkit::IsAllTarget() && !fromTree) instruments = panelkit::InstrumentIndexes();
  const bool allElements = panelkit::IsAllElements();
  // Element 0 stands for no particular element. From the panel it means the loop covers 1 to the
  // element count; from the tree it is narrowed to element 1 by the computation of last.
  const bool single = (!allElements || fromTree) && element != 0;
  const int first = single ? element : 1;
  int srcIndex = single ? element - 1 : 0;
  const int srcEq = instruments.empty() ? equipment : instruments.front();
  QString srcType;
  int overall = -1;
  for (std::size_t n = 0; n < instruments.size(); ++n) {
    const int dstEq = instruments[n];
    CEquipment* dst = panelkit::EquipmentAt(dstEq);
    CEquipment* src = panelkit::EquipmentAt(srcEq);
    if (!dst || !src) {
      rangepanel::LogMissing(QStringLiteral("SetData"));
      return -1;
    }
    const int dstKind = rangepanel::KindOf(dstEq);
    const int last = single ? element : fromTree ? first : dst->GetElementNum(false);
    record.Mask = panelkit::FieldMask32(field);
    // For these fields the source is the element the controls show, or the typed one, instead of
    // the first of the loop. It is fixed at the first instrument and kept for the rest.
    if (n == 0 && (field == panel::range::CurrentRange || field == panel::range::CurrentJump ||
                   field == panel::range::CurrentSensorRatio || field == panel::range::Preset)) {
      srcIndex = fromTree ? first - 1 : CurrentElementIndex;
      QStringList names;
      src->GetCurrentRangeText(names);
      srcType = srcIndex < names.size() ? names[srcIndex] : QString();
    }
    QStringList dstNames;
    dst->GetCurrentRangeText(dstNames);
    const int remembered = record.Mask;
    for (int el = first; el <= last; ++el) {
      // Every element starts from the change's own fields, whatever the
      // copy steps of the element before left.
      record.Mask = remembered;
      const QString dstType = el - 1 < dstNames.size() ? dstNames[el - 1] : QString();
      // A current configuration is copied only between elements whose current range text agrees;
      // an element without a text is not held back.
      if (field == panel::range::CurrentJump && !dstType.isEmpty() && dstType != srcType) continue;
      int result = -1;
      // srcIndex counts from 0 and el from 1. For a voltage range set on all elements, srcIndex is
      // 0, so element 1 takes the record and elements 2 onward copy from it.
      if (dstEq == srcEq && el == srcIndex + 1) {
        result = rangepanel::SetRanges(*dst, &record, el);
      } else {
        const bool firstOnly = rangepanel::RangesOf(dstKind).configurationToFirstElementOnly && el != first;
        for (int f : {panel::range::VoltageJump, panel::range::CurrentJump, panel::range::ExSensorJump}) {
          if (!(record.Mask & FieldBit(f))) continue;
          if (!firstOnly) {
            const int from = f == panel::range::CurrentJump ? srcIndex + 1 : first;
            result = rangepanel::Combine(result, CopyConfig(f, srcEq, from, dstEq, el));
          }
          // The bit is cleared even when the copy was skipped for a first-element-only kind.
          // Otherwise the direct write at the end would send the source's raw rows to this
          // element.
          record.Mask &= ~FieldBit(f);
        }
        if (!panelkit::SetResultGoesOn(result)) return result;
        if (record.Mask & FieldBit(panel::range::CurrentRange)) {
          bool refused = false;
          result = rangepanel::Combine(result, CopyCurrentRange(srcEq, srcIndex + 1, dstEq, el, refused));
          record.Mask &= ~FieldBit(panel::range::CurrentRange);
          // Leaves overall untouched and skips the element's remaining fields; the mask is put
          // back at the top of the next round.
          if (refused) continue;
        }
        if (record.Mask & FieldBit(panel::range::VoltageRange)) {
          result = rangepanel::Combine(result, CopyVoltageRange(srcEq, first, dstEq, el));
          record.Mask &= ~FieldBit(panel::range::VoltageRange);
        }
        if (!panelkit::SetResultGoesOn(result)) return result;
        if (record.Mask & FieldBit(panel::range::Preset)) {
          // When the source is instrument 0 and its kind does not share presets, other instruments
          // keep their own.
          if (!rangepanel::RangesOf(rangepanel::KindOf(srcEq)).presetCopiedToOtherInstruments && srcEq == 0 && dstEq != srcEq) {
            record.Mask &= ~FieldBit(panel::range::Preset);
          } else {
            const bool srcSensor = src->GetModuleType(srcIndex) == 2;
            const bool dstSensor = dst->GetModuleType(el - 1) == 2;
            // A preset passes only between two sensor modules or two modules that are not sensors;
            // any other pairing drops the bit without a write.
            if (srcSensor == dstSensor) {
              const int saved = record.Mask;
              record.Mask = FieldBit(panel::range::Preset);
              result = rangepanel::Combine(result, rangepanel::SetRanges(*dst, &record, el));
              record.Mask = saved;
            }
            record.Mask &= ~FieldBit(panel::range::Preset);
          }
        }
        // Whatever is still in the mask has no copy step and is written from the record as it
        // stands.
        if (record.Mask != 0 && panelkit::SetResultGoesOn(result))
          result = rangepanel::Combine(result, rangepanel::SetRanges(*dst, &record, el));
      }
      record.Mask = remembered;
      // -1 neither counts as a write nor stops the loop; any other nonzero result ends the whole
      // pass.
      if (result == 0) {
        overall = 0;
      } else if (result != -1) {
        return result;
      }
    }
  }
  finished = true;
  return overall;
}

double CSettingRange::RatioToDisplay(int equipment, int element, double value) const {
  return rangepanel::RatioShown(equipment, element, value);
}
double CSettingRange::RatioToStored(int equipment, int element, double value) const {
  return rangepanel::RatioStored(equipment, element, value);
}
double CSettingRange::TargetRatioToDisplay(double value) const {
  return RatioToDisplay(panelkit::CurrentTarget().equipment, CurrentElementIndex + 1, value);
}
double CSettingRange::TargetRatioToStored(double value) const {
  return RatioToStored(panelkit::CurrentTarget().equipment, CurrentElementIndex + 1, value);
}

// Judges the typed ratio in displayed units: the stored limits are converted for the shown element
// first, so the comparison and the limit texts use the scale the user typed in. Other items pass
// unchecked, and an unchanged text is reported before any limit is looked at.
int CSettingRange::CheckSensorRatioInput(int itemId, const QString& text, const QString& previous) {
  if (itemId != panel::range::CurrentSensorRatio) return panelkit::kCheckValid;
  if (text == previous) return panelkit::kCheckUnchanged;
  const ParamItem& item = record_.CurrentSensorRatio;
  // A ratio without both limits gets no range check (the kit's rule for
  // short limit items).
  if (!panelkit::HasRealLimits(item)) return text.isEmpty() ? panelkit::kCheckRefused : panelkit::kCheckValid;
  double lower = 0, upper = 0;
  item.GetRealLimits(nullptr, &lower, &upper);
  lower = TargetRatioToDisplay(lower);
  upper = TargetRatioToDisplay(upper);
  auto form = [](double v) { return FormatSignificant(10, v); };
  return panelkit::CheckLimits(text, previous, lower, upper, form, true);
}

// Stores a typed text into the record and adds the cells to redraw to marks. It looks for a single
// item first and a block second; if neither fits, record, field and marks stay as they were. The
// return value is 0 in each case, so a refusal shows only in cancel.
int CSettingRange::SetItemFromText(RangeParam& record, int equipment, int element, int& field,
                                   rangepanel::RefreshSet& marks, const QString& text, bool& cancel) {
  rangerows::Typed typed{record, lists_, equipment, element, rangepanel::KindOf(equipment), pending_};
  if (const rangerows::ItemRow* row = rangerows::FindItem(field)) {
    row->read(typed, text);
    if (row->showsEverything) marks = rangetree::AllItems();
    for (int shown : row->shows) marks.set(static_cast<std::size_t>(shown));
  } else if (const rangerows::BlockRow* block = rangerows::FindBlock(field)) {
    rangerows::ReadBlock(*block, typed, field, text, marks);
    // A range row or jump row is not a writable field itself, so the caller continues with the
    // field of its block.
    field = block->field;
  }
  cancel = typed.refused;
  return 0;
}
