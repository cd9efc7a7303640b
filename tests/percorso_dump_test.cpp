// `percorso dump` on the embedded scenario's three files (exported and compiled in a fresh
// folder) read back as JSON and as text, and on files it must refuse.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

#include "aiuti.h"
#include "documents/documents.h"
#include "output/output.h"
#include "cli/cli.h"

namespace scenario {
namespace {

using nlohmann::json;
using prova::percorso;

// One export and one compile of the embedded scenario serve every test in the suite:
// `SetUpTestSuite` runs once, the folder is static, and tests only read from `out`; a test that
// needs other files makes its own folder.
class PercorsoDump : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<prova::CartellaTemporanea>();
    // The exported file names come from the same name functions the export uses, so this stays in
    // step with the naming convention instead of spelling the names out.
    const std::string p(nome_percorso_incorporato), t(nome_treno_incorporato);
    ASSERT_EQ(percorso({"export", "-o", dir->operator()().string()}).stato, 0);
    const auto c = percorso({"compile", (*dir / nome_descrizione_linea(p, t)).string(),
                             (*dir / nome_descrizione_treno(p, t)).string(), "-o", (*dir / "out").string()});
    ASSERT_EQ(c.stato, 0) << c.err;
  }
  static void TearDownTestSuite() { dir.reset(); }

  static std::string file(const std::string& nome) { return (dir->operator()() / "out" / nome).string(); }

  // `percorso dump FILE --json ...`, parsed.
  static json dump_json(const std::string& f, std::vector<std::string> extra = {}) {
    // `EXPECT` rather than `ASSERT`, since this helper returns a value; a non-JSON stdout makes
    // `json::parse` throw, which fails the test that called it.
    std::vector<std::string> a{"dump", f, "--json"};
    a.insert(a.end(), extra.begin(), extra.end());
    const auto u = percorso(a);
    EXPECT_EQ(u.stato, 0) << u.err;
    EXPECT_EQ(u.err, "");
    return json::parse(u.out);
  }

  // The record whose `chiave` is `valore`.
  static json record(const json& j, const std::string& chiave, std::int64_t valore) {
    // Linear search returning the first record whose key matches; on no match it records the
    // failure and returns an empty object, so the calling test goes on and reports its other
    // failures too.
    for (const json& r : j["records"]) {
      if (r[chiave] == valore) return r;
    }
    ADD_FAILURE() << "no record with " << chiave << " " << valore;
    return json::object();
  }

  // The field of a record by its name.
  static json campo(const json& r, const std::string& nome) {
    // The same search as `record`, over a record's `fields` by their `name`.
    for (const json& c : r["fields"]) {
      if (c["name"] == nome) return c;
    }
    ADD_FAILURE() << "no field " << nome;
    return json::object();
  }

  // `inline` lets the static member be defined in the class; the `unique_ptr` defers making the
  // folder until `SetUpTestSuite`, instead of doing it at static initialisation.
  static inline std::unique_ptr<prova::CartellaTemporanea> dir;
};

