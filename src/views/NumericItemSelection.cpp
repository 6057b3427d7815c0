#include "views/NumericItemSelection.h"

#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>

#include "base/AppLog.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/NumericViewSetting.h"
#include "instrument/CEquipment.h"
#include "models/common/ModelRegistry.h"

namespace numitems {
namespace {

const QString kClass = QStringLiteral("CNumericItemsPage");
constexpr int kFamilies = 5;
constexpr int kWords = 26;  // FuctionColum1 .. FuctionColum26

void LogMissingModel(const char* method) {
  WriteAppLog(QString(), kClass, QString::fromLatin1(method), QStringLiteral("Error"),
              QStringLiteral("GetEquipmentParam"), LogError);
}

// ---- Tree rows ---------------------------------------------------------------

// One row of the shared layout; columns[i] < 0: absent for family i.
struct RowSpec {
  int kind;
  int level;
  int checkKind;
  std::array<int, kFamilies> labels;
  std::array<int, kFamilies> columns;
};

constexpr std::array<int, kFamilies> Same(int v) { return {v, v, v, v, v}; }
constexpr int X = -1;

// clang-format off
const RowSpec kRowSpecs[] = {
    {1, 0, 1, Same(604), Same(4)},
    {2, 0, 1, Same(600), Same(2)},
    {3, 1, 1, Same(600), {4, 6, 3, 3, 6}},
    {4, 1, 1, Same(610), {2, 3, 1, 1, 3}},
    {8, 0, 1, Same(611), {7, 8, 7, 5, 9}},
    {9, 1, 1, Same(616), {8, 7, 7, 7, 7}},
    {10, 1, 1, Same(617), {8, 7, 7, 7, 7}},
    {11, 1, 1, Same(618), {4, 6, 4, 7, 6}},
    {12, 1, 1, Same(619), {6, 6, 5, 7, 6}},
    {13, 1, 1, Same(620), {2, 2, 2, 7, 7}},
    {14, 1, 1, Same(621), {9, 9, 9, X, 4}},
    {15, 1, 1, Same(622), {4, 4, 2, X, 9}},
    {16, 1, 1, Same(623), {X, 8, X, X, 4}},
    {17, 1, 1, Same(624), {X, X, X, X, 8}},
    {19, 0, 1, Same(612), {6, 6, 4, 3, 6}},
    {5, 1, 0, Same(601), Same(6)},
    {6, 2, 3, Same(602), Same(6)},
    {7, 2, 3, Same(603), Same(6)},
    {20, 1, 1, Same(616), {6, 8, 6, 5, 8}},
    {21, 1, 1, Same(617), {6, 6, 6, 5, 6}},
    {22, 1, 1, Same(618), {5, 5, 3, 2, 5}},
    {23, 1, 1, Same(619), {5, 5, 5, X, 5}},
    {24, 1, 1, Same(620), {4, 5, X, X, 5}},
    {25, 1, 1, Same(621), {5, 5, X, X, 5}},
    {34, 0, 1, {608, 609, 608, 608, 608}, {1, 1, X, X, X}},
    {35, 1, 1, Same(616), {5, 7, X, X, X}},
    {46, 0, 1, Same(608), {X, X, X, X, 4}},
    {47, 1, 1, Same(616), {X, X, X, X, 9}},
    {48, 1, 1, Same(617), {X, X, X, X, 7}},
    {49, 1, 1, Same(618), {X, X, X, X, 9}},
    {50, 1, 1, Same(619), {X, X, X, X, 7}},
    {51, 0, 1, Same(609), {X, X, X, X, 2}},
    {52, 1, 1, Same(616), {X, X, X, X, 8}},
    {53, 1, 1, Same(617), {X, X, X, X, 8}},
    {38, 0, 1, Same(613), {1, 1, 1, X, 1}},
    {39, 1, 1, Same(616), {4, 9, 4, X, 9}},
    {54, 0, 1, Same(615), {X, X, X, X, 1}},
    {55, 1, 1, Same(616), {X, X, X, X, 3}},
    {42, 0, 1, Same(614), {2, 2, 1, X, 2}},
    {43, 1, 1, Same(616), {10, 10, 8, X, 10}},
    {44, 1, 1, Same(617), {10, 10, X, X, 10}},
};
// clang-format on

std::array<std::vector<NumericItemRow>, kFamilies> MakeRowTables() {
  std::array<std::vector<NumericItemRow>, kFamilies> tables;
  for (int f = 0; f < kFamilies; ++f) {
    for (const RowSpec& s : kRowSpecs) {
      if (s.columns[f] < 0) continue;
      tables[f].push_back({s.kind, s.columns[f], s.level, s.checkKind, s.labels[f]});
    }
  }
  return tables;
}

// ---- Function groups ----------------------------------------------------------

struct Group {
  int key;
  std::vector<const char*> names;
};

void AddNumbered(std::vector<FunctionGroupRow>& rows, int key, const char* format, int from, int to) {
  for (int i = from; i <= to; ++i) rows.push_back({key, QString::asprintf(format, i), -1, 0, 0});
}

void AddGroups(std::vector<FunctionGroupRow>& rows, std::initializer_list<Group> groups) {
  for (const Group& g : groups) {
    for (const char* name : g.names) rows.push_back({g.key, QString::fromUtf8(name), -1, 0, 0});
  }
}

// Groups that two or more families share.
const Group kVoltage1 = {9, {"Urms", "Umn", "Udc", "Urmn", "Uac", "Urange", "CfU"}};
const Group kCurrent1 = {10, {"Irms", "Imn", "Idc", "Irmn", "Iac", "Irange", "CfI"}};
const Group kPeaks1 = {11, {"Uppeak", "Umpeak", "Ippeak", "Impeak", "Pppeak", "Pmpeak"}};
const Group kIntegration1 = {14, {"Time", "WP", "WPp", "WPm", "q", "qp", "qm", "WS", "WQ"}};
const Group kHarm21 = {21, {"Phi(k)", "PhiU(k)", "PhiI(k)", "Uhdf(k)", "Ihdf(k)", "Phdf(k)"}};

void AddHarmonics1(std::vector<FunctionGroupRow>& rows) {
  AddGroups(rows, {{20, {"U(k)", "I(k)", "P(k)", "S(k)", "Q(k)", "PF(k)", "FreqPLL1", "FreqPLL2"}},
                   kHarm21,
                   {22, {"Z(k)", "Rs(k)", "Xs(k)", "Rp(k)", "Xp(k)"}},
                   {23, {"Uthd", "Ithd", "Pthd", "Uthf", "Ithf"}},
                   {24, {"Utif", "Itif", "hvf", "hcf", "K-factor"}},
                   {25, {"φUi-Uj", "φUi-Uk", "φUi-Ii", "φUj-Ij", "φUk-Ik"}}});
}

void AddDelta1(std::vector<FunctionGroupRow>& rows) {
  AddGroups(rows, {{39, {"⊿U1", "⊿U2", "⊿U3", "⊿UΣ", "⊿I", "⊿P1", "⊿P2", "⊿P3", "⊿PΣ"}}});
}

std::vector<FunctionGroupRow> MakeGroups0() {
  std::vector<FunctionGroupRow> r;
  AddGroups(r, {{9, {"U", "Urange", "CfU"}},
                {10, {"I", "Irange", "CfI"}},
                {11, {"Uppeak", "Umpeak", "Ippeak", "Impeak"}},
                {12, {"P", "S", "Q", "λ", "φ", "Pc"}},
                {13, {"FreqU", "FreqI"}},
                {14, {"Time", "WP", "WP+", "WP-", "q", "q+", "q-", "WS", "WQ"}},
                {15, {"η1", "η2", "η3", "η4"}},
                {20, {"U(k)", "I(k)", "P(k)", "S(k)", "Q(k)", "PF(k)"}},
                {21, {"Phi(k)", "PhiU(k)", "PhiI(k)", "Uhdf(k)", "Ihdf(k)", "Phdf(k)"}},
                {22, {"Z(k)", "Rs(k)", "Xs(k)", "Rp(k)", "Xp(k)"}},
                {23, {"Uthd", "Ithd", "Pthd", "Uthf", "Ithf"}},
                {24, {"Utif", "Itif", "hvf", "hcf"}},
                {25, {"φUi-Uj", "φUi-Uk", "φUi-Ii", "φUi-Ij", "φUi-Ik"}},
                {31, {"Speed", "Torque", "SyncSp", "Slip", "Pm"}},
                {39, {"⊿F1", "⊿F2", "⊿F3", "⊿F4"}}});
  AddNumbered(r, 43, "F%02d", 1, 10);
  AddNumbered(r, 44, "F%02d", 11, 20);
  return r;
}

std::vector<FunctionGroupRow> MakeGroups1() {
  std::vector<FunctionGroupRow> r;
  AddGroups(r, {kVoltage1,
                kCurrent1,
                kPeaks1,
                {12, {"P", "S", "Q", "PF", "Phi", "Pc"}},
                {13, {"FreqU", "FreqI"}},
                kIntegration1,
                {15, {"η1", "η2", "η3", "η4"}}});
  AddNumbered(r, 16, "Event%d", 1, 8);
  AddHarmonics1(r);
  AddGroups(r, {{31, {"Speed", "Torque", "SyncSp", "Slip", "Pm", "EaU", "EaI"}}, {35, {"Aux1", "Aux2"}}});
  AddDelta1(r);
  AddNumbered(r, 43, "F%02d", 1, 10);
  AddNumbered(r, 44, "F%02d", 11, 20);
  return r;
}

std::vector<FunctionGroupRow> MakeGroups2() {
  std::vector<FunctionGroupRow> r;
  AddGroups(r, {kVoltage1,
                kCurrent1,
                {11, {"Uppeak", "Umpeak", "Ippeak", "Impeak"}},
                {12, {"P", "S", "Q", "PF", "Phi"}},
                {13, {"FreqU", "FreqI"}},
                kIntegration1,
                {15, {"η1", "η2"}},
                {20, {"U(k)", "I(k)", "P(k)", "S(k)", "Q(k)", "PF(k)"}},
                kHarm21,
                {22, {"Uthd", "Ithd", "Pthd"}},
                {23, {"φUi-Uj", "φUi-Uk", "φUi-Ii", "φUi-Ij", "φUi-Ik"}},
                {39, {"⊿F1", "⊿F2", "⊿F3", "⊿F4"}}});
  AddNumbered(r, 43, "F%02d", 1, 8);
  return r;
}

std::vector<FunctionGroupRow> MakeGroups3() {
  std::vector<FunctionGroupRow> r;
  AddGroups(r, {{9, {"U", "Urms", "Umn", "Udc", "Urmn", "Uac", "Urange"}},
                {10, {"I", "Irms", "Imn", "Idc", "Irmn", "Iac", "Irange"}},
                {11, {"P", "S", "Q", "PF", "Phi", "FreqU", "FreqI"}},
                {12, {"Uppeak", "Umpeak", "Ippeak", "Impeak", "Pppeak", "Pmpeak", "MATH"}},
                {13, {"Time", "WP", "WPp", "WPm", "q", "qp", "qm"}},
                {20, {"U(k)", "I(k)", "P(k)", "PF(k)", "Phi(k)"}},
                {21, {"PhiU(k)", "PhiI(k)", "Uhdf(k)", "Ihdf(k)", "Phdf(k)"}},
                {22, {"Uthd", "Ithd"}}});
  return r;
}

std::vector<FunctionGroupRow> MakeGroups4() {
  std::vector<FunctionGroupRow> r;
  AddGroups(r, {{9, {"Urms", "Umn", "Udc", "Urmn", "Uac", "RngU", "CfU"}},
                {10, {"Irms", "Imn", "Idc", "Irmn", "Iac", "RngI", "CfI"}},
                kPeaks1,
                {12, {"P", "S", "Q", "PF", "Phi", "Pc"}},
                {13, {"Ufnd", "Ifnd", "Pfnd", "Sfnd", "Qfnd", "λfnd", "φfnd"}},
                {14, {"FreqU", "FreqI", "Freq2U", "Freq2I"}},
                {15, {"ITime", "WP", "WPp", "WPm", "q", "qp", "qm", "WS", "WQ"}},
                {16, {"η1", "η2", "η3", "η4"}}});
  AddNumbered(r, 17, "Event%d", 1, 8);
  AddHarmonics1(r);
  AddDelta1(r);
  AddNumbered(r, 43, "F%d", 1, 10);
  AddNumbered(r, 44, "F%d", 11, 20);
  for (int m = 1; m <= 4; ++m) {
    const int key = 46 + m;  // 47 .. 50
    const bool withEa = m % 2 == 1;
    for (const char* base : {"Speed", "Torque", "SyncSp", "Slip", "Pm", "RngSpd", "RngTrq"}) {
      r.push_back({key, QString::fromLatin1(base) + QString::number(m), -1, 0, 0});
    }
    if (withEa) {
      r.push_back({key, QStringLiteral("EaM%1U").arg(m), -1, 0, 0});
      r.push_back({key, QStringLiteral("EaM%1I").arg(m), -1, 0, 0});
    }
  }
  AddNumbered(r, 52, "Aux%d", 1, 4);
  AddNumbered(r, 52, "RngAux%d", 1, 4);
  AddNumbered(r, 53, "Aux%d", 5, 8);
  AddNumbered(r, 53, "RngAux%d", 5, 8);
  AddGroups(r, {{55, {"TSDate", "TSTime", "TSSubsec"}}});
  return r;
}

// The QX7300 family's numeric function list spells some functions apart
// from the tree's names.
QString QX7300ListName(const QString& name) {
  static const std::map<QString, QString> aliases = {
      {QStringLiteral("PF"), QString::fromUtf8("λ")}, {QStringLiteral("Phi"), QString::fromUtf8("φ")},
      {QStringLiteral("WPp"), QStringLiteral("WP+")}, {QStringLiteral("WPm"), QStringLiteral("WP-")},
      {QStringLiteral("qp"), QStringLiteral("q+")},   {QStringLiteral("qm"), QStringLiteral("q-")},
  };
  const auto it = aliases.find(name);
  return it == aliases.end() ? name : it->second;
}

// Function number, element and order flags from the numeric function list
// registered for the table. A function that takes an element is measured
// per element and per sigma group; one that takes an order applies to
// every entry of the order list. Tree 1 (the QX7300 family's) spells some
// names apart from its list.
void ResolveFunctions(int tree, const models::FunctionList& list, std::vector<FunctionGroupRow>& rows) {
  for (FunctionGroupRow& row : rows) {
    const QString name = tree == 1 ? QX7300ListName(row.name) : row.name;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].name != name) continue;
      row.function = static_cast<int>(i);
      if (list[i].takesElement) row.elementFlags = 0x3;
      if (list[i].takesOrder) row.orderFlags = 0xF000F;
      break;
    }
  }
}

