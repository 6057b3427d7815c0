#pragma once

// What the panel-pair tests share: the group fixture with the model on the
// scripted instrument's connection, read-backs answered 0 unless a test
// scripts them, and views of the traffic.

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <string>

#include "GroupFixture.h"
#include "instrument/ParamItem.h"
#include "support/Qx7300RangeReplies.h"

namespace paramstest {

using grouptest::Commands;

class ParamsTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.IdentReply = QStringLiteral("PELMORA,QX7306E,91K000000,F2.41");
    eq.DeviceId = id;
  }
  void TearDown() override {
    eq.DeviceId = -1;
    GroupTest::TearDown();
  }
  // Every query not scripted otherwise answers 0 (script first, then this),
  // but those that name a list entry or a range.
  void AnswerZero() {
    NumberLists();
    ReplyQx7300Ranges(inst);
    inst.ReplyToEveryQuery("0");
    inst.ReplyMatching(".*\\? \\d", "0");
  }
  // The instrument keeps what it is sent: a query answers the value last
  // set with the same command head (installed before any other script).
  void Echo() {
    inst.Handle([this](const std::string& cmd) -> std::optional<std::string> {
      const std::size_t space = cmd.find(' ');
      if (cmd.find('?') == std::string::npos && space != std::string::npos) {
        kept_[cmd.substr(0, space)] = cmd.substr(space + 1);
      } else if (!cmd.empty() && cmd.back() == '?') {
        const auto it = kept_.find(cmd.substr(0, cmd.size() - 1));
        if (it != kept_.end()) return it->second;
      }
      return std::nullopt;
    });
  }
  // The commands sent that are not queries.
  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.find('?') == std::string::npos) sets.push_back(s);
    return sets;
  }

 private:
  std::map<std::string, std::string> kept_;
};

inline QStringList Texts(const ParamItem& item) {
  QStringList out;
  for (int i = 0; i < item.Count(); ++i) out << item.GetChoiceText(i);
  return out;
}

inline QStringList Labels(const ParamItem& item) {
  QStringList out;
  for (int i = 0; i < item.Count(); ++i) out << item.GetChoiceLabel(i);
  return out;
}

constexpr int Bits(std::initializer_list<int> fields) {
  int mask = 0;
  for (int f : fields) mask |= 1 << f;
  return mask;
}

}  // namespace paramstest
