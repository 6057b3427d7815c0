// Every setting group's Save mask: bit n (the value 2 to the power n) is
// field n of the group's panel record, and one bit sends its one setting.
// One row per bit: the group, its part or index, the bit, and the command
// the bit must send first.
#include <functional>

#include "GroupFixture.h"

namespace {

// The fixture sets up one scripted two-element E model with every option. The test drives all
// groups through it, so the model's state carries over from row to row and only the command log
// starts afresh.
class SaveMaskBitsTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.IdentReply = QStringLiteral("MAKER,QX7306E,91K000000,F2.41");
    eq.ElementCount = 2;
    AllOptions();
    // Any command with a question mark is answered "0", so a Save that also reads from the
    // instrument gets a reply whichever query it sends.
    inst.ReplyMatching(".*\\?.*", "0");
    // A fresh record's AUX scaling (0) is no value the instrument takes.
    for (auto& e : eq.Aux.Entries) e.Scaling = 1.0;
  }
  // The first command the call sent that is not a query.
  std::string FirstSet() const {
    for (const std::string& s : Sent())
      if (s.find('?') == std::string::npos) return s;
    // An empty string means the call sent nothing, or queries alone; the rows whose expected text
    // is "" compare against exactly this.
    return {};
  }
};

TEST_F(SaveMaskBitsTest, EachBitSendsItsOwnSetting) {
  using Save = std::function<int(CEqQX7300&, int, int)>;
  // These wrappers give Save methods with different parameter lists one shape (model, id, mask),
  // so that one table can hold them all. The extra arguments are fixed here.
  const Save rate = [](CEqQX7300& e, int i, int m) { return e.Rate.Save(e, i, m); };
  const Save input = [](CEqQX7300& e, int i, int m) { return e.Input.Save(e, i, m); };
  const Save integ = [](CEqQX7300& e, int i, int m) { return e.Integrate.Save(e, i, 1, m); };
  const Save daOut = [](CEqQX7300& e, int i, int m) { return e.Aoutput.Save(e, i, 1, m); };
  const Save aux = [](CEqQX7300& e, int i, int m) { return e.Aux.Save(e, i, 1, m); };
  const Save harm = [](CEqQX7300& e, int i, int m) { return e.Harmonics.Save(e, i, 1, m); };
  const Save averaging = [](CEqQX7300& e, int i, int m) { return e.MeasureCalc.Save(e, i, 6, 0, m); };
  // Filters and scaling call the same Save of the same element; the third argument (1 or 3)
  // decides what the mask bits mean. Bit 0x2 sends :INP:FILT:LINE with 1 but :INP:SCAL:STAT with
  // 3. The bar and vector pages differ in the same way, by 5 and 6.
  const Save filters = [](CEqQX7300& e, int i, int m) { return e.Input.Elements[0].Save(e, i, 1, unsigned(m)); };
  const Save scaling = [](CEqQX7300& e, int i, int m) { return e.Input.Elements[0].Save(e, i, 3, unsigned(m)); };
  const Save bar = [](CEqQX7300& e, int i, int m) { return e.Display.Save(e, i, e.Hspeed, 5, m); };
  const Save vector = [](CEqQX7300& e, int i, int m) { return e.Display.Save(e, i, e.Hspeed, 6, m); };
  struct Row {
    const char* group;
    Save save;
    int bit;
    const char* sends;  // the start of the first set command; "" for nothing
  };
  // The bit column is the mask value itself: 0x400 is 2 to the power 10, so it stands for field
  // 10. Settings held per input take one bit each, as with :AUX1:NAME at 0x2 and :AUX2:NAME at
  // 0x4.
  const Row rows[] = {
      {"rate", rate, 0x1, ""},
      {"rate", rate, 0x2, ":RATE "},
      {"rate", rate, 0x4, ":RATE:AUTO:TIM "},
      {"rate", rate, 0x8, ""},
      {"input", input, 0x2, ":INP:CFAC"},
      {"input", input, 0x4, ":INP:WIR"},
      {"input", input, 0x400, ":INP:IND"},
      {"input", input, 0x1000, ""},
      {"integration", integ, 0x2, ":INTEG:IND"},
      {"integration", integ, 0x4, ":INTEG:MODE"},
      {"integration", integ, 0x8, ":INTEG:ACAL"},
      {"integration", integ, 0x10, ":INTEG:TIM1"},
      {"integration", integ, 0x20, ":INTEG:RTIM1:STAR"},
      {"integration", integ, 0x200, ":INTEG:WPTY"},
      {"integration", integ, 0x400, ":INTEG:QMOD"},
      {"D/A output", daOut, 0x2, ":AOUT:NORM:CHAN1"},
      {"D/A output", daOut, 0x10, ":AOUT:NORM:MODE1"},
      {"D/A output", daOut, 0x20, ":AOUT:NORM:RATE1"},
      {"D/A output", daOut, 0x800, ":AOUT:NORM:IRT"},
      {"aux", aux, 0x2, ":AUX1:NAME"},
      {"aux", aux, 0x4, ":AUX2:NAME"},
      {"aux", aux, 0x8, ":AUX1:SCAL"},
      {"aux", aux, 0x20, ":AUX1:UNIT"},
      {"aux", aux, 0x200, ":AUX1:RANG"},
      {"harmonics", harm, 0x4, ":HARM:CONF:ELEM1"},
      {"harmonics", harm, 0x8, ":HARM:CONF:ELEM2"},
      {"harmonics", harm, 0x800, ":HARM1:PLLS"},
      {"harmonics", harm, 0x2000, ":HARM1:ORD"},
      {"harmonics", harm, 0x20000, ":HARM1:THD"},
      {"averaging", averaging, 0x2, ":MEAS:AVER:STAT"},
      {"averaging", averaging, 0x4, ":MEAS:AVER:TYPE"},
      {"averaging", averaging, 0x8, ":MEAS:AVER:COUN"},
      {"element filters", filters, 0x2, ":INP:FILT:LINE:ELEM1"},
      {"element filters", filters, 0x4, ":INP:FILT:FREQ:ELEM1"},
      {"element scaling", scaling, 0x2, ":INP:SCAL:STAT"},
      {"element scaling", scaling, 0x4, ":INP:SCAL:PT:ELEM1"},
      {"element scaling", scaling, 0x8, ":INP:SCAL:CT:ELEM1"},
      {"bar page", bar, 0x2, ":DISP:BAR:FORM"},
      {"bar page", bar, 0x4, ":DISP:BAR:ORD"},
      {"vector page", vector, 0x2, ":DISP:VECT:FORM"},
      {"vector page", vector, 0x4, ":DISP:VECT:NUM"},
  };
  for (const Row& row : rows) {
    // Without this, FirstSet would find the command of an earlier row.
    inst.ClearLog();
    row.save(eq, id, row.bit);
    const std::string first = FirstSet();
    // rfind with start position 0 can match only at the beginning, so 0 means that the command
    // starts with the expected text; later characters, such as the parameter, are not checked.
    if (*row.sends == '\0')
      EXPECT_EQ(first, "") << row.group << " bit 0x" << std::hex << row.bit;
    else
      EXPECT_EQ(first.rfind(row.sends, 0), 0u) << row.group << " bit 0x" << std::hex << row.bit << " sent " << first;
  }
}

}  // namespace
