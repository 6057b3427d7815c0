// The whole-instrument load of a QX7300: from one setup block where the
// edition has it, command by command otherwise; the update-rate group first
// on both roads, the progress texts in their order; the block fields that
// the load copies itself (rate, D/A channels, cursors) bounded.
#include <algorithm>
#include <cstring>
#include <memory>

#include "GroupFixture.h"
#include "support/Qx7300RangeReplies.h"
#include "base/AppServices.h"
#include "base/ConnectProgressProxy.h"
#include "models/common/SetupBlock.h"

namespace {

using grouptest::Commands;
using Image = std::vector<std::uint8_t>;

// Records each progress text with the update-rate group's AUTO state at
// the moment the text is shown.
class ProgressRecorder : public ConnectProgressSink {
 public:
  explicit ProgressRecorder(const CEqQX7300& eq) : eq_(eq) {}
  void ProgressCreated(int, fw::HWND, const fw::RECT&, int) override {}
  void ProgressChanged(int, const ConnectProgressState& state) override {
    steps.emplace_back(state.text.toStdString(), eq_.Rate.UpdateRateAutoOnOff);
  }
  void ProgressDestroyed(int) override {}
  std::vector<std::pair<std::string, int>> steps;

 private:
  const CEqQX7300& eq_;
};

// "Rate Load" keeps its place near the end although the rate group is read before the others: the
// list gives the order of the texts, not of the reads.
const std::vector<std::string> kTexts = {
    "Display Load",   "Aoutput Load", "Aux Load",    "Communication Load", "Cursor Load",
    "Harmonics Load", "HSpeed Load",  "Input Load",  "Integrate Load",     "Measure Load",
    "Motor Load",     "Numeric Load", "Rate Load",   "System Load",        "Wave Load"};

void PutWord(Image& b, std::size_t at, int v) {
  groups::BlockWriter io(b);
  io.I16(at, v);
}

class LoadTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.DeviceId = id;
    eq.IdentReply = QStringLiteral("M,QX7304E,S,F2.40");
    eq.ElementCount = 4;
    recorder = std::make_shared<ProgressRecorder>(eq);
    bar = std::make_unique<ConnectProgressProxy>(recorder, 0, 0, fw::RECT{}, 100);
    recorder->steps.clear();
    AppServices::Get().ConnectProgress = bar.get();
    // Every query but the block's answers 0 (no pattern: the block write is
    // far too long for a regular expression).
    inst.Handle([](const std::string& cmd) -> std::optional<std::string> {
      // The order of these tests counts: single commands come first, then the families of queries,
      // then the range replies, and the empty quoted text or the bare 0 takes what is left. The
      // block query is passed over so that the reply given to ReplyBlock can serve it.
      if (cmd == ":SYST:SET?" || cmd.size() > 200 || cmd.find('?') == std::string::npos) return std::nullopt;
      if (cmd == ":RATE?") return std::string("1.00E+00");  // no rate is 0, and pages count from 1
      if (cmd.size() > 6 && cmd.compare(cmd.size() - 6, 6, ":PAGE?") == 0) return std::string("1");
      if (cmd == ":INP:CFAC?") return std::string("3");
      if (cmd == ":INP:WIR?") return SinglePhaseWiring(4);
      if (ScriptedTransport::CountsFromOne(cmd)) return std::string("1");
      if (auto shape = ScriptedTransport::ZeroShapeReply(cmd)) return shape;
      if (auto range = Qx7300RangeReply(cmd)) return range;
      return ScriptedTransport::AsksForText(cmd) ? std::string("\"\"") : std::string("0");
    });
  }
  void TearDown() override {
    AppServices::Get().ConnectProgress = nullptr;
    eq.DeviceId = -1;
    GroupTest::TearDown();
  }
  // A host-order image as the instrument would send it: turned to wire order.
  void ServeBlock(Image host) {
    // host is a copy, so turning it in place leaves the caller's image in host order.
    CEqQX7300::swapSystemSetup(host);
    inst.ReplyBlock(":SYST:SET?", std::string(host.begin(), host.end()));
  }
  static Image Host() { return Image(CEqQX7300::kSystemSetupSize); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& s : recorder->steps) t.push_back(s.first);
    return t;
  }
  std::size_t IndexOf(const std::string& prefix) const {
    // A command that was not sent gives Sent().size(), which the tests use to show that a group
    // was not asked.
    const Commands sent = Sent();
    return std::size_t(std::find_if(sent.begin(), sent.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }) -
                       sent.begin());
  }
  // Runs once with every reply, then again with the first command that
  // begins with `prefix` left unanswered.
  void FailFirst(const std::string& prefix) {
    // A complete load finds the position, and the next load has to send the same commands in the
    // same order for it to hold. IndexOf counts from 0 and NoReplyTo from 1: a command at index 4
    // is number 5. A failed ASSERT leaves this helper but not the calling test.
    eq.Load();
    const std::size_t at = IndexOf(prefix);
    ASSERT_LT(at, Sent().size()) << prefix;
    inst.ClearLog();
    recorder->steps.clear();
    inst.NoReplyTo(int(at) + 1);
  }
  std::shared_ptr<ProgressRecorder> recorder;
  std::unique_ptr<ConnectProgressProxy> bar;
};

