// Inside the forms room: the scenario as the forms read it, taken once from the route model
// the compile step filled, every list in order of position; and the small pieces of text the
// three forms share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/forms.h"
#include "model/modello.h"

namespace scenario::moduli_interno {

struct Stazione {
  std::string nome;
  std::int64_t posizione = 0;
  std::int64_t inizio_zona = 0;
  std::int64_t fine_zona = 0;
  std::uint8_t tipo = 0;
  std::int64_t orario = 0;  // seconds since midnight; 0: none given
};

struct Cartello {
  std::int64_t posizione = 0;
  std::string testo;
};

// A speed-indicator board: the first-set speeds of ranks A, B and C and its stripe count.
struct Tavola {
  std::int64_t posizione = 0;
  std::array<std::int32_t, 3> velocita{};
  std::int32_t strisce = 0;
};

// Where the train's own limit changes, and to what (km/h).
struct Limite {
  std::int64_t posizione = 0;
  std::int32_t velocita = 0;
};

struct Rallentamento {
  std::int64_t inizio = 0;
  std::int64_t fine = 0;
  std::int32_t velocita = 0;
  std::int64_t cella_inizio = 0;
  std::int64_t cella_fine = 0;
};

// A point where the chainage starts again from a new value.
struct Ripresa {
  std::int64_t posizione = 0;
};

struct Vista {
  std::string nome_percorso;
  std::string nome_treno;
  std::int64_t lunghezza = 0;
  std::vector<Stazione> stazioni;
  std::vector<Cartello> cartelli;
  std::vector<Tavola> tavole;
  std::vector<Limite> limiti;
  std::vector<Rallentamento> rallentamenti;
  std::vector<Ripresa> riprese;
  std::array<Voce, 3> progressive{};  // the chainage entries, `voci` 81 to 83
  std::int32_t massa_frenata = 0;     // per cent
  std::int32_t vetture = 0;
  std::int32_t codici_ripetizione = 0;  // 0, 4 or 9
  std::int64_t orologio = 0;            // the clock's start, seconds since midnight
};

// The scenario as the model holds it after the compile step.
[[nodiscard]] Vista vista_di(const Modello& m);

// The chainage at a position: the position plus the value of the chainage entry in use that
// starts last at or before it; the position itself where none does.
[[nodiscard]] std::int64_t progressiva(const Vista& v, std::int64_t posizione);

// --- text of the forms ----------------------------------------------------------------------------

// `s` cut to `larghezza` characters, and a note in `avvisi` when it was cut (`dove` says where).
[[nodiscard]] std::string entro(const std::string& s, std::size_t larghezza, std::string_view dove,
                                std::vector<std::string>& avvisi);
// `s` then `riempi` up to `larghezza` characters (as it is when longer).
[[nodiscard]] std::string a_sinistra(const std::string& s, std::size_t larghezza, char riempi = ' ');
// Capitals, the accented letters of Windows-1252 included.
[[nodiscard]] std::string maiuscole(std::string s);
// A chainage in kilometres with two decimals: 99800 gives "99.80".
[[nodiscard]] std::string km_due(std::int64_t metri);
// A chainage as a kilometre post reads it: 6050 gives "6+050".
[[nodiscard]] std::string cippo(std::int64_t metri);
// A time as the sheet prints it, to the half minute: 29400 gives "8.10", 29670 "8.14½".
[[nodiscard]] std::string ora_scheda(std::int64_t secondi);
// The document's bytes: every line followed by CR LF.
[[nodiscard]] std::string testo_di(const std::vector<std::string>& righe);

// What is wrong with header values given other than by a header file, in words; nothing when
// each fits its place. A time is put into the sheet's own shape.
[[nodiscard]] std::optional<std::string> dati_sbagliati(DatiModuli& d);

// The three forms.
[[nodiscard]] std::vector<std::string> forma_note(const Vista& v, const DatiModuli& d);
[[nodiscard]] bool forma_ordine(const Vista& v, std::vector<std::string>& righe, std::vector<std::string>& avvisi,
                                std::string& perche);
[[nodiscard]] std::vector<std::string> forma_scheda(const Vista& v, const DatiModuli& d,
                                                    std::vector<std::string>& avvisi);
// The two speed strips of the sheet, from their titles to their closing rules.
struct Strisce {
  std::vector<std::string> prima;
  std::vector<std::string> seconda;
};
[[nodiscard]] Strisce strisce(const Vista& v, std::vector<std::string>& avvisi);

}  // namespace scenario::moduli_interno
