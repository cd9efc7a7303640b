// Text as the tools print it, written once for all of them: the scenario's Windows-1252 bytes
// and the UTF-8 of terminals, JSON and HTML; chainages in kilometres; clock times; columns
// padded on the left. The descriptions and the binary files hold Windows-1252; everything
// `percorso` prints is UTF-8, so every name and message crosses here. Uses nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scenario {

// --- Windows-1252 and UTF-8 ---------------------------------------------------------------------

// The character a Windows-1252 byte stands for; U+FFFD for the five bytes the code page
// leaves undefined.
[[nodiscard]] char32_t carattere_cp1252(unsigned char b);

// Appends the UTF-8 bytes of a character (up to U+FFFF: all Windows-1252 holds).
void metti_utf8(std::string& s, char32_t u);

// Windows-1252 text as UTF-8, for a terminal or a JSON string; control bytes (but tab) are
// written as \xNN, the five bytes the code page leaves undefined as U+FFFD.
[[nodiscard]] std::string utf8_da_cp1252(std::string_view testo);

// The same with every byte kept as its character, control bytes included: for a caller that
// escapes them its own way (a JSON writer, `percorso dump`'s quotes).
[[nodiscard]] std::string utf8_da_cp1252_intero(std::string_view testo);

// UTF-8 text as Windows-1252; nothing when it is not valid UTF-8 or holds a character the
// code page cannot hold.
[[nodiscard]] std::optional<std::string> cp1252_da_utf8(std::string_view testo);

// --- Numbers with a unit ------------------------------------------------------------------------

// Metres as kilometres with three decimals, as chainages are printed: 180350 gives "180.350",
// -500 gives "-0.500".
[[nodiscard]] std::string km(std::int64_t metri);

// A time of day taken apart: hours, minutes, seconds. A negative count of seconds gives
// negative parts (the files can hold one; nothing is hidden).
struct Orario {
  std::int64_t ore = 0;
  std::int64_t minuti = 0;
  std::int64_t secondi = 0;
};
[[nodiscard]] Orario orario_di(std::int64_t secondi);

// A clock as `percorso dump` prints it: the hour as it stands, minutes and seconds in two
// digits: 8, 12, 50 gives "8:12:50"; from seconds since midnight, 29570 gives "8:12:50".
[[nodiscard]] std::string ora_h_mm_ss(std::int64_t ore, std::int64_t minuti, std::int64_t secondi);
[[nodiscard]] std::string ora_h_mm_ss(std::int64_t secondi);

// A time as the timetable sheet and the render page print it, every part in two digits:
// 29570 gives "08:12:50"; a negative time gets a leading "-".
[[nodiscard]] std::string ora_hh_mm_ss(std::int64_t secondi);

// --- Columns ------------------------------------------------------------------------------------

// `s` padded with spaces on the left to `larghezza` characters; as it is when it is longer.
[[nodiscard]] std::string a_destra(const std::string& s, std::size_t larghezza);

// `testo` broken into lines of at most `larghezza` columns at blanks (a word longer than that
// stands alone), each line after the first indented by `rientro` spaces; the first starts at
// column `colonna`. Line ends already in the text are kept.
[[nodiscard]] std::string a_capo(std::string_view testo, std::size_t larghezza, std::size_t rientro = 0,
                                 std::size_t colonna = 0);

// --- Words --------------------------------------------------------------------------------------

// How many single-character insertions, deletions and substitutions turn `a` into `b`: how
// near a misspelt word is to the one meant.
[[nodiscard]] std::size_t distanza(std::string_view a, std::string_view b);

}  // namespace scenario
