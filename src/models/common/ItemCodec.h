#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The parts of the measurement-item token codec that every model driver
// shares. An item text is "NONE", or a function token alone, or token and
// element, or token, element and order, joined by commas; the element is the
// element number from 1 or "SIGMA", "SIGMB", "SIGMC" for the sum groups, the
// order "TOT", "DC" or the harmonic order.
namespace models {

// A measurement item as the codec gives it: function position (-1 none),
// element index from 0 (the element count N and up stand for the sum groups
// A, B, C; -1 none) and order (0 total, 1 DC, k + 1 for order k; -1 none).
struct ItemCode {
  int function = -1;
  int element = -1;
  int order = -1;
  bool operator==(const ItemCode&) const = default;
};

// The largest element and harmonic-order numbers a reply may name: far
// beyond any instrument's, small enough that the arithmetic on them and the
// 16-bit words of the setup images hold them.
inline constexpr int kMaxElementNumber = 99;
inline constexpr int kMaxOrderNumber = 9999;

// "SIGMA" (or "SIGM") gives N, "SIGMB" N + 1, "SIGMC" N + 2; any other text
// its integer value minus 1. A text that is no whole number ("NAN", "INF",
// a word, nothing) or a number outside 0 to 99 throws
// groups::ReplyRangeError: a garbled element is never read as none.
int ParseElementField(QStringView text, int elementCount);

// "TOT" gives 0 and `harmonic` false; "DC" gives 1, any other text its
// integer value plus 1, both with `harmonic` true (the function becomes its
// harmonic form). A text that is no whole number or a number outside 0 to
// 9999 throws groups::ReplyRangeError.
int ParseOrderField(QStringView text, bool* harmonic);

// The element number as "%d" of element + 1, or "SIGMA" for N, "SIGMB" for
// N + 1 and "SIGMC" for anything larger.
QString FormatElementField(int element, int elementCount);

// The Warning of an item text whose function token no list of the model
// holds: the item reads as empty, and the log says which text it was.
void LogUnknownItem(const char* className, const QString& text);

// Appends "Total" and "DC" when asked, then "1" .. "maxOrder".
void AppendOrderNames(QStringList& list, bool withTotal, int maxOrder);

// The order field of an item text: "TOT" for order 0, "DC" for 1, the
// harmonic order for the rest; the empty text for an order outside the
// order-name list (below 0 or above maxOrder + 1).
QString FormatOrderField(int order, int maxOrder);

}  // namespace models
