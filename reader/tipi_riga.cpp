// The table of row kinds. The order of each description's rows is the order its reader tests
// them; a field that holds two keywords is read as both rows, in this order.
#include "reader/tipi_riga.h"

#include <array>
#include <limits>
#include <vector>

#include "model/aritmetica.h"

namespace scenario {
namespace {

// The 32- and 16-bit signed limits, held as 64-bit values so they sit beside the int64 numbers
// that the field ranges and checks use.
constexpr std::int64_t min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t max32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t min16 = std::numeric_limits<std::int16_t>::min();
constexpr std::int64_t max16 = std::numeric_limits<std::int16_t>::max();

// Field kinds that recur.
constexpr CampoRiga intero(std::string_view nome, std::string_view unita = {}) {
  // A plain 32-bit field over the whole 32-bit range, kept as read.
  return {nome, unita, Larghezza::n32, min32, max32, Conserva::dato};
}
// A position in metres: the whole 32-bit range, but Conserva::nessuno, so conservato never gives a
// stored value for it.
constexpr CampoRiga posto(std::string_view nome = "position") {
  return {nome, "m", Larghezza::n32, min32, max32, Conserva::nessuno};
}
// An 8-bit field over 0..255, kept as read.
constexpr CampoRiga byte(std::string_view nome) { return {nome, "", Larghezza::n8, 0, 255, Conserva::dato}; }
// A 16-bit field over the whole signed 16-bit range, kept as read.
constexpr CampoRiga parola16(std::string_view nome) { return {nome, "", Larghezza::n16, min16, max16, Conserva::dato}; }
// A 32-bit value kept in a 16-bit field: its low 16 bits.
constexpr CampoRiga in16(std::string_view nome, std::string_view unita = {}) {
  // Read as 32 bits but ranged to signed 16 bits; conservato keeps bassi_16 of the value.
  return {nome, unita, Larghezza::n32, min16, max16, Conserva::parola};
}
// A value packed with another into one cell value: apart while it stays within its range.
constexpr CampoRiga pacco(std::string_view nome, std::int64_t massimo, std::string_view unita = {}) {
  // Range 0..massimo; conservato gives no single stored value for a packed field, since its cell
  // value also depends on its partner.
  return {nome, unita, Larghezza::n32, 0, massimo, Conserva::impacchettato};
}
// A second-set speed of a board: the exported layout leaves it empty when there is none.
constexpr CampoRiga seconda(std::string_view nome) {
  // The 0..99 range matches the rule above campi_indicatori that a pair reads back apart only
  // while the second is below 100.
  return {nome, "km/h", Larghezza::n32, 0, 99, Conserva::impacchettato, true};
}

// --- the line description -------------------------------------------------------------------

constexpr CampoRiga campi_lunghezza[] = {intero("length", "m")};
// One field list shared by all three chainage rows.
constexpr CampoRiga campi_progressiva[] = {intero("position from which it applies", "m"), intero("value added", "m"),
                                           intero("flag")};
constexpr CampoRiga campi_sfondo[] = {intero("setting")};
constexpr CampoRiga campi_ripetizione[] = {intero("start", "m"), intero("end", "m")};
// The gradient is stored plus 100 in a byte.
constexpr CampoRiga campi_pendenza[] = {posto(),
                                        {"gradient", "per mille", Larghezza::n32, -100, 155, Conserva::piu_cento}};
// Both are positions, so neither has a stored value; riga_curva walks the plan with them instead.
constexpr CampoRiga campi_curva[] = {posto("start"), posto("length")};
// A type above 10 is stored less 10, in a byte.
constexpr CampoRiga campi_montagna[] = {posto("start"), posto("end"),
                                        {"type", "", Larghezza::n32, 0, 265, Conserva::tipo_montagna}};
// End must be greater than start (fields 0 and 1): start 500 with end 500 fails, end 501 passes.
constexpr RegolaRiga regole_montagna[] = {{Regola::fine_dopo_inizio, 0, 1}};
// Each rank's pair is first x 20 + second / 5 in 16 bits: the two read back apart while the
// second is below 100; the stripes are first x 10 + second, apart while the second is below 10.
constexpr CampoRiga campi_indicatori[] = {posto(),
                                          pacco("rank A speed", 1638, "km/h"),
                                          pacco("rank B speed", 1638, "km/h"),
                                          pacco("rank C speed", 1638, "km/h"),
                                          pacco("stripes", 3276),
                                          seconda("second-set rank A speed"),
                                          seconda("second-set rank B speed"),
                                          seconda("second-set rank C speed"),
                                          pacco("second-set stripes", 9)};
// The text field's width is testo, for which conservato always returns no value.
constexpr CampoRiga campi_cartello[] = {posto(), {"text", "", Larghezza::testo, 0, 0, Conserva::dato}};

// --- the train description ------------------------------------------------------------------

constexpr CampoRiga campi_massa[] = {intero("braked-mass percentage", "%")};
constexpr CampoRiga campi_vetture[] = {intero("number of coaches")};
// The speed is stored divided by 5 in a byte.
constexpr CampoRiga campi_velocita[] = {posto(), {"speed", "km/h", Larghezza::n32, 0, 1277, Conserva::quinti}};
// Kept by bassi_8 over the range 0..255.
constexpr CampoRiga campi_aderenza[] = {posto(), {"adhesion", "", Larghezza::n32, 0, 255, Conserva::byte}};
constexpr CampoRiga campi_orologio[] = {parola16("hours"), parola16("minutes"), parola16("seconds")};
// Fields 1 and 2, minutes and seconds, must each lie in 0..59: 12, 60, 0 fails.
constexpr RegolaRiga regole_orologio[] = {{Regola::minuti_e_secondi, 1, 2}};
constexpr CampoRiga campi_sabbia[] = {parola16("sand")};
// The two codes share one digit of the fourth value: 3 x sx + dx.
constexpr CampoRiga campi_segnale[] = {posto(),       pacco("sx", 3),  pacco("s1", 9),
                                       pacco("s2", 9), pacco("s3", 9),  pacco("rapp", 3275),
                                       pacco("dx", 2), pacco("d1", 9),  pacco("d2", 9),
                                       pacco("d3", 9), {"tempo", "", Larghezza::n32, 0, 255, Conserva::byte}};
// sx (field 1) and dx (field 6) share a digit, so 3 x sx + dx may not pass 9: sx 3 with dx 0 gives
// 9 and passes, sx 3 with dx 1 gives 10 and fails.
constexpr RegolaRiga regole_segnale[] = {{Regola::cifra_condivisa, 1, 6}};
// Speed, code and step keep their low 16 bits, the flag all 32 bits; the two positions keep
// nothing.
constexpr CampoRiga campi_rallentamento[] = {posto(),
                                             in16("speed", "km/h"),
                                             posto("length"),
                                             in16("code f_tt"),
                                             intero("pre-warning flag f_ta"),
                                             in16("step value d_v")};
constexpr CampoRiga campi_abbattimento[] = {posto(), in16("cap speed", "km/h")};
// A time part with the whole 32-bit range, but packed, so it has no stored value of its own.
constexpr CampoRiga ora(std::string_view nome) {
  return {nome, "", Larghezza::n32, min32, max32, Conserva::impacchettato};
}
// Unlike most rows, the first field is intero, not posto, so the station position does have a
// stored value.
constexpr CampoRiga campi_stazione[] = {intero("position", "m"),
                                        byte("type"),
                                        posto("zone length"),
                                        byte("code"),
                                        byte("option 4"),
                                        byte("option 3"),
                                        parola16("parameter 1"),
                                        parola16("parameter 2"),
                                        byte("option 1"),
                                        parola16("parameter 3"),
                                        parola16("parameter 4"),
                                        parola16("parameter 5"),
                                        byte("option 2"),
                                        ora("hours"),
                                        ora("minutes"),
                                        ora("seconds"),
                                        {"name", "", Larghezza::testo, 0, 0, Conserva::dato}};
// Indices 14 and 15 are the station's minutes and seconds, counting from position at 0.
constexpr RegolaRiga regole_stazione[] = {{Regola::minuti_e_secondi, 14, 15}};

constexpr Sezione G = Sezione::generale;
constexpr Sezione L = Sezione::linea;
constexpr Sezione T = Sezione::treno;
// An empty rule list; rispettata is never reached for rows that carry it.
constexpr std::span<const RegolaRiga> nessuna;

// The table, in the order of `TipoRiga`.
constexpr DescrizioneRiga tabella[] = {
    {TipoRiga::lunghezza, {"percorso", "lunghezza"}, "lunghezza percorso", "line length row", campi_lunghezza, nessuna,
     false, G, "[generale]", ",    %"},
    {TipoRiga::progressiva_tre, {"tre", "progressiva", true}, "progressiva chilometrica tre", "chainage row three",
     campi_progressiva, nessuna, false, G, "[generale]", ",    %,    %,    %"},
    {TipoRiga::progressiva_due, {"due", "progressiva", true}, "progressiva chilometrica due", "chainage row two",
     campi_progressiva, nessuna, false, G, "[generale]", ",    %,    %,    %"},
    {TipoRiga::progressiva_uno, {"uno", "progressiva", true}, "progressiva chilometrica uno", "chainage row one",
     campi_progressiva, nessuna, false, G, "[generale]", ",    %,    %,    %"},
    {TipoRiga::sfondo_uno, {"sfondo", "uno", true}, "sfondo uno", "background row one", campi_sfondo, nessuna, false, G,
     "[generale]", ",    %"},
    {TipoRiga::sfondo_due, {"sfondo", "due", true}, "sfondo due", "background row two", campi_sfondo, nessuna, false, G,
     "[generale]", ",    %"},
    {TipoRiga::sfondo_tre, {"sfondo", "tre", true}, "sfondo tre", "background row three", campi_sfondo, nessuna, false, G,
     "[generale]", ",    %"},
    {TipoRiga::ripetizione, {"segnali", "ripetizione", true}, "ripetizione segnali 4 codici", "cab-signal repetition row",
     campi_ripetizione, nessuna, false, G, "[generale]", ",    %,    %"},
    {TipoRiga::pendenza, {"pendenza"}, "pendenza", "gradient row", campi_pendenza, nessuna, true, L, "[pendenze]",
     ",  %,   %"},
    {TipoRiga::curva, {"curva"}, "curva", "curve row", campi_curva, nessuna, true, L, "[curve]", ",  %,  %"},
    {TipoRiga::montagna, {"montagna"}, "montagna", "hill-section row", campi_montagna, regole_montagna, true, L,
     "[montagne]", ",   %,  %,  %"},
    {TipoRiga::indicatori, {"indicatori_v"}, "indicatori_vmax", "speed-indicator board row", campi_indicatori, nessuna,
     true, L, "[cartelli]", ",  %,  %,  %,  %,  %,  %,  %,  %,  %"},
    {TipoRiga::cartello, {"indicat", "cartello"}, "cartello_indicatore", "sign row", campi_cartello, nessuna, true, L,
     "[indicazioni]", ",  %,   %"},
    {TipoRiga::massa_frenata, {"frenata", "massa"}, "percentuale massa frenata", "braked-mass row", campi_massa, nessuna,
     false, T, "[generale]", ",    %"},
    {TipoRiga::vetture, {"vetture"}, "numero vetture", "coaches row", campi_vetture, nessuna, false, T, "[generale]",
     ",    %"},
    {TipoRiga::velocita, {"velocit"}, "velocita", "speed-limit row", campi_velocita, nessuna, true, T, "[vel_limite]",
     ",%8,%6"},
    {TipoRiga::aderenza, {"aderenza"}, "aderenza", "adhesion row", campi_aderenza, nessuna, true, T, "[aderenze]",
     ",%8,%6"},
    {TipoRiga::orologio, {"orologio"}, "orologio", "clock row", campi_orologio, regole_orologio, false, T, "[generale]",
     ",    %               %            % "},
    {TipoRiga::sabbia, {"sabbia"}, "sabbia", "sand row", campi_sabbia, nessuna, false, T, "[generale]", ",    %"},
    {TipoRiga::segnale, {"segnale"}, "segnale", "signal row", campi_segnale, regole_segnale, true, T, "[segnali]",
     ",%8,%4,%2,%2,%3,%2,%5,%3,%1,%1, %"},
    {TipoRiga::rallentamento, {"rallentamento"}, "rallentamento", "slowdown row", campi_rallentamento, nessuna, true, T,
     "[rallentamenti]", ",%8,%6,%6,%3,%3,%3"},
    {TipoRiga::abbattimento, {"abbattimento"}, "abbattimento", "speed-cap row", campi_abbattimento, nessuna, true, T,
     "[codici]", ",%8,%6"},
    {TipoRiga::stazione, {"stazione"}, "stazione", "station row", campi_stazione, regole_stazione, true, T, "[stazioni]",
     ",%8,%3,%5,%3,%2,%2,%3,%1,%1,%3,%1,%1,%5,%4,%2,%2, %"},
};

// Checks that each entry's tipo equals its index, which is what lets tipo_riga and the three
// section spans index the table by enum value.
constexpr bool in_ordine() {
  for (std::size_t i = 0; i < std::size(tabella); ++i) {
    if (tabella[i].tipo != static_cast<TipoRiga>(i)) return false;
  }
  return true;
}
// A table entry out of place stops the build here rather than giving the wrong row at run time.
static_assert(in_ordine(), "the table lists the row kinds in the order of TipoRiga");

// The table runs 8 general-block rows of the line, then 5 line feature rows from pendenza, then 10
// train rows from massa_frenata; these two indices cut it.
constexpr std::size_t primo_linea = static_cast<std::size_t>(TipoRiga::pendenza);
constexpr std::size_t primo_treno = static_cast<std::size_t>(TipoRiga::massa_frenata);

// The headers each description may hold, both lists opening with marca_generale and closing with
// marca_fine.
constexpr std::string_view intestazioni_linea[] = {marca_generale, "[curve]",      "[pendenze]", "[montagne]",
                                                   "[cartelli]",   "[indicazioni]", marca_fine};
constexpr std::string_view intestazioni_treno[] = {marca_generale,    "[aderenze]", "[vel_limite]", "[stazioni]",
                                                   "[rallentamenti]", "[segnali]",  "[codici]",     marca_fine};

// The count digit of the cab-signal repetition row's keyword, as its scritta holds it.
constexpr char quattro_codici = '4';
// parola_ripetizione writes this in place of every '4' for a 9-code row.
constexpr char nove_codici = '9';

}  // namespace

std::span<const DescrizioneRiga> tipi_riga() { return tabella; }
// Entries 0..7: length, the three chainage rows, the three background rows and the repetition row.
std::span<const DescrizioneRiga> tipi_riga_generale() { return std::span(tabella).first(primo_linea); }
// Entries 8..12: gradient, curve, hill section, speed boards and sign.
std::span<const DescrizioneRiga> tipi_riga_linea() {
  return std::span(tabella).subspan(primo_linea, primo_treno - primo_linea);
}
// Entries 13 to the end, all rows of the train description, its general block included.
std::span<const DescrizioneRiga> tipi_riga_treno() { return std::span(tabella).subspan(primo_treno); }
// Direct indexing, valid because of the in_ordine check.
const DescrizioneRiga& tipo_riga(TipoRiga t) { return tabella[static_cast<std::size_t>(t)]; }

std::span<const std::string_view> intestazioni(bool treno) {
  return treno ? std::span<const std::string_view>(intestazioni_treno) : std::span(intestazioni_linea);
}

// The curve keyword, then the side mark, then the class digit only when classe is
// 1..cifre_classe.size(); classe 0 gives the keyword with its side alone.
std::string parola_curva(bool sinistra, int classe) {
  std::string s(tipo_riga(TipoRiga::curva).scritta);
  s += sinistra ? lato_sinistro : lato_destro;
  if (classe >= 1 && classe <= static_cast<int>(cifre_classe.size())) s += cifre_classe[static_cast<std::size_t>(classe - 1)];
  return s;
}

// Returns the 1-based index of the first class digit, in table order, found anywhere in the field;
// riga_curva turns it into classi_curva[classe - 1], and a field with none reports code
// curva_o_piano there.
std::optional<int> classe_curva(std::string_view campo) {
  for (std::size_t i = 0; i < cifre_classe.size(); ++i) {
    if (campo.find(cifre_classe[i]) != std::string_view::npos) return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

// Left when the left mark appears anywhere in the field; otherwise the curve is right, and
// riga_curva negates k only for left.
bool curva_sinistra(std::string_view campo) { return contiene(campo, std::string_view(&lato_sinistro, 1)); }

// Only a count of 9 changes the keyword; any other count returns it as the table holds it.
std::string parola_ripetizione(int codici) {
  std::string s(tipo_riga(TipoRiga::ripetizione).scritta);
  if (codici == 9) {
    for (char& c : s) {
      if (c == quattro_codici) c = nove_codici;
    }
  }
  return s;
}

// '4' is tested first, so a field holding both digits is read as a 4-code row; neither digit gives
// no value and the reader reports ripetizione_codici.
std::optional<int> codici_ripetizione(std::string_view campo) {
  if (campo.find(quattro_codici) != std::string_view::npos) return 4;
  if (campo.find(nove_codici) != std::string_view::npos) return 9;
  return std::nullopt;
}

// Built once, on first call, into function-local statics; the returned span refers to them. The
// curve row gives two keywords, left and right, without a class digit.
std::span<const std::string> parole_suggerite(bool treno) {
  static const auto fai = [](std::span<const DescrizioneRiga> righe) {
    std::vector<std::string> p;
    for (const DescrizioneRiga& r : righe) {
      if (r.tipo == TipoRiga::curva) {
        p.push_back(parola_curva(true, 0));
        p.push_back(parola_curva(false, 0));
      } else {
        p.emplace_back(r.scritta);
      }
    }
    return p;
  };
  // The line's list is its general-block keywords followed by its feature-row keywords.
  static const std::vector<std::string> linea = [] {
    std::vector<std::string> p = fai(tipi_riga_generale());
    for (std::string& s : fai(tipi_riga_linea())) p.push_back(std::move(s));
    return p;
  }();
  static const std::vector<std::string> del_treno = fai(tipi_riga_treno());
  return treno ? del_treno : linea;
}

// A rule naming a field past the end, or one whose number is missing (a text or an unreadable
// field), counts as kept, so only two numbers actually read can break it.
bool rispettata(const RegolaRiga& r, std::span<const std::optional<std::int64_t>> numeri) {
  if (r.a >= numeri.size() || r.b >= numeri.size() || !numeri[r.a] || !numeri[r.b]) return true;
  const std::int64_t a = *numeri[r.a], b = *numeri[r.b];
  switch (r.regola) {
    case Regola::cifra_condivisa: return 3 * a + b <= 9;
    case Regola::fine_dopo_inizio: return b > a;
    case Regola::minuti_e_secondi: return a >= 0 && a <= 59 && b >= 0 && b <= 59;
  }
  return true;
}

// The value as the file format keeps it, or none. The value is first tested against the limits of
// the field's width, not the field's own range, and text never has one.
std::optional<std::int64_t> conservato(const CampoRiga& f, std::int64_t v) {
  const auto [a, b] = limiti_larghezza(f.larghezza);
  if (f.larghezza == Larghezza::testo || v < a || v > b) return std::nullopt;
  switch (f.conserva) {
    case Conserva::dato: return v;
    // Shifted by 100 before the byte is taken and back after, so the range -100..155 passes
    // through a byte.
    case Conserva::piu_cento: return std::int64_t{bassi_8(v + 100)} - 100;
    case Conserva::quinti: {
      // Beyond a byte the reading fails.
      const std::int64_t q = arrotonda(v, 5);
      if (q < 0 || q > 255) return std::nullopt;
      return q * 5;
    }
    case Conserva::byte: return bassi_8(v);
    case Conserva::parola: return bassi_16(v);
    // 265 becomes 255, 12 becomes 2, 10 stays 10, so every type in the field's 0..265 range
    // reaches bassi_8 within 0..255.
    case Conserva::tipo_montagna: return bassi_8(v > 10 ? v - 10 : v);
    case Conserva::nessuno:
    case Conserva::impacchettato: return std::nullopt;
  }
  return std::nullopt;
}

// Writes the keyword, then the row's form with each '%' replaced by the next value; digits after
// '%' set a minimum width, padded with spaces on the left. An empty form means the table's own.
std::string scrivi_riga(const DescrizioneRiga& r, std::string_view chiave, std::span<const std::string> valori,
                        std::string_view forma) {
  if (forma.empty()) forma = r.forma;
  std::string s(chiave);
  std::size_t v = 0;
  for (std::size_t i = 0; i < forma.size(); ++i) {
    if (forma[i] != '%') {
      s += forma[i];
      continue;
    }
    std::size_t larghezza = 0;
    // Advancing i past the digits keeps them out of the output; ",%8,%6" with "1200" and "90"
    // gives ",    1200,    90".
    while (i + 1 < forma.size() && forma[i + 1] >= '0' && forma[i + 1] <= '9') {
      larghezza = larghezza * 10 + static_cast<std::size_t>(forma[i + 1] - '0');
      ++i;
    }
    // A '%' with no value left writes only its padding; values beyond the last '%' are dropped,
    // and a value longer than its width is written whole.
    const std::string_view valore = v < valori.size() ? std::string_view(valori[v]) : std::string_view();
    ++v;
    if (valore.size() < larghezza) s.append(larghezza - valore.size(), ' ');
    s += valore;
  }
  return s;
}

}  // namespace scenario