TEST_F(LoadTest, ABlockWithAutoSetLoadsTheRateGroupBeforeTheOtherGroups) {
  Image host = Host();
  host[3668] = 1;  // the AUTO word, tested for zero only
  // Code 13 alone would give rate 3, as the table in the next test shows; AUTO overrides it and
  // gives 9.
  PutWord(host, 3648, 13);
  ServeBlock(host);
  EXPECT_EQ(eq.Load(), 0);
  EXPECT_EQ(Sent().front(), ":SYST:SET?");
  EXPECT_EQ(inst.Count(":RATE?"), 0);  // copied from the block
  EXPECT_EQ(Texts(), kTexts);
  // The value is already 256 at the first text, so the rate group was complete before the first
  // progress step.
  for (const auto& [text, autoOnOff] : recorder->steps) EXPECT_EQ(autoOnOff, 256) << text;
  EXPECT_EQ(eq.Rate.UpdateRate, 9);
  EXPECT_EQ(eq.UpdateRateAuto, 1);
  EXPECT_EQ(eq.Display.WaveTriggerMode, 2);  // fixed while the rate is AUTO
}

TEST_F(LoadTest, RateFieldsOfTheBlockMapToTheRateList) {
  // Codes 9, 13, 18 and 21 land on positions 0, 3, 6 and 8, while 12 has no place, stores 0 and
  // raises the load flag. With AUTO on the code does not matter, so 12 and even -1 give 9 without
  // a flag. The timeout 150 is not in the list and becomes 0, but raises no flag. 0x100 sets just
  // the high byte and still counts as AUTO.
  const struct {
    int code, autoWord, timeout;
    int rate, timeoutIndex, autoOnOff;
    bool flag;
  } cases[] = {{9, 0, 20, 0, 0, 0, false},     {21, 0, 400, 8, 3, 0, false}, {13, 0, 200, 3, 2, 0, false},
               {12, 0, 100, 0, 1, 0, true},    {12, 1, 100, 9, 1, 256, false}, {18, 0, 150, 6, 0, 0, false},
               {-1, 0x100, 20, 9, 0, 256, false}};
  for (const auto& c : cases) {
    Image b = Host();
    PutWord(b, 3648, c.code);
    PutWord(b, 3662, c.timeout);
    b[3668] = std::uint8_t(c.autoWord & 0xff);
    b[3669] = std::uint8_t(c.autoWord >> 8);
    eq.LoadFlag = 0;
    // No row expects 5, so a rate that was not written would show up.
    eq.Rate.UpdateRate = 5;
    eq.LoadRateSetup(b);
    EXPECT_EQ(eq.Rate.UpdateRate, c.rate) << c.code;
    EXPECT_EQ(eq.Rate.UpdateRateTimeout, c.timeoutIndex) << c.timeout;
    EXPECT_EQ(eq.Rate.UpdateRateAutoOnOff, c.autoOnOff) << c.code;
    EXPECT_EQ(eq.UpdateRateAuto, c.autoOnOff != 0 ? 1 : 0) << c.code;
    EXPECT_EQ(eq.GetLoadFlag(), c.flag) << c.code;
  }
}

