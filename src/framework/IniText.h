#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The text rules shared by the INI engine and the batch INI writer: how a
// file's bytes become text and back, and how one line is understood. Both
// writers and the reader use these, so they always agree on what a section
// header or a key line is.
namespace fw::ini {

// How a file's bytes are encoded. Files that begin with FF FE (the language
// files) stay UTF-16LE; files with a UTF-8 byte-order mark keep it; every
// other file is read as UTF-8, or as Windows-1252 (the code page of Western
// Windows installations) when its bytes are not valid UTF-8. A Windows-1252
// file is written back in that code page, byte for byte where its text did
// not change, unless the text no longer fits it: then it becomes UTF-8.
// Other files are written as UTF-8.
enum class Encoding { Utf8, Utf8Bom, Windows1252, Utf16Le };

struct DecodedText {
  QString text;
  Encoding encoding = Encoding::Utf8;
  // Zero characters were dropped from the end of the file's content (left
  // over from an interrupted writer); the text on disk differs from `text`.
  bool droppedTrailingZeros = false;
};

DecodedText Decode(const QByteArray& bytes);
// The bytes of `text` in `encoding`, byte-order mark included.
QByteArray Encode(const QString& text, Encoding encoding);

// Blanks trimmed around names and values: space, tab and the other ASCII
// control blanks. Wide blanks (ideographic space, no-break space) belong to
// the text.
bool IsBlank(QChar c);
QStringView Trim(QStringView s);

enum class LineKind { Other, Section, Key };

// One line of INI text, without its line end. A section header is a line
// whose first non-blank character is "[" and which holds a "]"; its name is
// the trimmed text between the "[" and the last "]". Any other line with an
// "=" is a key line: the key is the trimmed text before the first "=", the
// value the trimmed text after it. Everything else (blank lines, comments,
// lines without "=" or "]") is Other and is never looked at.
struct LineInfo {
  LineKind kind = LineKind::Other;
  QStringView name;   // section name or key
  QStringView value;  // key lines only
  qsizetype equalsPos = -1;  // key lines: offset of the "=" in the line
};
LineInfo ClassifyLine(QStringView line);

// The form under which names are compared (sections and keys are matched
// without regard to case).
QString Fold(QStringView name);

// A section, key or value that can be written without changing the file's
// structure: no line breaks and no NUL anywhere; a section name holds no "]",
// a key no "=" and does not begin with "[". Anything else would split into lines or be read back as
// another name, so the writers refuse it.
bool IsWritableSection(QStringView section);
bool IsWritableKey(QStringView key);
bool IsWritableValue(QStringView value);

// The value as a reader returns it: one pair of enclosing quotes (double or
// single, the same at both ends) removed.
QStringView StripQuotes(QStringView value);

}  // namespace fw::ini
