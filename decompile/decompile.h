// The decompiler behind `percorso decompile`: editable line and train descriptions back from
// the bytes of a scenario's three binary files, such that compiling them gives the same files
// byte for byte. What the files cannot say (rows that left no trace, a choice between rows
// that give the same bytes) is chosen, checked by compiling the pair in memory, and listed for
// the author. Finding and reading the files is the binaries room's; the command line is cli's.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "reader/tipi_riga.h"

namespace scenario {

// The bytes of a scenario's binary files. Without the line data file the plan of the line,
// and so the curves, cannot be recovered.
struct FileBinari {
  std::optional<std::string> linea;  // <route>_linea.dat
  std::string simulazione;           // <route>_<train>.sim
  std::string treno;                 // <route>_<train>.dat
};

// What the decompiler had to choose: rows written per kind, and each choice the files could
// not settle, by kind, with the positions (metres) it concerns. `limiti` names the classes of
// files (docs/decompile.md) whose traces no rows can give back, when the files are of one.
struct Deduzioni {
  std::map<TipoRiga, std::int64_t> righe;
  std::map<std::string, std::vector<std::int64_t>> ipotesi;
  std::set<std::string> limiti;
  bool senza_curve = false;  // no line data file: no curve rows
};

struct Decompilato {
  std::string nome_percorso;
  std::string nome_treno;
  std::string linea;  // the line description, Windows-1252 bytes, CR LF
  std::string treno;  // the train description
  Deduzioni deduzioni;
  // Files of a compile whose reading stopped early (a row the compile step refused): where,
  // in words; the descriptions end with a row that stops it the same way.
  std::string fermata;
  std::int32_t codice_errore = 0;       // the error code compiling the pair ends with (0: none)
  bool identico = false;                // compiling the pair gives the input files, byte for byte
  std::vector<std::string> differenze;  // where it does not, in words
};

// The descriptions, or the reason the files were refused (damaged, foreign, inconsistent).
struct EsitoDecompila {
  std::optional<Decompilato> risultato;
  std::string rifiuto;
};

[[nodiscard]] EsitoDecompila decompila(const FileBinari& file);

// The compile step on two descriptions with the files kept in memory. The one place where
// the decompiler calls the compile step.
struct CompilatoInMemoria {
  std::int32_t codice_errore = 0;
  std::int32_t rapporto = 0;
  bool senza_celle = false;
  std::map<std::string, std::string> file;  // by file name
};

[[nodiscard]] CompilatoInMemoria compila_in_memoria(const std::string& linea, const std::string& treno,
                                                    const std::string& nome_percorso, const std::string& nome_treno,
                                                    bool con_linea);

}  // namespace scenario
