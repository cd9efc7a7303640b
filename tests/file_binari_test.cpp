/*
 * Tests the binary encoders of the simulation, train and line files byte by byte, their decoders
 * on round trips and truncated input, and the writer that puts a model's files in a directory.
 * Integers are checked as little-endian two's complement. Names and strings carry a 16-bit length
 * instead of a terminator.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "aiuti.h"
#include "model/modello.h"
#include "output/codifica.h"
#include "output/output.h"

namespace scenario {
namespace {

using prova::CartellaTemporanea;
using prova::leggi_file;
using prova::scrivi_file;

// Each value 0..255 becomes the char with that bit pattern, so expected data can hold any byte.
std::string byte(std::initializer_list<int> valori) {
  std::string s;
  for (int v : valori) s.push_back(static_cast<char>(v));
  return s;
}

TEST(FileSimulazione, EntryZeroIsThirtyFourZeroBytesAndNamesAreCountedNotTerminated) {
  std::array<Voce, numero_voci> voci{};
  voci[1].tipo = 8;
  voci[1].inizio_zona = -500;
  voci[1].fine_zona = 500;
  voci[1].nome = "Ab";
  voci[1].parametro_1 = -2;
  voci[1].opzione_4 = 7;
  voci[1].orario = 29570;
  voci[85].parametro_1 = 610;
  const std::string f = file_simulazione(voci);
  // 87 entries of 34 bytes, plus the 2 bytes of "Ab"; empty names add nothing.
  ASSERT_EQ(f.size(), 87u * 34u + 2u);
  EXPECT_EQ(f.substr(0, 34), std::string(34, '\0'));
  // As a 32-bit value, -500 is 0xFFFFFE0C, written 0C FE FF FF, and 500 is F4 01 00 00. The 2, 0
  // before the name is its length, and 29570 = 0x7382 is written 82 73.
  const std::string atteso = byte({8, 0x0C, 0xFE, 0xFF, 0xFF, 0xF4, 0x01, 0, 0, 0, 0, 0, 0, 0, 2, 0}) + "Ab" +
                             byte({0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0x82, 0x73, 0, 0});
  EXPECT_EQ(f.substr(34, 36), atteso);
  // Entry 85 starts after 84 entries, one of them 2 bytes longer; parametro_1 sits at 16 + n.
  const std::size_t e85 = 85 * 34 + 2;
  // Bytes 14..15 are the empty name's length 0, then 610 = 0x0262 as 62 02.
  EXPECT_EQ(f.substr(e85 + 14, 4), byte({0, 0, 0x62, 0x02}));
}

TEST(FileTreno, CellIsFifteenBytesInFieldOrder) {
  std::vector<Cella> celle(141);
  EXPECT_EQ(file_treno(celle).size(), 2115u);  // ultima_cella 140, line length 0
  Cella& c = celle[1];
  c.tipo = 1;
  c.valore1 = 5121;
  c.valore2 = -1;
  c.valore3 = 11;
  c.valore4 = 8;
  c.tempo_segnale = 245;
  c.preavviso = 84;
  c.tipo_montagna = 2;
  c.velocita = 25;
  c.pendenza = 89;
  c.aderenza = 63;
  // valore1 5121 = 0x1401 is written 01 14 and valore2 -1 as FF FF; the last six fields take one
  // byte each.
  EXPECT_EQ(file_treno(celle).substr(15, 15),
            byte({1, 0x01, 0x14, 0xFF, 0xFF, 11, 0, 8, 0, 245, 84, 2, 25, 89, 63}));
}

TEST(FileLinea, TagsAndValueSizesFollowThePlan) {
  Tracciato t;
  t.dimensiona(5);  // metres 0..5
  ASSERT_TRUE(t.imposta_intero(0, 0, 0) && t.imposta_intero(0, 1, 0));
  ASSERT_TRUE(t.imposta_intero(1, 0, 0) && t.imposta_intero(1, 1, 1));
  // On coordinate 1 the double is the metre itself, 2.0 and 3.0.
  for (int m = 2; m <= 3; ++m) ASSERT_TRUE(t.imposta_doppio(m, 0, 0.5) && t.imposta_doppio(m, 1, m));
  // Metre 6 lies past the size set above, so the setter refuses it.
  EXPECT_FALSE(t.imposta_doppio(6, 0, 1.0));
  const std::string f = file_linea(t);
  // Per coordinate: two 4-byte integers, (6 - 4) 10-byte floats, two 2-byte empties.
  ASSERT_EQ(f.size(), 2u * (2 * 4 + 2 * 10 + 2 * 2));
  // Each integer is a 2-byte tag 2 followed by a 16-bit value.
  EXPECT_EQ(f.substr(0, 8), byte({2, 0, 0, 0, 2, 0, 0, 0}));
  // A double is tag 5 followed by 8 bytes: 0.5 is 0x3FE0000000000000, so its high bytes read E0
  // 3F.
  EXPECT_EQ(f.substr(8, 10), byte({5, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}));
  EXPECT_EQ(f.substr(28, 4), byte({0, 0, 0, 0}));
  EXPECT_EQ(f.substr(32, 8), byte({2, 0, 0, 0, 2, 0, 1, 0}));
  // Coordinate 1 begins at 32, so its metre 3 sits at 32 + 8 + 10 = 50 and holds 3.0, whose high
  // bytes are 08 40.
  EXPECT_EQ(f.substr(50, 10), byte({5, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x40}));
}

TEST(FileLinea, DecoderReadsBackWhatTheWriterPacked) {
  std::string s;
  metti(s, std::int16_t{-2});
  metti(s, std::int32_t{-180350});
  metti(s, std::string("ab"));
  // -180350 is 0xFFFD3F82; the string is a 16-bit length 2 followed by its bytes.
  EXPECT_EQ(s, byte({0xFE, 0xFF, 0x82, 0x3F, 0xFD, 0xFF, 2, 0, 'a', 'b'}));
  Lettore l(s);
  std::int16_t a = 0;
  std::int32_t b = 0;
  std::string c;
  EXPECT_TRUE(l.prendi(a));
  EXPECT_TRUE(l.prendi(b));
  EXPECT_TRUE(l.prendi(c));
  EXPECT_EQ(std::make_tuple(a, b, c), std::make_tuple(std::int16_t{-2}, -180350, std::string("ab")));
  std::uint8_t d = 0;
  // All ten bytes are consumed, so even a one-byte read fails.
  EXPECT_FALSE(l.prendi(d));
}

TEST(Decodifica, ReadsBackEveryFileAndRefusesTruncatedOnes) {
  std::array<Voce, numero_voci> voci{};
  voci[80].nome = "(Cippo )(  Km  )(11+000)";
  voci[5].orario = -7;
  const std::string sim = file_simulazione(voci);
  auto letto = decodifica_simulazione(sim);
  ASSERT_TRUE(letto.has_value());
  EXPECT_EQ((*letto)[80].nome, voci[80].nome);
  EXPECT_EQ((*letto)[5].orario, -7);
  // Both one byte short and one byte over are refused, so the decoder demands the exact size.
  EXPECT_FALSE(decodifica_simulazione(sim.substr(0, sim.size() - 1)).has_value());
  EXPECT_FALSE(decodifica_simulazione(sim + "x").has_value());

  std::vector<Cella> celle(3);
  celle[2].valore4 = -300;
  celle[2].aderenza = 98;
  const auto cel = decodifica_treno(file_treno(celle));
  ASSERT_TRUE(cel.has_value());
  EXPECT_EQ((*cel)[2].valore4, -300);
  EXPECT_EQ((*cel)[2].aderenza, 98);
  // Sixteen zero bytes make one 15-byte cell plus a stray byte, and they are refused.
  EXPECT_FALSE(decodifica_treno(std::string(16, '\0')).has_value());

  Tracciato t;
  t.dimensiona(3);
  ASSERT_TRUE(t.imposta_intero(1, 1, 1) && t.imposta_doppio(2, 0, -0.25));
  const auto tr = decodifica_linea(file_linea(t));
  ASSERT_TRUE(tr.has_value());
  // Encoding the decoded track again compares every tag and value.
  EXPECT_EQ(file_linea(*tr), file_linea(t));
  EXPECT_FALSE(decodifica_linea(std::string("\x07\x00", 2)).has_value());
}

Modello modello_piccolo(std::int32_t scrivi_linea) {
  Modello m;
  m.nome_percorso = "Val d-Ora";
  m.nome_treno = "Tar vo";
  // Nonzero makes the writer produce the line file too; zero leaves an existing one untouched.
  m.scrivi_linea = scrivi_linea;
  dimensiona_percorso(m, 0);
  return m;
}

TEST(ScriviFileBinari, WritesTheThreeFilesInOrderAndReplacesLongerOnes) {
  CartellaTemporanea dir;
  Modello m = modello_piccolo(1);
  // A 100000-byte file already in place checks that the shorter train file replaces it whole, with
  // no old tail left.
  scrivi_file(dir / "Val d-Ora_Tar vo.dat", std::string(100000, 'x'));
  CartellaSuDisco dove(dir());
  const EsitoScrittura e = scrivi_file_binari(m, dove);
  EXPECT_FALSE(e.guasto.has_value());
  // The line file comes first, then .sim, then .dat.
  EXPECT_EQ(e.scritti, (std::vector<std::string>{"Val d-Ora_linea.dat", "Val d-Ora_Tar vo.sim", "Val d-Ora_Tar vo.dat"}));
  EXPECT_EQ(leggi_file(dir / "Val d-Ora_Tar vo.dat"), file_treno(m.celle));
  EXPECT_EQ(leggi_file(dir / "Val d-Ora_linea.dat"), file_linea(m.tracciato));
  EXPECT_EQ(prova::elenco(dir()).size(), 3u);  // no temporary file left behind
}

TEST(ScriviFileBinari, WithoutLineDataTheOldLineFileIsUntouched) {
  CartellaTemporanea dir;
  Modello m = modello_piccolo(0);
  scrivi_file(dir / "Val d-Ora_linea.dat", "old");
  CartellaSuDisco dove(dir());
  const EsitoScrittura e = scrivi_file_binari(m, dove);
  EXPECT_EQ(e.scritti.size(), 2u);
  EXPECT_EQ(leggi_file(dir / "Val d-Ora_linea.dat"), "old");
}

TEST(ScriviIntero, ADirectoryStandingAtTheNameFailsWithAReasonAndLeavesNoTemporary) {
  CartellaTemporanea dir;
  std::filesystem::create_directory(dir / "Valdora_Tarvo.sim");
  Modello m = modello_piccolo(0);
  m.nome_percorso = "Valdora";
  m.nome_treno = "Tarvo";
  CartellaSuDisco dove(dir());
  const EsitoScrittura e = scrivi_file_binari(m, dove);
  ASSERT_TRUE(e.guasto.has_value());
  // The reason begins with the file name and a colon.
  EXPECT_NE(e.guasto->find("Valdora_Tarvo.sim: "), std::string::npos) << *e.guasto;
  EXPECT_TRUE(e.scritti.empty());  // the train data file is not attempted after the failure
  // Only the blocking directory remains: no file was written and no temporary file is left.
  EXPECT_EQ(prova::elenco(dir()), std::vector<std::string>{"Valdora_Tarvo.sim"});
}

}  // namespace
}  // namespace scenario
