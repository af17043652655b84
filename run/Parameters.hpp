#pragma once

#include "Controls.hpp"
#include "ModelParameters.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace MolvexMain {

using MolvexCore::ApplyParameters;
using MolvexCore::DefaultParameters;
using MolvexCore::ParametersOf;
using MolvexCore::TModelParameters;

// One parameter: its name, where it lives, and for the integer choices their allowed range.
struct TParameterField {
    std::string_view Name;
    MolvexCore::Real TModelParameters::*RealMember; // null for an integer choice
    std::int32_t TModelParameters::*IntegerMember;  // null for a real
    std::int32_t Low, High;                         // the integer choice's values
    std::optional<TEditField> Field;                // the start panel's field of a real, if any
};

// In the runner's order.
extern const TParameterField ParameterFields[15];

const TParameterField* FindParameter(std::string_view name);

} // namespace MolvexMain