TEST_F(LoadTest, DAChannelsTakeTheirItemOnlyWhenEveryPartHasAPlace) {
  eq.OptionDA = 1;
  const int urms = eq.GetSetupFunctionCode(0, 4);
  ASSERT_GE(urms, 1);
  // The element word counts sigma groups from 6, the stored value counts them right after the real
  // elements: with four elements, 7 (sigma B) becomes 5. The order is stored one higher, -1 as 0
  // and 0 as 1. One part without a place discards the whole item: function 0, element and order
  // -1, and the load flag set. Code 0 gives the same values without the flag, as an empty channel
  // is no error.
  const struct {
    int code, element, order;
    int function, storedElement, storedOrder;
    bool flag;
  } cases[] = {
      {urms, 2, -1, 1, 2, 0, false},   {urms, 7, -1, 1, 5, 0, false},  // sigma B of four elements
      {urms, -1, 0, 1, -1, 1, false},  {0, 0, 0, 0, -1, -1, false},      // no item
      {200, 0, 0, 0, -1, -1, true},    {urms, 8, -1, 0, -1, -1, true},  // no sigma C on four elements
      {urms, 5, -1, 0, -1, -1, true},  {urms, 0, 600, 0, -1, -1, true}, {urms, 0, -5, 0, -1, -1, true},
  };
  for (const auto& c : cases) {
    Image b = Host();
    // A channel takes 32 bytes, so channel 3 starts at 0x8DE8 + 96 = 0x8E48, with the element 2
    // bytes and the order 4 bytes further on.
    PutWord(b, 0x8DE8 + 32 * 3, c.code);
    PutWord(b, 0x8DE8 + 32 * 3 + 2, c.element);
    PutWord(b, 0x8DE8 + 32 * 3 + 4, c.order);
    eq.LoadFlag = 0;
    eq.Aoutput.LoadSetup(eq, id, b);
    const auto& ch = eq.Aoutput.Channels[3];
    EXPECT_EQ(ch.Function, c.function) << c.code << "," << c.element << "," << c.order;
    EXPECT_EQ(ch.Element, c.storedElement) << c.code << "," << c.element << "," << c.order;
    EXPECT_EQ(ch.Order, c.storedOrder) << c.code << "," << c.element << "," << c.order;
    EXPECT_EQ(eq.GetLoadFlag(), c.flag) << c.code << "," << c.element << "," << c.order;
  }
}

TEST_F(LoadTest, CursorPathsAndTracesOutsideTheirListsAreNone) {
  // The two entries follow different rules. Entry 0 stores a trace word as it is, so 15 stays 15;
  // entry 1 stores it plus one, so 15 becomes 16. The word 16 is outside for both and gives 0 with
  // the flag. The path limits differ too: 3 is already refused in entry 0, while 9 is accepted in
  // entry 1.
  const struct {
    std::size_t offset;
    int value;
    int entry;
    int records::CursorRecord::Entry::*field;
    int expected;
    bool flag;
  } cases[] = {
      {0x6962, 2, 0, &records::CursorRecord::Entry::Path, 2, false},
      {0x6962, 3, 0, &records::CursorRecord::Entry::Path, 0, true},
      {0x6964, 15, 0, &records::CursorRecord::Entry::Trace1, 15, false},
      {0x6966, 16, 0, &records::CursorRecord::Entry::Trace2, 0, true},
      {0x699A, 9, 1, &records::CursorRecord::Entry::Path, 9, false},
      {0x699C, 15, 1, &records::CursorRecord::Entry::Trace1, 16, false},
      {0x699E, 16, 1, &records::CursorRecord::Entry::Trace2, 0, true},
      {0x699C, -1, 1, &records::CursorRecord::Entry::Trace1, 0, true},
  };
  for (const auto& c : cases) {
    Image b = Host();
    PutWord(b, 0x699C, 4);  // trend traces 5 and 5 unless the case says otherwise
    PutWord(b, 0x699E, 4);
    // Written after the two defaults, because some rows aim at the same offsets and have to win.
    // The field below starts at 7, a value no row expects.
    PutWord(b, c.offset, c.value);
    eq.Cursor.Entries[std::size_t(c.entry)].*c.field = 7;
    eq.LoadFlag = 0;
    eq.Cursor.LoadSetup(eq, id, b);
    EXPECT_EQ(eq.Cursor.Entries[std::size_t(c.entry)].*c.field, c.expected) << c.offset << "=" << c.value;
    EXPECT_EQ(eq.GetLoadFlag(), c.flag) << c.offset << "=" << c.value;
  }
}

