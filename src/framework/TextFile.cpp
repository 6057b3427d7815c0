/*
 * Turns text into bytes and back, and does whole-file reading and writing on top of that. Reading
 * goes one way: ReadTextLines calls ReadTextFile, which passes the raw bytes to DecodeText and
 * from there, when there is no UTF-16 mark, to Decode8Bit. Writing goes the other way through a
 * TextWriter, which must be opened, written to and then committed; a write error is kept in the
 * writer and shows at Commit. The last two functions try numbered names for new files.
 */
#include "framework/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace fw {
namespace {

const char kUtf8Bom[] = "\xEF\xBB\xBF";
const char kUtf16LeBom[] = "\xFF\xFE";

// Splits each UTF-16 unit by arithmetic, so the result is little-endian on any host: U+20AC
// becomes AC 20. Surrogate pairs pass through as two units.
QByteArray Utf16LeBytes(QStringView text) {
  QByteArray out;
  out.reserve(text.size() * 2);
  for (QChar c : text) {
    out.append(static_cast<char>(c.unicode() & 0xFF));
    out.append(static_cast<char>(c.unicode() >> 8));
  }
  return out;
}

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// The number goes before the last dot: "log.csv" with 2 gives "log_2.csv", "a.tar.gz" gives
// "a.tar_2.gz". A dot in first place starts no extension, so ".profile" gives ".profile_2".
QString Candidate(const QString& path, int n) {
  if (n == 0) return path;
  const QFileInfo info(path);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot > 0 ? name.left(dot) : name;
  const QString ext = dot > 0 ? name.mid(dot) : QString();
  return QDir(info.path()).filePath(base + QLatin1Char('_') + QString::number(n) + ext);
}

constexpr int kMaxSuffix = 9999;

// exists() follows links and is false for a link whose target is gone, yet such a link still takes
// up the name.
bool Occupied(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

}  // namespace

QString DecodeText(const QByteArray& bytes, TextEncoding* encoding) {
  if (bytes.startsWith(kUtf16LeBom)) {
    if (encoding) *encoding = TextEncoding::Utf16LE;
    QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes).sliced(2));
  }
  return Decode8Bit(bytes.startsWith(kUtf8Bom) ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes), encoding);
}

// Stateless makes a sequence cut off at the end count as an error instead of being held for a next
// call. So the bytes 63 61 66 E9 fail as UTF-8 and come back as Latin-1 "café", where any byte has
// a character.
QString Decode8Bit(QByteArrayView bytes, TextEncoding* encoding) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) {
    if (encoding) *encoding = TextEncoding::Utf8;
    return text;
  }
  if (encoding) *encoding = TextEncoding::Latin1;
  return QString::fromLatin1(bytes.data(), bytes.size());
}

QByteArray EncodeText(QStringView text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf16LE: return QByteArray(kUtf16LeBom, 2) + Utf16LeBytes(text);
    case TextEncoding::Latin1: return text.toLatin1();
    case TextEncoding::Utf8: break;
  }
  return text.toUtf8();
}

QString ToCrLf(QStringView text) {
  QString out;
  // One extra character per 16 is only a guess at the line ends; more of them just make the string
  // grow.
  out.reserve(text.size() + text.size() / 16);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // Looks back in the input, so an existing CR LF gets no second CR: "a\nb\r\n" becomes
    // "a\r\nb\r\n". A CR without LF is copied as it is.
    if (c == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r'))) out.append(QLatin1Char('\r'));
    out.append(c);
  }
  return out;
}

QStringList SplitLines(QStringView text) {
  QStringList lines;
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype lf = text.indexOf(QLatin1Char('\n'), start);
    if (lf < 0) {
      lines.append(text.sliced(start).toString());
      break;
    }
    qsizetype end = lf;
    // "a\r\n\nb" gives "a", "" and "b". The end > start test keeps an empty first line from
    // reading before the text.
    if (end > start && text[end - 1] == QLatin1Char('\r')) --end;
    lines.append(text.sliced(start, end - start).toString());
    start = lf + 1;
  }
  return lines;
}

TextEncoding ExistingEncoding(const QString& path, TextEncoding fallback) {
  QFile f(path);
  // A file shorter than two bytes yields fewer bytes, compares unequal and so gets the fallback.
  if (f.open(QIODevice::ReadOnly) && f.read(2) == QByteArray(kUtf16LeBom, 2)) return TextEncoding::Utf16LE;
  return fallback;
}

bool ReadTextFile(const QString& path, QString* text, TextEncoding* encoding, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    SetError(error, f.errorString());
    return false;
  }
  // The buffer is sized from the file (one byte more, so its end shows at
  // once), not from the maximum: a buffer of the maximum for every small
  // file costs time and fails where address space is scarce. A file whose
  // size is unknown (a pipe, a file of /proc) or that grows while it is read
  // gets more room step by step, never more than the maximum plus one byte.
  const qint64 expected = f.size();
  if (expected > kMaxTextFileSize) {
    SetError(error, QStringLiteral("File too large"));
    return false;
  }
  QByteArray bytes;
  qint64 got = 0;
  for (;;) {
    if (got == bytes.size()) {
      // Full at the maximum plus one byte: that byte proves the file too large, and the check
      // after the loop refuses it.
      if (got > kMaxTextFileSize) break;
      // A size of 100 gives a 4096-byte buffer, a size of 10000 one of 10001. An unknown size,
      // reported as 0, starts at 4096 and doubles.
      const qint64 room = bytes.isEmpty() ? std::max<qint64>(expected + 1, 4096) : bytes.size() * 2;
      bytes.resize(std::min(room, kMaxTextFileSize + 1));
    }
    const qint64 n = f.read(bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      SetError(error, f.errorString());
      return false;
    }
    if (n == 0) break;
    got += n;
  }
  bytes.truncate(got);
  if (bytes.size() > kMaxTextFileSize) {
    SetError(error, QStringLiteral("File too large"));
    return false;
  }
  // Comes after the last failure return, so neither `encoding` nor `text` is touched by a failed
  // read.
  const QString decoded = DecodeText(bytes, encoding);
  if (text) *text = decoded;
  return true;
}

