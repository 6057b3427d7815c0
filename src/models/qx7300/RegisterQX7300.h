#pragma once

// Makes CEqQX7300 the model driver of the QX7300 (kind 7), QX7300E (14) and
// QX7300R (18) in the equipment factory, and so also the model object of the
// connect step's version check for these kinds. Called once at start-up by
// RegisterModelDrivers().
void RegisterQX7300Driver();
