/*
 * Turns a user-defined expression into tokens and decides whether an instrument slot may hold it.
 * CheckExpression puts the text into the slot and runs CheckSlot, which tokenizes it, walks the
 * tokens with a mask of what may come next, counts the filter functions and tests the placement on
 * a postfix ordering. A failure at any stage puts the saved slots back. The settings and the
 * function table steer the tokenizing, so they have to be in place before a check. Stored tokens
 * name their table row by index and make sense only with the table they were read with.
 */
#include "instrument/ExpressionChecker.h"

#include <cmath>
#include <cstring>

#include "framework/Numbers.h"

namespace {

// A default Token has this number as both kind and value, so a Token{} is an end marker.
constexpr std::int16_t kEnd = 0x2000;
constexpr std::int16_t kOperator = 0x40;
constexpr int kLeftParen = 0x2028;
constexpr int kRightParen = 0x2029;
constexpr int kComma = 0x202C;
constexpr int kBlank = 0x2020;
constexpr int kTimes = 0x202A;
constexpr int kDivide = 0x202F;

constexpr std::uint32_t kMathFunction = 1u << 20;
constexpr std::uint32_t kMemoryArgument = 1u << 27;
constexpr std::uint32_t kMemoryChannel = 1u << 28;

constexpr int kSigmaBase = 13;  // sigma A, B, C are element values 13, 14, 15

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsEnd(const ExpressionChecker::Token& t) { return t.kind == kEnd && t.value == kEnd; }
// The kind is tested too, because operand tokens keep indexes and harmonic orders in the same
// value field.
bool IsCode(const ExpressionChecker::Token& t, int code) {
  return (t.kind == 'c' || t.kind == ':' || t.kind == kOperator) && t.value == code;
}

// The expected-token mask of the syntax check.
enum : unsigned {
  kExpectNumber = 1,
  kExpectName = 2,
  kExpectOpen = 4,
  kExpectWhole = 8,
  kExpectOperator = 16,
  kExpectClose = 32,
  kExpectComma = 64,
  kExpectEnd = 128,
};
// With these two masks "2-3" passes, while "-3" and "2*-3" are refused: an operator has to follow
// an operand, so there is no sign in front of a number.
constexpr unsigned kAfterOperand = kExpectOperator | kExpectClose | kExpectComma | kExpectEnd;
constexpr unsigned kAfterOperator = kExpectNumber | kExpectName | kExpectOpen;

bool IsOperand(const ExpressionChecker::Token& t) {
  switch (t.kind) {
    case 'k': case 'K': case 'd': case 'M': case 'x': case 'T':
      return true;
    default:
      return false;
  }
}

bool IsFunction(const ExpressionChecker::Token& t) {
  return t.kind == 'f' || t.kind == 'g' || t.kind == 'h' || t.kind == 'F';
}

// Functions rank highest, so CheckPlacement moves a function to the output before the operator
// that follows its argument list.
int Precedence(const ExpressionChecker::Token& t) {
  if (IsFunction(t)) return 3;
  if (t.value == kTimes || t.value == kDivide) return 2;
  return 1;
}

// Reads "digits" at text; *count digits, the value capped so it cannot overflow.
long DigitsAt(const char* text, int* count) {
  long v = 0;
  int n = 0;
  while (IsDigit(text[n])) {
    // Digits past the cap are counted but not added: the value stays at 999999999 or less, and the
    // token still covers the whole run.
    if (v < 100000000) v = v * 10 + (text[n] - '0');
    ++n;
  }
  *count = n;
  return v;
}

}  // namespace

// Empties the table as well, so a model's settings and its SetFunctionTable call have to come
// after this.
void ExpressionChecker::Initialize() {
  MaxOrder = 100;
  MaxMemory = 16;
  Features = 0;
  SlotCount = kMaxSlots;
  ElementCount = 4;
  SigmaCount = 2;
  UpperCase = true;
  StripBlanks = true;
  table_.clear();
  slots_ = {};
}

// Without a row of kind 0 the array must hold at least kMaxRows rows. Operators, parentheses and
// commas are table rows too, so after a null pointer even "1+2" ends with error 8 at the plus.
int ExpressionChecker::SetFunctionTable(const ExpressionFunctionRow* rows) {
  table_.clear();
  for (int i = 0; rows && i < kMaxRows && rows[i].kind != 0; ++i) table_.push_back(rows[i]);
  return 0;
}

