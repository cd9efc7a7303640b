// `percorso package`, and the packaged program run alone as a player runs it on Linux (under
// wine for Windows: tests/windows/).
#include <gtest/gtest.h>

#include "aiuti_posix.h"
#include "documents/documents.h"

namespace scenario {
namespace {

using prova::CartellaTemporanea;

// The command, then the program it made, run alone in an empty folder with no display.
class Pacchettizza : public ::testing::Test {
 protected:
  // Each test gets a fresh folder holding copies of the two example scenario files and three small
  // author documents, so commands can write beside them without touching the source tree.
  void SetUp() override {
    for (const char* nome : {"Monte_linea.txt", "Monte_Diretto-.txt"}) {
      std::filesystem::copy_file(std::filesystem::path(SOURCE_DIR "/docs/esempio") / nome, dir / nome);
    }
    // The notes hold bytes above 127 and CR LF, so the byte-for-byte comparisons later show they
    // are carried without any change of encoding or line ends.
    prova::scrivi_file(dir / "note.txt", "    Note di Monte \xE0 met\xE0 \xBD\r\n");
    prova::scrivi_file(dir / "rall.txt", "Modulo\r\n");
    prova::scrivi_file(dir / "scheda.txt", "SCHEDA ORARIO\n");  // carried as it stands, LF and all
  }
  // Every call packages the same two scenario files over the built scenario program as stub;
  // callers add the output path and any document or header options.
  prova::UscitaPercorso pacchetto(std::vector<std::string> altri) {
    std::vector<std::string> a{"package", (dir / "Monte_linea.txt").string(), (dir / "Monte_Diretto-.txt").string(),
                               "--stub", SCENARIO_EXE};
    a.insert(a.end(), altri.begin(), altri.end());
    return prova::percorso(a);
  }
  CartellaTemporanea dir;
};

// Packages the scenario with all three author documents, runs the result, then checks what it
// wrote against `percorso compile` and against the given documents.
TEST_F(Pacchettizza, ThePackagedProgramWritesTheAuthorsScenarioAndCompilesIt) {
  CartellaTemporanea gioco, compilati;
  const auto u = pacchetto({"-o", (gioco / "Monte").string(), "--notes", (dir / "note.txt").string(), "--slowdowns",
                            (dir / "rall.txt").string(), "--sheet", (dir / "scheda.txt").string()});
  ASSERT_EQ(u.stato, 0) << u.err;
  // The same sources are compiled into a separate folder, so the files the packaged program writes
  // can be compared with them byte for byte.
  ASSERT_EQ(prova::percorso({"compile", (dir / "Monte_linea.txt").string(), (dir / "Monte_Diretto-.txt").string(),
                             "-o", compilati().string()})
                .stato,
            0);
  // `env -u DISPLAY` drops the display variable, and the program runs in a folder holding only
  // itself, so the listing below shows every file it wrote.
  const auto corsa = prova::esegui("env -u DISPLAY ./Monte", gioco());
  ASSERT_EQ(corsa.stato, 0) << corsa.err;
  EXPECT_EQ(prova::elenco(gioco()),
            (std::vector<std::string>{"Monte", "Monte_Diretto.dat", "Monte_Diretto.sim", "Monte_Diretto_note.txt",
                                      "Monte_Diretto_rallentamenti.txt", "Monte_Diretto_scheda_treno.txt",
                                      "Monte_linea.dat"}));
  // The compiled files must be the same bytes whether written by the packaged program or by
  // `percorso compile`.
  for (const std::string f : {"Monte_Diretto.dat", "Monte_Diretto.sim", "Monte_linea.dat"}) {
    EXPECT_EQ(prova::leggi_file(gioco / f), prova::leggi_file(compilati / f)) << f;
  }
  EXPECT_EQ(prova::leggi_file(gioco / "Monte_Diretto_note.txt"), prova::leggi_file(dir / "note.txt"));
  EXPECT_EQ(prova::leggi_file(gioco / "Monte_Diretto_rallentamenti.txt"), prova::leggi_file(dir / "rall.txt"));
  EXPECT_EQ(prova::leggi_file(gioco / "Monte_Diretto_scheda_treno.txt"), prova::leggi_file(dir / "scheda.txt"));

  // Made again from the packaged program: what it carried is left out, the new one carried.
  CartellaTemporanea ancora;
  // The packaged program itself serves as the stub here, under a new route name.
  const auto di_nuovo = prova::percorso({"package", (dir / "Monte_linea.txt").string(),
                                         (dir / "Monte_Diretto-.txt").string(), "--stub", (gioco / "Monte").string(),
                                         "--route", "Colle", "--notes", (dir / "note.txt").string(), "--slowdowns",
                                         (dir / "rall.txt").string(), "--sheet", (dir / "scheda.txt").string(), "-o",
                                         (ancora / "Colle").string()});
  ASSERT_EQ(di_nuovo.stato, 0) << di_nuovo.err;
  // Equal sizes are what the test takes to show the carried scenario and documents were dropped
  // and the new ones put in their place, rather than appended to them.
  EXPECT_EQ(std::filesystem::file_size(ancora / "Colle"), std::filesystem::file_size(gioco / "Monte"));
  EXPECT_EQ(prova::esegui("env -u DISPLAY ./Colle", ancora()).stato, 0);
  // Running the new program writes its line file under the new route name.
  EXPECT_TRUE(std::filesystem::exists(ancora / "Colle_linea.dat"));
}

// Without the author's documents the program carries those made from the data, the same as
// `percorso documents` writes.
TEST_F(Pacchettizza, DocumentsNotGivenAreMadeFromTheData) {
  CartellaTemporanea gioco, fatti;
  prova::scrivi_file(dir / "intestazione.txt", "numero treno = 2741\nclassifica = IC\n");
  const std::vector<std::string> intestazione{"--header", (dir / "intestazione.txt").string()};
  // Adds the header option to any argument list, so `package` and `documents` read the same
  // header.
  auto con = [&](std::vector<std::string> a) {
    a.insert(a.end(), intestazione.begin(), intestazione.end());
    return a;
  };
  // Only the notes are given, so the slowdown order and the sheet must be made from the data.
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
  // The train number from the header must reach the sheet.
  EXPECT_NE(prova::leggi_file(gioco / "Monte_Diretto_scheda_treno.txt").find("2741"), std::string::npos);
  // A mistake in the header file refuses, with its line.
  prova::scrivi_file(dir / "intestazione.txt", "numero treno = 2741\nbinario = 3\n");
  const auto u = pacchetto(con({"-o", (dir / "Altro").string()}));
  EXPECT_EQ(u.stato, 1);
  EXPECT_NE(u.err.find("intestazione.txt:2:"), std::string::npos) << u.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "Altro"));
}

