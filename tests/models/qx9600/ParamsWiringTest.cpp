// The QX9600's wiring pair: the sum groups shown for a wiring, the wiring a
// record composes, and the sum group of an element.
#include "GroupFixture.h"
#include "instrument/SettingRecords.h"

namespace {

using qx9600test::Commands;
using qx9600test::Texts;

class WiringPairTest : public qx9600test::GroupTest {
 protected:
  // Order matters: the table is built for the element count, and the wiring is an index into that
  // table. A failed ASSERT leaves this helper only, not the calling test, which would then run on
  // with an index of -1.
  void Wire(int elements, const QString& wiring) {
    eq.ElementNum = elements;
    eq.CreateWiringTable();
    eq.Input.Wiring = static_cast<int>(eq.WiringTable().indexOf(wiring));
    ASSERT_GE(eq.Input.Wiring, 0) << wiring.toStdString();
  }
  // ASSERT needs a function returning void, so the Get is checked with EXPECT here. Mask -1 asks
  // for every field.
  WiringParam Read() {
    WiringParam r;
    r.Mask = -1;
    EXPECT_EQ(eq.GetWiringParam(&r, 0, 0, 0), 0);
    return r;
  }
  // Chooses the text of a list entry, as the panel does.
  static void Choose(ParamItem& item, const QString& text) {
    item.current = Texts(item).indexOf(text);
    ASSERT_GE(item.current, 0) << text.toStdString();
  }
};

TEST_F(WiringPairTest, TheGroupsFollowTheElementCountAndTheWiring) {
  Wire(1, QStringLiteral("P1W2"));
  WiringParam r = Read();
  // The bits of the sum-group fields, gathered so that one comparison shows which groups are
  // offered: none with one element, and bits 2 and 3 of group A alone with two.
  const int groupBits = (1 << 2) | (1 << 3) | (1 << 5) | (1 << 6) | (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11);
  EXPECT_EQ(r.AvailableFields & groupBits, 0);
  EXPECT_EQ(Texts(r.SigmaAPattern), QStringList{"---"});

  Wire(2, QStringLiteral("P1W2,P1W2"));
  r = Read();
  EXPECT_EQ(Texts(r.SigmaAPattern), (QStringList{"---", "1P3W", "3P3W"}));
  EXPECT_EQ(r.AvailableFields & groupBits, (1 << 2) | (1 << 3));

  // P3W4 takes three elements, so the units are element 1, then 2 to 4, then 5, 6 and 7. Group A
  // therefore starts at Element2, and no group B is formed from the single-element units.
  Wire(7, QStringLiteral("P1W2,P3W4,P1W2,P1W2,P1W2"));
  r = Read();
  EXPECT_EQ(r.SigmaAPattern.current, 3);
  EXPECT_EQ(r.SigmaAElement.CurrentText(), "Element2");
  EXPECT_EQ(Texts(r.SigmaBElement), QStringList{"---"});
  EXPECT_EQ(r.SigmaBPattern.current, 0);
  EXPECT_EQ(eq.SigmaWiringLabels(), (std::array<QString, 3>{"3P4W", "", ""}));
  EXPECT_EQ(r.WiringCompensation.kind, 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(WiringPairTest, AComposedWiringIsSentOnceOrRefusedWithItsCode) {
  struct Case {
    const char* name;
    int elements;
    const char* wiring;
    int mask;
    void (*choose)(WiringParam&);
    int result;
    const char* sent;  // the wiring command, or none
  } const cases[] = {
      {"group A becomes 3P4W", 4, "P1W2,P1W2,P1W2,P1W2", 1 << 2,
       [](WiringParam& r) { Choose(r.SigmaAPattern, "3P4W"); }, 0, ":INP:WIR P3W4,P1W2"},
      {"a group fixed on unlike modules", 7, "P1W2,P1W2,P1W2,P1W2,P1W2,P1W2,P1W2", (1 << 2) | (1 << 3),
       [](WiringParam& r) {
         Choose(r.SigmaAPattern, "3P4W");
         r.SigmaAElement.current = 1;
         // The list is replaced so that the record can name elements the Get may not have offered.
         // Entry 1 is Element2, and 3P4W needs three elements, so the group would cover 2 to 4;
         // element 3 carries the other module, hence 863.
         r.SigmaAElement.choices.clear();
         for (int k = 1; k <= 7; ++k) r.SigmaAElement.AddText(QStringLiteral("Element%1").arg(k));
       },
       863, nullptr},
      {"three elements from the sixth of seven", 7, "P1W2,P1W2,P1W2,P1W2,P1W2,P1W2,P1W2", (1 << 2) | (1 << 3),
       [](WiringParam& r) {
         Choose(r.SigmaAPattern, "3P4W");
         r.SigmaAElement.choices.clear();
         for (int k = 1; k <= 7; ++k) r.SigmaAElement.AddText(QStringLiteral("Element%1").arg(k));
         // Entry 5 is Element6. Three elements from there would be 6, 7 and 8, one more than the
         // seven present, hence 864.
         r.SigmaAElement.current = 5;
       },
       864, nullptr},
      {"the wiring in force", 4, "P3W4,P1W2", (1 << 2) | (1 << 3), [](WiringParam&) {}, 8640, nullptr},
      {"only the unoffered fields", 4, "P3W4,P1W2", (1 << 10) | (1 << 11),
       [](WiringParam& r) { Choose(r.SigmaAPattern, "---"); }, 0, nullptr},
  };
  AnswerEveryQuery("0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wire(c.elements, QString::fromLatin1(c.wiring));
    inst.Reply(":INP:WIR?", c.wiring);  // as the instrument holds it
    // Element 2 (zero-based) carries another module in the unlike-modules case.
    eq.Input.Element[2].Module = c.result == 863 ? qx9600::kModule5A : qx9600::kModule30A;
    // Reading comes before the log is cleared, so the checks below see the traffic of the Set
    // alone.
    WiringParam r = Read();
    r.Mask = c.mask;
    c.choose(r);
    inst.ClearLog();
    EXPECT_EQ(eq.SetWiringParam(&r, 0, 0, 0), c.result);
    const Commands sent = Sent();
    if (c.sent == nullptr) {
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_FALSE(sent.empty());
      EXPECT_EQ(sent.front(), c.sent);
      EXPECT_EQ(inst.Count(c.sent), 1);
    }
  }
}

TEST_F(WiringPairTest, SumGroupOfEachElement) {
  Wire(5, QStringLiteral("P1W3,P1W3,P1W2"));
  // Each P1W3 takes two elements, so 1 and 2 form group 0, and 3 and 4 form group 1. The single
  // P1W2 element belongs to no group and gives -1.
  const int expected[] = {0, 0, 1, 1, -1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(eq.GetSumGroupOfElement(i), expected[i]) << i;
}

}  // namespace
