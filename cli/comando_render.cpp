// `percorso render`: the command line of the render room (render/render.h), and the writing
// of what it draws.
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/autore.h"
#include "cli/comandi.h"
#include "documents/documents.h"
#include "files/files.h"
#include "render/render.h"

namespace scenario {
namespace {

// The input that the page would overwrite: a description named on the command line, or a
// binary file of the folder it is drawn from.
std::optional<std::filesystem::path> ingresso_sovrascritto(const OpzioniRendi& o, const std::filesystem::path& uscita) {
  std::vector<std::filesystem::path> ingressi{o.file_linea, o.file_treno};
  std::error_code ec;
  if (!o.cartella_binari.empty()) {
    for (const auto& voce : std::filesystem::directory_iterator(o.cartella_binari, ec)) {
      const auto estensione = voce.path().extension();
      if (estensione == ".sim" || estensione == ".dat") ingressi.push_back(voce.path());
    }
  }
  for (const auto& ingresso : ingressi) {
    if (!ingresso.empty() && stesso_file(uscita, ingresso)) return ingresso;
  }
  return std::nullopt;
}

// Draws and writes the page or the figure. Exit status: 0 written, 1 written but the compile
// step ended with an error code (shown on the page), 2 usage, unreadable input or unwritable
// output.
int rendi_in_file(OpzioniRendi o, const std::filesystem::path& uscita, std::ostream& err) {
  if (const auto ingresso = ingresso_sovrascritto(o, uscita)) {
    err << "percorso: the output " << uscita.string() << " is the input " << ingresso->string()
        << "; choose another output (-o)\n";
    return 2;
  }
  if (o.cartella_binari.empty()) {
    // Without names the descriptions compile as the embedded scenario's do.
    if (o.percorso.empty()) o.percorso = nome_percorso_incorporato;
    if (o.treno.empty()) o.treno = nome_treno_incorporato;
  }
  o.colore = diagnostiche_a_colori(err);
  const Resa resa = rendi(o, err);
  if (!resa.dati) return resa.stato;
  if (auto errore = scrivi_intero(uscita, *resa.dati)) {
    err << "percorso: cannot write " << uscita.string() << ": " << *errore << "\n";
    return 2;
  }
  return resa.stato;
}

}  // namespace

Sottocomando comando_render(CLI::App& percorso) {
  struct Scelte {
    OpzioniRendi opzioni;
    std::filesystem::path uscita;
    std::string figura, formato = "svg";
  };
  auto s = std::make_shared<Scelte>();
  CLI::App* c = percorso.add_subcommand(
      "render",
      "Draw a scenario as one self-contained HTML page: the plan of the line to scale, the gradient and speed "
      "profiles, the stations, signals and boards, and the compile step's diagnostics. From a line and a train "
      "description (compiled in memory; nothing else is written) or, with --binaries, from a scenario's three "
      "binary files. With --figure, one figure alone as SVG, PNG or PDF. Exit status: 0 written, 1 written but the "
      "compile ended with an error, 2 usage, unreadable input or unwritable output.");
  auto* linea = opzione_percorso(c, "LINE_FILE", s->opzioni.file_linea, "The line description");
  auto* treno = opzione_percorso(c, "TRAIN_FILE", s->opzioni.file_treno, "The train description");
  opzione_percorso(c, "--binaries", s->opzioni.cartella_binari,
                "Folder holding <route>_linea.dat, <route>_<train>.sim and <route>_<train>.dat")
      ->excludes(linea)
      ->excludes(treno);
  opzione_percorso(c, "-o,--output", s->uscita, "The page (or figure) to write")->required();
  c->add_option("--route", s->opzioni.percorso,
                "Route name (default: Valdora from descriptions; from the file names with --binaries)");
  c->add_option("--train", s->opzioni.treno,
                "Train name (default: Tarvo from descriptions; from the file names with --binaries)");
  c->add_option("--figure", s->figura, "Write this figure alone instead of the page")
      ->check(CLI::IsMember({"plan", "gradient", "speed"}));
  c->add_option("--format", s->formato, "Format of the figure")
      ->capture_default_str()
      ->check(CLI::IsMember({"svg", "png", "pdf"}));
  c->footer(
      "Examples:\n"
      "  percorso render Valdora_linea.txt Valdora_Tarvo-.txt -o valdora.html\n"
      "  percorso render --binaries out --figure plan --format png -o plan.png");
  return {c, [s](std::ostream&, std::ostream& err) {
            OpzioniRendi o = s->opzioni;
            if (o.cartella_binari.empty() && (o.file_linea.empty() || o.file_treno.empty())) {
              err << "percorso render: give LINE_FILE and TRAIN_FILE, or --binaries DIR\n";
              return 2;
            }
            if (!s->figura.empty()) {
              o.figura = s->figura == "plan"       ? Figura::pianta
                         : s->figura == "gradient" ? Figura::pendenze
                                                   : Figura::velocita;
            }
            o.formato = s->formato == "png" ? Formato::png : s->formato == "pdf" ? Formato::pdf : Formato::svg;
            if (auto mancante = formato_mancante(o.formato)) {
              err << "percorso render: --format " << s->formato << ": " << *mancante << "\n";
              return 2;
            }
            return rendi_in_file(o, s->uscita, err);
          }};
}

}  // namespace scenario
