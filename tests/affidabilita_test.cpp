// The programs under faults and hostile input: an output that is an input, two runs in one
// folder, files that are not regular or too large, repeated sizing rows, the file-size limit,
// interruption by a signal, and durable replacement.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <thread>

#include "aiuti_posix.h"
#include "compile/compile.h"
#include "documents/documents.h"
#include "files/files.h"
#include "cli/cli.h"

namespace scenario {
namespace {

using prova::CartellaTemporanea;
using prova::percorso;

const std::string percorso_exe = std::string("'") + PERCORSO_EXE + "'";

using prova::linea_breve;
using prova::treno_breve;

const std::vector<std::string> tre_file = {"Valdora_Tarvo.dat", "Valdora_Tarvo.sim", "Valdora_linea.dat"};

// The files of a folder whose names start with a dot: the temporary files of a write.
std::vector<std::string> nascosti(const std::filesystem::path& cartella) {
  std::vector<std::string> n;
  for (const std::string& nome : prova::elenco(cartella)) {
    if (nome.front() == '.') n.push_back(nome);
  }
  return n;
}

// A program started through the shell with its standard error read as it comes; `timeout`
// bounds it.
class Figlio {
 public:
  explicit Figlio(const std::string& comando)
      : flusso_(::popen(("timeout 120 " + comando + " 2>&1 >/dev/null </dev/null").c_str(), "r")) {}
  ~Figlio() {
    if (flusso_ != nullptr) ::pclose(flusso_);
  }
  Figlio(const Figlio&) = delete;
  Figlio& operator=(const Figlio&) = delete;

  // Reads standard error until `testo` shows; false when the program ended first.
  bool attendi(const std::string& testo) {
    char riga[4096];
    while (std::fgets(riga, sizeof riga, flusso_) != nullptr) {
      err_ += riga;
      if (err_.find(testo) != std::string::npos) return true;
    }
    return false;
  }
  // Reads the rest and returns the exit status (-1 when it did not exit normally).
  int fine() {
    char riga[4096];
    while (std::fgets(riga, sizeof riga, flusso_) != nullptr) err_ += riga;
    const int r = ::pclose(flusso_);
    flusso_ = nullptr;
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
  }
  const std::string& err() const { return err_; }

