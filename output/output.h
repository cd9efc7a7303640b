// Binary output: the three simulator files written from the route model and read back, and
// where the compile step puts them.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/files.h"
#include "model/modello.h"
#include "output/codifica.h"

namespace scenario {

// The exact bytes of each file.
[[nodiscard]] std::string file_linea(const Tracciato& t);                            // *_linea.dat
void pezzi_file_linea(const Tracciato& t, const Ricevi& ricevi);                     // the same, in pieces
[[nodiscard]] std::string file_simulazione(const std::array<Voce, numero_voci>& v);  // *.sim
[[nodiscard]] std::string file_treno(const std::vector<Cella>& celle);               // *.dat

// The records back from the bytes of each file; nothing when the bytes do not hold one
// whole file of that layout.
[[nodiscard]] std::optional<Tracciato> decodifica_linea(std::string_view dati);
[[nodiscard]] std::optional<std::array<Voce, numero_voci>> decodifica_simulazione(std::string_view dati);
[[nodiscard]] std::optional<std::vector<Cella>> decodifica_treno(std::string_view dati);

// The largest file of each kind the compile step can write (a line of 1,000,000 m, names of
// the longest length): a longer file is not one of them.
inline constexpr std::uintmax_t metri_massimi = std::uintmax_t{lunghezza_massima} + coda_percorso + 1;
inline constexpr std::uintmax_t massimo_file_linea = 2 * metri_massimi * dimensione_valore(Etichetta::doppio);
inline constexpr std::uintmax_t massimo_file_simulazione = numero_voci * (dimensione_voce_vuota + nome_massimo);
inline constexpr std::uintmax_t massimo_file_treno =
    static_cast<std::uintmax_t>(cella_di(std::int64_t{lunghezza_massima} + coda_percorso) + 1) * dimensione_cella;

// File names, from the route and train names as they stand.
[[nodiscard]] std::string nome_file_linea(const std::string& nome_percorso);
[[nodiscard]] std::string nome_file_simulazione(const std::string& nome_percorso, const std::string& nome_treno);
[[nodiscard]] std::string nome_file_treno(const std::string& nome_percorso, const std::string& nome_treno);

// Where the compile step puts its files. The files of one set are handed over one by one and
// then confirmed together: a destination that replaces files puts them in place only then, so
// a set is replaced whole or not at all.
class Destinazione {
 public:
  virtual ~Destinazione() = default;
  // Writes one whole file of the set; on failure returns the reason.
  [[nodiscard]] virtual std::optional<std::string> scrivi(const std::string& nome, std::string_view dati) = 0;
  // The same, the bytes handed over in pieces; by default gathered and passed to scrivi.
  [[nodiscard]] virtual std::optional<std::string> scrivi_a_pezzi(const std::string& nome, const Pezzi& pezzi);
  // A file the run deletes again before it ends (the scenario program's two descriptions):
  // whole like the others, but a destination on disk need not flush it.
  [[nodiscard]] virtual std::optional<std::string> scrivi_provvisorio(const std::string& nome, std::string_view dati) {
    return scrivi(nome, dati);
  }
  // The set written so far put in place; on failure the reason, naming the files replaced and
  // those not. A set not confirmed is dropped.
  [[nodiscard]] virtual std::optional<std::string> conferma() { return std::nullopt; }
  virtual void abbandona() {}
};

// A folder on disk: the files of a set go to temporary files first and replace the old ones
// together when confirmed (files/files.h, InsiemeFile). A name handed over (Windows-1252, as
// the model holds it) is spelt on disk by `grafia`: by default as the scenario program spells
// it (`nome_come_file`).
class CartellaSuDisco final : public Destinazione {
 public:
  using Grafia = std::filesystem::path (*)(std::string_view nome);
  explicit CartellaSuDisco(std::filesystem::path cartella, Grafia grafia = nome_come_file)
      : cartella_(std::move(cartella)), grafia_(grafia) {}
  std::optional<std::string> scrivi(const std::string& nome, std::string_view dati) override;
  std::optional<std::string> scrivi_a_pezzi(const std::string& nome, const Pezzi& pezzi) override;
  std::optional<std::string> scrivi_provvisorio(const std::string& nome, std::string_view dati) override {
    return insieme_.aggiungi(cartella_ / grafia_(nome), dati, true);
  }
  std::optional<std::string> conferma() override;
  void abbandona() override { insieme_.abbandona(); }

 private:
  std::filesystem::path cartella_;
  Grafia grafia_;
  InsiemeFile insieme_;
};

// Takes the files and keeps nothing, not even the bytes of a long line's plan: for those that
// compile only to read the model (the checks, the forms, render's page).
class Scarto final : public Destinazione {
 public:
  std::optional<std::string> scrivi(const std::string&, std::string_view) override { return std::nullopt; }
  std::optional<std::string> scrivi_a_pezzi(const std::string&, const Pezzi&) override { return std::nullopt; }
};

// Files kept in memory (tests, fuzzing, benchmarks).
class CartellaInMemoria final : public Destinazione {
 public:
  std::optional<std::string> scrivi(const std::string& nome, std::string_view dati) override {
    file[nome] = std::string(dati);
    return std::nullopt;
  }
  std::map<std::string, std::string> file;
};

// What writing the binary files did: the names written, in order, and the first failure.
struct EsitoScrittura {
  std::vector<std::string> scritti;
  std::optional<std::string> guasto;  // "<file name>: <reason>"
};

// Writes the line data file (only when scrivi_linea is nonzero), the simulation file and the
// train data file, in that order, as one set; stops at the first failure, which leaves the old
// set as it was.
[[nodiscard]] EsitoScrittura scrivi_file_binari(const Modello& m, Destinazione& dove);

}  // namespace scenario
