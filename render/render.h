// `percorso render`: one self-contained HTML page that shows a compiled scenario to its
// author (the plan of the line, the gradient and speed profiles, the tables of stations,
// signals and boards, and what `percorso check` says), and the same figures as SVG, PNG or PDF
// files. In layers: what is drawn from (render/quadro.h), the figures (render/figure.h), the
// page that holds them (render/pagina.h), the figures in other formats (render/formati.h).
// Writing the result is the caller's.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "render/figure.h"
#include "render/formati.h"
#include "render/pagina.h"
#include "render/quadro.h"

namespace scenario {

// What `percorso render` was asked to draw.
struct OpzioniRendi {
  std::filesystem::path file_linea;
  std::filesystem::path file_treno;
  std::filesystem::path cartella_binari;  // set: draw from the binary files in it
  std::string percorso;                   // the names to compile the descriptions under; with
  std::string treno;                      // the binary files, empty: from the files' names
  std::optional<Figura> figura;           // set: one figure instead of the page
  Formato formato = Formato::svg;
  bool colore = false;  // the diagnostics in colour, as `percorso check` prints them on a terminal
  // The descriptions already read (the command line reads them once, to settle the names);
  // none: read from the two files.
  const Descrizioni* descrizioni = nullptr;
};

// The page or the figure, and the exit status: 0 drawn, 1 drawn but the descriptions have
// errors (shown on the page), 2 unreadable input or a figure that cannot be converted
// (nothing drawn). The descriptions are read once, checked (what the page and `err` show,
// printed as `percorso check` prints it) and compiled once for the drawing.
struct Resa {
  std::optional<std::string> dati;
  int stato = 0;
};
[[nodiscard]] Resa rendi(const OpzioniRendi& opzioni, std::ostream& err);

}  // namespace scenario
