// `percorso decompile`: descriptions back from the binary files that compile to the same bytes,
// on the embedded scenario and on generated ones; damaged and foreign files refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <random>
#include <span>

#include "aiuti.h"
#include "documents/documents.h"
#include "generatore_scenari.h"
#include "model/modello.h"
#include "output/codifica.h"
#include "output/output.h"
#include "decompile/decompile.h"

namespace scenario {
namespace {

using prova::percorso;

// The three files of a compile, as the decompiler takes them.
FileBinari binari(const CompilatoInMemoria& c, const std::string& percorso, const std::string& treno, bool con_linea) {
  FileBinari f;
  if (con_linea) f.linea = c.file.at(nome_file_linea(percorso));
  f.simulazione = c.file.at(nome_file_simulazione(percorso, treno));
  f.treno = c.file.at(nome_file_treno(percorso, treno));
  return f;
}

// Compiles the decompiled pair and compares every file with the input, byte for byte.
void ritorna_uguale(const FileBinari& f, const Decompilato& d, const std::string& quale) {
  const auto c = compila_in_memoria(d.linea, d.treno, d.nome_percorso, d.nome_treno, f.linea.has_value());
  ASSERT_EQ(c.rapporto, 0) << quale;
  if (f.linea) EXPECT_TRUE(c.file.at(nome_file_linea(d.nome_percorso)) == *f.linea) << quale << ": line data file";
  EXPECT_TRUE(c.file.at(nome_file_simulazione(d.nome_percorso, d.nome_treno)) == f.simulazione)
      << quale << ": simulation file";
  EXPECT_TRUE(c.file.at(nome_file_treno(d.nome_percorso, d.nome_treno)) == f.treno) << quale << ": train data file";
}

TEST(Decompila, TheEmbeddedScenarioComesBackToTheSameBytesAndTheSameTrainDescription) {
  const std::string linea = testo_righe(righe_linea()), treno = testo_righe(righe_treno());
  const auto c = compila_in_memoria(linea, treno, "Valdora", "Tarvo", true);
  ASSERT_EQ(c.codice_errore, 0);
  const FileBinari f = binari(c, "Valdora", "Tarvo", true);
  const auto esito = decompila(f);
  ASSERT_TRUE(esito.risultato) << esito.rifiuto;
  const Decompilato& d = *esito.risultato;
  EXPECT_TRUE(d.identico) << (d.differenze.empty() ? "" : d.differenze.front());
  ritorna_uguale(f, d, "embedded");
  EXPECT_EQ(d.nome_percorso, "Valdora");
  EXPECT_EQ(d.nome_treno, "Tarvo");
  // Every train row leaves its trace: the exported description comes back byte for byte.
  EXPECT_EQ(d.treno, treno);
  // The line differs only where rows left no trace: the stray "5" of "-4,5" and gradient rows
  // that repeat the gradient in force.
  EXPECT_EQ(d.deduzioni.righe.at(TipoRiga::curva), 100);
  EXPECT_EQ(d.deduzioni.righe.at(TipoRiga::pendenza), 154);
  EXPECT_NE(d.linea.find("\r\npendenza,  1250,   -4\r\n"), std::string::npos);
  EXPECT_EQ(d.linea.substr(0, 200), linea.substr(0, 200));
}

TEST(Decompila, WithoutTheLineDataFileTheOtherTwoComeBackAndTheCurvesAreSaidToBeLost) {
  const auto c = compila_in_memoria(testo_righe(righe_linea()), testo_righe(righe_treno()), "Valdora", "Tarvo", false);
  const FileBinari f = binari(c, "Valdora", "Tarvo", false);
  const auto esito = decompila(f);
  ASSERT_TRUE(esito.risultato) << esito.rifiuto;
  EXPECT_TRUE(esito.risultato->identico);
  EXPECT_TRUE(esito.risultato->deduzioni.senza_curve);
  EXPECT_EQ(esito.risultato->linea.find("curva"), std::string::npos);
  ritorna_uguale(f, *esito.risultato, "no line data");
}

// --- the classes of files the compile step writes -------------------------------------------------

// A small line and train (descriptions as an author writes them), with rows added per case.
std::string linea_di(const std::string& generale, const std::string& righe) {
  return "[generale]\r\nlunghezza percorso, 8000\r\nprogressiva chilometrica uno, 0, 12000, 0\r\n" + generale +
         "ripetizione segnali 4 codici, 500, 7500\r\n[curve]\r\ncurvas3, 1200, 400\r\n[pendenze]\r\n"
         "pendenza, 0, 0\r\npendenza, 1000, 6\r\n" + righe + "[fine]\r\n";
}
std::string treno_di(const std::string& righe) {
  return "[generale]\r\nnumero vetture, 6\r\norologio, 7, 30, 0\r\n[aderenze]\r\naderenza, 0, 70\r\n"
         "[vel_limite]\r\nvelocita, 0, 30\r\nvelocita, 600, 130\r\n" + righe + "[fine]\r\n\r\n";
}

// Stations 1 .. n every 1000 m from 1000 m, the last one's stop cell where `ultima` says.
std::string stazioni(int n) {
  std::string t;
  for (int k = 1; k <= n; ++k) {
    t += "stazione, " + std::to_string(k * 1000) + ", 2, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 30, 0, S" + std::to_string(k) +
         "\r\n";
  }
  return t;
}

// Each class of files the issue of the round trip named, and the others the decompiler reads
// back, from a description pair that makes one: the files come back byte for byte, with and
// without the plan of the line, and the decompiler says what it recovered.
TEST(Decompila, EachClassOfFilesTheCompileStepWritesComesBack) {
  struct Caso {
    const char* nome;
    std::string linea, treno;
    std::string percorso = "Valdora", treno_nome = "Tarvo";
    const char* detto = "";  // words of the inferred list, or of the stop, the case must show
  };
  auto cartelli = [](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += "cartello_indicatore, " + std::to_string(100 + 50 * i) + ", (Km)\r\n";
    return t;
  };
  const Caso casi[] = {
      {"signal codes 3 x sx + dx of 10 and 11, their marks standing or written over by a later signal",
       linea_di("", ""),
       treno_di("[segnali]\r\nsegnale, 2000, 3, 1, 2, 3, 4, 1, 5, 6, 7, 0\r\nsegnale, 3000, 3, 0, 0, 0, 0, 2, 0, 0, 0, 0\r\n"
                "segnale, 4000, 3, 9, 9, 9, 2, 2, 9, 9, 9, 0\r\nsegnale, 4100, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0\r\n"),
       "Valdora", "Tarvo", "carried into rapp"},
      {"a sign under a station's stop cell, its text in entry 80", linea_di("", "[indicazioni]\r\ncartello_indicatore, 1100, (Km 1)\r\n"),
       treno_di("[stazioni]\r\n" + stazioni(1)), "Valdora", "Tarvo", "station stop cell took"},
      {"stations meeting the sign entries (74 signs, 5 stations, the last one stopping the reading)",
       linea_di("", "[indicazioni]\r\n" + cartelli(74)), treno_di("[stazioni]\r\n" + stazioni(6)), "Valdora", "Tarvo",
       "station 5"},
      {"a general block stopped by a repetition row naming no code count: chainage as read",
       "[generale]\r\nlunghezza percorso, 8000\r\nprogressiva chilometrica uno, 100, 5, 1\r\n"
       "progressiva chilometrica due, 500, 7, 0\r\nripetizione segnali codici, 500, 7500\r\n[fine]\r\n",
       treno_di(""), "Valdora", "Tarvo", "general block"},
      {"a length row refused after it was stored", "[generale]\r\nlunghezza percorso, 8000\r\nlunghezza percorso, 2000000\r\n[fine]\r\n",
       treno_di(""), "Valdora", "Tarvo", "length row refused"},
      {"empty route and train names", linea_di("", ""), treno_di(""), "", "", ""},
      {"a curve row with no class stops the line's reading: the plan ends early", linea_di("", "curvad, 3000, 100\r\n"),
       treno_di(""), "Valdora", "Tarvo", ""},
      {"an 81st sign", linea_di("", "[indicazioni]\r\n" + cartelli(81)), treno_di(""),
       "Valdora", "Tarvo", "81st sign"},
      {"a station row with a field that cannot be read",
       linea_di("", ""), treno_di("[stazioni]\r\nstazione, 1000, 2, 400, 1, 2, 0, 7, x\r\n"), "Valdora", "Tarvo",
       "could not be read"},
      {"a signal whose approach marks reach before cell 0", linea_di("", ""),
       treno_di("[segnali]\r\nsegnale, 5000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\r\nsegnale, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\r\n"),
       "Valdora", "Tarvo", "before the first cell"},
      {"hill sections over one another, with marks", linea_di("", "[montagne]\r\nmontagna, 1000, 4000, 12\r\n"
                                                                  "montagna, 2000, 2500, 5\r\nmontagna, 2600, 3000, 13\r\n"),
       treno_di(""), "Valdora", "Tarvo", ""},
      {"a station read after a slowdown, its stop cell over the fourth pre-warning step", linea_di("", ""),
       treno_di("[rallentamenti]\r\nrallentamento, 5150, 65, 1000, 0, 1, 9\r\n[segnali]\r\n"
                "stazione, 3350, 4, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 30, 0, S1\r\n"),
       "Valdora", "Tarvo", "stop cells over pre-warning steps"},
      {"a station read after a slowdown, its stop cell over the warning point",
       linea_di("", ""),
       treno_di("[rallentamenti]\r\nrallentamento, 5150, 65, 1000, 0, 1, 9\r\n[segnali]\r\n"
                "stazione, 3550, 4, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 30, 0, S1\r\n"),
       "Valdora", "Tarvo", "stop cells over pre-warning steps or warning points"},
      {"slowdowns 25 m past a multiple of 50, of negative length, with a step value of 65536", linea_di("", ""),
       treno_di("[rallentamenti]\r\nrallentamento, 4025, 60, 500, 0, 1, 0\r\nrallentamento, 6000, 60, -1200, 2, 0, 5\r\n"
                "rallentamento, 2500, 150, 400, 0, 1, 65536\r\n"),
       "Valdora", "Tarvo", "one cell further back"},
  };
  for (const Caso& caso : casi) {
    for (const bool con_linea : {true, false}) {
      const std::string quale = std::string(caso.nome) + (con_linea ? "" : ", no line data");
      const auto c = compila_in_memoria(caso.linea, caso.treno, caso.percorso, caso.treno_nome, con_linea);
      ASSERT_EQ(c.rapporto, 0) << quale;
      const FileBinari f = binari(c, caso.percorso, caso.treno_nome, con_linea);
      const auto esito = decompila(f);
      ASSERT_TRUE(esito.risultato) << quale << ": " << esito.rifiuto;
      const Decompilato& d = *esito.risultato;
      EXPECT_TRUE(d.identico) << quale << ": " << (d.differenze.empty() ? "" : d.differenze.front()) << "\n" << d.treno;
      std::string detto = d.fermata;
      for (const auto& [ipotesi, posizioni] : d.deduzioni.ipotesi) detto += ipotesi + "\n";
      EXPECT_NE(detto.find(caso.detto), std::string::npos) << quale << ": " << detto;
    }
  }
}

// How many generated scenarios to run: at least 200; the sanitizer build may set fewer
// through SCENARIO_GIRI_DECOMPILA.
int giri() {
  if (const char* v = std::getenv("SCENARIO_GIRI_DECOMPILA")) return std::max(1, std::atoi(v));
  return 240;
}

TEST(Decompila, GeneratedScenariosComeBackToTheSameBytes) {
  std::map<TipoRiga, std::int64_t> righe;
  std::int64_t abbattimenti_espliciti = 0;
  for (int seme = 1; seme <= giri(); ++seme) {
    prova::GeneratoreScenari g(static_cast<std::uint64_t>(seme));
    const auto s = g.genera();
    const std::string quale = "seed " + std::to_string(seme);
    const auto c = compila_in_memoria(s.linea, s.treno, s.nome_percorso, s.nome_treno, true);
    ASSERT_EQ(c.rapporto, 0) << quale;
    ASSERT_TRUE(c.codice_errore == 0 || (c.codice_errore >= 11 && c.codice_errore <= 13))
        << quale << ": the generator wrote a description with error code " << c.codice_errore;
    const FileBinari f = binari(c, s.nome_percorso, s.nome_treno, true);
    const auto esito = decompila(f);
    ASSERT_TRUE(esito.risultato) << quale << ": " << esito.rifiuto;
    const Decompilato& d = *esito.risultato;
    EXPECT_TRUE(d.identico) << quale << ": " << (d.differenze.empty() ? "" : d.differenze.front()) << "\n"
                            << s.linea << s.treno;
    ritorna_uguale(f, d, quale);
    if (::testing::Test::HasFailure()) return;
    for (const auto& [tipo, n] : d.deduzioni.righe) righe[tipo] += n;
    for (const auto& [tipo, posizioni] : d.deduzioni.ipotesi) {
      const auto n = static_cast<std::int64_t>(posizioni.size());
      if (tipo.find("abbattimento") != std::string::npos) abbattimenti_espliciti += n;
    }
  }
  // The generator reached every kind of row, and the cases that need a choice.
  for (TipoRiga tipo : {TipoRiga::curva, TipoRiga::pendenza, TipoRiga::montagna, TipoRiga::indicatori,
                        TipoRiga::cartello, TipoRiga::stazione, TipoRiga::rallentamento, TipoRiga::segnale,
                        TipoRiga::abbattimento, TipoRiga::velocita, TipoRiga::aderenza}) {
    EXPECT_GT(righe[tipo], 0) << tipo_riga(tipo).scritta;
  }
  if (giri() >= 200) {
    EXPECT_GT(abbattimenti_espliciti, 0);
  }
}

// How many scenarios of the whole ranges to run: 2,000, each compiled with and without the
// plan; the sanitizer build sets SCENARIO_GIRI_DECOMPILA and runs three times that many.
int giri_interi() {
  if (const char* v = std::getenv("SCENARIO_GIRI_DECOMPILA")) return 3 * std::max(1, std::atoi(v));
  return 2000;
}

// The classes of files the round trip was first seen to fail on, and the others worth counting,
// as a compiled set shows them.
std::vector<std::string> classi_di(const prova::ScenarioGenerato& s, bool con_linea, const Decompilato& d) {
  std::vector<std::string> classi;
  auto righe = [&](TipoRiga t) {
    const auto it = d.deduzioni.righe.find(t);
    return it == d.deduzioni.righe.end() ? std::int64_t{0} : it->second;
  };
  if (d.deduzioni.ipotesi.count("signals whose code 3 x sx + dx carried into rapp, written with the code their marks tell")) {
    classi.push_back("signal codes that overflowed their digit, told by the marks");
  }
  if (righe(TipoRiga::stazione) + righe(TipoRiga::cartello) >= 74) {
    classi.push_back("signs and stations meeting in the entry table (74 or more of them)");
  }
  if (d.deduzioni.ipotesi.count("station rows after slowdown rows, their stop cells over slowdown starts") ||
      d.deduzioni.ipotesi.count(
          "station rows after slowdown rows, their stop cells over pre-warning steps or warning points")) {
    classi.push_back("a station stop over a slowdown's start, warning point or step");
  }
  if (d.deduzioni.ipotesi.count("signals a station stop cell was written over, told by their approach marks (their s1 "
                                "and d1 lost, written as 0), the station row after them")) {
    classi.push_back("a station stop over a signal, told by its marks");
  }
  if (!con_linea) classi.push_back("no line data file (chainage in entries 81 and 82)");
  if (con_linea && d.fermata.find("line description") != std::string::npos) {
    classi.push_back("a plan of the line that ends early (the reading stopped in the line description)");
  }
  if (!d.fermata.empty()) classi.push_back("a reading stopped at a row (the compile ends with an error code)");
  if (s.nome_percorso.empty() || s.nome_treno.empty()) classi.push_back("an empty route or train name");
  if ((s.linea + s.treno).find('"') != std::string::npos) classi.push_back("quoted sign or station texts");
  return classi;
}

// Over the whole ranges (values that wrap, overlapping and clashing features, rows that stop
// the reading, odd names), every set of files the compile step writes comes back byte for
// byte, or the decompiler names the documented class of its files. Printed: the outcomes, the
// sets of each class and how many of them came back, and how many sets needed each inference.
TEST(Decompila, GeneratedScenariosOverTheWholeRangesComeBackOrNameTheirClass) {
  std::map<std::string, std::int64_t> esiti, ipotesi;
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> classi;  // sets, of which back byte for byte
  std::map<std::string, int> primo_seme;
  const std::string riferimento = prova::leggi_file(SOURCE_DIR "/docs/decompile.md");
  for (int seme = 1; seme <= giri_interi(); ++seme) {
    const auto s = prova::GeneratoreIntero(static_cast<std::uint64_t>(seme)).genera();
    for (const bool con_linea : {true, false}) {
      const std::string quale = "seed " + std::to_string(seme) + (con_linea ? "" : ", no line data");
      const auto c = compila_in_memoria(s.linea, s.treno, s.nome_percorso, s.nome_treno, con_linea);
      if (c.rapporto != 0 || c.senza_celle) {
        ++esiti["no files written (a numbered report, or no cells)"];
        continue;
      }
      const FileBinari f = binari(c, s.nome_percorso, s.nome_treno, con_linea);
      const auto esito = decompila(f);
      ASSERT_TRUE(esito.risultato) << quale << ": refused: " << esito.rifiuto;
      const Decompilato& d = *esito.risultato;
      for (const std::string& classe : classi_di(s, con_linea, d)) {
        ++classi[classe].first;
        if (d.identico) ++classi[classe].second;
      }
      for (const auto& [tipo, posizioni] : d.deduzioni.ipotesi) ++ipotesi[tipo];
      if (d.identico) {
        ritorna_uguale(f, d, quale);
        ++esiti[d.fermata.empty() ? "byte for byte" : "byte for byte, the reading stopped at a row"];
        continue;
      }
      ASSERT_FALSE(d.deduzioni.limiti.empty()) << quale << ": differs with no class: " << d.differenze.front()
                                               << "\n" << s.linea << s.treno;
      for (const std::string& classe : d.deduzioni.limiti) {
        EXPECT_NE(riferimento.find(classe), std::string::npos) << quale << ": undocumented class: " << classe;
        ++esiti["exit 1: " + classe];
        primo_seme.emplace(classe, seme);
      }
    }
    if (::testing::Test::HasFailure()) return;
  }
  std::cout << "  " << giri_interi() << " scenarios, each compiled with and without the line data file:\n";
  for (const auto& [esito, quante] : esiti) {
    std::cout << "  " << quante << "  " << esito;
    if (const auto it = primo_seme.find(esito.substr(std::min<std::size_t>(esito.size(), 8))); it != primo_seme.end()) {
      std::cout << " (first at seed " << it->second << ")";
    }
    std::cout << "\n";
  }
  std::cout << "  by class: sets, of which came back byte for byte\n";
  for (const auto& [classe, n] : classi) std::cout << "  " << n.first << "  " << n.second << "  " << classe << "\n";
  std::cout << "  sets that needed each inference\n";
  for (const auto& [tipo, n] : ipotesi) std::cout << "  " << n << "  " << tipo << "\n";
}

// --- damaged and foreign files -----------------------------------------------------------------

class DecompilaRifiuti : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto c = compila_in_memoria(testo_righe(righe_linea()), testo_righe(righe_treno()), "Valdora", "Tarvo", true);
    f = binari(c, "Valdora", "Tarvo", true);
  }
  FileBinari f;
};

