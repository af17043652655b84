#include "RunEvents.hpp"

namespace MolvexMain {

std::string_view NameOf(TRunEventKind kind)
{
    switch (kind) {
    case TRunEventKind::WallTemperature: return "WallTemperature";
    case TRunEventKind::WallRamp: return "WallRamp";
    case TRunEventKind::Reverse: return "Reverse";
    }
    return "";
}

} // namespace MolvexMain
