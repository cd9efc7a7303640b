#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "files/files.h"

namespace scenario {
namespace {

std::string motivo(int numero) { return std::strerror(numero); }

}  // namespace

std::optional<std::string> scrivi_intero(const std::filesystem::path& percorso, std::string_view dati) {
  return scrivi_intero(percorso, [dati](const Ricevi& ricevi) { ricevi(dati); });
}

std::optional<std::string> scrivi_intero(const std::filesystem::path& percorso, const Pezzi& pezzi) {
  InsiemeFile insieme;
  if (auto errore = insieme.aggiungi(percorso, pezzi)) return errore;
  return insieme.conferma().guasto;
}

namespace {

constexpr std::string_view segno_temporaneo = ".parziale-";

std::filesystem::path cartella_di(const std::filesystem::path& percorso) {
  return percorso.has_parent_path() ? percorso.parent_path() : std::filesystem::path(".");
}

// The permission bits a new file of `percorso` gets: the old file's, or 0666 less the umask.
::mode_t permessi_per(const std::filesystem::path& percorso) {
  struct ::stat vecchio {};
  if (::stat(percorso.c_str(), &vecchio) == 0 && S_ISREG(vecchio.st_mode)) return vecchio.st_mode & 0777;
  const ::mode_t maschera = ::umask(0);
  ::umask(maschera);
  return static_cast<::mode_t>(0666 & ~maschera);
}

// Flushes a folder, so the names just changed in it are kept. Some file systems cannot flush a
// folder (EINVAL): there a rename is as safe as it gets.
std::optional<std::string> scarica_cartella(const std::filesystem::path& cartella) {
  const int fd = ::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "cannot open the folder " + cartella.string() + " to flush it: " + motivo(errno);
  const int esito = ::fsync(fd);
  const int numero = errno;
  ::close(fd);
  if (esito != 0 && numero != EINVAL) return "cannot flush the folder " + cartella.string() + ": " + motivo(numero);
  return std::nullopt;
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

InsiemeFile::~InsiemeFile() { abbandona(); }

void InsiemeFile::abbandona() {
  for (const Pronto& p : pronti_) ::unlink(p.temporaneo.c_str());
  pronti_.clear();
  rimandati_.reset();
}

std::optional<std::string> InsiemeFile::aggiungi(const std::filesystem::path& percorso, std::string_view dati,
                                                 bool provvisorio) {
  return aggiungi(percorso, [dati](const Ricevi& ricevi) { ricevi(dati); }, provvisorio);
}

std::optional<std::string> InsiemeFile::aggiungi(const std::filesystem::path& percorso, const Pezzi& pezzi,
                                                 bool provvisorio) {
  if (!rimandati_) rimandati_.emplace();
  const std::filesystem::path cartella = cartella_di(percorso);
  const ::mode_t permessi = permessi_per(percorso);
  // The temporary file sits beside the target, so the rename never crosses file systems.
  const std::string modello =
      (cartella / ("." + percorso.filename().string() + std::string(segno_temporaneo) + "XXXXXX")).string();
  std::vector<char> nome(modello.begin(), modello.end());
  nome.push_back('\0');
  const int fd = ::mkstemp(nome.data());
  if (fd < 0) {
    const std::string perche = "cannot create a file in " + cartella.string() + ": " + motivo(errno);
    abbandona();
    return perche;
  }
  const std::filesystem::path temporaneo(nome.data());
  auto fallisce = [&](int numero, bool aperto) {
    if (aperto) ::close(fd);
    ::unlink(temporaneo.c_str());
    abbandona();
    return std::optional<std::string>(motivo(numero));
  };
  if (const int numero = scrivi_tutto(fd, pezzi); numero != 0) return fallisce(numero, true);
  if (::fchmod(fd, permessi) != 0) return fallisce(errno, true);
  // The bytes reach the disk before the name does: after a power loss the name holds the old
  // file or the whole new one, never an empty one.
  if (!provvisorio && ::fsync(fd) != 0) return fallisce(errno, true);
  if (::close(fd) != 0) return fallisce(errno, false);
  pronti_.push_back({percorso, temporaneo, provvisorio});
  return std::nullopt;
}

InsiemeFile::Conferma InsiemeFile::conferma() {
  Conferma c;
  // A folder standing where a file goes would make its rename fail after the others: found
  // first, the old set stays whole.
  for (const Pronto& p : pronti_) {
    struct ::stat st {};
    if (::lstat(p.destinazione.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      c.guasto = "it is a folder";
      c.file = p.destinazione;
      for (const Pronto& q : pronti_) c.non_sostituiti.push_back(q.destinazione);
      abbandona();
      return c;
    }
  }
  for (std::size_t i = 0; i < pronti_.size(); ++i) {
    const Pronto& p = pronti_[i];
    if (::rename(p.temporaneo.c_str(), p.destinazione.c_str()) != 0) {
      c.guasto = motivo(errno);
      c.file = p.destinazione;
      for (std::size_t j = i; j < pronti_.size(); ++j) {
        c.non_sostituiti.push_back(pronti_[j].destinazione);
        ::unlink(pronti_[j].temporaneo.c_str());
      }
      break;
    }
    c.sostituiti.push_back(p.destinazione);
  }
  // Each folder once: the renames are changes of the folder, flushed so the new names stay
  // (files that are all provisional need not stay).
  std::vector<std::filesystem::path> cartelle;
  for (std::size_t i = 0; i < c.sostituiti.size(); ++i) {
    if (pronti_[i].provvisorio) continue;
    const auto cartella = cartella_di(c.sostituiti[i]);
    if (std::find(cartelle.begin(), cartelle.end(), cartella) == cartelle.end()) cartelle.push_back(cartella);
  }
  for (const auto& cartella : cartelle) {
    if (auto errore = scarica_cartella(cartella); errore && !c.guasto) {
      c.guasto = errore;
      c.file = cartella;
    }
  }
  pronti_.clear();
  rimandati_.reset();
  return c;
}

bool temporaneo_rimasto(std::string_view nome) {
  if (nome.size() < 1 + 1 + segno_temporaneo.size() + 6 || nome.front() != '.') return false;
  const std::size_t segno = nome.size() - 6 - segno_temporaneo.size();
  if (nome.substr(segno, segno_temporaneo.size()) != segno_temporaneo) return false;
  return std::all_of(nome.end() - 6, nome.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

void togli_temporanei_rimasti(const std::filesystem::path& cartella) {
  std::error_code ec;
  const auto adesso = std::filesystem::file_time_type::clock::now();
  for (std::filesystem::directory_iterator i(cartella, ec), fine; !ec && i != fine; i.increment(ec)) {
    if (!temporaneo_rimasto(i->path().filename().string())) continue;
    std::error_code tipo, tempo;
    if (!i->is_symlink(tipo) && i->is_regular_file(tipo)) {
      // A writer that holds no lock may be filling it right now: only one left alone a while
      // is a killed run's.
      const auto scritto = i->last_write_time(tempo);
      if (!tempo && adesso - scritto > eta_temporaneo_rimasto) ::unlink(i->path().c_str());
    }
  }
}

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

}  // namespace scenario