TEST_F(DecompilaRifiuti, DamagedOrInconsistentFilesAreRefusedWithTheirReason) {
  struct Caso {
    const char* nome;
    void (*guasta)(FileBinari&);
    const char* motivo;
  };
  const Caso casi[] = {
      {"simulation file cut short", [](FileBinari& x) { x.simulazione.pop_back(); }, "87 whole entries"},
      {"simulation file with a byte more", [](FileBinari& x) { x.simulazione.push_back('\0'); }, "87 whole entries"},
      {"train data file not whole cells", [](FileBinari& x) { x.treno.pop_back(); }, "15-byte cells"},
      {"train data file one cell short", [](FileBinari& x) { x.treno.resize(x.treno.size() - 15); }, "cells, but"},
      {"train data file of one cell", [](FileBinari& x) { x.treno.resize(15); }, "fewer than two"},
      {"line data file one metre short", [](FileBinari& x) { x.linea->resize(x.linea->size() - 4); }, "metres"},
      {"line data file with a bad tag", [](FileBinari& x) { (*x.linea)[0] = 7; }, "tagged plan values"},
      {"header mark missing", [](FileBinari& x) { x.treno[16] = 0; }, "header marks"},
      {"scenario code of other names", [](FileBinari& x) { x.treno[18] ^= 1; }, "scenario codes"},
      {"a plan metre moved", [](FileBinari& x) { (*x.linea)[4 + 4 + 2 + 500 * 10] ^= 1; }, "follows from no curve class"},
      {"a line length of other cells",
       [](FileBinari& x) {
         // Entry 84's fine_zona: entries 0..83 hold names, so find it by decoding.
         auto voci = *decodifica_simulazione(x.simulazione);
         voci[84].fine_zona = 5000;
         x.simulazione = file_simulazione(voci);
       },
       "a line of 5000 m has"},
  };
  for (const Caso& caso : casi) {
    FileBinari guasto = f;
    caso.guasta(guasto);
    const auto esito = decompila(guasto);
    EXPECT_FALSE(esito.risultato) << caso.nome;
    EXPECT_NE(esito.rifiuto.find(caso.motivo), std::string::npos) << caso.nome << ": " << esito.rifiuto;
  }
}

