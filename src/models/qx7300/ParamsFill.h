#pragma once

// The QX7300's panel pairs: the shared fill and refusal helpers, refusals
// named by this model.

#include "models/common/ParamsFill.h"

namespace qx7300::params {

// Refuses a record value of this model's Set `operation` (logged; 1).
inline int Refuse(const char* operation) { return records::params::Refuse("CEqQX7300", operation); }

}  // namespace qx7300::params
