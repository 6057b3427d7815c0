/*
 * Damages a settings file as the fuzz input says and reports a failed round trip. The round trip
 * in FileFuzz.h reads a fresh file with ReadAll, passes it through Mutate and writes the result
 * for the driver to load. Differ ends the program when the two files saved afterwards are unequal.
 */
#include "FileFuzz.h"

#include <QList>

namespace replyfuzz::filefuzz {

QString SectionOf(const char* word) { return QString::fromLatin1(word) + QLatin1Char('1'); }

QByteArray ReadAll(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QByteArray Mutate(const QByteArray& text, Input& in) {
  QByteArray out;
  for (const QByteArray& line : text.split('\n')) {
    const qsizetype equals = line.indexOf('=');
    // Section headers and lines without '=' spend no input byte; once the input runs out, the rest
    // is copied.
    if (equals < 0 || line.startsWith('[') || in.Done()) {
      out += line + '\n';
      continue;
    }
    // Five of the eight cases keep the line; a byte of 10 gives 2 and drops it.
    switch (in.Byte() % 8) {
      case 0:
      case 1: {
        // A value as an editor leaves it: printable characters only (a line
        // break would make a new key).
        QByteArray value = QByteArray::fromStdString(Field(in));
        // Maps into the 0x5f codes from 0x20 to 0x7e: a line break (0x0a) becomes 0x2a, '*'.
        for (char& c : value)
          if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            c = static_cast<char>(0x20 + static_cast<unsigned char>(c) % 0x5f);
        out += line.left(equals + 1) + value + '\n';
        break;
      }
      case 2: break;  // the key is missing
      default: out += line + '\n';
    }
  }
  return out;
}

void Differ(const QByteArray& read, const QByteArray& first, const QByteArray& second) {
  // The file read and both saved files, for a look at the whole difference.
  WriteAll(QStringLiteral("fuzz-read.ini"), read);
  WriteAll(QStringLiteral("fuzz-first.ini"), first);
  WriteAll(QStringLiteral("fuzz-second.ini"), second);
  const QList<QByteArray> a = first.split('\n');
  const QList<QByteArray> b = second.split('\n');
  // Runs to the longer file's end, so lines that only one file has are compared too.
  for (qsizetype k = 0; k < std::max(a.size(), b.size()); ++k) {
    const QByteArray x = k < a.size() ? a[k] : QByteArray("<none>");
    const QByteArray y = k < b.size() ? b[k] : QByteArray("<none>");
    if (x != y) {
      std::fprintf(stderr, "settings round trip: line %lld differs:\n  first:  %s\n  second: %s\n",
                   static_cast<long long>(k + 1), x.constData(), y.constData());
      break;
    }
  }
  std::fflush(stderr);
  std::abort();
}

}  // namespace replyfuzz::filefuzz
