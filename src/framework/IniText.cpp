#include "framework/IniText.h"

#include "framework/TextFile.h"

#include <QStringDecoder>

namespace fw::ini {

namespace {
constexpr char kUtf16LeBom[] = "\xFF\xFE";
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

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
      out.text = QString::fromLatin1(body.data(), body.size());
      out.encoding = Encoding::Latin1;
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
    case Encoding::Utf8:
    case Encoding::Latin1:  // what the program writes is UTF-8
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
