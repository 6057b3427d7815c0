#pragma once

// Makes CEqQX600 the model driver of the QX600 (kind 6) and QX600E (13) in
// the equipment factory, and so also the model object of the connect
// step's version check for these kinds. Called once at start-up by
// RegisterModelDrivers().
void RegisterQX600Driver();
