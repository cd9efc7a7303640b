// Every number of the error state and of the numbered error report, each named once, and the
// one table that puts each into words: the compile step, the scenario program's message box,
// the checks and `percorso explain` all read it.
#pragma once

#include <cstdint>
#include <string_view>

namespace scenario {

// Codes of the route model's error state (`codice_errore`); 0 means no error.
namespace codice {
inline constexpr std::int32_t nessuno = 0;
inline constexpr std::int32_t lunghezza_eccessiva = 1;          // line length above 1,000,000 m
inline constexpr std::int32_t progressiva_non_multipla = 2;     // a chainage entry off the 50 m grid
inline constexpr std::int32_t ripetizione_inizio = 3;           // cab-signal repetition start off the grid
inline constexpr std::int32_t ripetizione_fine = 4;             // cab-signal repetition end off the grid
inline constexpr std::int32_t ripetizione_codici = 5;           // the repetition row names neither 4 nor 9
inline constexpr std::int32_t cartello_occupato = 6;            // a sign on a cell that is not free
inline constexpr std::int32_t abbattimento_occupato = 7;        // a speed cap on a cell that is not free
inline constexpr std::int32_t stazione_non_multipla = 8;        // a station off the 50 m grid
inline constexpr std::int32_t zona_non_multipla = 9;            // a zone length off the 100 m grid
inline constexpr std::int32_t troppe_stazioni = 10;             // stations reach the sign texts
inline constexpr std::int32_t completamento_segnale = 11;       // completion pass, rule A
inline constexpr std::int32_t completamento_avvicinamento = 12; // completion pass, rule B
inline constexpr std::int32_t completamento_rallentamento = 13; // completion pass, rules C and D
inline constexpr std::int32_t fuori_percorso = 15;              // a position beyond the route cells
inline constexpr std::int32_t segnale_occupato = 16;            // a signal on a cell that is not free
inline constexpr std::int32_t avviso_occupato = 17;             // a slowdown warning point, likewise
inline constexpr std::int32_t inizio_occupato = 18;             // a slowdown start, likewise
inline constexpr std::int32_t fine_occupata = 19;               // a slowdown end, likewise
inline constexpr std::int32_t preavvisi_occupati = 20;          // a slowdown pre-warning step, likewise
inline constexpr std::int32_t indicatore_occupato = 21;         // a speed-indicator board, likewise
inline constexpr std::int32_t zone_vicine = 22;                 // station zones less than 350 m apart
inline constexpr std::int32_t fermata_troppo_presto = 24;       // a stop cell at cell 1 or lower
inline constexpr std::int32_t guasto = 25;                      // a run-time failure while reading
inline constexpr std::int32_t linea_mancante = 101;             // the line description is missing
inline constexpr std::int32_t generale_mancante = 102;          // no "[generale]" block
inline constexpr std::int32_t curva_o_piano = 103;              // a curve without class, or the plan too long
}  // namespace codice

// Numbers of the numbered error report, raised by the compile step before anything is written.
namespace rapporto {
inline constexpr std::int32_t marca_occupata = 1250;   // the header mark's slots already hold a value
inline constexpr std::int32_t codice_occupato = 1251;  // the scenario codes' slots already hold a value
}  // namespace rapporto

// A code or a report, with what it means in words.
struct VoceErrore {
  std::int32_t numero;
  bool rapporto;  // a numbered report (the message box), not a code of the error state
  std::string_view parole;
};

inline constexpr VoceErrore voci_errore[] = {
    {codice::lunghezza_eccessiva, false, "the line is longer than 1,000,000 m"},
    {codice::progressiva_non_multipla, false,
     "a chainage entry starts or changes at a position that is not a multiple of 50 m"},
    {codice::ripetizione_inizio, false,
     "the cab-signal repetition starts at a position that is not a multiple of 50 m"},
    {codice::ripetizione_fine, false, "the cab-signal repetition ends at a position that is not a multiple of 50 m"},
    {codice::ripetizione_codici, false, "the cab-signal repetition row names neither 4 nor 9 codes"},
    {codice::cartello_occupato, false, "an indication sign falls on a cell that already holds a feature"},
    {codice::abbattimento_occupato, false, "a speed-cap point falls on a cell that already holds a feature"},
    {codice::stazione_non_multipla, false, "a station position is not a multiple of 50 m"},
    {codice::zona_non_multipla, false, "a station zone length is not a multiple of 100 m"},
    {codice::troppe_stazioni, false, "too many stations: they reach the entries taken by the sign texts"},
    {codice::completamento_segnale, false,
     "no free cell for the speed-cap point before a signal behind a slowdown warning board"},
    {codice::completamento_avvicinamento, false, "no free cell for a speed-cap point ahead of a slowdown"},
    {codice::completamento_rallentamento, false, "no free cell for a speed-cap point inside or just after a slowdown"},
    {codice::fuori_percorso, false, "a position lies beyond the end of the route"},
    {codice::segnale_occupato, false, "a signal falls on a cell that already holds a feature"},
    {codice::avviso_occupato, false, "a slowdown warning point falls on a cell that already holds a feature"},
    {codice::inizio_occupato, false, "a slowdown start falls on a cell that already holds a feature"},
    {codice::fine_occupata, false, "a slowdown end falls on a cell that already holds a feature"},
    {codice::preavvisi_occupati, false, "a slowdown pre-warning step falls on a cell that already holds a feature"},
    {codice::indicatore_occupato, false, "a speed-indicator board falls on a cell that already holds a feature"},
    {codice::zone_vicine, false, "a station zone starts less than 350 m after the previous station's zone ends"},
    {codice::fermata_troppo_presto, false,
     "a station's stop cell would be cell 1 or lower (its zone ends at 100 m or less)"},
    {codice::guasto, false,
     "the descriptions could not be read: a file is missing, a value is not a number or is too large for its "
     "field, a row is cut short by the end of the file, or a row reaches outside the route"},
    {codice::linea_mancante, false, "the line description is missing"},
    {codice::generale_mancante, false, "the line description has no \"[generale]\" block"},
    {codice::curva_o_piano, false, "a curve row has no class digit 1 to 6, or the plan of the line runs past 1,000,000 m"},
    {rapporto::marca_occupata, true, "cell 1 or the route header already holds a value where the header mark goes"},
    {rapporto::codice_occupato, true, "cell 1 or the route header already holds a value where the scenario code goes"},
};

// The entry of a code or a report; nothing for a number that is neither.
[[nodiscard]] constexpr const VoceErrore* voce_errore(std::int32_t numero, bool rapporto) {
  for (const VoceErrore& v : voci_errore) {
    if (v.numero == numero && v.rapporto == rapporto) return &v;
  }
  return nullptr;
}

}  // namespace scenario
