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

// One row of the tree, in tree order.
struct NumericTreeRow {
  int kind = 0;       // row kind (1 equipment IDs, 2 element parent, 3 elements, 4 sigma groups, ...)
  int columns = 0;    // check columns of a set row; summarised children of a parent row
  int level = 0;      // 0 top level, 1 child, 2 grandchild
  int checkKind = 0;  // 0 label, 1 check boxes, 2 number, 3 harmonic order choice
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

// The rows every tree starts with: the equipment IDs, the element parent.
inline constexpr NumericTreeRow kEquipmentIds = {1, 4, 0, 1, 604};
inline constexpr NumericTreeRow kElementParent = {2, 2, 0, 1, 600};
// The harmonic order rows: the "Order" label, its "Start" and "End" choices.
inline constexpr NumericTreeRow kOrderLabel = {5, 6, 1, 0, 601};
inline constexpr NumericTreeRow kOrderStart = {6, 6, 2, 3, 602};
inline constexpr NumericTreeRow kOrderEnd = {7, 6, 2, 3, 603};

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
Group Voltage();         // 9: "Urms" ... "CfU"
Group Current();         // 10: "Irms" ... "CfI"
Group Peaks();           // 11: the six peaks
Group Integration();     // 14: "Time", "WP" ... "WQ"
Group HarmonicPhases();  // 21: "Phi(k)" ... "Phdf(k)"
// The harmonic sets 20 to 25 of the large trees.
void AddHarmonics(std::vector<NumericTreeFunction>& functions);
// The delta computation set 39 of the large trees.
void AddDelta(std::vector<NumericTreeFunction>& functions);

}  // namespace tree

}  // namespace models
