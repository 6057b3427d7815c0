#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

// One row of a model's expression function table.
//
// kind: 'f' function, 'g' harmonic function, 'h' pulse function, 'F'
// whole-expression function, 'T' the time token, 'c' parenthesis, 0x40
// operator, ':' separator; 0 ends a table. Operators and separators have the
// code 0x2000 plus their character ("(" 0x2028, ")" 0x2029, "*" 0x202A, "+"
// 0x202B, "," 0x202C, "-" 0x202D, "/" 0x202F, blank 0x2020). A code with bit
// 8 set is a measurement function.
//
// argumentMask: bits 0 to 6 elements 1 to 7, bits 13 to 15 sigma groups A to
// C, bit 20 a mathematical function taking a parenthesised expression, bits
// 21 to 25 the harmonic orders allowed (total, 0, 1, 2, 3 and up), bit 27
// memory references allowed, bit 28 a memory number stands for a channel
// number; 0: the function takes an empty argument list "()".
//
// Rows are ordered so that the first row whose name starts a text is the
// longest match ("DELTAUSIGRMS" before "DELTAUSIG").
struct ExpressionFunctionRow {
  std::int16_t kind = 0;
  std::int16_t code = 0;
  std::int16_t nameLength = 0;  // 0: the length of `name`
  char name[18] = {};
  std::uint32_t argumentMask = 0;
  std::uint32_t argumentCount = 0;
};

// Checks the user-defined function expressions of an instrument before they
// are sent: it tokenizes an expression, checks its syntax and the placement
// of the filter, Hilbert and pulse-width functions, and answers 0 or an
// error code. A plain object, made on the stack for one check.
//
// Error codes: 2 constant number outside 1 to 5; 3 more than 16 numbers and
// constants; 8 a name that is not in the function table; 9 syntax error; 10
// a number above 3e30 in magnitude; 11 harmonic order or memory number out
// of range; 13 more than 15 measurement functions.
class ExpressionChecker {
 public:
  static constexpr int kMaxSlots = 20;
  static constexpr int kMaxText = 60;
  static constexpr int kMaxRows = 310;
  static constexpr int kMaxNumbers = 16;
  static constexpr int kMaxTokens = 60;

  // Feature flags (bit numbers).
  static constexpr std::uint32_t kElementOperands = 1u << 1;  // elements and sigmas stand alone
  static constexpr std::uint32_t kConstants = 1u << 2;        // K1 to K5
  static constexpr std::uint32_t kMemoryOperands = 1u << 11;  // memory references stand alone
  static constexpr std::uint32_t kSeveralArguments = 1u << 13;
  static constexpr std::uint32_t kSigmaLetters = 1u << 14;    // SA, SB, SC instead of E(n+1)...

  struct Token {
    std::int16_t kind = 0x2000;
    std::int16_t value = 0x2000;
    std::int16_t row = -1;  // the table row of a name token
  };

  struct FunctionUse {
    int code = 0;
    int element = 0;
    int order = 0;
  };

  // The settings. Initialize sets the defaults; a model overwrites them.
  int MaxOrder = 100;       // the largest harmonic order after "OR"
  int MaxMemory = 16;       // the largest memory number after "M"
  std::uint32_t Features = 0;
  int SlotCount = 20;       // expression slots, at most kMaxSlots
  int ElementCount = 4;
  int SigmaCount = 2;
  bool UpperCase = true;    // "a" to "z" are read as "A" to "Z"
  bool StripBlanks = true;  // blanks are dropped before tokenizing

  ExpressionChecker() { Initialize(); }

  // The defaults above; empties the function table and every slot.
  void Initialize();
  // Copies the rows up to the first row of kind 0 (at most kMaxRows). 0.
  int SetFunctionTable(const ExpressionFunctionRow* rows);
  int SetFunctionTable(const std::vector<ExpressionFunctionRow>& rows);

  // 0 when `text` is a valid expression for slot `index`, which then keeps
  // it (upper-cased, without blanks); -1 for an index of SlotCount or more,
  // a text longer than kMaxText or a failure without an error code;
  // otherwise the error code. A failed check changes no slot.
  int CheckExpression(unsigned index, const char* text);

  // 0 when an element or sigma token starts `text`: *length its characters,
  // *found the element number (sigma groups 14, 15, 16); else -1.
  int ScanElementToken(const char* text, int* length, int* found, bool sigmaLetters) const;
  // 0 when a constant "K<n>" or a number starts `text`: *length its
  // characters, *isConstant and *value what it is; else -1.
  int ScanNumberToken(const char* text, int* length, bool* isConstant, double* value) const;

  // What a slot holds.
  QByteArray Text(int index) const;
  int ErrorByte(int index) const;
  std::vector<Token> Tokens(int index) const;
  std::vector<FunctionUse> FunctionUses(int index) const;

 private:
  struct Slot {
    std::array<char, kMaxText + 1> text{};
    std::array<Token, kMaxText + 2> tokens{};
    int error = 0;
    std::array<int, kMaxNumbers> numberOwner{};  // 0 free, else the token position + 1
    std::array<double, kMaxNumbers> numbers{};
    std::array<double, 5> constants{};           // K1 to K5
    std::array<FunctionUse, 17> uses{};
    int useCount = 0;
  };

  bool CheckSlot(int index);
  int Tokenize(Slot& slot);
  bool CheckSyntax(int index, Slot& slot, std::vector<Token>& tokens);
  bool CheckPlacement(const std::vector<Token>& tokens) const;
  const ExpressionFunctionRow* RowOf(const Token& t) const;
  void RecordUse(Slot& slot, int code, int element, int order);

  std::vector<ExpressionFunctionRow> table_;
  std::array<Slot, kMaxSlots> slots_;
};
