// The wiring panel's pair: what the Get offers for one, four and six
// elements, the wiring a record describes, and what the Set sends.
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

#include "GroupFixture.h"
#include "support/Qx7300RangeReplies.h"
#include "instrument/SettingRecords.h"

namespace params_wiring_test {

namespace {

using grouptest::Commands;

// Adds to the group fixture a simulated instrument that remembers its wiring, so a Set followed by
// its read-back sees the wiring just sent. Wire gives model and instrument the same starting
// point, and Record then takes the panel's view of it.
class ParamsWiringTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.IdentReply = QStringLiteral("PELMORA,QX7306E,91K000000,F2.41");
    eq.DeviceId = id;
    // The instrument keeps the wiring it is sent and answers the rest of
    // the read-backs with 0.
    inst.Handle([this](const std::string& cmd) -> std::optional<std::string> {
      // The space at the end separates the setting from the query ":INP:WIR?", and substr(9) drops
      // the nine characters before the wiring text.
      if (cmd.rfind(":INP:WIR ", 0) == 0) wiring_ = cmd.substr(9);
      if (cmd == ":INP:WIR?") return wiring_;
      return std::nullopt;
    });
    ReplyQx7300Ranges(inst);
    inst.ReplyToEveryQuery("0");
    // Also answers queries that carry a digit after the question mark.
    inst.ReplyMatching(".*\\? \\d", "0");
  }
  void TearDown() override {
    // Detached before the base class takes down what the id refers to.
    eq.DeviceId = -1;
    GroupTest::TearDown();
  }

  // n elements wired as `text` (modules as given, 50 when not).
  void Wire(int n, const QString& text, std::array<int, 6> modules = {50, 50, 50, 50, 50, 50}) {
    eq.ElementCount = n;
    eq.CreateWiringTable();
    for (int e = 0; e < 6; ++e) eq.Input.Elements[std::size_t(e)].Module = modules[std::size_t(e)];
    eq.Input.Wiring = static_cast<int>(eq.WiringTable.indexOf(text));
    // A wiring the table lacks gives -1. The assertion leaves this helper but not the test that
    // called it.
    ASSERT_GE(eq.Input.Wiring, 0) << text.toStdString();
    wiring_ = text.toStdString();
    inst.Reply(":INP:WIR?", wiring_);
    eq.Input.QueryWiring(eq, id);
    inst.ClearLog();
  }

  // A record as the panel has it after a Get, with `mask` for the Set.
  WiringParam Record(int mask) {
    WiringParam r;
    r.Mask = -1;
    eq.GetWiringParam(&r, 0, 0, 0);
    r.Mask = mask;
    return r;
  }

  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.find('?') == std::string::npos) sets.push_back(s);
    return sets;
  }

  // Gives -1 for a text that is not in the table for the current element count.
  int Index(const char* text) const { return static_cast<int>(eq.WiringTable.indexOf(QString::fromLatin1(text))); }

  // The wiring the simulated instrument holds: set by Wire, replaced by each ":INP:WIR " command.
  std::string wiring_;
};

QStringList Texts(const ParamItem& item) {
  QStringList out;
  for (int i = 0; i < item.Count(); ++i) out << item.GetChoiceText(i);
  return out;
}

constexpr int Bits(std::initializer_list<int> fields) {
  int mask = 0;
  for (int f : fields) mask |= FieldBit(f);
  return mask;
}

