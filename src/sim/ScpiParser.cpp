#include "sim/ScpiParser.h"

#include <cstring>

#include "sim/Mnemonics.h"

namespace sim {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '_'; }

// Length of a definite-length block starting at text[pos] ('#'), header
// included; -1 when text[pos] does not start a complete block.
qsizetype blockLength(const QByteArray& text, qsizetype pos) {
  if (pos + 1 >= text.size() || text[pos] != '#') return -1;
  const char d = text[pos + 1];
  if (d < '1' || d > '9') return -1;
  const int n = d - '0';
  if (pos + 2 + n > text.size()) return -1;
  qsizetype len = 0;
  for (int i = 0; i < n; ++i) {
    const char c = text[pos + 2 + i];
    if (!isDigit(c)) return -1;
    len = len * 10 + (c - '0');
  }
  if (pos + 2 + n + len > text.size()) return -1;
  return 2 + n + len;
}

QByteArray trimmed(const QByteArray& text) {
  qsizetype b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  return text.mid(b, e - b);
}

// Splits at sep outside quoted strings and blocks.
QList<QByteArray> splitOutside(const QByteArray& text, char sep) {
  QList<QByteArray> parts;
  qsizetype start = 0;
  char quote = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '#') {
      const qsizetype len = blockLength(text, i);
      if (len > 0) i += len - 1;
    } else if (c == sep) {
      parts.append(text.mid(start, i - start));
      start = i + 1;
    }
  }
  parts.append(text.mid(start));
  return parts;
}

void fail(ScpiCommand& cmd, int code, const char* text) {
  if (cmd.parseError.isEmpty()) {
    cmd.errorCode = code;
    cmd.parseError = text;
  }
}

void parseArgs(ScpiCommand& cmd, const QByteArray& params) {
  const QByteArray text = trimmed(params);
  if (text.isEmpty()) return;
  for (const QByteArray& raw : splitOutside(text, ',')) {
    const QByteArray part = trimmed(raw);
    if (part.size() >= 2 && (part[0] == '"' || part[0] == '\'') && part.endsWith(part[0])) {
      const char q = part[0];
      QByteArray inner = part.mid(1, part.size() - 2);
      inner.replace(QByteArray(2, q), QByteArray(1, q));
      cmd.args.append(inner);
      cmd.argIsString.append(true);
    } else if (part.startsWith('#') && blockLength(part, 0) == part.size()) {
      const int n = part[1] - '0';
      cmd.args.append(part.mid(2 + n));
      cmd.argIsString.append(false);
      cmd.hasBlock = true;
    } else if (part.startsWith("#0")) {
      cmd.args.append(part.mid(2));
      cmd.argIsString.append(false);
      cmd.hasBlock = true;
    } else {
      if (part.contains('"') || part.contains('\'')) fail(cmd, -102, "Syntax error");
      cmd.args.append(part);
      cmd.argIsString.append(false);
    }
  }
}

bool parseWord(const QByteArray& word, HeaderNode* node) {
  if (word.isEmpty()) return false;
  for (char c : word)
    if (!isWordChar(c)) return false;
  qsizetype end = word.size();
  while (end > 0 && isDigit(word[end - 1])) --end;
  if (end == 0) return false;
  QByteArray stem = word.left(end);
  if (end < word.size()) {
    const QByteArray digits = word.mid(end);
    if (digits.size() > 6) return false;
    node->suffix = digits.toInt();
  }
  const MnemonicForms forms = LookupMnemonic(stem);
  node->shortForm = forms.shortForm;
  node->longForm = forms.longForm;
  return true;
}

}  // namespace

int ScpiCommand::suffixOr1(int node) const {
  if (node < 0 || node >= nodes.size()) return 1;
  return nodes[node].suffix < 0 ? 1 : nodes[node].suffix;
}

QByteArray ScpiCommand::argText() const {
  QByteArray out;
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (i) out.append(',');
    if (argIsString.value(i)) {
      QByteArray inner = args[i];
      inner.replace("\"", "\"\"");
      out.append('"').append(inner).append('"');
    } else {
      out.append(args[i]);
    }
  }
  return out;
}

