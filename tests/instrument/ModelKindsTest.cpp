// The one question asked of a kind number above the drivers, checked against
// the model names the identification table gives each kind: the question and
// the names agree for every number, inside and outside the kinds.
#include <gtest/gtest.h>

#include <QString>

#include "instrument/ModelIdentTable.h"
#include "instrument/ModelKinds.h"

namespace model_kinds_test {

namespace {

TEST(ModelKinds, ANumberNamesAModelExactlyWhenItHasAName) {
  for (int kind = -2; kind <= modelkind::None + 2; ++kind) {
    const QString name = QString::fromLatin1(GetModelKindName(kind));
    EXPECT_EQ(!name.isEmpty(), modelkind::IsModel(kind)) << kind;
  }
  EXPECT_FALSE(modelkind::IsModel(modelkind::None));
}

}  // namespace

}  // namespace model_kinds_test