// The wiring texts and the panel's names write a pattern differently: P1W3 is 1P3W, P3W3 is 3P3W,
// P3W4 is 3P4W and V3A3 is 3V3A. In "P1W2,P3W4" element 1 stands alone and sigma A covers elements
// 2 to 4, hence pattern index 3 and element index 1.
TEST_F(ParamsWiringTest, GetOffersTheSigmaUnitsTheElementCountAllows) {
  struct Case {
    int n;
    const char* wiring;
    int missing;  // fields reported unavailable
    QStringList patterns;
    std::array<QString, 3> names;
    QStringList elementsA;
    int patternA, elementA;
  };
  const QStringList all = {"---", "1P3W", "3P3W", "3P4W", "3V3A"};
  const Case cases[] = {
      {1, "P1W2", Bits({2, 3, 5, 6, 8, 9, 10, 11}), {"---"}, {}, {"---"}, 0, 0},
      {2, "P3W3", Bits({5, 6, 8, 9, 11}), {"---", "1P3W", "3P3W"}, {"3P3W", "", ""}, {"Element1", "Element2"}, 2, 0},
      {4, "P1W2,P3W4", Bits({8, 9, 11}), all, {"3P4W", "", ""}, {"Element1", "Element2", "Element3", "Element4"}, 3, 1},
      {6,
       "P1W3,P1W2,V3A3",
       Bits({11}),
       all,
       {"1P3W", "3V3A", ""},
       {"Element1", "Element2", "Element3", "Element4", "Element5", "Element6"},
       1,
       0},
  };
  for (const Case& c : cases) {
    Wire(c.n, QString::fromLatin1(c.wiring));
    eq.DeltaTexts = {"x", "y", "z"};
    WiringParam r;
    r.Mask = -1;
    // Gives the compensation item leftovers from an earlier use. Field 11 is unavailable in every
    // case, yet the Get must still empty the item, or the panel would show the old text.
    r.WiringCompensation.kind = 2;
    r.WiringCompensation.AddText("stale");
    EXPECT_EQ(eq.GetWiringParam(&r, 3, 0, 0), 0);
    EXPECT_EQ(r.AvailableFields, -1 & ~c.missing) << c.n;
    EXPECT_EQ(r.ElementCount, c.n);
    EXPECT_EQ(r.PatternText, QString::fromLatin1(c.wiring));
    EXPECT_EQ(Texts(r.SigmaAPattern), c.patterns) << c.n;
    EXPECT_EQ(Texts(r.SigmaAElement), c.elementsA) << c.n;
    EXPECT_EQ(r.SigmaAPattern.current, c.patternA) << c.n;
    EXPECT_EQ(r.SigmaAElement.current, c.elementA) << c.n;
    EXPECT_EQ(eq.SigmaNames(), c.names) << c.n;
    EXPECT_EQ(Texts(r.ElementIndependent), (QStringList{"OFF", "ON"}));
    EXPECT_EQ(r.WiringCompensation.kind, 0);
    EXPECT_EQ(r.WiringCompensation.Count(), 0);
  }
  // Six elements: sigma B is the 3V3A over elements 4 to 6, sigma C absent.
  WiringParam r = Record(-1);
  // The model is still wired as in the last case, so this part depends on that case staying last.
  // Index 4 is "3V3A" and index 3 is "Element4".
  EXPECT_EQ(r.SigmaBPattern.current, 4);
  EXPECT_EQ(r.SigmaBElement.current, 3);
  EXPECT_EQ(Texts(r.SigmaCElement), (QStringList{"---"}));
  EXPECT_EQ(r.SigmaCPattern.current, 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ParamsWiringTest, SigmaNamesFollowEveryGetWhateverTheMask) {
  Wire(6, "P1W3,P1W3,P1W3");
  WiringParam r;
  // Selects a field that has nothing to do with the sigma units.
  r.Mask = FieldBit(10);
  eq.GetWiringParam(&r, 0, 0, 0);
  EXPECT_EQ(eq.SigmaNames(), (std::array<QString, 3>{"1P3W", "1P3W", "1P3W"}));
  // Three two-element units fill six elements, so sigma C starts at Element5, index 4. The current
  // index is set although the field is not selected.
  EXPECT_EQ(r.SigmaCElement.current, 4);
  EXPECT_EQ(r.SigmaCPattern.Count(), 0);  // not selected: no list
  Wire(6, "P1W2,P1W2,P1W2,P1W2,P1W2,P1W2");
  eq.GetWiringParam(&r, 0, 0, 0);
  // With no unit left, all three names go back to empty and do not keep the earlier ones.
  EXPECT_EQ(eq.SigmaNames(), (std::array<QString, 3>{}));
}

TEST_F(ParamsWiringTest, MakeWiringIndexBuildsTheRequestedWiring) {
  constexpr int kMixed = 5;  // the low-current module
  // One edit of the record: which sigma unit, the pattern's index in the panel list, and the first
  // element counted from 0.
  struct Change {
    int group;  // 0 A, 1 B, 2 C
    int pattern;
    int element;  // -1: "---"
  };
  struct Case {
    const char* name;
    int n;
    const char* present;
    std::array<int, 6> modules;
    int mask;
    std::vector<Change> changes;
    const char* expected;  // wiring text, or empty with `code`
    int code;
  };
  const std::array<int, 6> same = {50, 50, 50, 50, 50, 50};
  // Units take adjacent elements with equal modules. A chosen first element is kept, so Element1
  // over modules 50 and 5 gives -863, while "---" tries the next start and finds elements 2 and 3.
  // 3P4W from Element5 would need element 7, hence -864. A selected unit wins over a present one
  // it overlaps: 3P4W on 1 to 3 drops B on 3 and 4, and element 4 becomes P1W2. Sigma C on
  // Element5 is ignored when there are four elements.
  const Case cases[] = {
      {"B on Element3, A absent", 4, "P1W2,P1W2,P1W2,P1W2", same, Bits({5, 6}), {{1, 1, 2}}, "P1W2,P1W2,P1W3", 0},
      {"--- places one element", 4, "P1W3,P1W3", same, Bits({2, 3}), {{0, 0, 1}, {1, 0, -1}}, "P1W2,P1W2,P1W2,P1W2", 0},
      {"chosen first element over two modules",
       4,
       "P1W2,P1W2,P1W2,P1W2",
       {50, kMixed, kMixed, 50},
       Bits({2, 3}),
       {{0, 1, 0}},
       "",
       -863},
      {"--- slides to the matching pair",
       4,
       "P1W2,P1W2,P1W2,P1W2",
       {50, kMixed, kMixed, 50},
       Bits({2, 3}),
       {{0, 1, -1}},
       "P1W2,P1W3,P1W2",
       0},
      {"slide runs out of elements", 3, "P1W2,P1W2,P1W2", {50, kMixed, 50}, Bits({2, 3}), {{0, 1, -1}}, "", -863},
      {"3P4W from element 5 of 6", 6, "P1W2,P1W2,P1W2,P1W2,P1W2,P1W2", same, Bits({2, 3}), {{0, 3, 4}}, "", -864},
      {"the present wiring", 4, "P1W3,P1W3", same, Bits({2, 3}), {}, "", -8640},
      {"A grows over B: B left out", 6, "P1W3,P1W3,P1W3", same, Bits({2, 3}), {{0, 3, 0}}, "P3W4,P1W2,P1W3", 0},
      {"B moved into A: A left out", 6, "P1W3,P1W3,P1W3", same, Bits({5, 6}), {{1, 1, 1}}, "P1W2,P1W3,P1W2,P1W3", 0},
      {"a record of six elements on four",
       4,
       "P1W3,P1W3",
       same,
       -1,
       {{2, 1, 4}, {0, 3, 0}, {1, 0, -1}},
       "P3W4,P1W2",
       0},
  };
  for (const Case& c : cases) {
    Wire(c.n, QString::fromLatin1(c.present), c.modules);
    WiringParam r = Record(c.mask);
    // A six-element record for the last case: sigma C's lists as a larger
    // instrument fills them.
    for (int k = 0; k < 5; ++k) r.SigmaCPattern.AddText(QString::number(k));
    for (const Change& ch : c.changes) {
      ParamItem& pattern = ch.group == 0 ? r.SigmaAPattern : ch.group == 1 ? r.SigmaBPattern : r.SigmaCPattern;
      ParamItem& element = ch.group == 0 ? r.SigmaAElement : ch.group == 1 ? r.SigmaBElement : r.SigmaCElement;
      pattern.current = ch.pattern;
      // The element list from the Get is as long as the current instrument's. It is rebuilt so
      // that a case can name any of six elements, or nothing but "---".
      element.Clear();
      if (ch.element < 0) {
        element.AddText("---");
        element.current = 0;
      } else {
        for (int e = 1; e <= 6; ++e) element.AddText(QStringLiteral("Element%1").arg(e));
        element.current = ch.element;
      }
    }
    const int expected = c.code != 0 ? c.code : Index(c.expected);
    // Catches a mistyped wiring in the cases: its index would be -1, which is no code of this
    // function.
    ASSERT_TRUE(c.code != 0 || expected >= 0) << c.name;
    EXPECT_EQ(eq.makeWiringIndex(r), expected) << c.name;
  }
  // Working out the index sends nothing, whether it succeeds or not.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ParamsWiringTest, SetSendsOneWiringForPatternAndElement) {
  Wire(4, "P1W2,P1W2,P1W2,P1W2");
  WiringParam r = Record(Bits({2, 3}));
  // Pattern and element are two fields of the record but make up one wiring, so they must lead to
  // a single command.
  r.SigmaAPattern.current = 3;  // 3P4W
  r.SigmaAElement.current = 1;
  EXPECT_EQ(eq.SetWiringParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":INP:WIR P1W2,P3W4"}));
  EXPECT_EQ(eq.Input.Wiring, Index("P1W2,P3W4"));
  // Wire left every element on its own, so a 3 for element 2 comes from the wiring kept by the
  // handler and read again after the Set.
  EXPECT_EQ(eq.Input.WiringElement[1], 3);  // read back
}

