// The page of `percorso render`: one HTML file with its styles and its figures inline, the
// tables of stations, signals, boards, tunnels and signs, and the diagnostics as `percorso
// check` gives them.
#pragma once

#include <span>
#include <string>

#include "diagnostics/diagnostics.h"
#include "render/figure.h"

namespace scenario {

// The whole page: each diagnostic a row, and each of its notes a row under it.
[[nodiscard]] std::string pagina_html(const Quadro& q, std::span<const Diagnostica> diagnostiche);

}  // namespace scenario
