#pragma once

// The simulator as a separate program is shared test support now; this name
// remains only for the tests that still include it from here.
#include "support/SimProcess.h"