TEST_F(ParamsWiringTest, SetAnswersTheWiringCodesAndSendsNoWiring) {
  struct Case {
    int mask;
    int pattern, element;
    int independent;
    int result;
    Commands sets;
  };
  // The negative codes of makeWiringIndex come back positive. 8640 means the wiring is already as
  // asked, and the rest of the record is still handled. 864 (3P4W from Element3 of four) and 863
  // (elements 2 and 3 with modules 50 and 5) end the whole Set, so the independent setting is not
  // sent.
  const Case cases[] = {
      {Bits({2, 3}), 1, 0, 0, 8640, {}},
      // The wiring part ends; the independent setting still goes.
      {Bits({2, 3, 10}), 1, 0, 1, 8640, {":INP:IND 1"}},
      {Bits({2, 3, 10}), 3, 2, 1, 864, {}},
      {Bits({2, 3, 10}), 1, 1, 1, 863, {}},
  };
  for (const Case& c : cases) {
    Wire(4, "P1W3,P1W3", {50, 50, 5, 5, 50, 50});
    // Puts the setting back to off before each case, so that a choice of 1 is a change every time.
    eq.Input.Independent = 0;
    WiringParam r = Record(c.mask);
    r.SigmaAPattern.current = c.pattern;
    r.SigmaAElement.current = c.element;
    r.ElementIndependent.current = c.independent;
    EXPECT_EQ(eq.SetWiringParam(&r, 0, 0, 0), c.result) << c.mask << " " << c.pattern << " " << c.element;
    EXPECT_EQ(Sets(), c.sets) << c.result;
    EXPECT_EQ(eq.Input.Wiring, Index("P1W3,P1W3"));
  }
}

