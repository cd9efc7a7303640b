// A scenario carried by a program: the trailer read back whole or refused, `percorso package`,
// and the packaged program run alone as a player runs it.
#include <gtest/gtest.h>

#include "aiuti.h"
#include "documents/documents.h"

namespace scenario {
namespace {

using prova::CartellaTemporanea;

ScenarioPortato piccolo() {
  return {"Monte", "Diretto", {"linea\r\n", "treno\r\n", "note \xE0\r\n", "", "scheda \xBD\r\n"}};
}

std::string programma() { return prova::leggi_file(SCENARIO_EXE); }

TEST(Pacchetto, AScenarioAppendedToTheProgramIsReadBackWhole) {
  const std::string base = programma();
  std::string perche;
  const auto immagine = immagine_programma(base, perche);
  ASSERT_TRUE(immagine.has_value()) << perche;
  EXPECT_EQ(immagine->tipo, Eseguibile::linux);
  EXPECT_EQ(immagine->lunghezza, base.size());
  // The program as built carries nothing: the embedded scenario.
  const Portato niente = scenario_portato(base);
  EXPECT_FALSE(niente.scenario || niente.guasto);

  const ScenarioPortato s = piccolo();
  const Portato p = scenario_portato(base + coda_pacchetto(s, base.size()));
  ASSERT_TRUE(p.scenario.has_value()) << p.guasto.value_or("");
  EXPECT_EQ(p.scenario->nome_percorso, s.nome_percorso);
  EXPECT_EQ(p.scenario->nome_treno, s.nome_treno);
  EXPECT_EQ(p.scenario->documenti, s.documenti);
}

// Anything but the whole trailer is refused with words: never half a scenario.
TEST(Pacchetto, ADamagedScenarioIsRefusedWithWhatIsWrong) {
  const std::string base = programma();
  const std::string intero = base + coda_pacchetto(piccolo(), base.size());
  const auto cambia = [&](std::size_t dove, char c) {
    std::string t = intero;
    t[dove] = c;
    return t;
  };
  ScenarioPortato fuori = piccolo();
  fuori.nome_percorso = "../fuori";
  const std::vector<std::pair<std::string, std::string>> casi = {
      {intero.substr(0, intero.size() - 1), "do not end in a scenario's trailer"},
      {intero.substr(0, base.size() + 10), "do not end in a scenario's trailer"},
      {base.substr(0, base.size() / 2), "cut short"},
      {cambia(base.size() + 3, 'X'), "does not match its checksum"},
      {cambia(intero.size() - lunghezza_coda, '\x7F'), "do not add up"},
      {cambia(intero.size() - 20, '\x02'), "of format 2"},
      {base + "appended text", "do not end in a scenario's trailer"},
      {base + coda_pacchetto(piccolo(), base.size() - 1), "do not add up"},
      {base + coda_pacchetto(fuori, base.size()), "cannot name a file: it holds a path separator"},
  };
  for (const auto& [file, parole] : casi) {
    const Portato p = scenario_portato(file);
    EXPECT_FALSE(p.scenario.has_value()) << parole;
    ASSERT_TRUE(p.guasto.has_value()) << parole;
    EXPECT_NE(p.guasto->find(parole), std::string::npos) << *p.guasto;
  }
}

// A Windows program's image: its headers, sections, symbol table with its string table, and
// signature; here a small one made by hand.
TEST(Pacchetto, AWindowsProgramsImageEndsAfterItsLastPart) {
  std::string pe(0x400, '\0');
  const auto metti = [&pe](std::size_t dove, std::uint32_t v, int byte) {
    for (int i = 0; i < byte; ++i) pe[dove + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  pe[0] = 'M';
  pe[1] = 'Z';
  metti(0x3C, 0x40, 4);
  pe.replace(0x40, 4, std::string("PE\0\0", 4));
  metti(0x46, 1, 2);       // one section
  metti(0x54, 0xF0, 2);    // the optional header's size (a 64-bit one, 16 data directories)
  metti(0x58, 0x20B, 2);   // its magic
  const std::size_t sezione = 0x58 + 0xF0;
  metti(sezione + 16, 0x100, 4);  // raw size
  metti(sezione + 20, 0x200, 4);  // raw data at 0x200: ends at 0x300
  std::string perche;
  auto immagine = immagine_programma(pe, perche);
  ASSERT_TRUE(immagine.has_value()) << perche;
  EXPECT_EQ(immagine->tipo, Eseguibile::windows);
  EXPECT_EQ(immagine->lunghezza, 0x300u);
  metti(0x4C, 0x300, 4);  // a symbol table at 0x300, two symbols, then 8 bytes of strings
  metti(0x50, 2, 4);
  metti(0x300 + 36, 8, 4);
  EXPECT_EQ(immagine_programma(pe, perche)->lunghezza, 0x300u + 36 + 8);
  metti(0x58 + 112 + 32, 0x380, 4);  // a signature at 0x380, 0x80 bytes: the file's end
  metti(0x58 + 112 + 36, 0x80, 4);
  EXPECT_EQ(immagine_programma(pe, perche)->lunghezza, 0x400u);
  EXPECT_FALSE(immagine_programma("#!/bin/sh\n", perche).has_value());
  EXPECT_NE(perche.find("neither"), std::string::npos);
}

// The command, then the program it made, run alone in an empty folder with no display.
class Pacchettizza : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* nome : {"Monte_linea.txt", "Monte_Diretto-.txt"}) {
      std::filesystem::copy_file(std::filesystem::path(SOURCE_DIR "/docs/esempio") / nome, dir / nome);
    }
    prova::scrivi_file(dir / "note.txt", "    Note di Monte \xE0 met\xE0 \xBD\r\n");
    prova::scrivi_file(dir / "rall.txt", "Modulo\r\n");
    prova::scrivi_file(dir / "scheda.txt", "SCHEDA ORARIO\n");  // carried as it stands, LF and all
  }
  prova::UscitaPercorso pacchetto(std::vector<std::string> altri) {
    std::vector<std::string> a{"package", (dir / "Monte_linea.txt").string(), (dir / "Monte_Diretto-.txt").string(),
                               "--stub", SCENARIO_EXE};
    a.insert(a.end(), altri.begin(), altri.end());
    return prova::percorso(a);
  }
  CartellaTemporanea dir;
};

TEST_F(Pacchettizza, ThePackagedProgramWritesTheAuthorsScenarioAndCompilesIt) {
  CartellaTemporanea gioco, compilati;
  const auto u = pacchetto({"-o", (gioco / "Monte").string(), "--notes", (dir / "note.txt").string(), "--slowdowns",
                            (dir / "rall.txt").string(), "--sheet", (dir / "scheda.txt").string()});
  ASSERT_EQ(u.stato, 0) << u.err;
  ASSERT_EQ(prova::percorso({"compile", (dir / "Monte_linea.txt").string(), (dir / "Monte_Diretto-.txt").string(),
                             "-o", compilati().string()})
                .stato,
            0);
  const auto corsa = prova::esegui("env -u DISPLAY ./Monte", gioco());
  ASSERT_EQ(corsa.stato, 0) << corsa.err;
  EXPECT_EQ(prova::elenco(gioco()),
            (std::vector<std::string>{"Monte", "Monte_Diretto.dat", "Monte_Diretto.sim", "Monte_Diretto_note.txt",
                                      "Monte_Diretto_rallentamenti.txt", "Monte_Diretto_scheda_treno.txt",
                                      "Monte_linea.dat"}));
  for (const std::string f : {"Monte_Diretto.dat", "Monte_Diretto.sim", "Monte_linea.dat"}) {
    EXPECT_EQ(prova::leggi_file(gioco / f), prova::leggi_file(compilati / f)) << f;
  }
  EXPECT_EQ(prova::leggi_file(gioco / "Monte_Diretto_note.txt"), prova::leggi_file(dir / "note.txt"));
  EXPECT_EQ(prova::leggi_file(gioco / "Monte_Diretto_rallentamenti.txt"), prova::leggi_file(dir / "rall.txt"));
  EXPECT_EQ(prova::leggi_file(gioco / "Monte_Diretto_scheda_treno.txt"), prova::leggi_file(dir / "scheda.txt"));

  // Made again from the packaged program: what it carried is left out, the new one carried.
  CartellaTemporanea ancora;
  const auto di_nuovo = prova::percorso({"package", (dir / "Monte_linea.txt").string(),
                                         (dir / "Monte_Diretto-.txt").string(), "--stub", (gioco / "Monte").string(),
                                         "--route", "Colle", "--notes", (dir / "note.txt").string(), "--slowdowns",
                                         (dir / "rall.txt").string(), "--sheet", (dir / "scheda.txt").string(), "-o",
                                         (ancora / "Colle").string()});
  ASSERT_EQ(di_nuovo.stato, 0) << di_nuovo.err;
  EXPECT_EQ(std::filesystem::file_size(ancora / "Colle"), std::filesystem::file_size(gioco / "Monte"));
  EXPECT_EQ(prova::esegui("env -u DISPLAY ./Colle", ancora()).stato, 0);
  EXPECT_TRUE(std::filesystem::exists(ancora / "Colle_linea.dat"));
}

// Without the author's documents the program carries those made from the data, the same as
// `percorso documents` writes.
TEST_F(Pacchettizza, DocumentsNotGivenAreMadeFromTheData) {
  CartellaTemporanea gioco, fatti;
  prova::scrivi_file(dir / "intestazione.txt", "numero treno = 2741\nclassifica = IC\n");
  const std::vector<std::string> intestazione{"--header", (dir / "intestazione.txt").string()};
  auto con = [&](std::vector<std::string> a) {
    a.insert(a.end(), intestazione.begin(), intestazione.end());
    return a;
  };
  ASSERT_EQ(pacchetto(con({"-o", (gioco / "Monte").string(), "--notes", (dir / "note.txt").string()})).stato, 0);
  ASSERT_EQ(prova::percorso(con({"documents", (dir / "Monte_linea.txt").string(), (dir / "Monte_Diretto-.txt").string(),
                                 "-o", fatti().string()}))
                .stato,
            0);
  ASSERT_EQ(prova::esegui("env -u DISPLAY ./Monte", gioco()).stato, 0);
  EXPECT_EQ(prova::leggi_file(gioco / "Monte_Diretto_note.txt"), prova::leggi_file(dir / "note.txt"));
  for (const std::string f : {"Monte_Diretto_rallentamenti.txt", "Monte_Diretto_scheda_treno.txt"}) {
    EXPECT_EQ(prova::leggi_file(gioco / f), prova::leggi_file(fatti / f)) << f;
  }
  EXPECT_NE(prova::leggi_file(gioco / "Monte_Diretto_scheda_treno.txt").find("2741"), std::string::npos);
  // A mistake in the header file refuses, with its line.
  prova::scrivi_file(dir / "intestazione.txt", "numero treno = 2741\nbinario = 3\n");
  const auto u = pacchetto(con({"-o", (dir / "Altro").string()}));
  EXPECT_EQ(u.stato, 1);
  EXPECT_NE(u.err.find("intestazione.txt:2:"), std::string::npos) << u.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "Altro"));
}

