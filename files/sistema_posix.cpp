// The files room on POSIX systems: descriptors, mkstemp, fsync, rename, flock, the signal mask.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "files/files.h"
#include "files/sistema.h"

namespace scenario {
namespace {

std::string motivo(int numero) { return std::strerror(numero); }

// The three signals a person or the system sends to stop a program.
constexpr int segnali_di_arresto[] = {SIGINT, SIGTERM, SIGHUP};

// The permission bits a new file of `percorso` gets: the old file's, or 0666 less the umask.
::mode_t permessi_per(const std::filesystem::path& percorso) {
  struct ::stat vecchio {};
  if (::stat(percorso.c_str(), &vecchio) == 0 && S_ISREG(vecchio.st_mode)) return vecchio.st_mode & 0777;
  const ::mode_t maschera = ::umask(0);
  ::umask(maschera);
  return static_cast<::mode_t>(0666 & ~maschera);
}

// Every byte of `pezzi` into fd; 0 or the errno of the failure.
int scrivi_tutto(int fd, const Pezzi& pezzi) {
  int errore = 0;
  pezzi([&](std::string_view dati) {
    std::size_t scritti = 0;
    while (scritti < dati.size()) {
      const ::ssize_t n = ::write(fd, dati.data() + scritti, dati.size() - scritti);
      if (n < 0) {
        if (errno == EINTR) continue;
        errore = errno;
        return false;
      }
      scritti += static_cast<std::size_t>(n);
    }
    return true;
  });
  return errore;
}

}  // namespace

namespace sistema {

Temporaneo scrivi_temporaneo(const std::filesystem::path& destinazione, const Pezzi& pezzi, bool provvisorio) {
  Temporaneo t;
  const std::filesystem::path cartella =
      destinazione.has_parent_path() ? destinazione.parent_path() : std::filesystem::path(".");
  const ::mode_t permessi = permessi_per(destinazione);
  // The temporary file sits beside the target, so the rename never crosses file systems.
  const std::string modello = (cartella / ("." + destinazione.filename().string() + ".parziale-XXXXXX")).string();
  std::vector<char> nome(modello.begin(), modello.end());
  nome.push_back('\0');
  const int fd = ::mkstemp(nome.data());
  if (fd < 0) {
    t.guasto = "cannot create a file in " + cartella.string() + ": " + motivo(errno);
    return t;
  }
  t.file = std::filesystem::path(nome.data());
  auto fallisce = [&](int numero, bool aperto) {
    if (aperto) ::close(fd);
    ::unlink(t.file.c_str());
    t.guasto = motivo(numero);
    return t;
  };
  if (const int numero = scrivi_tutto(fd, pezzi); numero != 0) return fallisce(numero, true);
  if (::fchmod(fd, permessi) != 0) return fallisce(errno, true);
  // The bytes reach the disk before the name does: after a power loss the name holds the old
  // file or the whole new one, never an empty one.
  if (!provvisorio && ::fsync(fd) != 0) return fallisce(errno, true);
  if (::close(fd) != 0) return fallisce(errno, false);
  return t;
}

std::optional<std::string> ostacolo(const std::filesystem::path& destinazione) {
  struct ::stat st {};
  if (::lstat(destinazione.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "it is a folder";
  return std::nullopt;
}

std::optional<std::string> sostituisci(const std::filesystem::path& temporaneo,
                                       const std::filesystem::path& destinazione) {
  if (::rename(temporaneo.c_str(), destinazione.c_str()) != 0) return motivo(errno);
  return std::nullopt;
}

// Some file systems cannot flush a folder (EINVAL): there a rename is as safe as it gets.
std::optional<std::string> scarica_cartella(const std::filesystem::path& cartella) {
  const int fd = ::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "cannot open the folder " + cartella.string() + " to flush it: " + motivo(errno);
  const int esito = ::fsync(fd);
  const int numero = errno;
  ::close(fd);
  if (esito != 0 && numero != EINVAL) return "cannot flush the folder " + cartella.string() + ": " + motivo(numero);
  return std::nullopt;
}

std::optional<bool> stessa_identita(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct ::stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return std::nullopt;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The lock is taken on the folder itself, so it leaves no file behind.
Tentativo prova_blocco(const std::filesystem::path& cartella, ModoBlocco modo) {
  Tentativo t;
  const int fd = ::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    t.perche = "cannot open the folder " + cartella.string() + ": " + motivo(errno);
    return t;
  }
  const int operazione = (modo == ModoBlocco::esclusivo ? LOCK_EX : LOCK_SH) | LOCK_NB;
  int esito = 0;
  do {
    esito = ::flock(fd, operazione);
  } while (esito != 0 && errno == EINTR);
  if (esito == 0) {
    t.maniglia = fd;
    return t;
  }
  const int numero = errno;
  ::close(fd);
  if (numero == EWOULDBLOCK) {
    t.occupata = true;
  } else {
    t.perche = "cannot lock the folder " + cartella.string() + ": " + motivo(numero);
  }
  return t;
}

// Closing the folder releases the lock.
void rilascia_blocco(std::intptr_t maniglia) { ::close(static_cast<int>(maniglia)); }

}  // namespace sistema

FileLetto leggi_intero(const std::filesystem::path& file, std::uintmax_t massimo) {
  FileLetto letto;
  // Opened without blocking: a pipe with no writer must not hold the program.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int numero = errno;
    letto.perche = numero == ENOENT ? "no such file" : motivo(numero);
    return letto;
  }
  struct ::stat st {};
  if (::fstat(fd, &st) != 0) {
    letto.perche = motivo(errno);
  } else if (S_ISDIR(st.st_mode)) {
    letto.perche = "it is a folder";
  } else if (!S_ISREG(st.st_mode)) {
    letto.perche = "it is not a regular file";
  } else if (static_cast<std::uintmax_t>(st.st_size) > massimo) {
    letto.perche = "it is larger than " + std::to_string(massimo) + " bytes";
  }
  if (!letto.perche.empty()) {
    ::close(fd);
    return letto;
  }
  std::string dati(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t n = 0;
  // Read to the end, never past the limit: a file that grows while it is read is refused too.
  while (true) {
    if (n == dati.size()) {
      if (dati.size() >= massimo) {
        char resto = 0;
        const ::ssize_t r = ::read(fd, &resto, 1);
        if (r == 0) break;
        letto.perche = r < 0 ? motivo(errno) : "it is larger than " + std::to_string(massimo) + " bytes";
        ::close(fd);
        return letto;
      }
      dati.resize(std::min<std::uintmax_t>(massimo, dati.size() * 2 + 4096));
    }
    const ::ssize_t r = ::read(fd, dati.data() + n, dati.size() - n);
    if (r < 0) {
      if (errno == EINTR) continue;
      letto.perche = motivo(errno);
      ::close(fd);
      return letto;
    }
    if (r == 0) break;
    n += static_cast<std::size_t>(r);
  }
  ::close(fd);
  dati.resize(n);
  letto.dati = std::move(dati);
  return letto;
}

// The signals are blocked for the calling thread; the ones this hold blocked (not those blocked
// before it) are unblocked when it goes, and a pending one is delivered then.
SegnaliRimandati::SegnaliRimandati() {
  ::sigset_t arresto, prima;
  ::sigemptyset(&arresto);
  for (const int s : segnali_di_arresto) ::sigaddset(&arresto, s);
  ::pthread_sigmask(SIG_BLOCK, &arresto, &prima);
  for (std::size_t i = 0; i < std::size(segnali_di_arresto); ++i) {
    if (::sigismember(&prima, segnali_di_arresto[i]) != 1) stato_[0] |= std::uintptr_t{1} << i;
  }
}

SegnaliRimandati::~SegnaliRimandati() {
  ::sigset_t bloccati;
  ::sigemptyset(&bloccati);
  for (std::size_t i = 0; i < std::size(segnali_di_arresto); ++i) {
    if ((stato_[0] >> i & 1U) != 0) ::sigaddset(&bloccati, segnali_di_arresto[i]);
  }
  ::pthread_sigmask(SIG_UNBLOCK, &bloccati, nullptr);
}

bool interruzione_in_attesa() {
  ::sigset_t in_attesa;
  ::sigemptyset(&in_attesa);
  if (::sigpending(&in_attesa) != 0) return false;
  return std::any_of(std::begin(segnali_di_arresto), std::end(segnali_di_arresto),
                     [&](int s) { return ::sigismember(&in_attesa, s) == 1; });
}

std::string nome_come_testo(std::string_view nome) { return std::string(nome); }

std::optional<std::string> nome_rifiutato(std::string_view) { return std::nullopt; }

void prepara_processo() { std::signal(SIGXFSZ, SIG_IGN); }

std::optional<std::filesystem::path> questo_programma() {
  // The link the kernel keeps for the running program.
  std::error_code ec;
  auto eseguibile = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !eseguibile.has_parent_path()) return std::nullopt;
  return eseguibile;
}

std::optional<std::string> rendi_eseguibile(const std::filesystem::path& file) {
  // Whoever may read the file may run it.
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::perms p = fs::status(file, ec).permissions();
  if (ec) return ec.message();
  fs::perms esecuzione = fs::perms::none;
  if ((p & fs::perms::owner_read) != fs::perms::none) esecuzione |= fs::perms::owner_exec;
  if ((p & fs::perms::group_read) != fs::perms::none) esecuzione |= fs::perms::group_exec;
  if ((p & fs::perms::others_read) != fs::perms::none) esecuzione |= fs::perms::others_exec;
  fs::permissions(file, esecuzione, fs::perm_options::add, ec);
  if (ec) return ec.message();
  return std::nullopt;
}

}  // namespace scenario
