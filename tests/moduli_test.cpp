// The printed documents made from a scenario's data (forms/), and `percorso documents`: the
// embedded scenario's own documents as the model, the slowdown order filled from another
// scenario's slowdowns, the header file, the command's files and exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "aiuti.h"
#include "documents/documents.h"
#include "forms/forms.h"

namespace scenario {
namespace {

using prova::percorso;

const std::filesystem::path esempio = std::filesystem::path(SOURCE_DIR) / "docs" / "esempio";
const std::string intestazione_valdora = (esempio / "Valdora_Tarvo_intestazione.txt").string();

// A document's bytes as its lines, CR LF taken off.
std::vector<std::string> righe_di(const std::string& testo) {
  std::vector<std::string> r;
  std::size_t i = 0;
  while (i < testo.size()) {
    const std::size_t fine = testo.find("\r\n", i);
    if (fine == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF at byte " << i;
      break;
    }
    r.push_back(testo.substr(i, fine - i));
    i = fine + 2;
  }
  return r;
}

Descrizioni descrizioni(const std::string& linea, const std::string& treno) {
  return {{"linea.txt", linea, {}}, {"treno.txt", treno, {}}};
}

DatiModuli dati_valdora() {
  std::string perche;
  const auto d = leggi_dati_moduli(prova::leggi_file(intestazione_valdora), intestazione_valdora, perche);
  EXPECT_TRUE(d.has_value()) << perche;
  return d.value_or(DatiModuli{});
}

Moduli moduli_valdora() {
  std::string perche;
  const auto m = moduli(descrizioni(testo_righe(righe_linea()), testo_righe(righe_treno())),
                        std::string(nome_percorso_incorporato), std::string(nome_treno_incorporato), dati_valdora(), perche);
  EXPECT_TRUE(m.has_value()) << perche;
  return m.value_or(Moduli{});
}

TEST(ModuliIncorporati, TheSlowdownOrderIsTheEmbeddedOneByteForByte) {
  EXPECT_EQ(moduli_valdora().rallentamenti, testo_righe(righe_rallentamenti()));
}

// The speed cells A, B, C of every row of a strip that has one, in order.
std::vector<std::string> velocita(const std::vector<std::string>& r, std::size_t prima, std::size_t ultima) {
  std::vector<std::string> v;
  for (std::size_t n = prima; n <= ultima; ++n) {
    const std::string abc = r.at(n - 1).substr(2, 18);
    if (abc.find_first_of("0123456789-") != std::string::npos) v.push_back(abc);
  }
  return v;
}

TEST(ModuliIncorporati, TheSheetAgreesWithTheEmbeddedOneButWhereTheDataSayNothing) {
  const Moduli m = moduli_valdora();
  const std::vector<std::string> fatte = righe_di(m.scheda);
  const std::vector<std::string> incorporate(righe_scheda_treno().begin(), righe_scheda_treno().end());
  ASSERT_EQ(fatte.size(), 215u);
  // The stops, the origin's departure and the last station's time, the destination's row and
  // the notes box, as the embedded sheet has them.
  for (std::size_t n = 12; n <= 37; ++n) EXPECT_EQ(fatte[n - 1].substr(0, 51), incorporate[n - 1].substr(0, 51)) << n;
  for (std::size_t n : {12, 36, 37, 43}) EXPECT_EQ(fatte[n - 1], incorporate[n - 1]) << n;
  // The speeds of the boards, rank by rank, in both strips.
  EXPECT_EQ(velocita(fatte, 65, 96), velocita(incorporate, 65, 96));
  EXPECT_EQ(velocita(fatte, 120, 154), velocita(incorporate, 120, 154));
  // Every other line is the embedded one, but for what the embedded sheet draws by hand: the
  // passing times of the stations between the first and the last (the data give none), the
  // P rank, a junction stroke and two posts called "Cippo" at boards (66, 67, 69), the tunnels'
  // exits (89, 94, and the rows they push down), blanks after two rows (123, 127), the places
  // the full second strip keeps (a tunnel there, a post here) and the branch box (125 to 152).
  std::set<std::size_t> diverse;
  for (std::size_t n = 1; n <= fatte.size(); ++n) {
    if (fatte[n - 1] != incorporate[n - 1]) diverse.insert(n);
  }
  std::set<std::size_t> attese{66, 67, 69, 123};
  for (std::size_t n = 13; n <= 35; ++n) attese.insert(n);
  for (std::size_t n = 89; n <= 96; ++n) attese.insert(n);
  for (std::size_t n = 125; n <= 152; ++n) attese.insert(n);
  EXPECT_EQ(diverse, attese);
  // The places left out of the full second strip are said.
  ASSERT_EQ(m.avvisi.size(), 1u);
  EXPECT_NE(m.avvisi[0].find("6 of its places are left out: Imb.Gall. Sassonero Km 114.900"), std::string::npos)
      << m.avvisi[0];
}

TEST(ModuliIncorporati, TheNotesNameTheRouteTheTrainAndTheConsist) {
  const std::string note = moduli_valdora().note;
  for (const char* fatto : {"Valdora", "Tarvo", "Rivalba-Casterno", "218,000 km", "25 stazioni", "12 vetture",
                            "massa frenata 130%", "E.480 - E.482", "8:12:50", "Rallentamenti: nessuno."}) {
    EXPECT_NE(note.find(fatto), std::string::npos) << fatto;
  }
}

// --- another scenario: the first scenario's line, with slowdowns of its own -------------------------

const std::string linea_monte = prova::leggi_file(esempio / "Monte_linea.txt");
const std::string treno_monte = prova::leggi_file(esempio / "Monte_Diretto-.txt");

// The first scenario's train with its slowdown rows replaced, and a text replaced where asked.
std::string treno_con(const std::string& rallentamenti, const std::string& da = {}, const std::string& a = {}) {
  std::string t = treno_monte;
  const std::size_t inizio = t.find("[rallentamenti]\r\n") + 17;
  t.replace(inizio, t.find("[segnali]") - inizio, rallentamenti);
  if (!da.empty()) t.replace(t.find(da), da.size(), a);
  return t;
}

std::vector<std::string> tabella(const Moduli& m) {
  const auto r = righe_di(m.rallentamenti);
  EXPECT_EQ(r.size(), 46u);
  return {r.begin() + 12, r.begin() + 38};
}

std::string riga(const std::string& n, const std::string& stazioni, const std::string& cippo, const std::string& v,
                 const std::string& l, const std::string& p) {
  return " |" + n + "|" + stazioni + "|" + cippo + "|" + v + "|" + l + "|" + p + "|";
}
const std::string vuota = riga("   ", std::string(28, ' '), std::string(12, ' '), std::string(10, ' '), std::string(9, ' '),
                               std::string(12, ' '));

TEST(ModuliAltroScenario, TheSlowdownOrderHasARowForEachSlowdown) {
  struct Caso {
    std::string nome, rallentamenti, da, a;
    std::vector<std::string> righe;
  };
  const std::vector<Caso> casi = {
      {"the example's own", "rallentamento,  6000,  60,  500,  0,  1,  0\r\n", "", "",
       {riga(" 1 ", " Rocca-Montalto             ", " 18+000     ", "    60    ", "   500   ", "            ")}},
      {"in a station, touching, reaching into a station",
       "rallentamento,  3350,  30,  200,  0,  0,  0\r\n"
       "rallentamento,  4500,  50,  500,  0,  0,  0\r\n"
       "rallentamento,  5050,  40,  300,  0,  0,  0\r\n"
       "rallentamento,  6800,  20,  350,  0,  0,  0\r\n",
       "", "",
       {riga(" 1 ", " Rocca                      ", " 15+350     ", "    30    ", "   200   ", "            "),
        riga(" 2 ", " Rocca-Montalto             ", " 16+500     ", "    50    ", "   500   ", "     D      "),
        riga(" 3 ", " Rocca-Montalto             ", " 17+050     ", "    40    ", "   300   ", "     D      "),
        riga(" 4 ", " Rocca-Montalto             ", " 18+800     ", "    20    ", "   350   ", "     B      ")}},
      {"two stations too long for one row", "rallentamento,  6000,  60,  500,  0,  1,  0\r\n", "  Rocca\r\n",
       "  Rocca di Sopra e Sotto\r\n",
       {riga(" 1 ", " Rocca di Sopra e Sotto -   ", " 18+000     ", "    60    ", "   500   ", "            "),
        riga("   ", " Montalto                   ", std::string(12, ' '), std::string(10, ' '), std::string(9, ' '),
             std::string(12, ' '))}},
  };
  for (const Caso& c : casi) {
    std::string perche;
    const auto m = moduli(descrizioni(linea_monte, treno_con(c.rallentamenti, c.da, c.a)), "Monte", "Diretto",
                          DatiModuli{}, perche);
    ASSERT_TRUE(m.has_value()) << c.nome << ": " << perche;
    const auto t = tabella(*m);
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i], i < c.righe.size() ? c.righe[i] : vuota) << c.nome << " " << i;
    EXPECT_NE(m->note.find(c.righe.size() == 4 ? "Rallentamenti: 4" : "Rallentamenti: 1"), std::string::npos) << c.nome;
  }
}

