#include "sim/TrafficLog.h"

#include <QDateTime>

#include <cstdio>

namespace sim {
namespace {

// Printable form: control bytes escaped, long texts and blocks shortened.
QByteArray printable(const QByteArray& text) {
  QByteArray out;
  const qsizetype limit = 300;
  if (text.startsWith('#') && text.size() > 2 && text[1] >= '1' && text[1] <= '9') {
    const int n = text[1] - '0';
    return text.left(2 + n) + " <" + QByteArray::number(text.size() - 2 - n) + " bytes>";
  }
  for (qsizetype i = 0; i < text.size() && i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7f)
      out.append(QByteArray("\\x") + QByteArray::number(c, 16).rightJustified(2, '0'));
    else
      out.append(char(c));
  }
  if (text.size() > limit) out.append("... <" + QByteArray::number(text.size()) + " bytes>");
  return out;
}

// A received command line with every password argument replaced by "****":
// a header that names a password ("...:PASS", "...:PASSword") keeps its
// header, and what follows up to the next ';' is hidden.
QByteArray withoutSecrets(const QByteArray& line) {
  QByteArray out;
  const QList<QByteArray> parts = line.split(';');
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i > 0) out.append(';');
    const QByteArray& part = parts[i];
    const qsizetype space = part.indexOf(' ');
    const QByteArray header = space < 0 ? part : part.left(space);
    if (space >= 0 && header.toUpper().contains("PASS"))
      out.append(header + " ****");
    else
      out.append(part);
  }
  return out;
}

}  // namespace

bool TrafficLog::openFile(const QString& path) {
  file_.setFileName(path);
  toFile_ = file_.open(QIODevice::Append | QIODevice::Text);
  return toFile_;
}

void TrafficLog::write(int instrument, const QByteArray& peer, char direction, const QByteArray& text) {
  if (!enabled()) return;
  const QByteArray line = QDateTime::currentDateTime().toString("HH:mm:ss.zzz").toLatin1() + " [" +
                          QByteArray::number(instrument + 1) + "] " + peer + ' ' + direction + ' ' +
                          printable(direction == '>' ? withoutSecrets(text) : text) + '\n';
  if (toFile_) {
    file_.write(line);
    file_.flush();
  }
  if (toStderr_) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
  }
}

}  // namespace sim
