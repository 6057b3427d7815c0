/*
 * Passes the configuration store's questions on to the model object and converts between the
 * store's plain types and the model's records. Callers get the current object from Get, which is
 * the forwarding one unless Install has put another in its place. The equipment is an argument of
 * each call, so the forwarding object has no state and one instance serves them all.
 */
#include "core/ConfigModelAccess.h"

#include "instrument/CEquipment.h"

#include <atomic>

namespace {

// Keeps only the value of each row, in the same order, so positions in the result match those in
// the model's list.
std::vector<float> rangeValues(const std::vector<RangeEntry>& rows) {
  std::vector<float> values;
  values.reserve(rows.size());
  for (const RangeEntry& row : rows) values.push_back(row.value);
  return values;
}

// The model interface itself: every operation goes to the model object's
// operation of the same name.
class ForwardingModelAccess final : public ConfigModelAccess {
 public:
  int GetSyncMeasure(CEquipment& eq) override { return eq.GetSyncMeasure(); }
  int GetNumNormItemMax(CEquipment& eq) override { return eq.GetNumNormItemMax(); }

  int GetDAOutputNum(CEquipment& eq) override { return eq.GetDAOutputNum(); }
  bool IsNumericItemExtend(CEquipment& eq) override { return eq.IsNumericItemExtend(); }
  int GetNumNormItemLimit(CEquipment& eq) override { return eq.GetNumNormItemLimit(); }
  bool IsNotKindQX7300R(CEquipment& eq) override { return eq.IsNotKindQX7300R(); }
  // Turns the byte block into 16-bit words for the model; count and n pass through unchanged. An
  // odd last byte is dropped by the halved size.
  int SetNumericSetup(CEquipment& eq, const QByteArray& block, int count, int n) override {
    // The block's 16-bit numbers are little-endian whatever the host.
    std::vector<std::uint16_t> words(std::size_t(block.size() / 2));
    // Bytes 0x34, 0x12 become 0x1234. The casts to unsigned bytes matter: where char is signed, a
    // byte of 0x80 or more would otherwise spread its sign into the high half.
    for (std::size_t i = 0; i < words.size(); ++i)
      words[i] = std::uint16_t(std::uint8_t(block[qsizetype(2 * i)]) | (std::uint8_t(block[qsizetype(2 * i + 1)]) << 8));
    return eq.SetNumericSetup(words.data(), count, n);
  }
  int GetElementNum(CEquipment& eq, bool displayRows) override { return eq.GetElementNum(displayRows); }
  // The model's answer counts as true for any value other than zero.
  bool IsElementValid(CEquipment& eq, int index, bool flag) override { return eq.IsElementValid(index, flag) != 0; }
  bool IsHarmonicsEnable(CEquipment& eq) override { return eq.IsHarmonicsEnable(); }
  int InitializeColor(CEquipment& eq, int index, int side) override { return eq.InitializeColor(index, side); }
  int TrendToNumeric(CEquipment& eq, int index) override { return eq.TrendToNumeric(index); }
  int SetNumericListParam(CEquipment& eq) override { return eq.SetNumericListParam(); }
  // Replaces what the list held with the name and attributes of each item, in the model's order.
  void GetFunctionList(CEquipment& eq, std::vector<ConfigFunctionRow>& list, int a, int b) override {
    std::vector<FunctionListItem> items;
    eq.GetFunctionList(items, a, b);
    list.clear();
    for (const FunctionListItem& item : items) list.push_back({item.name, unsigned(item.attributes)});
  }
  int GetFunctionIndex217(CEquipment& eq) override { return eq.GetFunctionIndex217(); }
  int GetFunctionIndex218(CEquipment& eq) override { return eq.GetFunctionIndex218(); }
  int GetFunctionIndex219(CEquipment& eq) override { return eq.GetFunctionIndex219(); }
  int GetFunctionIndex220(CEquipment& eq) override { return eq.GetFunctionIndex220(); }
  int GetDataOffset(CEquipment& eq, int type, int element, int kind) override {
    return eq.GetDataOffset(type, element, kind);
  }
  // The model writes the indexes itself; only the rows go through a local list to be reduced to
  // their values.
  void GetVoltageRangeList(CEquipment& eq, std::vector<float>& values, std::vector<int>& indexes) override {
    std::vector<RangeEntry> rows;
    eq.GetVoltageRangeList(rows, indexes);
    values = rangeValues(rows);
  }
  void GetCurrentRangeList(CEquipment& eq, std::vector<float>& values, std::vector<int>& indexes, bool external) override {
    std::vector<RangeEntry> rows;
    eq.GetCurrentRangeList(rows, indexes, external);
    values = rangeValues(rows);
  }
  void GetElementCurrentRangeList(CEquipment& eq, int element, std::vector<float>& values, std::vector<int>& indexes,
                                  bool external) override {
    std::vector<RangeEntry> rows;
    eq.GetElementCurrentRangeList(element, rows, indexes, external);
    values = rangeValues(rows);
  }
  bool IsPFFunctionName(CEquipment& eq) override { return eq.IsPFFunctionName(); }
  int GetSensorIndex(CEquipment& eq, int element) override { return eq.GetSensorIndex(element); }
  bool IsBarRangeEnable(CEquipment& eq) override { return eq.IsBarRangeEnable(); }
};

// Built on the first call and kept until the program ends; the language makes this first
// construction safe between threads.
ConfigModelAccess& defaultAccess() {
  static ForwardingModelAccess access;
  return access;
}

// Null stands for the default object. The atomic covers the pointer only, not the lifetime of what
// it points to.
std::atomic<ConfigModelAccess*> g_installed{nullptr};

}  // namespace

// The pointer is read once into a local, so an Install between the test and the use cannot turn it
// into null. An installed object must outlive the references handed out here.
ConfigModelAccess& ConfigModelAccess::Get() {
  ConfigModelAccess* a = g_installed.load();
  return a ? *a : defaultAccess();
}

void ConfigModelAccess::Install(ConfigModelAccess* access) { g_installed.store(access); }

// Defined in the base class and not overridden by the forwarding object, so an installed object
// that leaves it alone also reaches the model. The text split is the equipment's own OptionText.
void ConfigModelAccess::SplitOption(CEquipment& eq, QString& extension, QString& g5, QString& da) {
  eq.SplitOption(eq.OptionText, extension, g5, da);
}
