// The numeric items a QX9600 is given on a first connection: a default set
// for the numeric view, each quantity once per registered instrument.
#include <QString>

#include <algorithm>
#include <initializer_list>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "core/NumericViewSetting.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/DefaultNumericView.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/FunctionTable.h"

namespace {

// Element flags: one item per element, per sum group, or both; none takes
// one pass without an element.
constexpr int kNone = 0, kElements = 1, kSigma = 2, kBoth = 3;

struct DefaultRow {
  int group;         // the numeric view's page group
  int function;      // function-table row
  int elementFlags;
  int orderFlags;    // 0: no order; else 0x10000 .. 0x80000 (element) and 1 .. 8 (sum group) per order position
};

// Rows by page group, in the order the view lays them out.
std::vector<DefaultRow> BuildDefaultRows() {
  std::vector<DefaultRow> rows;
  const auto add = [&rows](int group, std::initializer_list<int> codes, int elements, int orders = 0) {
    for (int code : codes) rows.push_back({group, code, elements, orders});
  };
  add(9, {0, 1, 2, 3, 4}, kBoth);
  add(9, {151, 21}, kElements);
  add(10, {5, 6, 7, 8, 9}, kBoth);
  add(10, {152, 22}, kElements);
  add(11, {17, 18, 19, 20, 24, 25}, kElements);
  add(12, {10, 11, 12, 13, 14, 23}, kBoth);
  add(13, {28, 29, 30, 31, 32, 33, 34}, kBoth);
  add(14, {15, 16, 26, 27}, kElements);
  add(15, {35}, kElements);
  add(15, {36, 37, 38, 39, 40, 41, 42, 43}, kBoth);
  add(16, {44, 45, 46, 47}, kNone);
  add(17, {68, 69, 70, 71, 72, 73, 74, 75}, kNone);
  add(20, {76, 77, 78, 79, 80, 81}, kBoth, 0xf0005);
  add(20, {108, 109}, kNone);
  add(21, {82}, kElements, 0xd0001);
  add(21, {83, 84}, kElements, 0x80000);
  add(21, {90, 91, 92}, kElements, 0xe0000);
  add(22, {85, 86, 87, 88, 89}, kElements, 0xe0000);
  add(23, {93, 94, 95, 96, 97}, kElements);
  add(24, {98, 99, 100, 101, 102}, kElements);
  add(25, {103, 104, 106, 107}, kSigma);
  add(25, {105}, kBoth);
  for (int motor = 0; motor < 4; ++motor) {
    const int first = 119 + 5 * motor;
    add(47 + motor, {first, first + 1, first + 2, first + 3, first + 4, 153 + 2 * motor, 154 + 2 * motor}, kElements);
    if (motor == 0) add(47, {139, 140}, kElements);
    if (motor == 2) add(49, {141, 142}, kElements);
  }
  add(52, {143, 144, 145, 146, 161, 162, 163, 164}, kNone);
  add(53, {147, 148, 149, 150, 165, 166, 167, 168}, kNone);
  add(39, {110, 111, 112, 113, 114, 115, 116, 117, 118}, kSigma);
  add(55, {169, 170, 171}, kNone);
  add(43, {48, 49, 50, 51, 52, 53, 54, 55, 56, 57}, kNone);
  add(44, {58, 59, 60, 61, 62, 63, 64, 65, 66, 67}, kNone);
  return rows;
}

const std::vector<DefaultRow>& DefaultRows() {
  static const std::vector<DefaultRow> rows = BuildDefaultRows();
  return rows;
}

// The item-count choices of the numeric view; the layout fills the first.
constexpr int kItemCounts[] = {12, 24, 48, 200, 900};

// The order bit of order position `order` (0 total, 1 DC, 2 the first, 3 and
// up the further orders) for an element or a sum group.
int OrderBit(int order, bool sigma) {
  const int bit = 1 << std::min(order, 3);
  return sigma ? bit : bit << 16;
}

}  // namespace

bool CEqQX9600::DefaultRowOffered(int group, int function) const {
  if (group >= 20 && group <= 29 && !IsHarmonicsEnable()) return false;
  if (group >= 39 && group <= 41 && !IsDeltaEnable()) return false;
  const auto flags = static_cast<std::uint32_t>(GetFunctionNameByIndex(function));
  const auto has = [flags](std::uint32_t bit) { return (flags & bit) != 0; };
  if ((group == 47 || group == 48) && has(models::kFlagMotor) && !IsMotorEnable()) return false;
  if ((group == 49 || group == 50) && has(models::kFlagMotor2) && !IsMotorEnable2()) return false;
  if (group == 52 && has(models::kFlagAux) && !IsAuxEnable()) return false;
  if (group == 53 && has(models::kFlagAux2) && !IsAuxEnable2()) return false;
  return true;
}

int CEqQX9600::BuildDefaultNumericItems() {
  CConfigData* cfg = AppServices::Get().Config();
  if (cfg == nullptr) return 0;
  NumericViewSetting& view = cfg->MeasureViews.Numeric;
  // This model's default layout leaves the view's record of the largest
  // item count it applied (ItemsAllocated) as the view left it: the view
  // grows it, not the layout.
  models::ResetDefaultView(view, models::ItemsAllocation::Keep);
  cfg->NumericItemMap.clear();
  ResetItem(0);

  const int elements = GetElementNum(false);
  const int names = elements + GetSigmaNum();
  const int orders = GetMaxHarmonicOrder() + 2;  // total, DC, 1 ..
  const int wanted = kItemCounts[0];
  const int instruments = cfg->GetEquipmentCount();
  int next = 0;
  const auto elementTaken = [&](const DefaultRow& row, int k) {
    if (k < elements) return (row.elementFlags & kElements) != 0 && ((view.Element >> k) & 1) != 0;
    return (row.elementFlags & kSigma) != 0 && ((view.Sigmat >> (k - elements)) & 1) != 0;
  };
  const auto orderTaken = [&](const DefaultRow& row, int k, int o) {
    return view.OrderMode == 1 && view.StartOrder <= o && o <= view.EndOrder &&
           (row.orderFlags & OrderBit(o, k >= elements)) != 0;
  };
  for (const DefaultRow& row : DefaultRows()) {
    if (next >= wanted) break;
    if (!DefaultRowOffered(row.group, row.function)) continue;
    const int elementEnd = row.elementFlags == kNone ? 1 : names;
    const int orderEnd = row.orderFlags == 0 ? 1 : orders;
    for (int k = 0; k < elementEnd && next < wanted; ++k) {
      if (row.elementFlags != kNone && !elementTaken(row, k)) continue;
      for (int o = 0; o < orderEnd && next < wanted; ++o) {
        if (row.orderFlags != 0 && !orderTaken(row, k, o)) continue;
        // The same quantity once for each registered instrument.
        for (int j = 0; j < instruments && next < wanted; ++j, ++next) {
          NumericGroup record;
          record.Mask = 0x2;
          record.ItemIndex = next;
          record.Function = row.function;
          record.Element = row.elementFlags == kNone ? -1 : k;
          record.Order = row.orderFlags == 0 ? -1 : o;
          if (const int result = SetNumeric(&record)) return result;
          cfg->NumericItemMap[next] = j;
        }
      }
    }
  }
  return 0;
}