TEST(ModuliAltroScenario, MoreSlowdownsThanTheTableHoldsAreRefused) {
  // A 40 km line with slowdowns 1400 m apart; the table has 26 rows.
  const std::string linea = "[generale]\r\nlunghezza percorso,    40000\r\n[fine]\r\n";
  for (const int n : {26, 27}) {
    std::string treno = "[generale]\r\nvelocita,   0,   100\r\n[rallentamenti]\r\n";
    for (int i = 0; i < n; ++i) treno += "rallentamento,  " + std::to_string(2000 + 1400 * i) + ",  60,  50,  0,  0,  0\r\n";
    treno += "[fine]\r\n";
    std::string perche;
    const auto m = moduli(descrizioni(linea, treno), "Lunga", "Treno", DatiModuli{}, perche);
    if (n == 26) {
      ASSERT_TRUE(m.has_value()) << perche;
      EXPECT_EQ(tabella(*m).back().substr(0, 6), " |26 |");
    } else {
      EXPECT_FALSE(m.has_value());
      EXPECT_EQ(perche, "the train has 27 slowdowns, which take 27 rows of the slowdown order; its table has 26 rows");
    }
  }
}

TEST(ModuliAltroScenario, TheSheetTakesTheStationsTimesToTheHalfMinute) {
  // The stops' times as the station rows give them; the last station is the destination when
  // the header names none beyond the line.
  const std::string treno = treno_con("", "7,35, 0,  Rocca", "7,35,30,  Rocca");
  std::string perche;
  const auto m = moduli(descrizioni(linea_monte, treno), "Monte", "Diretto", DatiModuli{}, perche);
  ASSERT_TRUE(m.has_value()) << perche;
  const auto r = righe_di(m->scheda);
  ASSERT_EQ(r.size(), 215u);
  EXPECT_EQ(r[11], " |_1__|_______|_______|_MONTEBASSO________________|________|_7.30___|______|______|");
  EXPECT_EQ(r[12], " |_2__|_______|_______|_ROCCA_____________________|________|_7.35\xBD__|______|______|");
  EXPECT_EQ(r[13], " |____|_______|_______|___________________________|________|________|______|______|");
  EXPECT_EQ(r[36], " | 3  |       |       | MONTALTO                  | 7.42   |        |      |      |");
  EXPECT_EQ(r[59], "  Linea Montebasso - Rocca ");
  EXPECT_EQ(r[114], "  Linea Rocca-Montalto ");
  EXPECT_EQ(r[64], "  |  30 |  30 |  30 |  30 |    |_||_|   12.00         MONTEBASSO              |");
  EXPECT_EQ(r[65], "  | 110 | 120 | 130 |     |      ||                    Km 12.600              |");
  EXPECT_EQ(r[66], "  |     |     |     |     |      ||                 Imb.Gall. Rocca Km 14.100 |");
  EXPECT_EQ(r[120], "  |  50 |  55 |  60 |     |   ||              Km 18.650         |");
  EXPECT_EQ(r[42], " |Rango V.Max :    |Massa Frenata : 120%  |Loc               |RS 4 codici         |   ");
}