TEST_F(PercorsoDump, TrainDataFileInJson) {
  const json j = dump_json(file("Valdora_Tarvo.dat"));
  EXPECT_EQ(j["kind"], "train data file");
  // Cells are 15 bytes each: 4501 cells × 15 = 67515 bytes, and each cell covers 50 m, so 4501
  // cells span 0 to 225000 m.
  EXPECT_EQ(j["size"], 67515);
  const json& s = j["summary"];
  EXPECT_EQ(s["cells"], 4501);
  EXPECT_EQ(s["route_m"], 225000);
  EXPECT_EQ(s["line_length_m"], 218000);
  EXPECT_EQ(s["route_mark"], 5121);
  EXPECT_EQ(s["plain_code"], 2598);
  // The code stored in the file and the one recomputed from the names in the `.sim` file found
  // next to it must agree; `names_from` says which file supplied those names.
  EXPECT_EQ(s["plain_code_from_names"], 2598);
  EXPECT_EQ(s["names_from"], file("Valdora_Tarvo.sim"));
  EXPECT_EQ(s["counts"]["signs"], 20);
  EXPECT_EQ(s["counts"]["slowdown_cells"], 0);

  // The header in cell 1, field by field at its file offsets.
  const json testata = record(j, "cell", 1);
  EXPECT_EQ(campo(testata, "valore1"),
            json({{"name", "valore1"}, {"offset", 16}, {"value", 5121}, {"meaning", "route mark"}}));
  EXPECT_EQ(campo(testata, "valore2")["offset"], 18);
  EXPECT_EQ(campo(testata, "valore2")["value"], 2598);

  // The board at 9450 m, in cell 190: its packed speeds taken apart.
  const json tabella = record(j, "cell", 190);
  // Offset 2850 = 190 × 15. The board at 9450 m is in cell 190, which starts at 9500 m; the signal
  // at 1050 m likewise lands in cell 22 (1050 / 50 + 1).
  EXPECT_EQ(tabella["offset"], 2850);
  EXPECT_EQ(tabella["details"]["kind_words"], "speed-indicator board");
  EXPECT_EQ(tabella["details"]["position_m"], 9450);
  EXPECT_EQ(tabella["details"]["first"], json({{"A", 140}, {"B", 155}, {"C", 165}, {"stripes", 2}}));
  EXPECT_EQ(tabella["details"]["second"], json({{"A", 0}, {"B", 0}, {"C", 0}, {"stripes", 0}}));

  // The signal at 1050 m: `segnale, 1050, 2, 4, 1, 1, 0, 2, 2,1,1, 0`.
  const json segnale = record(j, "cell", 22)["details"];
  // The row's fields map as: third to fifth are `s`, sixth `rapp`, seventh `dx`, eighth to tenth
  // `d`, second `sx`; here both `sx` and `dx` happen to be 2.
  EXPECT_EQ(segnale["s"], json({4, 1, 1}));
  EXPECT_EQ(segnale["d"], json({2, 1, 1}));
  EXPECT_EQ(segnale["sx"], 2);
  EXPECT_EQ(segnale["dx"], 2);
  EXPECT_EQ(segnale["rapp"], 0);

  // The first station's stop cell and a sign name what they point at.
  EXPECT_EQ(record(j, "cell", 9)["details"]["name"], "Rivalba");
  const json cartello = record(j, "cell", 4009)["details"];
  EXPECT_EQ(cartello["text"], "(Cippo  )(  Km   )(184+000)");
  EXPECT_EQ(cartello["position_m"], 200400);
  EXPECT_EQ(cartello["chainage_m"], 184000);  // 200400 - 16400, the chainage entry from 194700 m

  // By default only cells that hold something; --all lists every one.
  for (const json& r : j["records"]) EXPECT_NE(r["cell"], 3);
  EXPECT_EQ(dump_json(file("Valdora_Tarvo.dat"), {"--all"})["records"].size(), 4501u);
}

