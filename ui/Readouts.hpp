#pragma once

#include "Model.hpp"
#include "WindowPort.hpp"

namespace MolvexMain {

// Sets the 22 readout texts from the model, in the update order (not the screen order): a fault
// leaves the readouts set before it with their new texts and the rest with their old ones.
void UpdateReadouts(const MolvexCore::Model& model, WindowPort& port, char separator);

} // namespace MolvexMain
