// Files on disk: the one way every file of the programs reaches the disk (whole, or not at
// all), and the one way a file is read (a regular file within a size that makes sense for it,
// never a folder, a device or a pipe).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scenario {

// A file's bytes handed over piece by piece: the producer calls `ricevi` with each piece in
// order and stops when it returns false. The line data file of a long line is millions of
// values; this way it never needs a buffer of its own size.
using Ricevi = std::function<bool(std::string_view)>;
using Pezzi = std::function<void(const Ricevi& ricevi)>;

// While an object of this kind lives, the requests to stop the program are held back: SIGINT,
// SIGTERM and SIGHUP for the calling thread on POSIX; Ctrl+C, Ctrl+Break and the closing of the
// console on Windows. When the outermost one goes, a request that came meanwhile takes effect
// then, with its usual outcome (the process ends by it). Work that must not be cut in the
// middle (a whole-file write, a set of files, a run that writes files and deletes them again)
// runs inside one. Objects nest, and go in the reverse order they came.
class SegnaliRimandati {
 public:
  SegnaliRimandati();
  ~SegnaliRimandati();
  SegnaliRimandati(const SegnaliRimandati&) = delete;
  SegnaliRimandati& operator=(const SegnaliRimandati&) = delete;

 private:
  // What the system needs to end this hold, opaque here: on POSIX the signals this hold
  // blocked; on Windows the handles of the process's count of holds and of its record of a
  // request that came.
  std::array<std::uintptr_t, 2> stato_{};
};

// A set of files replaced as one. Each file is written into a temporary file beside its place
// and flushed to the disk; only when every file of the set is there are they renamed over the
// old ones, one after another, and then each folder is flushed once. A failure before the
// renames (a full disk, the file-size limit, a refused permission, a folder standing where a
// file goes) leaves the old set untouched and no temporary file; a failure among the renames
// says which files were replaced and which were not. A power loss leaves each file old or
// new, never partial. A replaced file keeps the old file's permission bits; a new one gets the
// usual ones (0666 less the umask; on Windows the folder's, as for any new file, and a
// read-only file or one another program holds open is found before the renames). Requests to
// stop wait until the set is replaced or dropped (SegnaliRimandati), so no temporary file
// outlives an interrupted run. A set never confirmed is dropped: its temporary files are
// removed.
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

// Whether two paths name the same file: the same device and inode (on Windows volume and file
// index) when both exist (links followed, so a symbolic or hard link to a file is that file),
// otherwise the same path once made absolute and normal. A command that writes asks this of each output against each input
// before it writes anything.
[[nodiscard]] bool stesso_file(const std::filesystem::path& a, const std::filesystem::path& b);

// True when a request to stop has come and is held back: the work under way should stop at its
// next safe point and clean up what it made.
[[nodiscard]] bool interruzione_in_attesa();

// An advisory lock on a folder, held until the object goes or the process ends. A run that
// writes a set of files into a folder holds it exclusively; a run that reads a set from a
// folder holds it shared, so it sees one whole set, never half of one being replaced. On POSIX
// it is an flock on the folder itself, so it leaves no file behind. Windows locks no folder: it
// is a byte-range lock on the hidden file `.blocco-cartella` in it, opened to be deleted when
// its last holder closes it, so the file is there only while some run holds the folder (and a
// power loss leaves at most an empty file that the next run takes over). A folder this user
// cannot write into is used without a lock there: no run of this user can replace its files,
// and one that tries is told why by the write itself.
enum class ModoBlocco : std::uint8_t { esclusivo, condiviso };
class BloccoCartella {
 public:
  // The system's handle of the lock (a descriptor, a Windows handle, or `nessuna` when the
  // folder is read without a lock), opaque to everyone but the files room.
  static constexpr std::intptr_t nessuna = -1;
  explicit BloccoCartella(std::intptr_t maniglia) : maniglia_(maniglia) {}
  BloccoCartella(BloccoCartella&& altro) noexcept : maniglia_(std::exchange(altro.maniglia_, nessuna)) {}
  BloccoCartella& operator=(BloccoCartella&&) = delete;
  BloccoCartella(const BloccoCartella&) = delete;
  ~BloccoCartella();

 private:
  std::intptr_t maniglia_;
};

// How long a run that writes a set of files into a folder (the scenario program, a compile,
// an export) waits for another such run in the same folder before it gives up. A run takes
// milliseconds; a minute allows for a slow disk.
inline constexpr std::chrono::milliseconds attesa_cartella{60000};

// The lock on `cartella`, or why it was not had. When another process holds it, `in_attesa`
// is called once and the lock is tried again until it is free or `attesa` has passed
// ("another run has been working in FOLDER for N s"). Holding the lock exclusively, a run
// removes the temporary files a killed run left in the folder.
struct EsitoBlocco {
  std::optional<BloccoCartella> blocco;
  std::string perche;
};
[[nodiscard]] EsitoBlocco blocca_cartella(const std::filesystem::path& cartella, std::chrono::milliseconds attesa,
                                          const std::function<void()>& in_attesa,
                                          ModoBlocco modo = ModoBlocco::esclusivo);

// Paths from text. The programs hold text as UTF-8 (the command line, the names read from a
// folder, what they print), and on Windows a path is UTF-16: a path made from text goes
// through here, never through the constructor from `std::string`, which there reads the
// bytes in the C library's code page. Elsewhere the bytes are the path as they are.
[[nodiscard]] std::filesystem::path da_utf8(std::string_view testo);

// The names the model holds (a route, a train, the file names made of them) are Windows-1252
// bytes. As the text of a file name: on Windows their UTF-8, since Windows spells every name in
// UTF-16 (`Città_linea.dat`, whatever the console's code page); elsewhere the bytes themselves,
// as the scenario program has always written them.
[[nodiscard]] std::string nome_come_testo(std::string_view nome);
// The same name as a file name to put after a folder: `da_utf8(nome_come_testo(nome))`.
[[nodiscard]] std::filesystem::path nome_come_file(std::string_view nome);

// Why a file name cannot be spelt on this system, or nothing: on Windows a character its file
// names never hold (`<>:"|?*`); elsewhere every name that is no path is fine.
[[nodiscard]] std::optional<std::string> nome_rifiutato(std::string_view nome);

// What a program that writes files sets first: on POSIX a write past the file-size limit
// (`ulimit -f`) becomes an ordinary write error, reported like a full disk, instead of a
// signal that ends the process. Windows has no such limit.
void prepara_processo();

// The file of the running program; nothing when the system cannot say.
[[nodiscard]] std::optional<std::filesystem::path> questo_programma();

// Makes a file runnable by whoever may read it (on POSIX the execute bits beside the read
// bits; Windows runs a file by its name).
[[nodiscard]] std::optional<std::string> rendi_eseguibile(const std::filesystem::path& file);

}  // namespace scenario
