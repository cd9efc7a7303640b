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

std::optional<std::string> nome_dato(const std::string& nome) {
  return nome.empty() ? std::nullopt : std::optional<std::string>(nome);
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
  // The descriptions are read once, and named as check and compile name them: as given, else
  // from the files' names, else the embedded scenario's.
  std::optional<Ingressi> in;
  if (o.cartella_binari.empty()) {
    Diagnostica perche;
    in = leggi_ingressi(o.file_linea, o.file_treno, nome_dato(o.percorso), nome_dato(o.treno), perche);
    if (!in) {
      err << "percorso: error: " << utf8_da_cp1252(perche.messaggio) << " [" << nome_id(perche.id) << "]\n";
      return 2;
    }
    // The names only title the page, so the note about them that check and compile give is
    // not repeated here: standard error stays what check prints.
    o.percorso = in->percorso;
    o.treno = in->treno;
    o.descrizioni = &in->descrizioni;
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

// What is written: the page, or one figure in one format, settled from --figure, --format and
// the output's extension, which must agree: never one format under another's name.
std::optional<std::string> scegli_formato(const std::string& figura, const std::string& formato,
                                          const std::filesystem::path& uscita, OpzioniRendi& o) {
  std::string estensione = uscita.extension().string();
  for (char& c : estensione) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  const bool figura_di_formato = estensione == ".svg" || estensione == ".png" || estensione == ".pdf";
  std::string scelto = formato;
  if (scelto.empty()) scelto = figura_di_formato ? estensione.substr(1) : "svg";
  if (figura.empty()) {
    if (!formato.empty() || figura_di_formato) {
      return "a " + (formato.empty() ? estensione.substr(1) : formato) +
             " file holds one figure: give --figure plan|gradient|speed, or write the page to a .html file";
    }
    return std::nullopt;
  }
  if (figura_di_formato && estensione.substr(1) != scelto) {
    return "--format " + scelto + " and the output " + uscita.string() + " disagree: give the figure the extension ." +
           scelto + ", or leave --format out";
  }
  if (!figura_di_formato && !estensione.empty()) {
    return "a figure is written as .svg, .png or .pdf, not as " + estensione;
  }
  o.figura = figura == "plan" ? Figura::pianta : figura == "gradient" ? Figura::pendenze : Figura::velocita;
  o.formato = scelto == "png" ? Formato::png : scelto == "pdf" ? Formato::pdf : Formato::svg;
  return std::nullopt;
}

}  // namespace

Sottocomando comando_render(CLI::App& percorso) {
  struct Scelte {
    OpzioniRendi opzioni;
    std::filesystem::path uscita;
    std::string figura, formato;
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
                "Route name (default: from the files' names, as check and compile take it; else the embedded one)");
  c->add_option("--train", s->opzioni.treno,
                "Train name (default: from the files' names, as check and compile take it; else the embedded one)");
  c->add_option("--figure", s->figura, "Write this figure alone instead of the page")
      ->check(CLI::IsMember({"plan", "gradient", "speed"}));
  c->add_option("--format", s->formato, "Format of the figure (default: from the output's extension, else svg)")
      ->check(CLI::IsMember({"svg", "png", "pdf"}));
  c->footer(
      "Examples:\n"
      "  percorso render Valdora_linea.txt Valdora_Tarvo-.txt -o valdora.html\n"
      "  percorso render --binaries out --figure plan -o plan.png");
  return {c, [s](std::ostream&, std::ostream& err) {
            OpzioniRendi o = s->opzioni;
            if (o.cartella_binari.empty() && (o.file_linea.empty() || o.file_treno.empty())) {
              err << "percorso: render: give LINE_FILE and TRAIN_FILE, or --binaries DIR\n";
              return 2;
            }
            if (auto perche = scegli_formato(s->figura, s->formato, s->uscita, o)) {
              err << "percorso: render: " << *perche << "\n";
              return 2;
            }
            if (auto mancante = formato_mancante(o.formato)) {
              err << "percorso: render: " << *mancante << "\n";
              return 2;
            }
            return rendi_in_file(o, s->uscita, err);
          }};
}

}  // namespace scenario
