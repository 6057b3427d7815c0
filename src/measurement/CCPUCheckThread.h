#pragma once

// The processor-load thread of the measurement engine. For now its
// start-up check: whether this computer has more processors than the
// settings ask for; the processor-load thread runs only when it has.
class CCPUCheckThread {
 public:
  // Reads [SYSTEM] CpuMinCore (default 1) of the application settings file
  // and sets the application's CpuCheckEnabled to whether the number of
  // processors is greater; logs the result. Returns true.
  static bool CheckCPUSpec();
  // The same for a given number of processors.
  static bool CheckCPUSpec(int processors);
};