int ExpressionChecker::SetFunctionTable(const std::vector<ExpressionFunctionRow>& rows) {
  table_.clear();
  for (const ExpressionFunctionRow& row : rows) {
    if (row.kind == 0 || static_cast<int>(table_.size()) >= kMaxRows) break;
    table_.push_back(row);
  }
  return 0;
}

int ExpressionChecker::CheckExpression(unsigned index, const char* text) {
  const int slotCount = std::min(std::max(SlotCount, 0), kMaxSlots);
  if (index >= static_cast<unsigned>(slotCount)) return -1;
  if (!text || std::strlen(text) > static_cast<std::size_t>(kMaxText)) return -1;
  // CheckSlot works in the slot itself, so this copy is what lets a failed check leave the earlier
  // expression in place.
  const std::array<Slot, kMaxSlots> saved = slots_;
  Slot& slot = slots_[index];
  slot.text = {};
  // At most 60 characters go into the 61 zeroed ones, which leaves the terminating zero that
  // Tokenize stops at.
  std::memcpy(slot.text.data(), text, std::strlen(text));
  if (CheckSlot(static_cast<int>(index))) return 0;
  // Read before the restore, since slot refers into slots_ and would then show the old error.
  const int error = slot.error;
  slots_ = saved;
  return error != 0 ? error : -1;
}

bool ExpressionChecker::CheckSlot(int index) {
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  slot.numberOwner = {};
  slot.numbers = {};
  slot.uses = {};
  slot.useCount = 0;
  slot.tokens.fill(Token{});
  slot.error = Tokenize(slot);
  if (slot.error != 0) return false;

  std::vector<Token> tokens;
  for (const Token& t : slot.tokens) {
    // Blank tokens are left out for the checks only. slot.tokens keeps them, and numberOwner
    // counts positions in that full list.
    if (t.kind == ':' && t.value == kBlank) continue;
    tokens.push_back(t);
    if (IsEnd(t)) break;
  }
  if (tokens.empty() || !IsEnd(tokens.back())) tokens.push_back(Token{});

  bool ok = CheckSyntax(index, slot, tokens);
  if (ok) {
    int filters = 0;
    for (const Token& t : tokens) {
      // RowOf limits the count to names from the table; an operand has row -1, whatever its value.
      if (RowOf(t) && (t.value == 0x20E0 || t.value == 0x20E1 || t.value == 0x20D4)) ++filters;
    }
    ok = filters <= 2;
  }
  if (ok) ok = CheckPlacement(tokens);
  if (!ok) slot.error = 9;
  return ok;
}