TEST_F(ParamsWiringTest, SetStopsAtAFailedWiringAndRefusesAForeignIndependentValue) {
  Wire(4, "P1W2,P1W2,P1W2,P1W2");
  WiringParam r = Record(Bits({2, 3, 10}));
  r.SigmaAPattern.current = 1;
  r.SigmaAElement.current = 0;
  r.ElementIndependent.current = 1;
  // The first message is the wiring command, which still goes out; the second is the query that
  // gets no answer. The Set ends there, so the independent setting is neither sent nor stored.
  inst.NoReplyTo(2);  // the wiring's read-back
  EXPECT_EQ(eq.SetWiringParam(&r, 0, 0, 0), 1);
  EXPECT_EQ(Sets(), (Commands{":INP:WIR P1W3,P1W2,P1W2"}));
  EXPECT_EQ(eq.Input.Independent, 0);
  EXPECT_EQ(Reports(), 1);

  // An independent choice this panel does not offer is refused unsent.
  Wire(4, "P1W2,P1W2,P1W2,P1W2");
  r = Record(Bits({10}));
  // The list holds "OFF" and "ON", so 2 is one past its end.
  r.ElementIndependent.current = 2;
  EXPECT_EQ(eq.SetWiringParam(&r, 0, 0, 0), 1);
  EXPECT_TRUE(Sets().empty());
  EXPECT_EQ(testlog::Count(QStringLiteral("SetWiringParam::Parameter Error")), 1);
}

}  // namespace

}  // namespace params_wiring_test
