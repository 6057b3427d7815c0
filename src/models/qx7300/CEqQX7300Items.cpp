/*
 * Fills the instrument's numeric slots: a default preset for the numeric view, sixteen trend
 * traces, one time item and the numeric list. The preset walks a fixed table, filtered by the
 * view's element, sigma and order selection and by the fitted options, and either sends each item
 * as a command or collects images for a block transfer. The connection step runs that preset when
 * asked, then programs trend, time and list items through the Numeric record. It also stores the
 * first trend position, which a later change of a single trace reads, so it has to run before such
 * a change.
 */
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <exception>
#include <iterator>
#include <vector>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/ConnectProgressProxy.h"
#include "core/CConfigData.h"
#include "models/common/MeasureListKeys.h"
#include "models/common/DefaultNumericView.h"
#include "models/common/GroupOps.h"
#include "models/common/LoadSteps.h"
#include "models/common/NumericRecord.h"
#include "models/common/TrendItems.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/FunctionLists.h"
#include "models/qx7300/NumericSetupLayout.h"

namespace {

using Item = models::ItemCode;

// One row of the default numeric preset. Element flags: bit 0 single
// elements, bit 1 sigma groups, 0 no element. Order flags: for single
// elements 0x10000 total, 0x20000 DC, 0x40000 order 1, 0x80000 higher
// orders; for sigma groups 0x1, 0x2, 0x4, 0x8 likewise; 0 no order.
struct PresetRow {
  int category;
  const char* name;
  int function;
  // 3 lets a row take both single elements and sigma groups, 1 single elements only, 2 sigma
  // groups only.
  int elementFlags;
  // 0xF0005 gives single elements all four order classes (0xF0000) but sigma groups just total and
  // order 1 (0x1 + 0x4).
  int orderFlags;
};

// The numeric view's default items, by category, in the order they fill the view.
constexpr PresetRow kNumericPresetTable[] = {
    {9, "Urms", 0, 3, 0},
    {9, "Umn", 1, 3, 0},
    {9, "Udc", 2, 3, 0},
    {9, "Urmn", 3, 3, 0},
    {9, "Uac", 4, 3, 0},
    {9, "Urange", 119, 1, 0},
    {9, "CfU", 21, 1, 0},
    {10, "Irms", 5, 3, 0},
    {10, "Imn", 6, 3, 0},
    {10, "Idc", 7, 3, 0},
    {10, "Irmn", 8, 3, 0},
    {10, "Iac", 9, 3, 0},
    {10, "Irange", 120, 1, 0},
    {10, "CfI", 22, 1, 0},
    {11, "Uppeak", 17, 1, 0},
    {11, "Umpeak", 18, 1, 0},
    {11, "Ippeak", 19, 1, 0},
    {11, "Impeak", 20, 1, 0},
    {11, "Pppeak", 24, 1, 0},
    {11, "Pmpeak", 25, 1, 0},
    {12, "P", 10, 3, 0},
    {12, "S", 11, 3, 0},
    {12, "Q", 12, 3, 0},
    {12, "PF", 13, 3, 0},
    {12, "Phi", 14, 3, 0},
    {12, "Pc", 23, 3, 0},
    {13, "FreqU", 15, 1, 0},
    {13, "FreqI", 16, 1, 0},
    {14, "Time", 26, 1, 0},
    {14, "WP", 27, 3, 0},
    {14, "WPp", 28, 3, 0},
    {14, "WPm", 29, 3, 0},
    {14, "q", 30, 3, 0},
    {14, "qp", 31, 3, 0},
    {14, "qm", 32, 3, 0},
    {14, "WS", 33, 3, 0},
    {14, "WQ", 34, 3, 0},
    {15, "η1", 35, 0, 0},
    {15, "η2", 36, 0, 0},
    {15, "η3", 37, 0, 0},
    {15, "η4", 38, 0, 0},
    {16, "Event1", 59, 0, 0},
    {16, "Event2", 60, 0, 0},
    {16, "Event3", 61, 0, 0},
    {16, "Event4", 62, 0, 0},
    {16, "Event5", 63, 0, 0},
    {16, "Event6", 64, 0, 0},
    {16, "Event7", 65, 0, 0},
    {16, "Event8", 66, 0, 0},
    {20, "U(k)", 67, 3, 0xF0005},
    {20, "I(k)", 68, 3, 0xF0005},
    {20, "P(k)", 69, 3, 0xF0005},
    {20, "S(k)", 70, 3, 0xF0005},
    {20, "Q(k)", 71, 3, 0xF0005},
    {20, "PF(k)", 72, 3, 0xF0005},
    {20, "FreqPLL1", 99, 0, 0},
    {20, "FreqPLL2", 100, 0, 0},
    {21, "Phi(k)", 73, 1, 0xD0001},
    {21, "PhiU(k)", 74, 1, 0x80000},
    {21, "PhiI(k)", 75, 1, 0x80000},
    {21, "Uhdf(k)", 81, 1, 0xE0000},
    {21, "Ihdf(k)", 82, 1, 0xE0000},
    {21, "Phdf(k)", 83, 1, 0xE0000},
    {22, "Z(k)", 76, 1, 0xE0000},
    {22, "Rs(k)", 77, 1, 0xE0000},
    {22, "Xs(k)", 78, 1, 0xE0000},
    {22, "Rp(k)", 79, 1, 0xE0000},
    {22, "Xp(k)", 80, 1, 0xE0000},
    {23, "Uthd", 84, 1, 0},
    {23, "Ithd", 85, 1, 0},
    {23, "Pthd", 86, 1, 0},
    {23, "Uthf", 87, 1, 0},
    {23, "Ithf", 88, 1, 0},
    {24, "Utif", 89, 1, 0},
    {24, "Itif", 90, 1, 0},
    {24, "hvf", 91, 1, 0},
    {24, "hcf", 92, 1, 0},
    {24, "K-factor", 93, 1, 0},
    {25, "φUi-Uj", 94, 2, 0},
    {25, "φUi-Uk", 95, 2, 0},
    {25, "φUi-Ii", 96, 3, 0},
    {25, "φUj-Ij", 97, 2, 0},
    {25, "φUk-Ik", 98, 2, 0},
    {31, "Speed", 110, 0, 0},
    {31, "Torque", 111, 0, 0},
    {31, "SyncSp", 112, 0, 0},
    {31, "Slip", 113, 0, 0},
    {31, "Pm", 114, 0, 0},
    {31, "EaU", 115, 1, 0},
    {31, "EaI", 116, 1, 0},
    {35, "Aux1", 117, 0, 0},
    {35, "Aux2", 118, 0, 0},
    {39, "⊿U1", 101, 2, 0},
    {39, "⊿U2", 102, 2, 0},
    {39, "⊿U3", 103, 2, 0},
    {39, "⊿UΣ", 104, 2, 0},
    {39, "⊿I", 105, 2, 0},
    {39, "⊿P1", 106, 2, 0},
    {39, "⊿P2", 107, 2, 0},
    {39, "⊿P3", 108, 2, 0},
    {39, "⊿PΣ", 109, 2, 0},
    {43, "F01", 39, 0, 0},
    {43, "F02", 40, 0, 0},
    {43, "F03", 41, 0, 0},
    {43, "F04", 42, 0, 0},
    {43, "F05", 43, 0, 0},
    {43, "F06", 44, 0, 0},
    {43, "F07", 45, 0, 0},
    {43, "F08", 46, 0, 0},
    {43, "F09", 47, 0, 0},
    {43, "F10", 48, 0, 0},
    {44, "F11", 49, 0, 0},
    {44, "F12", 50, 0, 0},
    {44, "F13", 51, 0, 0},
    {44, "F14", 52, 0, 0},
    {44, "F15", 53, 0, 0},
    {44, "F16", 54, 0, 0},
    {44, "F17", 55, 0, 0},
    {44, "F18", 56, 0, 0},
    {44, "F19", 57, 0, 0},
    {44, "F20", 58, 0, 0},
};
// A row lost or added by mistake stops the build here; the order and content of the rows are not
// checked.
static_assert(std::size(kNumericPresetTable) == 121);

// Indexed by the numeric view's Items setting, which therefore has to lie in 0 to 4; a setting of
// 2 asks for 48 items.
constexpr int kItemCountChoices[] = {12, 24, 48, 200, 900};
constexpr int kTrendItems = 16;
constexpr int kListOrderMax = 500;
constexpr int kCategoryRowLimit = 31;  // a category never holds more rows than this
constexpr int kImages = 4;             // one numeric image per registry index

// The pointer is loaded once, so the null test and the call work on the same one; with no progress
// bar nothing happens.
void ProgressDone() {
  if (ConnectProgressProxy* bar = AppServices::Get().ConnectProgress.load()) bar->SetPos(100);
}

// May be null, so callers test the result before they use it.
CConfigData* Config() { return AppServices::Get().Config(); }

// Null when there is no configuration or the lookup of the index fails; callers have to test or
// compare the result.
CEquipment* RegisteredEquipment(int index) {
  EquipmentEntry entry;
  CConfigData* cfg = Config();
  return cfg && cfg->GetEquipmentEntry(index, entry) ? entry.Equipment : nullptr;
}

// The selected items of the measure-side numeric-list view, in ascending
// key order (function << 16 | element).
std::vector<Item> MeasureListItems() {
  std::vector<Item> items;
  // Splits the key again: 0x00430002 becomes function 67 (0x43), element 2. The order is -1
  // because the key carries none.
  for (const std::uint32_t key : models::MeasureListKeys()) items.push_back(Item{int(key >> 16), int(key & 0xFFu), -1});
  return items;
}

// The model holds 64 list slotCount: items beyond them are logged and left out.
std::vector<Item> BoundedListItems(const char* method) {
  std::vector<Item> items = MeasureListItems();
  const std::size_t slotCount = qx7300::CNumeric::kListItems;
  // With 70 selected items the log reports 6 dropped. Since the keys ascend, the cut falls on the
  // highest function numbers.
  if (items.size() > slotCount) {
    WriteAppLog(QString(), QString::fromLatin1(CEqQX7300::kClassName), QString::fromLatin1(method),
                QStringLiteral("List Items Dropped"), QString::number(items.size() - slotCount), LogWarning);
    items.resize(slotCount);
  }
  return items;
}

// The position in function list 0 doubles as the function number of an Item, so the index can be
// stored as it is. An unknown token gives -1, which the caller has to test.
int TimeFunctionIndex(const QString& token) {
  const std::vector<qx7300::FunctionRow>& rows = qx7300::FunctionList(0);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].token == token) return int(i);
  return -1;
}