TEST_F(PercorsoDump, SimulationFileInJson) {
  const json j = dump_json(file("Valdora_Tarvo.sim"));
  EXPECT_EQ(j["kind"], "simulation file");
  const json& s = j["summary"];
  EXPECT_EQ(s["route"], "Valdora");
  EXPECT_EQ(s["train"], "Tarvo");
  EXPECT_EQ(s["line_mark"], 610);
  EXPECT_EQ(s["weighted_code"], 33092);
  // Both codes recomputed from the route and train names must match those stored in the file: 2598
  // is also the train data file's plain code.
  EXPECT_EQ(s["codes_from_names"], json({{"plain", 2598}, {"weighted", 33092}}));
  EXPECT_EQ(s["stations"], 25);
  EXPECT_EQ(s["signs"], 20);
  EXPECT_EQ(s["chainage_entries_in_use"], 2);
  EXPECT_EQ(s["line_length_m"], 218000);
  EXPECT_EQ(s["cab_signal_repetition"], json({{"from_m", 2100}, {"to_m", 211050}, {"codes", 4}}));
  EXPECT_EQ(s["clock"], "8:12:50");

  const json rivalba = record(j, "entry", 1);
  // Entries vary in length: entry 1 runs from byte 34 to 74, and entry 85 starts at 3610 while
  // entry 86 starts 41 bytes later at 3651.
  EXPECT_EQ(rivalba["offset"], 34);
  EXPECT_EQ(rivalba["details"]["name"], "Rivalba");
  EXPECT_EQ(rivalba["details"]["position_m"], 0);
  EXPECT_EQ(rivalba["details"]["zone_m"], json({-500, 500}));
  EXPECT_EQ(rivalba["details"]["time"], "8:12:50");

  const json testata = record(j, "entry", 85);
  EXPECT_EQ(testata["offset"], 3610);
  EXPECT_EQ(campo(testata, "parametro_1"),
            json({{"name", "parametro_1"}, {"offset", 3633}, {"value", 610}, {"meaning", "line mark"}}));
  EXPECT_EQ(campo(testata, "orario")["offset"], 3647);
  EXPECT_EQ(campo(testata, "orario")["value"], 33092);
  EXPECT_EQ(record(j, "entry", 86)["offset"], 3651);
  EXPECT_EQ(record(j, "entry", 80)["details"]["text"], "(Cippo )(  Km  )(11+000)");
  // This chainage entry, from 194700 m with offset -16400, is the one that gives the train data
  // file's sign at 200400 m its chainage of 184000 m.
  EXPECT_EQ(record(j, "entry", 81)["details"], json({{"role", "chainage"}, {"in_use", true}, {"from_m", 194700},
                                                     {"offset_m", -16400}, {"flag", 0}}));
  // Empty entries are left out unless asked for.
  for (const json& r : j["records"]) EXPECT_NE(r["entry"], 83);
  // Entry 83 is empty and left out by default; `--all` gives all 87 entries.
  EXPECT_EQ(dump_json(file("Valdora_Tarvo.sim"), {"--all"})["records"].size(), 87u);
}

TEST_F(PercorsoDump, LineDataFileInJson) {
  // `--step 100000` samples every 100000th metre, so 225001 metres give three records: 0, 100000
  // and 200000.
  const json j = dump_json(file("Valdora_linea.dat"), {"--step", "100000"});
  EXPECT_EQ(j["kind"], "line data file");
  EXPECT_EQ(j["summary"]["metres"], 225001);
  EXPECT_EQ(j["summary"]["line_length_m"], 218000);
  // 4 + 449994 + 4 = 450002 values, two per metre (across and along) for 225001 metres; a metre's
  // two values lie far apart in the file, at offsets 0 and 2249982 for metre 0.
  EXPECT_EQ(j["summary"]["values"], json({{"integer", 4}, {"binary64", 449994}, {"empty", 4}}));
  ASSERT_EQ(j["records"].size(), 3u);  // metres 0, 100000, 200000
  const json& zero = j["records"][0];
  EXPECT_EQ(zero["offsets"], json({0, 2249982}));
  EXPECT_EQ(zero["details"], json({{"across", 0}, {"along", 0}}));
  EXPECT_EQ(campo(zero, "etichetta[1]")["value"], 2);
  EXPECT_EQ(j["records"][1]["metre"], 100000);
  EXPECT_EQ(campo(j["records"][1], "etichetta[0]")["meaning"], "binary64");
}

