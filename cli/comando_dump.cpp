// `percorso dump`: the command line of the dump room (dump/dump.h).
#include <algorithm>
#include <memory>
#include <string>

#include "cli/comandi.h"
#include "dump/dump.h"

namespace scenario {

// Registers the subcommand. The choices live in a shared `Scelte` that the returned runner keeps
// alive, so they are still there when it runs after parsing. `--kind` is kept as a word and turned
// into a kind only then.
Sottocomando comando_dump(CLI::App& percorso) {
  struct Scelte {
    OpzioniDump opzioni;
    std::string genere;
  };
  auto s = std::make_shared<Scelte>();
  // `o` points into `*s`, which the runner's copy of `s` keeps alive, so the option bindings below
  // stay valid.
  OpzioniDump* o = &s->opzioni;
  CLI::App* c = percorso.add_subcommand(
      "dump",
      "Print a binary scenario file in words: a summary, then each record with its byte offset and every field "
      "with its name, value and meaning.");
  opzione_percorso(c, "FILE", o->file, "The file: *_linea.dat, *.sim or *.dat")->required();
  // Only these three words pass; when `--kind` is absent `genere` stays empty.
  c->add_option("--kind", s->genere, "Read the file as this kind instead of telling it from its name")
      ->check(CLI::IsMember({"linea", "simulazione", "treno"}));
  opzione_percorso(c, "--sim", o->simulazione,
                   "For a train data file: the simulation file that names its stations and signs (default: the "
                   ".sim file beside it)");
  c->add_flag("--all", o->tutte,
              "List every record: every cell, every entry, every listed metre, even when it holds nothing. By "
              "default a train data file lists the cells that hold a feature or a mark or where the speed, "
              "gradient, adhesion or hill type changes");
  c->add_option("--step", o->passo, "Metres between the listed points of a line data file (a whole number, 1 or more)")
      ->capture_default_str()
      ->check(CLI::Validator(
          [](const std::string& v) {
            // Accepts a non-empty run of digits with at least one non-zero digit, and returns an
            // empty string for success. So "0" and "00" are refused, "007" passes, and "-1" or
            // "1.5" fail the digit test.
            return std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }) && !v.empty() &&
                           v.find_first_not_of('0') != std::string::npos
                       ? std::string()
                       : "--step is " + v + ": expected a whole number of metres, 1 or more";
          },
          "METRES", "whole metres"));
  c->add_flag("--json", o->json, "Print one JSON object with the same content: file, kind, size, summary, records");
  c->footer(
      "The kind comes from the name: *_linea.dat is a line data file, *.sim a simulation file, any other *.dat "
      "a train data file. A train data file takes its station and sign names and its chainage from the "
      "simulation file of the same name beside it. Exit status 0, or 2 when the file cannot be read, is larger "
      "than any file of its kind, is empty or is not a file of its kind.\n\n"
      "Examples:\n"
      "  percorso dump out/Valdora_Tarvo.dat\n"
      "  percorso dump out/Valdora_Tarvo.sim --json");
  return {c, [s](std::ostream& out, std::ostream& err) {
            // Works on a copy, so the kind set here never changes the shared options.
            OpzioniDump o = s->opzioni;
            o.genere = genere_da_parola(s->genere);
            return dump(o, out, err);
          }};
}

}  // namespace scenario
