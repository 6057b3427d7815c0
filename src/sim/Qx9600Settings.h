#pragma once

// The QX9600's setting commands: every group but the input section
// (Qx9600Input.cpp) and the integration (Integration.cpp).
namespace sim::qx9600 {

class Model;

void InstallSettingGroups(Model& model);
void InstallInputGroups(Model& model);

}  // namespace sim::qx9600
