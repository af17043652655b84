/*
 * Finds a parameter's row by exact, case-sensitive name, scanning ParameterFields in order.
 */
#include "Parameters.hpp"

namespace MolvexMain {

const TParameterField* FindParameter(std::string_view name)
{
    for (const TParameterField& field : ParameterFields)
        if (field.Name == name) return &field;
    // Null tells the caller that no row has this name.
    return nullptr;
}

} // namespace MolvexMain
