// The files room's guards on every system: the test "is this the same file" as the commands
// that write use it, and the lock on a folder in its two modes.
#include <gtest/gtest.h>

#include <chrono>
#include <system_error>

#include "aiuti.h"
#include "files/files.h"

namespace scenario {
namespace {

using prova::CartellaTemporanea;
using prova::linea_breve;
using prova::percorso;
using prova::treno_breve;

// Links are compared where the system lets this user make them (Windows asks a privilege for a
// symbolic link).
TEST(StessoFile, SamePathSameInodeAndLinksAreTheSameFile) {
  CartellaTemporanea dir;
  prova::scrivi_file(dir / "a", "x");
  prova::scrivi_file(dir / "b", "x");
  std::filesystem::create_directories(dir / "sotto");
  EXPECT_TRUE(stesso_file(dir / "a", dir / "sotto" / ".." / "a"));
  EXPECT_FALSE(stesso_file(dir / "a", dir / "b"));
  std::error_code simbolico, fisico;
  std::filesystem::create_symlink(dir / "a", dir / "simbolico", simbolico);
  if (!simbolico) EXPECT_TRUE(stesso_file(dir / "a", dir / "simbolico"));
  std::filesystem::create_hard_link(dir / "a", dir / "fisico", fisico);
  if (!fisico) EXPECT_TRUE(stesso_file(dir / "fisico", dir / "a"));
  // Files not yet there are compared by their normal paths.
  EXPECT_TRUE(stesso_file(dir / "manca", dir / "." / "sotto" / ".." / "manca"));
  EXPECT_FALSE(stesso_file(dir / "manca", dir / "manca2"));
}

// The other commands that write refuse an output that is an input the way compile does.
TEST(StessoFile, RenderAndDecompileRefuseAnOutputThatIsAnInput) {
  CartellaTemporanea dir;
  prova::scrivi_file(dir / "linea.txt", linea_breve);
  prova::scrivi_file(dir / "treno.txt", treno_breve);
  ASSERT_EQ(percorso({"compile", (dir / "linea.txt").string(), (dir / "treno.txt").string(), "-o",
                      (dir / "bin").string()}).stato, 0);
  const auto sim = prova::leggi_file(dir / "bin" / "Valdora_Tarvo.sim");
  const auto render = percorso({"render", (dir / "linea.txt").string(), (dir / "treno.txt").string(), "-o",
                                (dir / "linea.txt").string()});
  EXPECT_EQ(render.stato, 2);
  EXPECT_NE(render.err.find("is the input " + (dir / "linea.txt").string()), std::string::npos) << render.err;
  const auto binari = percorso({"render", "--binaries", (dir / "bin").string(), "-o",
                                (dir / "bin" / "Valdora_Tarvo.sim").string()});
  EXPECT_EQ(binari.stato, 2) << binari.err;
  std::filesystem::create_directories(dir / "src");
  std::error_code ec;
  std::filesystem::create_hard_link(dir / "bin" / "Valdora_Tarvo.sim", dir / "src" / "Valdora_Tarvo-.txt", ec);
  if (!ec) {
    const auto decompila = percorso({"decompile", (dir / "bin").string(), "-o", (dir / "src").string()});
    EXPECT_EQ(decompila.stato, 2);
    EXPECT_NE(decompila.err.find("is the input "), std::string::npos) << decompila.err;
  }
  EXPECT_EQ(prova::leggi_file(dir / "linea.txt"), linea_breve);
  EXPECT_EQ(prova::leggi_file(dir / "bin" / "Valdora_Tarvo.sim"), sim);
}

TEST(StessoFile, AnInputNamedAsAFileThatIsNotWrittenIsAccepted) {
  CartellaTemporanea dir;
  prova::scrivi_file(dir / "Valdora_linea.dat", linea_breve);
  prova::scrivi_file(dir / "treno.txt", treno_breve);
  const auto u = percorso({"compile", (dir / "Valdora_linea.dat").string(), (dir / "treno.txt").string(), "-o",
                           dir().string(), "--no-line-data"});
  EXPECT_EQ(u.stato, 0) << u.err;
  EXPECT_EQ(prova::leggi_file(dir / "Valdora_linea.dat"), linea_breve);
}

TEST(BloccoCartella, ASecondLockWaitsBoundedAndLeavesNoFile) {
  CartellaTemporanea dir;
  auto primo = blocca_cartella(dir(), std::chrono::milliseconds(0), {});
  ASSERT_TRUE(primo.blocco.has_value()) << primo.perche;
  int avvisi = 0;
  const auto secondo = blocca_cartella(dir(), std::chrono::milliseconds(20), [&avvisi] { ++avvisi; });
  EXPECT_FALSE(secondo.blocco.has_value());
  EXPECT_EQ(avvisi, 1);
  EXPECT_NE(secondo.perche.find("another run has been working in " + dir().string()), std::string::npos)
      << secondo.perche;
  primo.blocco.reset();
  EXPECT_TRUE(blocca_cartella(dir(), std::chrono::milliseconds(0), {}).blocco.has_value());
  EXPECT_TRUE(prova::elenco(dir()).empty());
  EXPECT_FALSE(blocca_cartella(dir / "manca", std::chrono::milliseconds(0), {}).blocco.has_value());
}

// Readers share a folder; a writer has it alone. Whoever holds it first, the second waits or
// not as the pair of modes says, and nothing is left once both are gone.
TEST(BloccoCartella, ReadersShareTheFolderAndAWriterHasItAlone) {
  struct Caso {
    ModoBlocco primo, secondo;
    bool insieme;
  };
  const Caso casi[] = {
      {ModoBlocco::condiviso, ModoBlocco::condiviso, true},
      {ModoBlocco::condiviso, ModoBlocco::esclusivo, false},
      {ModoBlocco::esclusivo, ModoBlocco::condiviso, false},
      {ModoBlocco::esclusivo, ModoBlocco::esclusivo, false},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.primo)) + " then " + std::to_string(static_cast<int>(c.secondo)));
    CartellaTemporanea dir;
    auto primo = blocca_cartella(dir(), std::chrono::milliseconds(0), {}, c.primo);
    ASSERT_TRUE(primo.blocco.has_value()) << primo.perche;
    {
      const auto secondo = blocca_cartella(dir(), std::chrono::milliseconds(0), {}, c.secondo);
      EXPECT_EQ(secondo.blocco.has_value(), c.insieme) << secondo.perche;
    }
    // The first one gone, the second mode is had at once.
    primo.blocco.reset();
    const auto dopo = blocca_cartella(dir(), std::chrono::milliseconds(0), {}, c.secondo);
    EXPECT_TRUE(dopo.blocco.has_value()) << dopo.perche;
  }
}

}  // namespace
}  // namespace scenario
