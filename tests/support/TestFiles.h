#pragma once

#include <QByteArray>
#include <QString>

// Whole files as bytes, for tests that prepare a file and look at what the
// program made of it.
namespace testfiles {

// Writes the bytes as the whole file (a failed open or short write fails the
// test).
void put(const QString& file, const QByteArray& bytes);
// The whole file, or "<missing>" when it cannot be read.
QByteArray get(const QString& file);

}  // namespace testfiles
