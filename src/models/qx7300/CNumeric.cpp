#include "models/qx7300/CNumeric.h"

#include <functional>
#include <vector>

#include "core/IniFields.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/SetupBlock.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/FunctionLists.h"

namespace qx7300 {

namespace {

using NR = records::NumericRecord;
using Item = records::NumericRecord::Item;
using groups::Ctx;
using groups::Send;
using groups::Setting;
using records::numeric::ItemText;
using records::numeric::kListKind;
using records::numeric::kNormalKind;
using records::numeric::ParseItem;

bool HasHarmonics(const CEquipment& eq) { return eq.IsHarmonicsEnable(); }

int ParseListItem(const Ctx& c, CNumeric& r, int entry, const QString& reply) {
  r.ListItems[static_cast<std::size_t>(entry)] = ParseItem(c, reply, kListKind);
  return 0;
}

QString ListItemCommand(const Ctx& c, CNumeric& r, int index) {
  return groups::FormatCommand(
      ":NUM:LIST:ITEM%d %s",
      {index, ItemText(c, "SetListItem", r.ListItems[static_cast<std::size_t>(index - 1)], kListKind, false)});
}

const Setting<CNumeric> kListItem{.queryName = "QueryListItem",
                                  .setName = "SetListItem",
                                  .query = ":NUM:LIST:ITEM%d?",
                                  .set = ":NUM:LIST:ITEM%d %s",
                                  .index = {.max = NR::kListItems},
                                  .gate = HasHarmonics,
                                  .setError = "::Error",
                                  .parse = ParseListItem,
                                  .command = ListItemCommand};

// A function of the harmonic rows (their own option bits).
bool IsHarmonicFunction(int function) {
  const auto& list = FunctionList(kNormalKind);
  if (function < 0 || static_cast<std::size_t>(function) >= list.size()) return false;
  return (list[static_cast<std::size_t>(function)].options & (kOptHarmonics | kOptDualHarmonics)) != 0;
}

// Where numeric item n (1 to 1000) lies in the setup block.
std::size_t NormalItemOffset(int n) {
  struct Area {
    int first;
    std::size_t offset;
  };
  static constexpr Area kAreas[] = {{890, 16906}, {746, 13252}, {597, 47744}, {256, 27872}, {1, 39784}};
  for (const Area& a : kAreas) {
    if (n >= a.first) return a.offset + 6 * static_cast<std::size_t>(n - a.first);
  }
  return kAreas[4].offset;
}

// Whether the instrument has item function `function` of list `kind`. The
// high-speed list names its motor and AUX rows whatever the options; the
// instrument takes them only with the option.
bool Offered(const CEqQX7300& model, int kind, int function) {
  if (model.FormatItemToken(kind, function, 0, -1).isEmpty()) return false;
  return kind != records::numeric::kHspeedKind ||
         IsAvailable(FunctionList(kind)[static_cast<std::size_t>(function)].options, model.FunctionOptions());
}

// The elements an item names in the block: six, then the three sum groups.
constexpr int kItemElements = 9;

// The block fields of the shared record and the list items, both ways:
// items as function + 1 (0 none) and element; the order is not kept. A
// count or order the instrument does not take (to `maxOrder`, the highest
// harmonic) is not written: it is skipped with its warning and the block
// keeps the instrument's own. Without the harmonics option the list's
// count and order are no settings of the instrument (their words read 0):
// they go back as they came (`maxOrder` 0).
// `model` names the items the instrument has (writing only).
template <class IO>
void NumericBlockFields(IO& io, CNumeric& r, int maxOrder, const CEqQX7300* model) {
  // An item whose function or element has no place in the instrument's
  // lists (from a file: a function beyond the item's own list, or behind
  // an option the instrument lacks) stays out: both words keep the
  // instrument's own.
  auto item = [&](std::size_t at, Item& it, int kind) {
    int function = it.function + 1;
    if constexpr (!IO::kReading) {
      if (it.function < -1 || (it.function >= 0 && !Offered(*model, kind, it.function))) {
        groups::LogSkipped(NR::kClassName, "SaveSetup",
                           groups::ValueError(QStringLiteral("SaveSetup::Parameter Error"),
                                              QStringLiteral("ItemFunction"), QString::number(it.function)));
        return;
      }
      if (it.function >= 0 && !groups::BlockTakes(NR::kClassName, "ItemElement", it.element, 0, kItemElements - 1))
        return;
    }
    io.I16(at, function);
    io.I16(at + 2, it.element);
    if constexpr (IO::kReading) it.function = function - 1, it.order = 0;
  };
  auto count = [&io](std::size_t at, const char* field, int& value, int low, int high, bool checked = true) {
    if constexpr (IO::kReading) {
      io.I16(at, value);
    } else if (!checked || groups::BlockTakes(NR::kClassName, field, value, low, high)) {
      io.I16(at, value);
    }
  };
  // The data format: ASCII or FLOAT.
  count(12928, "Format", r.Format, 0, 1);
  for (std::size_t k = 0; k < NR::kHspeedItems; ++k) item(47624 + 4 * k, r.HspeedItems[k], records::numeric::kHspeedKind);
  count(47616, "HspeedNumber", r.HspeedNumber, 0, NR::kHspeedItems);
  count(42884, "ListNumber", r.ListNumber, 0, NR::kListItems, maxOrder > 0);
  count(42888, "ListOrder", r.ListOrder, 1, maxOrder, maxOrder > 0);
  for (std::size_t k = 0; k < NR::kListItems; ++k) item(42892 + 4 * k, r.ListItems[k], kListKind);
  count(39780, "NormalNumber", r.NormalNumber, 0, NR::kNormalItems);
}

}  // namespace

int CNumeric::QueryNumericItem(CEquipment& eq, int id, int index, bool keepHarmonic) {
  const int limit = eq.GetNumNormItemLimit();
  if (index < 0 || index > limit) groups::Throw("QueryNumericItem", "::Parameter Error");
  const Ctx c(eq, id);
  // `mayReplace`: an item on a missing element is sent back once; its
  // read-back does not send again.
  std::function<void(int, bool, bool)> one = [&](int n, bool harmonic, bool mayReplace) {
    const QString reply =
        groups::Ask(eq, id, groups::FormatCommand(":NUM:NORM:ITEM%d?", {n}), QStringLiteral("QueryNumericItem::Error"));
    Item& item = NormalItems[static_cast<std::size_t>(n - 1)];
    const Item earlier = item;
    Item parsed;
    try {
      parsed = ParseItem(c, reply, kNormalKind, harmonic && IsHarmonicFunction(earlier.function));
    } catch (const groups::ReplyRangeError&) {
      groups::Throw("QueryNumericItem", "::Error");
    }
    // An item without a function of this model names no element or order.
    if (parsed.function < 0) parsed = Item{};
    if (parsed.function >= 0 && parsed.element >= eq.GetElementNum(true)) {
      item = Item{0, 0, 0};
      if (mayReplace) {
        Send(eq, id,
             groups::FormatCommand(":NUM:NORM:ITEM%d %s", {n, ItemText(c, "SetNumericItem", item, kNormalKind, true)}),
             "SetNumericItem::Error");
        one(n, false, false);
      }
      return;
    }
    item = parsed;
    if (earlier.function >= 0 && parsed.function >= 0 && parsed.function != earlier.function &&
        ToHarmonicFunction(parsed.function, kNormalKind) == earlier.function) {
      item.function = earlier.function;  // a harmonic item the instrument names by its plain function
    } else if (parsed.function < 0 &&
               (earlier.function == eq.GetFunctionIndex313() || earlier.function == eq.GetFunctionIndex314())) {
      item = earlier;  // the range items have no token of their own
    }
  };
  if (index == 0) {
    for (int n = 1; n <= limit; ++n) one(n, false, true);
  } else {
    one(index, keepHarmonic, true);
  }
  return 0;
}

int CNumeric::SetNumericItem(CEquipment& eq, int id, int index) {
  const int limit = eq.GetNumNormItemLimit();
  if (index < 0 || index > limit) groups::Throw("SetNumericItem", "::Parameter Error");
  const Ctx c(eq, id);
  auto command = [&](int n) {
    return groups::FormatCommand(
        ":NUM:NORM:ITEM%d %s",
        {n, ItemText(c, "SetNumericItem", NormalItems[static_cast<std::size_t>(n - 1)], kNormalKind, true)});
  };
  std::vector<QString> commands;
  if (index == 0) {
    for (int n = 1; n <= limit; ++n) commands.push_back(command(n));
  } else {
    commands.push_back(command(index));
  }
  for (const QString& text : commands) Send(eq, id, text, "SetNumericItem::Error");
  return QueryNumericItem(eq, id, index, false);
}

int CNumeric::QueryListItem(CEquipment& eq, int id, int index) {
  return groups::Query(Ctx(eq, id), *this, kListItem, index);
}
int CNumeric::SetListItem(CEquipment& eq, int id, int index) {
  return groups::Set(Ctx(eq, id), *this, kListItem, index);
}

int CNumeric::Load(CEquipment& eq, int id) {
  NR& r = *this;
  return groups::Guard(NR::kClassName, "Load", groups::Post::Yes, [&] {
    records::numeric::QueryFormat(eq, id, r);
    records::numeric::QueryHspeedItem(eq, id, r, 0);
    records::numeric::QueryHspeedNumber(eq, id, r);
    records::numeric::QueryListNumber(eq, id, r);
    records::numeric::QueryListOrder(eq, id, r);
    QueryListItem(eq, id, 0);
    records::numeric::QueryNumericNumber(eq, id, r);
    QueryNumericItem(eq, id, 0, false);
  });
}

int CNumeric::Save(CEquipment& eq, int id, int) {
  const Ctx c(eq, id);
  NR& r = *this;
  return groups::Guard(NR::kClassName, "Save", groups::Post::No, [&] {
    records::numeric::SaveRecord(eq, id, r);
    for (int n = 1; n <= kListItems; ++n) groups::Set(c, *this, kListItem, n, NR::kClassName);
    records::numeric::SetNumericNumber(eq, id, r);
  });
}

int CNumeric::SaveSetup(CEquipment& eq, int, std::span<std::uint8_t> block) {
  groups::BlockWriter io(block);
  NumericBlockFields(io, *this, eq.IsHarmonicsEnable() ? eq.GetMaxHarmonicOrder() : 0,
                     &dynamic_cast<const CEqQX7300&>(eq));
  return 0;
}

int CNumeric::LoadSetup(CEquipment& eq, int, std::span<const std::uint8_t> block) {
  const auto& model = dynamic_cast<const CEqQX7300&>(eq);
  groups::BlockReader io(block);
  NumericBlockFields(io, *this, eq.GetMaxHarmonicOrder(), nullptr);
  for (int n = 1; n <= eq.GetNumNormItemLimit(); ++n) {
    const std::size_t at = NormalItemOffset(n);
    const int code = io.Word16(at);
    const int function = code > 0 && code < kSetupFunctionCodes
                             ? model.FindFunctionIndex(SetupFunctionName(code, kNormalKind), kNormalKind, false)
                             : -1;
    // The block numbers the sigma groups from 6; the model from the
    // element count.
    int element = io.Word16(at + 2);
    if (element >= 6) element += eq.GetElementNum(false) - 6;
    NormalItems[static_cast<std::size_t>(n - 1)] =
        function >= 0 ? Item{function, element, io.Word16(at + 4) + 1} : Item{};
  }
  return 0;
}

}  // namespace qx7300
