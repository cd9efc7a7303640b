// Every diagnostic id: its severity, the compile step's code it goes with, and a line that says
// what it means. `percorso explain ID` gives the long form from the reference.
#include "diagnostics/diagnostics.h"
#include "model/errori.h"

namespace scenario {
namespace {

// Holds one constant table with an entry for each diagnostic id. Each entry gives the Id, its
// name, its severity, the compile-step code or nessuno, and a one-line meaning. A compile-time
// check requires entry i to carry the Id whose value is i. So identificativo reaches an entry by
// plain indexing with no search, while id_di goes from a name back to an Id by scanning the names.
// identificativi hands out the whole table in Id order. E, W and nessuno are short names used
// inside the rows.
constexpr Gravita E = Gravita::errore;
constexpr Gravita W = Gravita::avviso;
// Goes in the code column of ids with no compile-step code. Most such rows are warnings, but some
// are errors: empty-file, binary-content, utf16-content, swapped-descriptions, unreadable-file,
// bad-name, bad-usage, row-swallows-next and too-large-to-check.
constexpr std::optional<std::int32_t> nessuno = std::nullopt;

// Row order is fixed: the entry at index i must carry the Id whose value is i, so
// Id::line_too_long must have value 0 and Id::beyond_route value 13. A new id goes at the same
// place here as in Id, or the static_assert below stops the build. One code can serve several ids:
// seven rows share codice::guasto and two share codice::curva_o_piano, so a code alone does not
// pick an id. The header-mark and scenario-code rows take their codes from rapporto, not codice.
constexpr Identificativo tabella[] = {
    {Id::line_too_long, "line-too-long", E, codice::lunghezza_eccessiva, "the line length is above 1,000,000 m"},
    {Id::chainage_not_multiple, "chainage-not-multiple", E, codice::progressiva_non_multipla,
     "a chainage row's position or value is not a multiple of 50 m"},
    {Id::cab_signal_start_not_multiple, "cab-signal-start-not-multiple", E, codice::ripetizione_inizio,
     "the cab-signal repetition starts at a position that is not a multiple of 50 m"},
    {Id::cab_signal_end_not_multiple, "cab-signal-end-not-multiple", E, codice::ripetizione_fine,
     "the cab-signal repetition ends at a position that is not a multiple of 50 m"},
    {Id::cab_signal_code_count, "cab-signal-code-count", E, codice::ripetizione_codici, "the cab-signal repetition row names neither 4 nor 9 codes"},
    {Id::sign_cell_taken, "sign-cell-taken", E, codice::cartello_occupato, "a sign falls on a cell that already holds a feature"},
    {Id::speed_cap_cell_taken, "speed-cap-cell-taken", E, codice::abbattimento_occupato, "a speed-cap point falls on a cell that is not free"},
    {Id::station_position_not_multiple, "station-position-not-multiple", E, codice::stazione_non_multipla, "a station position is not a multiple of 50 m"},
    {Id::station_zone_not_multiple, "station-zone-not-multiple", E, codice::zona_non_multipla, "a station zone length is not a multiple of 100 m"},
    {Id::too_many_stations, "too-many-stations", E, codice::troppe_stazioni, "the stations reach the entries taken by the sign texts"},
    {Id::no_cell_for_signal_cap, "no-cell-for-signal-cap", E, codice::completamento_segnale,
     "no free cell for the speed-cap point before a signal behind a slowdown warning board"},
    {Id::no_cell_ahead_of_slowdown, "no-cell-ahead-of-slowdown", E, codice::completamento_avvicinamento,
     "no free cell for a speed-cap point ahead of a slowdown"},
    {Id::no_cell_in_slowdown, "no-cell-in-slowdown", E, codice::completamento_rallentamento,
     "no free cell for a speed-cap point inside a slow slowdown or before a signal just after it"},
    {Id::beyond_route, "beyond-route", E, codice::fuori_percorso, "a row's position lies beyond the route (line length + 7000 m)"},
    {Id::signal_cell_taken, "signal-cell-taken", E, codice::segnale_occupato, "a signal falls on a cell that is not free"},
    {Id::slowdown_warning_cell_taken, "slowdown-warning-cell-taken", E, codice::avviso_occupato, "a slowdown's warning point falls on a cell that is not free"},
    {Id::slowdown_start_cell_taken, "slowdown-start-cell-taken", E, codice::inizio_occupato, "a slowdown's start falls on a cell that is not free"},
    {Id::slowdown_end_cell_taken, "slowdown-end-cell-taken", E, codice::fine_occupata, "a slowdown's end falls on a cell that is not free"},
    {Id::slowdown_steps_cell_taken, "slowdown-steps-cell-taken", E, codice::preavvisi_occupati, "a slowdown's pre-warning steps fall on a cell that is not free"},
    {Id::board_cell_taken, "board-cell-taken", E, codice::indicatore_occupato, "a speed-indicator board falls on a cell that is not free"},
    {Id::stations_too_close, "stations-too-close", E, codice::zone_vicine, "a station zone starts less than 350 m after the previous zone ends"},
    {Id::stop_cell_too_early, "stop-cell-too-early", E, codice::fermata_troppo_presto, "a station's stop cell would be cell 1 or lower"},
    {Id::not_a_number, "not-a-number", E, codice::guasto, "a value field is not a whole number"},
    {Id::value_too_large, "value-too-large", E, codice::guasto, "a number is too large for its field"},
    {Id::row_cut_short, "row-cut-short", E, codice::guasto, "the file ends inside a row"},
    {Id::no_line_length, "no-line-length", E, codice::guasto, "the line description has no length row: the route has no cells"},
    {Id::outside_route, "outside-route", E, codice::guasto, "a row reaches outside the route's cells or the plan of the line"},
    {Id::too_many_hill_sections, "too-many-hill-sections", E, codice::guasto, "more than 80 hill sections"},
    {Id::too_many_signs, "too-many-signs", E, codice::guasto, "more than 80 signs"},
    {Id::line_description_missing, "line-description-missing", E, codice::linea_mancante, "the line description cannot be read"},
    {Id::no_general_block, "no-general-block", E, codice::generale_mancante, "the description has no \"[generale]\" block"},
    {Id::curve_without_class, "curve-without-class", E, codice::curva_o_piano, "a curve keyword has no class digit 1 to 6"},
    {Id::plan_too_long, "plan-too-long", E, codice::curva_o_piano, "the plan of the line would run past metre 1,000,000"},
    {Id::header_mark_taken, "header-mark-taken", E, rapporto::marca_occupata, "cell 1 already holds a value where the header mark goes"},
    {Id::scenario_code_taken, "scenario-code-taken", E, rapporto::codice_occupato, "cell 1 already holds a value where the scenario code goes"},
    {Id::empty_file, "empty-file", E, nessuno, "the description is empty"},
    {Id::binary_content, "binary-content", E, nessuno, "the file holds binary bytes: it is not a description"},
    {Id::utf16_content, "utf16-content", E, nessuno, "the file is UTF-16 text; descriptions are Windows-1252"},
    {Id::swapped_descriptions, "swapped-descriptions", E, nessuno, "the train description was given as the line description, or the other way round"},
    {Id::unreadable_file, "unreadable-file", E, nessuno, "an input cannot be read"},
    {Id::bad_name, "bad-name", E, nessuno, "a route or train name that cannot name the files"},
    {Id::bad_usage, "bad-usage", E, nessuno, "a command line percorso does not understand"},
    {Id::unknown_keyword, "unknown-keyword", W, nessuno, "a field that is no row's keyword: the row is passed over"},
    {Id::row_without_effect, "row-without-effect", W, nessuno, "a row where it has no effect"},
    {Id::out_of_order, "out-of-order", W, nessuno, "rows of one kind not in increasing order of position"},
    {Id::stations_out_of_order, "stations-out-of-order", W, nessuno, "station rows not in the order of the line"},
    {Id::duplicate_section, "duplicate-section", W, nessuno, "a section header given twice"},
    {Id::duplicate_row, "duplicate-row", W, nessuno, "a row given twice: the later one wins or adds nothing"},
    {Id::value_wraps, "value-wraps", W, nessuno, "a value stored in a field too narrow for it: what is stored is not what was written"},
    {Id::precision_lost, "precision-lost", W, nessuno, "a value that cannot be stored exactly"},
    {Id::decimal_comma, "decimal-comma", W, nessuno, "a number written with a decimal comma: the part after it becomes a field of its own"},
    {Id::extra_field, "extra-field", W, nessuno, "fields beyond the row's count on its line"},
    {Id::row_spans_lines, "row-spans-lines", W, nessuno, "a row short of fields on its line takes them from the next line"},
    {Id::beyond_line_end, "beyond-line-end", W, nessuno, "a position past the line's length, in the run-out"},
    {Id::utf8_text, "utf8-text", W, nessuno, "UTF-8 text in a file read as Windows-1252"},
    {Id::control_character, "control-character", W, nessuno, "a control byte in a field"},
    {Id::keyword_inside_word, "keyword-inside-word", W, nessuno, "a keyword found inside other words of the field"},
    {Id::clashing_features, "clashing-features", W, nessuno, "features that overwrite each other without an error"},
    {Id::speed_disagrees_with_boards, "speed-disagrees-with-boards", W, nessuno, "a train speed limit differs from the rank C speed of the boards in force"},
    {Id::first_row_not_at_zero, "first-row-not-at-zero", W, nessuno, "the first speed or adhesion row is not at 0 m"},
    {Id::empty_name, "empty-name", W, nessuno, "the route or train name is empty"},
    {Id::row_swallows_next, "row-swallows-next", E, nessuno,
     "a row short of fields takes the next row's keyword as its text, and the next row is lost"},
    {Id::empty_field, "empty-field", W, nessuno, "a value field left empty: the compile step reads it as 0"},
    {Id::hill_section_empty, "hill-section-empty", W, nessuno, "a hill section that covers no cell"},
    {Id::hill_type_changed, "hill-type-changed", W, nessuno,
     "a hill section 150 m or less after the previous one, or overlapping it, is stored as type 3"},
    {Id::row_dropped, "row-dropped", W, nessuno, "a row the compile step reads and then drops without a trace"},
    {Id::text_cut, "text-cut", W, nessuno, "a text longer than its field holds: the rest is cut"},
    {Id::time_out_of_range, "time-out-of-range", W, nessuno, "minutes or seconds outside 0 to 59"},
    {Id::time_goes_back, "time-goes-back", W, nessuno, "a station's time earlier than the time of a station before it"},
    {Id::row_after_end, "row-after-end", W, nessuno, "rows after `[fine]`, which the reader still reads"},
    {Id::no_comments, "no-comments", W, nessuno, "a line written as a comment: the descriptions have no comments"},
    {Id::tab_separator, "tab-separator", W, nessuno, "fields separated by tabs: a tab is a blank, not a separator"},
    {Id::diagnostics_capped, "diagnostics-capped", W, nessuno,
     "more diagnostics of one id than the limit: the rest are counted, not shown"},
    {Id::binaries_disagree, "binaries-disagree", W, nessuno,
     "a scenario's binary files disagree with each other, or one is missing: what can be drawn is"},
    {Id::too_large_to_check, "too-large-to-check", E, nessuno,
     "a description larger than the checks read (32 MiB): it is not checked"},
    {Id::not_windows_1252, "not-windows-1252", W, nessuno,
     "the editor's text holds a character Windows-1252 cannot hold: it is checked as `?`"},
};

// Walks every entry and returns false at the first one whose Id value differs from its index.
// Being constexpr, it runs at compile time inside the static_assert below.
constexpr bool in_ordine() {
  for (std::size_t i = 0; i < std::size(tabella); ++i) {
    // The index is turned into an Id for the comparison: index 13 must meet Id::beyond_route.
    if (tabella[i].id != static_cast<Id>(i)) return false;
  }
  return true;
}
// Stops the build when a row is added, moved or dropped out of step with Id. This keeps the plain
// indexing in identificativo landing on the right entry.
static_assert(in_ordine(), "the table lists the ids in the order of Id");

}  // namespace

// The span covers the whole table in Id order, so iterating it visits the ids by increasing value.
// It views the static table, so it stays valid for the whole run.
std::span<const Identificativo> identificativi() { return tabella; }

// Indexes by the Id's value, which is correct because of the static_assert. For example,
// Id::chainage_not_multiple has value 1 and gives the chainage-not-multiple entry. The id must be
// one the table holds.
const Identificativo& identificativo(Id id) { return tabella[static_cast<std::size_t>(id)]; }

// Compares whole names exactly, case included, in table order, and returns the first match. A name
// that matches no entry gives nullopt. For example, "beyond-route" is found at the fourteenth
// comparison.
std::optional<Id> id_di(std::string_view nome) {
  for (const Identificativo& i : tabella) {
    if (i.nome == nome) return i.id;
  }
  return std::nullopt;
}

}  // namespace scenario
