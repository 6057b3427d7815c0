#pragma once

namespace qx7300 {

// Communication settings as the instrument reports them.
class CCommunicate {
 public:
  int Overlap = 0;  // overlapped-command setting
  int Header = 0;   // 1 when replies carry the command header
  int Verbose = 0;  // 1 when replies use the long command form
  int Status = 0;   // communication status (read only)
};

}  // namespace qx7300
