#pragma once

// The QX7300's setup blocks: ":SYST:SET?" and ":SYST:SET #5..." exchange the
// whole setup as one 48640-byte image, ":NUM:SET?" and ":NUM:SET #6..." the
// 1000 numeric items as 3013 words. Both are views of the settings the text
// commands keep (plain and E kinds; the R kind has no blocks).
namespace sim::qx7300 {

class Model;

void InstallSetupBlocks(Model& model);

}  // namespace sim::qx7300