TEST_F(DecompilaRifiuti, RandomDamageIsRefusedOrDecompiledNeverACrash) {
  std::mt19937_64 caso(2026);
  for (int giro = 0; giro < 36; ++giro) {
    FileBinari guasto = f;
    std::string& bersaglio = giro % 3 == 0 ? guasto.simulazione : giro % 3 == 1 ? guasto.treno : *guasto.linea;
    for (int k = 0; k < 1 + giro % 3; ++k) {
      bersaglio[static_cast<std::size_t>(caso() % bersaglio.size())] = static_cast<char>(caso() % 256);
    }
    const auto esito = decompila(guasto);
    EXPECT_TRUE(esito.risultato.has_value() != !esito.rifiuto.empty()) << "round " << giro;
  }
}

// --- the command ------------------------------------------------------------------------------

class PercorsoDecompile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(percorso({"export", "-o", (dir / "src").string()}).stato, 0);
    compila_in({});
  }
  void compila_in(std::vector<std::string> extra, const std::string& dove = "bin") {
    std::vector<std::string> a{"compile", (dir / "src/Valdora_linea.txt").string(),
                               (dir / "src/Valdora_Tarvo-.txt").string(), "-o", (dir / dove).string()};
    a.insert(a.end(), extra.begin(), extra.end());
    ASSERT_EQ(percorso(a).stato, 0);
  }
  prova::CartellaTemporanea dir;
};

