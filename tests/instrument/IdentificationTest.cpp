// Model identification against an instrument of the test's own: every row
// of the identification table, the module count, emulation modes and the
// command-set switch, and the text splitters.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "InstrumentTestSupport.h"
#include "base/CQxException.h"
#include "instrument/ModelIdentTable.h"
#include "instrument/ModelKindTable.h"
#include "instrument/OptionWords.h"

namespace {

using insttest::ScriptedInstrument;

TEST(Identification, EveryRowOfTheTableIsRecognised) {
  ScriptedInstrument inst;
  CEquipment eq;
  ASSERT_TRUE(inst.Attach(eq));
  inst.Reply("*OPT?", "G5,DT");
  inst.Reply(":INP:MODU?", "0,0,0,0,0,0,0");
  // Every family's rows, in the order they are searched: each reply is
  // taken for its own row, not for a shorter text of the family or of
  // another family.
  const std::span<const ModelIdentRow> rows = ModelIdentRows();
  ASSERT_FALSE(rows.empty());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const ModelIdentRow& row = rows[r];
    inst.Reply("*IDN?", std::string("MAKER,") + row.Identification + ",S123,F1.00");
    ASSERT_EQ(0, eq.Initialize(1)) << r;
    EXPECT_EQ(QLatin1String(row.Identification), eq.Model) << r;
    QString display;
    EXPECT_EQ(row.ModelKind, CEquipment::GetEquipmentKind(eq.Model, display)) << r;
    EXPECT_EQ(QLatin1String(row.DisplayName), display) << r;
    EXPECT_EQ(row.ModelKind, eq.GetEquipmentKind()) << r;
    EXPECT_EQ(QStringLiteral("G5,DT"), eq.OptionText);
  }
  // Only the row that asks for its modules sent the module query.
  EXPECT_EQ(1, inst.Count(":INP:MODU?"));
}

// A reply no row names is no model: neither the first kind nor an added
// family's row without a text (which would be found in every reply).
// The identification table's build-time check: a row names a model, a
// family's kinds above None too; no text, no name or None is refused (a row
// without text would match every reply).
constexpr ModelIdentRow kLaterFamily[] = {{"QX201", "QX201", modelkind::None + 1, 1}};
static_assert(EveryIdentRowNamesAModel(kLaterFamily));
constexpr ModelIdentRow kNoModel[][1] = {{{"QX201", "QX201", modelkind::None, 1}},
                                         {{"", "QX201", modelkind::QX600, 1}},
                                         {{"QX201", "", modelkind::QX600, 1}},
                                         {{"QX201", "QX201", -1, 1}}};
static_assert(!EveryIdentRowNamesAModel(kNoModel[0]) && !EveryIdentRowNamesAModel(kNoModel[1]) &&
              !EveryIdentRowNamesAModel(kNoModel[2]) && !EveryIdentRowNamesAModel(kNoModel[3]));

TEST(Identification, AnUnknownInstrumentIsNoKind) {
  ModelKindRow added;
  added.Kind = std::max(ModelKindLimit(), int(modelkind::None) + 1);  // the first number free
  added.Name = "QX040";
  const ModelIdentRow rows[] = {{"", "QX040", added.Kind, 1}, {"QX040", "QX040", added.Kind, 1}};
  ASSERT_TRUE(AddModelKind(added, rows));
  ScriptedInstrument inst;
  CEquipment eq;
  ASSERT_TRUE(inst.Attach(eq));
  inst.Reply("*OPT?", "G5");
  for (const char* reply : {"MAKER,XY9000,S123,F1.00", ",,,", "MAKER,QX040,S1,F1.00"}) {
    SCOPED_TRACE(reply);
    inst.Reply("*IDN?", reply);
    ASSERT_EQ(0, eq.Initialize(1));
    QString display;
    const int want = QLatin1String(reply).contains(QLatin1String("QX040")) ? added.Kind : -1;
    EXPECT_EQ(want, eq.GetEquipmentKind());
    EXPECT_EQ(want, CEquipment::GetEquipmentKind(eq.Model, display));
  }
  ClearAddedModelKinds(std::array{added.Kind});
}

