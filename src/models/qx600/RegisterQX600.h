#pragma once

// Makes CEqQX600 the model driver of the QX600 (kind 6) and QX600E (13) in
// the equipment factory, and so also the model object of the connect
// step's version check for these kinds, and registers its tables
// (RegisterQX600Tables). Called once at start-up by RegisterModelDrivers().
void RegisterQX600Driver();

// Registers what the engine and the views need of the QX600 in the model
// registry: the prime-block layout of both kinds and the numeric function
// list of function table 2.
void RegisterQX600Tables();
