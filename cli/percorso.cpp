#include "cli/aiuto.h"
#include "cli/comandi.h"
#include "cli/terminale.h"

#include "diagnostics/diagnostics.h"
#include "files/files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <ostream>

namespace scenario {

CLI::Option* opzione_percorso(CLI::App* c, const std::string& nome, std::filesystem::path& dove,
                              const std::string& descrizione) {
  return c->add_option_function<std::string>(nome, [&dove](const std::string& testo) { dove = da_utf8(testo); },
                                             descrizione);
}

CLI::Option* opzione_percorso(CLI::App* c, const std::string& nome, std::optional<std::filesystem::path>& dove,
                              const std::string& descrizione) {
  return c->add_option_function<std::string>(nome, [&dove](const std::string& testo) { dove = da_utf8(testo); },
                                             descrizione);
}

CLI::Option* opzione_percorsi(CLI::App* c, const std::string& nome, std::vector<std::filesystem::path>& dove,
                              const std::string& descrizione) {
  return c->add_option_function<std::vector<std::string>>(
      nome,
      [&dove](const std::vector<std::string>& testi) {
        dove.clear();
        for (const std::string& t : testi) dove.push_back(da_utf8(t));
      },
      descrizione);
}

int esegui_percorso(const std::vector<std::string>& argomenti, std::ostream& out, std::ostream& err) {
  CLI::App app{"Compile, check and inspect train-driving scenarios: the authoring tool of the scenario package.",
               "percorso"};
  app.set_version_flag("-V,--version", std::string("percorso 0.1.0"));
  app.require_subcommand(0, 1);
  // Options are `--name` on every system; on Windows the command line library would take any
  // argument that starts with `/` (a path under wine, `/?`) for an option of its own.
  app.allow_windows_style_options(false);
  app.formatter(std::make_shared<Aiuto>(larghezza_terminale()));

  const std::vector<Sottocomando> comandi{
      comando_check(app),
      comando_compile(app),
      comando_export(app),
      comando_dump(app),
      comando_render(app),
      comando_decompile(app),
      comando_explain(app),
      comando_documents(app),
      comando_package(app),
      comando_lsp(app),
  };

  // Set after the subcommands, which would otherwise take it over as their own.
  app.footer(
      "`percorso COMMAND --help` tells more about each command.\n\n"
      "Examples:\n"
      "  percorso export -o mia\n"
      "  percorso compile mia/Valdora_linea.txt mia/Valdora_Tarvo-.txt -o mia/out");

  std::vector<std::string> args(argomenti.rbegin(), argomenti.rend());
  if (!args.empty()) args.pop_back();  // the program name
  // `-Werror` is written as compilers write it, with one dash.
  for (std::string& a : args) {
    if (a == "-Werror") a = "--Werror";
  }
  try {
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    // --help and --version are "errors" that succeed: printed as asked.
    if (e.get_exit_code() == 0) return app.exit(e, out, err);
    errore_di_uso(app, e, argomenti, err);
    // `check` and `compile` print their one JSON object with --json, a command line they
    // cannot read included.
    const bool json = std::find(argomenti.begin(), argomenti.end(), "--json") != argomenti.end();
    const auto comando = std::find_if(argomenti.begin() + (argomenti.empty() ? 0 : 1), argomenti.end(),
                                      [](const std::string& a) { return a == "check" || a == "compile"; });
    if (json && comando != argomenti.end()) {
      nlohmann::json d = {{"severity", "error"}, {"id", nome_id(Id::bad_usage)}, {"code", nullptr}, {"file", ""},
                          {"line", 0},           {"column", 0},       {"end_column", 0}, {"message", e.what()},
                          {"notes", nlohmann::json::array()}};
      nlohmann::json j = {{"diagnostics", {d}}, {"errors", 1}, {"warnings", 0}};
      if (*comando == "compile") {
        j["code"] = nullptr;
        j["position"] = nullptr;
        j["report"] = nullptr;
        j["files"] = nlohmann::json::array();
      }
      out << j.dump() << "\n";
    }
    return 2;
  }
  for (const Sottocomando& c : comandi) {
    if (c.app->parsed()) return c.esegui(out, err);
  }
  out << app.help();
  return 0;
}

}  // namespace scenario
