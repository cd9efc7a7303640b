// A figure in other formats: its SVG drawn by the system's SVG library onto cairo, as PNG or
// PDF bytes. The only part of the program that uses those libraries, and the only part of the
// render room that differs between systems: formati.cpp on Linux, formati_windows.cpp on
// Windows, where those libraries are not at hand and a figure is SVG alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace scenario {

enum class Formato { svg, png, pdf };

// An SVG document drawn into PNG (twice its size, for sharp text) or PDF bytes; SVG as it is.
// Returns the reason on failure.
[[nodiscard]] std::optional<std::string> converti_svg(std::string_view svg, Formato formato, std::string& uscita);

// Why this build cannot write a figure in `formato`, asked before any work; nothing when it can.
[[nodiscard]] std::optional<std::string> formato_mancante(Formato formato);

}  // namespace scenario