 private:
  FILE* flusso_;
  std::string err_;
};

// --- An output that is one of the inputs --------------------------------------------------

// The fault as found: an exported train description renamed to an output's name, compiled
// into its own folder, was replaced by the binary file.
TEST(StessoFile, CompileRefusesAnOutputThatIsAnInputAndWritesNothing) {
  struct Caso {
    const char* nome;
    std::string linea, treno, uscita;  // input paths relative to the folder; the output folder
  };
  const std::vector<Caso> casi = {
      {"train input named as the train data file", "Valdora_linea.txt", "Valdora_Tarvo.dat", "."},
      {"line input named as the line data file", "Valdora_linea.dat", "Valdora_Tarvo-.txt", "."},
      {"train input named as the simulation file", "Valdora_linea.txt", "Valdora_Tarvo.sim", "."},
      {"the same file spelled another way", "Valdora_linea.txt", "sotto/../Valdora_Tarvo.dat", "sotto/.."},
      {"an output that is a symbolic link to an input", "Valdora_linea.txt", "Valdora_Tarvo-.txt", "link"},
      {"an output that is a hard link to an input", "Valdora_linea.txt", "Valdora_Tarvo-.txt", "fisico"},
  };
  for (const Caso& c : casi) {
    CartellaTemporanea dir;
    ASSERT_EQ(prova::esegui(percorso_exe + " export -o .", dir()).stato, 0) << c.nome;
    std::filesystem::create_directories(dir / "sotto");
    std::filesystem::create_directories(dir / "link");
    std::filesystem::create_directories(dir / "fisico");
    std::filesystem::create_symlink(dir / "Valdora_Tarvo-.txt", dir / "link" / "Valdora_Tarvo.dat");
    std::filesystem::create_hard_link(dir / "Valdora_Tarvo-.txt", dir / "fisico" / "Valdora_Tarvo.sim");
    std::error_code ec;
    std::filesystem::copy_file(dir / "Valdora_Tarvo-.txt", dir / c.treno, ec);
    std::filesystem::copy_file(dir / "Valdora_linea.txt", dir / c.linea, ec);
    const auto prima = prova::elenco(dir());
    const std::string linea = prova::leggi_file(dir / c.linea), treno = prova::leggi_file(dir / c.treno);

    const auto u = percorso({"compile", (dir / c.linea).string(), (dir / c.treno).string(), "-o",
                             (dir / c.uscita).string()});
    EXPECT_EQ(u.stato, 2) << c.nome;
    EXPECT_NE(u.err.find("the output "), std::string::npos) << c.nome << ": " << u.err;
    const bool nomina_ingresso = u.err.find(" is the input " + (dir / c.treno).string()) != std::string::npos ||
                                 u.err.find(" is the input " + (dir / c.linea).string()) != std::string::npos;
    EXPECT_TRUE(nomina_ingresso) << c.nome << ": " << u.err;
    EXPECT_EQ(prova::elenco(dir()), prima) << c.nome;
    EXPECT_EQ(prova::leggi_file(dir / c.linea), linea) << c.nome;
    EXPECT_EQ(prova::leggi_file(dir / c.treno), treno) << c.nome;
  }
}

// --- Two runs in one folder ---------------------------------------------------------------

// While another run holds the folder, the program waits, says so, writes nothing; once the
// folder is free it does its whole run.
TEST(BloccoCartella, TheProgramAndCompileWaitForTheRunHoldingTheFolder) {
  CartellaTemporanea dir;
  std::filesystem::copy_file(SCENARIO_EXE, dir / "scenario");
  prova::scrivi_file(dir / "l.txt", linea_breve);
  prova::scrivi_file(dir / "t.txt", treno_breve);
  const std::vector<std::string> comandi = {
      "env -u DISPLAY '" + (dir / "scenario").string() + "'",
      percorso_exe + " compile '" + (dir / "l.txt").string() + "' '" + (dir / "t.txt").string() + "' -o '" +
          dir().string() + "'"};
  for (const std::string& comando : comandi) {
    auto blocco = blocca_cartella(dir(), std::chrono::milliseconds(0), {});
    ASSERT_TRUE(blocco.blocco.has_value());
    const auto prima = prova::elenco(dir());
    Figlio figlio(comando);
    ASSERT_TRUE(figlio.attendi("waiting for it to end")) << comando << ": " << figlio.err();
    EXPECT_EQ(prova::elenco(dir()), prima);
    blocco.blocco.reset();
    EXPECT_EQ(figlio.fine(), 0) << figlio.err();
  }
  EXPECT_EQ(prova::elenco(dir()),
            (std::vector<std::string>{"Valdora_Tarvo.dat", "Valdora_Tarvo.sim", "Valdora_Tarvo_note.txt",
                                      "Valdora_Tarvo_rallentamenti.txt", "Valdora_Tarvo_scheda_treno.txt",
                                      "Valdora_linea.dat", "l.txt", "scenario", "t.txt"}));
}

// Pairs of runs started together, as by a double click: both end well and the folder holds
// one whole set, every file from the same run.
TEST(BloccoCartella, RunsStartedTogetherLeaveOneWholeSet) {
  CartellaTemporanea riferimento;
  prova::scrivi_file(riferimento / "a_l.txt", testo_righe(righe_linea()));
  prova::scrivi_file(riferimento / "a_t.txt", testo_righe(righe_treno()));
  prova::scrivi_file(riferimento / "b_l.txt", linea_breve);
  prova::scrivi_file(riferimento / "b_t.txt", treno_breve);
  for (const char* s : {"a", "b"}) {
    ASSERT_EQ(prova::esegui(percorso_exe + " compile " + s + "_l.txt " + s + "_t.txt -o " + s, riferimento()).stato, 0);
  }
  CartellaTemporanea dir;
  std::filesystem::copy_file(SCENARIO_EXE, dir / "scenario");
  // Each pair in a subshell: the second run starts while the first is under way.
  const std::string coppia_scenario = "(env -u DISPLAY ./scenario 2>/dev/null & a=$!; env -u DISPLAY ./scenario "
                                      "2>/dev/null; s=$?; wait $a && exit $s)";
  const std::string rif = riferimento().string();
  const std::string coppia_compile = "(" + percorso_exe + " compile " + rif + "/a_l.txt " + rif + "/a_t.txt -o out & a=$!; " +
                                     percorso_exe + " compile " + rif + "/b_l.txt " + rif + "/b_t.txt -o out; " +
                                     "s=$?; wait $a && exit $s)";
  for (int i = 0; i < 10; ++i) {
    const auto scenario = prova::esegui(coppia_scenario, dir());
    ASSERT_EQ(scenario.stato, 0) << "pair " << i << ": " << scenario.err;
    for (const std::string& nome : tre_file) {
      EXPECT_EQ(prova::leggi_file(dir / nome), prova::leggi_file(riferimento / "a" / nome)) << nome;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "Valdora_linea.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Valdora_Tarvo-.txt"));

    const auto compile = prova::esegui(coppia_compile, dir());
    ASSERT_EQ(compile.stato, 0) << "pair " << i << ": " << compile.err;
    const char* vincitore = prova::leggi_file(dir / "out" / "Valdora_Tarvo.sim") ==
                                    prova::leggi_file(riferimento / "a" / "Valdora_Tarvo.sim")
                                ? "a"
                                : "b";
    for (const std::string& nome : tre_file) {
      EXPECT_EQ(prova::leggi_file(dir / "out" / nome), prova::leggi_file(riferimento / vincitore / nome)) << nome;
    }
  }
  EXPECT_TRUE(nascosti(dir()).empty());
}

// --- Files that are not regular, or too large ---------------------------------------------

TEST(FileLetti, CompileRefusesWhatIsNotARegularFileOfAFittingSizeWithoutWaiting) {
  CartellaTemporanea dir;
  prova::scrivi_file(dir / "treno.txt", treno_breve);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  {
    std::ofstream grande(dir / "grande.txt");
  }
  std::filesystem::resize_file(dir / "grande.txt", massimo_descrizione + 1);
  const std::vector<std::pair<std::string, std::string>> casi = {
      {(dir / "fifo").string(), "it is not a regular file"},
      {"/dev/zero", "it is not a regular file"},
      {dir().string(), "it is a folder"},
      {(dir / "grande.txt").string(), "it is larger than " + std::to_string(massimo_descrizione) + " bytes"},
  };
  for (const auto& [file, perche] : casi) {
    const auto u = percorso({"compile", file, (dir / "treno.txt").string(), "-o", (dir / "out").string()});
    EXPECT_EQ(u.stato, 2) << file;
    EXPECT_EQ(u.err, "percorso: error: cannot read " + file + ": " + perche + " [line-description-missing]\n") << file;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  // dump and decompile the same, for a binary file given by its name.
  ASSERT_EQ(::mkfifo((dir / "tubo.dat").c_str(), 0600), 0);
  const auto u = percorso({"dump", (dir / "tubo.dat").string()});
  EXPECT_EQ(u.stato, 2);
  EXPECT_NE(u.err.find("it is not a regular file"), std::string::npos) << u.err;
  prova::scrivi_file(dir / "Valdora_Tarvo.sim", "read before the train data file");
  const auto d = percorso({"decompile", (dir / "Valdora_Tarvo.sim").string(), (dir / "tubo.dat").string(), "-o",
                           (dir / "dec").string()});
  EXPECT_EQ(d.stato, 2);
  EXPECT_NE(d.err.find("not a regular file"), std::string::npos) << d.err;
}

// An exception that reaches `main` is a message and status 2, never an abort.
TEST(FileLetti, AnExceptionThatReachesMainIsAMessage) {
  CartellaTemporanea dir;
  const auto u = prova::esegui(percorso_exe + " dump .", dir());
  EXPECT_EQ(u.stato, 2) << u.err;
  EXPECT_NE(u.err.find("percorso: "), std::string::npos) << u.err;
}

// --- Repeated sizing rows -----------------------------------------------------------------

TEST(RigheRipetute, RepeatedLengthRowsGiveTheBytesOfOne) {
  auto compila = [](const std::string& linea) {
    Modello m;
    m.nome_percorso = "Valdora";
    m.nome_treno = "Tarvo";
    CartellaInMemoria dove;
    const Descrizioni d{{"linea", linea, {}}, {"treno", treno_breve, {}}};
    const auto esito = memorizza_percorso(m, 1, d, dove);
    EXPECT_FALSE(esito.scrittura.guasto.has_value());
    return dove.file;
  };
  std::string ripetute = "[generale]\r\n";
  for (int i = 0; i < 1000; ++i) ripetute += "lunghezza percorso, " + std::to_string(1000 + i) + "\r\n";
  ripetute += "lunghezza percorso,    3000\r\n";
  ripetute += linea_breve.substr(linea_breve.find("[curve]"));
  EXPECT_EQ(compila(ripetute), compila(linea_breve));
}

// --- The file-size limit ------------------------------------------------------------------

TEST(LimiteDimensione, AWritePastTheLimitIsAWriteErrorThatLeavesTheOldFiles) {
  CartellaTemporanea dir;
  std::filesystem::copy_file(SCENARIO_EXE, dir / "scenario");
  prova::scrivi_file(dir / "Valdora_linea.dat", "old line data");
  // 64 blocks of 1024 bytes: the documents fit, the 4.5 MB line data file does not.
  const auto corsa = prova::esegui("ulimit -f 64 && env -u DISPLAY ./scenario", dir());
  EXPECT_EQ(corsa.stato, 1) << corsa.err;
  EXPECT_NE(corsa.err.find("Cannot write Valdora_linea.dat: File too large"), std::string::npos) << corsa.err;
  EXPECT_EQ(prova::leggi_file(dir / "Valdora_linea.dat"), "old line data");
  EXPECT_FALSE(std::filesystem::exists(dir / "Valdora_linea.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Valdora_Tarvo-.txt"));

  prova::scrivi_file(dir / "l.txt", testo_righe(righe_linea()));
  prova::scrivi_file(dir / "t.txt", testo_righe(righe_treno()));
  const auto compile = prova::esegui("ulimit -f 64 && " + percorso_exe + " compile l.txt t.txt -o .", dir());
  EXPECT_EQ(compile.stato, 2) << compile.err;
  EXPECT_NE(compile.err.find("cannot write ./Valdora_linea.dat: File too large"), std::string::npos) << compile.err;
  EXPECT_EQ(prova::leggi_file(dir / "Valdora_linea.dat"), "old line data");
  EXPECT_TRUE(nascosti(dir()).empty());
}

TEST(ScriviIntero, AFileSizeLimitLeavesTheOldFileWhole) {
  CartellaTemporanea dir;
  const auto file = dir / "Valdora_linea.dat";
  prova::scrivi_file(file, "the old line data");
  const pid_t figlio = fork();
  ASSERT_GE(figlio, 0);
  if (figlio == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    rlimit limite{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limite);
    const auto errore = scrivi_intero(file, std::string(100000, 'n'));
    _exit(errore && errore->find("too large") != std::string::npos ? 0 : 1);
  }
  int stato = 0;
  waitpid(figlio, &stato, 0);
  ASSERT_TRUE(WIFEXITED(stato));
  EXPECT_EQ(WEXITSTATUS(stato), 0);
  EXPECT_EQ(prova::leggi_file(file), "the old line data");
  EXPECT_EQ(prova::elenco(dir()).size(), 1u);
}

// --- Interruption -------------------------------------------------------------------------

// A signal that comes in the middle of a write: the write ends whole, its temporary file is
// gone, and the process ends by that signal.
TEST(Interruzione, ASignalDuringAWriteEndsTheProcessAfterTheWholeWrite) {
  for (const int segnale : {SIGINT, SIGTERM, SIGHUP}) {
    CartellaTemporanea dir;
    prova::scrivi_file(dir / "file.dat", "old");
    const ::pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
      const auto errore = scrivi_intero(dir / "file.dat", [segnale](const Ricevi& ricevi) {
        ricevi("first half, ");
        ::kill(::getpid(), segnale);
        ricevi("second half");
      });
      ::_exit(errore ? 3 : 0);  // reached only if the signal was lost
    }
    int stato = 0;
    ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
    EXPECT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == segnale) << segnale << " " << stato;
    EXPECT_EQ(prova::leggi_file(dir / "file.dat"), "first half, second half");
    EXPECT_EQ(prova::elenco(dir()), std::vector<std::string>{"file.dat"});
  }
}

