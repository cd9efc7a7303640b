// The authoring tool `percorso`: a thin command line over the rooms that do the work. It
// compiles and checks an author's descriptions (compile/, diagnostics/), exports the embedded
// scenario (documents/), decodes the binary files for people (dump/), draws a scenario
// (render/), writes descriptions back from the binary files (decompile/) and explains an error
// from the reference embedded at build time. Each subcommand lives in its own file
// (cli/comando_*.cpp) and adds itself to the command line (cli/comandi.h); each one's --help
// ends with examples.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

// Runs the tool with its arguments (argv[0] first). Returns the exit status: 0 success,
// 1 the work found errors (a compile that ended with an error code, ...), 2 usage, input or
// output errors.
int esegui_percorso(const std::vector<std::string>& argomenti, std::ostream& out, std::ostream& err);

// The error reference (docs/errors.md), embedded at build time: one article per error code,
// numbered report and diagnostic id. An article starts at a line `### KEY` and runs to the
// next line that starts `## ` or `### `.
struct Articolo {
  std::string sezione;   // the `## ` heading above it: "Error codes", "Diagnostics: warnings", ...
  std::string chiave;    // "25", "1250", "unknown-keyword"
  std::string sommario;  // its first paragraph, on one line
  std::string testo;     // the whole article as printed: the key underlined, then its text without Markdown marks
};

// The articles in the order of the reference, and their keys alone.
[[nodiscard]] std::vector<Articolo> articoli_riferimento();
[[nodiscard]] std::vector<std::string> chiavi_riferimento();
// The bytes of docs/errors.md (generated at build time).
[[nodiscard]] std::string_view testo_riferimento_errori();

}  // namespace scenario
