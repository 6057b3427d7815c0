// The QX9600's numeric-item and waveform time-base records of the
// instrument interface.
#include <QString>

#include "base/AppLog.h"
#include "base/CQxException.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/GroupOps.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/FunctionTable.h"

namespace {

// Request bits of NumericGroup::Mask. Several may be set at once, but the normal and list requests
// share the record's fields, so in GetNumeric the list values overwrite the normal ones.
enum NumericBits : unsigned { kCount = 0x1, kItem = 0x2, kListCount = 0x4, kListItem = 0x8 };
// A function row that the instrument does not take as a numeric item.
constexpr std::uint32_t kNotAnItem = 0x2;
// SetNumeric's refusal: nothing stored, nothing sent.
constexpr int kRefused = 2;

using qx9600::MaskHas;

}  // namespace

// Answers from the stored Numeric record without querying the instrument. A null record returns 1.
int CEqQX9600::GetNumeric(NumericGroup* record) {
  if (record == nullptr) return 1;
  NumericGroup& r = *record;
  return groups::Guard(CEqQX9600::kClassName, "GetNumeric", groups::Post::No, [&] {
    // The item at ItemIndex, or the empty item at or beyond the count.
    const auto take = [&](const auto& items, int number) {
      const int size = static_cast<int>(items.size());
      // A count of 0 opens the whole array, and a larger count is capped at the array size. With a
      // count of 5, indexes 0 to 4 give stored items and index 5 gives the empty item.
      const int count = std::min(number == 0 ? size : number, size);
      const models::ItemCode item = r.ItemIndex >= 0 && r.ItemIndex < count
                                        ? items[static_cast<std::size_t>(r.ItemIndex)]
                                        : models::ItemCode{-1, -1, -1};
      r.Function = item.function, r.Element = item.element, r.Order = item.order;
    };
    if (MaskHas(r.Mask, kCount)) r.ItemCount = Numeric.NormalNumber;
    if (MaskHas(r.Mask, kItem)) take(Numeric.NormalItems, Numeric.NormalNumber);
    if (MaskHas(r.Mask, kListCount)) r.ItemCount = Numeric.ListNumber;
    if (MaskHas(r.Mask, kListItem)) take(Numeric.ListItems, Numeric.ListNumber);
  });
}

// An item index outside the item arrays, or a function that is no row of
// the function table (other than -1, the empty item), is refused before
// anything is stored or sent.
int CEqQX9600::SetNumeric(NumericGroup* record) {
  if (record == nullptr) return 1;
  NumericGroup& r = *record;
  const auto table = qx9600::FunctionTable();
  // Reads the table only after the range check, and is itself called only once ItemIndex has
  // passed its own test.
  const auto functionRefused = [&] {
    if (r.Function == -1) return false;
    if (r.Function < 0 || r.Function >= static_cast<int>(table.size())) return true;
    return (table[static_cast<std::size_t>(r.Function)].flags & kNotAnItem) != 0;
  };
  // Both item requests are checked before the guarded block, so a mask that combines them is
  // refused as a whole if either one fails.
  if (MaskHas(r.Mask, kItem) && (r.ItemIndex < 0 || r.ItemIndex >= CNumeric::kNormalItems || functionRefused()))
    return kRefused;
  if (MaskHas(r.Mask, kListItem) && (r.ItemIndex < 0 || r.ItemIndex >= CNumeric::kListItems || functionRefused()))
    return kRefused;
  // Each step below overwrites this, so with several bits set the caller gets the result of the
  // last step.
  int result = 0;
  const auto item = [&] {
    // An empty item drops whatever element and order the record carries.
    return r.Function == -1 ? models::ItemCode{-1, -1, -1} : models::ItemCode{r.Function, r.Element, r.Order};
  };
  const int caught = groups::Guard(CEqQX9600::kClassName, "SetNumeric", groups::Post::Yes, [&] {
    const int id = DeviceId;
    if (MaskHas(r.Mask, kCount)) {
      // The record's ItemCount is not used: the count sent is the model's own limit.
      Numeric.NormalNumber = GetNumNormItemLimit();
      result = records::numeric::SetNumericNumber(*this, id, Numeric);
    }
    if (MaskHas(r.Mask, kItem)) {
      // The item is stored first because the send is given only its number. ItemIndex counts from
      // 0 and the number sent from 1, so index 0 goes out as item 1. A failed send does not undo
      // the store here.
      Numeric.NormalItems[static_cast<std::size_t>(r.ItemIndex)] = item();
      result = Numeric.SetNumericItem(*this, id, r.ItemIndex + 1);
    }
    // Sends the list count already stored in Numeric; the record's ItemCount is not read.
    if (MaskHas(r.Mask, kListCount)) result = records::numeric::SetListNumber(*this, id, Numeric);
    if (MaskHas(r.Mask, kListItem)) {
      Numeric.ListItems[static_cast<std::size_t>(r.ItemIndex)] = item();
      result = Numeric.SetListItem(*this, id, r.ItemIndex + 1);
    }
  });
  // A failure caught by the guard becomes 1, kept apart from the refusal code 2.
  return caught != 0 ? 1 : result;
}

int CEqQX9600::GetWave(WaveGroup* record) {
  if (record == nullptr) return 1;
  WriteAppLog(QString(), QString::fromLatin1(CEqQX9600::kClassName), QStringLiteral("GetWave"), QStringLiteral("Start"),
              QString(), LogDebug);
  const int result = groups::Guard(CEqQX9600::kClassName, "GetWave", groups::Post::No, [&] {
    // This return leaves only the lambda, so the End entry is still logged and the record stays
    // unchanged.
    if (!MaskHas(record->Mask, 0x1)) return;
    // The query has to come first, as both fields below are taken from Display.WaveTdiv. The table
    // value is in seconds and the record in milliseconds: 0.005 s becomes 5.
    Display.QueryWaveTdiv(*this, DeviceId);
    record->TimeDivIndex = Display.WaveTdiv;
    record->TimeDivMs = CDisplay::WaveTdivSeconds(Display.WaveTdiv) * 1000.0;
  });
  WriteAppLog(QString(), QString::fromLatin1(CEqQX9600::kClassName), QStringLiteral("GetWave"), QStringLiteral("End"),
              QString(), LogDebug);
  return result;
}

int CEqQX9600::SetWave(WaveGroup* record) {
  if (record == nullptr) return 1;
  WriteAppLog(QString(), QString::fromLatin1(CEqQX9600::kClassName), QStringLiteral("SetWave"), QStringLiteral("Start"),
              QString(), LogDebug);
  const int result = groups::Guard(CEqQX9600::kClassName, "SetWave", groups::Post::No, [&] {
    if (!MaskHas(record->Mask, 0x1)) return;
    // Only TimeDivMs counts here; TimeDivIndex is ignored. The instrument is sent seconds, so 5 ms
    // goes out as 5.000000e-03. Display.WaveTdiv is not updated here; GetWave queries it again.
    if (Set(DeviceId, QString::asprintf(":DISP:WAVE:TDIV %e", record->TimeDivMs / 1000.0)) != 0)
      throw CQxException(QStringLiteral("SetWave::SendData Error"));
  });
  WriteAppLog(QString(), QString::fromLatin1(CEqQX9600::kClassName), QStringLiteral("SetWave"), QStringLiteral("End"),
              QString(), LogDebug);
  return result;
}