// The order flag bit of order position `order` (0 total, 1 DC, 2 order 1,
// 3 and up the higher orders) for an element or a sigma group.
int OrderBit(int order, bool sigma) {
  // Orders from 3 up share one bit: order 5 gives 0x8 for a sigma group and 0x80000 for a single
  // element. The order must not be negative, as it is the shift count.
  const int bit = 1 << std::min(order, 3);
  return sigma ? bit : bit << 16;
}

// Item `item` for trend trace `trace` with the measure-side trace's element
// and order; an element outside the elements and sigma groups becomes 0.
int SetTrendItem(CEqQX7300& eq, int item, int trace, int function) {
  CConfigData* cfg = Config();
  const TrendViewSetting* trend = cfg ? &cfg->MeasureViews.Trend : nullptr;
  // Without a configuration the trace falls back to element 0 and order 0, and the item is still
  // sent.
  const int element = trend ? eq.GetElementIndexByCount(trend->Element[trace]) : 0;
  // Item numbers start at 1 and the array at 0. at() throws on a number outside the array instead
  // of writing past it.
  eq.Numeric.NormalItems.at(std::size_t(item - 1)) =
      records::numeric::ProgramItem(
          groups::Ctx(eq, eq.DeviceId),
          Item{function, eq.IsElementValid(element, true) != 0 ? element : 0, trend ? trend->Order[trace] : 0},
          records::numeric::kNormalKind, true);
  // The setter is given only the item number, so the slot has to be filled before this call.
  return eq.Numeric.SetNumericItem(eq, eq.DeviceId, item);
}

}  // namespace

