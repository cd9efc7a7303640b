// `percorso lsp`: the diagnostics after one keystroke in the line description, with its train
// description open too (an edit to the line refreshes both). Each iteration is the change
// message, the check of the pair and the two publications, as the server does them once the
// editor has been quiet for `attesa_analisi` (20 ms, not counted here).
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "documents/documents.h"
#include "linea_lunga.h"
#include "lsp/server.h"
#include "text/text.h"

namespace {

using json = nlohmann::json;

void modifica(benchmark::State& state, const std::string& linea, const std::string& treno) {
  const auto cartella = std::filesystem::temp_directory_path() / ("scenario-bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(cartella);
  const std::string uri_linea = "file://" + (cartella / "Valdora_linea.txt").string();
  const std::string uri_treno = "file://" + (cartella / "Valdora_Tarvo-.txt").string();
  std::ofstream(cartella / "Valdora_linea.txt", std::ios::binary) << linea;
  std::ofstream(cartella / "Valdora_Tarvo-.txt", std::ios::binary) << treno;

  std::ostringstream out, log;
  const scenario::RiferimentoLsp riferimento;
  scenario::Server server(out, log, riferimento);
  auto invia = [&](const json& m) { server.ricevi(m.dump()); };
  invia({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}});
  for (const auto& [uri, testo, lingua] : {std::tuple{uri_linea, linea, "scenario-linea"}, std::tuple{uri_treno, treno, "scenario-treno"}}) {
    invia({{"jsonrpc", "2.0"},
           {"method", "textDocument/didOpen"},
           {"params", {{"textDocument", {{"uri", uri}, {"languageId", lingua}, {"version", 1}, {"text", scenario::utf8_da_cp1252_intero(testo)}}}}}});
  }
  server.analizza();
  // A blank typed at the start of line 2 and taken away again, in turn.
  int versione = 1;
  for (auto _ : state) {
    ++versione;
    const bool togli = versione % 2 == 1;
    const json intervallo = {{"start", {{"line", 1}, {"character", 0}}}, {"end", {{"line", 1}, {"character", togli ? 1 : 0}}}};
    const json cambio = {{"range", intervallo}, {"text", togli ? "" : " "}};
    const json documento = {{"uri", uri_linea}, {"version", versione}};
    invia({{"jsonrpc", "2.0"},
           {"method", "textDocument/didChange"},
           {"params", {{"textDocument", documento}, {"contentChanges", json::array({cambio})}}}});
    server.analizza();
    out.str({});
  }
  std::filesystem::remove_all(cartella);
}

void BM_Lsp_ModificaScenarioIncorporato(benchmark::State& state) {
  modifica(state, scenario::testo_righe(scenario::righe_linea()), scenario::testo_righe(scenario::righe_treno()));
}
BENCHMARK(BM_Lsp_ModificaScenarioIncorporato)->Unit(benchmark::kMillisecond);

void BM_Lsp_ModificaLineaDiUnMilioneDiMetri(benchmark::State& state) {
  modifica(state, scenario::banco::linea_lunga(), "[generale]\r\nvelocita, 0, 100\r\naderenza, 0, 80\r\n[fine]\r\n\r\n");
}
BENCHMARK(BM_Lsp_ModificaLineaDiUnMilioneDiMetri)->Unit(benchmark::kMillisecond);

}  // namespace
