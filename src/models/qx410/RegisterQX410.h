#pragma once

// Makes the QX410-family classes the model drivers of their kinds in the
// equipment factory: QX410 (kind 2) and QX410E (9) CEqQX410, QX410HC (3) and
// QX410EH (10) CEqQX410HC, QX422 (4) and QX422E (11) CEqQX422, QX423 (5) and
// QX423E (12) CEqQX423, each with its variant number; and the QX110 (kind 0)
// CEqQX110 and the QX130 series (kind 1) CEqQX130. Registers the family's
// tables (RegisterQX410Tables). Called once at start-up by
// RegisterModelDrivers().
void RegisterQX410Drivers();

// Registers what the engine and the views need of the QX410 family in the
// model registry: the prime-block layout of its eight measuring kinds and
// the numeric function list of function table 3, which is also the table of
// every model that keeps the base's (CEquipment::GetFunctionTableIndex).
void RegisterQX410Tables();