std::vector<FunctionGroupRow> MakeGroups(int tree) {
  switch (tree) {
    case 0: return MakeGroups0();
    case 1: return MakeGroups1();
    case 2: return MakeGroups2();
    case 3: return MakeGroups3();
    default: return MakeGroups4();
  }
}

// The tree of a function table: the five families' own, and the base tree
// (3) for any other table whose driver registered a function list; -1: none.
int TreeOf(int tableIndex) {
  if (tableIndex >= 0 && tableIndex < kFamilies) return tableIndex;
  return models::FunctionListOf(tableIndex) ? 3 : -1;
}

// The summary (parent row kind, bit) a completely selected set row sets.
bool SummaryOf(int kind, int* parent, int* bit) {
  struct Range {
    int first, last, parent;
  };
  static const Range ranges[] = {{9, 18, 8},   {20, 29, 19}, {35, 37, 34}, {39, 41, 38},
                                 {43, 45, 42}, {47, 50, 46}, {52, 53, 51}, {55, 55, 54}};
  for (const Range& r : ranges) {
    if (kind >= r.first && kind <= r.last) {
      *parent = r.parent;
      *bit = kind - r.first;
      return true;
    }
  }
  return false;
}

int FullWord(int columns) { return columns >= 31 ? -1 : (1 << columns) - 1; }

