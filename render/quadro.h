// What the figures and the page of `percorso render` are drawn from: the three things the
// simulator reads, the plan (`tracciato`), the cells (`celle`) and the entries (`voci`),
// whether they come from the compile step run in memory or from a scenario's binary files,
// read once into lists of features in order of position (`Quadro`).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "model/modello.h"
#include "reader/reader.h"

namespace scenario {

// What the page is drawn from. Texts (names, sign texts) are Windows-1252 as in the files.
struct DatiScenario {
  std::string nome_percorso;
  std::string nome_treno;
  Tracciato tracciato;  // no metres: there is no plan to draw
  std::vector<Cella> celle;
  std::array<Voce, numero_voci> voci{};
  std::string origine;  // where the data came from, in words, for the page's header
};

// The compile step run in memory on two descriptions, with the plan of the line; no file is
// written and nothing is said: the checks say what is wrong with the descriptions
// (`controlla`). The data are kept as far as the compile filled them.
[[nodiscard]] DatiScenario compila_per_disegno(const Descrizioni& d, const std::string& nome_percorso,
                                               const std::string& nome_treno);

// A scenario's three binary files from `cartella` (binaries/binaries.h), or the reason there
// are none; a mismatch between the files is a warning that goes with them.
struct Caricamento {
  std::optional<DatiScenario> dati;
  std::string errore;  // set when there are no data
  std::vector<Diagnostica> diagnostiche;
};
[[nodiscard]] Caricamento carica_file_binari(const std::filesystem::path& cartella, const std::string& nome_percorso,
                                             const std::string& nome_treno);



// A stretch of line with one value: [inizio, fine) in metres.
struct Tratto {
  std::int64_t inizio = 0;
  std::int64_t fine = 0;
  std::int32_t valore = 0;
};

// A curve found in the plan: the metres over which the heading turns at one class.
struct Curva {
  std::int64_t inizio = 0;
  std::int64_t fine = 0;
  int classe = 0;       // 1..6
  bool destra = false;  // turns towards positive coordinate 0
  double k = 0;         // mean heading change per metre, rad/m
};

struct StazioneVista {
  int numero = 0;  // entry of `voci`, from 1
  const Voce* voce = nullptr;
  std::optional<std::int64_t> cella_fermata;  // the kind-10 cell that names it, if any
};

// A feature held in one cell, with the position it stands for.
struct PuntoCella {
  std::int64_t cella = 0;
  std::int64_t posizione = 0;
  const Cella* c = nullptr;
  bool sotto_fermata = false;  // a slowdown start a station stop cell was written over (`c` as it was)
};

struct Galleria {
  std::int64_t inizio = 0;
  std::int64_t fine = 0;
  std::uint8_t tipo = 0;  // `tipo_montagna`
  std::string nome;       // from a "(Galleria)(name)" sign near it; may be empty
};

// A point of the plan, in metres: x across (coordinate 0), y along the starting direction.
struct PuntoPianta {
  std::int64_t metro = 0;
  double x = 0;
  double y = 0;
};

// The scenario read for drawing: every list in order of position.
struct Quadro {
  const DatiScenario* dati = nullptr;
  std::int64_t lunghezza = 0;   // the line, `voci` 84 fine_zona (0 .. 1,000,000)
  std::int64_t estensione = 0;  // the line and its run-out (`coda_percorso`)
  std::vector<StazioneVista> stazioni;
  std::vector<PuntoCella> segnali;        // kind 1
  std::vector<PuntoCella> indicatori;     // kind 6
  std::vector<PuntoCella> cartelli;       // kind 14
  std::vector<PuntoCella> rallentamenti;  // kinds 2, 3, 4, and starts under station stops
  // The slowdown starts station stop cells were written over, as they were written: what the
  // `rallentamenti` standing for them point at (shared, so that a copy points at the same).
  std::shared_ptr<const std::map<std::int64_t, Cella>> inizi_sotto_fermate;
  std::vector<PuntoCella> fermate;        // kind 10
  std::vector<PuntoCella> abbattimenti;   // kinds 12, 13
  std::vector<Galleria> gallerie;
  std::vector<Curva> curve;
  std::vector<Tratto> pendenze;  // per mille; the cells never written at the end are left out
  std::vector<Tratto> velocita;  // the train's limit, km/h; likewise
  // The elevation relative to the start, in millimetres, at every change of gradient and at
  // the end of the gradients: straight between these points.
  std::vector<std::pair<std::int64_t, std::int64_t>> quota;
};

[[nodiscard]] Quadro analizza(const DatiScenario& dati);

// The text of a sign (or of an entry) without its panels' brackets: "(Galleria )(Tormena  )"
// gives {"Galleria", "Tormena"}.
[[nodiscard]] std::vector<std::string> pannelli(std::string_view testo);

// The plan between two metres thinned for drawing at `tolleranza` metres: a point is kept only
// where the track would otherwise stray more than `tolleranza` from the drawn polyline. The
// first and last metres with a point are always kept.
[[nodiscard]] std::vector<PuntoPianta> sfoltisci(const Tracciato& t, std::int64_t da, std::int64_t a,
                                                 double tolleranza);

}  // namespace scenario
