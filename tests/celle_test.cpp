// The codecs of the cells: each packed value reads back as what packed it, where the fields
// stay apart, and the cell a feature at a position falls in.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "model/celle.h"

namespace scenario {
namespace {

TEST(Celle, ASignalReadsBackAsItsRow) {
  const Segnale casi[] = {
      {2, 4, 1, 1, 0, 2, 2, 1, 1},        // the embedded signal at 1050 m
      {3, 9, 9, 9, 3275, 0, 9, 9, 9},     // the widest values that stay apart
      {0, -1, 0, 0, -1, 0, 9, 0, 0},      // negative values read back too
      {1, 0, 0, 0, 12, 2, 0, 0, 0},
  };
  for (const Segnale& s : casi) {
    Cella c;
    metti_segnale(c, s);
    const Segnale l = segnale_di(c);
    EXPECT_EQ(std::tie(l.sx, l.s1, l.s2, l.s3, l.rapp, l.dx, l.d1, l.d2, l.d3),
              std::tie(s.sx, s.s1, s.s2, s.s3, s.rapp, s.dx, s.d1, s.d2, s.d3));
  }
  Cella c;
  metti_segnale(c, casi[0]);
  EXPECT_EQ(std::tie(c.valore1, c.valore2, c.valore3, c.valore4),
            std::tuple(std::int16_t{42}, std::int16_t{11}, std::int16_t{11}, std::int16_t{8}));
}

TEST(Celle, SignalCodesThatOverflowTheirDigitCarryIntoTheRatio) {
  Cella c;
  metti_segnale(c, {3, 0, 0, 0, 5, 2, 0, 0, 0});  // 3 x 3 + 2 = 11
  const Segnale l = segnale_di(c);
  EXPECT_EQ(l.rapp, 6);
  EXPECT_EQ(l.sx, 0);
  EXPECT_EQ(l.dx, 1);
  EXPECT_EQ(marca_avvicinamento(codice_segnale(3, 2), 4), 114);
  EXPECT_EQ(marca_di(114).codice, 11);  // the marks keep the whole code
  EXPECT_EQ(marca_di(84).passo, 4);
}

// The code a signal's marks tell, as decompile, dump and render read it: a code that carried
// into the ratio comes back whole from a mark that stands, past a byte too (code x 10 + step
// wraps); a mark written over by another code, or one that tells the digit itself, gives none.
TEST(Celle, TheMarksOfASignalTellTheCodeThatCarried) {
  auto celle_con = [](const Segnale& s, std::int64_t codice, const std::vector<std::int64_t>& passi_stanti) {
    std::vector<Cella> celle(20);
    metti_segnale(celle[10], s);
    for (std::int64_t passo = 1; passo <= marche_segnale; ++passo) {
      const std::int64_t j = cella_marca_segnale(10, passo);
      const bool sta = std::find(passi_stanti.begin(), passi_stanti.end(), passo) != passi_stanti.end();
      celle[static_cast<std::size_t>(j)].preavviso = sta ? marca_avvicinamento(codice, passo) : marca_avvicinamento(4, 1);
    }
    return celle;
  };
  struct Caso {
    Segnale s;
    std::int64_t codice;                 // 3 x sx + dx as written
    std::vector<std::int64_t> stanti;    // the steps whose marks stand
    std::optional<std::int64_t> atteso;  // what codice_riportato tells
  };
  const Caso casi[] = {
      {{3, 0, 0, 0, 5, 2, 0, 0, 0}, 11, {1, 2, 3, 4}, 11},
      {{3, 0, 0, 0, 5, 2, 0, 0, 0}, 11, {3}, 11},        // one mark standing is enough
      {{3, 0, 0, 0, 5, 2, 0, 0, 0}, 11, {}, std::nullopt},  // all written over: the digit stands
      {{2, 0, 0, 0, 0, 1, 0, 0, 0}, 7, {1, 2, 3, 4}, std::nullopt},  // a code that stayed a digit
      {{9, 0, 0, 0, 0, 9, 0, 0, 0}, 36, {2}, 36},       // code x 10 + step past a byte
  };
  for (const Caso& k : casi) {
    const auto celle = celle_con(k.s, k.codice, k.stanti);
    EXPECT_EQ(codice_riportato(celle, 10), k.atteso) << k.codice;
    for (const std::int64_t passo : k.stanti) {
      const std::uint8_t m = celle[static_cast<std::size_t>(cella_marca_segnale(10, passo))].preavviso;
      EXPECT_EQ(codice_dalla_marca(celle[10], m, passo), k.codice) << k.codice << " step " << passo;
    }
    if (k.atteso) {
      const Segnale l = segnale_con_codice(celle[10], *k.atteso);
      EXPECT_EQ(codice_segnale(l.sx, l.dx), k.codice);
      EXPECT_EQ(l.rapp, k.s.rapp) << k.codice;
    }
  }
  // An odd mark less its step is no code's mark.
  EXPECT_EQ(codice_dalla_marca(Cella{}, 114, 3), std::nullopt);
}

TEST(Celle, ABoardReadsBackAsItsRow) {
  const Indicatore casi[] = {
      {140, 155, 165, 2, 0, 0, 0, 0},    // the embedded board at 9450 m: 2800, 3100, 3300, 20
      {1637, 0, 30, 0, 95, 5, 0, 9},
      {-1, 0, 0, -1, 5, 0, 0, 0},
  };
  for (const Indicatore& v : casi) {
    Cella c;
    ASSERT_TRUE(metti_indicatore(c, v));
    const Indicatore l = indicatore_di(c);
    EXPECT_EQ(std::tie(l.vas, l.vbs, l.vcs, l.strisces, l.vad, l.vbd, l.vcd, l.strisced),
              std::tie(v.vas, v.vbs, v.vcs, v.strisces, v.vad, v.vbd, v.vcd, v.strisced));
  }
  Cella c;
  ASSERT_TRUE(metti_indicatore(c, casi[0]));
  EXPECT_EQ(std::tie(c.valore1, c.valore2, c.valore3, c.valore4),
            std::tuple(std::int16_t{2800}, std::int16_t{3100}, std::int16_t{3300}, std::int16_t{20}));
  EXPECT_FALSE(metti_indicatore(c, {1639, 0, 0, 0, 0, 0, 0, 0}));  // 32780 does not fit 16 bits
}

TEST(Celle, WhereAFeatureFalls) {
  EXPECT_EQ(cella_punto(1050), 22);        // a signal, a board, a sign, a slowdown point
  EXPECT_EQ(cella_punto(75), 2);           // round(75 / 50 + 1) = round(2.5), halves to even on the whole
  EXPECT_EQ(cella_punto(125), 4);          // round(3.5)
  EXPECT_EQ(cella_abbattimento(125), 2);   // a speed cap: round(2.5), no + 1
  EXPECT_EQ(cella_avviso(10000), 177);
  for (std::int64_t j = 0; j < gradini_preavviso; ++j) EXPECT_EQ(cella_gradino(10000, j), 176 - j);
  EXPECT_FALSE(con_avviso(1500));
  EXPECT_EQ(celle_montagna(79000, 80550).prima, 1580);
  EXPECT_EQ(celle_montagna(79000, 80550).ultima, 1610);
  EXPECT_GT(celle_montagna(10950, 10975).prima, celle_montagna(10950, 10975).ultima);  // covers nothing
  // The first embedded station: zone -500..500, stop cell 9, marks 84..81 in cells 5..8.
  EXPECT_EQ(cella_fermata(500), 9);
  for (std::int64_t z = 1; z <= marche_stazione; ++z) EXPECT_EQ(cella_marca_stazione(500, z), 9 - z);
  EXPECT_FALSE(fermata_possibile(100));
  EXPECT_TRUE(fermata_possibile(150));
  for (std::int64_t b = 1; b <= marche_segnale; ++b) EXPECT_EQ(cella_marca_segnale(22, b), 22 - 2 * b);
}

TEST(Celle, ProfileBytes) {
  EXPECT_EQ(byte_pendenza(-11), 89);
  EXPECT_EQ(pendenza_di(89), -11);
  EXPECT_EQ(byte_velocita(125), 25);
  EXPECT_EQ(byte_velocita(1280), std::nullopt);
  EXPECT_EQ(velocita_di(31), 155);
}

}  // namespace
}  // namespace scenario
