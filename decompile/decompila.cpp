// The decompiler: reads the route model back out of the three binary files and writes the
// rows that rebuild it. Each feature is recovered from the traces its store leaves (cell
// kinds and packed values, approach marks, entries of `voci`, the plan's heading changes); the
// completion pass's own points are told apart by compiling candidates and comparing; the pair
// is checked by compiling it as `percorso compile` would.
#include "decompile/decompile.h"

#include <limits>

#include "compile/compile.h"
#include "decompile/interno.h"
#include "model/completamento.h"
#include "output/output.h"
#include "reader/reader.h"

namespace scenario {

CompilatoInMemoria compila_in_memoria(const std::string& linea, const std::string& treno,
                                      const std::string& nome_percorso, const std::string& nome_treno,
                                      bool con_linea) {
  Modello m;
  m.nome_percorso = nome_percorso;
  m.nome_treno = nome_treno;
  Descrizioni d{{"linea", linea, {}}, {"treno", treno, {}}};
  CartellaInMemoria dove;
  const std::int32_t scrivi_linea = con_linea ? 1 : 0;
  const EsitoCompilazione esito = memorizza_percorso(m, scrivi_linea, d, dove);
  CompilatoInMemoria c;
  c.codice_errore = m.codice_errore;
  c.rapporto = esito.rapporto;
  c.senza_celle = esito.senza_celle;
  c.file = std::move(dove.file);
  return c;
}

namespace {

using namespace ricostruzione;

bool punto_del_passo(const Cella& c) { return c.tipo == tipo_cella::abbattimento && c.valore1 == valore_punto; }

// The points of value 180 that need a row of their own. The descriptions without such rows
// are read once; the completion pass then runs on copies of those cells with a set of cells
// already holding a point (what a row there does), and the set grows one cell at a time: for
// the first cell where the pass's points differ from the files', the cell whose row moves that
// first difference furthest (a missing point, or a point the pass placed nearby that stood
// there already in the original and so pushed the pass elsewhere).
std::set<std::int64_t> punti_espliciti(const Bersaglio& b, const Treno& t, const std::string& linea, bool con_linea) {
  std::set<std::int64_t> espliciti;
  if (t.punti_del_passo.empty()) return espliciti;
  Modello base;
  base.nome_percorso = b.voci[voce_testata_percorso].nome;
  base.nome_treno = b.voci[voce_testata_treno].nome;
  base.scrivi_linea = con_linea ? 1 : 0;
  azzera_voci(base);
  Descrizioni d{{"linea", linea, {}}, {"treno", testo_treno(t, {}), {}}};
  (void)memorizza_dati(base, d);
  if (base.celle.size() != b.celle.size()) return espliciti;

  const std::set<std::int64_t> punti(t.punti_del_passo.begin(), t.punti_del_passo.end());
  // Cells where the pass's points differ from the files', in order.
  auto differenze = [&](const std::set<std::int64_t>& insieme) {
    Modello m;
    m.ultima_cella = base.ultima_cella;
    m.celle = base.celle;
    for (std::int64_t i : insieme) {
      Cella& c = m.celle[static_cast<std::size_t>(i)];
      c.tipo = tipo_cella::abbattimento;
      c.valore1 = valore_punto;
    }
    completa_celle(m);
    std::vector<std::int64_t> diverse;
    for (std::size_t i = 0; i < m.celle.size(); ++i) {
      const Cella& o = m.celle[i];
      const Cella& a = b.celle[i];
      const bool punto = o.tipo == tipo_cella::abbattimento || a.tipo == tipo_cella::abbattimento;
      if (punto && (o.tipo != a.tipo || o.valore1 != a.valore1)) diverse.push_back(static_cast<std::int64_t>(i));
    }
    return diverse;
  };
  auto voto = [](const std::vector<std::int64_t>& diverse) {
    const std::int64_t prima = diverse.empty() ? std::numeric_limits<std::int64_t>::max() : diverse.front();
    return std::pair{prima, -static_cast<std::int64_t>(diverse.size())};
  };
  // A row can put a point only in a cell that is free when it is read, at a position the
  // range test lets through.
  auto possibile = [&](std::int64_t i) {
    return punti.count(i) != 0 && espliciti.count(i) == 0 && libera(base.celle[static_cast<std::size_t>(i)]) &&
           i * metri_cella <= b.ultima_posizione();
  };

  std::vector<std::int64_t> diverse = differenze(espliciti);
  // Each step costs some 20 runs of the pass; a foreign file full of points stops here and
  // the final check reports what is left.
  constexpr std::size_t passi_massimi = 1000;
  while (!diverse.empty() && espliciti.size() < passi_massimi) {
    const std::int64_t x = diverse.front();
    std::optional<std::int64_t> migliore;
    auto meglio = voto(diverse);
    for (std::int64_t y = x + 2; y >= x - 20; --y) {
      if (y < 0 || y >= static_cast<std::int64_t>(b.celle.size()) || !possibile(y)) continue;
      if (y != x && !punto_del_passo(b.c(y))) continue;
      auto prova = espliciti;
      prova.insert(y);
      const auto v = voto(differenze(prova));
      if (v > meglio) {
        meglio = v;
        migliore = y;
      }
    }
    if (!migliore) break;
    espliciti.insert(*migliore);
    diverse = differenze(espliciti);
  }
  return espliciti;
}

// Where two train data files differ, cell by cell, in words (at most `quante`).
std::vector<std::string> differenze_celle(const std::vector<Cella>& attese, const std::vector<Cella>& ottenute,
                                          std::size_t quante) {
  std::vector<std::string> d;
  if (attese.size() != ottenute.size()) {
    d.push_back("the train data file has " + std::to_string(ottenute.size()) + " cells instead of " +
                std::to_string(attese.size()));
    return d;
  }
  for (std::size_t i = 0; i < attese.size() && d.size() < quante; ++i) {
    const Cella& a = attese[i];
    const Cella& o = ottenute[i];
    auto campo = [&](const char* nome, std::int64_t x, std::int64_t y) {
      if (x != y && d.size() < quante) {
        d.push_back("cell " + std::to_string(i) + " (" + std::to_string(i * metri_cella) + " m): " + nome + " " +
                    std::to_string(y) + " instead of " + std::to_string(x));
      }
    };
    campo("tipo", a.tipo, o.tipo);
    campo("valore1", a.valore1, o.valore1);
    campo("valore2", a.valore2, o.valore2);
    campo("valore3", a.valore3, o.valore3);
    campo("valore4", a.valore4, o.valore4);
    campo("tempo_segnale", a.tempo_segnale, o.tempo_segnale);
    campo("preavviso", a.preavviso, o.preavviso);
    campo("tipo_montagna", a.tipo_montagna, o.tipo_montagna);
    campo("velocita", a.velocita, o.velocita);
    campo("pendenza", a.pendenza, o.pendenza);
    campo("aderenza", a.aderenza, o.aderenza);
  }
  return d;
}

std::vector<std::string> differenze_voci(const std::array<Voce, numero_voci>& attese,
                                         const std::array<Voce, numero_voci>& ottenute) {
  std::vector<std::string> d;
  for (std::size_t i = 0; i < attese.size(); ++i) {
    if (!uguali(attese[i], ottenute[i])) d.push_back("entry " + std::to_string(i) + " of the simulation file differs");
  }
  return d;
}

// The final check: the pair compiled as `percorso compile` would, every file compared.
void verifica(const FileBinari& f, Decompilato& d) {
  const std::string nome_treno_file = nome_file_treno(d.nome_percorso, d.nome_treno);
  const std::string nome_sim = nome_file_simulazione(d.nome_percorso, d.nome_treno);
  const auto finale = compila_in_memoria(d.linea, d.treno, d.nome_percorso, d.nome_treno, f.linea.has_value());
  d.codice_errore = finale.codice_errore;
  auto confronta = [&](const std::string& nome, const std::string& atteso) {
    const auto it = finale.file.find(nome);
    if (it == finale.file.end()) {
      d.differenze.push_back(nome + " is not written");
      return;
    }
    if (it->second == atteso) return;
    if (nome == nome_treno_file) {
      const auto attese = decodifica_treno(atteso);
      const auto ottenute = decodifica_treno(it->second);
      if (attese && ottenute) {
        auto diff = differenze_celle(*attese, *ottenute, 12);
        d.differenze.insert(d.differenze.end(), diff.begin(), diff.end());
        return;
      }
    } else if (nome == nome_sim) {
      const auto attese = decodifica_simulazione(atteso);
      const auto ottenute = decodifica_simulazione(it->second);
      if (attese && ottenute) {
        auto diff = differenze_voci(*attese, *ottenute);
        d.differenze.insert(d.differenze.end(), diff.begin(), diff.end());
        return;
      }
    }
    d.differenze.push_back(nome + " differs");
  };
  if (f.linea) confronta(nome_file_linea(d.nome_percorso), *f.linea);
  confronta(nome_sim, f.simulazione);
  confronta(nome_treno_file, f.treno);
  if (finale.rapporto != 0) d.differenze.push_back("the compile stops with report " + std::to_string(finale.rapporto));
  d.identico = d.differenze.empty();
}

}  // namespace

EsitoDecompila decompila(const FileBinari& f) {
  EsitoDecompila esito;
  Bersaglio b;
  if (auto perche = leggi_bersaglio(f, b)) {
    esito.rifiuto = *perche;
    return esito;
  }
  Decompilato d;
  Note note(d.deduzioni);
  Linea linea;
  if (auto perche = ricostruisci_linea(b, note, linea)) {
    esito.rifiuto = *perche;
    return esito;
  }
  Treno treno;
  ricostruisci_treno(b, linea.fine == Fine::completa, note, treno);
  d.nome_percorso = b.voci[voce_testata_percorso].nome;
  d.nome_treno = b.voci[voce_testata_treno].nome;
  d.linea = testo(false, linea.scritto);
  d.fermata = linea.fine != Fine::completa ? linea.perche_fine : treno.perche_fine;

  const std::set<std::int64_t> espliciti = punti_espliciti(b, treno, d.linea, f.linea.has_value());
  for (std::int64_t i : espliciti) {
    note.ipotesi("speed-cap points the completion pass does not place by itself, written as abbattimento rows",
                 i * metri_cella);
  }
  note.conta(TipoRiga::abbattimento, static_cast<std::int64_t>(espliciti.size()));
  d.treno = testo_treno(treno, espliciti);
  verifica(f, d);
  esito.risultato = std::move(d);
  return esito;
}

}  // namespace scenario