TEST(ModuliAltroScenario, MoreStationsThanTheFormsHoldMakeTheSheetLongerAndSaySo) {
  // 70 stations 1000 m apart: 69 ruled rows before the destination; in the strips, which hold
  // 67 rows, the 70 stations (one in both) and the train's limit at 0 m.
  const std::string linea = "[generale]\r\nlunghezza percorso,    75000\r\n[fine]\r\n";
  std::string treno = "[generale]\r\nvelocita,   0,   100\r\n[stazioni]\r\n";
  for (int i = 0; i < 70; ++i) {
    treno += "stazione,  " + std::to_string(1000 + 1000 * i) + ", 24,  100,  0, 0, 0,  0,0,0,  4,1,1,  0,  0, 0, 0,  S" +
             std::to_string(i + 1) + "\r\n";
  }
  treno += "[fine]\r\n";
  std::string perche;
  const auto m = moduli(descrizioni(linea, treno), "Lunga", "Treno", DatiModuli{}, perche);
  ASSERT_TRUE(m.has_value()) << perche;
  const auto r = righe_di(m->scheda);
  EXPECT_EQ(r.size(), 215u + (69 - 25) + (72 - 67));
  EXPECT_EQ(r[11 + 68].substr(0, 30), " |_69_|_______|_______|_S69___");
  EXPECT_EQ(r[11 + 69].substr(0, 30), " | 70 |       |       | S70   ");
  // The rows beyond the form are shared by the two strips, each of which says so.
  ASSERT_EQ(m->avvisi.size(), 3u);
  EXPECT_EQ(m->avvisi[0], "the timetable has 69 stops before the destination, more than the form's 25 rows: the sheet is "
                          "longer than the form");
  EXPECT_EQ(m->avvisi[1].rfind("the first speed strip needs 34 rows for its stations and changes of speed", 0), 0u)
      << m->avvisi[1];
  EXPECT_EQ(m->avvisi[2].rfind("the second speed strip needs 38 rows", 0), 0u) << m->avvisi[2];
}

