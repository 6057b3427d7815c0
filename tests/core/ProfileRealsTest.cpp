// A real that a settings file holds as "%f" text reads back as the value
// written, however many digits the text has.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/CConfigData.h"
#include "core/IniFields.h"
#include "support/TestEnv.h"

namespace {

TEST(ProfileReals, ARealOfHundredsOfDigitsReadsBackWhole) {
  const QString file = QDir(testenv::makeDir("reals")).filePath(QStringLiteral("reals.ini"));
  for (const double value : {-1e308, 1e250, 3.5e38, 0.25}) {
    SCOPED_TRACE(value);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[S]\nR=" + QString::asprintf("%f", value).toLatin1() + "\n");
    f.close();
    EXPECT_EQ(GetProfileDouble(QStringLiteral("S"), QStringLiteral("R"), QStringLiteral("0.0"), file), value);
    inifields::FieldReader io(file, {.text = 260, .real = 200});
    io.Section(QStringLiteral("S"));
    double read = 0.0;
    io.Real("R", read, "0.0", "%f");
    EXPECT_EQ(read, value);
  }
}

}  // namespace
