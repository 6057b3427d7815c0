#pragma once

// The QX7300's setting-group commands: D/A output, AUX inputs, the
// communication status, cursors, the display pages, harmonics, high-speed
// capture, the input settings and elements, and the sampling clock and sum
// group delta modes they re-read.
namespace sim::qx7300 {

class Model;

void InstallSettingGroups(Model& model);

}  // namespace sim::qx7300