TEST_F(LoadTest, ImageWithGroupWordsAgainstTheWiringIsCorrectedSentBackAndReadAgain) {
  Image host = Host();
  PutWord(host, 4, 4);  // elements 1 to 3 wired as one three-element group
  PutWord(host, 0x31C0, 3);
  ServeBlock(host);
  EXPECT_EQ(eq.Load(), 0);
  const Commands sent = Sent();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0], ":SYST:SET?");
  // #5 announces five length digits, so 48640 bytes follow: a whole image goes back, not just the
  // corrected words.
  EXPECT_EQ(sent[1].rfind(":SYST:SET #548640", 0), 0u);
  EXPECT_EQ(sent[2], ":SYST:SET?");
}

TEST_F(LoadTest, CommandPathAfterAFailedBlockReadStopsAtTheFailingGroup) {
  inst.ReplyBlock(":SYST:SET?", std::string(100, '\0'));  // not a whole setup block
  FailFirst(":CURS");
  EXPECT_EQ(eq.Load(), 1);
  EXPECT_EQ(Sent().back().rfind(":CURS", 0), 0u);
  EXPECT_EQ(IndexOf(":HARM"), Sent().size());  // the groups after it are not asked
  EXPECT_LT(IndexOf(":RATE?"), IndexOf(":DISP"));  // the rate group goes first
  // A text is shown before its group is read, so the failing cursor group still leaves the fifth
  // text.
  EXPECT_EQ(Texts(), std::vector<std::string>(kTexts.begin(), kTexts.begin() + 5));
  EXPECT_EQ(Reports(), 1);
}

TEST_F(LoadTest, TheREditionNeverAsksForTheBlockAndALostReplyEndsItsLoad) {
  eq.IdentReply = QStringLiteral("M,QX7304R,S,F0.71");
  EXPECT_EQ(eq.Load(), 0);
  EXPECT_EQ(Texts(), kTexts);
  inst.ClearLog();
  FailFirst(":CURS");
  EXPECT_EQ(eq.Load(), 1);
  EXPECT_EQ(inst.Count(":SYST:SET?"), 0);
  EXPECT_LT(IndexOf(":RATE?"), IndexOf(":DISP"));
  EXPECT_EQ(IndexOf(":WAV"), Sent().size()) << "no group after the failed one is asked";
  EXPECT_EQ(testlog::Count(QStringLiteral("Group Failed")), 1);
}

TEST_F(LoadTest, AGroupExceptionOnTheBlockPathEndsTheLoadWithOne) {
  ServeBlock(Host());
  // Even with a good block the sample rate is asked for by command, so a lost reply can end the
  // load on this road as well.
  FailFirst(":WAV:SRAT?");
  EXPECT_EQ(eq.Load(), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("QuerySampleRate::Error")), 1);
  EXPECT_EQ(IndexOf(":WAV:SRAT?"), Sent().size() - 1);
}

TEST_F(LoadTest, SaveSendsNothing) {
  EXPECT_EQ(eq.Save(), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(testlog::Count(QStringLiteral("Save")), 1);
}

}  // namespace
