#pragma once

// What the QX410 group tests share: a model object talking to an
// in-process scripted instrument.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CQxException.h"
#include "models/qx410/CEqQX410.h"
#include "support/ScriptedTransport.h"
#include "support/TestLog.h"

namespace qx410test {

using Commands = std::vector<std::string>;

template <class Model>
class GroupTestOf : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    id = inst.Open();
    ASSERT_GE(id, 0);
    eq.DeviceId = id;
    eq.Utility.CrestFactor = 3;
  }
  void TearDown() override { eq.DeviceId = -1; }
  Commands Sent() const { return inst.Commands(); }
  // The sent settings (no queries) whose header starts with `prefix`.
  Commands SetsStarting(const std::string& prefix) const {
    Commands out;
    for (const std::string& c : Sent())
      if (c.rfind(prefix, 0) == 0 && c.find('?') == std::string::npos) out.push_back(c);
    return out;
  }
  template <class F>
  static std::string Thrown(F&& call) {
    try {
      call();
    } catch (const CQxException& e) {
      return e.message.toStdString();
    }
    return {};
  }
  ScriptedTransport inst;
  Model eq;
  int id = -1;
};

}  // namespace qx410test
