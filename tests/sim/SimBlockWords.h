#pragma once

// The 32-bit words of a binary block the simulator sends: most significant
// byte first, unless the block was asked for least significant byte first.
#include <QByteArray>
#include <QtEndian>

#include <bit>
#include <vector>

namespace simtest {

// Every whole word of a block, in the byte order it was sent in.
inline std::vector<quint32> Words(const QByteArray& block, bool lsbf = false) {
  std::vector<quint32> out;
  for (qsizetype i = 0; i + 4 <= block.size(); i += 4)
    out.push_back(lsbf ? qFromLittleEndian<quint32>(block.constData() + i)
                       : qFromBigEndian<quint32>(block.constData() + i));
  return out;
}

// The word at index `word` of a block sent most significant byte first, as
// the float it carries.
inline float WordAt(const QByteArray& block, int word) {
  return std::bit_cast<float>(qFromBigEndian<quint32>(block.constData() + 4 * word));
}

}  // namespace simtest
