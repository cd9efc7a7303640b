// The table of row kinds: every row of the embedded descriptions is its own kind and is laid
// out as the table lays that kind out; what a field keeps; the rules between fields; the fuzz
// dictionary holds every word the table spells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aiuti.h"
#include "documents/documents.h"
#include "reader/campi.h"
#include "reader/tipi_riga.h"

namespace scenario {
namespace {

// The kinds whose keyword the field holds, among the rows of a description.
std::vector<TipoRiga> tipi_di(std::string_view campo, std::span<const DescrizioneRiga> righe) {
  std::vector<TipoRiga> t;
  for (const DescrizioneRiga& r : righe) {
    if (r.chiave.riconosce(campo)) t.push_back(r.tipo);
  }
  return t;
}

// Each row of an embedded description, read back field by field and written again from the
// table: the same bytes, unless the row is one of the few the exported files lay out otherwise.
void ogni_riga(std::span<const std::string_view> testo, bool treno) {
  for (std::string_view riga : testo) {
    if (riga.empty() || riga.front() == '[') continue;
    LettoreCampi l(riga);
    const auto chiave = l.testo();
    ASSERT_TRUE(chiave);
    std::vector<TipoRiga> tipi;
    if (treno) {
      tipi = tipi_di(chiave->testo, tipi_riga_treno());
    } else {
      tipi = tipi_di(chiave->testo, tipi_riga_generale());
      for (TipoRiga t : tipi_di(chiave->testo, tipi_riga_linea())) tipi.push_back(t);
    }
    ASSERT_EQ(tipi.size(), 1u) << riga;
    const DescrizioneRiga& r = tipo_riga(tipi[0]);
    std::vector<std::string> valori;
    for (std::size_t i = 0; i < r.campi.size(); ++i) {
      // The clock's numbers stand apart by blanks alone: read as numbers.
      if (r.tipo == TipoRiga::orologio) {
        const auto v = l.numero_16();
        ASSERT_TRUE(v) << riga;
        valori.push_back(std::to_string(*v));
        continue;
      }
      const auto c = l.testo();
      ASSERT_TRUE(c) << riga;
      valori.push_back(c->testo);
    }
    std::string scritta(r.scritta);
    if (r.tipo == TipoRiga::curva) scritta = parola_curva(curva_sinistra(chiave->testo), *classe_curva(chiave->testo));
    EXPECT_EQ(chiave->testo, scritta) << riga;
    // The exported files write the first speed row narrower, and one gradient with a decimal
    // comma (its extra field follows the row).
    if (riga == "velocita,   0,    30") {
      EXPECT_EQ(scrivi_riga(r, scritta, valori, ",%4,%6"), riga);
    } else if (riga.ends_with("-4,5")) {
      EXPECT_EQ(scrivi_riga(r, scritta, valori) + ",5", riga);
    } else {
      EXPECT_EQ(scrivi_riga(r, scritta, valori), riga);
    }
  }
}

TEST(TipiRiga, EveryEmbeddedRowIsItsKindWrittenInItsLayout) {
  ogni_riga(righe_linea(), false);
  ogni_riga(righe_treno(), true);
}

TEST(TipiRiga, TheHeadersAreTheEmbeddedOnes) {
  for (const auto& [testo, treno] : {std::pair{righe_linea(), false}, std::pair{righe_treno(), true}}) {
    std::vector<std::string_view> intestazioni_scritte;
    for (std::string_view r : testo) {
      if (r.starts_with("[")) intestazioni_scritte.push_back(r);
    }
    const auto attese = intestazioni(treno);
    EXPECT_EQ(intestazioni_scritte, std::vector<std::string_view>(attese.begin(), attese.end()));
  }
}

TEST(TipiRiga, WhatAFieldKeeps) {
  const auto campo = [](TipoRiga t, std::size_t i) { return tipo_riga(t).campi[i]; };
  const struct {
    CampoRiga campo;
    std::int64_t scritto;
    std::optional<std::int64_t> tenuto;
  } casi[] = {
      {campo(TipoRiga::pendenza, 1), -4, -4},          {campo(TipoRiga::pendenza, 1), 180, -76},
      {campo(TipoRiga::velocita, 1), 92, 90},          {campo(TipoRiga::velocita, 1), 1280, std::nullopt},
      {campo(TipoRiga::aderenza, 1), 300, 44},         {campo(TipoRiga::montagna, 2), 12, 2},
      {campo(TipoRiga::rallentamento, 1), 70000, 4464}, {campo(TipoRiga::stazione, 1), 256, std::nullopt},
      {campo(TipoRiga::segnale, 1), 2, std::nullopt},  {campo(TipoRiga::segnale, 0), 1050, std::nullopt},
  };
  for (const auto& c : casi) EXPECT_EQ(conservato(c.campo, c.scritto), c.tenuto) << c.campo.nome << " " << c.scritto;
}

TEST(TipiRiga, RulesBetweenFields) {
  const auto numeri = [](std::initializer_list<std::int64_t> v) {
    std::vector<std::optional<std::int64_t>> n;
    for (std::int64_t x : v) n.emplace_back(x);
    return n;
  };
  const RegolaRiga segnale = tipo_riga(TipoRiga::segnale).regole[0];
  EXPECT_TRUE(rispettata(segnale, numeri({1050, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0})));   // 3 x 3 + 0 = 9
  EXPECT_FALSE(rispettata(segnale, numeri({1050, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0})));  // 10
  EXPECT_TRUE(rispettata(segnale, numeri({1050, 3})));  // dx not read: nothing to say
  const RegolaRiga montagna = tipo_riga(TipoRiga::montagna).regole[0];
  EXPECT_TRUE(rispettata(montagna, numeri({100, 200, 1})));
  EXPECT_FALSE(rispettata(montagna, numeri({200, 200, 1})));
  const RegolaRiga stazione = tipo_riga(TipoRiga::stazione).regole[0];
  auto ora = [&](std::int64_t m, std::int64_t s) {
    auto n = numeri({0, 8, 500, 1, 0, 0, 4, 1, 0, 2, 1, 1, 1, 8, m, s});
    return rispettata(stazione, n);
  };
  EXPECT_TRUE(ora(59, 0));
  EXPECT_FALSE(ora(60, 0));
  EXPECT_FALSE(ora(0, -1));
}

TEST(TipiRiga, KeywordsOfCurvesAndTheCabSignalRow) {
  EXPECT_EQ(parola_curva(true, 1), "curvas1");
  EXPECT_EQ(parola_curva(false, 6), "curvad6");
  EXPECT_EQ(classe_curva("CurvaD31"), 1);  // the digit 1 is tested first
  EXPECT_EQ(classe_curva("curvas7"), std::nullopt);
  EXPECT_TRUE(curva_sinistra("CURVAS2"));
  EXPECT_EQ(parola_ripetizione(9), "ripetizione segnali 9 codici");
  EXPECT_EQ(codici_ripetizione(parola_ripetizione(9)), 9);
  EXPECT_EQ(codici_ripetizione("ripetizione segnali codici"), std::nullopt);
}

// The fuzz targets' dictionary holds every word the table spells: the written keywords, the
// words a keyword is recognised by, the headers.
TEST(TipiRiga, TheFuzzDictionaryHoldsEveryWord) {
  const std::string dizionario = prova::leggi_file(SOURCE_DIR "/fuzz/descrizioni.dict");
  auto c_e = [&](std::string_view parola) {
    EXPECT_NE(dizionario.find("\"" + std::string(parola) + "\""), std::string::npos) << parola;
  };
  for (const DescrizioneRiga& r : tipi_riga()) {
    c_e(r.chiave.parola);
    if (!r.chiave.anche.empty()) c_e(r.chiave.anche);
    if (r.tipo != TipoRiga::curva) c_e(r.scritta);
  }
  for (bool treno : {false, true}) {
    for (std::string_view i : intestazioni(treno)) c_e(i);
  }
  for (const std::string& p : parole_suggerite(false)) c_e(p);
}

}  // namespace
}  // namespace scenario
