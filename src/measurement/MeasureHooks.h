#pragma once

class CConfigData;

// Connects the measurement controllers to the layers below that read them:
// the models' data offsets (each registry index reads its own controller's
// layout) and the configuration store's newest snapshot of an index.
void InstallMeasurementHooks(CConfigData& config);
// Takes the hooks out again (the application object's end).
void RemoveMeasurementHooks(CConfigData& config);