TEST_F(PercorsoDump, TextReadsLikeTheReference) {
  const auto treno = percorso({"dump", file("Valdora_Tarvo.dat")});
  ASSERT_EQ(treno.stato, 0) << treno.err;
  // Each expected fragment must appear somewhere in the text; the leading newline pins a fragment
  // to the start of a line, and the field line's offset 2851 is cell 190's first byte plus one.
  for (const std::string& riga : {
           std::string("train data file " + file("Valdora_Tarvo.dat") + ", 67515 bytes\n"),
           std::string("\ncell 190, bytes 2850..2864: from 9500 m (km 9.500): speed-indicator board at 9450 m "
                       "(km 9.450): 140/155/165 km/h, 2 stripes\n"),
           std::string("\ncell 189, bytes 2835..2849: from 9450 m (km 9.450): no feature; speed 165 km/h\n"),
           std::string("\n       2851  valore1           2800  rank A 140 km/h; second set 0 km/h\n"),
           std::string("\n         16  valore1           5121  route mark\n"),
           std::string("\ncell 9, bytes 135..149: from 450 m (km 0.450): station stop of station entry 1, "
                       "\"Rivalba\"\n"),
           std::string("  approach mark 1 of 4 (1 nearest), ahead of a station stop, or a signal with sx * 3 + dx = 8\n"),
       }) {
    EXPECT_NE(treno.out.find(riga), std::string::npos) << riga;
  }
  const auto sim = percorso({"dump", file("Valdora_Tarvo.sim")});
  ASSERT_EQ(sim.stato, 0);
  EXPECT_NE(sim.out.find("\nentry 1, bytes 34..74: station 1, \"Rivalba\" at 0 m (km 0.000), zone -500 to 500 m, "
                         "time 8:12:50\n"),
            std::string::npos)
      << sim.out.substr(0, 2000);
  EXPECT_NE(sim.out.find("  line mark 610 in entry 85, weighted scenario code 33092"), std::string::npos);
}

// Copied alone, the train data file has no `solo.sim` beside it: it still dumps with exit 0, but
// with no station names and no chainages, and `no_names` says why.
TEST_F(PercorsoDump, ATrainDataFileAloneHasNoNamesButStillDumps) {
  prova::CartellaTemporanea altrove;
  std::filesystem::copy_file(file("Valdora_Tarvo.dat"), altrove / "solo.dat");
  const json j = dump_json((altrove / "solo.dat").string());
  EXPECT_TRUE(j["summary"]["names_from"].is_null());
  EXPECT_NE(j["summary"]["no_names"].get<std::string>().find("solo.sim: no such file"), std::string::npos);
  EXPECT_FALSE(record(j, "cell", 9)["details"].contains("name"));
  EXPECT_FALSE(record(j, "cell", 190)["details"].contains("chainage_m"));
  // --sim names the simulation file; one that cannot be used is then an error.
  const json con = dump_json((altrove / "solo.dat").string(), {"--sim", file("Valdora_Tarvo.sim")});
  EXPECT_EQ(record(con, "cell", 9)["details"]["name"], "Rivalba");
  // A `.sim` named with `--sim` that cannot be read is exit 2, not a dump without names.
  const auto u = percorso({"dump", (altrove / "solo.dat").string(), "--sim", (altrove / "manca.sim").string()});
  EXPECT_EQ(u.stato, 2);
  EXPECT_NE(u.err.find("manca.sim"), std::string::npos);
}

// A signal whose code 3 x sx + dx = 10 carried into rapp is shown with the groups and ratio its
// approach marks tell, and says so; one whose code stayed a digit is shown as packed.
// The train data file of an 8,000 m line and the train rows given, compiled in `d`.
std::string treno_compilato(const prova::CartellaTemporanea& d, const std::string& righe) {
  // An 8000 m line, with the given rows placed between `numero vetture` and `[fine]`; `--route R
  // --train T` fix the output name as `R_T.dat`.
  prova::scrivi_file(d / "R_linea.txt", "[generale]\r\nlunghezza percorso, 8000\r\n[fine]\r\n");
  prova::scrivi_file(d / "R_T-.txt", "[generale]\r\nnumero vetture, 6\r\n" + righe + "[fine]\r\n\r\n");
  // `EXPECT`, so the path is still returned if the compile fails, and the caller's dump then
  // reports its own failure.
  EXPECT_EQ(percorso({"compile", (d / "R_linea.txt").string(), (d / "R_T-.txt").string(), "-o", (d / "out").string(),
                      "--route", "R", "--train", "T"})
                .stato,
            0);
  return (d / "out/R_T.dat").string();
}