TEST_F(PercorsoDecompile, AFolderGivesTheTwoDescriptionsThatCompileBackToTheSameFiles) {
  const auto u = percorso({"decompile", (dir / "bin").string(), "-o", (dir / "dec").string()});
  ASSERT_EQ(u.stato, 0) << u.err;
  EXPECT_EQ(prova::elenco(dir / "dec"), (std::vector<std::string>{"Valdora_Tarvo-.txt", "Valdora_linea.txt"}));
  EXPECT_NE(u.err.find("rows written:"), std::string::npos) << u.err;
  EXPECT_NE(u.err.find("station option 4"), std::string::npos) << u.err;
  EXPECT_NE(u.err.find("round trip checked"), std::string::npos) << u.err;
  ASSERT_EQ(percorso({"compile", (dir / "dec/Valdora_linea.txt").string(), (dir / "dec/Valdora_Tarvo-.txt").string(),
                      "-o", (dir / "again").string()})
                .stato,
            0);
  for (const char* nome : {"Valdora_linea.dat", "Valdora_Tarvo.sim", "Valdora_Tarvo.dat"}) {
    EXPECT_TRUE(prova::leggi_file(dir / "bin" / nome) == prova::leggi_file(dir / "again" / nome)) << nome;
  }
}

TEST_F(PercorsoDecompile, TheFilesNamedOneByOneOrByRouteAndTrainGiveTheSame) {
  const auto b = [&](const char* n) { return (dir / "bin" / n).string(); };
  const auto u = percorso({"decompile", b("Valdora_Tarvo.dat"), b("Valdora_linea.dat"), b("Valdora_Tarvo.sim"), "-o",
                           (dir / "uno").string()});
  ASSERT_EQ(u.stato, 0) << u.err;
  const auto v = percorso({"decompile", (dir / "bin").string(), "--route", "Valdora", "--train", "Tarvo", "-o",
                           (dir / "due").string()});
  ASSERT_EQ(v.stato, 0) << v.err;
  EXPECT_EQ(prova::leggi_file(dir / "uno/Valdora_linea.txt"), prova::leggi_file(dir / "due/Valdora_linea.txt"));
  const auto w = percorso({"decompile", (dir / "bin").string(), "--route", "Valdora", "--train", "Altro"});
  EXPECT_EQ(w.stato, 2);
  EXPECT_NE(w.err.find("Valdora_Altro.sim: no such file"), std::string::npos) << w.err;
}

