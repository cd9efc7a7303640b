// The descriptions the server knows: the ones open in the editor (their text as the editor
// holds it) and the ones on disk beside them, paired as the scenario names them: a train
// description `<route>_<train>-.txt` with the line description `<route>_linea.txt` in its
// folder, and a line description with every train description of its route. The checks run
// on pairs; each open description gets the diagnostics that stand in it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "lsp/testo_editor.h"
#include "model/modello.h"
#include "reader/reader.h"

namespace scenario {

enum class Genere : std::uint8_t { linea, treno };

// The bytes the readers read of an open description, with the characters Windows-1252 cannot
// hold.
struct ByteDocumento {
  std::string testo;
  std::vector<FuoriCodice> fuori;
};

// A description open in the editor.
struct Documento {
  std::string uri;
  std::filesystem::path file;  // empty when the address is no file
  std::string lingua;          // the language id the editor gave
  std::int64_t versione = 0;
  TestoEditor testo;
  Genere genere = Genere::linea;
  mutable std::shared_ptr<const ByteDocumento> byte;  // made when first asked, dropped at a change
};

// What a file name says: a line description of a route, or a train description (whose route is
// the part before one of its underscores: every way of cutting it, the longest route first).
struct NomeDescrizione {
  Genere genere;
  std::vector<std::string> percorsi;  // UTF-8
  std::string treno;                  // for a train description: the name after the route
};
[[nodiscard]] std::optional<NomeDescrizione> nome_descrizione(const std::string& nome_file);

// A file's address as a path (a `file:` address decoded), and back.
[[nodiscard]] std::optional<std::filesystem::path> file_di(const std::string& uri);
[[nodiscard]] std::string uri_di(const std::filesystem::path& file);

// One pair to check, as the checks take it, and what stands in for a missing half.
struct Coppia {
  Descrizioni descrizioni;
  std::string percorso;  // Windows-1252, as the headers hold them
  std::string treno;
  bool linea_supplente = false;  // no line description was found: a stand-in line takes its place
  bool treno_supplente = false;  // no train description of the route: a stand-in train
  std::string perche_senza_linea;
};

// A reading of a pair for hover, outline and completion: the rows as the readers took them,
// with their fields, and the route model the stores filled.
struct RigaLetta {
  const DescrizioneRiga* tipo = nullptr;
  CampoLetto chiave;
  std::vector<CampoLetto> campi;
  std::vector<std::optional<std::int64_t>> numeri;
};
struct Lettura {
  Descrizioni descrizioni;  // the bytes the fields look into
  Modello modello;
  std::vector<RigaLetta> righe_linea, righe_treno;
};

class Spazio {
 public:
  // A description the editor opened; nothing for a file that is none: its name follows
  // neither form and its language id is neither description's.
  Documento* apri(std::string uri, std::string lingua, std::int64_t versione, std::string testo);
  void chiudi(const std::string& uri);
  [[nodiscard]] Documento* trova(const std::string& uri);
  [[nodiscard]] const std::map<std::string, Documento>& documenti() const { return documenti_; }

  // The pairs an open description is checked in: a train description's one pair, a line
  // description's pair with each train description of its route (a stand-in when it has none).
  [[nodiscard]] std::vector<Coppia> coppie(const Documento& d) const;
  // The open descriptions that a change to `d` touches: those of the same route and folder.
  [[nodiscard]] std::set<std::string> vicini(const Documento& d) const;
  // The name the checks give an open description's bytes.
  [[nodiscard]] static std::string nome_controllo(const Documento& d);
  // The bytes of an open description, as the readers read them.
  [[nodiscard]] static const ByteDocumento& byte(const Documento& d);
  // The reading of a pair (the first of `coppie`).
  [[nodiscard]] std::unique_ptr<Lettura> leggi(const Documento& d) const;
  // A description's text as an editor holds it, by the name the checks give it: the open
  // description's, or the file on disk read as Windows-1252 (kept until `dimentica_disco`).
  [[nodiscard]] const TestoEditor* testo_di(const std::string& nome_controllo) const;
  void dimentica_disco() { testi_su_disco_.clear(); }

 private:
  // Where a description belongs: its folder and its route (UTF-8); no route when it is taken
  // for a description by its language id alone, and then it is paired with nothing.
  struct Luogo {
    std::filesystem::path cartella;
    std::optional<std::string> percorso;
    std::string treno;  // a train description's name after the route
  };
  [[nodiscard]] std::optional<Luogo> luogo(const Documento& d) const;
  [[nodiscard]] const Documento* aperto(const std::filesystem::path& file) const;
  [[nodiscard]] bool esiste(const std::filesystem::path& file) const;
  [[nodiscard]] std::optional<std::string> percorso_del_treno(const std::filesystem::path& cartella,
                                                              const NomeDescrizione& n) const;
  [[nodiscard]] Descrizione descrizione(const std::filesystem::path& file) const;

  std::map<std::string, Documento> documenti_;
  mutable std::map<std::string, TestoEditor> testi_su_disco_;  // by name, for notes in closed files
};

}  // namespace scenario
