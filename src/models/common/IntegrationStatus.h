#pragma once

#include "base/AppState.h"
#include "models/common/IntegrateRecord.h"

// How the integration states of a prime block move the application's
// integration status (AppState::IntegrationStatus: 0 reset, 4 running, 5
// stopped, 6 ended). The QX7300 and QX9600 number their block codes alike.
namespace records {

// The state an integration-state code of a prime block stands for: the
// block numbers time-up 4 and error 5, the kept states the other way round;
// a code outside 0 to 5 is an error.
inline int StateOfBlockCode(int code) {
  if (code >= IntegrateRecord::Reset && code <= IntegrateRecord::Stopped) return code;
  return code == 4 ? IntegrateRecord::TimeUp : IntegrateRecord::Error;
}

// Moves the status by one element's state in integration mode `mode`. A
// stop ends the integration in the real-time modes (2, 3), unless it was
// already stopped. `errorEnds`: an error state ends it too (else it leaves
// the status as it was).
inline void ShowIntegrationState(int state, int mode, bool errorEnds) {
  std::atomic<int>& status = AppState::Get().IntegrationStatus;
  switch (state) {
    case IntegrateRecord::Reset: status = 0; break;
    case IntegrateRecord::Ready:
    case IntegrateRecord::Started: status = 4; break;
    case IntegrateRecord::Stopped: status = mode == 0 || mode == 1 || status.load() == 5 ? 5 : 6; break;
    case IntegrateRecord::TimeUp: status = 6; break;
    case IntegrateRecord::Error:
      if (errorEnds) status = 6;
      break;
    default: break;
  }
}

}  // namespace records
