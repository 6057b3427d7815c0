/*
 * Writes one version record to two files, straight to disk and through a CIniFileMap, and checks
 * the bytes before reading single fields back. The field list passed to Write decides which keys
 * appear and in what order. Indexes count from zero and sections from one, so index 1 becomes
 * [EQVERSION2].
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "base/CIniFileMap.h"
#include "instrument/EqVersionFields.h"
#include "support/TestEnv.h"

namespace {

// Gives an empty array when the file cannot be opened, so a file not yet written compares as
// empty.
QByteArray Bytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(EqVersionFields, ConnectingAndTheDriversWriteTheirKeysInTheirOwnOrderAndReadBackAsWritten) {
  const eqversion::Record record{QStringLiteral("QX7304"), 7, QStringLiteral("S1"), QStringLiteral("F2.41"),
                                 QStringLiteral("G6,DA")};
  const QString connected = QDir(testenv::root()).filePath(QStringLiteral("connected.cfg"));
  eqversion::Write(nullptr, 1, record, eqversion::kConnectFields, connected);
  EXPECT_EQ(Bytes(connected), QByteArray("[EQVERSION2]\r\nEqModel=QX7304\r\nOption=G6,DA\r\nEqSerial=S1\r\n"));

  const QString saved = QDir(testenv::root()).filePath(QStringLiteral("saved.cfg"));
  {
    CIniFileMap map;
    eqversion::Write(&map, 0, record, eqversion::kAllFields, saved);
    EXPECT_TRUE(Bytes(saved).isEmpty()) << "the map writes at Unload";
    ASSERT_TRUE(map.Unload());
  }
  EXPECT_EQ(Bytes(saved),
            QByteArray("[EQVERSION1]\r\nEqModel=QX7304\r\nEqType=7\r\nEqSerial=S1\r\nFirmware=F2.41\r\nOption=G6,DA\r\n"));

  using eqversion::Field;
  EXPECT_EQ(eqversion::ReadText(0, Field::Firmware, saved), QStringLiteral("F2.41"));
  // A size of 3 gives two characters, F2 out of F2.41.
  EXPECT_EQ(eqversion::ReadText(0, Field::Firmware, saved, 3), QStringLiteral("F2")) << "a reader's buffer bounds it";
  EXPECT_EQ(eqversion::ReadInt(0, Field::EqType, 19, saved), 7);
  EXPECT_EQ(eqversion::ReadInt(1, Field::EqType, 19, connected), 19) << "connecting writes no kind";
}

}  // namespace
