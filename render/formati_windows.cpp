// A figure's formats on Windows: SVG as it is. PNG and PDF are drawn from the same SVG by the
// system's SVG library and cairo, which this build does without; the Linux build draws them.
#include "render/formati.h"

namespace scenario {

std::optional<std::string> formato_mancante(Formato formato) {
  if (formato == Formato::svg) return std::nullopt;
  return std::string("this build of percorso writes the page as HTML and a figure as SVG; ") +
         (formato == Formato::png ? "PNG" : "PDF") +
         " figures are drawn by the Linux build (choose --format svg, or open the SVG in a browser and print it)";
}

std::optional<std::string> converti_svg(std::string_view svg, Formato formato, std::string& uscita) {
  uscita.clear();
  if (auto mancante = formato_mancante(formato)) return mancante;
  uscita.assign(svg);
  return std::nullopt;
}

}  // namespace scenario
