// The figures of `percorso render`, drawn from the scenario read for drawing: the plan of the
// line and the gradient and speed profiles, each an SVG document of its own or an element for
// the page. The first layer of the room: the page (render/pagina.h) holds figures, the
// formats (render/formati.h) draw a figure into other files.
#pragma once

#include <string>

#include "render/quadro.h"

namespace scenario {

enum class Figura { pianta, pendenze, velocita };

// One figure as an SVG document of its own (`autonomo`) or as an element for the page.
[[nodiscard]] std::string svg_figura(const Quadro& q, Figura f, bool autonomo);

}  // namespace scenario
