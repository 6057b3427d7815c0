// The QX410 driver's questions of its own kinds, checked against the model
// names and the family of each kind's row: for every number, inside and
// outside the kinds, a question names models of the family alone.
#include <gtest/gtest.h>

#include <QString>

#include "instrument/ModelIdentTable.h"
#include "instrument/ModelKindTable.h"
#include "instrument/ModelKinds.h"
#include "models/qx410/Editions.h"
#include "models/qx410/QX410Kinds.h"

namespace qx410_editions_test {

bool In(const QString& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == QLatin1String(n)) return true;
  return false;
}

TEST(Qx410Editions, QuestionsAgreeWithTheModelNamesAndStayInTheFamily) {
  const struct {
    const char* question;
    bool (*asked)(int);
    std::initializer_list<const char*> names;
  } rules[] = {
      {"IsQX410EFamily", qx410::IsQX410EFamily, {"QX410E", "QX410EH", "QX422E", "QX423E"}},
      {"IsQX422OrQX423", qx410::IsQX422OrQX423, {"QX422", "QX423", "QX422E", "QX423E"}},
      {"IsQX422OrQX423FirstEdition", qx410::IsQX422OrQX423FirstEdition, {"QX422", "QX423"}},
  };
  for (int kind = -2; kind <= modelkind::None + 2; ++kind) {
    const QString name = QString::fromLatin1(GetModelKindName(kind));
    const ModelKindRow* row = FindModelKind(kind);
    for (const auto& rule : rules) {
      SCOPED_TRACE(rule.question);
      EXPECT_EQ(In(name, rule.names), rule.asked(kind)) << kind;
      if (rule.asked(kind)) {
        ASSERT_NE(nullptr, row) << kind;
        EXPECT_EQ(kQX410Family, row->Family) << kind;
      }
    }
  }
}

}  // namespace qx410_editions_test