bool ReadTextLines(const QString& path, QStringList* lines, TextEncoding* encoding, QString* error) {
  QString text;
  if (!ReadTextFile(path, &text, encoding, error)) return false;
  if (lines) *lines = SplitLines(text);
  return true;
}

bool WriteTextFile(const QString& path, const QString& text, TextEncoding encoding, QString* error) {
  QString body = ToCrLf(text);
  // Empty text stays empty rather than becoming one blank line.
  if (!body.isEmpty() && !body.endsWith(QLatin1Char('\n'))) body.append(QStringLiteral("\r\n"));
  TextWriter writer(encoding);
  if (!writer.Open(path, TextWriter::Mode::Replace)) {
    SetError(error, writer.ErrorString());
    return false;
  }
  // Write returns nothing; a failure here is remembered by the writer and makes Commit return
  // false.
  writer.Write(body);
  if (!writer.Commit()) {
    SetError(error, writer.ErrorString());
    return false;
  }
  return true;
}

bool WriteTextLines(const QString& path, const QStringList& lines, TextEncoding encoding, QString* error) {
  // The join leaves the last line without an end, which WriteTextFile adds: "a", "b" becomes
  // "a\r\nb\r\n".
  return WriteTextFile(path, lines.join(QLatin1Char('\n')), encoding, error);
}

TextWriter::TextWriter(TextEncoding encoding) : encoding_(encoding) {}

TextWriter::~TextWriter() { Cancel(); }

bool TextWriter::Open(const QString& path, Mode mode) {
  // Drops a file still open from an earlier Open, so one writer can serve several files in turn.
  Cancel();
  failed_ = false;
  error_.clear();
  bool needMark = encoding_ == TextEncoding::Utf16LE;
  if (mode == Mode::Replace) {
    auto save = std::make_unique<QSaveFile>(path);
    if (!save->open(QIODevice::WriteOnly)) {
      error_ = save->errorString();
      return false;
    }
    file_ = std::move(save);
  } else {
    auto file = std::make_unique<QFile>(path);
    const QIODevice::OpenMode how =
        mode == Mode::Append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::NewOnly;
    if (!file->open(how)) {
      error_ = file->errorString();
      return false;
    }
    // A mark belongs only at the very start of a file; in the middle it would be read as a
    // character.
    if (mode == Mode::Append && file->size() > 0) needMark = false;
    file_ = std::move(file);
  }
  if (needMark) Put(QByteArray(kUtf16LeBom, 2));
  return !failed_;
}

bool TextWriter::IsOpen() const { return file_ != nullptr; }

void TextWriter::Put(const QByteArray& bytes) {
  // After the first failure nothing more is written, so error_ keeps the original reason and no
  // later piece lands behind a gap.
  if (!file_ || failed_) return;
  if (file_->write(bytes) != bytes.size()) {
    failed_ = true;
    error_ = file_->errorString();
  }
}

void TextWriter::Write(QStringView text) {
  if (!file_) return;
  // EncodeText would put a byte-order mark before every piece, so UTF-16 text skips it; Open has
  // already written the one mark.
  if (encoding_ == TextEncoding::Utf16LE)
    Put(Utf16LeBytes(text));
  else
    Put(EncodeText(text, encoding_));
}

void TextWriter::WriteLine(QStringView line) {
  Write(line);
  Write(u"\r\n");
}

bool TextWriter::Commit() {
  if (!file_) {
    // Keeps the reason of a failed Open when there is one.
    if (error_.isEmpty()) error_ = QStringLiteral("File not open");
    return false;
  }
  bool ok = !failed_;
  // The object's type tells the mode. A QSaveFile must end with commit() or cancelWriting(), as
  // calling close() on it is a fatal error.
  if (auto* save = dynamic_cast<QSaveFile*>(file_.get())) {
    if (ok) {
      ok = save->commit();
      if (!ok) error_ = save->errorString();
    } else {
      save->cancelWriting();
    }
  } else {
    // Written bytes may still sit in the buffer, so a full disk can show up only here. An earlier
    // error is not overwritten.
    if (!file_->flush() && ok) {
      ok = false;
      error_ = file_->errorString();
    }
    file_->close();
  }
  file_.reset();
  return ok;
}

// Only a Replace is undone. In the other modes the file is closed with whatever was written to it.
void TextWriter::Cancel() {
  if (!file_) return;
  if (auto* save = dynamic_cast<QSaveFile*>(file_.get())) save->cancelWriting();
  file_.reset();
}

QString FreeFileName(const QString& path) {
  for (int n = 0; n <= kMaxSuffix; ++n) {
    const QString candidate = Candidate(path, n);
    if (!Occupied(candidate)) return candidate;
  }
  return QString();
}

// NewOnly checks and creates in one step, unlike FreeFileName, whose answer can be taken before it
// is used. The file closes on return and stays behind empty.
QString ClaimFreeFileName(const QString& path) {
  for (int n = 0; n <= kMaxSuffix; ++n) {
    const QString candidate = Candidate(path, n);
    QFile f(candidate);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return candidate;
    if (!Occupied(candidate)) return QString();  // the folder itself is the problem
  }
  return QString();
}

}  // namespace fw
