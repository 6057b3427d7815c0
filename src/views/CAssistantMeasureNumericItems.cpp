// The numeric view's items: the list a setting gives, each row's source,
// the instruments' own item lists and the values shown on the rows.
#include <algorithm>
#include <cmath>

#include "base/AppLog.h"
#include "base/CQxException.h"
#include "base/LangText.h"
#include "instrument/CEquipment.h"
#include "instrument/FunctionListItem.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ScaledRange.h"
#include "instrument/SettingRecordsGroups.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/ValueText.h"
#include "views/CAssistantMeasureNumeric.h"
#include "views/CAssistantMeasureNumericParts.h"
#include "views/NumericItemSelection.h"
#include "views/ViewModelKinds.h"

namespace {

// The value-text kind of the functions of a model's main function table.
constexpr int kMainTableTexts = 0x20;

// The functions of a set row's group in column order, as the item page
// offers them.
std::vector<const numitems::FunctionGroupRow*> SetColumns(const CEquipment& model, int tableIndex, int groupKey) {
  // A function's place in this result is its bit number in the set row's word of FuctionColum. A
  // function left out here takes no place, so those after it move down one bit.
  std::vector<const numitems::FunctionGroupRow*> out;
  for (const numitems::FunctionGroupRow& row : numitems::FunctionGroupTable(tableIndex)) {
    if (row.groupKey != groupKey) continue;
    if (row.name == QLatin1String("FreqPLL2") && !model.IsDualHarmonicsEnable()) continue;
    if (model.IsMotorFunctionName(row.name) && !model.IsMotorHarmonicsEnable()) continue;
    out.push_back(&row);
  }
  return out;
}

}  // namespace

int NumericItemCount(int itemsIndex) {
  static const int kCounts[5] = {12, 24, 48, 200, 900};
  // An index outside 0 to 4 falls back to 12 rows, the smallest count.
  return itemsIndex >= 0 && itemsIndex < 5 ? kCounts[itemsIndex] : 12;
}