// ---- Numeric preset ---------------------------------------------------------------

namespace {

// The walk of the preset: the selection of the numeric view, the counts of
// element and order positions, and where each item goes.
struct PresetWalk {
  CEqQX7300& eq;
  NumericViewSetting& view;
  int elements = 0;      // N
  int elementSlots = 0;  // N elements, then N / 2 sigma groups
  int orderSlots = 0;
  int wanted = 0;       // P
  int instruments = 0;  // registry entries
  // Shared by all instruments: it counts every index handed out, not the items of one instrument,
  // and ends as the total that SendImages reports.
  int next = 0;         // the next item index
  std::array<std::vector<std::uint16_t>, kImages> images;
  // Marks the images that received at least one item; the others are not sent.
  std::array<bool, kImages> used{};

  // Position k runs through the elements first and the sigma groups after them. With 6 elements, k
  // = 7 is the second group and tests bit 1 of Sigmat, while k = 2 tests bit 2 of Element.
  bool ElementTaken(const PresetRow& row, int k) const {
    if (k < elements) return (row.elementFlags & 1) != 0 && ((view.Element >> k) & 1) != 0;
    return (row.elementFlags & 2) != 0 && ((view.Sigmat >> (k - elements)) & 1) != 0;
  }
  // With an OrderMode other than 1 no order is taken, so rows that carry order flags then yield no
  // items at all. Both ends of the StartOrder to EndOrder range are included.
  bool OrderTaken(const PresetRow& row, int k, int l) const {
    return view.OrderMode == 1 && view.StartOrder <= l && l <= view.EndOrder &&
           (row.orderFlags & OrderBit(l, k >= elements)) != 0;
  }
  bool RowSkipped(const PresetRow& row) const {
    const int c = row.category;
    // The harmonic rows sit in categories 20 to 25 of the table, so a new harmonic row needs a
    // category in this range to be dropped along with the option.
    if (c >= 20 && c <= 29 && !eq.IsHarmonicsEnable()) return true;
    if (c >= 39 && c <= 41 && !eq.IsDeltaEnable()) return true;
    if (c >= 35 && c <= 37) {
      // Whatever its name suggests, the call yields option bits here, which tell whether the
      // function needs the motor or the auxiliary inputs.
      const int bits = eq.GetFunctionNameByIndex(row.function);
      if (!eq.IsMotorEnable() && (bits & qx7300::kOptMotor) != 0) return true;
      if (!eq.IsAuxEnable() && (bits & qx7300::kOptAux) != 0) return true;
    }
    return row.function < 0;
  }
  // The item (row, k, l) for each registered instrument in turn.
  int Give(const Item& item) {
    // Every instrument takes an index of its own for the same item: with two instruments the first
    // item fills indexes 0 and 1, the second 2 and 3. The walk can end in the middle of an item
    // once the wanted count is reached.
    for (int j = 0; j < instruments && next < wanted; ++j, ++next) {
      // Records which registry entry owns the index.
      if (CConfigData* cfg = Config()) cfg->NumericItemMap[next] = j;
      if (eq.HasSetupBlock()) {
        // The index is still used up, because the loop header advances it; only the image entry is
        // left out.
        if (j >= kImages) continue;
        std::vector<std::uint16_t>& image = images[std::size_t(j)];
        // An item takes three words in a row: function, element and order. Instruments other than
        // j keep zeros at this position in their images.
        const int word = qx7300::NumericSetupItemWord(next);
        image[std::size_t(word)] = std::uint16_t(item.function);
        // An element or order of -1 is stored as 65535 by the conversion to 16 bits.
        image[std::size_t(word + 1)] = std::uint16_t(item.element);
        image[std::size_t(word + 2)] = std::uint16_t(item.order);
        used[std::size_t(j)] = true;
        continue;
      }
      NumericGroup record;
      record.Mask = 0x2;
      record.ItemIndex = next;
      record.Function = item.function;
      record.Element = item.element;
      record.Order = item.order;
      // Without a setup block the item goes out at once, and the first non-zero result ends the
      // whole walk.
      if (const int result = eq.SetNumeric(&record)) return result;
    }
    return 0;
  }
  // Elements form the outer loop and orders the inner one, so all orders of one element come
  // before the next element. A row without flags makes a single pass on that axis.
  int Row(const PresetRow& row) {
    const int elementEnd = row.elementFlags == 0 ? 1 : elementSlots;
    const int orderEnd = row.orderFlags == 0 ? 1 : orderSlots;
    for (int k = 0; k < elementEnd && next < wanted; ++k) {
      if (row.elementFlags != 0 && !ElementTaken(row, k)) continue;
      for (int l = 0; l < orderEnd && next < wanted; ++l) {
        if (row.orderFlags != 0 && !OrderTaken(row, k, l)) continue;
        // -1 marks an axis the function does not have, which differs from 0, the first element or
        // the total order.
        const Item item{row.function, row.elementFlags == 0 ? -1 : k, row.orderFlags == 0 ? -1 : l};
        if (const int result = Give(item)) return result;
      }
    }
    return 0;
  }
  int Rows() {
    int category = -1;
    int position = 0;
    for (const PresetRow& row : kNumericPresetTable) {
      if (next >= wanted) break;
      // The count restarts whenever the category changes, so the rows of one category have to stay
      // together in the table.
      if (row.category != category) position = 0;
      category = row.category;
      // Tested before the count goes up, so skipped rows do not use up the category's limit.
      if (RowSkipped(row) || position >= kCategoryRowLimit) continue;
      ++position;
      if (const int result = Row(row)) return result;
    }
    return 0;
  }
  // Each image goes to its own instrument: only this object's is sent here.
  int SendImages() {
    int result = 0;
    for (int j = 0; j < kImages; ++j) {
      // The registry index selects the image, and the comparison with this object finds the one
      // that belongs here.
      if (!used[std::size_t(j)] || RegisteredEquipment(j) != &eq) continue;
      std::vector<std::uint16_t>& image = images[std::size_t(j)];
      // The first word holds the number of indexes handed out over all instruments, matching the
      // count passed to the call below.
      image[0] = std::uint16_t(next);
      image[1] = 0;
      result = eq.SetNumericSetup(image.data(), 0, next);
    }
    return result;
  }
};

}  // namespace

