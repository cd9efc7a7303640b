// A figure in other formats: its SVG drawn by the system's SVG library onto cairo, as PNG or
// PDF bytes. The only part of the program that uses those libraries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace scenario {

enum class Formato { svg, png, pdf };

// An SVG document drawn into PNG (twice its size, for sharp text) or PDF bytes; SVG as it is.
// Returns the reason on failure.
[[nodiscard]] std::optional<std::string> converti_svg(std::string_view svg, Formato formato, std::string& uscita);

}  // namespace scenario
