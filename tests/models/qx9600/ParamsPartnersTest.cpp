// The QX9600 pairs that read back the settings of an element's sum-group
// partners after a change: which elements they read and which they leave.
#include "GroupFixture.h"
#include "instrument/SettingRecords.h"

namespace {

class PartnersTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    // Sum group A on elements 1 to 3, element 4 alone.
    eq.ElementNum = 4;
    eq.OptDualHarmonics = true;
    eq.SyncSourceList.Rebuild(eq);
    // The wiring is stored as an index into this table, so ElementNum must be set and the table
    // built before indexOf runs. A text the table lacks gives -1, which the assertion below
    // catches.
    eq.CreateWiringTable();
    eq.Input.Wiring = static_cast<int>(eq.WiringTable().indexOf(QStringLiteral("P3W4,P1W2")));
    ASSERT_GE(eq.Input.Wiring, 0);
    AnswerEveryQuery("0");
    AnswerCurrentRangesAsTheElementsStand();
  }
};

TEST_F(PartnersTest, APartnersSettingsAreReadBackTheOthersLeft) {
  struct Case {
    const char* name;
    // Captureless lambdas convert to this plain function pointer, so a case reaches its state
    // through eq alone. That object is not reset between cases: what one case leaves behind, the
    // next starts from.
    int (*apply)(CEqQX9600& eq);
    const char* partnerQuery;  // read for element 2 (element 3 names the change)
    const char* strangerQuery;  // never read for element 4
    int result;
  } const cases[] = {
      {"an unchanged filter record still reads its partners' filters",
       [](CEqQX9600& eq) {
         // With every mask bit set, the record is read and handed back as it is. The Set finds no
         // change and answers -1, but the partner query must still appear in the log.
         FilterParam r;
         r.Mask = -1;
         eq.GetFilterParam(&r, 3, 0, 0);
         return eq.SetFilterParam(&r, 3, 0, 0);
       },
       ":INP:FILT:LINE:ELEM2?", ":INP:FILT:LINE:ELEM4?", -1},
      {"a sent sync source", 
       [](CEqQX9600& eq) {
         SyncSrcParam r;
         r.Mask = 1 << 1;
         eq.GetSyncSrcParam(&r, 3, 0, 0);
         r.SyncSource.current = 1;
         return eq.SetSyncSrcParam(&r, 3, 0, 0);
       },
       ":INP:SYNC:ELEM2?", ":INP:SYNC:ELEM4?", 0},
      {"a range with range linkage on",
       [](CEqQX9600& eq) {
         RangeParam r;
         r.Mask = 1 << 6;
         r.VoltageAuto = 1;
         return eq.SetRangeParam(&r, 3, 0, 0);
       },
       ":INP:VOLT:CONF:ELEM2?", ":INP:VOLT:CONF:ELEM4?", 0},
      {"a sensor preset of a current-sensor element with range linkage on",
       [](CEqQX9600& eq) {
         // Element[2] is element 3, counted from zero. Its module is put back before the lambda
         // returns, because the later case and the range check after the loop use the same eq; the
         // result is held in a local for that reason.
         eq.Input.Element[2].Module = qx9600::kModuleCS;
         ScalingParam r;
         r.Mask = 1 << 5;
         eq.GetScalingParam(&r, 3, 0, 0);
         r.CTPreset.current = 3;
         const int result = eq.SetScalingParam(&r, 3, 0, 0);
         eq.Input.Element[2].Module = qx9600::kModule30A;
         return result;
       },
       ":INP:CURR:CONF:ELEM2?", ":INP:CURR:CONF:ELEM4?", 0},
      {"an element moved to the other harmonic group",
       [](CEqQX9600& eq) {
         HarmGroupParam r;
         r.Mask = 1 << 4;  // element 3
         eq.GetHarmGroupParam(&r, 0, 0, 0);
         r.ElementGroup[2].current = 1;
         return eq.SetHarmGroupParam(&r, 3, 0, 0);
       },
       ":HARM:CONF:ELEM2?", ":HARM:CONF:ELEM4?", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inst.ClearLog();
    EXPECT_EQ(c.apply(eq), c.result);
    EXPECT_GE(inst.Count(c.partnerQuery), 1);
    EXPECT_EQ(inst.Count(c.strangerQuery), 0);
  }
  // Without range linkage a range change reads only its own element.
  eq.Input.RangeLinkage = 0;
  // The linked range case above also turned auto on for element 3. Starting again from 0 makes
  // VoltageAuto = 1 a real change, whatever that case left stored.
  eq.Input.Element[2].VoltageRangeAuto = 0;
  inst.ClearLog();
  RangeParam r;
  r.Mask = 1 << 6;
  r.VoltageAuto = 1;
  EXPECT_EQ(eq.SetRangeParam(&r, 3, 0, 0), 0);
  EXPECT_EQ(inst.Count(":INP:VOLT:CONF:ELEM2?"), 0);
}

}  // namespace
