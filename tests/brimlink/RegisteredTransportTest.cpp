// Transports registered by name: a registered address text opens the
// in-process transport on any wire, and only while it is registered.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brimlink/brimlink.h"
#include "support/ScriptedTransport.h"

namespace {

std::string Ask(int id, const char* command) {
  char buf[64];
  int count = 0;
  if (BlkSend(id, command) != BLK_OK || BlkReceive(id, buf, sizeof buf, &count) != BLK_OK) return "<failed>";
  return std::string(buf, static_cast<std::size_t>(count));
}

TEST(RegisteredTransport, ARegisteredTextOpensTheInProcessLinkOnAnyWireWhileRegistered) {
  auto inst = std::make_unique<ScriptedTransport>();
  const std::string name = inst->address();
  inst->Reply("*IDN?", "MAKER,QX7303E,S1,F1.00");
  for (int wire : {BLK_WIRE_TCP, BLK_WIRE_TCP_LOGIN, BLK_WIRE_GPIB, BLK_WIRE_RS232}) {
    int id = -1;
    ASSERT_EQ(BLK_OK, BlkInitializeEx(wire, name.c_str(), &id, 5)) << wire;
    int reported = 0;
    EXPECT_EQ(BLK_OK, BlkGetWireInfo(id, &reported));
    EXPECT_EQ(wire, reported);
    EXPECT_EQ("MAKER,QX7303E,S1,F1.00\n", Ask(id, "*IDN?")) << wire;
    EXPECT_EQ(BLK_OK, BlkFinish(id));
  }
  EXPECT_EQ(4, inst->Opens());
  EXPECT_EQ(4, inst->Count("*IDN?"));

  // Gone: the text is an ordinary address again (nothing listens there),
  // and a wire without a driver refuses it as any other.
  inst.reset();
  int id = -1;
  EXPECT_EQ(BLK_ERR_NO_DEVICE, BlkInitializeEx(BLK_WIRE_TCP, name.c_str(), &id, 5));
  EXPECT_EQ(BLK_ERR_NOT_SUPPORTED, BlkInitializeEx(BLK_WIRE_GPIB, name.c_str(), &id, 5));
  EXPECT_EQ(-1, id);
}

TEST(RegisteredTransport, ALinkOpenWhenItsInstrumentGoesKeepsWorkingUntilClosed) {
  int id = -1;
  {
    ScriptedTransport inst;
    inst.Reply("*OPT?", "G5");
    id = inst.Open();
    ASSERT_GE(id, 0);
  }
  EXPECT_EQ("G5\n", Ask(id, "*OPT?"));
  EXPECT_EQ(BLK_OK, BlkFinish(id));
}

}  // namespace
