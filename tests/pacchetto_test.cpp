// A scenario carried by a program: the trailer read back whole or refused, and the image of a
// program found from its headers.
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
  EXPECT_EQ(immagine->tipo, std::string_view(SCENARIO_EXE).ends_with(".exe") ? Eseguibile::windows : Eseguibile::linux);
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

}  // namespace
}  // namespace scenario
