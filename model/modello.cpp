/*
 * Sizes the route model's cells and line trace, looks cells up by index, reads the chainage
 * entries and records error outcomes. dimensiona_percorso sets the cell count from the line length
 * plus a tail; cella gives null for an index outside the cells.
 */
#include "model/modello.h"

#include "model/aritmetica.h"

namespace scenario {

void Tracciato::dimensiona(std::int64_t lunghezza_estesa) {
  // One entry per metre, 0 to lunghezza_estesa inclusive; a negative length leaves both tracks
  // empty.
  const std::size_t n = lunghezza_estesa < 0 ? 0 : static_cast<std::size_t>(lunghezza_estesa) + 1;
  for (std::size_t c = 0; c < 2; ++c) {
    etichette[c].assign(n, Etichetta::vuoto);
    valori[c].assign(n, 0.0);
  }
}

Cella* cella(Modello& m, std::int64_t i) {
  if (i < 0 || i >= static_cast<std::int64_t>(m.celle.size())) return nullptr;
  return &m.celle[static_cast<std::size_t>(i)];
}

const Cella* cella(const Modello& m, std::int64_t i) {
  if (i < 0 || i >= static_cast<std::int64_t>(m.celle.size())) return nullptr;
  return &m.celle[static_cast<std::size_t>(i)];
}

bool fuori_percorso(const Modello& m, std::int64_t posizione, std::int64_t margine) {
  // Example: ultima_cella 40 covers 2000 m, so position 1990 with margin 20 is out.
  return posizione + margine > std::int64_t{metri_cella} * m.ultima_cella;
}

bool progressiva_in_uso(const Voce& v) { return v.inizio_zona != 0 || v.fine_zona != 0 || v.posizione_m != 0; }

std::int64_t progressiva(std::span<const Voce, 3> progressive, std::int64_t posizione) {
  const Voce* in_uso = nullptr;
  for (const Voce& v : progressive) {
    if (!progressiva_in_uso(v)) continue;
    // Keeps the in-use entry with the largest start not past the position; on equal starts the
    // earlier entry stays.
    if (v.inizio_zona <= posizione && (in_uso == nullptr || v.inizio_zona > in_uso->inizio_zona)) in_uso = &v;
  }
  return posizione + (in_uso != nullptr ? in_uso->fine_zona : 0);
}

std::int64_t progressiva(const std::array<Voce, numero_voci>& voci, std::int64_t posizione) {
  return progressiva(std::span<const Voce, numero_voci>(voci).subspan<voce_progressiva_tre, 3>(), posizione);
}

void azzera_voci(Modello& m) {
  m.codice_errore = codice::nessuno;
  for (Voce& v : m.voci) v = Voce{};
}

void dimensiona_percorso(Modello& m, std::int32_t lunghezza_linea) {
  const std::int64_t estesa = std::int64_t{lunghezza_linea} + coda_percorso;
  const std::int64_t ultima = arrotonda(estesa, metri_cella);
  m.lunghezza_estesa = static_cast<std::int32_t>(estesa);
  m.ultima_cella = static_cast<std::int32_t>(ultima);
  m.celle.assign(ultima < 0 ? 0 : static_cast<std::size_t>(ultima) + 1, Cella{});
  // The trace is sized only when scrivi_linea is set.
  if (m.scrivi_linea != 0) m.tracciato.dimensiona(estesa);
}

void registra(Modello& m, const Esito& e) {
  m.codice_errore = e.codice();
  // Without a position, the earlier posizione_errore is kept.
  if (e.posizione()) m.posizione_errore = *e.posizione();
}

}  // namespace scenario
