// The Windows side of the platform services: names spelt from Windows-1252, what a rename
// cannot replace found before any rename, the lock file that goes with its last holder, and
// percorso.exe started with a UTF-16 command line, its output caught byte for byte.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "aiuti.h"
#include "compile/compile.h"
#include "files/files.h"
#include "output/output.h"

namespace scenario {
namespace {

using prova::CartellaTemporanea;

const std::vector<std::string> tre_file = {"Valdora_Tarvo.dat", "Valdora_Tarvo.sim", "Valdora_linea.dat"};

// A program started with `riga` as its command line in `cartella`; its exit status and
// standard output and error together, as bytes.
struct Avvio {
  DWORD stato = 0;
  std::string uscita;
};

Avvio avvia(std::wstring riga, const std::filesystem::path& cartella) {
  SECURITY_ATTRIBUTES ereditabile{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE leggi = nullptr, scrivi = nullptr;
  EXPECT_TRUE(::CreatePipe(&leggi, &scrivi, &ereditabile, 0));
  ::SetHandleInformation(leggi, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW avvio{};
  avvio.cb = sizeof avvio;
  avvio.dwFlags = STARTF_USESTDHANDLES;
  avvio.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  avvio.hStdOutput = scrivi;
  avvio.hStdError = scrivi;
  PROCESS_INFORMATION processo{};
  Avvio a;
  const bool partito = ::CreateProcessW(nullptr, riga.data(), nullptr, nullptr, TRUE, 0, nullptr, cartella.c_str(),
                                        &avvio, &processo) != 0;
  ::CloseHandle(scrivi);
  EXPECT_TRUE(partito) << ::GetLastError();
  char pezzo[4096];
  DWORD letti = 0;
  while (partito && ::ReadFile(leggi, pezzo, sizeof pezzo, &letti, nullptr) && letti > 0) a.uscita.append(pezzo, letti);
  ::CloseHandle(leggi);
  if (partito) {
    ::WaitForSingleObject(processo.hProcess, INFINITE);
    ::GetExitCodeProcess(processo.hProcess, &a.stato);
    ::CloseHandle(processo.hProcess);
    ::CloseHandle(processo.hThread);
  }
  return a;
}

std::wstring tra_virgolette(const std::filesystem::path& p) { return L"\"" + p.native() + L"\""; }

// The scenario program writes its names as Windows-1252 bytes, and percorso takes them as
// UTF-8 from its command line: on disk both are the same characters, as Windows spells them.
TEST(SistemaWindows, NamesAreSpeltFromWindows1252AsWindowsSpellsThem) {
  CartellaTemporanea dir;
  CartellaSuDisco dove(dir());
  ASSERT_EQ(scrivi_documenti(dove, "Citt\xE0 \x80", "Tr\xE8no"), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(dir() / L"Citt\u00E0 \u20AC_Tr\u00E8no_note.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir() / L"Citt\u00E0 \u20AC_linea.txt"));

  prova::scrivi_file(dir / "l.txt", prova::linea_breve);
  prova::scrivi_file(dir / "t.txt", prova::treno_breve);
  const auto u = prova::percorso({"compile", (dir / "l.txt").string(), (dir / "t.txt").string(), "--route",
                                  "Citt\xC3\xA0 \xE2\x82\xAC", "--train", "Tr\xC3\xA8no", "-o", (dir / "out").string()});
  ASSERT_EQ(u.stato, 0) << u.err;
  EXPECT_TRUE(std::filesystem::exists(dir() / L"out" / L"Citt\u00E0 \u20AC_linea.dat"));
  EXPECT_TRUE(std::filesystem::exists(dir() / L"out" / L"Citt\u00E0 \u20AC_Tr\u00E8no.sim"));
  // What Windows forbids in a file name is refused before anything is written.
  const auto due_punti = prova::percorso({"compile", (dir / "l.txt").string(), (dir / "t.txt").string(), "--route",
                                          "a:b", "-o", (dir / "out2").string()});
  EXPECT_EQ(due_punti.stato, 2);
  EXPECT_NE(due_punti.err.find("which no Windows file name may hold"), std::string::npos) << due_punti.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out2"));
}

// A read-only file, or one another program holds open without letting it go, cannot be
// replaced on Windows: found before the renames, so the old set stays whole and no temporary
// file is left.
TEST(SistemaWindows, AFileThatCannotBeReplacedIsFoundBeforeAnyRename) {
  CartellaTemporanea sorgenti;
  prova::scrivi_file(sorgenti / "l.txt", prova::linea_breve);
  prova::scrivi_file(sorgenti / "t.txt", prova::treno_breve);
  struct Caso {
    const char* nome;
    const char* file;
    const char* perche;
  };
  for (const Caso& c : {Caso{"read-only", "Valdora_Tarvo.dat", "Valdora_Tarvo.dat: it is read-only"},
                        Caso{"held open", "Valdora_Tarvo.sim", "Valdora_Tarvo.sim: another program has it open"}}) {
    SCOPED_TRACE(c.nome);
    CartellaTemporanea dir;
    for (const std::string& f : tre_file) prova::scrivi_file(dir / f, "old " + f);
    const auto bersaglio = dir / c.file;
    HANDLE aperto = INVALID_HANDLE_VALUE;
    if (std::string(c.nome) == "read-only") {
      ASSERT_TRUE(::SetFileAttributesW(bersaglio.c_str(), FILE_ATTRIBUTE_READONLY));
    } else {
      aperto = ::CreateFileW(bersaglio.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(aperto, INVALID_HANDLE_VALUE);
    }
    const auto u = prova::percorso({"compile", (sorgenti / "l.txt").string(), (sorgenti / "t.txt").string(), "-o",
                                    dir().string()});
    if (aperto != INVALID_HANDLE_VALUE) ::CloseHandle(aperto);
    ::SetFileAttributesW(bersaglio.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(u.stato, 2);
    EXPECT_NE(u.err.find(c.perche), std::string::npos) << u.err;
    for (const std::string& f : tre_file) EXPECT_EQ(prova::leggi_file(dir / f), "old " + f) << f;
    EXPECT_EQ(prova::elenco(dir()), (std::vector<std::string>{"Valdora_Tarvo.dat", "Valdora_Tarvo.sim",
                                                              "Valdora_linea.dat"}));
  }
}

// The lock is a hidden file in the folder, there while some run holds the folder and gone with
// the last one.
TEST(SistemaWindows, TheLockFileGoesWithItsLastHolder) {
  CartellaTemporanea dir;
  const auto file = dir / ".blocco-cartella";
  auto primo = blocca_cartella(dir(), std::chrono::milliseconds(0), {}, ModoBlocco::condiviso);
  auto secondo = blocca_cartella(dir(), std::chrono::milliseconds(0), {}, ModoBlocco::condiviso);
  ASSERT_TRUE(primo.blocco && secondo.blocco) << primo.perche << secondo.perche;
  const DWORD attributi = ::GetFileAttributesW(file.c_str());
  ASSERT_NE(attributi, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributi & FILE_ATTRIBUTE_HIDDEN, 0u);
  primo.blocco.reset();
  EXPECT_FALSE(blocca_cartella(dir(), std::chrono::milliseconds(0), {}).blocco.has_value());
  secondo.blocco.reset();
  EXPECT_FALSE(std::filesystem::exists(file));
  auto scrittore = blocca_cartella(dir(), std::chrono::milliseconds(0), {});
  EXPECT_TRUE(scrittore.blocco.has_value()) << scrittore.perche;
}

// Without the SVG library and cairo a PNG or PDF figure is refused at once, before the
// descriptions are read, and nothing is written.
TEST(SistemaWindows, PngAndPdfFiguresAreRefusedBeforeAnyWork) {
  CartellaTemporanea dir;
  for (const char* formato : {"png", "pdf"}) {
    const auto u = prova::percorso({"render", "manca_linea.txt", "manca-.txt", "--figure", "plan", "--format", formato,
                                    "-o", (dir / "figura").string()});
    EXPECT_EQ(u.stato, 2);
    EXPECT_NE(u.err.find("figures are drawn by the Linux build"), std::string::npos) << u.err;
  }
  EXPECT_TRUE(prova::elenco(dir()).empty());
}

// percorso.exe reads its UTF-16 command line whole and writes its output as on Linux: UTF-8,
// one "\n" at each line end.
TEST(SistemaWindows, PercorsoTakesAUtf16CommandLineAndWritesItsBytesAsOnLinux) {
  CartellaTemporanea dir;
  const std::wstring percorso = tra_virgolette(std::filesystem::absolute(std::filesystem::path(PERCORSO_EXE)));
  const Avvio esporta = avvia(percorso + L" export -o sorgenti", dir());
  ASSERT_EQ(esporta.stato, 0u) << esporta.uscita;
  EXPECT_EQ(esporta.uscita.find('\r'), std::string::npos) << esporta.uscita;
  EXPECT_NE(esporta.uscita.find("sorgenti\\Valdora_linea.txt\n"), std::string::npos) << esporta.uscita;

  const Avvio compila = avvia(percorso + L" compile sorgenti/Valdora_linea.txt sorgenti/Valdora_Tarvo-.txt "
                                         L"--route \"Citt\u00E0 \u20AC\" --json -o out",
                              dir());
  ASSERT_EQ(compila.stato, 0u) << compila.uscita;
  EXPECT_NE(compila.uscita.find("\"files\":[\"Citt\xC3\xA0 \xE2\x82\xAC_linea.dat\""), std::string::npos)
      << compila.uscita;
  EXPECT_TRUE(std::filesystem::exists(dir() / L"out" / L"Citt\u00E0 \u20AC_Tarvo.dat"));
}

}  // namespace
}  // namespace scenario
