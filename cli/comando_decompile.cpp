// `percorso decompile`: finds and checks the three binary files, writes the two descriptions
// the decompiler rebuilt, and tells the author what it had to choose.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>
#include <vector>

#include "binaries/binaries.h"
#include "cli/autore.h"
#include "cli/comandi.h"
#include "decompile/decompile.h"
#include "documents/documents.h"
#include "files/files.h"
#include "output/output.h"

namespace scenario {
namespace {

// What `percorso decompile` was asked to do: one folder, or the files named one by one.
struct OpzioniDecompila {
  std::vector<std::filesystem::path> ingressi;
  std::filesystem::path cartella = ".";
  std::string percorso;  // empty: from the files
  std::string treno;
};

// The bytes of one input, or the reason it is refused: a regular file, neither empty nor
// larger than its kind can be.
std::optional<std::string> leggi_ingresso(const std::filesystem::path& p, Genere g, std::string& dati) {
  FileBinario letto = leggi_binario(p, g);
  if (!letto.dati) {
    if (letto.troppo_grande) return letto.perche + ", more than any " + std::string(parole_genere(g));
    return letto.perche;
  }
  if (letto.vuoto()) return "it is empty";
  dati = std::move(*letto.dati);
  return std::nullopt;
}

// A name the compile step could have been given: no path separator, not "." or "..", no
// control byte. Empty is one (the files are then named "_linea.dat" and the like).
bool nome_sicuro(const std::string& n) {
  if (n == "." || n == ".." || n.find_first_of("/\\") != std::string::npos || nome_rifiutato(n)) return false;
  return std::none_of(n.begin(), n.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// A word as a POSIX shell reads it back: in single quotes, each quote in it written '\''.
std::string citato(const std::string& s) {
  std::string t = "'";
  for (const char c : s) t += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return t + "'";
}

struct Ingressi {
  std::optional<std::filesystem::path> linea;
  std::optional<std::filesystem::path> simulazione;
  std::optional<std::filesystem::path> treno;
};

// The three files from a folder: by the names given, or from the one simulation file in it.
std::optional<std::string> cerca_in_cartella(const OpzioniDecompila& o, Ingressi& in) {
  const std::filesystem::path& cartella = o.ingressi.front();
  if (o.percorso.empty()) {
    std::filesystem::path sim;
    if (auto perche = unica_simulazione(cartella, sim)) return perche;
    in.simulazione = sim;
    return std::nullopt;
  }
  const FileScenario f = file_scenario(cartella, o.percorso, o.treno);
  in.simulazione = f.simulazione;
  in.treno = f.treno;
  in.linea = f.linea;
  return std::nullopt;
}

std::optional<std::string> scegli_ingressi(const OpzioniDecompila& o, Ingressi& in) {
  if (o.percorso.empty() != o.treno.empty()) return "--route and --train go together";
  if (o.ingressi.size() == 1 && std::filesystem::is_directory(o.ingressi.front())) return cerca_in_cartella(o, in);
  if (o.ingressi.size() < 2 || o.ingressi.size() > 3) {
    return "give a folder, or the simulation file, the train data file and (if there is one) the line data file";
  }
  for (const auto& p : o.ingressi) {
    // Named one by one, each is a binary file of the scenario, told by its name.
    const std::optional<Genere> genere = genere_da_nome(p);
    if (!genere) {
      return p.string() + " is not a binary file of a scenario: decompile reads <route>_linea.dat, "
                          "<route>_<train>.sim and <route>_<train>.dat (a description is what it writes)";
    }
    const Genere g = *genere;
    auto& posto = g == Genere::linea ? in.linea : g == Genere::simulazione ? in.simulazione : in.treno;
    if (posto) return "two " + std::string(parole_genere(g)) + "s given: " + posto->string() + " and " + p.string();
    posto = p;
  }
  if (!in.simulazione) return "no simulation file (*.sim) given";
  if (!in.treno) return "no train data file (*.dat) given";
  return std::nullopt;
}

// Finds and reads the files; in a folder searched for its one simulation file, the other two
// are named from its header. On failure says why on `err` and gives the exit status.
std::optional<int> leggi_file(const OpzioniDecompila& o, Ingressi& in, FileBinari& f, std::ostream& err) {
  if (auto perche = scegli_ingressi(o, in)) {
    err << "percorso: decompile: " << *perche << "\n";
    return 2;
  }
  // The set is read under its folder's shared lock, released before anything is written.
  const LetturaCartella lettura(*in.simulazione);
  if (!lettura.ok()) {
    err << "percorso: " << lettura.perche() << "\n";
    return 2;
  }
  if (auto perche = leggi_ingresso(*in.simulazione, Genere::simulazione, f.simulazione)) {
    err << "percorso: cannot read " << in.simulazione->string() << ": " << *perche << "\n";
    return 2;
  }
  if (!in.treno) {
    const auto voci = decodifica_simulazione(f.simulazione);
    if (!voci) {
      err << "percorso: cannot decompile " << in.simulazione->string()
          << ": the simulation file does not hold 87 whole entries\n";
      return 2;
    }
    if (!nome_sicuro((*voci)[85].nome) || !nome_sicuro((*voci)[86].nome)) {
      err << "percorso: cannot decompile " << in.simulazione->string()
          << ": its route or train name cannot stand in a file name\n";
      return 2;
    }
    const FileScenario accanto =
        file_scenario(in.simulazione->parent_path(), nome_su_disco((*voci)[85].nome), nome_su_disco((*voci)[86].nome));
    in.treno = accanto.treno;
    in.linea = accanto.linea;
  }
  if (auto perche = leggi_ingresso(*in.treno, Genere::treno, f.treno)) {
    err << "percorso: cannot read " << in.treno->string() << ": " << *perche << "\n";
    return 2;
  }
  if (in.linea) {
    std::error_code ec;
    const bool c_e = std::filesystem::exists(std::filesystem::symlink_status(*in.linea, ec));
    // From a folder the line data file may be missing (a scenario compiled without it);
    // named on the command line it must be there.
    if (c_e || o.ingressi.size() > 1) {
      std::string dati;
      if (auto perche = leggi_ingresso(*in.linea, Genere::linea, dati)) {
        err << "percorso: cannot read " << in.linea->string() << ": " << *perche << "\n";
        return 2;
      }
      f.linea = std::move(dati);
    }
  }
  return std::nullopt;
}

// Writes the two descriptions into the output folder and lists them on `out`; an output that
// is one of the inputs (through a link) is refused before anything is written. On failure
// says why on `err` and gives the exit status.
std::optional<int> scrivi_descrizioni(const OpzioniDecompila& o, const Ingressi& in, const Decompilato& d,
                                      std::filesystem::path& file_linea, std::filesystem::path& file_treno,
                                      std::ostream& out, std::ostream& err) {
  if (auto perche = crea_cartella(o.cartella)) {
    err << "percorso: " << *perche << "\n";
    return 2;
  }
  file_linea = o.cartella / da_utf8(nome_su_disco(nome_descrizione_linea(d.nome_percorso, d.nome_treno)));
  file_treno = o.cartella / da_utf8(nome_su_disco(nome_descrizione_treno(d.nome_percorso, d.nome_treno)));
  for (const auto& uscita : {file_linea, file_treno}) {
    for (const auto& ingresso : {in.simulazione, in.treno, in.linea}) {
      if (!ingresso || !stesso_file(uscita, *ingresso)) continue;
      err << "percorso: the output " << uscita.string() << " is the input " << ingresso->string()
          << "; choose another output folder (-o)\n";
      return 2;
    }
  }
  // The pair is one set, written with the output folder's lock held: never one new
  // description beside an old one.
  return scrivi_insieme(o.cartella, {{file_linea, &d.linea}, {file_treno, &d.treno}}, out, err);
}

void riassunto(const Decompilato& d, std::ostream& err) {
  if (!d.fermata.empty()) {
    err << "these are the files of a compile that stopped early: " << d.fermata
        << "; the descriptions stop it the same way\n";
  }
  err << "rows written:";
  bool primo = true;
  for (const auto& [tipo, n] : d.deduzioni.righe) {
    if (n == 0) continue;
    err << (primo ? " " : ", ") << tipo_riga(tipo).scritta << " " << n;
    primo = false;
  }
  err << "\n";
  if (d.deduzioni.senza_curve) {
    err << "no line data file: the curves cannot be recovered and no curve row is written; the descriptions give "
           "the same simulation and train data files (compile them with --no-line-data)\n";
  }
  if (d.deduzioni.ipotesi.empty()) {
    err << "inferred: nothing; every row follows from the files\n";
    return;
  }
  err << "inferred (the files cannot say; the choices below give the same bytes):\n"
      << "  - positions within a 50 m cell: every row stands at the first metre its cell allows\n";
  for (const auto& [tipo, posizioni] : d.deduzioni.ipotesi) {
    err << "  - " << tipo << ": " << posizioni.size() << (posizioni.size() == 1 ? " row" : " rows") << ", at";
    constexpr std::size_t mostrate = 40;
    for (std::size_t i = 0; i < posizioni.size() && i < mostrate; ++i) err << (i ? ", " : " ") << posizioni[i];
    if (posizioni.size() > mostrate) err << ", ... (" << posizioni.size() - mostrate << " more)";
    err << " m\n";
  }
}

// Exit status 0 when the written pair compiles back to the same files, 1 when it was written
// but does not, 2 when the files are refused or the output cannot be written.
int decompila_comando(const OpzioniDecompila& o, std::ostream& out, std::ostream& err) {
  Ingressi in;
  FileBinari f;
  if (const auto stato = leggi_file(o, in, f, err)) return *stato;

  const EsitoDecompila esito = decompila(f);
  if (!esito.risultato) {
    err << "percorso: cannot decompile " << in.simulazione->string() << ": " << esito.rifiuto << "\n";
    return 2;
  }
  const Decompilato& d = *esito.risultato;
  if (!o.percorso.empty() && (nome_su_disco(d.nome_percorso) != o.percorso || nome_su_disco(d.nome_treno) != o.treno)) {
    err << "percorso: cannot decompile: the simulation file names the route \"" << d.nome_percorso
        << "\" and the train \"" << d.nome_treno << "\", not \"" << o.percorso << "\" and \"" << o.treno << "\"\n";
    return 2;
  }
  if (!nome_sicuro(d.nome_percorso) || !nome_sicuro(d.nome_treno)) {
    err << "percorso: cannot decompile: the route name \"" << d.nome_percorso << "\" or the train name \""
        << d.nome_treno << "\" cannot stand in a file name\n";
    return 2;
  }
  std::filesystem::path file_linea, file_treno;
  if (const auto stato = scrivi_descrizioni(o, in, d, file_linea, file_treno, out, err)) return *stato;

  riassunto(d, err);
  // A pair whose compile sets an error code (as the original did) compiles only with --force.
  const std::string comando = "percorso compile " + citato(file_linea.string()) + " " + citato(file_treno.string()) +
                              " --route " + citato(nome_su_disco(d.nome_percorso)) + " --train " +
                              citato(nome_su_disco(d.nome_treno)) + (f.linea ? "" : " --no-line-data") +
                              (d.codice_errore != 0 ? " --force" : "");
  if (!d.identico) {
    err << "percorso: error: THE WRITTEN DESCRIPTIONS DO NOT COMPILE BACK TO THE SAME FILES:\n";
    for (const auto& diff : d.differenze) err << "  " << diff << "\n";
    if (d.deduzioni.limiti.empty()) {
      err << "the files are of no class the reference describes (docs/decompile.md): please report them\n";
    } else {
      err << "the files are of a class whose traces no rows give back (docs/decompile.md):\n";
      for (const auto& classe : d.deduzioni.limiti) err << "  - " << classe << "\n";
    }
    err << "(checked as by: " << comando << ")\n";
    return 1;
  }
  if (d.codice_errore != 0) {
    err << "the compile of the pair ends with error code " << d.codice_errore << ", as the original's did\n";
  }
  err << "round trip checked: " << comando << " gives the same " << (f.linea ? "three" : "two")
      << " files, byte for byte\n";
  return 0;
}

}  // namespace

Sottocomando comando_decompile(CLI::App& percorso) {
  auto o = std::make_shared<OpzioniDecompila>();
  CLI::App* c = percorso.add_subcommand(
      "decompile",
      "Write the line and train descriptions back from a scenario's binary files, such that compile gives the same "
      "files byte for byte. Give the folder that holds them, or the files one by one. What the files cannot say is "
      "chosen and listed on standard error. Exit status: 0 the descriptions compile back to the same files, 1 they "
      "were written but do not, 2 the files are refused (damaged, foreign or inconsistent) or cannot be written.");
  opzione_percorsi(c, "INPUT", o->ingressi, "A folder, or the *.sim, the <route>_<train>.dat and the <route>_linea.dat files")
      ->required();
  opzione_percorso(c, "-o,--output", o->cartella,
                   "Folder for <route>_linea.txt and <route>_<train>-.txt (created if missing)")
      ->default_str(".");
  c->add_option("--route", o->percorso, "Route name, to pick the files in a folder");
  c->add_option("--train", o->treno, "Train name, to pick the files in a folder");
  c->footer(
      "Examples:\n"
      "  percorso decompile out -o sources\n"
      "  percorso decompile out/Valdora_Tarvo.sim out/Valdora_Tarvo.dat out/Valdora_linea.dat -o sources");
  return {c, [o](std::ostream& out, std::ostream& err) { return decompila_comando(*o, out, err); }};
}

}  // namespace scenario
