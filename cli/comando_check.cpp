// `percorso check`: every problem of an author's two descriptions, located and in words; it
// writes nothing.
#include <memory>
#include <ostream>

#include "cli/autore.h"
#include "cli/comandi.h"

namespace scenario {
namespace {

// What `percorso check` was asked to do. The parser writes into it while the command line is read,
// and the closure returned by `comando_check` reads it later when the run starts.
struct OpzioniCheck {
  std::filesystem::path file_linea;
  std::filesystem::path file_treno;
  std::optional<std::string> percorso;
  std::optional<std::string> treno;
  bool senza_linea = false;
  bool json = false;
  bool avvisi_errori = false;
  std::size_t massimo_per_id = massimo_diagnostiche;
};

// Exit status 2 when an input cannot be read or a name cannot be settled, else 1 when any
// diagnostic counts as an error, else 0.
int check(const OpzioniCheck& o, std::ostream& out, std::ostream& err) {
  Diagnostica perche;
  auto in = leggi_ingressi(o.file_linea, o.file_treno, o.percorso, o.treno, perche);
  if (!in) {
    if (o.json) {
      // With --json a refused input still gives one object of the usual shape: its reason as the
      // only diagnostic, counted as one error and no warnings.
      out << testo_json({{"diagnostics", in_json(std::span(&perche, 1))}, {"errors", 1}, {"warnings", 0}}) << "\n";
    }
    err << "percorso: error: " << utf8_da_cp1252(perche.messaggio) << " [" << nome_id(perche.id) << "]\n";
    return 2;
  }
  for (const std::string& n : in->note) err << "percorso: note: " << utf8_da_cp1252(n) << "\n";
  // The third field is 0 with --no-line-data and 1 otherwise, the same value `percorso compile`
  // passes to the compile step.
  std::vector<Diagnostica> d = controlla(in->descrizioni, {in->percorso, in->treno, o.senza_linea ? 0 : 1, o.massimo_per_id});
  // This happens before `conta`, so the counts and the exit status both see it: 0 errors and 3
  // warnings become 3 errors and 0 warnings, and the status is 1.
  if (o.avvisi_errori) {
    for (Diagnostica& g : d) g.gravita = Gravita::errore;
  }
  const Conteggio c = conta(d);
  // Diagnostics always go on `err`, even with --json, so standard output holds nothing but the
  // JSON object.
  mostra_diagnostiche(err, d, in->descrizioni);
  if (o.json) out << testo_json({{"diagnostics", in_json(d)}, {"errors", c.errori}, {"warnings", c.avvisi}}) << "\n";
  return c.errori > 0 ? 1 : 0;
}

}  // namespace

Sottocomando comando_check(CLI::App& percorso) {
  // The options are shared because the returned closure must keep them alive after this function
  // ends.
  auto o = std::make_shared<OpzioniCheck>();
  CLI::App* c = percorso.add_subcommand(
      "check",
      "Check a line description and a train description: every problem at once, each at its file, line and "
      "column, errors (what makes the compile step set a code or a numbered report, and input that is surely "
      "not a description) and warnings (what the compile step accepts but drops or changes without a word). "
      "Writes nothing. Exit status: 0 no errors, 1 errors, 2 usage or an input that cannot be read.");
  opzione_percorso(c, "LINE_FILE", o->file_linea, "The line description")->required();
  opzione_percorso(c, "TRAIN_FILE", o->file_treno, "The train description")->required();
  c->add_option("--route", o->percorso, "Route name (default: from the inputs' names, else the embedded one)");
  c->add_option("--train", o->treno, "Train name (default: from the inputs' names, else the embedded one)");
  c->add_flag("--no-line-data", o->senza_linea, "Check as compiled without the plan of the line: curve rows are passed over");
  c->add_flag("--json", o->json,
              "Print one JSON object on standard output: {\"diagnostics\": [...], \"errors\": N, \"warnings\": N}");
  c->add_flag("--Werror", o->avvisi_errori, "Make warnings errors (also written -Werror)");
  c->add_option("--max-diagnostics", o->massimo_per_id,
                "Show at most N diagnostics of one id, and count the rest (default 100; 0: show all)");
  c->footer(
      "Examples:\n"
      "  percorso check Valdora_linea.txt Valdora_Tarvo-.txt\n"
      "  percorso check --json -Werror linea.txt treno.txt --route Valdora --train Tarvo");
  return {c, [o](std::ostream& out, std::ostream& err) { return check(*o, out, err); }};
}

}  // namespace scenario
