// The golden corpus of the checks: each tests/diagnostics/<case>.txt holds a line and a train
// description (and the arguments, if any), and <case>.err the exact standard error of
// `percorso check` on them. To regenerate the expected files after reviewing a change, run
// the test with SCENARIO_RIGENERA=1 set (tests/diagnostics/README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "aiuti.h"
#include "diagnostics/diagnostics.h"

namespace scenario {
namespace {

const std::filesystem::path corpus = std::filesystem::path(SOURCE_DIR) / "tests" / "diagnostics";

// One case: the two descriptions as their bytes, and the extra arguments.
struct Caso {
  std::string linea, treno;
  std::vector<std::string> argomenti;
};

std::string decodifica(const std::string& riga) {
  std::string s;
  for (std::size_t i = 0; i < riga.size(); ++i) {
    if (riga[i] == '\\' && i + 3 < riga.size() + 0 && riga[i + 1] == 'x') {
      s += static_cast<char>(std::stoi(riga.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      s += riga[i];
    }
  }
  return s;
}

// "=== linea" and "=== treno" start a description, written line by line with CR LF (\xNN is
// the byte NN); "=== fine-senza-a-capo" takes the line end off the one before; "=== args"
// gives the arguments; "#" lines before the first section are comments.
Caso leggi_caso(const std::filesystem::path& file) {
  Caso c;
  std::istringstream in(prova::leggi_file(file));
  std::string riga;
  std::string* dove = nullptr;
  while (std::getline(in, riga)) {
    if (riga.rfind("=== args", 0) == 0) {
      std::istringstream a(riga.substr(8));
      std::string parola;
      while (a >> parola) c.argomenti.push_back(parola == "\"\"" ? std::string() : parola);
    } else if (riga == "=== linea") {
      dove = &c.linea;
    } else if (riga == "=== treno") {
      dove = &c.treno;
    } else if (riga == "=== fine-senza-a-capo") {
      if (dove != nullptr && dove->size() >= 2) dove->resize(dove->size() - 2);
    } else if (dove != nullptr) {
      *dove += decodifica(riga) + "\r\n";
    }
  }
  return c;
}

std::string sostituisci(std::string s, const std::string& cosa, const std::string& con) {
  for (std::size_t i = s.find(cosa); i != std::string::npos; i = s.find(cosa, i + con.size())) s.replace(i, cosa.size(), con);
  return s;
}

// The cases of the corpus, by name, in order.
std::vector<std::string> casi() {
  std::vector<std::string> nomi;
  for (const auto& e : std::filesystem::directory_iterator(corpus)) {
    if (e.path().extension() == ".txt") nomi.push_back(e.path().stem().string());
  }
  std::sort(nomi.begin(), nomi.end());
  return nomi;
}

// One test per case, named for it: a failure names its case.
class Dorato : public testing::TestWithParam<std::string> {};

TEST_P(Dorato, Case) {
  const std::string nome = GetParam();
  const Caso c = leggi_caso(corpus / (nome + ".txt"));
  prova::CartellaTemporanea dir;
  prova::scrivi_file(dir / "Prova_linea.txt", c.linea);
  prova::scrivi_file(dir / "Prova_Treno-.txt", c.treno);
  std::vector<std::string> a{"check", (dir / "Prova_linea.txt").string(), (dir / "Prova_Treno-.txt").string()};
  a.insert(a.end(), c.argomenti.begin(), c.argomenti.end());
  const auto u = prova::percorso(a);
  const std::string err = sostituisci(u.err, (dir() / "").string(), "");
  // The exit status follows from the closing count: 1 with errors, 0 without; no count
  // (the command line refused) is 2.
  static const std::regex conteggio(R"((?:^|\n)(\d+) errors?, \d+ warnings?\n$)");
  std::smatch m;
  if (std::regex_search(err, m, conteggio)) {
    EXPECT_EQ(u.stato, m[1] == "0" ? 0 : 1) << err;
  } else {
    EXPECT_EQ(u.stato, 2) << err;
  }
  const auto atteso = corpus / (nome + ".err");
  if (std::getenv("SCENARIO_RIGENERA") != nullptr) {
    prova::scrivi_file(atteso, err);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(atteso)) << "no " << atteso;
  EXPECT_EQ(err, prova::leggi_file(atteso));
}

INSTANTIATE_TEST_SUITE_P(Corpus, Dorato, testing::ValuesIn(casi()), [](const testing::TestParamInfo<std::string>& i) {
  std::string n = i.param;
  for (char& ch : n) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n;
});

TEST(Diagnostiche, TheCorpusIsLarge) { EXPECT_GE(casi().size(), 60u); }

// Every id has a case in the corpus, but those said only when an input cannot be read or the
// command line is not understood (tested with the commands).
TEST(Diagnostiche, TheCorpusHasACaseForEveryId) {
  std::string tutto;
  for (const auto& e : std::filesystem::directory_iterator(corpus)) {
    if (e.path().extension() == ".err") tutto += prova::leggi_file(e.path());
  }
  for (const Identificativo& i : identificativi()) {
    // Said only when an input cannot be read, the command line is not understood, a text is
    // longer than 32767 bytes (tested below), binary files are drawn (tested with render) or
    // an editor's text is checked (tested with the language server).
    if (i.id == Id::unreadable_file || i.id == Id::line_description_missing || i.id == Id::bad_usage ||
        i.id == Id::text_cut || i.id == Id::binaries_disagree || i.id == Id::too_large_to_check ||
        i.id == Id::not_windows_1252) {
      continue;
    }
    EXPECT_NE(tutto.find("[" + std::string(i.nome) + "]"), std::string::npos) << i.nome;
  }
}

// A sign text longer than the simulation file's 16-bit length keeps: said, and cut there.
TEST(Diagnostiche, ATextLongerThanItsFieldIsSaid) {
  const std::string linea = "[generale]\r\nlunghezza percorso, 20000\r\n[indicazioni]\r\ncartello_indicatore, 1000, " +
                            std::string(40000, 'x') + "\r\n[fine]\r\n";
  const std::string treno = "[generale]\r\nvelocita, 0, 100\r\naderenza, 0, 80\r\n[fine]\r\n";
  const Descrizioni d{{"l.txt", linea, {}}, {"t.txt", treno, {}}};
  const auto g = controlla(d, {"Valdora", "Tarvo", 1});
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].id, Id::text_cut);
  EXPECT_NE(g[0].messaggio.find("40000 bytes long: the simulation file keeps its first 32767"), std::string::npos);
}

// A description past what the checks read is refused at once, with the size and the way out.
TEST(Diagnostiche, ADescriptionTooLargeToCheckIsRefusedAtOnce) {
  const std::string treno = "[generale]\r\nvelocita, 0, 100\r\n" + std::string(massimo_controllo, ' ');
  const Descrizioni d{{"l.txt", "[generale]\r\nlunghezza percorso, 20000\r\n", {}}, {"t.txt", treno, {}}};
  const auto g = controlla(d, {"Valdora", "Tarvo", 1});
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].id, Id::too_large_to_check);
  EXPECT_EQ(g[0].gravita, Gravita::errore);
  EXPECT_NE(g[0].messaggio.find("compiles it unchecked"), std::string::npos);
}

// A description that cannot be read: what the compile step would make of it.
TEST(Diagnostiche, ADescriptionThatCannotBeReadIsSaidWithItsCode) {
  const Descrizioni d{{"l.txt", std::nullopt, {}, "no such file"}, {"t.txt", std::nullopt, {}, "it is a folder"}};
  const auto g = controlla(d, {"Valdora", "Tarvo", 1});
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].id, Id::line_description_missing);
  EXPECT_EQ(g[0].codice, 101);
  EXPECT_EQ(g[0].messaggio, "cannot read the line description: no such file");
  EXPECT_EQ(g[1].id, Id::unreadable_file);
  EXPECT_EQ(g[1].codice, 25);
}

}  // namespace
}  // namespace scenario
