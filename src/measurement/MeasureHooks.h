#pragma once

class CConfigData;

// Connects the measurement controllers to the layers below that read them:
// the models' data offsets (each registry index reads its own controller's
// layout) and the configuration store's newest snapshot of an index; and
// makes controller 0's measurement thread the engine's own.
void InstallMeasurementHooks(CConfigData& config);
// Takes the hooks out again (the application object's end).
void RemoveMeasurementHooks(CConfigData& config);
