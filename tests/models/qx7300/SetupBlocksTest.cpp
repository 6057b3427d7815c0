// The whole-setup and numeric-item images: the byte-order layout, reading
// and sending the whole setup, and reprogramming the numeric items in one
// block with the items taken back from the instrument.
#include <bit>
#include <chrono>
#include <cstring>
#include <random>

#include "GroupFixture.h"
#include "brimlink/brimlink.h"
#include "models/qx7300/NumericSetupLayout.h"
#include "models/qx7300/SystemSetupLayout.h"

namespace {

using grouptest::Commands;
using Item = models::ItemCode;
using Bytes = std::vector<std::uint8_t>;
// The image is 48640 bytes (0xbe00), the length that the block header of a sent setup must also
// state.
constexpr int kSize = CEqQX7300::kSystemSetupSize;

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Writes `width` bytes of `value` most significant first, as the instrument sends them.
void PutWire(Bytes& b, int offset, int width, std::uint64_t value) {
  // For value 0x0102 and width 2, k = 0 shifts by 8 and stores 0x01, then k = 1 shifts by 0 and
  // stores 0x02.
  for (int k = 0; k < width; ++k) b[std::size_t(offset + k)] = std::uint8_t(value >> (8 * (width - 1 - k)));
}

// Copies the field into the low bytes of a zeroed 64-bit number, so a narrower field comes back
// zero-extended and can be compared with the table's value directly.
std::uint64_t HostValue(const Bytes& b, int offset, int width) {
  std::uint64_t v = 0;
  std::memcpy(&v, b.data() + offset, std::size_t(width));  // a little-endian host
  return v;
}

// Stores a signed 16-bit value in host order, the counterpart of PutWire; -1 becomes the bytes ff
// ff. Copying bytes avoids any demand on the alignment of the offset.
void PutHost16(Bytes& b, int offset, int value) {
  const std::int16_t v = std::int16_t(value);
  std::memcpy(b.data() + offset, &v, 2);
}

// The swap works run by run, so a gap would leave bytes unconverted and an overlap would convert
// some twice. Sorted by offset, the runs must follow each other without a break from 0 to the
// image size.
TEST(SetupLayout, EveryByteOfTheImageBelongsToExactlyOneField) {
  struct Run {
    int offset, width, count;
  };
  std::vector<Run> runs;
  qx7300::ForEachSetupRun([&](int offset, int width, int count) { runs.push_back({offset, width, count}); });
  // The runs may be visited in any order; the walk below needs them ascending.
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.offset < b.offset; });
  // The first byte not yet covered. A run that starts above it leaves a gap, one that starts below
  // it overlaps its predecessor.
  int next = 0;
  for (const Run& r : runs) {
    ASSERT_EQ(r.offset, next) << "gap or overlap at 0x" << std::hex << next;
    ASSERT_TRUE(r.width == 1 || r.width == 2 || r.width == 4 || r.width == 8);
    ASSERT_GT(r.count, 0);
    // A run at offset 0 with width 2 and count 3 covers six bytes, so the next run must start at
    // 6.
    next = r.offset + r.width * r.count;
  }
  EXPECT_EQ(next, kSize);
}

// One function serves both directions, so it has to be its own inverse. The fixed seed gives the
// same bytes on every run.
TEST(SetupLayout, ConvertingTwiceGivesBackTheSameBytes) {
  std::mt19937 random(7300);
  Bytes block(kSize);
  for (auto& b : block) b = std::uint8_t(random());
  const Bytes original = block;
  EXPECT_EQ(CEqQX7300::swapSystemSetup(block), 0);
  // Rules out a swap that does nothing, which would pass the round trip as well.
  EXPECT_NE(block, original);
  EXPECT_EQ(CEqQX7300::swapSystemSetup(block), 0);
  EXPECT_EQ(block, original);
}

class SetupBlocksTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.DeviceId = id;  // the sends go through the model's own link
  }
  void TearDown() override {
    // The id is dropped before the base class tears down, the reverse of the order in SetUp.
    eq.DeviceId = -1;
    GroupTest::TearDown();
  }
};

// Builds an image in wire order, lets the instrument reply with it, and reads each field back as a
// little-endian host would.
TEST_F(SetupBlocksTest, AGoldenImageReadsFieldByFieldInHostOrder) {
  struct Field {
    const char* what;
    int offset, width;
    std::uint64_t value;
  };
  // Repeated records are addressed as base + stride * (n - 1): the line filter of element 6 is at
  // 0x0108 + 128 * 5 = 0x0388. The word at 0xbdfe ends exactly at the image size. Floating-point
  // fields are held as bit patterns, so the comparison is exact.
  const Field fields[] = {
      {"16-bit: crest factor flag", 0x0000, 2, 0x0102},
      {"16-bit: rate code", 0x0e40, 2, 0x0014},
      {"16-bit: last word of the image", 0xbdfe, 2, 0xfffe},
      {"16-bit: numeric item 255 function", 0x6ce0, 2, 0x0d00},
      {"32-bit: numeric page", 0x3294, 4, 0x01020304},
      {"32-bit: last record of twelve, +56", 0x00d0 + 11 * 64 + 56, 4, 0xa1b2c3d4},
      {"32-bit: line filter of element 6", 0x0108 + 128 * 5, 4, 100},
      {"64-bit: AUX 1 A value", 0x0c10, 8, std::bit_cast<std::uint64_t>(1234.5)},
      {"64-bit: second value of record 20, +56", 0x22c0 + 19 * 192 + 56, 8, std::bit_cast<std::uint64_t>(-0.125)},
      {"float: D/A channel 20 rate max", 0x8df0 + 32 * 19, 4, std::bit_cast<std::uint32_t>(2.5f)},
      {"float: bar scaling value 3", 0x64b4 + 56 * 2, 4, std::bit_cast<std::uint32_t>(-7.75f)},
  };
  Bytes wire(kSize, 0);
  for (const Field& f : fields) PutWire(wire, f.offset, f.width, f.value);
  // Bytes the groups read in the instrument's order, and text.
  const Bytes raw = {0x00, 0x01, 0x00, 0x03};
  wire[0x0e54] = raw[0], wire[0x0e55] = raw[1], wire[0x6a2c] = raw[2], wire[0x6a2d] = raw[3];
  const char name[] = "REC-0042.dat";
  // sizeof counts the closing zero, so 13 bytes are copied and the string comparison below has its
  // end.
  std::memcpy(wire.data() + 0x773a, name, sizeof name);
  inst.ReplyBlock(":SYST:SET?", Text(wire));

  Bytes block;
  ASSERT_EQ(CEqQX7300::QuerySystemSetup(eq, id, block), 0);
  ASSERT_EQ(block.size(), std::size_t(kSize));
  for (const Field& f : fields) EXPECT_EQ(HostValue(block, f.offset, f.width), f.value) << f.what;
  double aux = 0;
  std::memcpy(&aux, block.data() + 0x0c10, 8);
  EXPECT_EQ(aux, 1234.5);
  // These pairs must come through unswapped; a 16-bit swap would turn 00 01 into 01 00.
  EXPECT_EQ(Bytes(block.begin() + 0x0e54, block.begin() + 0x0e56), Bytes(raw.begin(), raw.begin() + 2));
  EXPECT_EQ(Bytes(block.begin() + 0x6a2c, block.begin() + 0x6a2e), Bytes(raw.begin() + 2, raw.end()));
  EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + 0x773a), name);
}

