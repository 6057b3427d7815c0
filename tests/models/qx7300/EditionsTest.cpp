// The QX7300 driver's questions of its own kinds, checked against the model
// names and the family of each kind's row, for every number inside and
// outside the kinds.
#include <gtest/gtest.h>

#include <QString>

#include "instrument/ModelIdentTable.h"
#include "instrument/ModelKindTable.h"
#include "instrument/ModelKinds.h"
#include "models/qx7300/Editions.h"
#include "models/qx7300/QX7300Kinds.h"

namespace {

TEST(Qx7300Editions, QuestionsAgreeWithTheModelNamesAndTheFamilyOfTheRow) {
  for (int kind = -2; kind <= modelkind::None + 2; ++kind) {
    SCOPED_TRACE(kind);
    const QString name = QString::fromLatin1(GetModelKindName(kind));
    const ModelKindRow* row = FindModelKind(kind);
    // The family: exactly the kinds whose row names it (the identification
    // rows the driver walks on connect).
    EXPECT_EQ(row != nullptr && row->Family == kQX7300Family, qx7300::IsQX7300Family(kind));
    EXPECT_EQ(name == QLatin1String("QX7300E") || name == QLatin1String("QX7300R"), qx7300::IsQX7300ER(kind));
    EXPECT_EQ(name == QLatin1String("QX7300R"), qx7300::IsQX7300R(kind));
  }
}

}  // namespace
