// `percorso documents`: the three printed documents (notes, slowdown order, timetable sheet)
// made from an author's descriptions and a header file, written as one set so the author can
// edit them before packaging. The checks come first: with errors nothing is written.
#include <memory>
#include <ostream>

#include "cli/autore.h"
#include "cli/comandi.h"
#include "documents/documents.h"
#include "files/files.h"
#include "forms/forms.h"

namespace scenario {
namespace {

// What `percorso documents` was asked to do.
struct OpzioniDocumenti {
  std::filesystem::path file_linea;
  std::filesystem::path file_treno;
  std::filesystem::path cartella = ".";
  std::optional<std::string> percorso;
  std::optional<std::string> treno;
  std::optional<std::filesystem::path> intestazione;
  bool forza = false;
};

// Writes the set into the output folder, under its lock; an output that is one of the inputs
// is refused before anything is written. On failure says why and gives the exit status.
std::optional<int> scrivi(const OpzioniDocumenti& o, const std::vector<std::pair<std::string, const std::string*>>& file,
                          std::ostream& out, std::ostream& err) {
  std::vector<std::filesystem::path> ingressi{o.file_linea, o.file_treno};
  if (o.intestazione) ingressi.push_back(*o.intestazione);
  for (const auto& [nome, testo] : file) {
    for (const auto& ingresso : ingressi) {
      if (!stesso_file(o.cartella / nome_come_file(nome), ingresso)) continue;
      err << "percorso: the output " << (o.cartella / nome_come_file(nome)).string() << " is the input " << ingresso.string()
          << "; choose another output folder (-o) or other names (--route, --train)\n";
      return 2;
    }
  }
  if (auto perche = crea_cartella(o.cartella)) {
    err << "percorso: " << *perche << "\n";
    return 2;
  }
  std::vector<FileDaScrivere> insieme;
  for (const auto& [nome, testo] : file) insieme.emplace_back(o.cartella / nome_come_file(nome), testo);
  return scrivi_insieme(o.cartella, insieme, out, err);
}

// Exit status 0 when written, 1 when the checks found errors or the documents cannot be made
// from the data or the header file is wrong (nothing written), 2 when an input cannot be read
// or the output cannot be written.
int documenti(const OpzioniDocumenti& o, std::ostream& out, std::ostream& err) {
  Diagnostica perche;
  const auto in = leggi_ingressi(o.file_linea, o.file_treno, o.percorso, o.treno, perche);
  if (!in) {
    err << "percorso: error: " << utf8_da_cp1252(perche.messaggio) << " [" << nome_id(perche.id) << "]\n";
    return 2;
  }
  DatiModuli dati;
  if (const auto stato = leggi_intestazione(o.intestazione, dati, err)) return *stato;
  for (const std::string& n : in->note) err << "percorso: note: " << utf8_da_cp1252(n) << "\n";
  const Descrizioni& d = in->descrizioni;
  const std::vector<Diagnostica> diagnostiche = controlla(d, {in->percorso, in->treno, 1, massimo_diagnostiche});
  if (!diagnostiche.empty()) mostra_diagnostiche(err, diagnostiche, d);
  if (conta(diagnostiche).errori > 0 && !o.forza) {
    err << "percorso: nothing was written: the checks found errors (--force makes the documents anyway)\n";
    return 1;
  }
  std::string rifiuto;
  const auto m = moduli(d, in->percorso, in->treno, dati, rifiuto);
  if (!m) {
    err << "percorso: error: cannot make the documents: " << utf8_da_cp1252(rifiuto) << "; nothing was written\n";
    return 1;
  }
  for (const std::string& a : m->avvisi) err << "percorso: note: " << utf8_da_cp1252(a) << "\n";
  const std::vector<std::pair<std::string, const std::string*>> file = {
      {nome_su_disco(nome_note(in->percorso, in->treno)), &m->note},
      {nome_su_disco(nome_rallentamenti(in->percorso, in->treno)), &m->rallentamenti},
      {nome_su_disco(nome_scheda(in->percorso, in->treno)), &m->scheda}};
  if (const auto stato = scrivi(o, file, out, err)) return *stato;
  return 0;
}

}  // namespace

Sottocomando comando_documents(CLI::App& percorso) {
  auto o = std::make_shared<OpzioniDocumenti>();
  CLI::App* c = percorso.add_subcommand(
      "documents",
      "Check, then make the three printed documents of a scenario from its line and train descriptions: the notes "
      "<route>_<train>_note.txt, the slowdown order <route>_<train>_rallentamenti.txt and the timetable sheet with "
      "its speed strips <route>_<train>_scheda_treno.txt, Windows-1252 with CR LF, written as one set to edit before "
      "packaging. What the data cannot give (train number, category, validity dates...) comes from a header file "
      "(docs/documents.md). Exit status: 0 written, 1 errors in the descriptions or the header file, or data the "
      "forms cannot hold (nothing written), 2 usage, unreadable input or unwritable output.");
  opzione_percorso(c, "LINE_FILE", o->file_linea, "The line description")->required();
  opzione_percorso(c, "TRAIN_FILE", o->file_treno, "The train description")->required();
  opzione_percorso(c, "-o,--output", o->cartella, "Folder for the three documents (created if missing; default: the current folder)");
  c->add_option("--route", o->percorso,
                "Route name: goes into the files' names (default: from the inputs' names, else the embedded one)");
  c->add_option("--train", o->treno,
                "Train name: goes into the files' names and the slowdown order (default: from the inputs' names, else "
                "the embedded one)");
  opzione_percorso(c, "--header", o->intestazione,
                "Header values, `key = value` lines: numero treno, classifica, denominazione, origine, destino, "
                "partenza, arrivo, valido dal, valido al, rango, locomotiva, ripetizione segnali");
  c->add_flag("--force", o->forza, "Make the documents whatever the checks say, from what the compile step reads");
  c->footer(
      "Examples:\n"
      "  percorso documents Monte_linea.txt Monte_Diretto-.txt -o out\n"
      "  percorso documents linea.txt treno.txt --route Valdora --train Tarvo --header intestazione.txt -o out");
  return {c, [o](std::ostream& out, std::ostream& err) { return documenti(*o, out, err); }};
}

}  // namespace scenario