TEST_F(PercorsoDump, ASignalWhoseCodeCarriedIsShownWithTheCodeItsMarksTell) {
  prova::CartellaTemporanea d;
  // Signals at 2000 and 4000 m land in cells 41 and 81. The first has sx 3, dx 1: 3 × 3 + 1 = 10
  // does not fit a digit, so it carries into rapp (4 stored as 5); the second's 2 × 3 + 1 = 7
  // stays a digit.
  const std::string dat = treno_compilato(d,
                                          "[segnali]\r\nsegnale, 2000, 3, 1, 2, 3, 4, 1, 5, 6, 7, 0\r\n"
                                          "segnale, 4000, 2, 1, 2, 3, 4, 1, 5, 6, 7, 0\r\n");
  const json j = dump_json(dat);
  const json riportato = record(j, "cell", 41)["details"];
  EXPECT_EQ(riportato["code_from_marks"], 10) << riportato;
  EXPECT_EQ(std::tuple(riportato["sx"], riportato["dx"], riportato["rapp"]), std::tuple(3, 1, 4)) << riportato;
  EXPECT_FALSE(record(j, "cell", 81)["details"].contains("code_from_marks"));
  const auto testo = percorso({"dump", dat});
  EXPECT_NE(testo.out.find("sx 3 and dx 1 (sx * 3 + dx = 10 carried into rapp, as the approach marks tell; the digits "
                           "alone read rapp 5, sx 0, dx 0)"),
            std::string::npos)
      << testo.out;
}

// A station read after a slowdown whose stop cell took the slowdown's start: the stop is shown
// with the slowdown whose start it was written over, its speed from the slowdown's end.
TEST_F(PercorsoDump, AStationStopOverASlowdownStartShowsTheSlowdownItsEndTells) {
  prova::CartellaTemporanea d;
  // The station stop at 4750 m was written into cell 104, the start of the slowdown at 5150 m
  // (5150 / 50 + 1); cell 124 is the slowdown's end at 6150 m and carries no such marker.
  const std::string dat =
      treno_compilato(d,
                      "[rallentamenti]\r\nrallentamento, 5150, 65, 1000, 3, 1, 9\r\n"
                      "[segnali]\r\nstazione, 4750, 4, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 30, 0, S1\r\n");
  const json j = dump_json(dat);
  const json sotto = record(j, "cell", 104)["details"]["slowdown_start_under"];
  EXPECT_EQ(std::tuple(sotto["speed_kmh"], sotto["d_v"], sotto["f_tt"]), std::tuple(65, 9, 3)) << sotto;
  EXPECT_FALSE(record(j, "cell", 124)["details"].contains("slowdown_start_under"));
  const auto testo = percorso({"dump", dat});
  EXPECT_NE(testo.out.find("written over the start of a slowdown at 5150 m"), std::string::npos) << testo.out;
  EXPECT_NE(testo.out.find("65 km/h (the speed its end tells)"), std::string::npos) << testo.out;
  EXPECT_NE(testo.out.find("f_tt of the slowdown start the stop was written over"), std::string::npos) << testo.out;
}

TEST_F(PercorsoDump, NamesInTheWindowsCodePageComeOutAsUtf8) {
  // A name with bytes that are not UTF-8 must not break the JSON output.
  std::array<Voce, numero_voci> voci;
  voci[voce_testata_percorso].nome = "Citt\xE0 \x80";
  voci[voce_testata_treno].nome = "\x81";
  prova::CartellaTemporanea d;
  prova::scrivi_file(d / "x.sim", file_simulazione(voci));
  const json j = dump_json((d / "x.sim").string());
  EXPECT_EQ(j["summary"]["route"], "Citt\xC3\xA0 \xE2\x82\xAC");
  EXPECT_EQ(j["summary"]["train"], "\xEF\xBF\xBD");
  const auto testo = percorso({"dump", (d / "x.sim").string()});
  EXPECT_NE(testo.out.find("route \"Citt\xC3\xA0 \xE2\x82\xAC\""), std::string::npos) << testo.out;
}

