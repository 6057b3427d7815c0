#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The QX7300's measurement-function lists and the lookups over them. The
// position of a row in its list is the function number that the item codec
// and the setting groups store.
//
// List kinds: 0 the numeric functions (121 rows), 1 the trend/list items
// (8 rows), 2 the 14 harmonic-list item names (no rows), 3 the harmonic-list
// functions (17 rows), 4 the D/A output and display functions (119 rows),
// 5 the event functions (111 rows, with their setup function codes).
namespace qx7300 {

// Option bits of a row: a row is available when every option it names is
// installed.
constexpr int kOptBasic = 0x20;
constexpr int kOptHarmonics = 0x40;
constexpr int kOptDelta = 0x80;
constexpr int kOptMotor = 0x2000000;
constexpr int kOptAux = 0x4000000;
constexpr int kOptDualHarmonics = 0x8000000;
// Row flags: the function takes an element (1), a harmonic order (0x100).
constexpr int kTakesElement = 0x1;
constexpr int kTakesOrder = 0x100;

// The installed options that decide which functions are available.
struct Options {
  bool harmonics = false;       // G5 or G6
  bool dualHarmonics = false;   // G6
  bool delta = false;
  bool motor = false;
  bool aux = false;
};
bool IsAvailable(int optionBits, const Options& options);

struct FunctionRow {
  QString name;        // display name
  QString token;       // command token
  QString unit;
  int flags = 0;       // kTakesElement, kTakesOrder (list 3: none)
  int options = 0;     // option bits (list 3: its attributes)
  int itemNumber = 0;  // list 5: the setup function code
};

// The rows of a list kind; list 2 and unknown kinds have none.
const std::vector<FunctionRow>& FunctionList(int kind);
// The 14 harmonic-list item names of list 2 and their units.
const QStringList& HarmonicListNames();
const QStringList& HarmonicListUnits();

// Index of the row whose display name equals `name` exactly. Kind 0: among
// available rows (harmonic rows only with `harmonicOnly`); kinds 1 and 3:
// every row; kind 4: the count of available rows before the match (with
// `harmonicOnly` the other rows are counted but not compared). -1 when none
// and for other kinds.
int FindFunctionIndex(QString name, int kind, bool harmonicOnly, const Options& options);

// The command token (tokenFlag) or display name of a function of a list
// kind. *noElement (when given) is set when the function takes no element
// (kinds 0, 1, 4, 5: the row's flags have no element bit; kind 3: attribute
// bit 19) and left alone otherwise. A function outside its list, an
// unavailable row or another kind gives the empty text.
QString GetFunctionToken(int function, int kind, bool* noElement, bool tokenFlag,
                         const Options& options);

// The function with the command token, compared exactly: as FindFunctionIndex
// for kinds 0, 1, 3 and 4; kind 5 answers the row's setup function code.
int FindFunctionByToken(QString token, int kind, bool harmonicOnly, const Options& options);

// List 0: Urms, Irms, P, S, Q, lambda, phi become U(k) .. Phi(k); anything
// else unchanged.
int ToHarmonicFunction(int function, int kind);

// The setup-block function code (0 to 150) of a function of list kind 0 or
// 4, by its display name; no function and one this model does not have
// have the empty name, code 0; -1 when the name is not in the code table
// and for other kinds.
int GetSetupFunctionCode(int function, int kind, const Options& options);
// The display name a setup function code stands for (list kind 0 or 4
// names); empty for an unused code or one outside 0 to 150.
QString SetupFunctionName(int code, int kind);
constexpr int kSetupFunctionCodes = 151;

// List 0 row whose display name equals `name` ignoring case, 0 when none.
int GetFunctionIndexByName(const QString& name);
// Option bits of list 0 row `row`; 0 outside the list.
int GetFunctionOptionBits(int row);
// "EaU" or "EaI" ignoring case: the rows that need motor and harmonics.
bool IsMotorFunctionName(const QString& name);

// Harmonic summary names "Uthd" .. "FreqPLL2" (12): position ignoring case,
// 0 when absent; the name at a position, empty outside 0 to 11.
int GetHarmFunctionIndex(const QString& name);
QString GetHarmFunctionName(int index);
// Basic function names "U" .. "Phdf" (17); empty outside 0 to 16.
QString GetBasicFunctionName(int index);

}  // namespace qx7300