// Truncates a packaged program by one byte and runs it, expecting a refusal before any file is
// written.
TEST_F(Pacchettizza, ADamagedProgramWritesNothing) {
  CartellaTemporanea gioco;
  ASSERT_EQ(pacchetto({"-o", (dir / "Monte").string(), "--notes", (dir / "note.txt").string(), "--slowdowns",
                       (dir / "rall.txt").string(), "--sheet", (dir / "scheda.txt").string()})
                .stato,
            0);
  std::string danneggiato = prova::leggi_file(dir / "Monte");
  danneggiato.pop_back();
  prova::scrivi_file(gioco / "Monte", danneggiato);
  // The rewritten copy is given owner read, write and execute so the shell can run it.
  std::filesystem::permissions(gioco / "Monte", std::filesystem::perms::owner_all);
  const auto corsa = prova::esegui("env -u DISPLAY ./Monte", gioco());
  EXPECT_EQ(corsa.stato, 1);
  EXPECT_NE(corsa.err.find("cannot run its scenario"), std::string::npos) << corsa.err;
  EXPECT_NE(corsa.err.find("Nothing was written"), std::string::npos) << corsa.err;
  // Only the damaged program remains in the folder.
  EXPECT_EQ(prova::elenco(gioco()), std::vector<std::string>{"Monte"});
}

// Option mistakes exit with 2 and a failing scenario check exits with 1; in every case the output
// path must not exist afterwards.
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
  // Moving a station from 3500 to 3525 m puts it off the 50 m grid, an error of the checks.
  prova::scrivi_file(dir / "Rotto_Treno-.txt", treno.replace(treno.find("3500"), 4, "3525"));
  // The stub is a Linux program, so asking for a Windows target is refused; the last two cases
  // omit the documents because they test only the unreadable file.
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
  // The broken scenario gets past the option checks but fails the scenario checks, so this run
  // exits with 1, not 2.
  const auto errori = prova::percorso(con({"package", (dir / "Rotto_linea.txt").string(),
                                           (dir / "Rotto_Treno-.txt").string(), "--stub", SCENARIO_EXE, "-o", uscita}));
  EXPECT_EQ(errori.stato, 1) << errori.err;
  EXPECT_NE(errori.err.find("nothing was written"), std::string::npos) << errori.err;
  EXPECT_FALSE(std::filesystem::exists(uscita));
}

}  // namespace
}  // namespace scenario