// The image of a check-box row: unchecked, checked (bits 1..m all set; with
// m 0 bit 0), or partly checked.
int ImageOf(int word, int m) {
  if (word == 0) return 1;
  const int all = m <= 0 ? 1 : (FullWord(m) << 1);
  return (word & all) == all ? 2 : 3;
}

}  // namespace

const std::vector<NumericItemRow>& ItemRowTable(int tableIndex) {
  static const std::array<std::vector<NumericItemRow>, kFamilies> tables = MakeRowTables();
  static const std::vector<NumericItemRow> none;
  const int tree = TreeOf(tableIndex);
  return tree >= 0 ? tables[static_cast<std::size_t>(tree)] : none;
}

const std::vector<FunctionGroupRow>& FunctionGroupTable(int tableIndex) {
  static std::mutex lock;
  static std::map<int, std::vector<FunctionGroupRow>> resolved, unresolved;
  static const std::vector<FunctionGroupRow> none;
  const int tree = TreeOf(tableIndex);
  if (tree < 0) return none;
  std::lock_guard guard(lock);
  if (const auto it = resolved.find(tableIndex); it != resolved.end()) return it->second;
  std::vector<FunctionGroupRow> rows = MakeGroups(tree);
  const std::shared_ptr<const models::FunctionList> list = models::FunctionListOf(tableIndex);
  // Before the driver registers its list the rows are not measurable; they
  // are resolved once it has.
  if (!list) return unresolved.try_emplace(tableIndex, std::move(rows)).first->second;
  ResolveFunctions(tree, *list, rows);
  return resolved.emplace(tableIndex, std::move(rows)).first->second;
}