TEST(Identification, ModulesGiveTheElementCountOfTheModelField) {
  struct Case {
    const char* modules;
    const char* model;
  };
  const Case cases[] = {
      {"531901,531901,0,531901,531901,0,0", "QX9604"},
      {"0,0,0,0,0,0,0", "QX9600"},
      {"531901,531901,531901,531901,531901,531901,531901", "QX9607"},
      {"1,2,3,4,5,6,7,8", "QX9600"},  // more modules than any row: unchanged
      {":INPUT:MODULE 531901,531901,0,0,0,0,0", "QX9602"},  // header still on
  };
  for (const Case& c : cases) {
    ScriptedInstrument inst;
    inst.Reply("*IDN?", "MAKER,QX9600,91K000001,F2.10");
    inst.Reply(":INP:MODU?", c.modules);
    CEquipment eq;
    ASSERT_TRUE(inst.Attach(eq));
    QString identification, unchanged;
    ASSERT_EQ(0, eq.QueryEquipment(identification, unchanged, true));
    EXPECT_EQ(QStringLiteral("MAKER,%1,91K000001,F2.10").arg(QLatin1String(c.model)), identification) << c.modules;
    EXPECT_EQ(QStringLiteral("MAKER,QX9600,91K000001,F2.10"), unchanged);
    QString display;
    EXPECT_EQ(17, CEquipment::GetEquipmentKind(QString::fromLatin1(c.model), display));
  }
}

TEST(Identification, FailedQueriesThrowWhenAskedTo) {
  ScriptedInstrument inst;  // answers nothing
  CEquipment eq;
  ASSERT_TRUE(inst.Attach(eq, 1));
  CommRetryPause once;
  QString identification;
  EXPECT_THROW(eq.QueryEquipment(identification, true), CQxException);
  EXPECT_EQ(1, eq.QueryEquipment(identification, false));
  QString option;
  EXPECT_THROW(eq.QueryOption(option), CQxException);
  EXPECT_EQ(1, eq.Initialize(1));
  inst.Reply("*IDN?", "MAKER,QX9600,S,F");
  try {
    eq.QueryEquipment(identification, true);
    ADD_FAILURE() << "no exception";
  } catch (const CQxException& e) {
    EXPECT_EQ(QStringLiteral("*IDN? - QueryModule::Error"), e.message);
  }
}

// An option reply is a list of the instrument's options or nothing; a reply
// that names no option at all is garbled and fails the query, so no
// instrument is served as one without its options.
TEST(Identification, AnOptionReplyThatNamesNoOptionIsRefused) {
  struct Case {
    const char* reply;
    bool taken;
  };
  const Case cases[] = {{"G5,DT,FQ,DA", true}, {"MTR1,DA20", true}, {"EXT1,HARM,DA12", true}, {"", true},
                        {"0", true},           {"NONE", true},      {"\"\"", true},        {"G5,ZZ9", true},
                        {"NAN,NAN,NAN", false},
                        {"INF,-INF,INF", false}, {"QZXW", false},   {"1,2,3", false}};
  for (const Case& c : cases) {
    ScriptedInstrument inst;
    inst.Reply("*OPT?", c.reply);
    CEquipment eq;
    ASSERT_TRUE(inst.Attach(eq));
    QString option = QStringLiteral("before");
    if (c.taken) {
      EXPECT_EQ(0, eq.QueryOption(option)) << c.reply;
      EXPECT_EQ(QString::fromLatin1(c.reply), option);
    } else {
      EXPECT_THROW(eq.QueryOption(option), CQxException) << c.reply;
      EXPECT_EQ(QString(), option) << c.reply;
    }
  }
}

// The option words come from the families' drivers: a word no family names
// is refused until a driver registers it with its tables, and a model
// object takes its own family's words whether or not they were registered.
class OwnWords : public CEquipment {
 public:
  OptionWordList OptionWords() const override { return kWords; }
  static constexpr const char* kWords[] = {"QZ"};
};
TEST(Identification, OptionWordsAreTheOnesTheFamiliesDriversName) {
  const auto taken = [](CEquipment& eq, const char* reply) {
    ScriptedInstrument inst;
    inst.Reply("*OPT?", reply);
    if (!inst.Attach(eq)) return false;
    QString option;
    try {
      return eq.QueryOption(option) == 0 && option == QLatin1String(reply);
    } catch (const CQxException&) {
      return false;
    }
  };
  CEquipment base;
  OwnWords own;
  EXPECT_FALSE(taken(base, "QZ2"));
  EXPECT_TRUE(taken(own, "QZ2"));
  EXPECT_FALSE(taken(base, "QW1,QW2"));
  EXPECT_FALSE(taken(own, "QW1,QW2"));
  static constexpr const char* kAdded[] = {"QW"};
  RegisterOptionWords("a family added later", kAdded);
  EXPECT_TRUE(taken(base, "QW1,QW2"));
  EXPECT_TRUE(taken(own, "QW1,QW2"));
  RegisterOptionWords("a family added later", {});
  EXPECT_FALSE(taken(base, "QW1,QW2"));
}

