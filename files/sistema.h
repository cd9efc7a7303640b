// What the files room asks of the system it runs on. One implementation per system, chosen by
// the build: sistema_posix.cpp (Linux) and sistema_windows.cpp. Only this room includes it; the
// rest of the room (the sets of files, the wait for a folder's lock) is written once on top.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "files/files.h"

namespace scenario::sistema {

// A temporary file beside `destinazione`, named `.NAME.parziale-XXXXXX`: filled with the
// pieces, given the old file's permissions, flushed to the disk unless `provvisorio`, and
// closed. On failure nothing is left behind and `guasto` says why ("cannot create a file in
// FOLDER: ..." when the file could not be made, else the system's words).
struct Temporaneo {
  std::filesystem::path file;
  std::optional<std::string> guasto;
};
[[nodiscard]] Temporaneo scrivi_temporaneo(const std::filesystem::path& destinazione, const Pezzi& pezzi,
                                           bool provvisorio);

// Why a rename could not put a file at `destinazione`, known before any rename of its set: a
// folder standing there ("it is a folder"), and on Windows a read-only file or one another
// program holds open. Nothing when the place is free or holds a file that can be replaced.
[[nodiscard]] std::optional<std::string> ostacolo(const std::filesystem::path& destinazione);

// Renames `temporaneo` over `destinazione`; the reason on failure.
[[nodiscard]] std::optional<std::string> sostituisci(const std::filesystem::path& temporaneo,
                                                     const std::filesystem::path& destinazione);

// Keeps the names just changed in `cartella` across a power loss, where the system needs a
// step of its own for that; the reason on failure.
[[nodiscard]] std::optional<std::string> scarica_cartella(const std::filesystem::path& cartella);

// Whether two paths name one file, by the system's identity of a file (device and inode, or
// volume and file index); nothing when either cannot be opened.
[[nodiscard]] std::optional<bool> stessa_identita(const std::filesystem::path& a, const std::filesystem::path& b);

// One try at a folder's lock, without waiting: held (its handle for BloccoCartella), held by
// another run (`occupata`), or failed (`perche`).
struct Tentativo {
  std::optional<std::intptr_t> maniglia;
  bool occupata = false;
  std::string perche;
};
[[nodiscard]] Tentativo prova_blocco(const std::filesystem::path& cartella, ModoBlocco modo);
void rilascia_blocco(std::intptr_t maniglia);

}  // namespace scenario::sistema
