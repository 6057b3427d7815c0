// The questions asked of a kind number, checked against the model names the
// identification table gives each kind: a question and the names agree for
// every number, inside and outside the kinds.
#include <gtest/gtest.h>

#include <QString>

#include "instrument/ModelIdentTable.h"
#include "instrument/ModelKinds.h"

namespace model_kinds_test {

namespace {

using namespace modelkind;

struct NameRule {
  const char* question;
  bool (*asked)(int);
  bool (*byName)(const QString&);
};

bool In(const QString& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == QLatin1String(n)) return true;
  return false;
}

TEST(ModelKinds, QuestionsAgreeWithTheModelNames) {
  const NameRule rules[] = {
      {"IsModel", IsModel, [](const QString& n) { return !n.isEmpty(); }},
      {"IsSettingsOnly", IsSettingsOnly,
       [](const QString& n) {
         return In(n, {"QX110", "QX130"});
       }},
      {"IsQX410Family", IsQX410Family, [](const QString& n) { return n.startsWith("QX41") || n.startsWith("QX42"); }},
      {"IsQX410EFamily", IsQX410EFamily,
       [](const QString& n) {
         return In(n, {"QX410E", "QX410EH", "QX422E", "QX423E"});
       }},
      {"IsQX410OrQX410E", IsQX410OrQX410E,
       [](const QString& n) {
         return In(n, {"QX410", "QX410E"});
       }},
      {"IsQX422OrQX423", IsQX422OrQX423, [](const QString& n) { return n.startsWith("QX42"); }},
      {"IsQX422OrQX423FirstEdition", IsQX422OrQX423FirstEdition,
       [](const QString& n) {
         return In(n, {"QX422", "QX423"});
       }},
      {"IsQX600Family", IsQX600Family, [](const QString& n) { return n.startsWith("QX600"); }},
      {"IsQX7300Family", IsQX7300Family, [](const QString& n) { return n.startsWith("QX7300"); }},
      {"IsQX7300ER", IsQX7300ER,
       [](const QString& n) {
         return In(n, {"QX7300E", "QX7300R"});
       }},
      {"IsQX8500Family", IsQX8500Family, [](const QString& n) { return n.startsWith("QX8500"); }},
      {"IsQX7300EROrQX9600", IsQX7300EROrQX9600,
       [](const QString& n) {
         return In(n, {"QX7300E", "QX7300R", "QX9600"});
       }},
      {"IsQX7300ROrQX9600", IsQX7300ROrQX9600,
       [](const QString& n) {
         return In(n, {"QX7300R", "QX9600"});
       }},
      {"IsQX7300BaseOrQX9600", IsQX7300BaseOrQX9600,
       [](const QString& n) {
         return In(n, {"QX7300", "QX9600"});
       }},
      {"IsQX7300OrQX9600", IsQX7300OrQX9600,
       [](const QString& n) { return n.startsWith("QX7300") || n == QLatin1String("QX9600"); }},
      {"IsMeasuringModel", IsMeasuringModel,
       [](const QString& n) {
         return !n.isEmpty() && !In(n, {"QX110", "QX130"});
       }},
      {"IsMeasuringAnalyzer", IsMeasuringAnalyzer,
       [](const QString& n) {
         return n.startsWith("QX") && !In(n, {"QX110", "QX130"});
       }},
      {"IsQX600QX7300QX8500OrQX9600", IsQX600QX7300QX8500OrQX9600,
       [](const QString& n) {
         return n.startsWith("QX600") || n.startsWith("QX7300") || n.startsWith("QX8500") ||
                n == QLatin1String("QX9600");
       }},
  };
  for (int kind = -2; kind <= None + 2; ++kind) {
    const QString name = QString::fromLatin1(GetModelKindName(kind));
    for (const NameRule& rule : rules) EXPECT_EQ(rule.byName(name), rule.asked(kind)) << rule.question << " " << kind;
    // The families divide the models: each model is in exactly one.
    const int families = IsSettingsOnly(kind) + IsQX410Family(kind) + IsQX600Family(kind) + IsQX7300Family(kind) +
                         IsQX8500Family(kind) + IsRG2600(kind) + IsQX9600(kind);
    EXPECT_EQ(IsModel(kind) ? 1 : 0, families) << kind;
  }
}

}  // namespace

}  // namespace model_kinds_test
