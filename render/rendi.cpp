// `percorso render`: the page, or one figure, from an author's descriptions (compiled in
// memory) or from a scenario's binary files.
#include <algorithm>
#include <ostream>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "render/render.h"
#include "text/text.h"

namespace scenario {

Resa rendi(const OpzioniRendi& o, std::ostream& err) {
  Caricamento c;
  if (!o.cartella_binari.empty()) {
    c = carica_file_binari(o.cartella_binari, o.percorso, o.treno);
    if (!c.dati) {
      err << "percorso: " << c.errore << "\n";
      return {std::nullopt, 2};
    }
  } else {
    Descrizioni d{leggi_descrizione(o.file_linea, false), leggi_descrizione(o.file_treno, false)};
    for (const Descrizione* x : {&d.linea, &d.treno}) {
      if (!x->testo) {
        err << "percorso: cannot read " << x->nome << ": " << x->illeggibile << "\n";
        return {std::nullopt, 2};
      }
    }
    c = compila_in_memoria(d, o.percorso, o.treno);
    // The page shows what `percorso check` says of the descriptions: every problem, at its
    // place, with its id and notes.
    c.diagnostiche.clear();
    for (const Diagnostica& g : controlla(d, {o.percorso, o.treno, 1})) {
      c.diagnostiche.push_back({g.gravita == Gravita::errore ? GravitaPagina::errore : GravitaPagina::avviso,
                                std::string(g.id), g.luogo.file, g.luogo.linea, g.luogo.colonna, g.messaggio});
      for (const Nota& n : g.note) {
        c.diagnostiche.push_back({GravitaPagina::nota, "", n.luogo.file, n.luogo.linea, n.luogo.colonna, n.messaggio});
      }
    }
  }
  for (const RigaDiagnostica& d : c.diagnostiche) {
    if (!d.file.empty()) {
      err << d.file;
      if (d.linea > 0) err << ":" << d.linea << (d.colonna > 0 ? ":" + std::to_string(d.colonna) : "");
      err << ": ";
    } else {
      err << "percorso: ";
    }
    err << (d.gravita == GravitaPagina::errore ? "error: " : d.gravita == GravitaPagina::avviso ? "warning: " : "note: ")
        << utf8_da_cp1252(d.messaggio) << "\n";
  }

  const Quadro q = analizza(*c.dati);
  std::string dati;
  if (o.figura) {
    if (auto errore = converti_svg(svg_figura(q, *o.figura, true), o.formato, dati)) {
      err << "percorso: " << *errore << "\n";
      return {std::nullopt, 2};
    }
  } else {
    dati = pagina_html(q, c.diagnostiche);
  }
  const bool errori = std::any_of(c.diagnostiche.begin(), c.diagnostiche.end(),
                                  [](const RigaDiagnostica& d) { return d.gravita == GravitaPagina::errore; });
  return {std::move(dati), errori ? 1 : 0};
}

}  // namespace scenario
