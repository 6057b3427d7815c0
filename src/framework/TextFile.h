#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QFileDevice;

// Text files as the program writes and reads them: CR LF line ends written,
// CR LF or LF accepted on reading; UTF-8 by default, UTF-16LE with a
// byte-order mark when asked or when the file already begins with one.
// Reading takes a file as UTF-8 when its bytes are valid UTF-8 and as Latin-1
// otherwise, so a file from elsewhere never fails to load.
namespace fw {

enum class TextEncoding {
  Utf8,     // no byte-order mark written; one found on reading is skipped
  Utf16LE,  // always with its byte-order mark
  Latin1,   // only ever reported by reading: 8-bit bytes that are not UTF-8
};

// Files larger than this are refused by the readers (a text file of the
// program is never near it; a huge one is not a file of ours).
constexpr qint64 kMaxTextFileSize = 256LL * 1024 * 1024;

// Bytes -> text, detecting the encoding as described above.
QString DecodeText(const QByteArray& bytes, TextEncoding* encoding = nullptr);
// 8-bit bytes without a mark: UTF-8 when they are valid UTF-8, else Latin-1.
QString Decode8Bit(QByteArrayView bytes, TextEncoding* encoding = nullptr);
// Text -> bytes, with the byte-order mark for UTF-16LE. Latin-1 turns
// characters outside it into '?'. Line ends are left as they are.
QByteArray EncodeText(QStringView text, TextEncoding encoding);
// Every line end (CR LF or a lone LF) becomes CR LF.
QString ToCrLf(QStringView text);
// Splits at CR LF or LF; a final line end does not add an empty line.
QStringList SplitLines(QStringView text);

// The encoding a rewrite of the file should keep: UTF-16LE when it begins
// with that byte-order mark, else `fallback` (also when it does not exist).
TextEncoding ExistingEncoding(const QString& path, TextEncoding fallback = TextEncoding::Utf8);

// Whole-file reading. False (and nothing changed) when the file cannot be
// read or exceeds kMaxTextFileSize; `error` gets the reason.
bool ReadTextFile(const QString& path, QString* text, TextEncoding* encoding = nullptr,
                  QString* error = nullptr);
bool ReadTextLines(const QString& path, QStringList* lines, TextEncoding* encoding = nullptr,
                   QString* error = nullptr);

// Whole-file writing that replaces the file atomically: the text goes to a
// temporary file beside it, which is renamed into place only when complete,
// so a failed write leaves the old file untouched. Line ends become CR LF;
// every line, the last included, ends with CR LF.
bool WriteTextFile(const QString& path, const QString& text, TextEncoding encoding = TextEncoding::Utf8,
                   QString* error = nullptr);
bool WriteTextLines(const QString& path, const QStringList& lines,
                    TextEncoding encoding = TextEncoding::Utf8, QString* error = nullptr);

// A line-by-line writer for long outputs (CSV and the like).
class TextWriter {
 public:
  enum class Mode {
    Replace,    // atomic: the file appears (or is replaced) only at Commit
    Append,     // continue the file; a new or empty UTF-16 file gets its mark
    CreateNew,  // fails when the file exists
  };
  explicit TextWriter(TextEncoding encoding = TextEncoding::Utf8);
  ~TextWriter();  // an uncommitted Replace is discarded
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  bool Open(const QString& path, Mode mode);
  bool IsOpen() const;
  // The line followed by CR LF.
  void WriteLine(QStringView line);
  // The text exactly as given.
  void Write(QStringView text);
  // True only when everything written reached the file.
  bool Commit();
  void Cancel();
  QString ErrorString() const { return error_; }

 private:
  void Put(const QByteArray& bytes);

  TextEncoding encoding_;
  std::unique_ptr<QFileDevice> file_;
  bool failed_ = false;
  QString error_;
};

// Names for new output files whose names carry a stamp of one-second
// resolution: `path` itself when no such file exists, else the first free
// "<base>_1.<ext>", "<base>_2.<ext>", ... so an existing file is never
// overwritten. Empty when no free name is found.
QString FreeFileName(const QString& path);
// The same, but the file is created (empty, exclusively) before the name is
// returned, so two writers racing for one stamp never get the same name.
QString ClaimFreeFileName(const QString& path);

}  // namespace fw