TEST_F(PercorsoDecompile, AScenarioCompiledWithoutLineDataSaysTheCurvesAreLost) {
  compila_in({"--no-line-data"}, "senza");
  const auto u = percorso({"decompile", (dir / "senza").string(), "-o", (dir / "dec").string()});
  ASSERT_EQ(u.stato, 0) << u.err;
  EXPECT_NE(u.err.find("the curves cannot be recovered"), std::string::npos) << u.err;
  EXPECT_NE(u.err.find("--no-line-data"), std::string::npos) << u.err;
}

TEST_F(PercorsoDecompile, FilesNoDescriptionCanGiveAreStillWrittenButSaidLoudlyWithExitOne) {
  // A cell kind no store writes: the descriptions cannot carry it.
  std::string treno = prova::leggi_file(dir / "bin/Valdora_Tarvo.dat");
  treno[100 * 15] = 9;
  prova::scrivi_file(dir / "bin/Valdora_Tarvo.dat", treno);
  const auto u = percorso({"decompile", (dir / "bin").string(), "-o", (dir / "dec").string()});
  EXPECT_EQ(u.stato, 1) << u.err;
  EXPECT_NE(u.err.find("DO NOT COMPILE BACK TO THE SAME FILES"), std::string::npos) << u.err;
  EXPECT_NE(u.err.find("cell 100 (5000 m): tipo 0 instead of 9"), std::string::npos) << u.err;
  EXPECT_EQ(prova::elenco(dir / "dec"), (std::vector<std::string>{"Valdora_Tarvo-.txt", "Valdora_linea.txt"}));
}