// Returns 0 without touching anything when there is no configuration. The view is reset first
// because the walk reads its element, sigma, order and item count settings.
int CEqQX7300::presetNumericItems() {
  CConfigData* cfg = Config();
  if (!cfg) return 0;
  NumericViewSetting& view = cfg->MeasureViews.Numeric;
  models::ResetDefaultView(view);
  ResetItem(0);
  PresetWalk walk{*this, view};
  walk.elements = GetElementNum(false);
  QStringList names;
  GetElementSigmaNameList(names, true);
  walk.elementSlots = int(names.size());
  // Emptied so that element names cannot be counted as order positions.
  names.clear();
  GetOrderNameList(names, true);
  walk.orderSlots = int(names.size());
  walk.wanted = kItemCountChoices[view.Items];
  walk.instruments = cfg->GetEquipmentCount();
  // Has to precede the walk, which writes into the images by index and does not size them.
  for (auto& image : walk.images) image.assign(qx7300::kNumericSetupWordsExtended, 0);
  // An error leaves before any image is sent. With no setup block there is nothing to send
  // afterwards, as the items went out during the walk.
  if (const int result = walk.Rows()) return result;
  return HasSetupBlock() ? walk.SendImages() : 0;
}

// ---- Items after a connection --------------------------------------------------------

