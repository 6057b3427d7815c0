/*
 * Defines the RG2600 model's destructor out of line, with default behaviour.
 */
#include "instrument/CEqRG2600.h"

CEqRG2600::~CEqRG2600() = default;
