// The three documents of a scenario: its descriptions compiled in memory, then read into the
// forms.
#include "compile/compile.h"
#include "forms/vista.h"
#include "output/output.h"

namespace scenario {

std::optional<Moduli> moduli(const Descrizioni& d, const std::string& nome_percorso, const std::string& nome_treno,
                             const DatiModuli& dati, std::string& perche) {
  using namespace moduli_interno;
  DatiModuli intestazione = dati;
  if (auto no = dati_sbagliati(intestazione)) {
    perche = *no;
    return std::nullopt;
  }
  Modello m;
  m.nome_percorso = nome_percorso;
  m.nome_treno = nome_treno;
  Scarto dove;
  // No plan of the line: nothing on the forms comes from it.
  const EsitoCompilazione esito = memorizza_percorso(m, 0, d, dove);
  if (esito.senza_celle) {
    perche = "the line description gives the line no route cells, so there is nothing to fill the forms from";
    return std::nullopt;
  }
  const Vista v = vista_di(m);
  Moduli fuori;
  std::vector<std::string> ordine;
  if (!forma_ordine(v, ordine, fuori.avvisi, perche)) return std::nullopt;
  fuori.note = testo_di(forma_note(v, intestazione));
  fuori.rallentamenti = testo_di(ordine);
  fuori.scheda = testo_di(forma_scheda(v, intestazione, fuori.avvisi));
  return fuori;
}

}  // namespace scenario
