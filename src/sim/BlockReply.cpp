#include "sim/BlockReply.h"

namespace sim {

QByteArray MakeBlock(const QByteArray& data, qint64 announcedLength) {
  // A header has at most nine length digits.
  const QByteArray len = QByteArray::number(qBound(qint64(0), announcedLength, qint64(999999999)));
  QByteArray out;
  out.reserve(2 + len.size() + data.size());
  out.append('#').append(char('0' + len.size())).append(len).append(data);
  return out;
}

}  // namespace sim
