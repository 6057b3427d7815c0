#pragma once

// Makes the QX410-family classes the model drivers of their kinds in the
// equipment factory: the QX410 and QX410E CEqQX410, the QX410HC and QX410EH
// CEqQX410HC, the QX422 and QX422E CEqQX422, the QX423 and QX423E
// CEqQX423, each with its variant number; and the QX110 CEqQX110 and the
// QX130 series CEqQX130. Registers the family's tables
// (RegisterQX410Tables). Called once at start-up by RegisterModelDrivers().
void RegisterQX410Driver();

// Registers what the engine and the views need of the QX410 family in the
// model registry: the prime-block layout of its eight measuring kinds and
// the numeric function list of the general function table
// (CEquipment::kGeneralFunctionTable), which its models, the settings-only
// models and the base object answer.
void RegisterQX410Tables();