// Covers one byte short, one byte long and no reply at all. Each gives 1, and the caller's block
// must keep both its size and its content.
TEST_F(SetupBlocksTest, AReplyOfAnyOtherLengthLeavesTheBlockAsItWas) {
  for (const int length : {kSize - 1, kSize + 1, 0}) {
    if (length > 0)
      inst.ReplyBlock(":SYST:SET?", std::string(std::size_t(length), '\x11'));
    else
      inst.NoReplyTo(1);
    // The fill differs from the 0x11 of the replies, so even a partial copy would show.
    Bytes block(kSize, 0x5a);
    EXPECT_EQ(CEqQX7300::QuerySystemSetup(eq, id, block), 1) << length;
    EXPECT_EQ(block, Bytes(kSize, 0x5a)) << length;
  }
}

// The model keeps its image in host order while the instrument wants wire order, so the conversion
// must not remain in the model's image, even though that same image is passed as the argument.
TEST_F(SetupBlocksTest, SendingTheSetupSendsWireOrderAndKeepsTheModelsImage) {
  PutHost16(eq.SystemSetup, 0x0e40, 0x0a0b);
  const std::uint32_t page = 0x01020304;
  std::memcpy(eq.SystemSetup.data() + 0x3294, &page, 4);
  eq.SystemSetup[0x773a] = 'R';
  const Bytes before = eq.SystemSetup;

  ASSERT_EQ(eq.SetSystemSetup(eq, id, eq.SystemSetup), 0);
  EXPECT_EQ(eq.SystemSetup, before);
  const Commands sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  // A definite-length block header: 5 says that five digits follow, and 48640 is the number of
  // data bytes.
  const std::string head = ":SYST:SET #548640";
  ASSERT_EQ(sent[0].substr(0, head.size()), head);
  const Bytes wire(sent[0].begin() + std::ptrdiff_t(head.size()), sent[0].end());
  // Everything not set above is zero and reads the same in either order, so only the two numbers
  // and the single byte need placing.
  Bytes expected(kSize, 0);
  PutWire(expected, 0x0e40, 2, 0x0a0b);
  PutWire(expected, 0x3294, 4, page);
  expected[0x773a] = 'R';
  EXPECT_EQ(wire, expected);
}

// The numeric block over the scripted transport: the caller's buffer, the
// block the instrument gives back and the whole setup it then reports.
class NumericSetupTest : public SetupBlocksTest {
 protected:
  // Starts each test with a four-element E model, the extended item numbering, a zeroed caller's
  // buffer and a zeroed setup image.
  void SetUp() override {
    SetupBlocksTest::SetUp();
    eq.IdentReply = QStringLiteral("PELMORA,QX7304E,91K000000,F2.41");
    eq.ElementCount = 4;
    eq.NumericItemExtendFlag = 1;
    buffer.assign(qx7300::kNumericSetupWordsExtended, 0);
    setup.assign(kSize, 0);
    // A reply of the right length lets the read-back of the numeric block succeed; tests that
    // change the numbering or want a failure replace it.
    inst.ReplyBlock(":NUM:SET?", std::string(std::size_t(2 * qx7300::kNumericSetupWordsExtended), '\0'));
  }
  Item Parse(const char* text) { return eq.ParseItemToken(QString::fromLatin1(text), 0, false); }
  // Writes the model's own codes as three successive words, which SetNumericSetup translates to
  // the instrument's. A negative code wraps, so -1 is stored as 0xffff.
  void PutCaller(int item, Item v) {
    const int w = qx7300::NumericSetupItemWord(item);
    buffer[std::size_t(w)] = std::uint16_t(v.function);
    buffer[std::size_t(w + 1)] = std::uint16_t(v.element);
    buffer[std::size_t(w + 2)] = std::uint16_t(v.order);
  }
  // The instrument's whole setup holds item `item` as these codes.
  void PutSetupItem(int item, int code, int element, int order) {
    // Unlike PutCaller, this takes the instrument's codes. They are three 16-bit values in host
    // order at +0, +2 and +4.
    const int at = qx7300::SystemSetupItemOffset(item);
    PutHost16(setup, at, code), PutHost16(setup, at + 2, element), PutHost16(setup, at + 4, order);
  }
  // Swaps a copy, so `setup` stays in host order. The reply is a snapshot: PutSetupItem calls made
  // afterwards do not reach it until this is called again.
  void ReplySetup() {
    Bytes wire = setup;
    CEqQX7300::swapSystemSetup(wire);
    inst.ReplyBlock(":SYST:SET?", Text(wire));
  }
  // The words of the sent block (its head checked), decoded from the wire.
  std::vector<int> SentWords(const std::string& head) {
    // Only the first command is examined. A wrong head gives an empty list, so callers check the
    // size before they index into it.
    const Commands sent = Sent();
    EXPECT_FALSE(sent.empty());
    if (sent.empty() || sent[0].substr(0, head.size()) != head) return {};
    const std::string data = sent[0].substr(head.size());
    std::vector<int> words;
    // Words are signed and arrive most significant byte first, so ff ff decodes to -1, the
    // instrument's code for a total.
    for (std::size_t k = 0; k + 1 < data.size(); k += 2)
      words.push_back(std::int16_t((std::uint8_t(data[k]) << 8) | std::uint8_t(data[k + 1])));
    return words;
  }
  // Does not check bounds; the word list must already be known to have its full length.
  std::vector<int> Triple(const std::vector<int>& words, int item) {
    const auto at = words.begin() + qx7300::NumericSetupItemWord(item);
    return {at[0], at[1], at[2]};
  }

