/*
 * Builds the list of possible wiring texts for an element count and answers questions about one
 * such text: which elements form a sigma unit, where it starts and how it is named. The queries
 * split the text at commas and walk the tokens while adding up the elements taken so far, so a
 * token's position decides which elements it covers. They differ in how they treat an unknown
 * token: ParseWiring counts it as three elements, the others skip it without advancing.
 */
#include "models/qx7300/Wiring.h"

namespace qx7300 {
namespace {

// The position is the wiring code, and it also fixes the order of the wiring table. Reordering the
// tokens would change what a stored table position means.
const char* const kTokens[kWiringKinds] = {"P1W2", "P1W3", "P3W3", "P3W4", "V3A3"};
// The counts must not decrease along the codes: AppendWiringTexts stops at the first token that
// does not fit.
const int kElements[kWiringKinds] = {1, 2, 2, 3, 3};

// Appends the texts that complete `prefix` to exactly `elementCount`
// elements; false when no token fits after the prefix, so the caller knows
// its own text is complete.
bool AppendWiringTexts(QStringList& table, int elementCount, const QString& prefix, int depth,
                       int used) {
  if (depth >= elementCount) return false;
  for (int c = 0; c < kWiringKinds; ++c) {
    // If not even the one-element token fits, the prefix is complete and false makes the caller
    // append it. For two elements, "P1W2" is extended to "P1W2,P1W2" and not listed alone, while
    // "P1W3" leaves no room and is listed.
    if (used + kElements[c] > elementCount) return c != 0;
    QString text = prefix;
    if (depth > 0) text += QLatin1Char(',');
    text += QLatin1String(kTokens[c]);
    if (!AppendWiringTexts(table, elementCount, text, depth + 1, used + kElements[c])) {
      table.append(text);
    }
  }
  return true;
}

}  // namespace

QString WiringToken(int code) {
  return code >= 0 && code < kWiringKinds ? QString::fromLatin1(kTokens[code]) : QString();
}

int WiringElements(int code) { return code >= 0 && code < kWiringKinds ? kElements[code] : 0; }

int WiringCode(const QString& token) {
  for (int c = 0; c < kWiringKinds; ++c) {
    if (token == QLatin1String(kTokens[c])) return c;
  }
  return -1;
}

QStringList BuildWiringTable(int elementCount) {
  QStringList table;
  AppendWiringTexts(table, elementCount, QString(), 0, 0);
  return table;
}

QString PresentWiringText(const QStringList& table, int wiring) {
  return wiring >= 0 && wiring < table.size() ? table[wiring] : QString();
}

// "P1W2,P3W4,P1W3" gives {1, 4, -1}: the single element moves unit A to element 1, and A's three
// elements move B to 4.
std::array<int, 3> GetSigmaFirstElements(const QString& wiringText) {
  std::array<int, 3> first = {-1, -1, -1};
  int p = 0;
  int u = 0;
  for (const QString& token : wiringText.split(QLatin1Char(','))) {
    const int code = WiringCode(token);
    if (code < 0) continue;
    if (code > 0 && u < 3) first[u++] = p;
    p += kElements[code];
  }
  return first;
}

// With "P1W2,P3W3", elements 1 and 2 give 0, while element 0 (a single) and element 3 (past the
// end) give -1.
int GetSigmaOfElement(const QString& wiringText, int element) {
  int p = 0;
  int u = 0;
  for (const QString& token : wiringText.split(QLatin1Char(','))) {
    const int code = WiringCode(token);
    if (code < 0) continue;
    const int n = kElements[code];
    if (code == 0) {
      if (p == element) return -1;
    } else {
      if (p <= element && element < p + n) return u;
      ++u;
    }
    p += n;
  }
  return -1;
}

std::array<int, 3> ParseWiring(const QString& wiringText) {
  std::array<int, 3> words = {0, 0, 0};
  // Splitting an empty text yields one empty token, which would count as a three-element unit and
  // set word 0 to 7.
  if (wiringText.isEmpty()) return words;  // no wiring text: no units
  int c = 0;
  int u = 0;
  for (const QString& token : wiringText.split(QLatin1Char(','))) {
    if (token == QLatin1String("P1W2")) {
      c += 1;
      continue;
    }
    const int n = (token == QLatin1String("P1W3") || token == QLatin1String("P3W3")) ? 2 : 3;
    if (u < 3) {
      for (int k = 0; k < n; ++k) {
        // Stopping at bit 30 keeps the shift out of the sign bit of int. "P1W2,P3W3" sets bits 1
        // and 2, so word 0 becomes 6.
        if (c + k < 31) words[u] |= 1 << (c + k);
      }
    }
    c += n;
    ++u;
  }
  return words;
}

int GetElementRange(const QString& wiringText, int elementCount, int index, int* wiringCode) {
  int w = 0;
  int result = elementCount;
  if (index < elementCount) {
    result = index;
  } else {
    const int s = index - elementCount;
    int c = 0;
    int sigma = 0;
    int walked = 0;
    for (const QString& token : wiringText.split(QLatin1Char(','))) {
      if (walked++ >= 6) break;
      int code = -1;
      for (int k = 0; k < kWiringKinds; ++k) {
        if (token.compare(QLatin1String(kTokens[k]), Qt::CaseInsensitive) == 0) code = k;
      }
      if (code < 0) continue;
      // Recorded before the sigma test, so the code is also set when the unit is not found. With
      // four elements and "P1W2,P3W4", index 4 gives element 1 and code 3.
      w = code;
      if (kElements[code] > 1) {
        if (sigma == s) {
          result = c;
          break;
        }
        ++sigma;
      }
      c += kElements[code];
    }
  }
  if (wiringCode) *wiringCode = w;
  return result;
}

void GetWiringSigmaName(const QString& wiringText, QStringList& out, bool withSigma) {
  static const char* const kSigma[3] = {"SIGMA", "SIGMB", "SIGMC"};
  int c = 0;
  int sigma = 0;
  for (const QString& token : wiringText.split(QLatin1Char(','))) {
    const int code = WiringCode(token);
    if (code < 0) continue;
    for (int k = 0; k < kElements[code]; ++k) out.append(QString::asprintf("%d", c + k + 1));
    c += kElements[code];
    if (code > 0 && withSigma && sigma < 3) out.append(QString::fromLatin1(kSigma[sigma++]));
  }
}

void GetElementSigmaNameList(int elementCount, QStringList& out, bool withSigma) {
  for (int e = 1; e <= elementCount; ++e) out.append(QString::asprintf("%d", e));
  if (!withSigma) return;
  // Two elements are the least a sigma unit takes, so half the count, rounded down, is the most
  // there can be: five elements give "SIGMA" and "SIGMB".
  for (int s = 0; s < elementCount / 2; ++s) {
    out.append(QStringLiteral("SIGM") + QChar(QLatin1Char(static_cast<char>('A' + s))));
  }
}

}  // namespace qx7300
