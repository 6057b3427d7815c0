#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

#include "sim/CommandTable.h"

// The pieces the profiles' simulated auto ranging shares: following an
// auto range switch that is already installed, and the ":SIM:AUTO:..."
// commands that pick the range an input moves to.
namespace sim {

class Instrument;

// Adds one handler pair under a header pattern and its suffix-less forms,
// the way the profile registers its own commands.
using AddHandlers = std::function<void(const QByteArray& pattern, Handler set, Handler query)>;

// Runs `after` once the set handler already installed under pattern (the
// one sample finds) has run; the query stays as it was. Nothing when
// sample finds no set handler.
void FollowSet(Instrument& instrument, const AddHandlers& add, const QByteArray& pattern, const QByteArray& sample,
               std::function<void()> after);

// Where a choice is kept (null: the instrument has no such input), the
// ranges it can take, and the written range of a value within them (empty:
// none of them).
using ChoiceSlot = std::function<QByteArray*(CommandContext&)>;
using ChoiceRanges = std::function<QList<QByteArray>(CommandContext&)>;
using ChoiceMatch = QByteArray (*)(const QList<QByteArray>& ranges, const QByteArray& value);

// Where an input on auto range moves when its signal overflows the range at
// position `at` of its group (ranges as the instrument writes them): the
// smallest enabled range above it (enabled: positions, empty: all) that
// holds the highest level `top` gives for a range, else the largest enabled
// one; -1: it stays. The signal decides over range as its blocks do.
int SignalMoveUp(const QList<QByteArray>& group, const QList<int>& enabled, int at, bool current, double crest,
                 const std::function<double(double range)>& top);

// One choice command: a set keeps the matched range and calls settle,
// "OFF" forgets the choice; the query answers it, or "OFF". A missing input
// answers -114, a missing parameter -109, a range of none of the ranges
// -224.
void AddChoiceCommand(const AddHandlers& add, const QByteArray& pattern, ChoiceSlot slot, ChoiceRanges ranges,
                      ChoiceMatch match, std::function<void()> settle);

}  // namespace sim