  // The caller's words in host order. SetNumericSetup also writes to it: afterwards it holds the
  // translated codes.
  std::vector<std::uint16_t> buffer;
  Bytes setup;
};

// Sends items 200 to 800 and checks three things: the words on the wire, the order of the
// read-back queries, and the items the model ends up with.
TEST_F(NumericSetupTest, ItemsGoOutAtTheirWordsAcrossTheGapsAndComeBackFromTheWholeSetup) {
  const int U = Parse("URMS,1,TOT").function, I = Parse("IRMS,1,TOT").function, P = Parse("P,1,TOT").function;
  const int S = Parse("S,1,TOT").function, Q = Parse("Q,1,TOT").function;
  // Elements from 0, the sum groups from 4 on this 4-element instrument;
  // orders 0 total, 1 DC, k + 1 harmonic k.
  struct Case {
    int item;
    Item given;
    std::vector<int> sent;
  };
  // Elements 0 to 3 go out unchanged, while sum groups 4 and 5 become 6 and 7. Orders go out less
  // one, so total 0 becomes -1, DC 1 becomes 0, and 6 (harmonic 5) becomes 5. Items are taken in
  // neighbouring pairs: 254 and 255, 595 and 596, 744 and 745.
  const Case cases[] = {
      {254, {U, 0, 0}, {2, 0, -1}}, {255, {I, 1, 0}, {8, 1, -1}},  {595, {P, 4, 0}, {13, 6, -1}},
      {596, {U, 2, 6}, {2, 2, 5}},  {744, {S, 3, 0}, {14, 3, -1}}, {745, {P, 5, 1}, {13, 7, 0}},
  };
  for (const Case& c : cases) PutCaller(c.item, c.given);
  // Words between item triples must pass through untouched. Each gets a mark from its position,
  // such as 0xa5ff for word 767; these are negative as 16-bit values, hence the cast in the check
  // below.
  for (const int w : {767, 771, 775, 1799, 2247}) buffer[std::size_t(w)] = std::uint16_t(0xa500 + w % 256);
  eq.Numeric.NormalItems[3] = {Q, 1, 0};                        // outside first..last: the model's own goes out
  // The reported codes differ from those sent, so the final checks can pass only if the model
  // takes its items from the whole setup and not from the buffer.
  for (const Case& c : cases) PutSetupItem(c.item, 13, 7, -1);  // the instrument reports P, SIGMB, total
  PutSetupItem(3, 2, 6, 4);                                     // and Urms, SIGMA, harmonic 4
  ReplySetup();

  ASSERT_EQ(eq.SetNumericSetup(buffer.data(), 200, 800), 0);
  // Six length digits give 6026 bytes, which is 2 * 3013 words.
  const std::vector<int> words = SentWords(":NUM:SET #6006026");
  ASSERT_EQ(words.size(), std::size_t(qx7300::kNumericSetupWordsExtended));
  // The first word is the number of items in the numbering in use: 1000 here, 255 with the basic
  // numbering.
  EXPECT_EQ(words[0], 1000);
  EXPECT_EQ(words[1], 0);
  for (const Case& c : cases) EXPECT_EQ(Triple(words, c.item), c.sent) << c.item;
  EXPECT_EQ(Triple(words, 3), (std::vector<int>{15, 1, -1}));
  for (const int w : {767, 771, 775, 1799, 2247}) EXPECT_EQ(words[std::size_t(w)], std::int16_t(0xa500 + w % 256)) << w;
  // The order matters: the block goes out first, then the numeric block is read, then the whole
  // setup.
  const Commands sent = Sent();
  EXPECT_EQ(Commands(sent.begin() + 1, sent.end()), (Commands{":NUM:SET?", ":SYST:SET?"}));

  // The reverse translation: element 7 comes back as 5 and order -1 as 0.
  for (const Case& c : cases) EXPECT_EQ(eq.Numeric.NormalItems[std::size_t(c.item)], (Item{P, 5, 0})) << c.item;
  // Item 3 was outside the range sent but is refreshed too. Element 6 becomes 4, and harmonic 4
  // becomes order 5.
  EXPECT_EQ(eq.Numeric.NormalItems[3], (Item{U, 4, 5}));
  EXPECT_EQ(buffer[std::size_t(qx7300::NumericSetupItemWord(595) + 1)], 6);  // the buffer keeps what was sent
}