TEST(Identification, EmulationModeIsUndoneOrExcluded) {
  insttest::AppStateGuard guard;
  ScriptedInstrument inst;
  inst.Reply("*IDN?", "MAKER,QX7303,S1,F2.41EM");
  inst.Reply(":SYST:MOD?", "\"QX7303E\"");
  CEquipment eq;
  ASSERT_TRUE(inst.Attach(eq));
  QString identification, unchanged;
  ASSERT_EQ(0, eq.QueryEquipment(identification, unchanged, true));
  EXPECT_EQ(QStringLiteral("MAKER,QX7303E,S1,F2.41EM"), identification);
  EXPECT_EQ(QStringLiteral("MAKER,QX7303,S1,F2.41EM"), unchanged);
  QString series;
  EXPECT_EQ(14, eq.ConvertEquipmentName(unchanged, series));
  EXPECT_EQ(QStringLiteral("QX7300"), series);

  AppState::Get().EmulateModeExclusion = 1;
  ASSERT_EQ(0, eq.QueryEquipment(identification, unchanged, true));
  EXPECT_EQ(QStringLiteral("MAKER,EMULATE,S1,F2.41EM"), identification);
  QString maker, model, serial, firmware;
  eq.SplitIdentification(identification, maker, model, serial, firmware);
  QString display;
  EXPECT_EQ(-1, CEquipment::GetEquipmentKind(model, display));
  EXPECT_EQ(1, inst.Count(":SYST:MOD?"));  // not asked while excluded
}

TEST(Identification, InstrumentWithoutModelQueryIsClearedOnce) {
  testlog::Start();
  ScriptedInstrument inst;
  inst.Reply("*IDN?", "MAKER,QX423,S1,F1.20EM");
  CEquipment eq;
  ASSERT_TRUE(inst.Attach(eq));
  QString identification = QStringLiteral("MAKER,QX423,S1,F1.20EM");
  // ":SYST:MOD?" goes unanswered (tried once).
  EXPECT_EQ(0, eq.ChangeRealEquipment(identification));
  EXPECT_EQ(1, inst.Count(":SYST:MOD?"));
  EXPECT_EQ(1, inst.Count(":SYST:ECL"));
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("Not support [:SYST:MOD?]")));
  EXPECT_TRUE(AppState::CommRetryEnabled());
}

TEST(Identification, OlderCommandSetIsSwitchedToTheCurrentOne) {
  ScriptedInstrument inst;
  std::string set = "QX100";
  inst.Handle([&](const std::string& cmd) -> std::optional<std::string> {
    if (cmd == ":SYST:COMM:COMM?") return set;
    if (cmd == ":SYST:COMM:COMM QX400") set = "QX400";
    if (cmd == "*IDN?") return set == "QX400" ? "MAKER,QX410,S1,F1.20" : "MAKER,531401,S1,F2.00EM";
    return std::nullopt;
  });
  CEquipment eq;
  ASSERT_TRUE(inst.Attach(eq));
  QString identification = QStringLiteral("MAKER,531401,S1,F2.00EM");
  EXPECT_EQ(0, eq.ResetCommandType(identification));
  EXPECT_EQ(QStringLiteral("MAKER,QX410,S1,F1.20"), identification);

  // Not in a compatibility mode: nothing is asked.
  QString native = QStringLiteral("MAKER,531401,S1,F2.00");
  EXPECT_EQ(0, eq.ResetCommandType(native));
  EXPECT_EQ(2, inst.Count(":SYST:COMM:COMM?"));

  // An instrument that never switches: 1 after two rounds.
  inst.Handle([](const std::string& cmd) -> std::optional<std::string> {
    if (cmd == ":SYST:COMM:COMM?") return "QX100";
    return std::nullopt;
  });
  QString stuck = QStringLiteral("MAKER,531502,S1,F2.00EM");
  EXPECT_EQ(1, eq.ResetCommandType(stuck));
}

TEST(Identification, SplittersFillTheirOutputsInOrder) {
  CEquipment eq;
  struct Case {
    const char* reply;
    const char* fields[4];
  };
  const Case cases[] = {
      {"MAKER,QX7303E,91K000001,F2.41", {"MAKER", "QX7303E", "91K000001", "F2.41"}},
      {"MAKER,QX7303E", {"MAKER", "QX7303E", "", ""}},
      {"A,B,C,D,E", {"A", "B", "C", "D"}},
      {"ALONE", {"ALONE", "", "", ""}},
      {"", {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    QString f[4] = {QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x")};
    eq.SplitIdentification(QString::fromLatin1(c.reply), f[0], f[1], f[2], f[3]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(QLatin1String(c.fields[i]), f[i]) << c.reply << " field " << i;
  }
  QString extension, g5, da;
  eq.SplitOption(QStringLiteral("EX1,EX2,G5,DA4,DA12"), extension, g5, da);
  EXPECT_EQ(QStringLiteral("EX2"), extension);
  EXPECT_EQ(QStringLiteral("G5"), g5);
  EXPECT_EQ(QStringLiteral("DA12"), da);
  eq.SplitOption(QStringLiteral("DT,FQ"), extension, g5, da);
  EXPECT_TRUE(extension.isEmpty() && g5.isEmpty() && da.isEmpty());
}

}  // namespace
