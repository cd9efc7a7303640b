// The text module (text/): what every tool prints for a chainage, a time and a Windows-1252
// name; and the kind of a binary file told by its name (binaries/), one rule for dump,
// render and decompile.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "binaries/binaries.h"
#include "text/text.h"

namespace scenario {
namespace {

TEST(Testo, ChainagesAndTimesAsTheToolsPrintThem) {
  const std::vector<std::pair<std::int64_t, std::string>> chilometri = {
      {180350, "180.350"}, {9450, "9.450"}, {0, "0.000"}, {-500, "-0.500"}, {-1000, "-1.000"}, {7, "0.007"}};
  for (const auto& [metri, atteso] : chilometri) EXPECT_EQ(km(metri), atteso) << metri;
  // The most negative value has no positive twin: written whole, not by negating it.
  EXPECT_EQ(km(std::numeric_limits<std::int64_t>::min()), "-9223372036854775.808");

  // dump prints the hour as it stands, the page every part in two digits.
  EXPECT_EQ(ora_h_mm_ss(29570), "8:12:50");
  EXPECT_EQ(ora_h_mm_ss(8, 2, 5), "8:02:05");
  EXPECT_EQ(ora_h_mm_ss(0), "0:00:00");
  EXPECT_EQ(ora_hh_mm_ss(29570), "08:12:50");
  EXPECT_EQ(ora_hh_mm_ss(90000), "25:00:00");
  EXPECT_EQ(ora_hh_mm_ss(-61), "-00:01:01");
  const Orario o = orario_di(45296);
  EXPECT_EQ(o.ore, 12);
  EXPECT_EQ(o.minuti, 34);
  EXPECT_EQ(o.secondi, 56);

  EXPECT_EQ(a_destra("42", 5), "   42");
  EXPECT_EQ(a_destra("123456", 3), "123456");
}

TEST(Testo, Windows1252AndUtf8BothWays) {
  // A letter, the euro sign from 0x80..0x9F, a byte the code page leaves undefined, a control byte.
  const std::string cp1252 = "Citt\xE0 \x80\x81\x01";
  EXPECT_EQ(utf8_da_cp1252(cp1252), "Citt\xC3\xA0 \xE2\x82\xAC\xEF\xBF\xBD\\x01");
  EXPECT_EQ(utf8_da_cp1252_intero(cp1252), "Citt\xC3\xA0 \xE2\x82\xAC\xEF\xBF\xBD\x01");
  EXPECT_EQ(cp1252_da_utf8("Citt\xC3\xA0 \xE2\x82\xAC"), "Citt\xE0 \x80");
  EXPECT_FALSE(cp1252_da_utf8("\xE2\x82"));        // cut short
  EXPECT_FALSE(cp1252_da_utf8("\xC0\xA0"));        // overlong
  EXPECT_FALSE(cp1252_da_utf8("\xE4\xB8\xAD"));    // a character the code page cannot hold
}

TEST(Binari, TheKindOfAFileFromItsName) {
  const std::vector<std::pair<std::string, std::optional<Genere>>> casi = {
      {"out/Valdora_linea.dat", Genere::linea},
      {"Valdora_Tarvo.sim", Genere::simulazione},
      {"Valdora_Tarvo.dat", Genere::treno},
      {"_linea.dat", Genere::linea},
      {"linea.dat", Genere::treno},
      {".sim", std::nullopt},  // a hidden file with no extension
      {"Valdora_Tarvo.SIM", std::nullopt},
      {"Valdora_linea.txt", std::nullopt},
  };
  for (const auto& [nome, genere] : casi) EXPECT_EQ(genere_da_nome(nome), genere) << nome;
  EXPECT_EQ(parole_genere(Genere::simulazione), "simulation file");
}

}  // namespace
}  // namespace scenario
