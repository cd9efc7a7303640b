// `percorso lsp`: the language server, on standard input and output, for an editor to start.
// It shows the error reference this program embeds: each id's summary, and the address of the
// reference's entry where the installed (or source) copy of docs/errors.md is found.
#include <filesystem>
#include <iostream>
#include <map>

#include "cli/comandi.h"
#include "cli/terminale.h"
#include "files/files.h"
#include "lsp/lsp.h"

namespace scenario {
namespace {

// The reference beside the program: installed under share/doc (Linux) or in docs\ beside it
// (the Windows archive), or the source tree's docs/ for a program run from its build folder.
// Empty when none is there.
std::string indirizzo_riferimento() {
  const auto programma = questo_programma();
  if (!programma) return {};
  const std::filesystem::path cartella = programma->parent_path();
  std::error_code ec;
  for (const auto& candidato : {cartella / ".." / "share" / "doc" / "scenario" / "errors.md",
                                cartella / "docs" / "errors.md", cartella / ".." / ".." / "docs" / "errors.md"}) {
    if (std::filesystem::is_regular_file(candidato, ec)) {
      // file:///C:/... on Windows: the address's path starts with a slash on every system.
      std::string dove = std::filesystem::weakly_canonical(candidato, ec).generic_string();
      if (dove.empty() || dove.front() != '/') dove.insert(0, 1, '/');
      return "file://" + dove;
    }
  }
  return {};
}

int lsp(std::ostream& err) {
  // An editor that goes away closes the pipe: a write then fails, it does not end the process.
  scrittura_su_pipe_chiusa_come_errore();
  std::map<std::string, std::string, std::less<>> sommari;
  for (const Articolo& a : articoli_riferimento()) sommari.emplace(a.chiave, a.sommario);
  const std::string indirizzo = indirizzo_riferimento();
  RiferimentoLsp riferimento{
      [&sommari](std::string_view id) -> std::optional<std::string> {
        const auto it = sommari.find(id);
        return it == sommari.end() ? std::nullopt : std::optional<std::string>(it->second);
      },
      [&indirizzo](std::string_view id) { return indirizzo.empty() ? std::string() : indirizzo + "#" + std::string(id); }};
  // Messages go out on standard output, and nothing else does.
  return esegui_lsp(0, std::cout, err, riferimento);
}

}  // namespace

Sottocomando comando_lsp(CLI::App& percorso) {
  CLI::App* c = percorso.add_subcommand(
      "lsp",
      "Run the language server for an editor: the checks of `percorso check` as you type, hover on rows and "
      "fields, completion of section headers and row keywords, quick fixes, the outline and folding. It speaks "
      "the Language Server Protocol on standard input and output and is started by the editor (docs/editors.md "
      "sets up VS Code, Neovim, Helix, Kate and Emacs). Exit status: 0 after the editor's shutdown and exit, 1 "
      "otherwise.");
  c->footer(
      "Examples:\n"
      "  percorso lsp\n"
      "  percorso lsp 2>>percorso-lsp.log");
  return {c, [](std::ostream&, std::ostream& err) { return lsp(err); }};
}

}  // namespace scenario
