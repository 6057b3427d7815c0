#include "base/HandedConnectWork.h"

#include <utility>

#include "base/AppServices.h"

HandedConnectWork::~HandedConnectWork() { End(); }

void HandedConnectWork::Begin() {
  End();
  counted_ = std::make_shared<ConnectWorkScope>(ConnectWorkScope::OnAnotherThread{});
}

std::function<void()> HandedConnectWork::ForWorker(std::function<void()> body, std::function<void()> then) const {
  return [hold = counted_, body = std::move(body), then = std::move(then)]() mutable {
    {
      const ConnectWorkScope carried;
      body();
    }
    // What the body wrote is published by the work's end, which comes no
    // earlier than here; `then` tells the starter of it.
    hold.reset();
    if (then) then();
  };
}

void HandedConnectWork::End() { counted_.reset(); }
