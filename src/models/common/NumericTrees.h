#pragma once

#include <QString>

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

// The numeric view's "Item Setting" page of a function table (the model's
// CEquipment::GetFunctionTableIndex): the rows of its tree and its functions
// grouped into sets. Each driver registers the tree of its function table
// from its own folder with its tables (Register...Tables), next to the
// function list the tree's names are looked up in; the page asks the
// registry and knows no family.
namespace models {

// The kinds of the tree's rows. A set row owns check columns (one
// "FuctionColum" word of the view) named by the functions grouped under
// its kind; a parent row sums up its sets (bit i: its i-th set completely
// selected).
namespace rowkind {
constexpr int kEquipmentIds = 1;
constexpr int kElementParent = 2;  // parent of the elements and the sigma groups
constexpr int kElements = 3;
constexpr int kSigmaGroups = 4;
constexpr int kOrderLabel = 5;  // "Order", over its start and end
constexpr int kOrderStart = 6;
constexpr int kOrderEnd = 7;
constexpr int kNormal = 8;  // "Normal Function": the sets 9 to 18
constexpr int kNormalFirst = 9;
constexpr int kNormalLast = 18;
constexpr int kHarmonics = 19;  // "Harmonics Function": the sets 20 to 29
constexpr int kHarmonicsFirst = 20;
constexpr int kHarmonicsLast = 29;
constexpr int kLabelFirst = 30;  // label rows without columns
constexpr int kLabelLast = 33;
constexpr int kMotorAux = 34;  // "Motor" or "AUX", by the channels installed: the sets 35 to 37
constexpr int kMotorAuxFirst = 35;
constexpr int kMotorAuxLast = 37;
constexpr int kDelta = 38;  // "Delta Measure": the sets 39 to 41
constexpr int kDeltaFirst = 39;
constexpr int kDeltaLast = 41;
constexpr int kUser = 42;  // "User Function": the sets 43 to 45
constexpr int kUserFirst = 43;
constexpr int kUserLast = 45;
constexpr int kMotor = 46;  // "Motor": the sets of motor inputs 1-2 and 3-4
constexpr int kMotor12Set1 = 47;
constexpr int kMotor12Set2 = 48;
constexpr int kMotor34Set1 = 49;
constexpr int kMotor34Set2 = 50;
constexpr int kAux = 51;      // "AUX": the sets of the first and the second channels
constexpr int kAuxSet1 = 52;  // shown with motor inputs 1-2
constexpr int kAuxSet2 = 53;  // shown with motor inputs 3-4
constexpr int kTime = 54;     // "QX Time": its set
constexpr int kTimeSet = 55;

// The n-th set (from 1) of a parent row.
constexpr int NormalSet(int n) { return kNormalFirst + n - 1; }
constexpr int HarmonicsSet(int n) { return kHarmonicsFirst + n - 1; }
constexpr int MotorAuxSet(int n) { return kMotorAuxFirst + n - 1; }
constexpr int DeltaSet(int n) { return kDeltaFirst + n - 1; }
constexpr int UserSet(int n) { return kUserFirst + n - 1; }
// Motor sets 1 and 2 are of motor inputs 1-2, sets 3 and 4 of inputs 3-4.
constexpr int MotorSet(int n) { return kMotor12Set1 + n - 1; }
constexpr int AuxSet(int n) { return kAuxSet1 + n - 1; }
// A "Motor" or "AUX" set groups the AUX functions under its own kind and
// the motor functions it shows where a motor is installed four kinds below.
constexpr int MotorFunctionsOf(int motorAuxSet) { return motorAuxSet - 4; }

// A set's position (from 0) among its parent's sets; -1 for a kind that is
// not a set's.
constexpr int SetPosition(int kind) {
  const auto in = [kind](int first, int last) { return kind >= first && kind <= last; };
  if (in(kNormalFirst, kNormalLast)) return kind - kNormalFirst;
  if (in(kHarmonicsFirst, kHarmonicsLast)) return kind - kHarmonicsFirst;
  if (in(kMotorAuxFirst, kMotorAuxLast)) return kind - kMotorAuxFirst;
  if (in(kDeltaFirst, kDeltaLast)) return kind - kDeltaFirst;
  if (in(kUserFirst, kUserLast)) return kind - kUserFirst;
  if (in(kMotor12Set1, kMotor34Set2)) return kind - kMotor12Set1;
  if (in(kAuxSet1, kAuxSet2)) return kind - kAuxSet1;
  if (kind == kTimeSet) return 0;
  return -1;
}

}  // namespace rowkind

// What a row of the tree carries besides its text.
enum NumericCheckKind : int {
  kCheckPlain = 0,   // a label row (the "Order" row)
  kCheckBoxes = 1,   // a row with check boxes
  kCheckNumber = 2,  // a number editor
  kCheckOrder = 3,   // a harmonic order choice ("Start", "End")
};

// One row of the tree, in tree order.
struct NumericTreeRow {
  int kind = 0;       // row kind (rowkind)
  int columns = 0;    // check columns of a set row; summarised children of a parent row
  int level = 0;      // 0 top level, 1 child, 2 grandchild
  int checkKind = 0;  // NumericCheckKind
  int labelId = 0;    // language text (group 4) of the label
};

// One function of a set: the set row kind it belongs to and its name as the
// tree shows it.
struct NumericTreeFunction {
  int groupKey = 0;
  QString name;
};

struct NumericTree {
  std::vector<NumericTreeRow> rows;
  std::vector<NumericTreeFunction> functions;
  // Names the function list spells apart from the tree (tree name -> the
  // list's name); a name not here is the list's as it stands.
  std::map<QString, QString> listNames;
};

// Registers the tree of a function table; a later registration replaces it.
void RegisterNumericTree(int tableIndex, NumericTree tree);
// The tree of a function table: the registered one; for a table whose driver
// registered a function list and no tree of its own, the base tree; else null.
std::shared_ptr<const NumericTree> NumericTreeOf(int tableIndex);

// The base tree: the voltage, current, power, peak and integration sets and
// the harmonic sets, one level each.
NumericTree BaseNumericTree();

// Building blocks of the drivers' trees.
namespace tree {

// The rows' labels (language group 4).
enum Label : int {
  kElementLabel = 600,
  kOrderText = 601,
  kStartText = 602,
  kEndText = 603,
  kQxIdLabel = 604,
  kMotorLabel = 608,
  kAuxLabel = 609,
  kSigmaLabel = 610,
  kNormalLabel = 611,
  kHarmonicsLabel = 612,
  kDeltaLabel = 613,
  kUserLabel = 614,
  kTimeLabel = 615,
  kSet1Label = 616,  // "Set1"; "Set2" ... follow
};

// The rows every tree starts with: the equipment IDs, the element parent.
inline constexpr NumericTreeRow kEquipmentIds = {rowkind::kEquipmentIds, 4, 0, kCheckBoxes, kQxIdLabel};
inline constexpr NumericTreeRow kElementParent = {rowkind::kElementParent, 2, 0, kCheckBoxes, kElementLabel};
// The harmonic order rows: the "Order" label, its "Start" and "End" choices.
inline constexpr NumericTreeRow kOrderLabel = {rowkind::kOrderLabel, 6, 1, kCheckPlain, kOrderText};
inline constexpr NumericTreeRow kOrderStart = {rowkind::kOrderStart, 6, 2, kCheckOrder, kStartText};
inline constexpr NumericTreeRow kOrderEnd = {rowkind::kOrderEnd, 6, 2, kCheckOrder, kEndText};

// The element parent's children: the elements and the sigma groups, by
// their check columns.
constexpr NumericTreeRow Elements(int columns) { return {rowkind::kElements, columns, 1, kCheckBoxes, kElementLabel}; }
constexpr NumericTreeRow SigmaGroups(int columns) {
  return {rowkind::kSigmaGroups, columns, 1, kCheckBoxes, kSigmaLabel};
}
// The parent rows of the top level, by the number of sets they sum up.
constexpr NumericTreeRow NormalFunctions(int sets) { return {rowkind::kNormal, sets, 0, kCheckBoxes, kNormalLabel}; }
constexpr NumericTreeRow HarmonicsFunctions(int sets) {
  return {rowkind::kHarmonics, sets, 0, kCheckBoxes, kHarmonicsLabel};
}
constexpr NumericTreeRow DeltaMeasure(int sets) { return {rowkind::kDelta, sets, 0, kCheckBoxes, kDeltaLabel}; }
constexpr NumericTreeRow UserFunctions(int sets) { return {rowkind::kUser, sets, 0, kCheckBoxes, kUserLabel}; }
// "Motor" or "AUX" (the page names it by the channels installed; label is
// the family's default).
constexpr NumericTreeRow MotorOrAux(int sets, Label label) { return {rowkind::kMotorAux, sets, 0, kCheckBoxes, label}; }
constexpr NumericTreeRow Motors(int sets) { return {rowkind::kMotor, sets, 0, kCheckBoxes, kMotorLabel}; }
constexpr NumericTreeRow Auxes(int sets) { return {rowkind::kAux, sets, 0, kCheckBoxes, kAuxLabel}; }
constexpr NumericTreeRow QxTime(int sets) { return {rowkind::kTime, sets, 0, kCheckBoxes, kTimeLabel}; }
// A set row (a rowkind set's kind) with its check columns, labelled by its
// position under its parent ("Set1", "Set2", ...).
constexpr NumericTreeRow Set(int kind, int columns) {
  return {kind, columns, 1, kCheckBoxes, kSet1Label + rowkind::SetPosition(kind)};
}

struct Group {
  int key;
  std::vector<const char*> names;
};

// The functions of the groups, in order.
void AddGroups(std::vector<NumericTreeFunction>& functions, std::initializer_list<Group> groups);
// Functions named by `format` (one "%d" or "%02d") numbered from `from` to `to`.
void AddNumbered(std::vector<NumericTreeFunction>& functions, int key, const char* format, int from, int to);

// Sets several trees share (functions: the drivers build their trees while
// the program's globals are still being set up).
Group Voltage();         // normal set 1: "Urms" ... "CfU"
Group Current();         // normal set 2: "Irms" ... "CfI"
Group Peaks();           // normal set 3: the six peaks
Group Integration();     // normal set 6: "Time", "WP" ... "WQ"
Group HarmonicPhases();  // harmonics set 2: "Phi(k)" ... "Phdf(k)"
// The "Normal Function" branch at the end of rows: its parent row and its
// sets with their check columns in order.
void AddNormalRows(std::vector<NumericTreeRow>& rows, std::initializer_list<int> setColumns);
// The "Harmonics Function" branch at the end of rows: its parent row, the
// order rows, and its sets with their check columns in order.
void AddHarmonicRows(std::vector<NumericTreeRow>& rows, std::initializer_list<int> setColumns);
// The harmonic sets 1 to 6 of the large trees.
void AddHarmonics(std::vector<NumericTreeFunction>& functions);
// The delta computation set 1 of the large trees.
void AddDelta(std::vector<NumericTreeFunction>& functions);

}  // namespace tree

}  // namespace models
