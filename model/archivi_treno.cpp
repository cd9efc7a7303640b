// Train feature stores: signals, slowdowns, speed-cap points and the stations' cells.
#include <cstdint>

#include "model/aritmetica.h"
#include "model/archivi.h"
#include "model/celle.h"

namespace scenario {

namespace {

// The zone of a station of type 5 or 6 ends this far past its position.
constexpr std::int64_t coda_stazione_corta = 150;
// A nonzero `opzione_3` lengthens the zone's end by this much (types outside 5..8).
constexpr std::int64_t allungo_zona = 50;
// A signal's time value from 1 to this is raised to one more.
constexpr std::int32_t tempo_minimo = 100;
// Zones shorter than this clear `opzione_4`.
constexpr std::int32_t zona_lunga = 600;

}  // namespace

// Tests the signal cell, then writes it and the four approach marks two, four, six and eight
// cells before it. A mark outside `celle` is a failure once the cells before it are written.
Esito memo_segnale(Modello& m, std::int32_t posizione, std::int32_t sx, std::int32_t s1, std::int32_t s2,
                   std::int32_t s3, std::int32_t rapp, std::int32_t dx, std::int32_t d1, std::int32_t d2,
                   std::int32_t d3, std::int32_t tempo) {
  const std::int64_t i = cella_punto(posizione);
  Cella* c = cella(m, i);
  if (c == nullptr) return Esito::guasto(Guasto::fuori_modello);
  if (!libera(*c)) return Esito::errore(codice::segnale_occupato, posizione);
  c->tipo = tipo_cella::segnale;
  metti_segnale(*c, {sx, s1, s2, s3, rapp, dx, d1, d2, d3});
  if (tempo >= 1 && tempo <= tempo_minimo) tempo = tempo_minimo + 1;
  c->tempo_segnale = sx == 2 ? bassi_8(tempo) : std::uint8_t{0};
  for (std::int64_t b = 1; b <= marche_segnale; ++b) {
    Cella* p = cella(m, cella_marca_segnale(i, b));
    if (p == nullptr) return Esito::guasto(Guasto::fuori_modello);
    p->preavviso = marca_avvicinamento(codice_segnale(sx, dx), b);
  }
  return Esito::fatto();
}

// Tests the warning, start and end cells before writing anything; the four pre-warning cells
// are tested only after the others are written, so a clash there (code 20) keeps them.
Esito memo_rallentamento(Modello& m, std::int32_t x, std::int32_t v, std::int32_t l, std::int32_t f_tt,
                         std::int32_t f_ta, std::int32_t d_v) {
  const bool avviso = con_avviso(x);
  if (!avviso) f_ta = 0;
  Cella* w = nullptr;
  if (avviso) {
    w = cella(m, cella_avviso(x));
    if (w == nullptr) return Esito::guasto(Guasto::fuori_modello);
    if (!libera(*w)) return Esito::errore(codice::avviso_occupato, x);
  }
  Cella* a = cella(m, cella_punto(x));
  if (a == nullptr) return Esito::guasto(Guasto::fuori_modello);
  if (!libera(*a)) return Esito::errore(codice::inizio_occupato, x);
  Cella* e = cella(m, cella_punto(std::int64_t{x} + l));
  if (e == nullptr) return Esito::guasto(Guasto::fuori_modello);
  if (!libera(*e)) return Esito::errore(codice::fine_occupata, x);

  // End, start, then warning point: where two of them share a cell, the later kind stays.
  metti_estremo_rallentamento(*e, tipo_cella::fine_rallentamento, v, f_tt, d_v);
  metti_estremo_rallentamento(*a, tipo_cella::inizio_rallentamento, v, f_tt, d_v);
  if (avviso) metti_avviso_rallentamento(*w, v, d_v);

  if (f_ta == 0) return Esito::fatto();
  for (std::int64_t j = 0; j < gradini_preavviso; ++j) {
    const Cella* p = cella(m, cella_gradino(x, j));
    if (p == nullptr) return Esito::guasto(Guasto::fuori_modello);
    if (!libera(*p)) return Esito::errore(codice::preavvisi_occupati, x);
  }
  for (std::int64_t j = 0; j < gradini_preavviso; ++j) {
    Cella* p = cella(m, cella_gradino(x, j));
    if (p == nullptr) return Esito::guasto(Guasto::fuori_modello);
    metti_gradino(*p, j + 1, d_v);
  }
  return Esito::fatto();
}

// A speed-cap point in the free cell of its position (no +1). A position before cell 0 is
// outside the model.
Esito memo_abbattimento(Modello& m, std::int32_t posizione, std::int32_t velocita) {
  Cella* c = cella(m, cella_abbattimento(posizione));
  if (c == nullptr) return Esito::guasto(Guasto::fuori_modello);
  if (!libera(*c)) return Esito::errore(codice::abbattimento_occupato, posizione);
  metti_abbattimento(*c, velocita);
  return Esito::fatto();
}

namespace {

Esito poni_32(std::int32_t& campo, std::int64_t valore) {
  const auto v = stretto<std::int32_t>(valore);
  if (!v) return Esito::guasto(Guasto::troppo_grande);
  campo = *v;
  return Esito::fatto();
}

bool corta(std::uint8_t tipo) { return tipo >= stazione_tipo_corto_da && tipo <= stazione_tipo_corto_a; }
bool doppia(std::uint8_t tipo) { return tipo >= stazione_tipo_doppio_da && tipo <= stazione_tipo_doppio_a; }

// The zone of a station around its position, by type, into its entry. A zone that does not
// fit 32 bits fails with the end written first for types 5 and 6, the start first otherwise.
Esito zona(Voce& s, std::int64_t lunghezza) {
  const ZonaStazione z = zona_stazione(s.tipo, s.posizione_m, lunghezza, s.opzione_3);
  if (corta(s.tipo)) {
    if (Esito e = poni_32(s.fine_zona, z.fine); !e.ok()) return e;
    if (Esito e = poni_32(s.inizio_zona, z.inizio); !e.ok()) return e;
  } else {
    if (Esito e = poni_32(s.inizio_zona, z.inizio); !e.ok()) return e;
    if (Esito e = poni_32(s.fine_zona, z.fine); !e.ok()) return e;
  }
  if (corta(s.tipo) || doppia(s.tipo)) s.opzione_3 = 0;
  return Esito::fatto();
}

// Approach marks 81..84 in the four cells before the stop cell (only `preavviso`).
Esito preavvisi(Modello& m, const Voce& s) {
  if (s.tipo >= stazione_senza_fermata || corta(s.tipo)) return Esito::fatto();
  for (std::int64_t z = 1; z <= marche_stazione; ++z) {
    // Tested exactly against cell 1, then rounded.
    if (!marca_stazione_possibile(s.fine_zona, z)) continue;
    Cella* c = cella(m, cella_marca_stazione(s.fine_zona, z));
    if (c == nullptr) return Esito::guasto(Guasto::fuori_modello);
    c->preavviso = marca_avvicinamento(codice_marca_stazione, z);
  }
  return Esito::fatto();
}

}  // namespace

ZonaStazione zona_stazione(std::uint8_t tipo, std::int64_t p, std::int64_t lunghezza, std::uint8_t opzione_3) {
  const bool fermata = tipo < stazione_senza_fermata;
  const bool preavvisi = fermata && !corta(tipo);
  if (corta(tipo)) return {p - lunghezza, p + coda_stazione_corta, fermata, preavvisi};
  if (doppia(tipo)) return {p - lunghezza, p + lunghezza, fermata, preavvisi};
  const std::int64_t allunga = opzione_3 != 0 ? allungo_zona : 0;
  return {arrotonda(2 * p - lunghezza, 2), arrotonda(2 * p + lunghezza + 2 * allunga, 2), fermata, preavvisi};
}

Esito memo_stazione(Modello& m, std::int32_t k, std::int32_t lunghezza_zona) {
  if (k < 1 || k >= numero_voci) return Esito::guasto(Guasto::fuori_modello);
  Voce& s = m.voci[static_cast<std::size_t>(k)];
  if (Esito e = zona(s, lunghezza_zona); !e.ok()) return e;
  if (lunghezza_zona < zona_lunga) s.opzione_4 = 0;
  if (k == 1) {
    s.opzione_3 = 0;
    s.opzione_4 = 0;
  }
  if (Esito e = preavvisi(m, s); !e.ok()) return e;
  if (s.tipo < stazione_senza_fermata) {
    // The stop cell must lie above cell 1; it is written over anything.
    if (!fermata_possibile(s.fine_zona)) return Esito::errore(codice::fermata_troppo_presto);
    Cella* c = cella(m, cella_fermata(s.fine_zona));
    if (c == nullptr) return Esito::guasto(Guasto::fuori_modello);
    metti_fermata(*c, k);
  }
  if (k > 1 && std::int64_t{s.inizio_zona} - distacco_stazioni < m.voci[static_cast<std::size_t>(k - 1)].fine_zona) {
    return Esito::errore(codice::zone_vicine, s.posizione_m);
  }
  return Esito::fatto();
}

}  // namespace scenario
