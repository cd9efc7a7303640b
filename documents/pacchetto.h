// The scenario a program carries. `percorso package` makes an author's scenario program from
// the scenario program itself: the program's bytes as built (its image), then the scenario,
// then a fixed trailer that says how long each part is and checks them. At start-up the program
// reads its own file: nothing after the image is the embedded scenario; a whole, checked
// scenario is the one it runs; anything else is refused before a file is written.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scenario {

// A scenario as a program writes it: the two names and the five documents' bytes, in the order
// the writers run (line description, train description, notes, slowdown order, timetable
// sheet). The bytes are written as they stand.
struct ScenarioPortato {
  std::string nome_percorso;
  std::string nome_treno;
  std::array<std::string, 5> documenti;
};

// The embedded scenario: its names and its five documents as the writers write them.
[[nodiscard]] ScenarioPortato scenario_incorporato();

// The file name of document i (0 to 4) of a scenario, as the writers name it.
[[nodiscard]] std::string nome_documento(std::size_t i, const std::string& nome_percorso, const std::string& nome_treno);

// The kinds of program a scenario can be carried by.
enum class Eseguibile : std::uint8_t { linux, windows };
[[nodiscard]] std::string_view nome_eseguibile(Eseguibile e);  // "a Linux program", "a Windows program"

// A program file's kind and the length of its image: the bytes its headers account for (an
// ELF file's headers, segments and sections; a PE file's headers, sections, symbol table and
// signature). Nothing, with the reason in `perche`, for a file that is neither, or whose
// headers point past its end.
struct Immagine {
  Eseguibile tipo;
  std::uint64_t lunghezza;
};
[[nodiscard]] std::optional<Immagine> immagine_programma(std::string_view programma, std::string& perche);

// The bytes appended to a program's image to make it carry `s`: the names, the documents, and
// the trailer (`lunghezza_coda` bytes: each part's length, a CRC-32 of the parts and the
// lengths, the format's version and its mark).
inline constexpr std::size_t lunghezza_coda = 88;
inline constexpr std::uint64_t massimo_portato = 64ULL << 20;  // a scenario of more is refused
[[nodiscard]] std::string coda_pacchetto(const ScenarioPortato& s, std::uint64_t lunghezza_immagine);

// Why a name cannot name the files a program writes on either system: a path separator, a
// character Windows keeps for itself (`<>:"|?*`), a control character, `.` or `..`, or
// nothing at all. The name is as the files hold it (Windows-1252).
[[nodiscard]] std::optional<std::string> nome_non_valido(std::string_view nome);

// What a program file carries: nothing (`scenario` and `guasto` both empty: the embedded
// scenario), a whole scenario, or why what follows its image cannot be one (cut short, changed,
// of an unknown version, not a program at all).
struct Portato {
  std::optional<ScenarioPortato> scenario;
  std::optional<std::string> guasto;
};
[[nodiscard]] Portato scenario_portato(std::string_view programma);

// The CRC-32 (the one of zip and PNG) of some bytes, continued from `crc`.
[[nodiscard]] std::uint32_t crc32(std::string_view dati, std::uint32_t crc = 0);

}  // namespace scenario
