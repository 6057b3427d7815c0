#pragma once

namespace sim {
namespace qx7300 {
class Model;
}

// The QX410 family's data blocks: ":NUM:NORM:VAL?", ":NUM:LIST:VAL?",
// ":WAV:SEND?" and ":NUM:PRIM? <mask>".
void InstallQx410Data(qx7300::Model& model);

}  // namespace sim
