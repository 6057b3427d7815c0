#include "sim/ScpiParser.h"

#include "sim/Mnemonics.h"

namespace sim {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '_';
}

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
      parseArgs(cmd, params);
    }
    commands.append(cmd);
  }
  if (!commands.isEmpty()) commands.last().lastInMessage = true;
  return commands;
}

MessageReader::Result MessageReader::next(QByteArray* message) {
  for (;;) {
    if (discardBytes_ > 0) {
      const qsizetype n = qMin<qsizetype>(discardBytes_, buffer_.size());
      buffer_.remove(0, n);
      discardBytes_ -= n;
      if (discardBytes_ > 0) return Result::None;
      discardLine_ = true;  // the rest of that command's line goes too
    }
    if (discardLine_) {
      const qsizetype lf = buffer_.indexOf('\n');
      if (lf < 0) {
        buffer_.clear();
        return Result::None;
      }
      buffer_.remove(0, lf + 1);
      discardLine_ = false;
    }
    qsizetype pos = 0;
    qsizetype blockBytes = 0;
    char quote = 0;
    bool waitingForBlock = false;
    bool rescan = false;
    while (pos < buffer_.size()) {
      const char c = buffer_[pos];
      if (c == '\n') {
        QByteArray line = buffer_.left(pos);
        buffer_.remove(0, pos + 1);
        while (line.endsWith('\r')) line.chop(1);
        if (line.trimmed().isEmpty()) {  // empty line: look further
          rescan = true;
          break;
        }
        *message = line;
        return Result::Message;
      }
      if (quote) {
        if (c == quote) quote = 0;
        ++pos;
        continue;
      }
      if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '#' && pos + 1 < buffer_.size() && buffer_[pos + 1] >= '1' &&
                 buffer_[pos + 1] <= '9') {
        const int n = buffer_[pos + 1] - '0';
        if (pos + 2 + n > buffer_.size()) {
          waitingForBlock = true;
          break;
        }
        qsizetype len = 0;
        bool digits = true;
        for (int i = 0; i < n; ++i) {
          const char d = buffer_[pos + 2 + i];
          if (!isDigit(d)) {
            digits = false;
            break;
          }
          len = len * 10 + (d - '0');
        }
        if (digits) {
          const qsizetype dataStart = pos + 2 + n;
          if (len > kMaxBlock) {
            const qsizetype have = buffer_.size() - dataStart;
            const qsizetype drop = qMin(have, len);
            buffer_.remove(0, dataStart + drop);
            discardBytes_ = len - drop;
            if (discardBytes_ == 0) discardLine_ = true;
            return Result::TooLong;
          }
          if (dataStart + len > buffer_.size()) {
            waitingForBlock = true;
            break;
          }
          pos = dataStart + len;
          blockBytes += 2 + n + len;
          if (pos == buffer_.size()) {
            *message = buffer_;
            buffer_.clear();
            return Result::Message;
          }
          continue;
        }
      }
      ++pos;
    }
    if (rescan) continue;
    const qsizetype textBytes = (waitingForBlock ? pos : buffer_.size()) - blockBytes;
    if (textBytes > kMaxLine) {
      buffer_.clear();
      discardLine_ = true;
      return Result::TooLong;
    }
    return Result::None;
  }
}

}  // namespace sim
