#pragma once

// Makes CEqQX9600 the model driver of the QX9600 (kind 17) in the equipment
// factory, and so also the model object of the connect step's version
// check and of the option text for that kind. Called once at start-up by
// RegisterModelDrivers().
void RegisterQX9600Driver();
