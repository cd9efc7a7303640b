// `percorso package`: an author's own scenario program. The program is the scenario program as
// built (for Linux or Windows), with the author's scenario appended: the names, the two
// descriptions and the three printed documents, checked by a trailer. It runs exactly as the
// scenario program runs, with that scenario in place of the embedded one. No compiler needed.
#include <algorithm>
#include <array>
#include <memory>
#include <ostream>

#include "compile/compile.h"
#include "documents/documents.h"
#include "files/files.h"
#include "cli/autore.h"
#include "cli/comandi.h"

namespace scenario {
namespace {

// A printed document larger than this is surely not one.
constexpr std::uintmax_t massimo_stampato = 4ULL << 20;

// What `percorso package` was asked to do.
struct OpzioniPacchetto {
  std::filesystem::path file_linea;
  std::filesystem::path file_treno;
  std::filesystem::path uscita;
  std::array<std::filesystem::path, 3> stampati;  // notes, slowdown order, timetable sheet; empty: made from the data
  std::optional<std::filesystem::path> intestazione;  // the header values of the documents made
  std::optional<std::string> percorso;
  std::optional<std::string> treno;
  std::string bersaglio;  // "linux", "windows"; empty: the kind of the program started from
  std::filesystem::path base;
  bool forza = false;
  bool avvisi_errori = false;
  std::size_t massimo_per_id = massimo_diagnostiche;
};

constexpr std::array<const char*, 3> nomi_stampati = {"notes", "slowdown order", "timetable sheet"};

// The program to start from: as given, else the scenario program installed beside percorso,
// for the system asked for (none asked: percorso's own, told by its name).
std::filesystem::path programma_base(const OpzioniPacchetto& o) {
  if (!o.base.empty()) return o.base;
  const auto questo = questo_programma();
  const bool windows = o.bersaglio == "windows" || (o.bersaglio.empty() && questo && questo->extension() == ".exe");
  const std::filesystem::path nome = windows ? "scenario.exe" : "scenario";
  return questo ? questo->parent_path() / nome : nome;
}

// The names checked for what a player's program writes: files on any system, named alike.
std::optional<std::string> nomi_da_portare(const Ingressi& in) {
  for (const auto& [nome, cosa] : {std::pair{&in.percorso, "route"}, std::pair{&in.treno, "train"}}) {
    std::optional<std::string> no = nome_non_valido(*nome);
    for (const char c : *nome) {
      if (!no && static_cast<unsigned char>(c) >= 0x80) {
        no = "it holds a letter beyond ASCII, which the player's system may spell otherwise in file names";
      }
    }
    if (no) return std::string("the ") + cosa + " name `" + utf8_da_cp1252(*nome) + "` cannot name a player's files: " + *no;
  }
  return std::nullopt;
}

// The program to start from, read and of the kind asked for; its image alone (a packaged
// program may be started from: what it carries is left out). Nothing after saying why.
std::optional<std::string> immagine_base(const OpzioniPacchetto& o, std::ostream& err) {
  const std::filesystem::path base = programma_base(o);
  const FileLetto letto = leggi_intero(base, 512ULL << 20);
  if (!letto.dati) {
    err << "percorso: cannot read the program to start from, " << base.string() << ": " << letto.perche
        << (o.base.empty() ? " (--stub names another)" : "") << "\n";
    return std::nullopt;
  }
  std::string perche;
  const auto immagine = immagine_programma(*letto.dati, perche);
  if (!immagine) {
    err << "percorso: " << base.string() << " is " << perche << ": give the scenario program to start from (--stub)\n";
    return std::nullopt;
  }
  const Eseguibile voluto = o.bersaglio == "windows" ? Eseguibile::windows : Eseguibile::linux;
  if (!o.bersaglio.empty() && immagine->tipo != voluto) {
    err << "percorso: " << base.string() << " is " << nome_eseguibile(immagine->tipo) << ", and --target "
        << o.bersaglio << " wants " << nome_eseguibile(voluto) << "\n";
    return std::nullopt;
  }
  if (immagine->lunghezza > letto.dati->size()) {
    err << "percorso: " << base.string() << " is cut short: its headers account for " << immagine->lunghezza
        << " bytes and it holds " << letto.dati->size() << "\n";
    return std::nullopt;
  }
  return letto.dati->substr(0, static_cast<std::size_t>(immagine->lunghezza));
}

// The three printed documents: each as given, byte for byte, or made from the data and the
// header values. Nothing after saying why on `err`, with the exit status in `stato`.
std::optional<std::array<std::string, 3>> stampati(const OpzioniPacchetto& o, const Ingressi& in, int& stato,
                                                   std::ostream& err) {
  std::array<std::string, 3> testi;
  stato = 2;
  for (std::size_t i = 0; i < testi.size(); ++i) {
    if (o.stampati[i].empty()) continue;
    const FileLetto letto = leggi_intero(o.stampati[i], massimo_stampato);
    if (!letto.dati) {
      err << "percorso: cannot read the " << nomi_stampati[i] << ", " << o.stampati[i].string() << ": " << letto.perche
          << "\n";
      return std::nullopt;
    }
    testi[i] = *letto.dati;
  }
  if (std::none_of(o.stampati.begin(), o.stampati.end(), [](const auto& p) { return p.empty(); })) return testi;
  DatiModuli dati;
  if (const auto s = leggi_intestazione(o.intestazione, dati, err)) {
    stato = *s;
    return std::nullopt;
  }
  std::string perche;
  const auto fatti = moduli(in.descrizioni, in.percorso, in.treno, dati, perche);
  if (!fatti) {
    err << "percorso: error: the printed documents cannot be made: " << utf8_da_cp1252(perche) << "\n";
    stato = 1;
    return std::nullopt;
  }
  for (const std::string& a : fatti->avvisi) err << "percorso: note: " << utf8_da_cp1252(a) << "\n";
  const std::array<const std::string*, 3> da_dati{&fatti->note, &fatti->rallentamenti, &fatti->scheda};
  for (std::size_t i = 0; i < testi.size(); ++i) {
    if (o.stampati[i].empty()) testi[i] = *da_dati[i];
  }
  return testi;
}

// An output that is one of the inputs, or the program started from, would be overwritten.
std::optional<std::filesystem::path> uscita_su_ingresso(const OpzioniPacchetto& o) {
  std::vector<std::filesystem::path> ingressi{o.file_linea, o.file_treno, programma_base(o)};
  if (o.intestazione) ingressi.push_back(*o.intestazione);
  for (const auto& s : o.stampati) {
    if (!s.empty()) ingressi.push_back(s);
  }
  for (const auto& i : ingressi) {
    if (stesso_file(o.uscita, i)) return i;
  }
  return std::nullopt;
}

// Writes the author's program. Exit status 0 written, 1 the checks found errors (nothing
// written), 2 usage, an input that cannot be read or an output that cannot be written.
int impacchetta(const OpzioniPacchetto& o, std::ostream& out, std::ostream& err) {
  if (const auto ingresso = uscita_su_ingresso(o)) {
    err << "percorso: the output " << o.uscita.string() << " is the input " << ingresso->string()
        << "; choose another output (-o)\n";
    return 2;
  }
  Diagnostica perche;
  const auto in = leggi_ingressi(o.file_linea, o.file_treno, o.percorso, o.treno, perche);
  if (!in) {
    err << "percorso: error: " << utf8_da_cp1252(perche.messaggio) << " [" << nome_id(perche.id) << "]\n";
    return 2;
  }
  for (const std::string& n : in->note) err << "percorso: note: " << utf8_da_cp1252(n) << "\n";
  if (const auto no = nomi_da_portare(*in)) {
    err << "percorso: " << *no << " (--route and --train choose others)\n";
    return 2;
  }
  const Descrizioni& d = in->descrizioni;
  std::vector<Diagnostica> diagnostiche = controlla(d, {in->percorso, in->treno, 1, o.massimo_per_id});
  if (o.avvisi_errori) {
    for (Diagnostica& g : diagnostiche) g.gravita = Gravita::errore;
  }
  if (!diagnostiche.empty()) mostra_diagnostiche(err, diagnostiche, d);
  if (conta(diagnostiche).errori > 0 && !o.forza) {
    err << "percorso: nothing was written: the checks found errors (--force packages anyway)\n";
    return 1;
  }
  const auto immagine = immagine_base(o, err);
  if (!immagine) return 2;
  int stato = 0;
  const auto documenti = stampati(o, *in, stato, err);
  if (!documenti) return stato;

  ScenarioPortato s{in->percorso, in->treno, {*d.linea.testo, *d.treno.testo, (*documenti)[0], (*documenti)[1], (*documenti)[2]}};
  const std::string coda = coda_pacchetto(s, immagine->size());
  const Pezzi pezzi = [&](const Ricevi& ricevi) {
    if (ricevi(*immagine)) (void)ricevi(coda);
  };
  if (auto errore = scrivi_intero(o.uscita, pezzi)) {
    err << "percorso: cannot write " << o.uscita.string() << ": " << *errore << "\n";
    return 2;
  }
  if (auto errore = rendi_eseguibile(o.uscita)) {
    err << "percorso: wrote " << o.uscita.string() << ", but cannot make it runnable: " << *errore << "\n";
    return 2;
  }
  out << o.uscita.string() << "\n";
  return 0;
}

}  // namespace

Sottocomando comando_package(CLI::App& percorso) {
  auto o = std::make_shared<OpzioniPacchetto>();
  CLI::App* c = percorso.add_subcommand(
      "package",
      "Make a scenario program that carries an author's scenario: run alone, it writes the scenario's five "
      "documents beside itself and compiles them, exactly as the scenario program does with the embedded one. "
      "The descriptions are checked first; with errors nothing is written. Exit status: 0 written, 1 errors, "
      "2 usage, unreadable input or unwritable output.");
  opzione_percorso(c, "LINE_FILE", o->file_linea, "The line description")->required();
  opzione_percorso(c, "TRAIN_FILE", o->file_treno, "The train description")->required();
  opzione_percorso(c, "-o,--output", o->uscita, "The program file to write")->required();
  opzione_percorso(c, "--notes", o->stampati[0], "The notes, carried byte for byte (default: made from the data)");
  opzione_percorso(c, "--slowdowns", o->stampati[1],
                "The slowdown order, carried byte for byte (default: made from the train's slowdown rows)");
  opzione_percorso(c, "--sheet", o->stampati[2],
                "The timetable sheet, carried byte for byte (default: made from the stations, boards and the header "
                "values)");
  opzione_percorso(c, "--header", o->intestazione,
                "The header values of the documents made from the data: `key = value` lines (see `percorso "
                "documents --help`)");
  c->add_option("--route", o->percorso, "Route name (default: from the inputs' names, else the embedded one)");
  c->add_option("--train", o->treno, "Train name (default: from the inputs' names, else the embedded one)");
  c->add_option("--target", o->bersaglio, "The players' system: linux or windows (default: the kind of --stub)")
      ->check(CLI::IsMember({"linux", "windows"}));
  opzione_percorso(c, "--stub", o->base,
                "The scenario program to start from (default: scenario, or scenario.exe for --target windows, "
                "beside percorso)");
  c->add_flag("--force", o->forza, "Package whatever the checks say");
  c->add_flag("--Werror", o->avvisi_errori, "Make warnings errors (also written -Werror)");
  c->add_option("--max-diagnostics", o->massimo_per_id,
                "Show at most N diagnostics of one id, and count the rest (default 100; 0: show all)");
  c->footer(
      "Examples:\n"
      "  percorso package Monte_linea.txt Monte_Diretto-.txt -o Monte_Diretto --header intestazione.txt\n"
      "  percorso package Monte_linea.txt Monte_Diretto-.txt --target windows -o Monte_Diretto.exe --notes note.txt");
  return {c, [o](std::ostream& out, std::ostream& err) { return impacchetta(*o, out, err); }};
}

}  // namespace scenario
