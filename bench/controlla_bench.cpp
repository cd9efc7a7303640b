// `percorso check` against many rows: 100,000 rows of each row kind, and two million lines of
// an unknown keyword. The checks stay linear in the rows and keep at most 100 diagnostics of
// one id, so each of these runs well under a second or two.
#include <benchmark/benchmark.h>

#include <string>

#include "diagnostics/diagnostics.h"
#include "reader/tipi_riga.h"

namespace {

const std::string treno_breve = "[generale]\r\nvelocita, 0, 100\r\naderenza, 0, 80\r\n";

std::string linea(const std::string& righe) {
  return "[generale]\r\nlunghezza percorso, 1000000\r\n[pendenze]\r\n" + righe + "[fine]\r\n";
}

// 100,000 rows of one kind, 10 m apart along a 1,000,000 m line (most of them clash: each is
// said or counted).
scenario::Descrizioni centomila(scenario::TipoRiga t) {
  const scenario::DescrizioneRiga& r = scenario::tipo_riga(t);
  std::string righe;
  for (int i = 0; i < 100000; ++i) {
    const std::string p = std::to_string(2000 + i * 10);
    switch (t) {
      case scenario::TipoRiga::montagna: righe += "montagna, " + p + ", " + std::to_string(2005 + i * 10) + ", 1\r\n"; break;
      case scenario::TipoRiga::indicatori: righe += std::string(r.scritta) + ", " + p + ", 100, 100, 100, 0, , , , 0\r\n"; break;
      case scenario::TipoRiga::cartello: righe += std::string(r.scritta) + ", " + p + ", (x)\r\n"; break;
      case scenario::TipoRiga::segnale: righe += std::string(r.scritta) + ", " + p + ", 2, 4, 1, 1, 0, 2, 2,1,1, 0\r\n"; break;
      case scenario::TipoRiga::rallentamento: righe += std::string(r.scritta) + ", " + p + ", 60, 500, 0, 1, 0\r\n"; break;
      case scenario::TipoRiga::stazione:
        righe += std::string(r.scritta) + ", " + std::to_string(1000 + i * 500) + ", 12, 400, 0,0,0, 0,0,0, 0,0,0, 0, 0,0,0, S\r\n";
        break;
      default: righe += std::string(r.scritta) + ", " + p + ", 1\r\n"; break;
    }
  }
  const bool del_treno = r.sezione == scenario::Sezione::treno;
  return {{"linea", del_treno ? linea("") : linea(righe), {}},
          {"treno", treno_breve + (del_treno ? righe : "") + "[fine]\r\n", {}}};
}

void BM_Controlla_CentomilaRighe(benchmark::State& state) {
  const auto t = static_cast<scenario::TipoRiga>(state.range(0));
  const scenario::Descrizioni d = centomila(t);
  state.SetLabel(std::string(scenario::tipo_riga(t).scritta));
  for (auto _ : state) {
    auto diagnostiche = scenario::controlla(d, {"Valdora", "Tarvo", 1});
    benchmark::DoNotOptimize(diagnostiche);
  }
}
BENCHMARK(BM_Controlla_CentomilaRighe)
    ->DenseRange(static_cast<int>(scenario::TipoRiga::pendenza), static_cast<int>(scenario::TipoRiga::stazione))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_Controlla_DueMilioniDiParoleIgnote(benchmark::State& state) {
  std::string righe;
  for (int i = 0; i < 2000000; ++i) righe += "pedenza, " + std::to_string(i) + ", 1\r\n";
  const scenario::Descrizioni d{{"linea", linea(righe), {}}, {"treno", treno_breve + "[fine]\r\n", {}}};
  for (auto _ : state) {
    auto diagnostiche = scenario::controlla(d, {"Valdora", "Tarvo", 1});
    benchmark::DoNotOptimize(diagnostiche);
  }
}
BENCHMARK(BM_Controlla_DueMilioniDiParoleIgnote)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
