#pragma once

#include "models/common/GroupReply.h"

class CEqQX8500;
class CEquipment;

// What every QX8500 setting group shares beyond the common walkers.
namespace qx8500 {

// While the harmonics group's FFT band is WIDE the instrument refuses the
// sets that change its sampling (update rate, D/A rated time, wave time
// base and trigger, computation settings, integration): they send nothing.
bool BandWide(const CEquipment& eq);

// The model object behind a group's equipment argument (the groups are only
// ever called with their own model).
CEqQX8500& Model(CEquipment& eq);
const CEqQX8500& Model(const CEquipment& eq);

// The option gates of the groups' settings: the harmonics option and
// option G6.
bool HasHarmonics(const CEquipment& eq);
bool HasG6(const CEquipment& eq);
bool HasFL(const CEquipment& eq);

// The entries of a row padded with empty cells to the longest row of its
// table (the cells a smaller instrument lacks): the row up to its first
// empty cell. A reply names an entry of these only, never an empty cell
// (an empty reply is no choice) nor a position after the last entry.
groups::Tokens Filled(groups::Tokens row);

// The traces of the acquisition and the waveform cursor, FFT traces included.
inline constexpr groups::Token kTracesWithFft[] = {{"U1"}, {"I1"},  {"U2"},   {"I2"},    {"U3"},    {"I3"},   {"U4"},
                                                   {"I4"}, {"SPE"}, {"TORQ"}, {"MATH1"}, {"MATH2"}, {"FFT1"}, {"FFT2"}};

// The synchronization sources of each element count: U1, I1 .. Un, In, then
// "EXT" and "NONE"; 11 positions, empty after NONE.
inline constexpr groups::Token kSyncSourceRows[4][11] = {
    {{"U1"}, {"I1"}, {"EXT", "Ext Clk"}, {"NONE", "None"}, {""}, {""}, {""}, {""}, {""}, {""}, {""}},
    {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"EXT", "Ext Clk"}, {"NONE", "None"}, {""}, {""}, {""}, {""}, {""}},
    {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}, {"EXT", "Ext Clk"}, {"NONE", "None"}, {""}, {""}, {""}},
    {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}, {"U4"}, {"I4"}, {"EXT", "Ext Clk"}, {"NONE", "None"}, {""}}};

}  // namespace qx8500