QByteArray ScpiCommand::replyHeader(bool verbose) const {
  if (common) return {};
  QByteArray out;
  for (const HeaderNode& n : nodes) {
    out.append(':').append(verbose ? n.longForm : n.shortForm);
    if (n.suffix >= 0) out.append(QByteArray::number(n.suffix));
  }
  return out;
}

QList<ScpiCommand> ParseMessage(const QByteArray& message) {
  QList<ScpiCommand> commands;
  QList<HeaderNode> path;  // the current path (nodes before the last word)
  for (const QByteArray& raw : splitOutside(message, ';')) {
    const QByteArray text = trimmed(raw);
    if (text.isEmpty()) continue;
    ScpiCommand cmd;
    cmd.text = text;
    qsizetype split = 0;
    while (split < text.size() && !isBlank(text[split])) ++split;
    QByteArray header = text.left(split);
    const QByteArray params = text.mid(split);
    if (header.endsWith('?')) {
      cmd.query = true;
      header.chop(1);
    }
    if (header.startsWith('*')) {
      cmd.common = true;
      HeaderNode node;
      const QByteArray word = header.mid(1);
      if (!parseWord(word, &node) || node.suffix >= 0) {
        fail(cmd, -102, "Syntax error");
      } else {
        node.shortForm.prepend('*');
        node.longForm.prepend('*');
      }
      cmd.nodes.append(node);
    } else {
      const bool absolute = header.startsWith(':');
      if (absolute) header.remove(0, 1);
      QList<HeaderNode> nodes = absolute ? QList<HeaderNode>() : path;
      const QList<QByteArray> words = header.split(':');
      for (const QByteArray& word : words) {
        HeaderNode node;
        if (!parseWord(word, &node)) {
          fail(cmd, -102, "Syntax error");
          break;
        }
        nodes.append(node);
      }
      if (cmd.parseError.isEmpty()) {
        cmd.nodes = nodes;
        path = nodes.mid(0, nodes.size() - 1);
      }
    }
    if (cmd.parseError.isEmpty()) {
      for (qsizetype i = 0; i < cmd.nodes.size(); ++i) {
        const HeaderNode& n = cmd.nodes[i];
        if (i) {
          cmd.key.append(':');
          cmd.pattern.append(':');
        }
        cmd.key.append(n.shortForm);
        cmd.pattern.append(n.shortForm);
        if (n.suffix >= 0) {
          cmd.key.append(QByteArray::number(n.suffix));
          cmd.pattern.append('#');
        }
      }
      cmd.countKey = cmd.query ? cmd.pattern + '?' : cmd.pattern;
      cmd.simulator = !cmd.common && !cmd.nodes.isEmpty() && cmd.nodes[0].shortForm == "SIM";
      parseArgs(cmd, params);
    }
    commands.append(cmd);
  }
  if (!commands.isEmpty()) commands.last().lastInMessage = true;
  return commands;
}

void MessageReader::copyOut(QByteArray* message, qsizetype at, qsizetype n) const {
  // Into the caller's array: one it keeps from message to message is
  // filled without a new allocation (a shared one detaches as before).
  message->resize(n);
  if (n > 0) std::memcpy(message->data(), buffer_.constData() + at, size_t(n));
}

void MessageReader::startMessage(qsizetype at) {
  head_ = at;
  scan_ = at;
  blockBytes_ = 0;
  quote_ = 0;
}

void MessageReader::compact() {
  if (head_ == buffer_.size()) {
    // Everything handed out: keep the room for the next message unless a
    // big block made it large.
    if (buffer_.capacity() > kMaxLine)
      buffer_.clear();
    else
      buffer_.resize(0);
    head_ = scan_ = 0;
  } else if (head_ > 65536 && head_ > buffer_.size() / 2) {
    buffer_.remove(0, head_);
    scan_ -= head_;
    head_ = 0;
  }
}

