#pragma once

// Makes CEqQX8500 the model driver of the QX8500 (kind 8) and QX8500E (15)
// in the equipment factory, and so also the model object of the connect
// step's version check for these kinds. Called once at start-up by
// RegisterModelDrivers().
void RegisterQX8500Driver();
