#pragma once

#include <QByteArray>
#include <QList>

// Parsing of the instruments' command language: a program message (one line,
// possibly holding a binary block) is split at ";" into commands; each command
// has a header (common "*XXX" or a colon path with optional numeric suffixes),
// an optional "?" and parameters separated by ",". Header words are reduced to
// their short form so that short and long spellings meet in one key.
namespace sim {

struct HeaderNode {
  QByteArray shortForm;  // upper case, without suffix
  QByteArray longForm;   // upper case, without suffix
  int suffix = -1;       // numeric suffix, -1 when none was given
};

struct ScpiCommand {
  QByteArray text;      // the command as received, without its terminator
  bool common = false;  // "*IDN?" and the like
  bool query = false;
  QList<HeaderNode> nodes;  // the resolved path (one node for a common command)
  QByteArray key;           // "STAT:FILT1", "*IDN": short forms, suffixes as sent
  QByteArray pattern;       // key with every given suffix replaced by "#"
  QByteArray countKey;      // pattern with "?" for a query: the key the instrument counts it under
  QList<QByteArray> args;   // parameters; strings unquoted, blocks replaced by their data
  QList<bool> argIsString;  // per parameter: was a quoted string
  bool hasBlock = false;    // a definite-length block was among the parameters
  QByteArray parseError;    // non-empty: the command could not be parsed
  int errorCode = 0;        // error number for parseError
  bool lastInMessage = false;
  // A command of the simulator's own ":SIMulator" tree (first node "SIM"),
  // which the instrument neither counts nor lets faults touch.
  bool simulator = false;

  // The n-th node's suffix, 1 when none was given (SCPI's default).
  int suffixOr1(int node) const;
  // The parameters as one text ("a,b"), strings re-quoted.
  QByteArray argText() const;
  // Header for a reply: ":COMM:HEAD" or, verbose, ":COMMUNICATE:HEADER".
  QByteArray replyHeader(bool verbose) const;
};

// Splits one program message into commands, resolving relative headers
// against the path of the previous command as SCPI does.
QList<ScpiCommand> ParseMessage(const QByteArray& message);

// Splits received bytes into program messages. Text lines end with LF (a CR
// before it is dropped); a definite-length block "#<d><len><data>" inside a
// line is taken whole, whatever bytes it holds, and a message whose block ends
// the received data is complete without a terminator.
class MessageReader {
 public:
  static constexpr qsizetype kMaxLine = 1 << 20;    // text bytes of one line
  static constexpr qsizetype kMaxBlock = 16 << 20;  // data bytes of one block

  enum class Result { None, Message, TooLong };

  void append(const char* bytes, qsizetype size) { buffer_.append(bytes, size); }
  void append(const QByteArray& bytes) { buffer_.append(bytes); }
  // Next complete message into *message (its memory is reused). TooLong: a line or block over the
  // limits was (or is being) thrown away; report it once.
  Result next(QByteArray* message);
  // Received bytes not yet handed out as messages or dropped.
  qsizetype buffered() const { return buffer_.size() - head_; }
  // Bytes looked at so far (each received byte about once however it is cut
  // into pieces).
  qint64 scannedBytes() const { return scanned_; }

 private:
  void copyOut(QByteArray* message, qsizetype at, qsizetype n) const;
  void startMessage(qsizetype at);
  void compact();

  QByteArray buffer_;
  qsizetype head_ = 0;        // start of the message being scanned
  qsizetype scan_ = 0;        // next byte to look at
  qsizetype blockBytes_ = 0;  // block bytes (header and data) in the message so far
  qsizetype skip_ = 0;        // block data bytes still to pass over
  bool inBlock_ = false;      // passing over block data
  char quote_ = 0;            // inside a quoted string
  bool discarding_ = false;   // dropping up to the next LF (block data included)
  qint64 scanned_ = 0;
};

}  // namespace sim