int ExpressionChecker::ScanNumberToken(const char* text, int* length, bool* isConstant, double* value) const {
  // "K12" is read as one constant of value 12, which Tokenize refuses with error 2. "K0" is no
  // constant and goes on to the name search.
  if (text[0] == 'K' && text[1] >= '1' && text[1] <= '9') {
    int n = 0;
    const long k = DigitsAt(text + 1, &n);
    *length = 1 + n;
    *isConstant = true;
    *value = static_cast<double>(k);
    return 0;
  }
  int p = 0;
  int mantissaDigits = 0;
  while (IsDigit(text[p])) ++p, ++mantissaDigits;
  if (text[p] == '.') {
    ++p;
    while (IsDigit(text[p])) ++p, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return -1;
  if (text[p] == 'E') {
    int q = p + 1;
    if (text[q] == '+' || text[q] == '-') ++q;
    // At most two exponent digits are taken: "1E100" gives 1E10 and then a separate number 0,
    // which the syntax check refuses. An E without digits is left for the next token, so "2E" ends
    // after the 2.
    int digits = 0;
    while (digits < 2 && IsDigit(text[q + digits])) ++digits;
    if (digits > 0) p = q + digits;
  }
  *length = p;
  *isConstant = false;
  *value = fw::atof(QByteArray(text, p));
  return 0;
}

int ExpressionChecker::ScanElementToken(const char* text, int* length, int* found, bool sigmaLetters) const {
  const int elements = std::max(ElementCount, 0);
  const int sigmas = std::min(std::max(SigmaCount, 0), 3);
  // The candidates from the last to the first; the first that starts the text wins.
  for (int s = sigmas; s >= 1; --s) {
    // With 4 elements and 2 sigma groups the names are E5 and E6, or SA and SB with sigmaLetters.
    // Group 1 is found as 14, which Tokenize stores as 13, its bit in argumentMask.
    const QByteArray token = sigmaLetters ? QByteArray("S") + char('A' + s - 1) : "E" + QByteArray::number(elements + s);
    if (std::strncmp(text, token.constData(), static_cast<std::size_t>(token.size())) == 0) {
      *length = static_cast<int>(token.size());
      *found = kSigmaBase + s;
      return 0;
    }
  }
  // Counting down matters from ten elements on, where E1 would otherwise match the start of "E10".
  for (int e = elements; e >= 1; --e) {
    const QByteArray token = "E" + QByteArray::number(e);
    if (std::strncmp(text, token.constData(), static_cast<std::size_t>(token.size())) == 0) {
      *length = static_cast<int>(token.size());
      *found = e;
      return 0;
    }
  }
  return -1;
}

int ExpressionChecker::Tokenize(Slot& slot) {
  // The text as the instrument reads it: upper case, without blanks.
  std::array<char, kMaxText + 1> clean{};
  int n = 0;
  for (int i = 0; i < kMaxText && slot.text[static_cast<std::size_t>(i)] != 0; ++i) {
    char c = slot.text[static_cast<std::size_t>(i)];
    // Blanks go before any token is read, so "1 2" becomes the number 12.
    if (StripBlanks && (c == ' ' || c == '\t')) continue;
    if (UpperCase && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    clean[static_cast<std::size_t>(n++)] = c;
  }
  slot.text = clean;

  const char* text = slot.text.data();
  int count = 0;
  int measurementFunctions = 0;
  int p = 0;
  while (text[p] != 0) {
    if (count >= kMaxText) return 9;
    Token t;
    int length = 0;
    bool isConstant = false;
    double value = 0.0;
    int found = 0;
    // The order of the tests decides between readings: numbers and constants, elements, harmonic
    // orders and memories are tried before the table, so a table name that starts like one of them
    // is not reached.
    if (ScanNumberToken(text + p, &length, &isConstant, &value) == 0) {
      if (isConstant && (value < 1 || value > 5)) return 2;
      if (!isConstant && std::fabs(value) > 3e30) return 10;
      int free = -1;
      for (int i = 0; i < kMaxNumbers && free < 0; ++i) {
        if (slot.numberOwner[static_cast<std::size_t>(i)] == 0) free = i;
      }
      if (free < 0) return 3;
      // Stored as position plus one, because 0 marks a free entry. Constants take an entry as
      // well, so a 17th number or constant gives error 3.
      slot.numberOwner[static_cast<std::size_t>(free)] = count + 1;
      slot.numbers[static_cast<std::size_t>(free)] = isConstant ? 0.0 : value;
      t.kind = isConstant ? 'K' : 'k';
      // The third number of an expression sits in entry 2 and gets the value 18; K3 gets the value
      // 2.
      t.value = static_cast<std::int16_t>(isConstant ? static_cast<int>(value) - 1 : free + 16);
    } else if (ScanElementToken(text + p, &length, &found, (Features & kSigmaLetters) != 0) == 0) {
      t.kind = 'd';
      t.value = static_cast<std::int16_t>(found - 1);
    } else if (text[p] == 'O' && text[p + 1] == 'R' && (IsDigit(text[p + 2]) || text[p + 2] == 'T')) {
      if (text[p + 2] == 'T') {
        length = 3;
        t.value = -1;
      } else {
        int digits = 0;
        const long order = DigitsAt(text + p + 2, &digits);
        if (order > MaxOrder) return 11;
        length = 2 + digits;
        t.value = static_cast<std::int16_t>(order);
      }
      t.kind = 'x';
    } else if (text[p] == 'M' && IsDigit(text[p + 1])) {
      int digits = 0;
      const long number = DigitsAt(text + p + 1, &digits);
      if (number < 1 || number > MaxMemory) return 11;
      length = 1 + digits;
      t.kind = 'M';
      // Memory numbers are kept from zero, which makes them comparable with slot indexes in
      // CheckSyntax.
      t.value = static_cast<std::int16_t>(number - 1);
    } else {
      int row = -1;
      for (std::size_t r = 0; r < table_.size() && row < 0; ++r) {
        const ExpressionFunctionRow& f = table_[r];
        // A name may fill all 18 characters without a terminating zero, so the length is bounded
        // by the field.
        const int len = f.nameLength > 0 ? std::min<int>(f.nameLength, sizeof f.name)
                                         : static_cast<int>(strnlen(f.name, sizeof f.name));
        if (len > 0 && std::strncmp(text + p, f.name, static_cast<std::size_t>(len)) == 0) {
          row = static_cast<int>(r);
          length = len;
        }
      }
      if (row < 0) return 8;
      const ExpressionFunctionRow& f = table_[static_cast<std::size_t>(row)];
      t.kind = f.kind;
      t.value = f.code;
      t.row = static_cast<std::int16_t>(row);
      if ((f.code & 0x100) != 0 && ++measurementFunctions > 15) return 13;
    }
    slot.tokens[static_cast<std::size_t>(count++)] = t;
    p += length;
  }
  // A token takes at least one character, so there are at most 60, and the array of kMaxText + 2
  // has room for this marker.
  slot.tokens[static_cast<std::size_t>(count)] = Token{};
  return 0;
}

const ExpressionFunctionRow* ExpressionChecker::RowOf(const Token& t) const {
  if (t.row < 0 || t.row >= static_cast<int>(table_.size())) return nullptr;
  return &table_[static_cast<std::size_t>(t.row)];
}

void ExpressionChecker::RecordUse(Slot& slot, int code, int element, int order) {
  // Uses beyond the array's 17 entries are dropped without failing the check.
  if (slot.useCount >= static_cast<int>(slot.uses.size())) return;
  slot.uses[static_cast<std::size_t>(slot.useCount++)] = FunctionUse{code, element, order};
}

bool ExpressionChecker::CheckSyntax(int index, Slot& slot, std::vector<Token>& tokens) {
  if (static_cast<int>(tokens.size()) - 1 > kMaxTokens) return false;
  std::vector<bool> groups;  // one entry per open "(": true for a function's argument list
  unsigned expect = kExpectNumber | kExpectName | kExpectOpen | kExpectWhole;
  bool operand = false;
  const std::size_t n = tokens.size();
  // Looking ahead past the end gives the end marker, which matches no expected kind, so the
  // function cases can read up to seven tokens on without a length test.
  auto at = [&](std::size_t i) -> const Token& { return tokens[std::min(i, n - 1)]; };

  for (std::size_t i = 0; i < n; ++i) {
    const Token& t = tokens[i];
    if (IsEnd(t)) return groups.empty() && operand && (expect & kExpectEnd) != 0;
    const ExpressionFunctionRow* row = RowOf(t);
    const std::uint32_t mask = row ? row->argumentMask : 0;
    switch (t.kind) {
      case 'k':
      case 'd':
      case 'K':
      case 'M': {
        if ((expect & kExpectNumber) == 0) return false;
        if (t.kind == 'd' && (Features & kElementOperands) == 0) return false;
        if (t.kind == 'K' && (Features & kConstants) == 0) return false;
        // Slot 2 may use M1 and M2, with values 0 and 1, but not M3. An expression therefore
        // refers only to lower slots and never to itself.
        if (t.kind == 'M' && ((Features & kMemoryOperands) == 0 || t.value >= index)) return false;
        expect = kAfterOperand;
        operand = true;
        break;
      }
      case kOperator:
        if ((expect & kExpectOperator) == 0) return false;
        expect = kAfterOperator;
        break;
      case 'c':
      case ':':
        if (t.value == kLeftParen) {
          if ((expect & kExpectOpen) == 0) return false;
          groups.push_back(false);
          expect = kAfterOperator;
        } else if (t.value == kRightParen) {
          // An empty "()" fails here, because an opening parenthesis allows only an operand next.
          // Functions without arguments are handled in their own case below.
          if (groups.empty() || (expect & kExpectClose) == 0) return false;
          groups.pop_back();
          expect = kAfterOperand;
        } else if (t.value == kComma) {
          // A comma belongs directly to a function's list; inside a plain parenthesis in that list
          // it is refused.
          if (groups.empty() || !groups.back() || (Features & kSeveralArguments) == 0 ||
              (expect & kExpectComma) == 0)
            return false;
          expect = kAfterOperator;
        } else {
          return false;
        }
        break;
      case 'f': {
        if ((expect & kExpectName) == 0 || !row) return false;
        if (!IsCode(at(i + 1), kLeftParen)) return false;
        if ((mask & kMathFunction) != 0) {
          // A mathematical function: its parenthesis takes an expression.
          RecordUse(slot, t.value, 0, 0);
          groups.push_back(true);
          // Skips the parenthesis already checked; the matching one is closed by the general case
          // above.
          ++i;
          expect = kAfterOperator;
          break;
        }
        std::size_t j = i + 2;
        int element = 0;
        if (mask != 0) {
          for (;;) {
            const Token& a = at(j);
            bool accepted = false;
            if (a.kind == 'd') {
              // The zero-based element number is the bit number: E2 has the value 1 and needs bit
              // 1. With several elements the last one is recorded.
              accepted = a.value >= 0 && a.value < 32 && ((mask >> a.value) & 1u) != 0;
              element = a.value;
            } else if (a.kind == 'M') {
              if ((mask & kMemoryChannel) != 0)
                accepted = a.value >= 0 && a.value < 27 && ((mask >> a.value) & 1u) != 0;
              else
                accepted = (mask & kMemoryArgument) != 0 && a.value < index;
            } else if (a.kind == 'T') {
              accepted = true;
            }
            if (!accepted) return false;
            ++j;
            if (IsCode(at(j), kComma) && (Features & kSeveralArguments) != 0) {
              ++j;
              continue;
            }
            break;
          }
        }
        if (!IsCode(at(j), kRightParen)) return false;
        RecordUse(slot, t.value, element, 0);
        // Goes on from the closing parenthesis, as the whole argument list has been checked here.
        i = j;
        expect = kAfterOperand;
        operand = true;
        break;
      }
      case 'g': {
        if ((expect & kExpectName) == 0 || !row) return false;
        const Token& open = at(i + 1);
        const Token& e = at(i + 2);
        const Token& comma = at(i + 3);
        const Token& o = at(i + 4);
        const Token& close = at(i + 5);
        if (!IsCode(open, kLeftParen) || !IsCode(comma, kComma) || !IsCode(close, kRightParen)) return false;
        auto elementAllowed = [&](const Token& x) {
          return x.kind == 'd' && x.value >= 0 && x.value < 32 && ((mask >> x.value) & 1u) != 0;
        };
        if (!elementAllowed(e)) return false;
        bool orderOk = false;
        if (o.kind == 'x') {
          // ORT tests bit 21, OR0 bit 22, OR1 bit 23, OR2 bit 24, and OR3 or higher bit 25.
          const int bit = o.value < 0 ? 21 : std::min(22 + o.value, 25);
          orderOk = ((mask >> bit) & 1u) != 0;
        } else {
          orderOk = o.kind == 'k' || elementAllowed(o);
        }
        if (!orderOk) return false;
        RecordUse(slot, t.value, e.value, o.kind == 'x' ? o.value : 0);
        i += 5;
        expect = kAfterOperand;
        operand = true;
        break;
      }
      case 'h': {
        if ((expect & kExpectName) == 0 || !row) return false;
        const Token& first = at(i + 2);
        const bool firstOk = first.kind == 'd' || first.kind == 'k' || (first.kind == 'M' && first.value < index);
        if (!IsCode(at(i + 1), kLeftParen) || !firstOk || !IsCode(at(i + 3), kComma) || at(i + 4).kind != 'k' ||
            !IsCode(at(i + 5), kComma) || at(i + 6).kind != 'k' || !IsCode(at(i + 7), kRightParen))
          return false;
        RecordUse(slot, t.value, first.kind == 'd' ? first.value : 0, 0);
        i += 7;
        expect = kAfterOperand;
        operand = true;
        break;
      }
      case 'F': {
        if (i != 0 || (expect & kExpectWhole) == 0 || !row) return false;
        if (!IsCode(at(1), kLeftParen) || at(2).kind != 'd') return false;
        std::size_t j = 3;
        if (IsCode(at(3), kTimes)) {
          const Token& a = at(2);
          const Token& b = at(4);
          // The values are zero-based, so the accepted pairs are E1*E2, E3*E4 and E5*E6.
          if (b.kind != 'd' || a.value > 5 || a.value % 2 != 0 || b.value != a.value + 1) return false;
          j = 5;
        }
        if (!IsCode(at(j), kRightParen) || !IsEnd(at(j + 1))) return false;
        RecordUse(slot, t.value, at(2).value, 0);
        i = j;
        expect = kExpectEnd;
        operand = true;
        break;
      }
      // Time and order tokens end here when they stand alone; they are valid only as arguments
      // read ahead by the function cases.
      default:
        return false;
    }
  }
  return false;
}

// Reorders the tokens to postfix with an operator stack, where the operation applied last comes
// last. Relies on CheckSyntax for balanced parentheses.
bool ExpressionChecker::CheckPlacement(const std::vector<Token>& tokens) const {
  std::vector<Token> output;
  std::vector<Token> stack;
  for (const Token& t : tokens) {
    if (IsEnd(t)) break;
    if (IsOperand(t)) {
      output.push_back(t);
    } else if (IsFunction(t) || t.kind == kOperator) {
      while (!stack.empty() && !IsCode(stack.back(), kLeftParen) && Precedence(stack.back()) >= Precedence(t)) {
        output.push_back(stack.back());
        stack.pop_back();
      }
      stack.push_back(t);
    } else if (IsCode(t, kLeftParen)) {
      stack.push_back(t);
    } else if (IsCode(t, kRightParen) || IsCode(t, kComma)) {
      while (!stack.empty() && !IsCode(stack.back(), kLeftParen)) {
        output.push_back(stack.back());
        stack.pop_back();
      }
      // A comma leaves the parenthesis on the stack for the arguments still to come.
      if (IsCode(t, kRightParen) && !stack.empty()) stack.pop_back();
    }
  }
  while (!stack.empty()) {
    if (!IsCode(stack.back(), kLeftParen)) output.push_back(stack.back());
    stack.pop_back();
  }
  if (output.empty()) return true;
  // These functions must be outermost. For such a function F, "F(E1+1)" becomes E1 1 + F and
  // passes, while "F(E1)+1" becomes E1 F 1 + and fails.
  for (std::size_t i = 0; i + 1 < output.size(); ++i) {
    const Token& t = output[i];
    if (RowOf(t) && t.value >= 0x20D5 && t.value <= 0x20D8) return false;
  }
  return true;
}

QByteArray ExpressionChecker::Text(int index) const {
  if (index < 0 || index >= kMaxSlots) return QByteArray();
  return QByteArray(slots_[static_cast<std::size_t>(index)].text.data());
}

// The code of a failed check is in CheckExpression's return value, not here, since the old slot is
// put back.
int ExpressionChecker::ErrorByte(int index) const {
  if (index < 0 || index >= kMaxSlots) return 0;
  return slots_[static_cast<std::size_t>(index)].error;
}

std::vector<ExpressionChecker::Token> ExpressionChecker::Tokens(int index) const {
  std::vector<Token> out;
  if (index < 0 || index >= kMaxSlots) return out;
  for (const Token& t : slots_[static_cast<std::size_t>(index)].tokens) {
    if (IsEnd(t)) break;
    out.push_back(t);
  }
  return out;
}

// Uses come in reading order, an outer mathematical function before those inside it; elements
// count from zero.
std::vector<ExpressionChecker::FunctionUse> ExpressionChecker::FunctionUses(int index) const {
  std::vector<FunctionUse> out;
  if (index < 0 || index >= kMaxSlots) return out;
  const Slot& s = slots_[static_cast<std::size_t>(index)];
  out.assign(s.uses.begin(), s.uses.begin() + s.useCount);
  return out;
}
