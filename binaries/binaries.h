// A scenario's binary files found and read, for the tools that read them back (`percorso
// dump`, `percorso render --binaries`, `percorso decompile`): the kind of a file told by its
// name, the largest file of each kind, the refusal of what cannot be one (a folder, a pipe, a
// device, an empty or oversized file), and the three files of one scenario found in a folder.
// Decoding is the output room's; what each tool says of a file that does not decode is its own.
//
// A set is read under the folder's shared lock (`LetturaCartella`), taken before its first file
// is read and held until the last one is: a compile replacing the set holds the lock
// exclusively, so a reader sees the old set or the new one, never half of each.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/files.h"
#include "model/modello.h"

namespace scenario {

// --- The lock of a reader -----------------------------------------------------------------------

// While it lives, the shared lock of the folder holding `file` (or of `file` when it is a
// folder) is held. A folder that cannot be opened is read without it; a lock that does not
// come within the usual wait (a run writing there for a minute) is `perche`.
class LetturaCartella {
 public:
  explicit LetturaCartella(const std::filesystem::path& file);
  [[nodiscard]] bool ok() const { return perche_.empty(); }
  [[nodiscard]] const std::string& perche() const { return perche_; }

 private:
  std::optional<BloccoCartella> blocco_;
  std::string perche_;
};

// --- One file ---------------------------------------------------------------------------------

enum class Genere : std::uint8_t { linea, simulazione, treno };

// "line data file", "simulation file", "train data file".
[[nodiscard]] std::string_view parole_genere(Genere g);

// The largest file of the kind the compile step can write (output/output.h): a longer file is
// not one of them.
[[nodiscard]] std::uintmax_t massimo_genere(Genere g);

// The kind a file's name tells: *_linea.dat a line data file, *.sim a simulation file, any
// other *.dat a train data file; nothing for any other name.
[[nodiscard]] std::optional<Genere> genere_da_nome(const std::filesystem::path& file);

// The kind named as `percorso dump --kind` names it: "linea", "simulazione", "treno".
[[nodiscard]] std::optional<Genere> genere_da_parola(std::string_view parola);

// A binary file read whole, or why it was not: only a regular file no larger than any file of
// its kind is read, so a folder, a pipe, a device or an endless file is refused before a byte
// is read. An empty file is read (it holds no byte); the tools refuse it in their own words.
struct FileBinario {
  std::optional<std::string> dati;
  std::string perche;          // the file reader's words: "no such file", "it is a folder", ...
  bool troppo_grande = false;  // refused for its size: "it is larger than N bytes"
  [[nodiscard]] bool vuoto() const { return dati && dati->empty(); }
};
[[nodiscard]] FileBinario leggi_binario(const std::filesystem::path& file, Genere g);

// --- The three files of one scenario ----------------------------------------------------------

// Their places: <route>_linea.dat, <route>_<train>.sim and <route>_<train>.dat in one folder.
struct FileScenario {
  std::filesystem::path linea;
  std::filesystem::path simulazione;
  std::filesystem::path treno;
};
[[nodiscard]] FileScenario file_scenario(const std::filesystem::path& cartella, const std::string& percorso,
                                         const std::string& treno);

// The simulation file beside a train data file: the same name with .sim.
[[nodiscard]] std::filesystem::path simulazione_accanto(const std::filesystem::path& file_treno);

// Settles the names left empty from the files in `cartella`: the route from the one
// <route>_linea.dat there, the train from the one <route>_<train>.sim. Returns why when the
// folder is none or does not name one scenario.
[[nodiscard]] std::optional<std::string> nomi_dalla_cartella(const std::filesystem::path& cartella,
                                                             std::string& percorso, std::string& treno);

// The one simulation file (*.sim) in `cartella`, or why there is not exactly one.
[[nodiscard]] std::optional<std::string> unica_simulazione(const std::filesystem::path& cartella,
                                                           std::filesystem::path& trovata);

// A scenario's three files read and decoded. Without a line data file there is no plan; the
// files of one compile agree on the line's length, and a warning says so when these do not.
struct AvvisoBinari {
  std::string file;
  std::string messaggio;
};
struct ScenarioBinario {
  std::string percorso;
  std::string treno;
  Tracciato tracciato;  // no metres: no line data file
  std::array<Voce, numero_voci> voci{};
  std::vector<Cella> celle;
  std::string origine;  // the folder and the three names, in words
  std::vector<AvvisoBinari> avvisi;
};
struct CaricamentoBinari {
  std::optional<ScenarioBinario> scenario;
  std::string errore;  // set when there is no scenario
};

// From `cartella`, names left empty settled by `nomi_dalla_cartella`.
[[nodiscard]] CaricamentoBinari carica_scenario(const std::filesystem::path& cartella, const std::string& percorso,
                                                const std::string& treno);

}  // namespace scenario