// The loops run from set row to function, element, order and, innermost, instrument, so with two
// instruments selected the same function stands on two neighbouring rows, one for each. Each loop
// tests the limit, so the list can end inside a group. Names and abilities come from the one model
// passed in; the other instruments get the same codes.
std::vector<NumericViewItem> BuildNumericViewItems(const NumericViewSetting& s, const CEquipment& model,
                                                   const std::array<bool, 4>& registered, int limit) {
  std::vector<NumericViewItem> items;
  const int tableIndex = model.GetFunctionTableIndex();
  const int elements = model.GetElementCount();
  QStringList elementNames, orderNames;
  model.GetElementSigmaNameList(elementNames, true);
  model.GetOrderNameList(orderNames, true);
  const bool harm = model.IsHarmonicsEnable(), delta = model.IsDeltaEnable(), motor = model.IsMotorEnable(),
             aux = model.IsAuxEnable(), motor2 = model.IsMotorEnable2();
  const auto give = [&](int function, int element, int order) {
    // One selection gives an item for each registered instrument, cut down by the bits of QXID
    // when QXIDMode is not 0: a QXID of 5 lets instruments 0 and 2 through.
    for (int g = 0; g < 4 && int(items.size()) < limit; ++g) {
      if (!registered[std::size_t(g)]) continue;
      if (s.QXIDMode != 0 && ((s.QXID >> g) & 1) == 0) continue;
      items.push_back({g, function, element, order});
    }
  };
  int word = 0;
  for (const numitems::NumericItemRow& setRow : numitems::ItemRowTable(tableIndex)) {
    if (int(items.size()) >= limit) break;
    const int k = setRow.kind;
    if (k == 1 || !numitems::IsSetRowKind(k)) continue;
    // The word is counted before the ability tests, so a set row the model cannot measure still
    // uses up its word and the rows after it keep theirs. FuctionColum is read for n from 0 to 25
    // only.
    const int n = word++;
    if (n >= 26) continue;
    int key = k;
    if (k >= 20 && k <= 29 && !harm) continue;
    if (k >= 39 && k <= 41 && !delta) continue;
    // Kinds 35 to 37 serve both motor and aux. With a motor the functions come from keys 31 to 33,
    // so 36 becomes 32; with aux alone the key stays; with neither the row is skipped.
    if (k >= 35 && k <= 37) {
      if (motor)
        key = k - 4;
      else if (!aux)
        continue;
    }
    if ((k == 47 || k == 48 || k == 52) && !motor) continue;
    if ((k == 49 || k == 50 || k == 53) && !motor2) continue;
    const std::vector<const numitems::FunctionGroupRow*> columns = SetColumns(model, tableIndex, key);
    for (int c = 0; c < int(columns.size()) && int(items.size()) < limit; ++c) {
      // Bits 0 to 30 are tested, so a column past the 31st is not chosen. A row with a negative
      // function is passed over only after this, and still keeps its bit.
      if (c >= 31 || ((s.FuctionColum[n] >> c) & 1) == 0) continue;
      const numitems::FunctionGroupRow& row = *columns[std::size_t(c)];
      if (row.function < 0) continue;
      const int elementEnd = row.elementFlags == 0 ? 1 : int(elementNames.size());
      for (int e = 0; e < elementEnd && int(items.size()) < limit; ++e) {
        if (row.elementFlags != 0) {
          // Entries from elements on are sigmas. Flag 1 admits elements and flag 2 sigmas, and
          // each has its own mask counted from 0: with 4 elements, entry 5 is bit 1 of Sigmat.
          const bool sigma = e >= elements;
          if (!(row.elementFlags & (sigma ? 2 : 1))) continue;
          if (s.ElementMode != 0) {
            const int bit = sigma ? e - elements : e;
            if (bit >= 31 || (((sigma ? s.Sigmat : s.Element) >> bit) & 1) == 0) continue;
          }
        }
        const int orderEnd = row.orderFlags == 0 ? 1 : int(orderNames.size());
        for (int o = 0; o < orderEnd && int(items.size()) < limit; ++o) {
          if (row.orderFlags != 0) {
            if (s.OrderMode != 0 && (o < s.StartOrder || o > s.EndOrder)) continue;
            const bool sigma = row.elementFlags != 0 && e >= elements;
            // The upper 16 bits of orderFlags serve single elements and functions without
            // elements, the lower ones sigmas. Entries from 3 on share one bit: entry 7 tests bit
            // 19 for an element and bit 3 for a sigma.
            const int bit = (sigma ? 0 : 16) + std::min(o, 3);
            if (!((row.orderFlags >> bit) & 1)) continue;
          }
          give(row.function, row.elementFlags == 0 ? -1 : e, row.orderFlags == 0 ? -1 : o);
        }
      }
    }
  }
  return items;
}

// ---- Items and rows ---------------------------------------------------------------

