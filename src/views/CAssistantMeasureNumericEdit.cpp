// The numeric view's item cells edited in place: the choices offered and
// an edited item sent to its instrument.
#include <algorithm>

#include "base/AppLog.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "instrument/CEquipment.h"
#include "instrument/FunctionListItem.h"
#include "instrument/SettingRecordsGroups.h"
#include "views/CAssistantMeasureNumeric.h"
#include "views/CAssistantMeasureNumericParts.h"

// ---- Item cells edited in place -----------------------------------------------------

int ParseInstrumentNumber(const QString& text) {
  // Only leading digits count, six at most, so n cannot overflow. "3x" gives 3; a text that starts
  // with no digit, such as "-2" or an empty one, gives 1. CommitItemCell takes off 1 and checks
  // the range.
  int n = 0, digits = 0;
  for (const QChar ch : text.trimmed()) {
    if (!ch.isDigit() || digits >= 6) break;
    n = n * 10 + ch.digitValue();
    ++digits;
  }
  return digits == 0 ? 1 : n;
}

// Returns a position in the element and sigma list, where the sigmas follow the elements: with 3
// elements "2" gives 1 and "sigmb" gives 4. Any other text gives -1. Whether the model has that
// sigma is not checked here, so the caller compares the result with the size of elementNames.
int ParseElementText(const QString& text, int elementCount) {
  const QString t = text.trimmed().toUpper();
  static const char* const kSigma[3] = {"SIGMA", "SIGMB", "SIGMC"};
  for (int i = 0; i < 3; ++i)
    if (t == QLatin1String(kSigma[i])) return elementCount + i;
  bool ok = false;
  const int n = t.toInt(&ok);
  return ok && n >= 1 && n <= elementCount ? n - 1 : -1;
}

void CAssistantMeasureNumeric::fillChoices() {
  // The drop-downs offer instrument 0's names: the rows follow its tables.
  const ItemCatalog& c = catalog_[0];
  // The numbers name the choice lists filled below, placed by column: 10 for functions, 11 for
  // elements and sigmas, 8 for orders and 3 for instruments.
  list_.columnKinds = {0, 10, 11, 8, 0, 0, 0, 0, 3};
  list_.allowUnlisted = true;  // a row without an item opens its function list too
  list_.ClearChoices(10);
  for (const FunctionListItem& f : c.functions)
    if (!f.name.isEmpty()) list_.AddChoice(10, f.name);
  list_.AddChoice(10, QStringLiteral("NONE"));
  list_.ClearChoices(11);
  list_.ClearChoices(12);
  for (int e = 0; e < c.elementNames.size(); ++e) {
    list_.AddChoice(11, c.elementNames[e]);
    if (e < c.elementCount) list_.AddChoice(12, c.elementNames[e]);
  }
  list_.ClearChoices(8);
  for (const QString& o : c.orderNames) list_.AddChoice(8, o);
  list_.ClearChoices(3);
  list_.ClearEnableFlags();
  for (int g = 0; g < 4; ++g) {
    list_.AddChoice(3, QString::number(g + 1));
    // All four numbers are offered; the flag, added in the same order, tells which instruments are
    // there.
    list_.AddEnableFlag(catalog_[std::size_t(g)].present);
  }
}

void CAssistantMeasureNumeric::updateEditMasks() {
  if (!list_.GetSafeHwnd()) return;
  // The analyze side programs no instrument, and a running measurement
  // records the columns it started with: no editing then.
  const bool editable = !isAnalyze && AppState::Get().MeasureState.load() == 0;
  // Clearing before the test leaves the rows locked when editing is off. When it is on, an empty
  // row still gets the function bit, so an item can be put there.
  list_.itemEnable.assign(rows_.size(), 0);
  if (!editable) return;
  for (std::size_t m = 0; m < rows_.size(); ++m) {
    fw::DWORD bits = 1u << FunctionColumn;
    if (rowFlags_[m] & RowHasElement) bits |= 1u << ElementColumn;
    if (rowFlags_[m] & RowHasOrder) bits |= 1u << OrderColumn;
    if (ShowsInstrumentColumn() && rows_[m].hasItem) bits |= 1u << InstrumentColumn;
    list_.itemEnable[m] = bits;
  }
}

