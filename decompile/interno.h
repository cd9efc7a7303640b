// The decompiler's parts and what they share: the decoded files (`Bersaglio`), how the
// reading of the descriptions ended as the files show it (`Fine`), the rows of one
// description as they are gathered (`Scritto`), and the notes every part adds to (`Note`).
// The line part (linea.cpp) and the train part (treno.cpp) each write one description;
// decompila.cpp runs them and checks the pair by compiling it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "decompile/decompile.h"
#include "model/modello.h"

namespace scenario::ricostruzione {

// The decoded files and what they imply. Cell 1 and entry 85 are kept without the header
// marks and the scenario codes the compile step stamps after the reading, so that they hold
// what the rows left there.
struct Bersaglio {
  std::optional<Tracciato> tracciato;
  std::array<Voce, numero_voci> voci;
  std::vector<Cella> celle;
  std::int32_t ultima_cella = 0;
  std::int32_t lunghezza = 0;        // the length the route was sized for
  bool lunghezza_rifiutata = false;  // entry 84 holds a length the reader refused after storing it
  // The entries: stations 1 .. `stazioni`, sign texts `primo_cartello` .. 80.
  std::int32_t stazioni = 0;
  std::int32_t primo_cartello = prima_voce_cartello + 1;
  // Slowdown starts a station stop cell was written over (the station's row read after the
  // slowdown's): the stop cell, and the start's cell as its end cell tells it.
  std::map<std::int64_t, Cella> inizi_sotto_fermate;
  // Signals a station stop cell was written over, told by their marks (bersaglio.cpp).
  std::set<std::int64_t> segnali_sotto_fermate;

  [[nodiscard]] const Cella& c(std::int64_t i) const { return celle[static_cast<std::size_t>(i)]; }
  [[nodiscard]] bool dentro(std::int64_t i) const { return i >= 0 && i <= ultima_cella; }
  // The last position a positioned row may have (the range test).
  [[nodiscard]] std::int64_t ultima_posizione() const {
    return std::int64_t{metri_cella} * ultima_cella - margine_riga;
  }
};

// A station stop cell, written over anything: the station's entry, or nothing.
[[nodiscard]] std::optional<std::int32_t> fermata_in(const Bersaglio& b, std::int64_t i);
// A station stop cell over a slowdown's start, or where a slowdown's warning point or one of its
// pre-warning steps lies before a slowdown start, with the values such a piece leaves: they
// are the slowdown's, not a board's.
[[nodiscard]] bool fermata_su_rallentamento(const Bersaglio& b, std::int64_t i);

// Reads and checks the three files; the reason when they cannot be a compile's.
[[nodiscard]] std::optional<std::string> leggi_bersaglio(const FileBinari& f, Bersaglio& b);

// An entry no row wrote; two entries alike in every field.
[[nodiscard]] bool vuota(const Voce& v);
[[nodiscard]] bool uguali(const Voce& a, const Voce& b);

// Where the reading of the descriptions ended, as the files show it.
enum class Fine : std::uint8_t {
  completa,     // both descriptions read to their end (or to a row beyond the route)
  nel_generale, // the line description stopped in its general block: no plan, no features
  nella_linea,  // stopped among the line's feature rows: the plan ends early, no completion
  nel_treno,    // the train description stopped at its last row: its profiles not completed
};

// One description as it is gathered: the rows under each header of the exported layout, and
// the row written last of all, when one row must stop the reading as the original did.
struct Scritto {
  std::vector<std::vector<std::string>> sezioni;
  std::optional<std::string> ultima;
};

// The notes of every part: rows written, choices the files cannot settle, and the limits met
// (a class of files for which the rows found do not compile back to the same bytes).
class Note {
 public:
  explicit Note(Deduzioni& d) : d_(d) {}
  void conta(TipoRiga t, std::int64_t n = 1) { d_.righe[t] += n; }
  void ipotesi(const std::string& tipo, std::int64_t posizione) { d_.ipotesi[tipo].push_back(posizione); }
  void limite(const std::string& classe) { d_.limiti.insert(classe); }
  Deduzioni& deduzioni() { return d_; }

 private:
  Deduzioni& d_;
};

// A row in the layout of the exported descriptions, from the table of row kinds.
[[nodiscard]] std::string riga(TipoRiga t, const std::vector<std::string>& valori, std::string chiave = {},
                               std::string_view forma = {});
[[nodiscard]] std::string n(std::int64_t v);
// A text field as the field reader gives it back; nothing when no field can carry it.
[[nodiscard]] std::optional<std::string> campo_testo(const std::string& t);

// The rows of a profile held one byte per cell (gradient, speed limit, adhesion), as
// (cell, byte) pairs, for the reading that completes the profile after its rows or not.
struct RigaProfilo {
  std::int64_t posizione;
  std::uint8_t byte;
};
[[nodiscard]] std::vector<RigaProfilo> righe_profilo(const Bersaglio& b, std::uint8_t Cella::*campo, bool completa);
// Whether those rows give the bytes, read through the profile's own store.
[[nodiscard]] bool profilo_uguale(const Bersaglio& b, std::uint8_t Cella::*campo, bool completa,
                                  const std::vector<RigaProfilo>& righe);

// The hill rows that give the cells' hill types and filler marks (montagne.cpp).
void righe_montagne(const Bersaglio& b, Note& note, std::vector<std::string>& righe);

// The line description: its rows, and where its reading ends.
struct Linea {
  Scritto scritto;
  Fine fine = Fine::completa;
  std::string perche_fine;  // words for the author, when the reading stops early
};
[[nodiscard]] std::optional<std::string> ricostruisci_linea(const Bersaglio& b, Note& note, Linea& l);

// The train description. `letta` is false when the line's reading stops before it.
struct Treno {
  Scritto scritto;
  Fine fine = Fine::completa;
  std::string perche_fine;
  std::vector<std::int64_t> punti_del_passo;  // cells holding a point of value 180
  std::vector<std::pair<std::int64_t, std::string>> abbattimenti;  // explicit speed-cap rows by cell
};
void ricostruisci_treno(const Bersaglio& b, bool letta, Note& note, Treno& t);

// The two descriptions as text (Windows-1252, CR LF), the train's with the speed-cap rows of
// `abbattimenti` and a row of value 180 at each cell of `espliciti`.
[[nodiscard]] std::string testo(bool treno, const Scritto& s);
[[nodiscard]] std::string testo_treno(const Treno& t, const std::set<std::int64_t>& espliciti);

}  // namespace scenario::ricostruzione