bool IsSetRowKind(int kind) {
  return (kind >= 9 && kind <= 18) || (kind >= 20 && kind <= 29) || (kind >= 35 && kind <= 37) ||
         (kind >= 39 && kind <= 41) || (kind >= 43 && kind <= 45) || (kind >= 47 && kind <= 50) || kind == 52 ||
         kind == 53 || kind == 55;
}

void SetSubString(QString& text, const QString& value, int index) {
  const QStringList fields = text.split(QLatin1Char(';'));
  QString rebuilt;
  for (int i = 0; i < fields.size(); ++i) {
    if (!rebuilt.isEmpty()) rebuilt += QLatin1Char(';');
    rebuilt += i == index ? value : fields[i];
  }
  text = rebuilt;
}

// ---- NumericItemSelection -------------------------------------------------------

NumericItemSelection::NumericItemSelection(const CEquipment* model) : model_(model) {
  if (!model_) return;
  tableIndex_ = model_->GetFunctionTableIndex();
  elementCount_ = model_->GetElementCount();
  if (model_->IsHarmonicsEnable()) options_ |= kOptHarmonics;
  if (model_->IsDeltaEnable()) options_ |= kOptDelta;
  if (model_->IsMotorEnable()) options_ |= kOptMotor;
  if (model_->IsAuxEnable()) options_ |= kOptAux;
  if (model_->IsMotorEnable2()) options_ |= kOptMotor2;
  model_->GetOrderNameList(orderList_, true);
}

