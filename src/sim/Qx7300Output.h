#pragma once

// The QX7300's data output settings: numeric output (":NUM": format, the
// normal items up to 1000, the high-speed items, the numeric list) and
// waveform output (":WAV").
namespace sim::qx7300 {

class Model;

void InstallOutputGroups(Model& model);

}  // namespace sim::qx7300