// Such an item goes out as 0, 0, -1. The instrument then reports it as nothing, and taking that
// literally would erase the caller's choice from the model.
TEST_F(NumericSetupTest, AnItemWithNoSetupCodeGoesAsNothingAndKeepsItsTriple) {
  const Item range{eq.FindFunctionIndex(QStringLiteral("Urange"), 0, false), 1, -1};
  // These two checks hold up the premise: the function must exist in the table and yet have no
  // setup code.
  ASSERT_GE(range.function, 0);
  ASSERT_EQ(eq.GetSetupFunctionCode(range.function, 0), -1);
  PutCaller(0, range);
  PutSetupItem(0, 0, 0, -1);   // what the instrument keeps of it
  PutSetupItem(1, 140, 0, 0);  // an unused code: item 1 keeps the model's own
  eq.Numeric.NormalItems[1] = Parse("I,1,TOT");
  ReplySetup();

  ASSERT_EQ(eq.SetNumericSetup(buffer.data(), 0, 1), 0);
  const std::vector<int> words = SentWords(":NUM:SET #6006026");
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(Triple(words, 0), (std::vector<int>{0, 0, -1}));
  EXPECT_EQ(eq.Numeric.NormalItems[0], range);
  EXPECT_EQ(eq.Numeric.NormalItems[1], Parse("I,1,TOT"));
}

