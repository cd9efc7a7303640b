// `percorso render`: the page, or one figure, from an author's descriptions (compiled in
// memory) or from a scenario's binary files.
#include <ostream>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "render/render.h"

namespace scenario {

namespace {

// The descriptions read once, checked once (what the page and `err` show) and compiled once
// for the drawing.
Caricamento carica_descrizioni(const OpzioniRendi& o, Descrizioni& d) {
  Caricamento c;
  d = o.descrizioni != nullptr ? *o.descrizioni
                               : Descrizioni{leggi_descrizione(o.file_linea, false), leggi_descrizione(o.file_treno, false)};
  for (const Descrizione* x : {&d.linea, &d.treno}) {
    if (!x->testo) {
      c.errore = "cannot read " + x->nome + ": " + x->illeggibile;
      return c;
    }
  }
  c.diagnostiche = controlla(d, {o.percorso, o.treno, 1});
  c.dati = compila_per_disegno(d, o.percorso, o.treno);
  return c;
}

}  // namespace

Resa rendi(const OpzioniRendi& o, std::ostream& err) {
  Descrizioni d;  // none when drawn from the binary files: their diagnostics quote no line
  const Caricamento c = o.cartella_binari.empty() ? carica_descrizioni(o, d)
                                                  : carica_file_binari(o.cartella_binari, o.percorso, o.treno);
  if (!c.dati) {
    err << "percorso: " << c.errore << "\n";
    return {std::nullopt, 2};
  }
  if (!c.diagnostiche.empty()) stampa(err, c.diagnostiche, d, o.colore);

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
  return {std::move(dati), conta(c.diagnostiche).errori > 0 ? 1 : 0};
}

}  // namespace scenario