// The program interrupted at any moment: it ends by the signal (a shell shows 128 + signal), leaves
// no temporary file and no description, and never a mixed set.
TEST(Interruzione, TheProgramInterruptedLeavesNoTemporaryFileAndNoDescription) {
  CartellaTemporanea riferimento;
  std::filesystem::copy_file(SCENARIO_EXE, riferimento / "scenario");
  ASSERT_EQ(prova::esegui("env -u DISPLAY ./scenario 2>/dev/null", riferimento()).stato, 0);
  int interrotte = 0;
  for (int i = 0; i < 24; ++i) {
    CartellaTemporanea dir;
    std::filesystem::copy_file(SCENARIO_EXE, dir / "scenario");
    const int segnale = i % 3 == 0 ? SIGINT : i % 3 == 1 ? SIGTERM : SIGHUP;
    const auto dopo = std::chrono::microseconds(500 * (i % 12));
    const ::pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
      ::unsetenv("DISPLAY");
      const int nulla = ::open("/dev/null", O_WRONLY);
      ::dup2(nulla, 2);
      const std::string programma = (dir / "scenario").string();
      ::execl(programma.c_str(), programma.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::this_thread::sleep_for(dopo);
    ::kill(figlio, segnale);
    int stato = 0;
    ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
    if (WIFSIGNALED(stato)) {
      EXPECT_EQ(WTERMSIG(stato), segnale);
      ++interrotte;
    } else {
      EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato;
    }
    EXPECT_TRUE(nascosti(dir()).empty()) << i;
    EXPECT_FALSE(std::filesystem::exists(dir / "Valdora_linea.txt")) << i;
    EXPECT_FALSE(std::filesystem::exists(dir / "Valdora_Tarvo-.txt")) << i;
    // The binary files are all there, whole, or none is.
    int presenti = 0;
    for (const std::string& nome : tre_file) {
      if (!std::filesystem::exists(dir / nome)) continue;
      ++presenti;
      EXPECT_EQ(prova::leggi_file(dir / nome), prova::leggi_file(riferimento / nome)) << nome;
    }
    EXPECT_TRUE(presenti == 0 || presenti == 3) << i;
  }
  EXPECT_GT(interrotte, 0);
}

// A run waiting for the folder ends at once on a signal, having written nothing.
TEST(Interruzione, ARunWaitingForTheFolderEndsAtOnceOnASignal) {
  CartellaTemporanea dir;
  std::filesystem::copy_file(SCENARIO_EXE, dir / "scenario");
  auto blocco = blocca_cartella(dir(), std::chrono::milliseconds(0), {});
  ASSERT_TRUE(blocco.blocco.has_value());
  Figlio figlio("sh -c 'env -u DISPLAY \"$0\" & p=$!; echo $p >&2; wait $p' '" + (dir / "scenario").string() + "'");
  ASSERT_TRUE(figlio.attendi("waiting for it to end")) << figlio.err();
  const std::string pid = figlio.err().substr(0, figlio.err().find('\n'));
  ASSERT_EQ(::kill(std::stoi(pid), SIGTERM), 0);
  EXPECT_EQ(figlio.fine(), 143) << figlio.err();
  EXPECT_EQ(prova::elenco(dir()), std::vector<std::string>{"scenario"});
}

// --- Durable replacement ------------------------------------------------------------------

TEST(Sostituzione, AReplacedFileKeepsItsPermissionBits) {
  CartellaTemporanea dir;
  prova::scrivi_file(dir / "vecchio", "old");
  std::filesystem::permissions(dir / "vecchio", std::filesystem::perms(0640));
  ASSERT_FALSE(scrivi_intero(dir / "vecchio", "new").has_value());
  EXPECT_EQ(std::filesystem::status(dir / "vecchio").permissions(), std::filesystem::perms(0640));
  const ::mode_t maschera = ::umask(022);
  ASSERT_FALSE(scrivi_intero(dir / "nuovo", "new").has_value());
  ::umask(maschera);
  EXPECT_EQ(std::filesystem::status(dir / "nuovo").permissions(), std::filesystem::perms(0644));
}

// Traced: the five documents are one set: every file's bytes are flushed before any rename,
// then the five renames, then the folder once.
TEST(Sostituzione, EachFileIsFlushedBeforeTheRenamesAndTheFolderOnceAfter) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  CartellaTemporanea dir;
  // The leak checker of a sanitizer build cannot run under a tracer; the trace is what counts.
  const auto u = prova::esegui("ASAN_OPTIONS=detect_leaks=0 strace -f -y -qq -e trace=fsync,rename -o trace " +
                                   percorso_exe + " export -o out",
                               dir());
  ASSERT_EQ(u.stato, 0) << u.err;
  std::istringstream traccia(prova::leggi_file(dir / "trace"));
  const std::string cartella = (dir / "out").string();
  std::vector<std::string> passi;
  std::string riga;
  const std::regex flush(R"re(fsync\(\d+<([^>]*)>\) += 0)re");
  const std::regex rinomina(R"re(rename\("([^"]*)", "([^"]*)"\) += 0)re");
  for (std::smatch g; std::getline(traccia, riga);) {
    if (std::regex_search(riga, g, flush)) passi.push_back("fsync " + g[1].str());
    if (std::regex_search(riga, g, rinomina)) passi.push_back("rename " + g[1].str() + " -> " + g[2].str());
  }
  ASSERT_EQ(passi.size(), 11u) << prova::leggi_file(dir / "trace");
  for (std::size_t i = 0; i < 5; ++i) {
    const std::string nome = documenti_incorporati()[i].nome_file("Valdora", "Tarvo");
    // The temporary file "out/.NAME.parziale-XXXXXX": flushed with the others, then renamed to
    // "out/NAME" after all of them are on the disk.
    const std::string temporaneo = passi[i].substr(passi[i].rfind('/') + 1);
    EXPECT_EQ(passi[i], "fsync " + cartella + "/" + temporaneo);
    EXPECT_EQ(temporaneo.rfind("." + nome + ".parziale-", 0), 0u) << temporaneo;
    EXPECT_EQ(passi[5 + i], "rename out/" + temporaneo + " -> out/" + nome);
  }
  EXPECT_EQ(passi[10], "fsync " + cartella);
}

}  // namespace
}  // namespace scenario