TEST_F(PercorsoDump, RefusesWhatIsNotAFileOfItsKind) {
  prova::CartellaTemporanea d;
  std::filesystem::create_directory(d / "cartella.dat");
  prova::scrivi_file(d / "vuoto.dat", "");
  prova::scrivi_file(d / "vuoto_linea.dat", "");
  // One byte over the largest file of each kind, as a sparse file: refused before reading.
  for (const auto& [nome, massimo] : std::vector<std::pair<std::string, std::uintmax_t>>{
           {"grande.dat", massimo_file_treno}, {"grande.sim", massimo_file_simulazione},
           {"grande_linea.dat", massimo_file_linea}}) {
    prova::scrivi_file(d / nome, "");
    std::filesystem::resize_file(d / nome, massimo + 1);
  }
  // 16 bytes is not a whole number of 15-byte cells, while 15 bytes is one cell where two are
  // needed; the two zero bytes of the odd line file make one value where values come in pairs.
  prova::scrivi_file(d / "storto.dat", std::string(16, '\0'));
  prova::scrivi_file(d / "una_cella.dat", std::string(15, '\0'));
  prova::scrivi_file(d / "corto.sim", std::string(100, '\0'));
  prova::scrivi_file(d / "lungo.sim", std::string(numero_voci * dimensione_voce_vuota + 1, '\0'));
  prova::scrivi_file(d / "tag_linea.dat", std::string("\x07\x00", 2));
  prova::scrivi_file(d / "dispari_linea.dat", std::string("\x00\x00", 2));
  prova::scrivi_file(d / "nota.txt", "x");

  struct Caso {
    std::string nome, messaggio;
  };
  for (const Caso& c : std::vector<Caso>{
           {"cartella.dat", "is a folder: dump takes one binary file"},
           {"vuoto.dat", "is empty: not a train data file"},
           {"vuoto_linea.dat", "is empty: not a line data file"},
           {"grande.dat", "it is larger than " + std::to_string(massimo_file_treno) + " bytes"},
           {"grande.sim", "it is larger than " + std::to_string(massimo_file_simulazione) + " bytes"},
           {"grande_linea.dat", "it is larger than " + std::to_string(massimo_file_linea) + " bytes"},
           {"storto.dat", "not a train data file: 16 bytes is not a whole number of 15-byte cells"},
           {"una_cella.dat", "not a train data file: it holds fewer than the two cells"},
           {"corto.sim", "not a simulation file: entry 2, from byte 68, is cut short"},
           {"lungo.sim", "not a simulation file: 1 bytes follow the 87 entries"},
           {"tag_linea.dat", "not a line data file: byte 0 holds the tag 7"},
           {"dispari_linea.dat", "not a line data file: it holds 1 values"},
           {"nota.txt", "cannot tell the kind"},
           {"manca.dat", "no such file"},
       }) {
    // Each case is tried with and without `--json`: both are exit 2 with nothing at all on stdout,
    // so a refused dump writes no JSON object.
    for (const std::string forma : {"", "--json"}) {
      std::vector<std::string> a{"dump", (d / c.nome).string()};
      if (!forma.empty()) a.push_back(forma);
      const auto u = percorso(a);
      EXPECT_EQ(u.stato, 2) << c.nome;
      EXPECT_EQ(u.out, "") << c.nome;
      EXPECT_NE(u.err.find(c.messaggio), std::string::npos) << c.nome << ": " << u.err;
    }
  }
  // --kind overrides the name, both ways.
  EXPECT_EQ(percorso({"dump", (d / "nota.txt").string(), "--kind", "treno"}).stato, 2);
  EXPECT_EQ(percorso({"dump", file("Valdora_Tarvo.dat"), "--kind", "linea"}).stato, 2);
}

}  // namespace
}  // namespace scenario
