/*
 * Both list readers run one scanning loop and differ only in the number parser they pass in, whose
 * end pointer tells the loop where to go on.
 */
#include "core/ConfigText.h"

#include "framework/Numbers.h"

#include <algorithm>
#include <climits>

namespace {

template <typename T, typename Parse>
int scanList(const QString& text, T* out, int count, Parse parse) {
  const QByteArray bytes = text.toLatin1();
  const char* p = bytes.constData();
  int read = 0;
  while (read < count) {
    if (read > 0) {
      // A blank before the comma ends the list too: "1 ,2" yields only 1.
      if (*p != ',') break;
      ++p;
    }
    const char* end = p;
    const T value = parse(p, &end);
    // No characters consumed means no number: "4,,6" stores 4 and returns 1.
    if (end == p) break;
    out[read++] = value;
    p = end;
  }
  return read;
}

}  // namespace

int ScanIntList(const QString& text, int* out, int count) {
  return scanList(text, out, count, [](const char* p, const char** end) {
    const long long v = fw::strtoll(p, end, 10);
    // Clamping before the narrowing turns 3000000000 into INT_MAX rather than a wrapped negative.
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
  });
}

int ScanDoubleList(const QString& text, double* out, int count) {
  return scanList(text, out, count, [](const char* p, const char** end) { return fw::strtod(p, end); });
}
