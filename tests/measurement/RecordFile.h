#pragma once

// The records of a recording file as the tests read them back: tag,
// selector (mask or slot) and words, and the bytes after the last whole
// record (the setup image, when there is one).

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <vector>

#include "measurement/MeasureRecorder.h"

namespace recordfile {

struct Record {
  quint32 tag = 0, selector = 0;
  std::vector<quint32> words;
};

inline std::vector<Record> Read(const QByteArray& bytes, QByteArray* rest = nullptr) {
  std::vector<Record> out;
  qsizetype at = 0;
  auto word = [&](qsizetype pos) {
    quint32 w;
    std::memcpy(&w, bytes.constData() + pos, 4);
    return w;
  };
  while (at + 12 <= bytes.size()) {
    const quint32 tag = word(at);
    if (tag != MeasureRecorder::kNumericTag && tag != MeasureRecorder::kWaveTag) break;
    const quint32 n = word(at + 8);
    if (at + 12 + qsizetype(n) * 4 > bytes.size()) break;
    Record r{tag, word(at + 4), {}};
    for (quint32 i = 0; i < n; ++i) r.words.push_back(word(at + 12 + 4 * qsizetype(i)));
    at += 12 + qsizetype(n) * 4;
    out.push_back(std::move(r));
  }
  if (rest) *rest = bytes.mid(at);
  return out;
}

}  // namespace recordfile
