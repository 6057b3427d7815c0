#include "framework/IniText.h"

#include "framework/TextFile.h"

#include <QStringDecoder>

#include <algorithm>
#include <iterator>
#include <optional>

namespace fw::ini {

namespace {
constexpr char kUtf16LeBom[] = "\xFF\xFE";
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// Windows-1252 bytes 0x80 to 0x9F. The five bytes that code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their Latin-1 code points,
// so every byte has a character of its own and a file reads back to the very
// bytes it was read from.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeCp1252(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    *out++ = QChar(u >= 0x80 && u < 0xA0 ? kCp1252High[u - 0x80] : char16_t(u));
  }
  return text;
}

// The Windows-1252 bytes of the text, or nothing when a character has no
// byte in that code page.
std::optional<QByteArray> encodeCp1252(QStringView text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  char* out = bytes.data();
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      *out++ = static_cast<char>(u);
      continue;
    }
    const char16_t* const end = std::end(kCp1252High);
    const char16_t* const found = std::find(std::begin(kCp1252High), end, u);
    if (found == end) return std::nullopt;
    *out++ = static_cast<char>(0x80 + (found - std::begin(kCp1252High)));
  }
  return bytes;
}

bool hasLineBreakOrNul(QStringView s) {
  for (QChar c : s)
    if (c == u'\r' || c == u'\n' || c == u'\0') return true;
  return false;
}
}  // namespace

DecodedText Decode(const QByteArray& bytes) {
  DecodedText out;
  if (bytes.startsWith(QByteArrayView(kUtf16LeBom, 2))) {
    out.encoding = Encoding::Utf16Le;
    // A truncated file may end in half a character: that byte is dropped.
    QByteArrayView body(bytes.constData() + 2, (bytes.size() - 2) & ~qsizetype(1));
    QStringDecoder dec(QStringConverter::Utf16LE, QStringConverter::Flag::ConvertInitialBom);
    out.text = dec.decode(body);
  } else {
    QByteArrayView body(bytes);
    if (bytes.startsWith(QByteArrayView(kUtf8Bom, 3))) {
      out.encoding = Encoding::Utf8Bom;
      body = body.sliced(3);
    }
    // Stateful decoding: a multi-byte character cut off at the end of a
    // truncated file is held back rather than counted as invalid.
    QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = dec.decode(body);
    if (dec.hasError()) {
      out.text = decodeCp1252(body);
      out.encoding = Encoding::Windows1252;
    } else {
      out.text = std::move(text);
    }
  }
  qsizetype end = out.text.size();
  while (end > 0 && out.text.at(end - 1) == u'\0') --end;
  if (end != out.text.size()) {
    out.text.truncate(end);
    out.droppedTrailingZeros = true;
  }
  return out;
}

QByteArray Encode(const QString& text, Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf16Le:
      return EncodeText(text, TextEncoding::Utf16LE);
    case Encoding::Utf8Bom:
      return QByteArray(kUtf8Bom, 3) + EncodeText(text, TextEncoding::Utf8);
    case Encoding::Windows1252: {
      // The file keeps its code page, so every line that was not written
      // keeps its bytes; a text the code page cannot hold, or whose bytes
      // would then read as UTF-8, turns the file into UTF-8 instead.
      const std::optional<QByteArray> bytes = encodeCp1252(text);
      if (bytes && Decode(*bytes).text == text) return *bytes;
      break;
    }
    case Encoding::Utf8:
      break;
  }
  return EncodeText(text, TextEncoding::Utf8);
}

bool IsBlank(QChar c) {
  const char16_t u = c.unicode();
  return u == u' ' || (u >= u'\t' && u <= u'\r');
}

QStringView Trim(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.sliced(b, e - b);
}

LineInfo ClassifyLine(QStringView line) {
  LineInfo info;
  qsizetype lead = 0;
  while (lead < line.size() && IsBlank(line[lead])) ++lead;
  const QStringView t = line.sliced(lead);
  if (t.startsWith(u'[')) {
    const qsizetype close = t.lastIndexOf(u']');
    if (close > 0) {
      info.kind = LineKind::Section;
      info.name = Trim(t.sliced(1, close - 1));
      return info;
    }
  }
  const qsizetype eq = t.indexOf(u'=');
  if (eq >= 0) {
    info.kind = LineKind::Key;
    info.name = Trim(t.first(eq));
    info.value = Trim(t.sliced(eq + 1));
    info.equalsPos = lead + eq;
  }
  return info;
}

QString Fold(QStringView name) { return name.toString().toCaseFolded(); }

bool IsWritableSection(QStringView section) {
  return !hasLineBreakOrNul(section) && !section.contains(u']');
}

bool IsWritableKey(QStringView key) {
  // A key line that began with "[" and held "]" would be read as a header.
  return !hasLineBreakOrNul(key) && !key.contains(u'=') && !Trim(key).startsWith(u'[');
}

bool IsWritableValue(QStringView value) { return !hasLineBreakOrNul(value); }

QStringView StripQuotes(QStringView value) {
  if (value.size() >= 2) {
    const QChar q = value.front();
    if ((q == u'"' || q == u'\'') && value.back() == q) return value.sliced(1, value.size() - 2);
  }
  return value;
}

}  // namespace fw::ini
