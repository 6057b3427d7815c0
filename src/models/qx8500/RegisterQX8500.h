#pragma once

// Makes CEqQX8500 the model driver of the QX8500 (kind 8) and QX8500E (15)
// in the equipment factory, and so also the model object of the connect
// step's version check for these kinds, and registers its tables
// (RegisterQX8500Tables). Called once at start-up by RegisterModelDrivers().
void RegisterQX8500Driver();

// Registers what the engine and the views need of the QX8500 family in the
// model registry: the prime-block layout of both kinds and the numeric
// function list of function table 0.
void RegisterQX8500Tables();