// --- the header file ----------------------------------------------------------------------------------

TEST(DatiModuli, AHeaderFileGivesItsValuesInTheSheetsShape) {
  std::string perche;
  // UTF-8 with a byte-order mark, CR LF, comments, keys in any case and spacing.
  const auto u = leggi_dati_moduli(
      "\xEF\xBB\xBF# comment\r\n\r\nNumero   Treno = 2741\r\n  partenza=08:10 \r\narrivo = 10.21\xC2\xBD\r\n"
      "denominazione = Citt\xC3\xA0\r\nvalido dal = 15/06/1986\r\n",
      "h.txt", perche);
  ASSERT_TRUE(u.has_value()) << perche;
  EXPECT_EQ(u->numero_treno, "2741");
  EXPECT_EQ(u->partenza, "8.10");
  EXPECT_EQ(u->arrivo, "10.21\xBD");
  EXPECT_EQ(u->denominazione, "Citt\xE0");
  EXPECT_EQ(u->valido_dal, "15/06/1986");
  EXPECT_EQ(u->classifica, "");
  // Not UTF-8: Windows-1252 as it stands.
  const auto w = leggi_dati_moduli("denominazione = Citt\xE0\nrango = \n", "h.txt", perche);
  ASSERT_TRUE(w.has_value()) << perche;
  EXPECT_EQ(w->denominazione, "Citt\xE0");
  EXPECT_EQ(w->rango, "");
  EXPECT_EQ(chiavi_dati_moduli().size(), 12u);
}

TEST(DatiModuli, AMistakeIsRefusedAtItsLine) {
  const std::vector<std::pair<std::string, std::string>> casi = {
      {"numero treno 2741", "h.txt:1: expected `key = value`"},
      {"# c\n\nclasifica = IC", "h.txt:3: unknown key `clasifica`; did you mean `classifica`?"},
      {"treno = 2741", "h.txt:1: unknown key `treno`; the keys are numero treno, classifica, denominazione"},
      {"rango = C\nRANGO = B", "h.txt:2: `rango` is given twice; first at line 1"},
      {"denominazione = Espresso del Mattino", "h.txt:1: `denominazione`: `Espresso del Mattino` is 20 characters long; "
                                               "the sheet's header has room for 19"},
      {"partenza = 25.10", "h.txt:1: `partenza`: `25.10` is not a time"},
      {"arrivo = 8.1", "h.txt:1: `arrivo`: `8.1` is not a time"},
      {"valido al = 1986-09-27", "h.txt:1: `valido al`: `1986-09-27` is not a date: write it dd/mm/yyyy"},
      {"locomotiva = E.480 \xE2\x86\x92 E.482", "h.txt:1: `locomotiva`: `E.480 \xE2\x86\x92 E.482` holds a character "
                                                "Windows-1252 cannot hold"},
      {"rango = C\x01", "h.txt:1: `rango`: `C\\x01` holds a control character"},
      {"destino = Lidomare\xBD ok\nx", "h.txt:2: expected `key = value`"},
  };
  for (const auto& [testo, atteso] : casi) {
    std::string perche;
    EXPECT_FALSE(leggi_dati_moduli(testo, "h.txt", perche).has_value()) << testo;
    EXPECT_EQ(perche.substr(0, atteso.size()), atteso) << testo;
  }
}

