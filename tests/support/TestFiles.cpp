/*
 * Replaces a file's content or reads it back, byte for byte, without text-mode translation.
 */
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>

namespace testfiles {

void put(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  // A failed assertion returns from put() only; the calling test runs on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray get(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace testfiles
