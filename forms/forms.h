// The printed documents made from a scenario's data: the notes, the slowdown order ("Modulo
// M. 3") and the timetable sheet with its two speed strips, filled from an author's two
// descriptions compiled in memory and from a few header values the data cannot give (the
// train's number, its category, the validity dates...). The bytes are what the scenario
// program writes: Windows-1252, CR LF after every line, the forms' own line counts. Writing
// them to disk is left to the rooms above.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/reader.h"

namespace scenario {

// The header values of the documents, Windows-1252, each blank when not given. The times
// are written as the sheet writes them: hours, a point, two-digit minutes and "½" (byte 0xBD)
// for a half minute ("8.10", "8.14½").
struct DatiModuli {
  std::string numero_treno;         // "2741": the sheet's title and the origin's row
  std::string classifica;           // "IC": the train's category
  std::string denominazione;        // "Tarvo": the name of the service
  std::string origine;              // where the train starts, beyond or on the line
  std::string destino;              // where it ends: the sheet's last row when beyond the line
  std::string arrivo;               // the arrival time at the destination
  std::string partenza;             // the timetabled departure, when it is not the station row's time
  std::string valido_dal;           // "15/06/1986"
  std::string valido_al;            // "27/09/1986"
  std::string rango;                // the speed rank: "C"
  std::string locomotiva;           // "E.480 - E.482"
  std::string ripetizione_segnali;  // "4 codici"; blank: from the line description's cab-signal row
};

// The largest header file read: a few lines, with room for comments.
inline constexpr std::uintmax_t massimo_intestazione = 64 * 1024;

// A header file read: `key = value` lines, blank lines and lines starting with `#` passed
// over, UTF-8 (converted) or, when the file is not UTF-8, Windows-1252 as it stands. An
// unknown or repeated key, a line without `=`, a value too long for its place on the forms or
// a time or date not in the forms' shape is refused: nothing, and `perche` says
// "<file>:<line>: <what>" in UTF-8. Never fails otherwise, whatever the bytes.
[[nodiscard]] std::optional<DatiModuli> leggi_dati_moduli(std::string_view testo, std::string_view nome_file,
                                                          std::string& perche);

// The keys of a header file, in the order the documentation lists them.
[[nodiscard]] std::vector<std::string_view> chiavi_dati_moduli();

// The three documents, the exact bytes each is written with, and what the forms could not hold
// as the data give it (a name cut to its column, places left out of a full speed strip, rows
// added to a full table), in words: Windows-1252, like the names they quote.
struct Moduli {
  std::string note;           // <route>_<train>_note.txt
  std::string rallentamenti;  // <route>_<train>_rallentamenti.txt
  std::string scheda;         // <route>_<train>_scheda_treno.txt
  std::vector<std::string> avvisi;
};

// The documents of the scenario the two descriptions give, under the two names. The compile
// step runs in memory (no plan of the line, no file written) and the forms are filled from what
// it stored, so they tell what the simulator gets. Nothing, with `perche` (Windows-1252), when a
// header value does not fit its place, the line has no route cells or the train's slowdowns
// need more rows than the order's table has.
[[nodiscard]] std::optional<Moduli> moduli(const Descrizioni& d, const std::string& nome_percorso,
                                           const std::string& nome_treno, const DatiModuli& dati,
                                           std::string& perche);

}  // namespace scenario
