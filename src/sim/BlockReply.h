#pragma once

#include <QByteArray>

// IEEE 488.2 definite-length blocks: "#<d><len><data>", d the number of
// digits of len. The terminator is added by the session with the reply line.
namespace sim {

// A block that announces announcedLength bytes and carries data (the two
// differ only when a fault is injected).
QByteArray MakeBlock(const QByteArray& data, qint64 announcedLength);
inline QByteArray MakeBlock(const QByteArray& data) { return MakeBlock(data, data.size()); }
// The header "#<d><len>" of a block that announces announcedLength bytes.
QByteArray BlockHeader(qint64 announcedLength);

}  // namespace sim