namespace scenario {
namespace {

// --- Whole sets -------------------------------------------------------------------------------

// Two builds of one scenario: the embedded one, and the same with the last gradient changed,
// so all three files differ between them.
struct DueInsiemi {
  CartellaTemporanea dir;
  std::map<std::string, std::string> vecchi, nuovi;
  DueInsiemi() {
    prova::scrivi_file(dir / "a.txt", testo_righe(righe_linea()));
    std::string b = testo_righe(righe_linea());
    b.replace(b.rfind("pendenza"), 8, "pendenza,  217000,   3\r\npendenza");
    prova::scrivi_file(dir / "b.txt", b);
    prova::scrivi_file(dir / "t.txt", testo_righe(righe_treno()));
    for (auto [linea, insieme] : {std::pair{"a.txt", &vecchi}, std::pair{"b.txt", &nuovi}}) {
      const std::string out = std::string("out-") + linea;
      const auto u = percorso({"compile", (dir / linea).string(), (dir / "t.txt").string(), "-o", (dir / out).string(),
                               "--route", "Valdora", "--train", "Tarvo", "--force"});
      EXPECT_EQ(u.stato, 0) << u.err;
      for (const std::string& f : tre_file) (*insieme)[f] = prova::leggi_file(dir / out / f);
    }
  }
  // The old set in `cartella`, then a compile of the new one there through `prima` (a shell
  // line run before it); the folder then holds the old set or the new one, whole.
  std::string insieme(const std::filesystem::path& cartella) const {
    std::string quale;
    for (const auto& [nome, set] : {std::pair{"old", &vecchi}, std::pair{"new", &nuovi}}) {
      bool tutti = true;
      for (const std::string& f : tre_file) {
        tutti = tutti && std::filesystem::is_regular_file(cartella / f) && prova::leggi_file(cartella / f) == set->at(f);
      }
      if (tutti) quale = nome;
    }
    return quale.empty() ? "a mix" : quale;
  }
  void metti_vecchi(const std::filesystem::path& cartella) const {
    std::filesystem::create_directories(cartella);
    for (const auto& [f, dati] : vecchi) prova::scrivi_file(cartella / f, dati);
  }
  std::string compila_nuovi(const std::filesystem::path& cartella, const std::string& prima = "true") const {
    return prima + " && " + percorso_exe + " compile " + (dir / "b.txt").string() + " " + (dir / "t.txt").string() +
           " -o " + cartella.string() + " --route Valdora --train Tarvo --force";
  }
};

// A write that fails at any file of the set leaves the old set and no temporary file: the
// file-size limit met by the first file or by the last, a folder standing where each goes.
TEST(InsiemeIntero, AFailedWriteAtAnyFileLeavesTheOldSetWhole) {
  const DueInsiemi d;
  struct Caso {
    std::string nome, prima, cartella_al_posto_di;
  };
  const std::vector<Caso> casi = {
      {"the line data file past the size limit", "ulimit -f 64", ""},
      {"the train data file past the size limit (without the line data file)", "ulimit -f 20", ""},
      {"a folder where the line data file goes", "true", "Valdora_linea.dat"},
      {"a folder where the simulation file goes", "true", "Valdora_Tarvo.sim"},
      {"a folder where the train data file goes", "true", "Valdora_Tarvo.dat"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    CartellaTemporanea dir;
    d.metti_vecchi(dir());
    if (!c.cartella_al_posto_di.empty()) {
      std::filesystem::remove(dir / c.cartella_al_posto_di);
      std::filesystem::create_directory(dir / c.cartella_al_posto_di);
    }
    std::string comando = d.compila_nuovi(dir(), c.prima);
    if (c.nome.find("without the line data file") != std::string::npos) comando += " --no-line-data";
    const auto u = prova::esegui(comando, dir());
    EXPECT_EQ(u.stato, 2) << u.err;
    EXPECT_TRUE(nascosti(dir()).empty()) << prova::elenco(dir()).size();
    if (!c.cartella_al_posto_di.empty()) {
      EXPECT_TRUE(std::filesystem::is_directory(dir / c.cartella_al_posto_di));
      for (const std::string& f : tre_file) {
        if (f != c.cartella_al_posto_di) EXPECT_EQ(prova::leggi_file(dir / f), d.vecchi.at(f)) << f;
      }
      EXPECT_NE(u.err.find(c.cartella_al_posto_di + ": it is a folder"), std::string::npos) << u.err;
    } else {
      EXPECT_EQ(d.insieme(dir()), "old") << u.err;
    }
  }
  // Where the test can make a small file system of its own (a user and mount namespace), a full
  // disk: the old set fits, the new one's first file does not fit beside it.
  CartellaTemporanea dir;
  if (const auto ns = prova::esegui("unshare -rm true", dir()); ns.stato != 0) {
    GTEST_SKIP() << "no mount namespace here to make a full file system: " << ns.err;
  }
  d.metti_vecchi(dir / "vecchi");
  std::filesystem::create_directory(dir / "piccolo");
  const std::string p = (dir / "piccolo").string(), v = (dir / "vecchi").string();
  std::string verifica = "(" + d.compila_nuovi(p) + "; echo \"exit $?\"); ls -A " + p + " | grep '^[.]' && echo hidden;";
  for (const std::string& f : tre_file) verifica += " cmp -s " + p + "/" + f + " " + v + "/" + f + " || echo changed " + f + ";";
  const auto u = prova::esegui("unshare -rm sh -c 'mount -t tmpfs -o size=6m none " + p + " && cp " + v + "/* " + p +
                                   " && " + verifica + "'",
                               dir());
  EXPECT_NE(u.out.find("exit 2"), std::string::npos) << u.out << u.err;
  EXPECT_EQ(u.out.find("changed"), std::string::npos) << u.out;
  EXPECT_EQ(u.out.find("hidden"), std::string::npos) << u.out;
  EXPECT_NE(u.err.find("No space left on device"), std::string::npos) << u.err;
}

// A run holding a folder's lock removes the temporary files a killed run left there (of the
// project's pattern, untouched for a while), and nothing else.
TEST(InsiemeIntero, ARunRemovesTheTemporaryFilesAKilledRunLeft) {
  const DueInsiemi d;
  CartellaTemporanea dir;
  d.metti_vecchi(dir());
  const std::vector<std::string> vecchi = {".Valdora_linea.dat.parziale-Ab12Cd", ".Valdora_Tarvo.sim.parziale-x9Y8z7"};
  for (const std::string& n : vecchi) prova::scrivi_file(dir / n, "half");
  prova::scrivi_file(dir / ".Valdora_Tarvo.dat.parziale-q1w2e3", "being written now");
  prova::scrivi_file(dir / ".config.abc123", "not ours");
  prova::scrivi_file(dir / ".note.parziale-troppolungo", "not of the pattern");
  const auto passato = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
  for (const std::string& n : vecchi) std::filesystem::last_write_time(dir / n, passato);
  const auto u = prova::esegui(d.compila_nuovi(dir()), dir());
  ASSERT_EQ(u.stato, 0) << u.err;
  EXPECT_EQ(d.insieme(dir()), "new");
  for (const std::string& n : vecchi) EXPECT_FALSE(std::filesystem::exists(dir / n)) << n;
  for (const char* n : {".Valdora_Tarvo.dat.parziale-q1w2e3", ".config.abc123", ".note.parziale-troppolungo"}) {
    EXPECT_TRUE(std::filesystem::exists(dir / n)) << n;
  }
}

// Readers take the folder's shared lock: against a folder replaced in a loop by compiles of two
// builds, every page drawn and every pair decompiled is one build's, never a mix.
TEST(InsiemeIntero, ReadersSeeOneWholeSetWhileItIsReplaced) {
  const DueInsiemi d;
  CartellaTemporanea dir;
  const std::filesystem::path f = dir / "f";
  // A page drawn from the folder, and a pair decompiled from it: each one reading of the set.
  auto pagina = [&] {
    const auto u = prova::esegui(percorso_exe + " render --binaries " + f.string() + " -o p.html", dir());
    EXPECT_EQ(u.stato, 0) << u.err;
    return prova::leggi_file(dir / "p.html");
  };
  auto coppia = [&] {
    const auto u = prova::esegui(percorso_exe + " decompile " + f.string() + " -o coppia", dir());
    EXPECT_EQ(u.stato, 0) << u.err;
    return prova::leggi_file(dir / "coppia" / "Valdora_linea.txt") + prova::leggi_file(dir / "coppia" / "Valdora_Tarvo-.txt");
  };
  d.metti_vecchi(f);
  const std::string pagina_vecchia = pagina(), coppia_vecchia = coppia();
  ASSERT_EQ(prova::esegui(d.compila_nuovi(f), dir()).stato, 0);
  const std::string pagina_nuova = pagina(), coppia_nuova = coppia();
  ASSERT_NE(pagina_vecchia, pagina_nuova);
  ASSERT_NE(coppia_vecchia, coppia_nuova);

  std::atomic<bool> fine = false;
  std::thread scrittore([&] {
    const std::string vecchi = percorso_exe + " compile " + (d.dir / "a.txt").string() + " " +
                               (d.dir / "t.txt").string() + " -o " + f.string() + " --route Valdora --train Tarvo --force";
    for (int i = 0; !fine; ++i) prova::esegui(i % 2 == 0 ? vecchi : d.compila_nuovi(f), dir());
  });
  int pagine_mescolate = 0, coppie_mescolate = 0;
  for (int i = 0; i < 25; ++i) {
    const std::string p = pagina(), c = coppia();
    pagine_mescolate += p != pagina_vecchia && p != pagina_nuova ? 1 : 0;
    coppie_mescolate += c != coppia_vecchia && c != coppia_nuova ? 1 : 0;
  }
  fine = true;
  scrittore.join();
  EXPECT_EQ(pagine_mescolate, 0);
  EXPECT_EQ(coppie_mescolate, 0);
}

}  // namespace
}  // namespace scenario