// The basic block has 776 words and ends with item 254. A last item of 255 is accepted, but that
// item is neither sent nor read back.
TEST_F(NumericSetupTest, WithoutTheExtendedNumberingTheBlockIs1552Bytes) {
  eq.NumericItemExtendFlag = 0;
  buffer.assign(qx7300::kNumericSetupWordsBasic, 0);
  buffer[770] = 0x1234;
  PutCaller(254, Parse("P,1,TOT"));
  // The reply set in SetUp has the extended length, which would be refused under this numbering.
  inst.ReplyBlock(":NUM:SET?", std::string(std::size_t(2 * qx7300::kNumericSetupWordsBasic), '\0'));
  PutSetupItem(254, 13, 0, -1);
  PutSetupItem(255, 1, 0, -1);  // beyond the 255 items: not read
  ReplySetup();
  eq.Numeric.NormalItems[255] = Parse("Q,1,TOT");

  ASSERT_EQ(eq.SetNumericSetup(buffer.data(), 0, 255), 0);
  const std::vector<int> words = SentWords(":NUM:SET #6001552");
  ASSERT_EQ(words.size(), std::size_t(qx7300::kNumericSetupWordsBasic));
  EXPECT_EQ(words[0], 255);
  EXPECT_EQ(words[770], 0x1234);
  EXPECT_EQ(Triple(words, 254), (std::vector<int>{13, 0, -1}));
  EXPECT_EQ(eq.Numeric.NormalItems[254], Parse("P,1,TOT"));
  EXPECT_EQ(eq.Numeric.NormalItems[255], Parse("Q,1,TOT"));
}

// The length alone tells the two layouts apart, so a block of the other numbering is refused, not
// read at the wrong item positions.
TEST_F(NumericSetupTest, TheNumericBlockIsAcceptedOnlyAtTheLengthOfTheNumberingInUse) {
  struct Case {
    bool extended;
    int words;
    int result;
  };
  for (const Case c : {Case{true, 3013, 0}, Case{false, 776, 0}, Case{false, 3013, 1}, Case{true, 776, 1}}) {
    eq.NumericItemExtendFlag = c.extended ? 1 : 0;
    std::string reply(std::size_t(2 * c.words), '\0');
    // Bytes 2 and 3 make up word 1, most significant first, which must read as 0x1234 in host
    // order.
    reply[2] = '\x12', reply[3] = '\x34';
    inst.ReplyBlock(":NUM:SET?", reply);
    // Three sevens, unlike either valid size, show whether a refused reply changed the caller's
    // vector.
    std::vector<std::uint16_t> words(3, 7);
    EXPECT_EQ(CEqQX7300::QueryNumericSetup(eq, id, words), c.result) << c.words;
    if (c.result == 0) {
      ASSERT_EQ(words.size(), std::size_t(c.words));
      EXPECT_EQ(words[1], 0x1234);
    } else {
      EXPECT_EQ(words, (std::vector<std::uint16_t>(3, 7)));
    }
  }
}

// The identity ends in R where the other tests have E. The call still returns 0, and the caller's
// item is not taken into the model.
TEST_F(NumericSetupTest, AQX7300RSendsNothing) {
  eq.IdentReply = QStringLiteral("PELMORA,QX7304R,91K000000,F2.41");
  PutCaller(0, Parse("P,1,TOT"));
  EXPECT_EQ(eq.SetNumericSetup(buffer.data(), 0, 1), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(eq.Numeric.NormalItems[0], Item{});
}

TEST_F(NumericSetupTest, FailuresOnTheWay) {
  // A send that fails returns its result at once, before any read-back.
  eq.DeviceId = id + 100;
  // The id names no open link, so the send itself fails and its error code is passed on unchanged.
  EXPECT_EQ(eq.SetNumericSetup(buffer.data(), 0, 0), BLK_ERR_INVALID_ID);
  eq.DeviceId = id;
  // The whole setup cannot be read: 1.
  inst.ClearLog();
  // No reply to :SYST:SET? has been scripted in this test so far. The numeric block is readable,
  // so the failure comes from the last query.
  EXPECT_EQ(eq.SetNumericSetup(buffer.data(), 0, 0), 1);
  EXPECT_EQ(Sent().back(), ":SYST:SET?");
  // The numeric block cannot be read: after a pause the whole setup still is.
  ReplySetup();
  // Five bytes fit neither numbering. This failure is not reported: the result is still 0, and
  // only the pause of at least 900 ms shows that it happened.
  inst.ReplyBlock(":NUM:SET?", "short");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(eq.SetNumericSetup(buffer.data(), 0, 0), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
}

}  // namespace