TEST(DatiModuli, AnyBytesAreReadOrRefusedWithAPlace) {
  std::mt19937 caso(24);
  const std::string pezzi[] = {"=", "\n", "\r\n", " ", "#", "rango", "partenza", "8.10", "\xBD", "\xC2", "\xEF\xBB\xBF",
                               std::string(1, '\0'), "\xFF", "valido dal", "99/99/9999", "numero treno"};
  for (int i = 0; i < 2000; ++i) {
    std::string testo;
    const int n = static_cast<int>(caso() % 12);
    for (int k = 0; k < n; ++k) {
      testo += caso() % 3 == 0 ? std::string(1, static_cast<char>(caso() % 256)) : pezzi[caso() % std::size(pezzi)];
    }
    std::string perche;
    if (!leggi_dati_moduli(testo, "h.txt", perche)) EXPECT_EQ(perche.rfind("h.txt:", 0), 0u) << testo;
  }
}

// --- `percorso documents` --------------------------------------------------------------------------------

class PercorsoDocuments : public ::testing::Test {
 protected:
  prova::UscitaPercorso documenti(const std::string& linea, const std::string& treno, std::vector<std::string> extra = {}) {
    prova::scrivi_file(dir / "Monte_linea.txt", linea);
    prova::scrivi_file(dir / "Monte_Diretto-.txt", treno);
    std::vector<std::string> a{"documents", (dir / "Monte_linea.txt").string(), (dir / "Monte_Diretto-.txt").string(), "-o",
                               (dir / "out").string()};
    a.insert(a.end(), extra.begin(), extra.end());
    return percorso(a);
  }
  prova::CartellaTemporanea dir;
};

TEST_F(PercorsoDocuments, WritesTheThreeDocumentsNamedAsCompileNamesThem) {
  prova::scrivi_file(dir / "h.txt", "numero treno = 1234\n");
  const auto u = documenti(linea_monte, treno_monte, {"--header", (dir / "h.txt").string()});
  ASSERT_EQ(u.stato, 0) << u.err;
  EXPECT_EQ(u.err, "");
  const std::vector<std::string> nomi{"Monte_Diretto_note.txt", "Monte_Diretto_rallentamenti.txt",
                                      "Monte_Diretto_scheda_treno.txt"};
  EXPECT_EQ(prova::elenco(dir / "out"), nomi);
  EXPECT_EQ(u.out, (dir / "out" / nomi[0]).string() + "\n" + (dir / "out" / nomi[1]).string() + "\n" +
                       (dir / "out" / nomi[2]).string() + "\n");
  std::string perche;
  const auto m = moduli(descrizioni(linea_monte, treno_monte), "Monte", "Diretto",
                        *leggi_dati_moduli("numero treno = 1234", "h", perche), perche);
  ASSERT_TRUE(m.has_value()) << perche;
  EXPECT_EQ(prova::leggi_file(dir / "out" / nomi[2]), m->scheda);
  EXPECT_EQ(prova::leggi_file(dir / "out" / nomi[1]), m->rallentamenti);
}

TEST_F(PercorsoDocuments, MistakesWriteNothing) {
  prova::scrivi_file(dir / "h.txt", "rango = C\nloco = E.646\n");
  const auto h = documenti(linea_monte, treno_monte, {"--header", (dir / "h.txt").string()});
  EXPECT_EQ(h.stato, 1);
  EXPECT_NE(h.err.find("percorso: error: " + (dir / "h.txt").string() + ":2: unknown key `loco`"), std::string::npos)
      << h.err;
  const auto illeggibile = documenti(linea_monte, treno_monte, {"--header", (dir / "manca.txt").string()});
  EXPECT_EQ(illeggibile.stato, 2);
  // A station off the 50 m grid is an error of the checks; --force makes the documents anyway.
  const std::string sbagliato = treno_con("", "3500, 24", "3525, 24");
  const auto c = documenti(linea_monte, sbagliato);
  EXPECT_EQ(c.stato, 1);
  EXPECT_NE(c.err.find("nothing was written: the checks found errors"), std::string::npos) << c.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  const auto f = documenti(linea_monte, sbagliato, {"--force"});
  EXPECT_EQ(f.stato, 0) << f.err;
  EXPECT_EQ(prova::elenco(dir / "out").size(), 3u);
}

}  // namespace
}  // namespace scenario