// The hill sections of two generated scenarios, with and without the line data file. In the
// first (80 read, over one another in rounds, then an 81st that stops the reading) the first
// cover the decompiler finds needs 87 rows; made fewer, step by step, the rows come back. In
// the second (81 read over one another) the fewest it finds are 81: the pair is still
// written, and the command names both classes and ends with 1.
TEST_F(PercorsoDecompile, HillSectionsOverOneAnotherComeBackOrEndWithExitOneNamingTheirClasses) {
  struct Caso {
    const char* linea;
    int stato;
  };
  for (const Caso& caso : {Caso{"montagne_in_giri_linea.txt", 0}, Caso{"montagne_intrecciate_linea.txt", 1}}) {
    const std::filesystem::path m = dir / caso.linea;
    std::filesystem::create_directories(m);
    prova::scrivi_file(m / "M_linea.txt", prova::leggi_file(std::string(SOURCE_DIR "/tests/decompila/") + caso.linea));
    prova::scrivi_file(m / "M_T-.txt", "[generale]\r\nnumero vetture, 6\r\n[fine]\r\n\r\n");
    for (const bool con_linea : {true, false}) {
      const std::filesystem::path bin = m / (con_linea ? "bin" : "bin_senza");
      std::vector<std::string> a{"compile", (m / "M_linea.txt").string(), (m / "M_T-.txt").string(), "-o",
                                 bin.string(), "--route", "M", "--train", "T", "--force"};
      if (!con_linea) a.push_back("--no-line-data");
      ASSERT_EQ(percorso(a).stato, 1) << bin;  // the compile ends with code 25 and writes the files
      const auto u = percorso({"decompile", bin.string(), "-o", (bin.string() + "_dec")});
      EXPECT_EQ(u.stato, caso.stato) << caso.linea << ": " << u.err;
      EXPECT_NE(u.err.find("hill sections carried on under later ones"), std::string::npos) << u.err;
      EXPECT_EQ(prova::elenco(bin.string() + "_dec"), (std::vector<std::string>{"M_T-.txt", "M_linea.txt"}));
      if (caso.stato == 0) continue;
      EXPECT_NE(u.err.find("tipo_montagna"), std::string::npos) << u.err;
      for (const char* classe : {"  - hill sections that need more than 80 rows\n",
                                 "  - hill types and filler marks no hill rows give\n"}) {
        EXPECT_NE(u.err.find(classe), std::string::npos) << u.err;
      }
    }
  }
}

