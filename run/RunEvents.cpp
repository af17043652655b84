/*
 * The switch has no default, so control reaches the last return just for a value outside the four
 * enumerators.
 */
#include "RunEvents.hpp"

namespace MolvexMain {

std::string_view NameOf(TRunEventKind kind)
{
    switch (kind) {
    case TRunEventKind::WallTemperature: return "WallTemperature";
    case TRunEventKind::WallRamp: return "WallRamp";
    case TRunEventKind::Reverse: return "Reverse";
    case TRunEventKind::PistonHeight: return "PistonHeight";
    }
    return "";
}

} // namespace MolvexMain
