// Files on disk: the one way every file of the programs reaches the disk (whole, or not at
// all), and the one way a file is read (a regular file within a size that makes sense for it,
// never a folder, a device or a pipe).
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

// A file's bytes handed over piece by piece: the producer calls `ricevi` with each piece in
// order and stops when it returns false. The line data file of a long line is millions of
// values; this way it never needs a buffer of its own size.
using Ricevi = std::function<bool(std::string_view)>;
using Pezzi = std::function<void(const Ricevi& ricevi)>;

// While an object of this kind lives, SIGINT, SIGTERM and SIGHUP are held back for the
// calling thread; when it goes, the mask before it comes back and a signal that came
// meanwhile takes effect then, with its usual outcome (the process ends by it). Work that
// must not be cut in the middle (a whole-file write, a set of files, a run that writes files
// and deletes them again) runs inside one. Objects nest.
class SegnaliRimandati {
 public:
  SegnaliRimandati();
  ~SegnaliRimandati();
  SegnaliRimandati(const SegnaliRimandati&) = delete;
  SegnaliRimandati& operator=(const SegnaliRimandati&) = delete;

 private:
  ::sigset_t maschera_{};  // the signal mask before
};

// A set of files replaced as one. Each file is written into a temporary file beside its place
// and flushed to the disk; only when every file of the set is there are they renamed over the
// old ones, one after another, and then each folder is flushed once. A failure before the
// renames (a full disk, the file-size limit, a refused permission, a folder standing where a
// file goes) leaves the old set untouched and no temporary file; a failure among the renames
// says which files were replaced and which were not. A power loss leaves each file old or
// new, never partial. A replaced file keeps the old file's permission bits; a new one gets the
// usual ones (0666 less the umask). SIGINT, SIGTERM and SIGHUP wait until the set is replaced
// or dropped, so no temporary file outlives an interrupted run. A set never confirmed is
// dropped: its temporary files are removed.
class InsiemeFile {
 public:
  InsiemeFile() = default;
  ~InsiemeFile();
  InsiemeFile(const InsiemeFile&) = delete;
  InsiemeFile& operator=(const InsiemeFile&) = delete;

  // Writes one file of the set to its temporary file; on failure the reason in words, and the
  // set is dropped. A file `provvisorio` (one the run deletes again before it ends) is replaced
  // whole like the others but not flushed: its durability would cost a disk flush for nothing.
  [[nodiscard]] std::optional<std::string> aggiungi(const std::filesystem::path& percorso, const Pezzi& pezzi,
                                                    bool provvisorio = false);
  [[nodiscard]] std::optional<std::string> aggiungi(const std::filesystem::path& percorso, std::string_view dati,
                                                    bool provvisorio = false);

  // Puts the set in place. On failure the reason and the file it concerns, with the files
  // replaced and those not.
  struct Conferma {
    std::optional<std::string> guasto;
    std::filesystem::path file;
    std::vector<std::filesystem::path> sostituiti;
    std::vector<std::filesystem::path> non_sostituiti;
  };
  [[nodiscard]] Conferma conferma();
  // Drops the set: the temporary files go, the old files stay.
  void abbandona();

 private:
  struct Pronto {
    std::filesystem::path destinazione;
    std::filesystem::path temporaneo;
    bool provvisorio;
  };
  std::vector<Pronto> pronti_;
  // Held from the first temporary file until the set is in place or dropped.
  std::optional<SegnaliRimandati> rimandati_;
};

// One file written whole: a set of one.
[[nodiscard]] std::optional<std::string> scrivi_intero(const std::filesystem::path& percorso,
                                                       std::string_view dati);
[[nodiscard]] std::optional<std::string> scrivi_intero(const std::filesystem::path& percorso, const Pezzi& pezzi);

// The temporary files of a set are named `.NAME.parziale-XXXXXX` beside NAME. A run that holds
// a folder's lock removes those a killed run left there: of that pattern and not written for a
// minute (a live write touches its file all along). True for a name of that pattern.
inline constexpr std::chrono::seconds eta_temporaneo_rimasto{60};
[[nodiscard]] bool temporaneo_rimasto(std::string_view nome);
void togli_temporanei_rimasti(const std::filesystem::path& cartella);

// A whole file read, or why it could not be read, in words ("no such file", "it is a
// folder", "it is not a regular file", "it is larger than N bytes", ...).
struct FileLetto {
  std::optional<std::string> dati;
  std::string perche;
};

// Reads a regular file of at most `massimo` bytes. The kind and the size are checked on the
// opened file before anything is read, so a pipe, a device or an endless file is refused
// without blocking or filling memory.
[[nodiscard]] FileLetto leggi_intero(const std::filesystem::path& file, std::uintmax_t massimo);

// Whether two paths name the same file: the same device and inode when both exist (links
// followed, so a symbolic or hard link to a file is that file), otherwise the same path once
// made absolute and normal. A command that writes asks this of each output against each input
// before it writes anything.
[[nodiscard]] bool stesso_file(const std::filesystem::path& a, const std::filesystem::path& b);

// True when SIGINT, SIGTERM or SIGHUP has come and is held back: the work under way should
// stop at its next safe point and clean up what it made.
[[nodiscard]] bool interruzione_in_attesa();

// An advisory lock (flock) on a folder, taken on the folder itself, so it leaves no file
// behind; held until the object goes or the process ends. A run that writes a set of files
// into a folder holds it exclusively; a run that reads a set from a folder holds it shared, so
// it sees one whole set, never half of one being replaced.
class BloccoCartella {
 public:
  explicit BloccoCartella(int fd) : fd_(fd) {}
  BloccoCartella(BloccoCartella&& altro) noexcept : fd_(altro.fd_) { altro.fd_ = -1; }
  BloccoCartella& operator=(BloccoCartella&&) = delete;
  BloccoCartella(const BloccoCartella&) = delete;
  ~BloccoCartella();

 private:
  int fd_;
};

// How long a run that writes a set of files into a folder (the scenario program, a compile,
// an export) waits for another such run in the same folder before it gives up. A run takes
// milliseconds; a minute allows for a slow disk.
inline constexpr std::chrono::milliseconds attesa_cartella{60000};

// The lock on `cartella`, or why it was not had. When another process holds it, `in_attesa`
// is called once and the lock is tried again until it is free or `attesa` has passed
// ("another run has been working in FOLDER for N s"). Holding the lock exclusively, a run
// removes the temporary files a killed run left in the folder.
enum class ModoBlocco : std::uint8_t { esclusivo, condiviso };
struct EsitoBlocco {
  std::optional<BloccoCartella> blocco;
  std::string perche;
};
[[nodiscard]] EsitoBlocco blocca_cartella(const std::filesystem::path& cartella, std::chrono::milliseconds attesa,
                                          const std::function<void()>& in_attesa,
                                          ModoBlocco modo = ModoBlocco::esclusivo);

// The file of the running program; nothing when the system cannot say.
[[nodiscard]] std::optional<std::filesystem::path> questo_programma();

// Makes a file runnable by whoever may read it (the execute bits beside the read bits).
[[nodiscard]] std::optional<std::string> rendi_eseguibile(const std::filesystem::path& file);

}  // namespace scenario
