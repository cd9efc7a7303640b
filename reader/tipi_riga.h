// The row kinds of the two descriptions, in one table that every part reads: the readers test
// and read rows from it, the checks word their messages and find their rules in it, decompile
// writes rows from it, and the editor's completion and hover show it. Each kind has its
// keyword test, the keyword as the exported descriptions write it, its name in words, its
// value fields (name, unit, width, the range within which a value is stored as written, what
// is stored), the rules that tie its fields together, where it stands, and the layout the
// exported descriptions give its values. A keyword is spelt here and nowhere else.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "reader/parole.h"

namespace scenario {

// Every row kind, line description first, in the order the readers test them.
enum class TipoRiga : std::uint8_t {
  // The line description's general block.
  lunghezza,
  progressiva_tre,
  progressiva_due,
  progressiva_uno,
  sfondo_uno,
  sfondo_due,
  sfondo_tre,
  ripetizione,
  // The line description's feature rows.
  pendenza,
  curva,
  montagna,
  indicatori,
  cartello,
  // The train description.
  massa_frenata,
  vetture,
  velocita,
  aderenza,
  orologio,
  sabbia,
  segnale,
  rallentamento,
  abbattimento,
  stazione,
};
inline constexpr std::size_t numero_tipi_riga = static_cast<std::size_t>(TipoRiga::stazione) + 1;

// How a row is recognised from its keyword field: the field must contain `parola`, and
// `anche` when it is not empty; letter case is ignored unless `esatta`.
struct Chiave {
  constexpr Chiave(std::string_view p, std::string_view a = {}, bool e = false) : parola(p), anche(a), esatta(e) {}

  std::string_view parola;
  std::string_view anche;
  bool esatta;

  [[nodiscard]] bool riconosce(std::string_view campo) const {
    auto c = [this, campo](std::string_view p) { return esatta ? contiene_esatto(campo, p) : contiene(campo, p); };
    return c(parola) && (anche.empty() || c(anche));
  }
};

// How a value field is read.
enum class Larghezza : std::uint8_t { n32, n16, n8, testo };

// What the compile step keeps of a value field.
enum class Conserva : std::uint8_t {
  dato,           // the value itself
  nessuno,        // nothing as such: a position or length, kept as the cells it places
  piu_cento,      // the value + 100 in one byte (a gradient)
  quinti,         // the value / 5, rounded, in one byte (a speed)
  byte,           // its low 8 bits
  parola,         // its low 16 bits
  impacchettato,  // packed with other fields of the row into one cell value
  tipo_montagna,  // a hill type: above 10 less 10 (with filler marks), its low 8 bits
};

// One value field of a row. Values from `minimo` to `massimo` are stored as given; beyond
// them what is stored wraps, mixes with another field or is cut.
struct CampoRiga {
  std::string_view nome;   // "position", "gradient"
  std::string_view unita;  // "m", "km/h", "per mille"; empty: none
  Larghezza larghezza;
  std::int64_t minimo;
  std::int64_t massimo;
  Conserva conserva = Conserva::dato;
  bool vuoto_ammesso = false;  // left empty in the exported layout: read as 0 on purpose
};

// A rule that ties fields of a row together (indices into its value fields).
enum class Regola : std::uint8_t {
  cifra_condivisa,   // 3 x a + b fits one decimal digit: the two codes share it
  fine_dopo_inizio,  // b lies after a
  minuti_e_secondi,  // a and b are each 0 to 59
};
struct RegolaRiga {
  Regola regola;
  std::uint8_t a;
  std::uint8_t b;
};

// Where a reader stands: in the general block of the line description, among the line's
// feature rows, or among the rows of the train description.
enum class Sezione : std::uint8_t { generale, linea, treno };

// One row kind. A positioned row's first value is its position along the line, in metres.
struct DescrizioneRiga {
  TipoRiga tipo;
  Chiave chiave;
  std::string_view scritta;  // the keyword field as the exported descriptions write it
  std::string_view nome;     // "gradient row"
  std::span<const CampoRiga> campi;
  std::span<const RegolaRiga> regole;
  bool posizionale;
  Sezione sezione;
  std::string_view intestazione;  // the header the exported descriptions write it under
  // The layout of its value fields in the exported descriptions: `%` stands for a value,
  // `%N` for one right-aligned in N columns; everything else is written as it stands.
  std::string_view forma;
};

// The rows each reader knows, in the order it tests them; every kind; one kind.
[[nodiscard]] std::span<const DescrizioneRiga> tipi_riga_generale();
[[nodiscard]] std::span<const DescrizioneRiga> tipi_riga_linea();
[[nodiscard]] std::span<const DescrizioneRiga> tipi_riga_treno();
[[nodiscard]] std::span<const DescrizioneRiga> tipi_riga();
[[nodiscard]] const DescrizioneRiga& tipo_riga(TipoRiga t);

// The field that opens the general block of either description, and the last header of both.
inline constexpr std::string_view marca_generale = "[generale]";
inline constexpr std::string_view marca_fine = "[fine]";
// The section headers in the order the exported descriptions write them.
[[nodiscard]] std::span<const std::string_view> intestazioni(bool treno);

// A curve's keyword field holds the side and the class: an "s" anywhere (any case) makes it a
// left curve, and the class is the first of the digits 1 to 6, in that order, that it holds.
inline constexpr char lato_sinistro = 's';
inline constexpr char lato_destro = 'd';
inline constexpr std::string_view cifre_classe = "123456";
// The keyword field of a curve as the exported descriptions write it: "curvas1", "curvad3".
[[nodiscard]] std::string parola_curva(bool sinistra, int classe);
// The class (1 to 6) a curve's keyword field gives, and whether it turns left; no class:
// nothing (the compile step refuses it).
[[nodiscard]] std::optional<int> classe_curva(std::string_view campo);
[[nodiscard]] bool curva_sinistra(std::string_view campo);

// The cab-signal repetition row's keyword field names its code count: "4" anywhere, else "9".
[[nodiscard]] std::string parola_ripetizione(int codici);
[[nodiscard]] std::optional<int> codici_ripetizione(std::string_view campo);

// The keywords an author may have meant, as the exported descriptions write them.
[[nodiscard]] std::span<const std::string> parole_suggerite(bool treno);

// True when the numbers of a row keep the rule; a field that was not read keeps every rule.
[[nodiscard]] bool rispettata(const RegolaRiga& r, std::span<const std::optional<std::int64_t>> numeri);

// The value a field keeps when `v` is written in it (nothing for what is not kept as one
// value: a position, a text, a packed value). A number beyond the field's width cannot be
// read at all.
[[nodiscard]] std::optional<std::int64_t> conservato(const CampoRiga& f, std::int64_t v);

// The range a field's width allows.
[[nodiscard]] constexpr std::pair<std::int64_t, std::int64_t> limiti_larghezza(Larghezza l) {
  switch (l) {
    case Larghezza::n8: return {0, 255};
    case Larghezza::n16: return {-32768, 32767};
    default: return {-2147483648LL, 2147483647LL};
  }
}

// A row written in the layout of the exported descriptions: the keyword field, then the
// values in the row kind's layout (or in `forma` when given). CR LF is not added.
[[nodiscard]] std::string scrivi_riga(const DescrizioneRiga& r, std::string_view chiave,
                                      std::span<const std::string> valori, std::string_view forma = {});

}  // namespace scenario