int CEqQX7300::InitializeSetting(int preset) {
  // A failed preset returns here, before the wiring table and the trend and list items are
  // touched.
  if (ConnectMode == 0 && preset == 1) {
    if (const int result = presetNumericItems()) return result;
  }
  CreateWiringTable();
  int result = 0;
  const int failed = groups::Guard(CEqQX7300::kClassName, "InitializeSetting", groups::Post::Yes, [&] {
    Numeric.NormalNumber = GetNumNormItemLimit();
    records::numeric::GiveNumericNumber(*this, DeviceId, Numeric);
    CConfigData* cfg = Config();
    CEquipment* measured = cfg ? RegisteredEquipment(cfg->MeasureEquipmentIndex()) : nullptr;
    // Kept for ResetTrendParam, which finds its slot from this value.
    TrendItemFirst = GetNumNormItemNum();
    for (int t = 0; t < kTrendItems; ++t) {
      groups::LoadProgress("Trend Item");
      result = SetTrendItem(*this, TrendItemFirst + t, t, cfg ? cfg->MeasureViews.Trend.Function[t] : 0);
    }
    // A negative index means the list has no such time function; the slot is then neither written
    // nor sent.
    if (const int time = TimeFunctionIndex(GetTimeFunctionName()); time >= 0) {
      const int n = GetNumNormItemMax() + 17;
      Numeric.NormalItems[std::size_t(n - 1)] = Item{time, 0, 0};
      result = Numeric.SetNumericItem(*this, DeviceId, n);
    }
    groups::LoadProgress("Numeric List Item");
    // Asked of the equipment selected for measurement, which may be another object than this one.
    // When the answer is no, or none is selected, the list is still stored in Numeric, but nothing
    // of it is sent.
    const bool harmonics = measured && measured->IsHarmonicsEnable();
    Numeric.ListOrder = kListOrderMax;
    if (harmonics) result = records::numeric::SetListOrder(*this, DeviceId, Numeric);
    const std::vector<Item> items = BoundedListItems("InitializeSetting");
    for (std::size_t i = 0; i < items.size(); ++i) {
      Numeric.ListItems[i] = records::numeric::ProgramItem(groups::Ctx(*this, DeviceId), items[i], records::numeric::kListKind, false);
      // List items are stored from 0 and sent from 1.
      if (harmonics) result = Numeric.SetListItem(*this, DeviceId, int(i) + 1);
    }
    Numeric.ListNumber = int(items.size());
    if (harmonics) records::numeric::SetListNumber(*this, DeviceId, Numeric);
    ProgressDone();
  });
  // A failure code from the guard takes precedence over result, which holds the outcome of the
  // last step that set it.
  return failed != 0 ? failed : result;
}

