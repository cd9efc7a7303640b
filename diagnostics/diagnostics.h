// The checks of an author's descriptions: every problem at once, each located at its file,
// line and column and said in words, the errors that make the compile step set a code and
// the warnings about what it accepts but drops or changes without a word. A layer beside the
// compile step: it reads with the same readers (as a check, reader/righe.h) and changes
// nothing the compile step writes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/esito.h"
#include "reader/reader.h"

namespace scenario {

enum class Gravita : std::uint8_t { errore, avviso };

// Every diagnostic, by its stable id; `identificativo` gives its name ("unknown-keyword"),
// severity, code and summary. The enumerators keep the order of the table.
enum class Id : std::uint8_t {
  line_too_long,
  chainage_not_multiple,
  cab_signal_start_not_multiple,
  cab_signal_end_not_multiple,
  cab_signal_code_count,
  sign_cell_taken,
  speed_cap_cell_taken,
  station_position_not_multiple,
  station_zone_not_multiple,
  too_many_stations,
  no_cell_for_signal_cap,
  no_cell_ahead_of_slowdown,
  no_cell_in_slowdown,
  beyond_route,
  signal_cell_taken,
  slowdown_warning_cell_taken,
  slowdown_start_cell_taken,
  slowdown_end_cell_taken,
  slowdown_steps_cell_taken,
  board_cell_taken,
  stations_too_close,
  stop_cell_too_early,
  not_a_number,
  value_too_large,
  row_cut_short,
  no_line_length,
  outside_route,
  too_many_hill_sections,
  too_many_signs,
  line_description_missing,
  no_general_block,
  curve_without_class,
  plan_too_long,
  header_mark_taken,
  scenario_code_taken,
  empty_file,
  binary_content,
  utf16_content,
  swapped_descriptions,
  unreadable_file,
  bad_name,
  bad_usage,
  unknown_keyword,
  row_without_effect,
  out_of_order,
  stations_out_of_order,
  duplicate_section,
  duplicate_row,
  value_wraps,
  precision_lost,
  decimal_comma,
  extra_field,
  row_spans_lines,
  beyond_line_end,
  utf8_text,
  control_character,
  keyword_inside_word,
  clashing_features,
  speed_disagrees_with_boards,
  first_row_not_at_zero,
  empty_name,
  row_swallows_next,
  empty_field,
  hill_section_empty,
  hill_type_changed,
  row_dropped,
  text_cut,
  time_out_of_range,
  time_goes_back,
  row_after_end,
  no_comments,
  tab_separator,
  diagnostics_capped,
  binaries_disagree,
  too_large_to_check,
  not_windows_1252,
};

// A related place: "the line ends at 30000 m, set here".
struct Nota {
  Luogo luogo;
  std::string messaggio;
};

// An edit that mends what a diagnostic says, in the description's bytes: on the line of
// `luogo`, the bytes from its column up to its end column become `testo` (equal columns: an
// insertion there). An editor offers it as a quick fix.
struct Correzione {
  Luogo luogo;
  std::string testo;  // Windows-1252
};

struct Diagnostica {
  Gravita gravita = Gravita::errore;
  Id id = Id::bad_usage;
  std::optional<std::int32_t> codice;  // the compile step's code or numbered report, where it sets one
  Luogo luogo;                         // file, line, column, end column; line 0: the file as a whole
  std::string messaggio;               // what was found and what is expected, Windows-1252 quoted text escaped
  std::vector<Nota> note;
  std::vector<Correzione> correzioni;  // the fix, where the check knows it: all of them together
};

// Every diagnostic id, with its name (stable, kebab case), its severity, the code it goes with
// and what it means in a line.
struct Identificativo {
  Id id;
  std::string_view nome;
  Gravita gravita;
  std::optional<std::int32_t> codice;
  std::string_view sommario;
};
[[nodiscard]] std::span<const Identificativo> identificativi();
[[nodiscard]] const Identificativo& identificativo(Id id);
[[nodiscard]] inline std::string_view nome_id(Id id) { return identificativo(id).nome; }
// The first id that goes with a code or report, for one said in the compile step's own words.
[[nodiscard]] Id id_del_codice(std::int32_t codice);
// The id of a name; nothing for a name no diagnostic has.
[[nodiscard]] std::optional<Id> id_di(std::string_view nome);

// The largest description the checks read: twice the largest any real line needs written out in
// full (a 1,000,000 m line with a row every cell is under 2 MiB), and small enough that a check
// of any content stays within a gigabyte. The compile step itself reads up to 64 MiB.
inline constexpr std::size_t massimo_controllo = std::size_t{32} << 20;

// How many diagnostics of one id a check shows by default, as compilers stop at their first
// hundred errors: an input of a million bad rows stays fast and its report small.
inline constexpr std::size_t massimo_diagnostiche = 100;

struct OpzioniControllo {
  std::string nome_percorso;
  std::string nome_treno;
  std::int32_t scrivi_linea = 1;  // 0: the plan is not built and curve rows are passed over
  // At most this many diagnostics of one id are kept (the rest counted in one more); 0: all.
  std::size_t massimo_per_id = massimo_diagnostiche;
};

// Checks both descriptions. The result is in the order of the files (line description
// first), then of their lines and columns.
[[nodiscard]] std::vector<Diagnostica> controlla(const Descrizioni& d, const OpzioniControllo& o);

// How many errors and warnings.
struct Conteggio {
  int errori = 0;
  int avvisi = 0;
};
[[nodiscard]] Conteggio conta(std::span<const Diagnostica> diagnostiche);

// Prints the diagnostics as compilers do: "FILE:LINE:COL: error: message [id]", the source line
// quoted with ^~~~ under the field, "FILE:LINE:COL: note: ..." for each note, then a closing
// line "N errors, M warnings" (unless `conteggio` is false). Colour only when asked. The
// descriptions give the quoted lines.
void stampa(std::ostream& out, std::span<const Diagnostica> diagnostiche, const Descrizioni& d, bool colore,
            bool conteggio = true);

}  // namespace scenario
