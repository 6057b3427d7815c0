#pragma once

// What the files of the measurement thread share (CMeasureThread.cpp and
// CMeasureThread<Section>.cpp: reconnect, the run, numeric reads, waveforms).

#include <chrono>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "framework/WinTypes.h"

class CConfigData;

namespace measurethread {

inline fw::DWORD NowMs() {
  using namespace std::chrono;
  return static_cast<fw::DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

inline fw::CriticalSection& Lock(int element) { return AppState::Get().LockTable[element]; }

inline CConfigData* Config() { return AppServices::Get().Config(); }

}  // namespace measurethread