// ---- Trend and list items -------------------------------------------------------------

int CEqQX7300::ResetTrendParam(int trace, int function, int element, int order) {
  // Relies on TrendItemFirst from InitializeSetting. If that is 10, trace 3 is item 13 and lies at
  // array position 12. Function and order are stored as given, without the ProgramItem step that
  // SetTrendItem applies.
  int result = 0;
  const int failed = groups::Guard(CEqQX7300::kClassName, "ResetTrendParam", groups::Post::No, [&] {
    const int n = TrendItemFirst + trace;
    Numeric.NormalItems.at(std::size_t(n - 1)) = Item{function, GetElementIndexByCount(element), order};
    result = Numeric.SetNumericItem(*this, DeviceId, n);
  });
  return failed != 0 ? failed : result;
}

// Asks for the first trend position again instead of using TrendItemFirst, then programs each
// trace through SetTrendItem with the function the shared helper hands over.
int CEqQX7300::TrendToNumeric(int qxid) {
  const int first = GetNumNormItemNum();
  return models::TrendToNumeric(
      *this, CEqQX7300::kClassName, qxid, kTrendItems,
      [&](int t, int function, const TrendViewSetting&) { return SetTrendItem(*this, first + t, t, function); });
}

// index starts at 0 and at() throws when it is out of range; the command takes the number one
// higher. The order is stored as -1, as for items taken from the measure list.
int CEqQX7300::ResetNumericListParam(int index, int function, int element) {
  int result = 0;
  const int failed = groups::Guard(CEqQX7300::kClassName, "ResetNumericListParam", groups::Post::No, [&] {
    Numeric.ListItems.at(std::size_t(index)) = Item{function, element, -1};
    result = Numeric.SetListItem(*this, DeviceId, index + 1);
  });
  return failed != 0 ? failed : result;
}

// Sends the list again without the harmonics test that InitializeSetting makes.
int CEqQX7300::SetNumericListParam() {
  int result = 0;
  const int failed = groups::Guard(CEqQX7300::kClassName, "SetNumericListParam", groups::Post::No, [&] {
    const std::vector<Item> items = BoundedListItems("SetNumericListParam");
    result = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      Numeric.ListItems[i] = records::numeric::ProgramItem(groups::Ctx(*this, DeviceId), items[i], records::numeric::kListKind, false);
      result = Numeric.SetListItem(*this, DeviceId, int(i) + 1);
    }
    // The count follows the items, and equals the number of slots just filled after the limit of
    // 64 was applied.
    Numeric.ListNumber = int(items.size());
    records::numeric::SetListNumber(*this, DeviceId, Numeric);
  });
  return failed != 0 ? failed : result;
}
