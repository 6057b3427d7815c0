#pragma once

// A connect progress sink that keeps what the bar showed: the text at each
// change and the last position.
//
//   auto progress = std::make_shared<ProgressLog>();
//   ConnectProgressProxy bar(progress, 0, 0, fw::RECT{}, 100);
//   AppServices::Get().ConnectProgress = &bar;

#include <string>
#include <vector>

#include "base/ConnectProgressSink.h"

class ProgressLog : public ConnectProgressSink {
 public:
  void ProgressCreated(int, fw::HWND, const fw::RECT&, int) override {}
  void ProgressChanged(int, const ConnectProgressState& state) override {
    texts.push_back(state.text.toStdString());
    pos = state.pos;
  }
  void ProgressDestroyed(int) override {}
  std::vector<std::string> texts;
  int pos = 0;
};
