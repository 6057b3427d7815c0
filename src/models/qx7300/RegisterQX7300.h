#pragma once

// Makes CEqQX7300 the model driver of the QX7300 (kind 7), QX7300E (14) and
// QX7300R (18) in the equipment factory, and so also the model object of the
// connect step's version check for these kinds, and registers its tables
// (RegisterQX7300Tables). Called once at start-up by RegisterModelDrivers().
void RegisterQX7300Driver();

// Registers what the engine and the views need of the QX7300 family in the
// model registry: the prime-block layout and the recording's setup image of
// the three kinds, and the numeric function list of function table 1.
void RegisterQX7300Tables();
