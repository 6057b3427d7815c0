#pragma once

// Makes CEqQX9600 the model driver of the QX9600 (kind 17) in the equipment
// factory, and so also the model object of the connect step's version
// check and of the option text for that kind, and registers its tables
// (RegisterQX9600Tables). Called once at start-up by RegisterModelDrivers().
void RegisterQX9600Driver();

// Registers what the engine and the views need of the QX9600 in the model
// registry: the prime-block layout of kind 17 and the numeric function list
// of function table 4.
void RegisterQX9600Tables();
