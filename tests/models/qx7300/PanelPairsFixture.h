#pragma once

// What the panel-pair tests share: the group fixture with the model's own
// connection set, every query answered "0" unless a test scripts it, the
// set commands sent and the texts of a choice list.

#include <QStringList>

#include "GroupFixture.h"

namespace grouptest {

class PanelPairTest : public GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.DeviceId = id;
    eq.ElementCount = 4;
  }
  // Call after scripting the replies that must come before the fallback.
  void AnswerTheRest() {
    NumberLists();
    inst.ReplyToEveryQuery("0");
  }

  // The set commands sent (the read-back queries left out).
  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    return sets;
  }
  static QStringList Texts(const ParamItem& item) {
    QStringList out;
    for (int i = 0; i < item.Count(); ++i) out << item.GetChoiceText(i);
    return out;
  }
};

}  // namespace grouptest
