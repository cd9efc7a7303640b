// The example of docs/first-scenario.md, docs/esempio/Monte_*.txt: it checks with no error
// and no warning, compiles to the three files the page lists, draws the tunnel the page
// names, and stays byte for byte what the page shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "aiuti.h"

namespace scenario {
namespace {

using prova::percorso;

const std::filesystem::path esempio = std::filesystem::path(SOURCE_DIR) / "docs" / "esempio";
const std::string linea = (esempio / "Monte_linea.txt").string();
const std::string treno = (esempio / "Monte_Diretto-.txt").string();

TEST(PrimoScenario, ChecksWithNoErrorAndNoWarning) {
  // -Werror: a warning would fail the check as well.
  const auto u = percorso({"check", linea, treno, "-Werror"});
  EXPECT_EQ(u.stato, 0) << u.err;
  EXPECT_EQ(u.err, "0 errors, 0 warnings\n");
}

TEST(PrimoScenario, CompilesToTheThreeFilesOfThePageAndDrawsTheTunnel) {
  prova::CartellaTemporanea dir;
  const auto c = percorso({"compile", linea, treno, "-o", (dir / "out").string()});
  ASSERT_EQ(c.stato, 0) << c.err;
  EXPECT_EQ(c.err, "");
  // Named after the inputs, with the sizes the page gives for a 15,000 m route.
  EXPECT_EQ(prova::elenco(dir / "out"),
            (std::vector<std::string>{"Monte_Diretto.dat", "Monte_Diretto.sim", "Monte_linea.dat"}));
  EXPECT_EQ(std::filesystem::file_size(dir / "out" / "Monte_linea.dat"), 299964u);
  EXPECT_EQ(std::filesystem::file_size(dir / "out" / "Monte_Diretto.sim"), 3013u);
  EXPECT_EQ(std::filesystem::file_size(dir / "out" / "Monte_Diretto.dat"), 4515u);

  // The page's render command; the hill section takes its name from the tunnel sign.
  const auto r = percorso(
      {"render", linea, treno, "--route", "Monte", "--train", "Diretto", "-o", (dir / "monte.html").string()});
  ASSERT_EQ(r.stato, 0) << r.err;
  const std::string pagina = prova::leggi_file(dir / "monte.html");
  EXPECT_NE(pagina.find("Tunnel Rocca, 2200..2800 m (600 m), type 1"), std::string::npos);
  EXPECT_NE(pagina.find("No diagnostics"), std::string::npos);
}

// The reader takes a lone LF or CR as a line end too, so nothing else would notice the files
// losing their CR LF. Plain ASCII, so that the page (UTF-8) can show them byte for byte.
TEST(PrimoScenario, TheFilesAreWhatThePageShowsWithCrLfOnEveryLine) {
  const std::string guida = prova::leggi_file(std::filesystem::path(SOURCE_DIR) / "docs" / "first-scenario.md");
  ASSERT_FALSE(guida.empty());
  for (const std::string& nome : {linea, treno}) {
    const std::string testo = prova::leggi_file(nome);
    ASSERT_FALSE(testo.empty()) << nome;
    EXPECT_TRUE(testo.ends_with("\r\n")) << nome;
    std::string come_nella_guida;  // CR LF made LF
    for (std::size_t i = 0; i < testo.size(); ++i) {
      const char b = testo[i];
      if (b == '\r') {
        EXPECT_TRUE(i + 1 < testo.size() && testo[i + 1] == '\n') << nome << ": a CR without LF at byte " << i;
        continue;
      }
      EXPECT_TRUE(b != '\n' || (i > 0 && testo[i - 1] == '\r')) << nome << ": an LF without CR at byte " << i;
      EXPECT_LT(static_cast<int>(static_cast<unsigned char>(b)), 0x80) << nome << ": not ASCII at byte " << i;
      come_nella_guida += b;
    }
    EXPECT_NE(guida.find("```text\n" + come_nella_guida + "```"), std::string::npos)
        << nome << " differs from its block in docs/first-scenario.md";
  }
}

}  // namespace
}  // namespace scenario