void CAssistantMeasureNumeric::SetupItemList() {
  NumericViewSetting* s = Setting();
  int kind = 0;
  CEquipment* model0 = numview::Model(0, &kind);
  // Cleared before the checks, so a missing setting or model leaves no items from an earlier call.
  // rows_ is not touched here; BuildRows has to run afterwards for the rows to show the new items.
  items_.clear();
  if (!s || !model0) {
    numview::LogNumeric("setupItemList", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  std::array<bool, 4> registered{};
  for (int g = 0; g < 4; ++g) registered[std::size_t(g)] = numview::Model(g) != nullptr;
  items_ = BuildNumericViewItems(*s, *model0, registered, NumericItemCount(s->Items));
  // The analyze side takes the list and its count only; no instrument is programmed.
  if (isAnalyze) {
    s->ItemsAllocated = int(items_.size());
    return;
  }
  // Each instrument measures its items in the view's row order.
  for (int g = 0; g < 4; ++g) {
    CEquipment* eq = numview::Model(g);
    if (!eq) continue;
    std::vector<std::pair<int, const NumericViewItem*>> mine;
    for (int m = 0; m < int(items_.size()); ++m)
      if (items_[std::size_t(m)].equipment == g) mine.push_back({m, &items_[std::size_t(m)]});
    // The try stands inside the loop: an exception from one instrument is logged and the next one
    // is still programmed.
    try {
      if (AbilitiesOf(eq->GetEquipmentKind()).views.takesNumericItemsAsBlock) {
        NumericGroup count;
        count.Mask = 0x1;
        eq->SetNumeric(&count);
        // The block holds every item of the view at its row position.
        std::vector<std::uint16_t> block(3013, 0);
        const int total = int(items_.size());
        for (int m = 0; m < total; ++m) {
          const NumericViewItem& it = items_[std::size_t(m)];
          const int w = numview::NumericSetupWord(m);
          // Rows of other instruments get function 0 but keep their place, so row m stays item m.
          // An element or order of -1 is stored as 65535 in the unsigned word.
          block[std::size_t(w)] = std::uint16_t(it.equipment == g ? it.function : 0);
          block[std::size_t(w + 1)] = std::uint16_t(it.element);
          block[std::size_t(w + 2)] = std::uint16_t(it.order);
        }
        block[0] = std::uint16_t(total);
        // Row m is the instrument's item m: the block's items 0 to total - 1
        // are new, whatever row the view shows first.
        eq->SetNumericSetup(block.data(), 0, total);
      } else {
        NumericGroup count;
        count.Mask = 0x1;
        eq->SetNumeric(&count);
        // ItemIndex is the row and not a running count: an instrument with rows 1 and 3 gets items
        // 1 and 3. RowValue relies on this when it reads the word at NumericItemPos + m.
        for (const auto& [m, it] : mine) {
          NumericGroup r;
          r.Mask = 0x2;
          r.ItemIndex = m;
          r.Function = it->function;
          // The view counts the entries of the element and sigma list; the
          // instrument counts its elements (on a QX422 the second entry is
          // its element 3).
          r.Element = it->element < 0 ? -1 : eq->ElementToDisplay(it->element + 1) - 1;
          r.Order = it->order;
          eq->SetNumeric(&r);
        }
      }
    } catch (const CQxException& e) {
      numview::LogNumeric("setupItemList", QStringLiteral("Exception"), e.message, LogError);
    } catch (const std::exception& e) {
      numview::LogNumeric("setupItemList", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
    }
  }
  s->ItemsAllocated = int(items_.size());
}

void CAssistantMeasureNumeric::ShowFromStartPosition() {
  const NumericViewSetting* s = Setting();
  const int rows = list_.GetItemCount();
  if (!s || rows == 0) return;
  // StartPosition counts from 1. Scroll is given the distance from the present position: start 11
  // with a top index of 4 and a row height of 20 gives (10 - 4) * 20 = 120, and a negative
  // distance goes back up.
  const int first = std::clamp(s->StartPosition - 1, 0, rows - 1);
  list_.Scroll(fw::SIZE{0, (first - list_.GetTopIndex()) * list_.GetRowHeight()});
}

void CAssistantMeasureNumeric::refreshItemCatalog() {
  for (int g = 0; g < 4; ++g) {
    ItemCatalog& c = catalog_[std::size_t(g)];
    CEquipment* eq = numview::Model(g);
    c.present = eq != nullptr;
    c.functions.clear();
    c.functionPositions.clear();
    c.functionCodes.clear();
    c.elementNames.clear();
    c.orderNames.clear();
    c.elementCount = 0;
    if (!eq) {
      // The saved list is dropped only when the instrument is gone. For one that is present it
      // lives through each BuildRows, since RestoreInstrumentItems needs it later.
      c.readBack.clear();
      continue;
    }
    eq->GetFunctionList(c.functions, 32, 1);
    eq->GetAvailableFunctionList(c.functionPositions, c.functionCodes);
    eq->GetElementSigmaNameList(c.elementNames, true);
    eq->GetOrderNameList(c.orderNames, true);
    // Kept within the names, so an index below elementCount can be used on elementNames; the
    // entries after those are the sigmas.
    c.elementCount = std::clamp(eq->GetElementCount(), 0, int(c.elementNames.size()));
  }
}

const FunctionListItem* CAssistantMeasureNumeric::ItemCatalog::Function(int code) const {
  int position = code;
  // A model without a map lists every function at its code.
  if (!functionPositions.empty()) {
    // A code the map does not hold gives -1 and so no function, instead of the unrelated entry at
    // that number.
    const auto it = functionPositions.find(code);
    position = it == functionPositions.end() ? -1 : it->second;
  }
  return position >= 0 && position < int(functions.size()) ? &functions[std::size_t(position)] : nullptr;
}

int CAssistantMeasureNumeric::ItemCatalog::CodeAt(int position) const {
  // The way back from Function. Without a code list, position and code are the same and the
  // position is returned unchecked, so the caller must pass a valid one.
  if (functionCodes.empty()) return position;
  return position >= 0 && position < int(functionCodes.size()) ? functionCodes[std::size_t(position)] : -1;
}

void CAssistantMeasureNumeric::fillRow(int m, RowSource* source) {
  Row& row = rows_[std::size_t(m)];
  // Starting from an empty Row keeps the name, unit or range kind of the row's last item from
  // staying with the new one.
  row = Row{};
  row.texts.fill(numview::kDash);
  row.texts[0] = QString::asprintf("%d", m + 1);
  row.csvName = numview::kDash;
  rowFlags_[std::size_t(m)] = 0;
  *source = RowSource{};
  // A row past the items, or one whose item was cleared, shows no item.
  if (m >= int(items_.size()) || items_[std::size_t(m)].function < 0) {
    row.texts[1] = row.texts[2] = row.texts[3] = row.texts[7] = row.texts[InstrumentColumn] = QString();
    return;
  }
  const NumericViewItem& it = items_[std::size_t(m)];
  const ItemCatalog& c = catalog_[std::size_t(std::clamp(it.equipment, 0, 3))];
  if (CEquipment* eq = numview::Model(it.equipment)) {
    // These two functions show a range and not a measured item: the kind set here makes RowValue
    // read the element's range record and, for current, makes ShowValues look at the sensor.
    if (it.function == eq->GetFunctionIndex313()) row.range = RangeVoltage;
    if (it.function == eq->GetFunctionIndex314()) row.range = RangeCurrent;
  }
  QString name, unit;
  if (const FunctionListItem* fn = c.Function(it.function)) {
    name = fn->name;
    unit = fn->unit;
  }
  row.hasItem = true;
  row.texts[1] = name;
  row.texts[2] = it.element >= 0 && it.element < c.elementNames.size() ? c.elementNames[it.element] : numview::kDash;
  row.texts[3] = it.order >= 0 && it.order < c.orderNames.size() ? c.orderNames[it.order] : numview::kDash;
  // row.unit keeps the item's own unit, because ShowValues may put V in texts[7] and later has to
  // go back.
  row.texts[7] = row.unit = unit;
  row.texts[InstrumentColumn] = QString::number(std::clamp(it.equipment, 0, 3) + 1);
  row.csvName = name;
  // Parts are added only where the item has them: function U with element 1 and order 3 becomes
  // U-1-3, and a function with neither stays plain.
  if (it.element >= 0) row.csvName += QLatin1Char('-') + row.texts[2];
  if (it.order >= 0) row.csvName += QLatin1Char('-') + row.texts[3];
  rowFlags_[std::size_t(m)] = (it.element >= 0 ? RowHasElement : 0) | (it.order >= 0 ? RowHasOrder : 0);
  *source = {it.equipment, true, row.range, it.element};
}

void CAssistantMeasureNumeric::BuildRows() {
  const NumericViewSetting* s = Setting();
  // The setting gives the row count, not items_: 24 rows with 10 items leave 14 empty rows, which
  // can still be given an item.
  const int count = NumericItemCount(s ? s->Items : 0);
  // The catalog comes first: fillRow takes names and units from it, and syncInstrumentColumn
  // counts the instruments it marks as present.
  refreshItemCatalog();
  rows_.assign(std::size_t(count), Row{});
  rowFlags_.assign(std::size_t(count), 0);
  std::vector<RowSource> sources(static_cast<std::size_t>(count));
  for (int m = 0; m < count; ++m) fillRow(m, &sources[std::size_t(m)]);
  {
    std::lock_guard lock(shared_->lock);
    shared_->rows = std::move(sources);
  }
  if (list_.GetSafeHwnd()) {
    // The column has to be settled before updateEditMasks, which asks ShowsInstrumentColumn
    // whether to open its cells.
    syncInstrumentColumn();
    fillChoices();
    updateEditMasks();
    list_.SetItemCount(count);
    list_.Invalidate();
  }
}

bool CAssistantMeasureNumeric::ShowsInstrumentColumn() const { return list_.GetColumnCount() > kItemColumns; }

void CAssistantMeasureNumeric::syncInstrumentColumn() {
  // The column comes with a second instrument and goes when only one is left. When the list
  // already matches, the early return leaves the column widths alone.
  int instruments = 0;
  for (const ItemCatalog& c : catalog_) instruments += c.present ? 1 : 0;
  const bool wanted = instruments > 1;
  if (wanted == ShowsInstrumentColumn()) return;
  if (wanted) {
    const QString title = GetLangText(4, 568);
    list_.InsertColumn(InstrumentColumn, title.isEmpty() ? QStringLiteral("QXID") : title, fw::LVCFMT_RIGHT, 50);
    const NumericViewSetting* s = Setting();
    if (s && s->ColWidth[InstrumentColumn] > 0) list_.SetColumnWidth(InstrumentColumn, s->ColWidth[InstrumentColumn]);
    list_.FitColumnsToTitles();
  } else {
    list_.DeleteColumn(InstrumentColumn);
  }
  fitColumns();
}

// ---- The instruments' item lists --------------------------------------------------

bool CAssistantMeasureNumeric::saveInstrumentItems(int g) {
  if (g < 0 || g > 3) return false;
  ItemCatalog& c = catalog_[std::size_t(g)];
  CEquipment* eq = numview::Model(g);
  if (!eq) {
    c.readBack.clear();
    return false;
  }
  std::vector<NumericViewItem> items;
  try {
    NumericGroup count;
    count.Mask = 0x1;
    // A failed read returns with the earlier readBack still in place; only a list read to its end
    // replaces it.
    if (eq->GetNumeric(&count) != 0) return false;
    // The rows of the view are what a restore needs back.
    const NumericViewSetting* s = Setting();
    // An instrument may hold more items than the view has rows, and the rest is not read: with 24
    // rows, a count of 200 is cut to 24.
    const int total = std::clamp(count.ItemCount, 0, NumericItemCount(s ? s->Items : 0));
    items.reserve(std::size_t(total));
    for (int m = 0; m < total; ++m) {
      NumericGroup r;
      r.Mask = 0x2;
      r.ItemIndex = m;
      if (eq->GetNumeric(&r) != 0) return false;
      NumericViewItem it{g, r.Function, r.Element, r.Order};
      // The instrument may answer an element or order for a function that
      // has none; sent back as read, it would name another item.
      if (it.function < 0) {
        it.element = it.order = -1;
      } else if (const FunctionListItem* fn = c.Function(it.function)) {
        // A function the catalog does not know skips these tests and keeps the answer as read.
        if (!numview::HasElement(*fn, c.elementCount)) it.element = -1;
        if (!numview::HasOrders(*fn)) it.order = -1;
      }
      items.push_back(it);
    }
  } catch (const CQxException& e) {
    numview::LogNumeric("saveInstrumentItems", QStringLiteral("Exception"), e.message, LogError);
    return false;
  } catch (const std::exception& e) {
    numview::LogNumeric("saveInstrumentItems", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
    return false;
  }
  c.readBack = std::move(items);
  return true;
}

void CAssistantMeasureNumeric::SaveInstrumentItems() {
  if (isAnalyze) return;
  for (int g = 0; g < 4; ++g) saveInstrumentItems(g);
}

const std::vector<NumericViewItem>& CAssistantMeasureNumeric::InstrumentItems(int g) const {
  // An index outside 0 to 3 gets this empty list; it is static because the method returns a
  // reference that must outlive the call.
  static const std::vector<NumericViewItem> kNone;
  return g >= 0 && g <= 3 ? catalog_[std::size_t(g)].readBack : kNone;
}

void CAssistantMeasureNumeric::RestoreInstrumentItems() {
  NumericViewSetting* s = Setting();
  int kind = 0;
  CEquipment* model0 = numview::Model(0, &kind);
  if (isAnalyze || !s || !model0) return;
  for (int g = 0; g < 4; ++g) {
    CEquipment* eq = numview::Model(g);
    const std::vector<NumericViewItem>& saved = catalog_[std::size_t(g)].readBack;
    // An instrument with no saved list is left as it is instead of being cleared.
    if (!eq || saved.empty()) continue;
    try {
      if (AbilitiesOf(eq->GetEquipmentKind()).views.takesNumericItemsAsBlock) {
        std::vector<std::uint16_t> block(3013, 0);
        const int total = int(saved.size());
        for (int m = 0; m < total; ++m) {
          const std::size_t w = std::size_t(numview::NumericSetupWord(m));
          block[w] = std::uint16_t(saved[std::size_t(m)].function);
          block[w + 1] = std::uint16_t(saved[std::size_t(m)].element);
          block[w + 2] = std::uint16_t(saved[std::size_t(m)].order);
        }
        block[0] = std::uint16_t(total);
        eq->SetNumericSetup(block.data(), 0, total);
      } else {
        // One refused item does not keep the others from going back.
        for (int m = 0; m < int(saved.size()); ++m) sendItem(g, m, saved[std::size_t(m)]);
      }
    } catch (const CQxException& e) {
      numview::LogNumeric("restoreInstrumentItems", QStringLiteral("Exception"), e.message, LogError);
    } catch (const std::exception& e) {
      numview::LogNumeric("restoreInstrumentItems", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
    }
  }
  // The setting places the instruments on the rows; each row shows what
  // its instrument holds there.
  std::array<bool, 4> registered{};
  for (int g = 0; g < 4; ++g) registered[std::size_t(g)] = numview::Model(g) != nullptr;
  items_ = BuildNumericViewItems(*s, *model0, registered, NumericItemCount(s->Items));
  for (std::size_t m = 0; m < items_.size(); ++m) {
    NumericViewItem& it = items_[m];
    // The saved list is indexed by row: row 5 on instrument 1 takes entry 5 of that instrument's
    // list. Rows past its end keep the item built from the setting.
    const std::vector<NumericViewItem>& saved = catalog_[std::size_t(it.equipment)].readBack;
    if (m < saved.size()) it = {it.equipment, saved[m].function, saved[m].element, saved[m].order};
  }
  s->ItemsAllocated = int(items_.size());
  BuildRows();
}

CAssistantMeasureNumeric::RawValues CAssistantMeasureNumeric::ReadValues(SharedRows& shared, bool analyze) {
  std::vector<RowSource> rows;
  {
    // The lock covers only the copy, so fetching the instruments' data below does not hold up a
    // change of the rows.
    std::lock_guard lock(shared.lock);
    rows = shared.rows;
  }
  RawValues raw;
  // Each row starts as not present, for which ShowValues puts dashes. A row without a source, data
  // or range record simply keeps this state.
  raw.present.assign(rows.size(), 0);
  raw.sensor.assign(rows.size(), 0);
  raw.value.assign(rows.size(), 0.0f);
  raw.max.assign(rows.size(), 0.0f);
  raw.min.assign(rows.size(), 0.0f);
  raw.ranges.assign(rows.size(), ScaledRangeArgs{});
  if (analyze) return raw;
  struct Source {
    bool ok = false;
    CMeasureData data;
    std::vector<std::pair<float, float>> extremes;
    DataLayout layout;
    RangeRecords ranges;
  };
  std::array<Source, 4> src;
  // The data is fetched once for each instrument, so the current values of its rows all come from
  // one update.
  for (int g = 0; g < 4; ++g) {
    CMeasure* m = MeasureFrame::Get().Measure(g);
    if (!m || m->GetDataCount() <= 0) continue;
    Source& s = src[std::size_t(g)];
    s.data = m->GetLatestData();
    s.extremes = m->GetExtremes();
    s.layout = m->GetDataLayout();
    s.ranges = RangeRecordsOf(g);
    s.ok = !s.data.values.empty();
    if (g == 0 && s.ok) raw.primeNo = s.data.primeNo;
  }
  for (std::size_t m = 0; m < rows.size(); ++m) {
    const RowSource& r = rows[m];
    if (!r.valid || r.equipment < 0 || r.equipment > 3) continue;
    const Source& s = src[std::size_t(r.equipment)];
    bool sensor = false;
    if (!s.ok || !RowValue(s.data, s.layout, s.ranges, r, m, &raw.value[m], &sensor)) continue;
    raw.present[m] = 1;
    raw.sensor[m] = sensor ? 1 : 0;
    raw.ranges[m] = RowRanges(s.data, s.ranges, r.element);
    // The extremes are kept by row, first the maximum, then the minimum. A row they do not reach
    // shows its present value for both.
    if (m < s.extremes.size()) {
      raw.max[m] = s.extremes[m].first;
      raw.min[m] = s.extremes[m].second;
    } else {
      raw.max[m] = raw.min[m] = raw.value[m];
    }
  }
  return raw;
}

CAssistantMeasureNumeric::RangeRecords CAssistantMeasureNumeric::RangeRecordsOf(int g) {
  RangeRecords r;
  r.voltage.fill(-1);
  r.current.fill(-1);
  CEquipment* eq = numview::Model(g);
  if (!eq) return r;
  // An element's record may start at the block's first word (a family
  // without a counter word); past the elements, a word the layout left at 0
  // places no record.
  const int elements = eq->GetElementCount();
  const auto place = [&](int type, int e) -> std::int64_t {
    const int at = eq->GetDataOffset(type, e, 0);
    return e < elements ? at : at > 0 ? at : -1;
  };
  for (int e = 0; e < int(r.voltage.size()); ++e) {
    r.voltage[std::size_t(e)] = place(0, e);
    r.current[std::size_t(e)] = place(1, e);
    // A sigma entry is pointed at the element whose range it takes; an answer outside the table
    // leaves it at itself. RowRanges follows this redirection, while RowValue reads the entry's
    // own record.
    const int first = e < elements ? e : eq->GetElementRange(e, nullptr);
    r.rangeElement[std::size_t(e)] = first >= 0 && first < int(r.voltage.size()) ? first : e;
  }
  return r;
}

ScaledRangeArgs CAssistantMeasureNumeric::RowRanges(const CMeasureData& data, const RangeRecords& ranges,
                                                    int element) {
  ScaledRangeArgs a;
  const int e = std::max(element, 0);
  if (e >= int(ranges.voltage.size())) return a;
  const int k = ranges.rangeElement[std::size_t(e)];
  const auto word = [&data](std::int64_t at, float* out) {
    if (at < 0 || at >= std::int64_t(data.values.size())) return false;
    *out = data.values[std::size_t(at)];
    return true;
  };
  float v = 0.0f;
  if (const std::int64_t at = ranges.voltage[std::size_t(k)]; at >= 0 && word(at + 2, &v)) a.voltageRange = std::fabs(v);
  if (const std::int64_t at = ranges.current[std::size_t(k)]; at >= 0) {
    if (word(at + 2, &v)) a.currentRange = std::fabs(v);
    // The float is tested before the cast, because converting NaN or a value beyond int is
    // undefined; 2.0e9 lies below the int maximum of 2147483647.
    if (word(at + 1, &v) && std::isfinite(v) && std::fabs(v) < 2.0e9f) a.terminal = int(v);
  }
  return a;
}

bool CAssistantMeasureNumeric::RowValue(const CMeasureData& data, const DataLayout& layout, const RangeRecords& ranges,
                                        const RowSource& row, std::size_t m, float* value, bool* sensor) {
  const auto word = [&data](std::int64_t at, float* out) {
    // A position outside the snapshot is no data.
    if (at < 0 || at >= std::int64_t(data.values.size())) return false;
    *out = data.values[std::size_t(at)];
    return true;
  };
  if (row.range == RangeNone) {
    if (layout.NumericItemPos < 0) return false;
    // The items lie in row order: with NumericItemPos 40, row 5 is word 45.
    return word(std::int64_t(layout.NumericItemPos) + std::int64_t(m), value);
  }
  // The element's range record: auto range, sensor terminal, range value.
  // A range item without an element is the family's one range (the first
  // element's record); a record may start at the block's first word.
  const int element = std::max(row.element, 0);
  if (element >= int(ranges.voltage.size())) return false;
  const std::int64_t record = (row.range == RangeVoltage ? ranges.voltage : ranges.current)[std::size_t(element)];
  if (record < 0 || !word(record + 2, value)) return false;
  float terminal = 0.0f;
  // Set only for a current range whose terminal word is exactly 1. A caller that needs no sensor
  // state, such as makeRecord, passes null.
  if (sensor) *sensor = row.range == RangeCurrent && word(record + 1, &terminal) && terminal == 1.0f;
  return true;
}

QString CAssistantMeasureNumeric::formatItemValue(int row, float value, const ScaledRangeArgs& ranges) const {
  if (row < 0 || row >= int(items_.size())) return FormatValueText(5, value);
  const NumericViewItem& it = items_[std::size_t(row)];
  CEquipment* eq = numview::Model(it.equipment);
  if (!eq) return FormatValueText(5, value);
  // The element's ranges choose the digits and the prefix, as in the matrix
  // and the list: one value has one text in every view.
  ScaledRangeArgs args = ranges;
  // The item's -1 for no element or order becomes 0 here. A copy is changed because ShowValues
  // passes the same ranges for three texts.
  args.function = it.function;
  args.element = std::max(0, it.element);
  args.order = std::max(0, it.order);
  // The items are functions of the model's main function table; a family
  // whose value texts serve several tables (the QX410's) finds a function's
  // row only among the rows of the table named.
  return eq->GetValueText(value, it.function, args, kMainTableTexts);
}

bool CAssistantMeasureNumeric::modelKindSupported(const char* method, CEquipment** model) const {
  int kind = 0;
  // Instrument 0 alone decides for the whole view. The model is handed out only on success, and
  // callers that only ask pass null.
  CEquipment* eq = numview::Model(0, &kind);
  if (!eq) {
    numview::LogNumeric(method, QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return false;
  }
  if (!viewkinds::HasNumericView(kind)) {
    numview::LogNumeric(method, QStringLiteral("Error"), QStringLiteral("Equipment ID"), LogError);
    return false;
  }
  if (model) *model = eq;
  return true;
}

void CAssistantMeasureNumeric::UpdateItemDataAll() {
  if (!modelKindSupported("updateItemDataAll", nullptr)) return;
  ShowValues(ReadValues(*shared_, isAnalyze != 0));
}

void CAssistantMeasureNumeric::ShowValues(const RawValues& raw) {
  if (!modelKindSupported("updateItemDataAll", nullptr)) return;
  for (std::size_t m = 0; m < rows_.size(); ++m) {
    Row& row = rows_[m];
    // raw can come from a read made before the rows were rebuilt, so its size is tested as well as
    // the flag.
    if (!row.hasItem || m >= raw.present.size() || !raw.present[m]) {
      row.texts[4] = row.texts[5] = row.texts[6] = numview::kDash;
      continue;
    }
    // A current sensor with voltage output gives its range in volts.
    if (row.range == RangeCurrent) row.texts[7] = raw.sensor[m] ? QStringLiteral("V") : row.unit;
    const ScaledRangeArgs& ranges = raw.ranges[m];
    row.texts[4] = formatItemValue(int(m), raw.value[m], ranges);
    // Maximum and minimum are formatted with the ranges of the present value, so the same ranges
    // choose the digits and prefix in all three cells.
    row.texts[5] = formatItemValue(int(m), raw.max[m], ranges);
    row.texts[6] = formatItemValue(int(m), raw.min[m], ranges);
  }
  if (list_.GetSafeHwnd()) {
    // No value shows cut: a value column narrower than its widest value
    // grows to it, and the other columns give way so the units stay in view.
    bool widened = false;
    // The columns only grow here. One with a width of 0 is left as it is, and fitColumns runs once
    // after all three instead of for each.
    for (int c : {4, 5, 6})
      if (const int width = list_.GetColumnWidth(c), need = list_.GetContentWidth(c); width > 0 && need > width) {
        list_.SetColumnWidth(c, need);
        widened = true;
      }
    if (widened) fitColumns();
    list_.Invalidate();
    list_.UpdateWindow();
  }
  // Sent last, after UpdateWindow has had the new values drawn, and skipped while primeNo is
  // negative.
  if (raw.primeNo >= 0) NotifyPaint(Slot(), raw.primeNo);
}