// A station read after a slowdown, its stop cell over the slowdown's start: the start's speed
// is written over, and only the end, the stop's values 2 and 3 and the warning point (where
// the slowdown has one) tell the slowdown. It comes back, its station row after it; so does
// one whose end the stop took too, from its warning point.
TEST(Decompila, AStationStopOverASlowdownStartComesBack) {
  const std::string linea = "[generale]\r\nlunghezza percorso, 8000\r\n[fine]\r\n";
  // The last but one: a slowdown shorter than a cell, its end under the stop too.
  for (const char* rallentamento : {"rallentamento, 5150, 65, 1000, 3, 1, 9", "rallentamento, 5150, 65, 1000, 0, 0, 0",
                                    "rallentamento, 5150, 65,   10, 2, 1, 7", "rallentamento, 1000, 90, 300, 2, 0, 0"}) {
    const std::string x = std::string(rallentamento).substr(15, 4);
    // The stop cell of a type 4 station lies at the end of its zone: put it on the start's cell.
    const std::string stazione = x == "5150" ? "4750" : "600";
    const std::string treno = "[generale]\r\nnumero vetture, 6\r\n[rallentamenti]\r\n" + std::string(rallentamento) +
                              "\r\n[segnali]\r\nstazione, " + stazione +
                              ", 4, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 30, 0, S1\r\n[fine]\r\n\r\n";
    const auto c = compila_in_memoria(linea, treno, "V", "T", true);
    ASSERT_EQ(c.rapporto, 0) << rallentamento;
    const auto esito = decompila(binari(c, "V", "T", true));
    ASSERT_TRUE(esito.risultato) << esito.rifiuto;
    EXPECT_TRUE(esito.risultato->identico) << rallentamento;
    EXPECT_TRUE(esito.risultato->deduzioni.limiti.empty()) << rallentamento;
    EXPECT_EQ(esito.risultato->deduzioni.ipotesi.count("station rows after slowdown rows, their stop cells over slowdown starts"), 1U)
        << rallentamento;
  }
  // With its warning point gone (files changed by hand), nothing tells that the stop took a
  // slowdown's start: the end is named as its class.
  const std::string treno = "[generale]\r\nnumero vetture, 6\r\n[rallentamenti]\r\nrallentamento, 5150, 65, 1000, 3, 1, 9\r\n"
                            "[segnali]\r\nstazione, 4750, 4, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 30, 0, S1\r\n[fine]\r\n\r\n";
  FileBinari f = binari(compila_in_memoria(linea, treno, "V", "T", true), "V", "T", true);
  f.treno[(104 - 24) * 15] = 0;
  const auto esito = decompila(f);
  ASSERT_TRUE(esito.risultato) << esito.rifiuto;
  EXPECT_FALSE(esito.risultato->identico);
  EXPECT_EQ(esito.risultato->deduzioni.limiti.count("slowdown ends with no start"), 1U);
}

