// The three files read back and checked against what a compile can write: whole records,
// the header marks and the scenario codes of the names they hold, a route of as many cells as
// the line it was sized for, and the entry table split into stations and sign texts.
#include <algorithm>
#include <tuple>

#include "decompile/interno.h"
#include "model/aritmetica.h"
#include "model/celle.h"
#include "model/codici.h"
#include "output/output.h"

namespace scenario::ricostruzione {

bool vuota(const Voce& v) {
  return v.tipo == 0 && v.inizio_zona == 0 && v.fine_zona == 0 && v.posizione_m == 0 && v.classe == 0 &&
         v.nome.empty() && v.parametro_1 == 0 && v.parametro_2 == 0 && v.parametro_3 == 0 && v.parametro_4 == 0 &&
         v.parametro_5 == 0 && v.opzione_1 == 0 && v.opzione_2 == 0 && v.opzione_3 == 0 && v.opzione_4 == 0 &&
         v.orario == 0;
}

bool uguali(const Voce& a, const Voce& b) {
  auto campi = [](const Voce& v) {
    return std::tie(v.tipo, v.inizio_zona, v.fine_zona, v.posizione_m, v.classe, v.nome, v.parametro_1, v.parametro_2,
                    v.parametro_3, v.parametro_4, v.parametro_5, v.opzione_1, v.opzione_2, v.opzione_3, v.opzione_4,
                    v.orario);
  };
  return campi(a) == campi(b);
}

namespace {

// The length the route was sized for. Entry 84 holds the length of the last length row read;
// a row the reader refused (above 1,000,000 m, or fewer cells than none) stored it first and
// stopped the reading, leaving the route sized for the row before. The plan of the line then
// says that length to the metre; without it, the cells say it to within 50 m.
std::optional<std::string> lunghezza(const Bersaglio& b, std::optional<std::int64_t> metri, std::int32_t& l,
                                     bool& rifiutata) {
  const std::int64_t scritta = b.voci[voce_generale].fine_zona;
  rifiutata = scritta > lunghezza_massima || scritta < -coda_percorso;
  auto celle = [](std::int64_t lunghezza) { return arrotonda(lunghezza + coda_percorso, metri_cella); };
  std::int64_t dimensionata = rifiutata ? std::int64_t{metri_cella} * b.ultima_cella - coda_percorso : scritta;
  if (metri) {
    dimensionata = *metri - 1 - coda_percorso;
    if (!rifiutata && dimensionata != scritta) {
      return "the line data file has " + std::to_string(*metri) + " metres, but a line of " + std::to_string(scritta) +
             " m has " + std::to_string(scritta + coda_percorso + 1);
    }
  }
  if (dimensionata > lunghezza_massima || dimensionata < -coda_percorso || celle(dimensionata) != b.ultima_cella) {
    return "the train data file has " + std::to_string(b.celle.size()) + " cells, but a line of " +
           std::to_string(dimensionata) + " m has " + std::to_string(celle(dimensionata) + 1);
  }
  l = static_cast<std::int32_t>(dimensionata);
  return std::nullopt;
}

// Stations stand in the entries from 1 up with no gap, sign texts from 80 down in the order
// their rows were read. A station row is stored only up to the entry below the signs', and the
// reading stops once the next station would reach it: so one empty entry at least parts the
// two, but for a first station stored right below 79 signs. A sign text may be empty, and a
// sign's cell may lie under a station stop cell, so the sign entries reach down to the lowest
// entry any sign cell names or any text above the stations fills.
void voci(Bersaglio& b) {
  std::int64_t minimo = prima_voce_cartello + 1;
  for (const Cella& x : b.celle) {
    if (x.tipo == tipo_cella::cartello && x.valore1 >= 1 && x.valore1 <= prima_voce_cartello) {
      minimo = std::min<std::int64_t>(minimo, x.valore1);
    }
  }
  std::int32_t k = 0;
  while ((k + 2 < minimo || (k == 0 && minimo == 2)) && !vuota(b.voci[static_cast<std::size_t>(k + 1)])) ++k;
  for (std::int64_t j = std::min<std::int64_t>(k + 2, minimo); j <= prima_voce_cartello; ++j) {
    if (!vuota(b.voci[static_cast<std::size_t>(j)])) {
      minimo = std::min(minimo, j);
      break;
    }
  }
  b.stazioni = k;
  b.primo_cartello = static_cast<std::int32_t>(minimo);
}

// Station stop cells written over a signal. A signal's marks go 2, 4, 6 and 8 cells before
// it, a station's to the four cells before its stop. A mark in a cell no station and no
// signal of the files writes to was written by a signal no longer there: 2, 4, 6 or 8 cells
// after it (the step its value tells) there is a stop cell that took the signal's cell,
// keeping its values 2 to 4, with which the mark's code packs.
void segnali_sotto_fermate(Bersaglio& b) {
  std::vector<bool> scritta(b.celle.size(), false);
  auto segna = [&](std::int64_t c) {
    if (b.dentro(c)) scritta[static_cast<std::size_t>(c)] = true;
  };
  for (std::int64_t k = 1; k <= b.stazioni; ++k) {
    for (std::int64_t z = 1; z <= marche_stazione; ++z) {
      segna(cella_marca_stazione(b.voci[static_cast<std::size_t>(k)].fine_zona, z));
    }
  }
  for (std::int64_t i = 0; i <= b.ultima_cella; ++i) {
    if (b.c(i).tipo != tipo_cella::segnale) continue;
    for (std::int64_t passo = 1; passo <= marche_segnale; ++passo) segna(cella_marca_segnale(i, passo));
  }
  for (std::int64_t c = 0; c <= b.ultima_cella; ++c) {
    const std::uint8_t m = b.c(c).preavviso;
    if (m == 0 || scritta[static_cast<std::size_t>(c)]) continue;
    for (std::int64_t passo = 1; passo <= marche_segnale; ++passo) {
      const std::int64_t i = c + 2 * passo;
      if (fermata_in(b, i) && codice_dalla_marca(b.c(i), m, passo)) {
        b.segnali_sotto_fermate.insert(i);
        break;
      }
    }
  }
}

}  // namespace

std::optional<std::string> leggi_bersaglio(const FileBinari& f, Bersaglio& b) {
  auto voci_lette = decodifica_simulazione(f.simulazione);
  if (!voci_lette) return "the simulation file does not hold 87 whole entries";
  b.voci = std::move(*voci_lette);
  if (f.treno.empty() || f.treno.size() % dimensione_cella != 0) {
    return "the train data file is not a whole number of 15-byte cells";
  }
  auto celle = decodifica_treno(f.treno);
  if (!celle || celle->size() < 2) return "the train data file holds fewer than two cells";
  b.celle = std::move(*celle);
  b.ultima_cella = static_cast<std::int32_t>(b.celle.size() - 1);

  Voce& testata = b.voci[voce_testata_percorso];
  Cella& intestazione = b.celle[1];
  if (testata.parametro_1 != marca_linea || intestazione.valore1 != marca_percorso) {
    return "the header marks are missing: these are not files of this compiler";
  }
  Modello nomi;
  nomi.voci[voce_testata_percorso].nome = testata.nome;
  nomi.voci[voce_testata_treno].nome = b.voci[voce_testata_treno].nome;
  if (testata.orario != codice_gara_st(nomi) ||
      intestazione.valore2 != static_cast<std::int16_t>(codice_gara_og(nomi))) {
    return "the scenario codes do not match the route and train names in the simulation file";
  }
  // The stamps go in only where the reading left 0 (else the compile stops with report 1250
  // or 1251 and writes nothing): taken out, the cell and the entry hold what the rows left.
  testata.parametro_1 = 0;
  testata.orario = 0;
  intestazione.valore1 = 0;
  intestazione.valore2 = 0;

  std::optional<std::int64_t> metri;
  if (f.linea) {
    auto t = decodifica_linea(*f.linea);
    if (!t) return "the line data file is not a run of tagged plan values";
    metri = t->metri();
    b.tracciato = std::move(*t);
  }
  if (auto perche = lunghezza(b, metri, b.lunghezza, b.lunghezza_rifiutata)) return perche;
  voci(b);
  b.inizi_sotto_fermate = inizi_sotto_fermate(b.celle, b.stazioni);
  segnali_sotto_fermate(b);
  return std::nullopt;
}

std::optional<std::int32_t> fermata_in(const Bersaglio& b, std::int64_t i) {
  if (!b.dentro(i)) return std::nullopt;
  const Cella& x = b.c(i);
  if (x.tipo != tipo_cella::fermata || x.valore1 < 1 || x.valore1 > b.stazioni) return std::nullopt;
  return x.valore1;
}

bool fermata_su_rallentamento(const Bersaglio& b, std::int64_t i) {
  if (!fermata_in(b, i)) return false;
  if (b.inizi_sotto_fermate.count(i) != 0) return true;
  // The stop keeps value 2 as the slowdown piece wrote it: the warning point the step value of
  // its start, a pre-warning step its number; neither writes values 3 and 4.
  const Cella& x = b.c(i);
  if (x.valore3 != 0 || x.valore4 != 0) return false;
  auto inizio = [&](std::int64_t a) { return b.dentro(a) && b.c(a).tipo == tipo_cella::inizio_rallentamento; };
  const std::int64_t avviso = distanza_avviso / metri_cella;
  if (inizio(i + avviso) && x.valore2 == b.c(i + avviso).valore2) return true;
  for (std::int64_t j = 0; j < gradini_preavviso; ++j) {
    for (std::int64_t indietro = 1; indietro <= 2; ++indietro) {
      if (x.valore2 == j + 1 && inizio(i + avviso + indietro + j)) return true;
    }
  }
  return false;
}

}  // namespace scenario::ricostruzione