QString NumericItemSelection::orderEntry(int index) const {
  return index >= 0 && index < orderList_.size() ? orderList_[index] : QString();
}

QString NumericItemSelection::BuildFunctionColumns(int groupKey) const {
  QString out;
  if (!model_) {
    LogMissingModel("BuildFunctionColumns");
    return out;
  }
  for (const FunctionGroupRow& row : FunctionGroupTable(tableIndex_)) {
    if (row.groupKey != groupKey) continue;
    if (row.name == QLatin1String("FreqPLL2") && !model_->IsDualHarmonicsEnable()) continue;
    if (model_->IsMotorFunctionName(row.name) && !model_->IsMotorHarmonicsEnable()) continue;
    out += QLatin1Char(';') + row.name;
  }
  return out;
}

QString NumericItemSelection::BuildRowText(int rowIndex) const {
  if (!model_) {
    LogMissingModel("BuildRowText");
    return QString();
  }
  const std::vector<NumericItemRow>& table = ItemRowTable(tableIndex_);
  if (rowIndex < 0 || rowIndex >= static_cast<int>(table.size())) return QString();
  const NumericItemRow& row = table[rowIndex];
  const int k = row.kind;
  const bool harm = options_ & kOptHarmonics, delta = options_ & kOptDelta, motor = options_ & kOptMotor,
             aux = options_ & kOptAux, motor2 = options_ & kOptMotor2;
  const QString label = GetLangText(4, row.labelId);
  QString columns;
  if (k == 1) {
    return QString();  // the equipment IDs are never shown
  } else if (k == 2 || k == 8 || k == 42 || k == 54 || (k >= 30 && k <= 33)) {
  } else if (k == 3) {
    for (int i = 1; i <= elementCount_; ++i) columns += QStringLiteral(";Element%1").arg(model_->ElementToDisplay(i));
  } else if (k == 4) {
    if (elementCount_ < 2) return QString();
    columns += QStringLiteral(";SigmaA");
    if (elementCount_ >= 4) columns += QStringLiteral(";SigmaB");
    if (elementCount_ >= 6) columns += QStringLiteral(";SigmaC");
  } else if (k == 5 || k == 19) {
    if (!harm) return QString();
  } else if (k == 6 || k == 7) {
    if (!harm) return QString();
    columns = QLatin1Char(';') + orderEntry(k == 6 ? startIndex_ : endIndex_);
  } else if ((k >= 9 && k <= 18) || (k >= 43 && k <= 45) || k == 55) {
    columns = BuildFunctionColumns(k);
  } else if (k >= 20 && k <= 29) {
    if (!harm) return QString();
    columns = BuildFunctionColumns(k);
  } else if (k == 34) {
    if (motor) return GetLangText(4, 608);
    if (aux) return GetLangText(4, 609);
    return QString();
  } else if (k >= 35 && k <= 37) {
    if (motor) {
      columns = BuildFunctionColumns(k - 4);
    } else if (aux) {
      columns = BuildFunctionColumns(k);
    } else {
      return QString();
    }
  } else if (k == 38) {
    if (!delta) return QString();
  } else if (k >= 39 && k <= 41) {
    if (!delta) return QString();
    columns = BuildFunctionColumns(k);
  } else if (k == 46) {
    return motor ? GetLangText(4, 608) : QString();
  } else if (k == 51) {
    return motor ? GetLangText(4, 609) : QString();
  } else if (k == 47 || k == 48 || k == 52) {
    if (!motor) return QString();
    columns = BuildFunctionColumns(k);
  } else if (k == 49 || k == 50 || k == 53) {
    if (!motor2) return QString();
    columns = BuildFunctionColumns(k);
  } else {
    return QString();
  }
  return label + columns;
}

