// The subcommands of `percorso`, each added to the command line by one `comando_*` function
// in its own file. Inside the cli room only.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace scenario {

// A subcommand added to the command line, and what runs when it is chosen.
struct Sottocomando {
  CLI::App* app;
  std::function<int(std::ostream& out, std::ostream& err)> esegui;
};

// An option or argument that names a file or a folder: its text (UTF-8, as the command line
// gives it) made a path by `da_utf8` (files/files.h), so a name reaches the disk whole on
// Windows too, where a path from a plain string would be read in another code page.
CLI::Option* opzione_percorso(CLI::App* c, const std::string& nome, std::filesystem::path& dove,
                              const std::string& descrizione);
CLI::Option* opzione_percorso(CLI::App* c, const std::string& nome, std::optional<std::filesystem::path>& dove,
                              const std::string& descrizione);
CLI::Option* opzione_percorsi(CLI::App* c, const std::string& nome, std::vector<std::filesystem::path>& dove,
                              const std::string& descrizione);

Sottocomando comando_check(CLI::App& percorso);      // cli/comando_check.cpp
Sottocomando comando_compile(CLI::App& percorso);    // cli/comando_compile.cpp
Sottocomando comando_export(CLI::App& percorso);     // cli/comando_export.cpp
Sottocomando comando_dump(CLI::App& percorso);       // cli/comando_dump.cpp
Sottocomando comando_render(CLI::App& percorso);     // cli/comando_render.cpp
Sottocomando comando_decompile(CLI::App& percorso);  // cli/comando_decompile.cpp
Sottocomando comando_explain(CLI::App& percorso);    // cli/comando_explain.cpp
Sottocomando comando_documents(CLI::App& percorso);  // cli/comando_documents.cpp
Sottocomando comando_package(CLI::App& percorso);    // cli/comando_package.cpp
Sottocomando comando_lsp(CLI::App& percorso);        // cli/comando_lsp.cpp

}  // namespace scenario
