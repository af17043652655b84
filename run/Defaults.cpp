/*
 * Supplies texts and colours for the settings fields: it adapts default texts to a decimal
 * separator and turns a colour list's selected index into a colour value. Captions and colours are
 * parallel tables joined only by that index.
 */
#include "Defaults.hpp"

namespace MolvexMain {

std::string Localized(std::string_view text, char separator)
{
    std::string result(text);
    for (char& c : result)
        if (c == ',') c = separator;
    return result;
}

// A reordering here must be matched in SharedColors: item 10 is red in both, 0x0000FF there.
const std::array<std::string_view, ColorItemCount> ColorItemCaptions{
    "По умолчанию", "Черный",        "Темно-красный", "Зеленый",      "Оливковый", "Темно-синий",
    "Фиолетовый",   "Темно-зеленый", "Темно-серый",   "Светло-серый", "Красный",   "Лимонный",
    "Желтый",       "Синий",         "Розовый",       "Голубой",      "Белый",     "Светло-зеленый",
    "Небесный",     "Кремовый",      "Серый",         "Фоновый"};

namespace {

// Items 1 to 21: the twenty standard named colours, then the button face. 0x00BBGGRR.
constexpr std::array<std::uint32_t, ColorItemCount> SharedColors{
    0,        0x000000, 0x000080, 0x008000, 0x008080, 0x800000,        0x800080, 0x808000,
    0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000,        0xFF00FF, 0xFFFF00,
    0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, SystemButtonFace};

std::uint32_t DefaultColorOf(TChoice field)
{
    switch (field) {
    case TChoice::ViewSystemPhase1ColorEdit: return 0xFF0000; // blue
    case TChoice::ViewSystemPhase2ColorEdit: return 0x0000FF; // red
    default: return SystemButtonFace;
    }
}

} // namespace

std::optional<std::uint32_t> ColorOfItem(TChoice field, std::int32_t index)
{
    // Compared unsigned, so that -1 (no item selected) falls outside the table too.
    const auto item = static_cast<std::uint32_t>(index);
    if (item >= static_cast<std::uint32_t>(ColorItemCount)) return std::nullopt;
    // Item 0 depends on the field, so the table's first entry is only a filler: for
    // ViewSystemPhase1ColorEdit it gives 0xFF0000, the same as item 13.
    return item == 0 ? DefaultColorOf(field) : SharedColors[item];
}

} // namespace MolvexMain