void NumericItemSelection::Load(NumericViewSetting& record) {
  if (!model_) {
    LogMissingModel("getParam");
    return;
  }
  std::map<int, int> summary;  // parent kind -> completely selected children
  int word = 0;                // the next FuctionColum word
  for (const NumericItemRow& row : ItemRowTable(tableIndex_)) {
    const int k = row.kind;
    if (k == 1) continue;
    if (IsSetRowKind(k)) {
      const int at = word++;
      if (at >= kWords) continue;
      int full = FullWord(row.columns);
      if (k >= 35 && k <= 37) {
        if (options_ & kOptMotor) {
        } else if (options_ & kOptAux) {
          full = 3;
        } else {
          continue;
        }
      }
      if ((k == 47 || k == 48 || k == 52) && !(options_ & kOptMotor)) continue;
      if ((k == 49 || k == 50 || k == 53) && !(options_ & kOptMotor2)) continue;
      int w = record.FuctionColum[at];
      if (w == -1) record.FuctionColum[at] = w = full;
      selection_.emplace(k, static_cast<int>(static_cast<unsigned>(w) << 1) | (w == full ? 1 : 0));
      int parent = 0, bit = 0;
      if (w == full && SummaryOf(k, &parent, &bit)) summary[parent] |= 1 << bit;
    } else if (k == 3 || (k == 4 && elementCount_ != 1)) {
      const int n = k == 3 ? elementCount_ : elementCount_ / 2;
      const int full = FullWord(n);
      int& field = k == 3 ? record.Element : record.Sigmat;
      if (field == -1) field = full;
      const int v = field & full;
      selection_.emplace(k, (v << 1) | (v == full ? 1 : 0));
      if (v == full) summary[2] |= k == 3 ? 1 : 2;
    }
  }
  for (int parent : {8, 19, 34, 38, 54, 42, 2, 46, 51}) selection_.emplace(parent, summary[parent] << 1);
  startPosition_ = record.StartPosition;
  startIndex_ = record.StartOrder;
  endIndex_ = record.EndOrder;
}

void NumericItemSelection::StoreSelection(NumericViewSetting& record) const {
  const auto wordOf = [this](int kind) {
    const auto it = selection_.find(kind);
    return it == selection_.end() ? 0 : it->second;
  };
  int word = 0;
  for (const NumericItemRow& row : ItemRowTable(tableIndex_)) {
    const int k = row.kind;
    if (k == 1) continue;
    if (IsSetRowKind(k)) {
      if (word < kWords) record.FuctionColum[word] = wordOf(k) >> 1;
      ++word;
    } else if (k == 3) {
      record.Element = wordOf(3) >> 1;
    } else if (k == 4) {
      record.Sigmat = wordOf(4) >> 1;
    }
  }
  record.ElementMode = (wordOf(3) & 1) && (wordOf(4) & 1) ? 0 : 1;
  record.QXIDMode = ~wordOf(1) & 1;
}

