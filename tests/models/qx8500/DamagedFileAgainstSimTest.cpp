// A damaged settings file applied to a QX8504 (with the D/A option) served
// by a strict QXSim: every number of the instrument's sections turned into
// text or NaN. Afterwards every setting the instrument answers
// is what it held before (the D/A rates and rated time among them), its
// error queue is empty and it saw no unknown command.
#include <QFile>
#include <QString>

#include "SimFixture.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/ui/MessageBox.h"
#include "instrument/EquipmentEntry.h"
#include "support/DamagedFiles.h"

namespace {

class Qx8500DamagedFile : public qx8500test::AgainstSim {
 protected:
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg_.DropEquipmentEntries();
    fw::TakeMessageBoxRecords();
    AgainstSim::TearDown();
  }
  CConfigData cfg_;
};

TEST_F(Qx8500DamagedFile, NumbersThatAreNoNumberLeaveTheInstrumentAsItWas) {
  Serve(QStringLiteral("QX8504"), {});
  Mark();
  CEqQX8500& eq = Connect(0, 8);
  const QStringList queries = damagedfiles::SettingQueries(traffic_, mark_, 0);
  ASSERT_TRUE(queries.contains(QStringLiteral(":AOUT:NORM:RATE1?"))) << "the D/A option answers";
  EquipmentEntry entry;
  entry.Enable = true;
  entry.EqID = eq.GetEquipmentKind();
  entry.Model = eq.Model;
  entry.Serial = eq.Serial;
  entry.Equipment = &eq;
  cfg_.PutEquipmentEntry(0, entry);
  AppServices::Get().SetConfig(&cfg_);
  const QString dir = testenv::makeDir(QStringLiteral("damaged8500"));
  const QString valid = dir + QStringLiteral("/valid.cfg");
  QFile::remove(valid);
  ASSERT_TRUE(eq.EquipmentToFile(0, valid));

  for (const char* text : {"abc", "nan"}) {
    SCOPED_TRACE(text);
    const QString file = dir + QStringLiteral("/damaged.cfg");
    damagedfiles::Damage(valid, file, QString::fromLatin1(text));
    const damagedfiles::State before = damagedfiles::Read(eq, queries);
    eq.FileToEquipment(0, 0, file, false, 0);
    EXPECT_EQ(Unknown(eq), "0");
    EXPECT_EQ(damagedfiles::Changed(before, damagedfiles::Read(eq, queries)).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(damagedfiles::Errors(eq).join(QLatin1Char('\n')).toStdString(), "");
  }
}

}  // namespace
