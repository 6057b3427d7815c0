/*
 * Builds the name table in one vector, in three passes: the function tokens, the mathematical
 * names, then the single-character operators. The first two passes check a name against the rows
 * already stored, so the earlier row wins. The length sort runs before the third pass, which keeps
 * the operators last.
 */
#include "models/common/ExpressionNames.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace models {

namespace {

ExpressionFunctionRow NameRow(char kind, int code, const QByteArray& name, std::uint32_t mask, std::uint32_t form) {
  ExpressionFunctionRow row;
  row.kind = static_cast<std::int16_t>(kind);
  row.code = static_cast<std::int16_t>(code);
  std::strncpy(row.name, name.constData(), sizeof row.name - 1);
  row.argumentMask = mask;
  row.argumentCount = form;
  return row;
}

}  // namespace

std::vector<ExpressionFunctionRow> BuildExpressionNameTable(const std::vector<ExpressionName>& names,
                                                            std::uint32_t elementBits) {
  constexpr std::uint32_t kOrders = 0x3E00000;
  constexpr std::uint32_t kMath = 0x100000;
  std::vector<ExpressionFunctionRow> rows;
  const auto known = [&](const QByteArray& name) {
    return std::any_of(rows.begin(), rows.end(), [&](const ExpressionFunctionRow& r) { return name == r.name; });
  };
  for (const ExpressionName& n : names) {
    if (n.token.isEmpty() || n.token == "NONE" || n.token.size() >= 18 || known(n.token)) continue;
    // Row 5 gives 0x105; a row below 0x100 can be read back from the low byte.
    const int code = 0x100 | n.row;
    const std::uint32_t elements = n.element ? elementBits : 0;
    // An order function without an element still gets form 3, with only the order bits in its
    // mask.
    if (n.order)
      rows.push_back(NameRow('g', code, n.token, elements | kOrders, 3));
    else
      rows.push_back(NameRow('f', code, n.token, elements, elements != 0 ? 2 : 1));
  }
  // A function token spelled like one of these keeps its own row, and the mathematical row is
  // dropped.
  const std::pair<const char*, int> math[] = {{"ABS", 0x2090}, {"NEG", 0x2091},   {"SQRT", 0x2092}, {"SQR", 0x2093},
                                              {"LOG10", 0x2094}, {"LOG", 0x2095}, {"EXP", 0x2097}};
  for (const auto& [name, code] : math)
    if (!known(name)) rows.push_back(NameRow('f', code, name, kMath, 0));
  // Puts LOG10 ahead of LOG; names of equal length keep the order they were added in.
  std::stable_sort(rows.begin(), rows.end(), [](const ExpressionFunctionRow& a, const ExpressionFunctionRow& b) {
    return std::strlen(a.name) > std::strlen(b.name);
  });
  // An operator's code is 0x2000 plus its character: "(" is 0x28, giving 0x2028.
  for (const char* op : {"(", ")"}) rows.push_back(NameRow('c', 0x2000 + op[0], op, 0, 0));
  for (const char* op : {"*", "+", "-", "/"}) rows.push_back(NameRow(0x40, 0x2000 + op[0], op, 0, 0));
  for (const char* op : {",", " "}) rows.push_back(NameRow(':', 0x2000 + op[0], op, 0, 0));
  return rows;
}

}  // namespace models
