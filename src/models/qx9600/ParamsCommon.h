#pragma once

// What the QX9600's panel pairs share: the choice texts that follow the
// instrument's element count and options, and the answer of a Set for an
// element this instrument lacks.

#include <QString>
#include <QStringList>

#include "models/common/ParamsFill.h"

class CEqQX9600;

namespace qx9600::params {

using qx7300::params::ElementSigmaTexts;
using qx7300::params::ElementSources;
using qx7300::params::FillTexts;
using qx7300::params::FirstReal;
using qx7300::params::Has;

constexpr const char* kClassName = "CEqQX9600";

// The synchronization sources the instrument offers now ("U1" .. "In",
// "Ext Clk", the Z phases of the motor units present, "None"); the list is
// built first when no load has built it yet.
QStringList SyncSourceTexts(CEqQX9600& eq);

// The element a per-element Set works on: 1 to the element count, else 0
// (a record of a larger instrument names elements this one lacks: only the
// model-wide fields apply).
int PanelElement(const CEqQX9600& eq, int element);

// The number at the start of a choice text ("1.5" of "1.5", "10" of "10").
double LeadingNumber(const QString& text);

}  // namespace qx9600::params