bool CAssistantMeasureNumeric::sendItem(int g, int row, const NumericViewItem& item) {
  CEquipment* eq = numview::Model(g);
  if (!eq) return false;
  NumericGroup r;
  r.Mask = 0x2;
  // The row number is the item number on the instrument. CommitItemCell and a restore also use
  // this call with a function of -1 for a row without an item.
  r.ItemIndex = row;
  r.Function = item.function;
  r.Element = item.element;
  r.Order = item.order;
  int result = 0;
  try {
    result = eq->SetNumeric(&r);
  } catch (const CQxException& e) {
    numview::LogNumeric("setNumericItem", QStringLiteral("Exception"), e.message, LogError);
    return false;
  } catch (const std::exception& e) {
    numview::LogNumeric("setNumericItem", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
    return false;
  }
  if (result != 0) {
    numview::LogNumeric("setNumericItem", QStringLiteral("Error"), QStringLiteral("SetNumeric %1").arg(result), LogError);
    return false;
  }
  return true;
}

// Works on a copy: items_ and the row change only after the instrument has taken the new item, so
// a false return leaves the row as it was. True also covers a choice that changes nothing, for
// which nothing is sent.
bool CAssistantMeasureNumeric::CommitItemCell(int row, int column, const QString& text) {
  const NumericViewSetting* s = Setting();
  if (isAnalyze || !s || AppState::Get().MeasureState.load() != 0) return false;
  if (row < 0 || row >= int(rows_.size())) return false;
  NumericViewItem old;
  if (row < int(items_.size())) old = items_[std::size_t(row)];
  if (old.equipment < 0 || old.equipment > 3) old.equipment = 0;
  NumericViewItem item = old;
  const ItemCatalog& c = catalog_[std::size_t(item.equipment)];
  if (!c.present) return false;
  const QString t = text.trimmed();
  switch (column) {
    case FunctionColumn: {
      if (t.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0) {
        item.function = item.element = item.order = -1;
        break;
      }
      int f = -1;
      for (int i = 0; i < int(c.functions.size()) && f < 0; ++i)
        if (!c.functions[std::size_t(i)].name.isEmpty() && c.functions[std::size_t(i)].name == t) f = i;
      if (f < 0) return false;
      const FunctionListItem& fn = c.functions[std::size_t(f)];
      const bool hasElement = numview::HasElement(fn, c.elementCount);
      const bool hasOrder = numview::HasOrders(fn);
      // f is a position in the function list, but the item holds the instrument's code. CodeAt
      // gives -1 for a position without one.
      item.function = c.CodeAt(f);
      if (item.function < 0) return false;
      // The element and order chosen before stay where the new function has them.
      item.element = !hasElement ? -1 : old.element >= 0 && old.element < c.elementNames.size() ? old.element : 0;
      item.order = !hasOrder ? -1 : old.order >= 0 && old.order < c.orderNames.size() ? old.order : 0;
      break;
    }
    case ElementColumn: {
      if (item.function < 0 || item.element < 0) return false;
      const int e = ParseElementText(t, c.elementCount);
      if (e < 0 || e >= c.elementNames.size()) return false;
      item.element = e;
      break;
    }
    case OrderColumn: {
      if (item.function < 0 || item.order < 0) return false;
      const int o = int(c.orderNames.indexOf(t));
      if (o < 0) return false;
      item.order = o;
      break;
    }
    case InstrumentColumn: {
      const int g = ParseInstrumentNumber(t) - 1;
      if (g < 0 || g > 3 || !catalog_[std::size_t(g)].present) return false;
      item.equipment = g;
      break;
    }
    default: return false;
  }
  const bool moved = item.equipment != old.equipment;
  if (!moved && item.function == old.function && item.element == old.element && item.order == old.order) return true;
  // After a refusal the instrument's list is read again, so that readBack follows what the
  // instrument itself answers.
  if (!sendItem(item.equipment, row, item)) {
    saveInstrumentItems(item.equipment);
    return false;
  }
  // The instrument the item left no longer measures it at this row.
  if (moved && old.function >= 0) sendItem(old.equipment, row, NumericViewItem{old.equipment, -1, -1, -1});
  // Rows between the old end and this one get empty items: 5 items and row 8 give a size of 9,
  // with rows 5 to 7 holding no function.
  if (row >= int(items_.size())) items_.resize(std::size_t(row) + 1, NumericViewItem{0, -1, -1, -1});
  items_[std::size_t(row)] = item;
  RowSource source;
  fillRow(row, &source);
  {
    // ReadValues copies the rows under this same lock. The source is made before it is taken, so
    // the lock covers only the size test and the assignment.
    std::lock_guard lock(shared_->lock);
    if (row < int(shared_->rows.size())) shared_->rows[std::size_t(row)] = source;
  }
  updateEditMasks();
  saveInstrumentItems(item.equipment);
  // A move changes two instruments' lists, so the one the item left is read again too.
  if (moved) saveInstrumentItems(old.equipment);
  if (list_.GetSafeHwnd()) list_.Invalidate();
  return true;
}