// A station read after a signal, its stop cell over the signal's cell: the signal's values 2 to
// 4 stay under the stop, and the marks the station did not write over tell its code. It comes
// back as a signal row before the station's (its first values, lost, as 0), not as a board.
TEST(Decompila, ASignalAStationStopTookComesBackFromItsMarks) {
  const std::string linea = "[generale]\r\nlunghezza percorso, 3000\r\n[fine]\r\n";
  const std::string treno =
      "[generale]\r\nnumero vetture, 6\r\n[segnali]\r\nsegnale, 400, 3, 1, 2, 3, 4, 0, 5, 6, 7, 0\r\n"
      "stazione, 0, 8, 500, 1, 0, 0, 4, 1, 0, 2, 1, 1, 1, 8, 12, 50, Alfa\r\n[fine]\r\n\r\n";
  for (const bool con_linea : {true, false}) {
    const auto c = compila_in_memoria(linea, treno, "V", "T", con_linea);
    ASSERT_EQ(c.rapporto, 0);
    const auto esito = decompila(binari(c, "V", "T", con_linea));
    ASSERT_TRUE(esito.risultato) << esito.rifiuto;
    const Decompilato& d = *esito.risultato;
    EXPECT_TRUE(d.identico) << (d.differenze.empty() ? "" : d.differenze.front());
    EXPECT_EQ(d.deduzioni.ipotesi.count("signals a station stop cell was written over, told by their approach marks "
                                        "(their s1 and d1 lost, written as 0), the station row after them"),
              1U);
    EXPECT_EQ(d.deduzioni.righe.count(TipoRiga::indicatori), 0U);
    EXPECT_NE(d.treno.find("segnale,     400,   3,"), std::string::npos) << d.treno;
  }
}

// compile takes an empty route and train name (files `_linea.dat`, `_.sim`, `_.dat`), and so
// does decompile: the pair is `_linea.txt` and `_-.txt`, and compiles back to the same files.
TEST_F(PercorsoDecompile, EmptyRouteAndTrainNamesComeBack) {
  compila_in({"--route", "", "--train", ""}, "vuoti");
  EXPECT_EQ(prova::elenco(dir / "vuoti"), (std::vector<std::string>{"_.dat", "_.sim", "_linea.dat"}));
  const auto u = percorso({"decompile", (dir / "vuoti").string(), "-o", (dir / "dec").string()});
  ASSERT_EQ(u.stato, 0) << u.err;
  EXPECT_EQ(prova::elenco(dir / "dec"), (std::vector<std::string>{"_-.txt", "_linea.txt"}));
  EXPECT_NE(u.err.find("--route '' --train ''"), std::string::npos) << u.err;
}

TEST_F(PercorsoDecompile, InputsThatAreNotScenarioFilesAreRefusedWithExitTwo) {
  const auto bin = dir / "bin";
  std::filesystem::create_directories(dir / "cartella.sim");
  prova::scrivi_file(dir / "vuoto.sim", "");
  prova::scrivi_file(dir / "grande.dat", std::string(15 * 20141 + 15, '\0'));
  struct Caso {
    std::vector<std::string> argomenti;
    const char* messaggio;
  };
  const std::string t = (bin / "Valdora_Tarvo.dat").string(), l = (bin / "Valdora_linea.dat").string();
  const Caso casi[] = {
      {{(dir / "cartella.sim").string(), t}, "it is a folder"},
      {{(dir / "a.txt").string(), (dir / "b.txt").string(), (dir / "c.txt").string()},
       "a.txt is not a binary file of a scenario"},
      {{(dir / "vuoto.sim").string(), t}, "it is empty"},
      {{(bin / "Valdora_Tarvo.sim").string(), (dir / "grande.dat").string()}, "more than any train data file"},
      {{(bin / "Valdora_Tarvo.sim").string(), t, l, l}, "give a folder"},
      {{(bin / "Valdora_Tarvo.sim").string(), l}, "no train data file"},
      {{(dir / "src").string()}, "0 simulation files"},
      {{(bin / "Valdora_Tarvo.sim").string(), t, "--route", "Valdora"}, "go together"},
  };
  for (const Caso& caso : casi) {
    std::vector<std::string> a{"decompile"};
    a.insert(a.end(), caso.argomenti.begin(), caso.argomenti.end());
    a.insert(a.end(), {"-o", (dir / "dec").string()});
    const auto u = percorso(a);
    EXPECT_EQ(u.stato, 2) << caso.messaggio << ": " << u.err;
    EXPECT_NE(u.err.find(caso.messaggio), std::string::npos) << u.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "dec"));
}

}  // namespace
}  // namespace scenario