bool NumericItemSelection::Store(NumericViewSetting& record, int startPosition, int maxNumericItems, bool modified) {
  if (!model_) {
    LogMissingModel("setParam");
    return false;
  }
  StoreSelection(record);
  int largest = 12;
  for (int count : {12, 24, 48, 200, 900}) {
    if (count <= maxNumericItems) largest = count;
  }
  startPosition_ = startPosition;
  if (startPosition >= 1 && startPosition <= largest) {
    record.StartPosition = startPosition;
    record.StartOrder = startIndex_;
    record.EndOrder = endIndex_;
    record.OrderMode = 1;
    if (modified) record.ChangeFlags |= 2;
    return true;
  }
  QString text = GetLangText(17, 1002);  // "Please input a value from %s to %s."
  for (const QString& bound : {QStringLiteral("1"), QString::number(largest)}) {
    const int at = text.indexOf(QLatin1String("%s"));
    if (at >= 0) text.replace(at, 2, bound);
  }
  ShowMessageBox(text, fw::MB_OK | fw::MB_ICONERROR);
  return false;
}

int NumericItemSelection::columnCount(const NumericItemRow& row) const {
  switch (row.kind) {
    case 2: return elementCount_ == 1 ? 0 : 2;
    case 3: return elementCount_;
    case 4: return elementCount_ / 2;
    case 35: return (options_ & kOptMotor) ? row.columns : (options_ & kOptAux) ? 2 : row.columns;
    case 46: return (options_ & kOptMotor2) ? row.columns : 2;
    case 51: return (options_ & kOptMotor2) ? row.columns : 1;
    default: return row.columns;
  }
}

std::vector<NumericTreeItem> NumericItemSelection::CreateItems() const {
  std::vector<NumericTreeItem> items;
  if (!model_) {
    LogMissingModel("CreateNumericItem");
    return items;
  }
  std::array<int, 3> lastOfLevel = {-1, -1, -1};
  const std::vector<NumericItemRow>& table = ItemRowTable(tableIndex_);
  for (int r = 0; r < static_cast<int>(table.size()); ++r) {
    const NumericItemRow& row = table[r];
    if (row.kind == 1) continue;
    const QString text = BuildRowText(r);
    if (text.isEmpty()) continue;
    const int level = row.level < 0 ? 0 : row.level > 2 ? 2 : row.level;
    NumericTreeItem item;
    item.row = r;
    item.kind = row.kind;
    item.level = level;
    item.parent = level == 0 ? -1 : lastOfLevel[level - 1];
    item.text = text;
    if (row.checkKind == CheckBoxes) {
      const int n = columnCount(row);
      const auto it = selection_.find(row.kind);
      int word = (it == selection_.end() ? 0 : it->second) & 0xFFFF;
      if (row.kind == 2 && elementCount_ == 1) word |= 1;
      item.data = (1u << 28) | (static_cast<std::uint32_t>(row.kind & 0xFF) << 20) |
                  (static_cast<std::uint32_t>(n & 0xF) << 16) | static_cast<std::uint32_t>(word);
      const int m = row.kind == 2 ? (elementCount_ == 1 ? 1 : 2) : n;
      item.image = ImageOf(word, m);
    } else {
      item.data = static_cast<std::uint32_t>(row.checkKind & 0xF) << 28;
    }
    lastOfLevel[level] = static_cast<int>(items.size());
    items.push_back(item);
  }
  return items;
}

QString NumericItemSelection::ChooseOrder(const QString& itemText) {
  const int cut = itemText.indexOf(QLatin1Char(';'));
  if (cut < 0) return QString();
  const QString label = itemText.left(cut);
  const QString value = itemText.mid(cut + 1);
  int kind = 0;
  for (const NumericItemRow& row : ItemRowTable(tableIndex_)) {
    if (row.kind == 1) continue;
    if (GetLangText(4, row.labelId) == label) {
      kind = row.kind;
      break;
    }
  }
  if (kind != 6 && kind != 7) return QString();
  const int found = static_cast<int>(orderList_.indexOf(value));
  if (found < 0) return QString();
  (kind == 6 ? startIndex_ : endIndex_) = found;
  if (startIndex_ > endIndex_) {
    if (kind == 6) {
      endIndex_ = startIndex_;
    } else {
      startIndex_ = endIndex_;
    }
  }
  const int other = kind == 6 ? 7 : 6;
  return QStringLiteral("%1;%2").arg(GetLangText(4, other == 6 ? 602 : 603),
                                     orderEntry(other == 6 ? startIndex_ : endIndex_));
}

}  // namespace numitems
