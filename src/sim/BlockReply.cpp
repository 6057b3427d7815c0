#include "sim/BlockReply.h"

namespace sim {

QByteArray BlockHeader(qint64 announcedLength) {
  // A header has at most nine length digits.
  const QByteArray len = QByteArray::number(qBound(qint64(0), announcedLength, qint64(999999999)));
  return '#' + QByteArray(1, char('0' + len.size())) + len;
}

QByteArray MakeBlock(const QByteArray& data, qint64 announcedLength) {
  QByteArray out = BlockHeader(announcedLength);
  out.reserve(out.size() + data.size());
  out.append(data);
  return out;
}

}  // namespace sim