MessageReader::Result MessageReader::next(QByteArray* message) {
  // Read through a const reference: the array's own operator[] would ask
  // at every byte whether it must detach.
  const QByteArray& in = buffer_;
  for (;;) {
    const qsizetype size = buffer_.size();
    if (inBlock_) {
      // Block data are passed over without looking at them.
      const qsizetype n = qMin(skip_, size - scan_);
      scan_ += n;
      skip_ -= n;
      if (discarding_) head_ = scan_;
      if (skip_ > 0) {
        compact();
        return Result::None;
      }
      inBlock_ = false;
      // A block ends its command: unless a separator or the line end
      // follows, what comes next is the next message.
      const bool ends = scan_ == size || !(in[scan_] == '\n' || in[scan_] == '\r' || in[scan_] == ';' ||
                                           in[scan_] == ',' || isBlank(in[scan_]));
      if (!discarding_ && ends) {
        // The block ends the received data or its command: the message is
        // complete.
        copyOut(message, head_, scan_ - head_);
        startMessage(scan_);
        compact();
        return Result::Message;
      }
      continue;
    }
    if (!quote_ && !discarding_) {
      // Plain text (no quote, no block, no LF) is passed over in one go, as
      // far as the byte-wise scan below would take it without reaching the
      // bound of a line; that scan goes on from the first byte it must see.
      const char* base = buffer_.constData();
      const char* p = base + scan_;
      const char* end = base + qMin(size, qMax(scan_, head_ + blockBytes_ + kMaxLine));
      while (p < end && *p != '\n' && *p != '"' && *p != '\'' && *p != '#') ++p;
      scanned_ += p - (base + scan_);
      scan_ = p - base;
    }
    if (scan_ >= size) {
      if (discarding_) head_ = scan_;
      compact();
      return Result::None;
    }
    const char c = in[scan_];
    if (c == '\n') {
      const qsizetype start = head_;
      qsizetype end = scan_;
      const bool dropped = discarding_;
      ++scanned_;
      discarding_ = false;
      startMessage(scan_ + 1);
      if (dropped) continue;
      while (end > start && in[end - 1] == '\r') --end;
      bool blank = true;
      for (qsizetype i = start; blank && i < end; ++i) blank = isBlank(in[i]) || in[i] == '\n';
      if (blank) continue;  // empty line: look further
      copyOut(message, start, end - start);
      compact();
      return Result::Message;
    }
    if (quote_) {
      if (c == quote_) quote_ = 0;
    } else if (c == '"' || c == '\'') {
      quote_ = c;
    } else if (c == '#' && (scan_ + 1 == size || (in[scan_ + 1] >= '1' && in[scan_ + 1] <= '9'))) {
      const int n = scan_ + 1 == size ? 9 : in[scan_ + 1] - '0';
      if (scan_ + 2 + n > size) {
        // The length is not all here: look at the header again when more
        // comes (at most eleven bytes).
        if (discarding_) head_ = scan_;
        compact();
        return Result::None;
      }
      qsizetype len = 0;
      bool digits = true;
      for (int i = 0; digits && i < n; ++i) {
        const char d = in[scan_ + 2 + i];
        digits = isDigit(d);
        len = len * 10 + (d - '0');
      }
      if (digits) {
        scanned_ += 2 + n;
        scan_ += 2 + n;
        inBlock_ = true;
        skip_ = len;
        if (!discarding_ && len > kMaxBlock) {
          // Dropped as it comes, then the rest of its line.
          discarding_ = true;
          head_ = scan_;
          compact();
          return Result::TooLong;
        }
        if (!discarding_) blockBytes_ += 2 + n + len;
        continue;
      }
    }
    ++scan_;
    ++scanned_;
    if (!discarding_ && scan_ - head_ - blockBytes_ > kMaxLine) {
      // Dropped up to its LF; a block that follows on that line is passed
      // over whole, so none of its bytes is taken for a command.
      discarding_ = true;
      head_ = scan_;
      compact();
      return Result::TooLong;
    }
  }
}

}  // namespace sim
