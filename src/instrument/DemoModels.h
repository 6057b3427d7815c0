#pragma once

// The models the demo simulates, by a demo entry's model index. A demo
// package stores the model by this index, so an index, once given to a
// model, is never given to another: each driver's registration claims the
// indexes of the models it offers to the demo (QX410 0, QX410HC 1, QX422 2,
// QX423 3, QX600 4, QX7300 5, QX8500 6, RG2600 7, QX9600 8), and a family
// that comes later claims the next free one.
//
// Filled at start-up with the drivers' tables, read-only afterwards.

// Gives the model of `kind` the demo index. False, and nothing changed, for
// an index below 0 or at kMaxDemoModels or above, a kind no row names, or an
// index another kind already holds (two drivers claiming one index); the
// same claim made again is kept and answers true. A refusal is noted with
// its reason (RegistrationRefusals.h) and stops the start.
constexpr int kMaxDemoModels = 100;
bool RegisterDemoModel(int index, int kind);
// One past the highest index claimed: the indexes a demo entry may hold.
int DemoModelCount();
// The name of the model at the index (its kind row's name, the simulator's
// "/EQ:" word); "" for an index no model holds. Plain text that lives as
// long as the program, so that a dialog template can hold it.
const char* DemoModelName(int index);
// Forgets every claim (tests).
void ClearDemoModels();