TEST_F(Pacchettizza, ADamagedProgramWritesNothing) {
  CartellaTemporanea gioco;
  ASSERT_EQ(pacchetto({"-o", (dir / "Monte").string(), "--notes", (dir / "note.txt").string(), "--slowdowns",
                       (dir / "rall.txt").string(), "--sheet", (dir / "scheda.txt").string()})
                .stato,
            0);
  std::string danneggiato = prova::leggi_file(dir / "Monte");
  danneggiato.pop_back();
  prova::scrivi_file(gioco / "Monte", danneggiato);
  std::filesystem::permissions(gioco / "Monte", std::filesystem::perms::owner_all);
  const auto corsa = prova::esegui("env -u DISPLAY ./Monte", gioco());
  EXPECT_EQ(corsa.stato, 1);
  EXPECT_NE(corsa.err.find("cannot run its scenario"), std::string::npos) << corsa.err;
  EXPECT_NE(corsa.err.find("Nothing was written"), std::string::npos) << corsa.err;
  EXPECT_EQ(prova::elenco(gioco()), std::vector<std::string>{"Monte"});
}

TEST_F(Pacchettizza, WhatCannotBePackagedIsRefusedAndNothingWritten) {
  const std::string uscita = (dir / "Monte").string();
  const std::vector<std::string> documenti{"--notes", (dir / "note.txt").string(), "--slowdowns",
                                           (dir / "rall.txt").string(), "--sheet", (dir / "scheda.txt").string()};
  const auto con = [&](std::vector<std::string> a) {
    a.insert(a.end(), documenti.begin(), documenti.end());
    return a;
  };
  std::string treno = prova::leggi_file(dir / "Monte_Diretto-.txt");
  prova::scrivi_file(dir / "Rotto_linea.txt", prova::leggi_file(dir / "Monte_linea.txt"));
  prova::scrivi_file(dir / "Rotto_Treno-.txt", treno.replace(treno.find("3500"), 4, "3525"));
  const std::vector<std::tuple<std::vector<std::string>, int, std::string>> casi = {
      {con({"-o", uscita, "--target", "windows"}), 2, "is a Linux program, and --target windows wants a Windows program"},
      {con({"-o", (dir / "Monte_linea.txt").string()}), 2, "is the input"},
      {con({"-o", uscita, "--route", "Citt\xC3\xA0"}), 2, "beyond ASCII"},
      {con({"-o", uscita, "--train", "a:b"}), 2, "which Windows keeps out of file names"},
      {{"-o", uscita, "--notes", (dir / "manca.txt").string()}, 2, "cannot read the notes"},
      {{"-o", uscita, "--header", (dir / "manca.txt").string()}, 2, "cannot read"},
  };
  for (const auto& [altri, stato, parole] : casi) {
    const auto u = pacchetto(altri);
    EXPECT_EQ(u.stato, stato) << parole << "\n" << u.err;
    EXPECT_NE(u.err.find(parole), std::string::npos) << u.err;
    EXPECT_FALSE(std::filesystem::exists(uscita)) << parole;
  }
  const auto errori = prova::percorso(con({"package", (dir / "Rotto_linea.txt").string(),
                                           (dir / "Rotto_Treno-.txt").string(), "--stub", SCENARIO_EXE, "-o", uscita}));
  EXPECT_EQ(errori.stato, 1) << errori.err;
  EXPECT_NE(errori.err.find("nothing was written"), std::string::npos) << errori.err;
  EXPECT_FALSE(std::filesystem::exists(uscita));
}

}  // namespace
}  // namespace scenario
