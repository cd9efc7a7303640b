// `percorso dump`: the three binary files decoded for people. A summary first, then every
// record that holds something with its byte offset, and each field with its name, its value
// and, where the value is a code or a packed group, what it means. `--json` gives the same
// content as one JSON object. Each record's layout is walked from the one place it is
// written down (`campi_cella`, `campi_voce`), so the offsets shown are those of the file.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "binaries/binaries.h"
#include "dump/dump.h"
#include "model/archivi.h"
#include "model/celle.h"
#include "model/codici.h"
#include "output/codifica.h"
#include "output/output.h"
#include "text/text.h"

namespace scenario {
namespace {

using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------------------------------------
// Words and numbers

// A name in quotes for the terminal: control characters and quotes escaped.
std::string tra_virgolette(std::string_view utf8) {
  // Bytes below 0x20 and 0x7F become \xHH in lowercase hex, so a tab gives \x09. A quote or
  // backslash gets a backslash before it. Bytes from 0x80 up pass unchanged, so UTF-8 sequences
  // stay whole.
  std::string r = "\"";
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      static constexpr char cifre[] = "0123456789abcdef";
      r += "\\x";
      r.push_back(cifre[b >> 4]);
      r.push_back(cifre[b & 0xF]);
    } else if (c == '"' || c == '\\') {
      r.push_back('\\');
      r.push_back(c);
    } else {
      r.push_back(c);
    }
  }
  return r + "\"";
}

// The shortest text that reads back as the same double.
std::string numero(double v) {
  char buf[64];
  // With no format or precision, std::to_chars writes the shortest form that parses back to v,
  // such as "0.1" for 0.1; 64 bytes leave room for any double in that form.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Metres to the millimetre, for words: 1999.9385013248175 -> "1999.939".
std::string metri_mm(double v) {
  char buf[64];
  // Fixed notation with three decimals rounds to the nearest millimetre and never switches to an
  // exponent, so large values stay readable.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  return std::string(buf, r.ptr);
}

// The chainage as the timetable prints it: from the chainage entries in use (81 to 83, each
// `inizio_zona` = from which line metre, `fine_zona` = what is added there), the one with the
// largest start at or before the position applies; before all of them the chainage is the
// position itself. Known only when the simulation file is at hand.
class Progressiva {
 public:
  Progressiva() = default;
  // Keeps each chainage entry that is in use as a pair (start, amount added), in entry order.
  // nota_ is set even when none is in use, so positions still carry a km equal to the position
  // itself.
  explicit Progressiva(const std::array<Voce, numero_voci>& voci) : nota_(true) {
    for (int k = voce_progressiva_tre; k <= voce_progressiva_uno; ++k) {
      const Voce& v = voci[static_cast<std::size_t>(k)];
      if (in_uso(v)) voci_.emplace_back(v.inizio_zona, v.fine_zona);
    }
  }
  // An entry counts as in use when any of its start, added amount or flag is non-zero; the flag is
  // its posizione_m, which record_voce labels as such.
  static bool in_uso(const Voce& v) { return v.inizio_zona != 0 || v.fine_zona != 0 || v.posizione_m != 0; }
  [[nodiscard]] bool nota() const { return nota_; }
  // Scans every kept entry. On equal starts the first one seen stays, since only a strictly larger
  // start replaces it. With entries (0, +100) and (5000, -200), p 4000 gives 4100, p 6000 gives
  // 5800, and p -10, before both, gives -10.
  [[nodiscard]] std::int64_t di(std::int64_t p) const {
    const std::pair<std::int64_t, std::int64_t>* scelta = nullptr;
    for (const auto& v : voci_) {
      if (v.first <= p && (scelta == nullptr || v.first > scelta->first)) scelta = &v;
    }
    return scelta == nullptr ? p : p + scelta->second;
  }
  // "9450 m (km 9.450)", or "9450 m" when the chainage is not known.
  [[nodiscard]] std::string posizione(std::int64_t p) const {
    // The km figure is of the chainage di(p), while the metres shown are the line position p
    // itself.
    return std::to_string(p) + " m" + (nota_ ? " (km " + km(di(p)) + ")" : "");
  }
  // The same for JSON: {"position_m": p, "chainage_m": ...}, or with a prefix
  // {"from_m": p, "from_chainage_m": ...}.
  void in_json(Json& j, std::int64_t p, const std::string& prefisso = "") const {
    j[(prefisso.empty() ? "position" : prefisso) + "_m"] = p;
    // The chainage key is left out when no simulation file was read, so JSON readers must treat it
    // as optional.
    if (nota_) j[(prefisso.empty() ? "" : prefisso + "_") + "chainage_m"] = di(p);
  }

 private:
  // True once built from a simulation file's entries, even if none of them is in use. False for
  // the default object, which only ever prints metres.
  bool nota_ = false;
  // Chainage entries in use: first is the line metre from which the entry applies, second is what
  // is added there.
  std::vector<std::pair<std::int64_t, std::int64_t>> voci_;
};

// ---------------------------------------------------------------------------------------------
// What is shown: a summary, then records with their fields. The text and the JSON forms are
// both made from these.

struct CampoMostrato {
  std::string nome;
  // Byte offset of the field in the file, accumulated from the sizes of the fields before it.
  std::size_t offset;
  // The raw value as read: a number, or a name converted to UTF-8.
  Json valore;
  // Empty when there is nothing to say: the text then prints no meaning and the JSON leaves out
  // its meaning key.
  std::string significato;
};

struct RecordMostrato {
  std::string titolo;       // "cell 190", "entry 85", "metre 3000"
  std::string dove;         // "bytes 2850..2864"
  Json chiavi;              // what identifies the record in JSON, with its offset
  std::string descrizione;  // the record in words
  Json dettagli;            // the packed values taken apart, for JSON (null when none)
  // The record's fields in the order the layout walk visits them, which is their order in the
  // file.
  std::vector<CampoMostrato> campi;
};

struct Riepilogo {
  std::vector<std::string> righe;  // the text form
  // Built alongside righe from the same values, so the two forms agree.
  Json dati;                       // the JSON form
};

using Emetti = std::function<void(const RecordMostrato&)>;

// The size a field takes in the file: an integer its width, a name its 16-bit length and bytes.
template <typename T>
std::size_t dimensione_campo(const T& campo) {
  // A name counts at most nome_massimo bytes after its two length bytes, so a longer name in
  // memory advances the next offset by the capped size only.
  if constexpr (std::is_same_v<T, std::string>) {
    return 2 + std::min(campo.size(), nome_massimo);
  } else {
    return sizeof(T);
  }
}

template <typename T>
Json valore_json(const T& campo) {
  if constexpr (std::is_same_v<T, std::string>) {
    // Names go to JSON through utf8_da_cp1252_intero, as every name in this file does. Every
    // integer type, signed or not, becomes a signed 64-bit JSON number.
    return utf8_da_cp1252_intero(campo);
  } else {
    return static_cast<std::int64_t>(campo);
  }
}

// ---------------------------------------------------------------------------------------------
// The train data file

std::string_view parole_tipo_cella(std::uint8_t tipo) {
  // Kinds with no case here fall to the default, which marks them as never written by the compile
  // step.
  switch (tipo) {
    case tipo_cella::niente: return "nothing";
    case tipo_cella::segnale: return "signal";
    case tipo_cella::fine_rallentamento: return "slowdown end";
    case tipo_cella::inizio_rallentamento: return "slowdown start";
    case tipo_cella::avviso_rallentamento: return "slowdown warning point";
    case tipo_cella::preavviso_rallentamento: return "slowdown pre-warning step";
    case tipo_cella::indicatore_v_max: return "speed-indicator board";
    case tipo_cella::fermata: return "station stop";
    case tipo_cella::riempitivo_montagna: return "hill filler mark";
    case tipo_cella::abbattimento: return "speed-cap point";
    case tipo_cella::abbattimento_senza_velocita: return "speed-cap point without a speed";
    case tipo_cella::cartello: return "indication sign";
    default: return "unknown kind: never written by the compile step";
  }
}

// How many of the four values a kind writes (the rest keep what an earlier feature left).
int valori_scritti(std::uint8_t tipo) {
  // significato_valore marks every value field past this count as left over. A station stop writes
  // one value, so a non-zero valore2 in its cell reads "left by an earlier feature". Kinds not
  // listed write none.
  switch (tipo) {
    case tipo_cella::segnale:
    case tipo_cella::indicatore_v_max: return 4;
    case tipo_cella::fine_rallentamento:
    case tipo_cella::inizio_rallentamento: return 3;
    case tipo_cella::avviso_rallentamento:
    case tipo_cella::preavviso_rallentamento: return 2;
    case tipo_cella::fermata:
    case tipo_cella::abbattimento:
    case tipo_cella::cartello: return 1;
    default: return 0;
  }
}

// What the cells point at: the entry table of the simulation file, when it is at hand.
struct Voci {
  // Empty when no simulation file could be read; nome then gives nothing and callers print only
  // the entry number.
  std::optional<std::array<Voce, numero_voci>> voci;
  std::string nome(std::int64_t k) const {
    // An index outside 0 to numero_voci - 1 also gives an empty name, so a cell's value never
    // reads outside the table.
    if (!voci || k < 0 || k >= numero_voci) return {};
    return utf8_da_cp1252_intero((*voci)[static_cast<std::size_t>(k)].nome);
  }
};

// For example 'A', 100, 60 gives "rank A 100 km/h; second set 60 km/h".
std::string parole_coppia(char rango, std::int32_t prima, std::int32_t seconda) {
  return std::string("rank ") + rango + " " + std::to_string(prima) + " km/h; second set " + std::to_string(seconda) +
         " km/h";
}

// A signal's values: read with the code its approach marks tell when its code carried into
// rapp (`riportato`), else as the packed digits give them.
Segnale valori_segnale(const Cella& c, std::optional<std::int64_t> riportato) {
  // The two readings can differ only when riportato is set, and record_cella sets it only for
  // signal cells.
  return riportato ? segnale_con_codice(c, *riportato) : segnale_di(c);
}

// Shows the digits' own reading beside the carried code so the two can be compared on one line.
std::string parole_riporto(const Cella& c, std::int64_t codice) {
  const Segnale cifra = segnale_di(c);
  return " (sx * 3 + dx = " + std::to_string(codice) + " carried into rapp, as the approach marks tell; the " +
         "digits alone read rapp " + std::to_string(cifra.rapp) + ", sx " + std::to_string(cifra.sx) + ", dx " +
         std::to_string(cifra.dx) + ")";
}

// The meaning of one value field of a cell (indice 1 to 4).
std::string significato_valore(const Cella& c, std::int64_t i, int indice, std::int16_t v, const Voci& voci,
                               std::optional<std::int64_t> riportato, const Cella* inizio_sotto) {
  // The checks run in a fixed order. Cell 1's header meanings win over any kind, and the slowdown
  // start under a stop wins for values 2 and 3. Only then do the count of values the kind writes,
  // and the kind itself, decide.
  if (i == 1 && indice == 1) {
    // For example, cell 1 with valore1 equal to marca_percorso reads just "route mark"; any other
    // value adds the expected one.
    return "route mark" + std::string(v == marca_percorso ? "" : ", expected " + std::to_string(marca_percorso));
  }
  if (i == 1 && indice == 2) return "plain scenario code";
  if (inizio_sotto != nullptr && (indice == 2 || indice == 3)) {
    return std::string(indice == 2 ? "d_v" : "f_tt") + " of the slowdown start the stop was written over";
  }
  // A zero in a field the kind does not write gets no meaning at all, so untouched fields print
  // nothing beside them.
  if (indice > valori_scritti(c.tipo)) return v == 0 ? "" : "not written for this kind: left by an earlier feature";
  switch (c.tipo) {
    case tipo_cella::segnale: {
      const Segnale s = valori_segnale(c, riportato);
      // The first three value fields carry one (s, d) pair each, in order, so indice 2 reads "s2
      // x, d2 y"; the fourth carries rapp, sx and dx.
      const std::array<std::pair<std::int32_t, std::int32_t>, 3> coppie = {{{s.s1, s.d1}, {s.s2, s.d2}, {s.s3, s.d3}}};
      if (indice < 4) {
        const auto [sv, dv] = coppie[static_cast<std::size_t>(indice - 1)];
        const std::string g = std::to_string(indice);
        return "s" + g + " " + std::to_string(sv) + ", d" + g + " " + std::to_string(dv);
      }
      return "rapp " + std::to_string(s.rapp) + ", sx " + std::to_string(s.sx) + ", dx " + std::to_string(s.dx) +
             (riportato ? parole_riporto(c, *riportato) : "");
    }
    case tipo_cella::fine_rallentamento:
    case tipo_cella::inizio_rallentamento:
    case tipo_cella::avviso_rallentamento:
      // A warning point writes only two values, so its third field never reaches this switch: the
      // unwritten check above returns first.
      if (indice == 1) return "speed " + std::to_string(v) + " km/h";
      if (indice == 2) return "d_v";
      return "f_tt";
    case tipo_cella::preavviso_rallentamento:
      // The preavviso kind writes two values, and the second repeats the step.
      return indice == 1 ? "step " + std::to_string(v) + " (1 nearest the warning point)" : "the step again (d_v set)";
    case tipo_cella::indicatore_v_max: {
      const Indicatore b = indicatore_di(c);
      if (indice == 1) return parole_coppia('A', b.vas, b.vad);
      if (indice == 2) return parole_coppia('B', b.vbs, b.vbd);
      if (indice == 3) return parole_coppia('C', b.vcs, b.vcd);
      // The fourth field holds the stripe counts of both sets.
      return std::to_string(b.strisces) + " stripes; second set " + std::to_string(b.strisced);
    }
    case tipo_cella::fermata: {
      // The value is an entry index. The quoted name follows only when the simulation file names
      // that entry.
      const std::string n = voci.nome(v);
      return "station entry " + std::to_string(v) + (n.empty() ? "" : ": " + tra_virgolette(n));
    }
    case tipo_cella::abbattimento: return "cap speed " + std::to_string(v) + " km/h";
    case tipo_cella::cartello: {
      const std::string n = voci.nome(v);
      return "sign text entry " + std::to_string(v) + (n.empty() ? "" : ": " + tra_virgolette(n));
    }
    default: return "";
  }
}

// An approach mark: tens digit the group (8 for a station stop, or a signal's sx * 3 + dx),
// units the step, 1 nearest the stop or the signal.
std::string significato_preavviso(std::uint8_t p) {
  if (p == 0) return "";
  const Marca m = marca_di(p);
  const int gruppo = m.codice, passo = m.passo;
  // A step outside 1 to 4 is reported as not written by the compile step, whatever its group. By
  // the layout above, 52 reads as step 2 ahead of a signal with sx * 3 + dx = 5.
  if (passo < 1 || passo > 4) return "not an approach mark the compile step writes";
  // Group codice_marca_stazione is shared by a station stop and a signal whose sx * 3 + dx is 8,
  // so both are named.
  const std::string chi = gruppo == codice_marca_stazione ? "a station stop, or a signal with sx * 3 + dx = 8"
                                      : "a signal with sx * 3 + dx = " + std::to_string(gruppo);
  return "approach mark " + std::to_string(passo) + " of 4 (1 nearest), ahead of " + chi;
}

// The feature of a cell: words for the record's line and the values taken apart for JSON.
std::pair<std::string, Json> caratteristica(const Cella& c, std::int64_t i, const Voci& voci,
                                            const Progressiva& prog, std::optional<std::int64_t> riportato,
                                            const Cella* inizio_sotto) {
  // The words and the JSON details are built side by side from the same values, so the text and
  // JSON forms agree.
  Json d = Json::object();
  std::string parole(parole_tipo_cella(c.tipo));
  d["kind"] = c.tipo;
  d["kind_words"] = parole;
  // The metre where cell i begins. Some kinds are placed here, others at metro_punto(i).
  const std::int64_t inizio = std::int64_t{metri_cella} * i;
  // Kinds for which un_passo_avanti holds are shown at metro_punto(i) rather than at the cell's
  // start.
  if (un_passo_avanti(c.tipo)) {
    parole += " at " + prog.posizione(metro_punto(i));
    prog.in_json(d, metro_punto(i));
  }
  switch (c.tipo) {
    case tipo_cella::segnale: {
      const Segnale s = valori_segnale(c, riportato);
      d["s"] = {s.s1, s.s2, s.s3};
      d["d"] = {s.d1, s.d2, s.d3};
      d["rapp"] = s.rapp;
      d["sx"] = s.sx;
      d["dx"] = s.dx;
      d["time"] = c.tempo_segnale;
      // When the signal's code was carried into rapp, its sx and dx are given in words along with
      // both readings.
      if (riportato) {
        d["code_from_marks"] = *riportato;
        parole += ", sx " + std::to_string(s.sx) + " and dx " + std::to_string(s.dx) + parole_riporto(c, *riportato);
      }
      break;
    }
    case tipo_cella::fine_rallentamento:
    case tipo_cella::inizio_rallentamento:
    case tipo_cella::avviso_rallentamento:
      d["speed_kmh"] = c.valore1;
      d["d_v"] = c.valore2;
      // A warning point writes only speed and d_v, so it gets no f_tt key.
      if (c.tipo != tipo_cella::avviso_rallentamento) d["f_tt"] = c.valore3;
      parole += ", " + std::to_string(c.valore1) + " km/h";
      break;
    case tipo_cella::preavviso_rallentamento: {
      d["step"] = c.valore1;
      // Step 1 is the warning point's own cell: step 3 in cell 100 puts the warning point at the
      // start of cell 102.
      const std::int64_t avviso = inizio + std::int64_t{metri_cella} * (c.valore1 - 1);
      prog.in_json(d, avviso, "warning_point");
      parole += " " + std::to_string(c.valore1) + " before the warning point at " + prog.posizione(avviso);
      break;
    }
    case tipo_cella::indicatore_v_max: {
      const Indicatore b = indicatore_di(c);
      const Json prima = {{"A", b.vas}, {"B", b.vbs}, {"C", b.vcs}, {"stripes", b.strisces}};
      const Json seconda = {{"A", b.vad}, {"B", b.vbd}, {"C", b.vcd}, {"stripes", b.strisced}};
      d["first"] = prima;
      d["second"] = seconda;
      // dump() prints the integers plainly. The words show only the first set; the JSON shows
      // both.
      parole += ": " + prima["A"].dump() + "/" + prima["B"].dump() + "/" + prima["C"].dump() + " km/h, " +
                prima["stripes"].dump() + " stripes";
      break;
    }
    case tipo_cella::fermata: {
      d["station_entry"] = c.valore1;
      const std::string n = voci.nome(c.valore1);
      // The name key appears whenever the simulation file was read, even as an empty string, and
      // is left out otherwise.
      if (voci.voci) d["name"] = n;
      parole += " of station entry " + std::to_string(c.valore1) + (n.empty() ? "" : ", " + tra_virgolette(n));
      if (inizio_sotto != nullptr) {
        // The station was read after a slowdown and took its start: the end tells its speed.
        Json r = {{"speed_kmh", inizio_sotto->valore1}, {"d_v", inizio_sotto->valore2}, {"f_tt", inizio_sotto->valore3}};
        prog.in_json(r, metro_punto(i));
        d["slowdown_start_under"] = r;
        parole += ", written over the start of a slowdown at " + prog.posizione(metro_punto(i)) + ", " +
                  std::to_string(inizio_sotto->valore1) + " km/h (the speed its end tells)";
      }
      break;
    }
    case tipo_cella::abbattimento:
    case tipo_cella::abbattimento_senza_velocita:
      // Speed caps sit at the cell's start, not at metro_punto(i).
      prog.in_json(d, inizio);
      if (c.tipo == tipo_cella::abbattimento) d["speed_kmh"] = c.valore1;
      parole += " at " + prog.posizione(inizio) +
                (c.tipo == tipo_cella::abbattimento ? ", " + std::to_string(c.valore1) + " km/h" : "");
      break;
    case tipo_cella::cartello: {
      d["text_entry"] = c.valore1;
      const std::string n = voci.nome(c.valore1);
      if (voci.voci) d["text"] = n;
      parole += (n.empty() ? ", text in entry " + std::to_string(c.valore1) : ": " + tra_virgolette(n));
      break;
    }
    default:
      break;
  }
  // Cell 1 also carries the file's header in its first two values, whatever its kind, so those are
  // added on top of its feature.
  if (i == 1) {
    d["route_mark"] = c.valore1;
    d["plain_code"] = c.valore2;
    parole += "; the file's header: route mark " + std::to_string(c.valore1) + ", plain scenario code " +
              std::to_string(c.valore2);
  }
  return {parole, d};
}

// `sotto`: the stop cells written over a slowdown's start, with the start as it was.
RecordMostrato record_cella(const std::vector<Cella>& celle, std::int64_t i, const Voci& voci,
                            const Progressiva& prog, const std::map<std::int64_t, Cella>& sotto) {
  // The record of cell i, whose bytes start at i * dimensione_cella. The whole list is passed so
  // that neighbouring cells can be read.
  const Cella& c = celle[static_cast<std::size_t>(i)];
  const std::size_t inizio = static_cast<std::size_t>(i) * dimensione_cella;
  const std::int64_t metri = std::int64_t{metri_cella} * i;
  // True for the last three cells: with 100 cells, i from 97 to 99 gives i + 3 > 99. A zero speed
  // or gradient there reads as lying beyond every profile, not as a value.
  const bool oltre_profili = i + 3 > static_cast<std::int64_t>(celle.size()) - 1;
  RecordMostrato r;
  r.titolo = "cell " + std::to_string(i);
  r.dove = "bytes " + std::to_string(inizio) + ".." + std::to_string(inizio + dimensione_cella - 1);
  r.chiavi = {{"cell", i}, {"offset", inizio}};
  prog.in_json(r.chiavi, metri, "from");
  // Only signals have a carried code; codice_riportato gets the whole list and the index, not just
  // the cell.
  const std::optional<std::int64_t> riportato =
      c.tipo == tipo_cella::segnale ? codice_riportato(celle, i) : std::nullopt;
  const auto trovato = sotto.find(i);
  // Null unless this cell is a stop written over a slowdown start. It then points into sotto,
  // which outlives the building of the record.
  const Cella* inizio_sotto = trovato == sotto.end() ? nullptr : &trovato->second;
  auto [parole, dettagli] = caratteristica(c, i, voci, prog, riportato, inizio_sotto);
  // A cell without a feature is described as such, replacing the kind's words.
  if (c.tipo == tipo_cella::niente) parole = "no feature";
  // What else the cell says: its approach mark, and the profile values that change here.
  if (c.preavviso != 0) parole += "; approach mark " + std::to_string(c.preavviso);
  // Profile values are mentioned only where they differ from the cell before, and always for cell
  // 0, which has none before it.
  const Cella* prima = i > 0 ? &celle[static_cast<std::size_t>(i - 1)] : nullptr;
  if (prima == nullptr || prima->velocita != c.velocita) {
    // Speed is stored in steps of passo_velocita and shown multiplied out.
    parole += "; speed " + std::to_string(c.velocita * passo_velocita) + " km/h";
  }
  if (prima == nullptr || prima->pendenza != c.pendenza) {
    // The gradient is stored offset by scarto_pendenza: a stored value of scarto_pendenza + 3
    // prints gradient 3.
    parole += "; gradient " + std::to_string(c.pendenza - scarto_pendenza);
  }
  if (prima == nullptr || prima->aderenza != c.aderenza) parole += "; adhesion " + std::to_string(c.aderenza);
  if (prima == nullptr || prima->tipo_montagna != c.tipo_montagna) {
    parole += c.tipo_montagna == 0 ? "; no hill section" : "; hill type " + std::to_string(c.tipo_montagna);
  }
  r.descrizione = "from " + prog.posizione(metri) + ": " + parole;
  r.dettagli = std::move(dettagli);
  std::size_t offset = inizio;
  int valore = 0;
  // campi_cella visits the fields in file order, and each field's size is added to offset after
  // its entry, so the offsets shown are file offsets. valore counts the value fields as they come,
  // so they must be visited as valore1 to valore4 in that order.
  campi_cella(c, [&](const char* nome, const auto& campo) {
    std::string s;
    const std::string_view n(nome);
    if (n == "tipo") {
      s = parole_tipo_cella(c.tipo);
    } else if (n.substr(0, 6) == "valore") {
      ++valore;
      // The value field is taken as a signed 16-bit number for its meaning.
      s = significato_valore(c, i, valore, static_cast<std::int16_t>(campo), voci, riportato, inizio_sotto);
    } else if (n == "tempo_segnale") {
      s = c.tempo_segnale == 0 ? "" : "signal time value";
    } else if (n == "preavviso") {
      s = significato_preavviso(c.preavviso);
    } else if (n == "tipo_montagna") {
      s = c.tipo_montagna == 0 ? "" : "hill type " + std::to_string(c.tipo_montagna);
    } else if (n == "velocita") {
      // Past every profile a zero speed is not a speed at all, so it gets words instead of 0 km/h.
      s = oltre_profili && c.velocita == 0 ? "none: beyond every profile"
                                           : std::to_string(c.velocita * passo_velocita) + " km/h";
    } else if (n == "pendenza") {
      s = oltre_profili && c.pendenza == 0 ? "none: beyond every profile"
                                           : "gradient " + std::to_string(c.pendenza - scarto_pendenza);
    }
    // The meaning may be empty, and is then left out of both forms.
    r.campi.push_back({nome, offset, valore_json(campo), s});
    offset += dimensione_campo(campo);
  });
  return r;
}

// Profile fields do not count: a cell holding only speed, gradient, adhesion or hill type has no
// feature and is listed only where its profile changes.
bool ha_caratteristica(const Cella& c) {
  return c.tipo != 0 || c.valore1 != 0 || c.valore2 != 0 || c.valore3 != 0 || c.valore4 != 0 ||
         c.tempo_segnale != 0 || c.preavviso != 0;
}

// Compares just the four profile fields. The listing uses this to show a featureless cell only
// where something changes.
bool stesso_profilo(const Cella& a, const Cella& b) {
  return a.tipo_montagna == b.tipo_montagna && a.velocita == b.velocita && a.pendenza == b.pendenza &&
         a.aderenza == b.aderenza;
}

// `origine_voci`: the simulation file the names come from, or why there are none.
Riepilogo riepilogo_treno(const std::vector<Cella>& celle, const Voci& voci, const std::string& origine_voci) {
  // Needs at least two cells, as it reads cell 1; dump refuses shorter files before calling it.
  // The route spans metri_cella * (n - 1) metres, and the line is coda_percorso metres shorter.
  Riepilogo r;
  const auto n = static_cast<std::int64_t>(celle.size());
  const std::int64_t percorso = std::int64_t{metri_cella} * (n - 1);
  r.righe.push_back(std::to_string(n) + " cells (0 to " + std::to_string(n - 1) + "), route " +
                    std::to_string(percorso) + " m, line about " + std::to_string(percorso - coda_percorso) +
                    " m (to within 25 m)");
  r.dati["cells"] = n;
  r.dati["route_m"] = percorso;
  r.dati["line_length_m"] = percorso - coda_percorso;

  const Cella& testata = celle[1];
  r.dati["route_mark"] = testata.valore1;
  r.dati["route_mark_expected"] = marca_percorso;
  r.dati["plain_code"] = testata.valore2;
  std::string riga = "header (cell 1): route mark " + std::to_string(testata.valore1) +
                     (testata.valore1 == marca_percorso ? "" : " (expected " + std::to_string(marca_percorso) + ")") +
                     ", plain scenario code " + std::to_string(testata.valore2);
  if (voci.voci) {
    Modello m;
    m.voci = *voci.voci;
    // The plain code is recomputed from the entries alone with codice_gara_og, on a model that
    // holds nothing else, so it can be set beside the code the header stores.
    const std::int32_t dai_nomi = codice_gara_og(m);
    r.dati["plain_code_from_names"] = dai_nomi;
    riga += " (the names in the simulation file give " + std::to_string(dai_nomi) + ")";
  }
  r.righe.push_back(riga);
  // Without names, origine_voci holds the reason, and it is printed in place of the source.
  r.righe.push_back(voci.voci ? "names and chainage from " + origine_voci : origine_voci);
  r.dati["names_from"] = voci.voci ? Json(origine_voci) : Json(nullptr);
  if (!voci.voci) r.dati["no_names"] = origine_voci;

  // Each count pairs its JSON key and its words with one predicate, so both forms come from the
  // same list.
  struct Conto {
    const char* chiave;
    const char* parole;
    std::function<bool(const Cella&)> conta;
  };
  // The kinds are copied into a vector the lambda owns, because an initializer_list's elements do
  // not outlive the full expression that made it.
  auto di_tipo = [](std::initializer_list<std::uint8_t> tipi) {
    return [v = std::vector<std::uint8_t>(tipi)](const Cella& c) {
      return std::find(v.begin(), v.end(), c.tipo) != v.end();
    };
  };
  // A cell can fall into two counts: hill cells are counted by tipo_montagna, not by kind.
  const std::vector<Conto> conti = {
      {"station_stops", "station stops", di_tipo({tipo_cella::fermata})},
      {"signals", "signals", di_tipo({tipo_cella::segnale})},
      {"boards", "speed-indicator boards", di_tipo({tipo_cella::indicatore_v_max})},
      {"slowdown_cells", "slowdown cells",
       di_tipo({tipo_cella::fine_rallentamento, tipo_cella::inizio_rallentamento, tipo_cella::avviso_rallentamento,
                tipo_cella::preavviso_rallentamento})},
      {"speed_caps", "speed-cap points", di_tipo({tipo_cella::abbattimento, tipo_cella::abbattimento_senza_velocita})},
      {"signs", "signs", di_tipo({tipo_cella::cartello})},
      {"hill_cells", "hill cells", [](const Cella& c) { return c.tipo_montagna != 0; }},
      {"filler_marks", "hill filler marks", di_tipo({tipo_cella::riempitivo_montagna})},
  };
  Json conteggi = Json::object();
  // riga is reused for the counts line once the header line has been stored.
  riga.clear();
  for (const Conto& c : conti) {
    const auto quanti = std::count_if(celle.begin(), celle.end(), c.conta);
    conteggi[c.chiave] = quanti;
    riga += (riga.empty() ? "" : ", ") + std::to_string(quanti) + " " + c.parole;
  }
  r.dati["counts"] = conteggi;
  r.righe.push_back(riga);
  return r;
}

// ---------------------------------------------------------------------------------------------
// The simulation file

bool vuota(const Voce& v) {
  // An entry is empty when every integer field is zero and every string field is empty. The type
  // test is on the decayed type, as the visitor receives const references.
  bool vuota = true;
  campi_voce(v, [&](const char*, const auto& campo) {
    if constexpr (std::is_same_v<std::decay_t<decltype(campo)>, std::string>) {
      vuota = vuota && campo.empty();
    } else {
      vuota = vuota && campo == 0;
    }
  });
  return vuota;
}

bool solo_nome(const Voce& v) {
  // A copy without its name must be empty while the name itself is not: an entry with a name and
  // any other value is more than a name.
  Voce senza = v;
  senza.nome.clear();
  return !v.nome.empty() && vuota(senza);
}

// Where the stations end and the sign texts begin: stations from entry 1 up while entries
// hold something, sign texts (entries holding only a name) from 80 down.
struct Blocchi {
  int stazioni = 0;         // entries 1 .. stazioni
  int primo_cartello = 81;  // entries primo_cartello .. 80
};

// Sign texts are found first, walking down from entry 80 while entries hold only a name. Stations
// then run from entry 1 up, until an empty entry or the first sign text. With stations in 1 to 5,
// entry 6 empty and names only in 78 to 80, stazioni is 5 and primo_cartello is 78. A name-only
// entry directly below the sign block is taken as a sign text.
Blocchi blocchi(const std::array<Voce, numero_voci>& voci) {
  Blocchi b;
  // primo_cartello stays 81, meaning no sign texts, when entry 80 holds more than a name.
  while (b.primo_cartello - 1 >= 1 && solo_nome(voci[static_cast<std::size_t>(b.primo_cartello - 1)])) {
    --b.primo_cartello;
  }
  while (b.stazioni + 1 < b.primo_cartello && !vuota(voci[static_cast<std::size_t>(b.stazioni + 1)])) ++b.stazioni;
  return b;
}

// The ranges are tested in order: the short and double types first, then any other type below
// stazione_senza_fermata. Every type left has no stop cell.
std::string parole_tipo_stazione(std::uint8_t t) {
  const std::string n = "type " + std::to_string(t) + ": ";
  if (t >= stazione_tipo_corto_da && t <= stazione_tipo_corto_a) {
    return n + "zone p - L to p + 150, stop cell, no approach marks";
  }
  if (t >= stazione_tipo_doppio_da && t <= stazione_tipo_doppio_a) {
    return n + "zone p - L to p + L, stop cell and approach marks";
  }
  if (t < stazione_senza_fermata) return n + "zone p - L/2 to p + L/2 (+ 50 m with option 3), stop cell and approach marks";
  return n + "zone p - L/2 to p + L/2 (+ 50 m with option 3), no stop cell, no approach marks";
}

// Identifies a field by its address: p must point into this same voci array, as it does when
// campi_voce walks an element of it, or nothing matches.
template <typename T>
bool e_campo(const std::array<Voce, numero_voci>& voci, const void* p, CampoTestata<T> c) {
  return p == static_cast<const void*>(&campo(voci, c));
}

// The meaning of a field of the three header entries, by its name in the model.
std::string significato_testata(const std::array<Voce, numero_voci>& voci, const void* p, const Progressiva& prog,
                                std::int32_t pesato_dai_nomi) {
  namespace t = testata;
  // Each header field is found by address, so its meaning here does not depend on the name
  // campi_voce gives it. A field that is none of these gets no meaning.
  if (e_campo(voci, p, t::massa_frenata)) return "braked mass " + std::to_string(campo(voci, t::massa_frenata)) + " %";
  if (e_campo(voci, p, t::lunghezza_linea)) return "line length, m";
  if (e_campo(voci, p, t::numero_vetture)) return "number of coaches";
  if (e_campo(voci, p, t::sfondo_uno)) return "background setting one";
  if (e_campo(voci, p, t::sfondo_due)) return "background setting two";
  if (e_campo(voci, p, t::sfondo_tre)) return "background setting three";
  if (e_campo(voci, p, t::nome_percorso)) return "route name";
  if (e_campo(voci, p, t::marca_linea)) {
    return "line mark" + std::string(campo(voci, t::marca_linea) == scenario::marca_linea
                                         ? ""
                                         : ", expected " + std::to_string(scenario::marca_linea));
  }
  if (e_campo(voci, p, t::codice_pesato)) {
    return "weighted scenario code (the names give " + std::to_string(pesato_dai_nomi) + ")";
  }
  if (e_campo(voci, p, t::ripetizione_inizio)) {
    return "cab-signal repetition from " + prog.posizione(campo(voci, t::ripetizione_inizio));
  }
  if (e_campo(voci, p, t::ripetizione_fine)) {
    const std::int32_t f = campo(voci, t::ripetizione_fine);
    // A zero end means no repetition.
    return f == 0 ? "cab-signal repetition end: 0, none" : "cab-signal repetition to " + prog.posizione(f);
  }
  if (e_campo(voci, p, t::ripetizione_codici)) {
    const std::int32_t n = campo(voci, t::ripetizione_codici);
    return n == 0 ? "no cab-signal repetition" : "cab-signal codes: " + std::to_string(n);
  }
  if (e_campo(voci, p, t::nome_treno)) return "train name";
  if (e_campo(voci, p, t::sabbia)) return "sand";
  if (e_campo(voci, p, t::ore)) return "clock start, hours";
  if (e_campo(voci, p, t::minuti)) return "clock start, minutes";
  if (e_campo(voci, p, t::secondi)) return "clock start, seconds";
  return "";
}

// An entry takes dimensione_voce_vuota bytes plus its name capped at nome_massimo, so with a
// 12-byte name it ends at inizio + dimensione_voce_vuota + 11. inizio comes from the caller, which
// adds up every entry's size in turn.
RecordMostrato record_voce(const std::array<Voce, numero_voci>& voci, int k, std::size_t inizio, const Blocchi& b,
                           const Progressiva& prog, std::int32_t pesato_dai_nomi) {
  const Voce& v = voci[static_cast<std::size_t>(k)];
  const std::size_t lunghezza = dimensione_voce_vuota + std::min(v.nome.size(), nome_massimo);
  RecordMostrato r;
  r.titolo = "entry " + std::to_string(k);
  r.dove = "bytes " + std::to_string(inizio) + ".." + std::to_string(inizio + lunghezza - 1);
  r.chiavi = {{"entry", k}, {"offset", inizio}};
  Json d = Json::object();
  const std::string nome = utf8_da_cp1252_intero(v.nome);

  enum class Ruolo { vuota, stazione, cartello, progressiva, testata };
  Ruolo ruolo = Ruolo::vuota;
  // Roles are tested in order, so an entry in the station or sign block is never read as a
  // chainage or header entry.
  if (k >= 1 && k <= b.stazioni) {
    ruolo = Ruolo::stazione;
    r.descrizione = "station " + std::to_string(k) + ", " + tra_virgolette(nome) + " at " +
                    prog.posizione(v.posizione_m) + ", zone " + std::to_string(v.inizio_zona) + " to " +
                    std::to_string(v.fine_zona) + " m" + (v.orario != 0 ? ", time " + ora_h_mm_ss(v.orario) : "");
    d = {{"role", "station"}, {"station", k}, {"name", nome}, {"type", v.tipo}};
    prog.in_json(d, v.posizione_m);
    d["zone_m"] = {v.inizio_zona, v.fine_zona};
    d["time"] = v.orario != 0 ? Json(ora_h_mm_ss(v.orario)) : Json(nullptr);
  } else if (k >= b.primo_cartello && k <= prima_voce_cartello) {
    ruolo = Ruolo::cartello;
    // Signs are numbered from prima_voce_cartello down: that entry is sign 1, the one below it
    // sign 2.
    r.descrizione = "text of sign " + std::to_string(prima_voce_cartello - k + 1) + ": " + tra_virgolette(nome);
    d = {{"role", "sign text"}, {"sign", prima_voce_cartello - k + 1}, {"text", nome}};
  } else if (k >= voce_progressiva_tre && k <= voce_progressiva_uno) {
    ruolo = Ruolo::progressiva;
    const bool uso = Progressiva::in_uso(v);
    // The added amount is widened to 64 bits before std::abs, so even the most negative 32-bit
    // value prints as a positive number.
    r.descrizione = uso ? "chainage entry: from line metre " + std::to_string(v.inizio_zona) + " the chainage is " +
                              "the position " + (v.fine_zona < 0 ? "- " : "+ ") +
                              std::to_string(std::abs(std::int64_t{v.fine_zona})) + " m"
                        : "chainage entry, not in use";
    d = {{"role", "chainage"}, {"in_use", uso}, {"from_m", v.inizio_zona}, {"offset_m", v.fine_zona},
         {"flag", v.posizione_m}};
  } else if (k == voce_generale) {
    ruolo = Ruolo::testata;
    // The general entry keeps the line length in fine_zona, the braked mass in inizio_zona and the
    // coaches in posizione_m.
    r.descrizione = "general data: line length " + std::to_string(v.fine_zona) + " m, braked mass " +
                    std::to_string(v.inizio_zona) + " %, " + std::to_string(v.posizione_m) + " coaches";
    d = {{"role", "general data"}};
  } else if (k == voce_testata_percorso) {
    ruolo = Ruolo::testata;
    r.descrizione = "route header: " + tra_virgolette(nome) + ", line mark " + std::to_string(v.parametro_1) +
                    ", weighted scenario code " + std::to_string(v.orario);
    d = {{"role", "route header"}, {"route", nome}, {"line_mark", v.parametro_1}, {"weighted_code", v.orario}};
  } else if (k == voce_testata_treno) {
    ruolo = Ruolo::testata;
    r.descrizione =
        "train header: " + tra_virgolette(nome) + ", clock " + ora_h_mm_ss(v.parametro_3, v.parametro_4, v.parametro_5);
    d = {{"role", "train header"}, {"train", nome}};
  } else {
    // Entry 0 is never filled. Any other entry outside every role lies between the two blocks, and
    // is flagged when it holds values anyway.
    r.descrizione = k == 0 ? "never filled" : "free place between the stations and the sign texts";
    if (!vuota(v)) r.descrizione += ", yet it holds values";
    d = {{"role", k == 0 ? "never filled" : "free"}};
  }
  r.dettagli = std::move(d);

  std::size_t offset = inizio;
  campi_voce(v, [&](const char* nome_campo, const auto& campo) {
    const std::string_view n(nome_campo);
    std::string s;
    // Header entries get their meanings by field address; the others get them by field name,
    // within their role.
    if (ruolo == Ruolo::testata) {
      s = significato_testata(voci, &campo, prog, pesato_dai_nomi);
    } else if (ruolo == Ruolo::stazione) {
      if (n == "tipo") s = parole_tipo_stazione(v.tipo);
      if (n == "inizio_zona") s = "zone start, " + prog.posizione(v.inizio_zona);
      if (n == "fine_zona") s = "zone end, " + prog.posizione(v.fine_zona);
      if (n == "posizione_m") s = "position, " + prog.posizione(v.posizione_m);
      if (n == "classe") s = "station code";
      if (n == "nome") s = "station name";
      if (n == "orario") s = v.orario == 0 ? "no time" : "time " + ora_h_mm_ss(v.orario);
    } else if (ruolo == Ruolo::cartello) {
      if (n == "nome") s = "sign text";
    } else if (ruolo == Ruolo::progressiva) {
      if (n == "inizio_zona") s = "from line metre";
      if (n == "fine_zona") s = "added to the position (100 more when the flag is 1)";
      if (n == "posizione_m") s = "flag";
    }
    // The name's byte count is appended to any meaning it already has. This is the full length
    // held, not the capped length the offset uses.
    if (n == "nome") s += (s.empty() ? "" : ", ") + std::to_string(v.nome.size()) + " bytes";
    r.campi.push_back({nome_campo, offset, valore_json(campo), s});
    offset += dimensione_campo(campo);
  });
  return r;
}

// semplice and pesato are the codes computed from the names, set beside the weighted code the file
// stores.
Riepilogo riepilogo_simulazione(const std::array<Voce, numero_voci>& voci, const Blocchi& b, std::int32_t semplice,
                                std::int32_t pesato) {
  namespace t = testata;
  Riepilogo r;
  const std::string percorso = utf8_da_cp1252_intero(campo(voci, t::nome_percorso));
  const std::string treno = utf8_da_cp1252_intero(campo(voci, t::nome_treno));
  r.righe.push_back(std::to_string(numero_voci) + " entries; route " + tra_virgolette(percorso) + ", train " +
                    tra_virgolette(treno));
  const std::int16_t marca = campo(voci, t::marca_linea);
  const std::string attesa =
      marca == scenario::marca_linea ? "" : " (expected " + std::to_string(scenario::marca_linea) + ")";
  r.righe.push_back("line mark " + std::to_string(marca) + " in entry 85" + attesa +
                    ", weighted scenario code " + std::to_string(campo(voci, t::codice_pesato)) +
                    " (the names give weighted " + std::to_string(pesato) + ", plain " + std::to_string(semplice) +
                    ")");
  // Counts the chainage entries in use by the same test Progressiva applies.
  int in_uso = 0;
  for (int k = voce_progressiva_tre; k <= voce_progressiva_uno; ++k) {
    in_uso += Progressiva::in_uso(voci[static_cast<std::size_t>(k)]) ? 1 : 0;
  }
  // With no sign texts primo_cartello is one past prima_voce_cartello, so this gives 0.
  const int cartelli = prima_voce_cartello - b.primo_cartello + 1;
  r.righe.push_back(std::to_string(b.stazioni) + " stations" +
                    (b.stazioni > 0 ? " (entries 1 to " + std::to_string(b.stazioni) + ")" : "") + ", " +
                    std::to_string(cartelli) + " sign texts" +
                    (cartelli > 0 ? " (entries 80 down to " + std::to_string(b.primo_cartello) + ")" : "") + ", " +
                    std::to_string(in_uso) + " of 3 chainage entries in use");
  // A zero repetition end means none, and the start and codes are then left out of both forms.
  const std::int32_t fine = campo(voci, t::ripetizione_fine);
  r.righe.push_back("line length " + std::to_string(campo(voci, t::lunghezza_linea)) + " m, braked mass " +
                    std::to_string(campo(voci, t::massa_frenata)) + " %, " +
                    std::to_string(campo(voci, t::numero_vetture)) + " coaches; cab-signal repetition " +
                    (fine == 0 ? std::string("none")
                               : std::to_string(campo(voci, t::ripetizione_inizio)) + " to " + std::to_string(fine) +
                                     " m, " + std::to_string(campo(voci, t::ripetizione_codici)) + " codes") +
                    "; clock " + ora_h_mm_ss(campo(voci, t::ore), campo(voci, t::minuti), campo(voci, t::secondi)));
  // The JSON summary carries the same values as the text lines, with null for no repetition.
  r.dati = {{"entries", numero_voci},
            {"route", percorso},
            {"train", treno},
            {"line_mark", marca},
            {"line_mark_expected", scenario::marca_linea},
            {"weighted_code", campo(voci, t::codice_pesato)},
            {"codes_from_names", {{"plain", semplice}, {"weighted", pesato}}},
            {"stations", b.stazioni},
            {"signs", cartelli},
            {"chainage_entries_in_use", in_uso},
            {"line_length_m", campo(voci, t::lunghezza_linea)},
            {"braked_mass_percent", campo(voci, t::massa_frenata)},
            {"coaches", campo(voci, t::numero_vetture)},
            {"cab_signal_repetition", fine == 0 ? Json(nullptr)
                                                : Json{{"from_m", campo(voci, t::ripetizione_inizio)},
                                                       {"to_m", fine},
                                                       {"codes", campo(voci, t::ripetizione_codici)}}},
            {"clock", ora_h_mm_ss(campo(voci, t::ore), campo(voci, t::minuti), campo(voci, t::secondi))}};
  return r;
}

// ---------------------------------------------------------------------------------------------
// The line data file

std::string_view parole_etichetta(Etichetta e) {
  // Each tag says how a value is stored; a tag with no case gives an empty word.
  switch (e) {
    case Etichetta::vuoto: return "empty";
    case Etichetta::intero: return "16-bit integer";
    case Etichetta::doppio: return "binary64";
  }
  return "";
}

// Metres run from 0 to metri - 1, and the line is coda_percorso metres shorter than the last
// metre.
Riepilogo riepilogo_linea(const Tracciato& t) {
  Riepilogo r;
  const std::int64_t metri = t.metri();
  r.righe.push_back("metres 0 to " + std::to_string(metri - 1) + ", line length " +
                    std::to_string(metri - 1 - coda_percorso) + " m (the plan runs " +
                    std::to_string(coda_percorso) + " m past the line's end)");
  r.dati["metres"] = metri;
  r.dati["line_length_m"] = metri - 1 - coda_percorso;
  // Tags are counted over both coordinates, so the three counts add up to twice the number of
  // metres.
  std::array<std::int64_t, 3> conti{};
  Json estensione = Json::object();
  std::string riga = "plan:";
  for (std::size_t c = 0; c < 2; ++c) {
    std::optional<double> minimo, massimo;
    for (std::size_t m = 0; m < t.etichette[c].size(); ++m) {
      const Etichetta e = t.etichette[c][m];
      ++conti[e == Etichetta::vuoto ? 0 : e == Etichetta::intero ? 1 : 2];
      const double v = t.valori[c][m];
      // Empty and non-finite values stay out of the range, so a NaN or infinity in the file does
      // not become the minimum or maximum.
      if (e == Etichetta::vuoto || !std::isfinite(v)) continue;
      // value_or(v) seeds the range with the first value kept.
      minimo = std::min(minimo.value_or(v), v);
      massimo = std::max(massimo.value_or(v), v);
    }
    const char* nome = c == 0 ? "across" : "along";
    if (minimo) {
      estensione[nome] = {*minimo, *massimo};
      riga += std::string(c == 0 ? " " : ", ") + nome + " " + metri_mm(*minimo) + " to " + metri_mm(*massimo) + " m";
    } else {
      estensione[nome] = nullptr;
      riga += std::string(c == 0 ? " " : ", ") + nome + " no values";
    }
  }
  r.righe.push_back(riga);
  r.righe.push_back("values: " + std::to_string(conti[1]) + " 16-bit integers, " + std::to_string(conti[2]) +
                    " binary64, " + std::to_string(conti[0]) + " empty");
  r.dati["extent_m"] = estensione;
  r.dati["values"] = {{"integer", conti[1]}, {"binary64", conti[2]}, {"empty", conti[0]}};
  return r;
}

// The file holds all across values, then all along values; each value is a tag plus its payload,
// sized by dimensione_valore. Offsets advance for every metre, listed or not, so those shown after
// skipped metres stay right. passo must be at least 1, as dump ensures, since m is divided by it.
void record_linea(const Tracciato& t, std::int64_t passo, bool tutte, const Emetti& emetti) {
  // Each coordinate's run: the tagged values of every metre in turn. The second run starts
  // where the first ends.
  std::array<std::size_t, 2> offset{0, 0};
  for (std::int64_t m = 0; m < t.metri(); ++m) {
    // The along run starts after the whole across run, so its first offset is the across run's
    // total size.
    offset[1] += dimensione_valore(t.etichette[0][static_cast<std::size_t>(m)]);
  }
  for (std::int64_t m = 0; m < t.metri(); ++m) {
    const auto i = static_cast<std::size_t>(m);
    const bool vuoto = t.etichette[0][i] == Etichetta::vuoto && t.etichette[1][i] == Etichetta::vuoto;
    // Only every passo-th metre is listed, and without tutte only where at least one coordinate
    // holds a value.
    if (m % passo == 0 && (tutte || !vuoto)) {
      RecordMostrato r;
      r.titolo = "metre " + std::to_string(m);
      r.dove = "bytes " + std::to_string(offset[0]) + " and " + std::to_string(offset[1]);
      r.chiavi = {{"metre", m}, {"offsets", {offset[0], offset[1]}}};
      Json d = Json::object();
      for (std::size_t c = 0; c < 2; ++c) {
        const Etichetta e = t.etichette[c][i];
        const char* nome = c == 0 ? "across" : "along";
        const double x = t.valori[c][i];
        // An integer value is held as a double and shown as a whole number.
        const Json v = e == Etichetta::vuoto  ? Json(nullptr)
                       : e == Etichetta::intero ? Json(static_cast<std::int64_t>(x))
                                                : Json(x);
        d[nome] = v;
        r.descrizione += std::string(c == 0 ? "" : ", ") + nome + " " +
                         (e == Etichetta::vuoto ? std::string("empty") : metri_mm(x) + " m");
        const std::string indice = "[" + std::to_string(c) + "]";
        r.campi.push_back({"etichetta" + indice, offset[c], static_cast<int>(e), std::string(parole_etichetta(e))});
        if (e != Etichetta::vuoto) {
          // The payload follows its tag, dimensione_etichetta bytes further on.
          r.campi.push_back({"valore" + indice, offset[c] + dimensione_etichetta, v,
                             std::string(c == 0 ? "across, m" : "along, m")});
        }
      }
      r.dettagli = std::move(d);
      emetti(r);
    }
    for (std::size_t c = 0; c < 2; ++c) offset[c] += dimensione_valore(t.etichette[c][i]);
  }
}

// ---------------------------------------------------------------------------------------------
// Why bytes are not a file of a kind, in words (the decoders only say whether they are).

std::string perche_non_treno(std::string_view dati) {
  // Called only after decoding failed or gave fewer than two cells, so a size that is a whole
  // number of cells means there are too few cells.
  if (dati.size() % dimensione_cella != 0) {
    return std::to_string(dati.size()) + " bytes is not a whole number of " + std::to_string(dimensione_cella) +
           "-byte cells";
  }
  return "it holds fewer than the two cells every train data file starts with (cell 1 is its header)";
}

// Re-reads the entries with the same field walk, campi_voce, to name the first one that fails. If
// all numero_voci entries read whole, the failure lies in the bytes left over.
std::string perche_non_simulazione(std::string_view dati) {
  Lettore l(dati);
  for (int k = 0; k < numero_voci; ++k) {
    const std::size_t inizio = dati.size() - l.resto();
    Voce v;
    bool ok = true;
    campi_voce(v, [&](const char*, auto& campo) { ok = ok && l.prendi(campo); });
    if (!ok) {
      return "entry " + std::to_string(k) + ", from byte " + std::to_string(inizio) +
             ", is cut short or has a negative name length";
    }
  }
  return std::to_string(l.resto()) + " bytes follow the " + std::to_string(numero_voci) + " entries";
}

// Walks the tagged values to find the first unknown tag or cut-short value. If every value reads
// whole, the failure lies in their count, such as 7 values that cannot split into two equal runs.
std::string perche_non_linea(std::string_view dati) {
  Lettore l(dati);
  std::size_t valori = 0;
  while (l.resto() > 0) {
    const std::size_t inizio = dati.size() - l.resto();
    std::uint16_t tag = 0;
    if (!l.prendi(tag)) return "the value at byte " + std::to_string(inizio) + " is cut short";
    std::size_t resto = 0;
    if (tag == static_cast<std::uint16_t>(Etichetta::intero)) resto = 2;
    else if (tag == static_cast<std::uint16_t>(Etichetta::doppio)) resto = 8;
    else if (tag != static_cast<std::uint16_t>(Etichetta::vuoto)) {
      return "byte " + std::to_string(inizio) + " holds the tag " + std::to_string(tag) + ": expected 0, 2 or 5";
    }
    if (l.resto() < resto) return "the value at byte " + std::to_string(inizio) + " is cut short";
    // The payload bytes are skipped one at a time; each read succeeds, as the remaining length was
    // checked just above.
    for (std::size_t i = 0; i < resto; ++i) {
      std::uint8_t b = 0;
      (void)l.prendi(b);
    }
    ++valori;
  }
  return "it holds " + std::to_string(valori) + " values: not two runs of equal length";
}

// ---------------------------------------------------------------------------------------------
// Output

void scrivi_riepilogo_testo(const std::string& intestazione, const Riepilogo& r, std::ostream& out) {
  out << intestazione << "\n";
  for (const std::string& riga : r.righe) out << "  " << riga << "\n";
}

void scrivi_record_testo(const RecordMostrato& r, std::ostream& out) {
  out << "\n" << r.titolo << ", " << r.dove << ": " << r.descrizione << "\n";
  for (const CampoMostrato& c : r.campi) {
    // Strings are quoted and escaped, floats are written in their shortest round-trip form, and
    // everything else as JSON prints it.
    const std::string valore = c.valore.is_string() ? tra_virgolette(c.valore.get<std::string>())
                               : c.valore.is_number_float() ? numero(c.valore.get<double>())
                                                            : c.valore.dump();
    std::string riga = "  " + a_destra(std::to_string(c.offset), 9) + "  " + c.nome;
    // The name is padded with spaces to 14 characters, or followed by one space when it is 14 or
    // longer: "etichetta[0]", 12 characters, gets 2.
    riga += std::string(c.nome.size() < 14 ? 14 - c.nome.size() : 1, ' ') + a_destra(valore, 8);
    if (!c.significato.empty()) riga += "  " + c.significato;
    out << riga << "\n";
  }
}

Json record_json(const RecordMostrato& r) {
  // The record's keys come first, then its words, then the details only when set, then the fields.
  Json j = r.chiavi;
  j["description"] = r.descrizione;
  if (!r.dettagli.is_null()) j["details"] = r.dettagli;
  Json campi = Json::array();
  for (const CampoMostrato& c : r.campi) {
    Json f = {{"name", c.nome}, {"offset", c.offset}, {"value", c.valore}};
    if (!c.significato.empty()) f["meaning"] = c.significato;
    campi.push_back(std::move(f));
  }
  j["fields"] = std::move(campi);
  return j;
}

// Text from the files can hold anything: bytes that are not UTF-8 are replaced, never thrown.
std::string testo_json(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Prints the summary and then each record as it comes, in text or as one JSON object whose
// records are written one by one (a long line's listing never sits in memory whole).
class Stampa {
 public:
  // Calls must come as riepilogo once, record any number of times, then fine once. In JSON,
  // riepilogo leaves the object open and fine closes it, so a run that ends without fine leaves
  // incomplete JSON.
  Stampa(std::ostream& out, bool json, std::string file, std::string_view tipo, std::uintmax_t dimensione)
      : out_(out), json_(json), file_(std::move(file)), tipo_(tipo), dimensione_(dimensione) {}

  void riepilogo(const Riepilogo& r) {
    if (json_) {
      Json testa = {{"file", file_}, {"kind", tipo_}, {"size", dimensione_}, {"summary", r.dati}};
      std::string s = testo_json(testa);
      // testa is an object, so its compact text ends with '}'; removing that brace lets the
      // records be appended inside it.
      s.pop_back();  // the closing brace: the records follow
      out_ << s << ",\"records\":[";
    } else {
      scrivi_riepilogo_testo(std::string(tipo_) + " " + file_ + ", " + std::to_string(dimensione_) + " bytes", r,
                             out_);
    }
  }
  void record(const RecordMostrato& r) {
    if (json_) {
      // A comma goes before every record but the first.
      out_ << (primo_ ? "" : ",") << testo_json(record_json(r));
      primo_ = false;
    } else {
      scrivi_record_testo(r, out_);
    }
  }
  void fine() {
    // The text form needs no closing.
    if (json_) out_ << "]}\n";
  }

 private:
  std::ostream& out_;
  bool json_;
  std::string file_;
  // A view of the caller's text, which must outlive the printer.
  std::string_view tipo_;
  std::uintmax_t dimensione_;
  bool primo_ = true;
};

// ---------------------------------------------------------------------------------------------
// The command

// The entry table that names the stations and signs of a train data file: the one given
// with --sim, else the simulation file of the same name beside it when there is one.
std::optional<std::string> carica_voci(const OpzioniDump& o, Voci& voci, std::string& origine) {
  // A failure is an error only when --sim named the file. The file beside the train data file may
  // be missing or unreadable; origine then takes the reason and the dump goes on without names.
  const bool data = !o.simulazione.empty();
  const std::filesystem::path sim = data ? o.simulazione : simulazione_accanto(o.file);
  const FileBinario letto = leggi_binario(sim, Genere::simulazione);
  if (!letto.dati) {
    if (data) return "cannot read " + sim.string() + " as a simulation file: " + letto.perche;
    origine = "no names or chainage: " + sim.string() + ": " + letto.perche;
    return std::nullopt;
  }
  // Set even when decoding fails, which leaves voci.voci empty.
  voci.voci = decodifica_simulazione(*letto.dati);
  if (!voci.voci) {
    const std::string perche = sim.string() + " is not a simulation file: " + perche_non_simulazione(*letto.dati);
    if (data) return perche;
    origine = "no names or chainage: " + perche;
    return std::nullopt;
  }
  origine = sim.string();
  return std::nullopt;
}

}  // namespace

// Every refusal writes one line to err and returns 2; a completed dump returns 0.
int dump(const OpzioniDump& o, std::ostream& out, std::ostream& err) {
  const std::filesystem::path& file = o.file;
  std::error_code ec;
  // With an error code, a path that cannot be examined is not taken as a folder, and goes on to be
  // read as a file.
  if (std::filesystem::is_directory(file, ec)) {
    // A folder: name the files of it there are to dump.
    std::string dentro;
    for (const auto& voce : std::filesystem::directory_iterator(file, ec)) {
      if (genere_da_nome(voce.path())) dentro += (dentro.empty() ? "" : ", ") + voce.path().filename().string();
    }
    err << "percorso: " << o.file.string() << " is a folder: dump takes one binary file"
        << (dentro.empty() ? std::string(" (*_linea.dat, *.sim or *.dat)") : ", such as one of " + dentro)
        << "; `percorso render --binaries " << o.file.string() << "` draws the whole scenario\n";
    return 2;
  }
  // --kind wins over the file name.
  const std::optional<Genere> genere = o.genere ? o.genere : genere_da_nome(file);
  if (!genere) {
    err << "percorso: cannot tell the kind of " << o.file.string()
        << " from its name (*_linea.dat, *.sim, *.dat): give --kind linea|simulazione|treno\n";
    return 2;
  }
  const std::string_view parole = parole_genere(*genere);
  // The file and the simulation file beside it are read under their folder's shared lock.
  const LetturaCartella lettura(file);
  if (!lettura.ok()) {
    err << "percorso: " << lettura.perche() << "\n";
    return 2;
  }
  const FileBinario letto = leggi_binario(file, *genere);
  if (!letto.dati) {
    err << "percorso: cannot read " << o.file.string() << " as a " << parole << ": " << letto.perche << "\n";
    return 2;
  }
  const std::string& dati = *letto.dati;
  // An empty file is refused before decoding, whatever its kind.
  if (letto.vuoto()) {
    err << "percorso: " << o.file.string() << " is empty: not a " << parole << "\n";
    return 2;
  }
  auto non_e = [&](const std::string& perche) {
    err << "percorso: " << o.file.string() << " is not a " << parole << ": " << perche << "\n";
    return 2;
  };
  Stampa stampa(out, o.json, o.file.string(), parole, dati.size());
  // Zero or negative steps become 1, so record_linea never divides by zero.
  const std::int64_t passo = std::max<std::int64_t>(o.passo, 1);

  if (*genere == Genere::treno) {
    const auto celle = decodifica_treno(dati);
    // Fewer than two cells are refused because the summary reads cell 1.
    if (!celle || celle->size() < 2) return non_e(perche_non_treno(dati));
    Voci voci;
    std::string origine;
    // Only a --sim file that cannot be used stops the dump.
    if (auto errore = carica_voci(o, voci, origine)) {
      err << "percorso: " << *errore << "\n";
      return 2;
    }
    const Progressiva prog = voci.voci ? Progressiva(*voci.voci) : Progressiva();
    stampa.riepilogo(riepilogo_treno(*celle, voci, origine));
    // The stop cells written over a slowdown start are looked up once and shared by every record.
    const auto sotto = inizi_sotto_fermate(*celle, prima_voce_cartello - 1);
    for (std::size_t i = 0; i < celle->size(); ++i) {
      const Cella& c = (*celle)[i];
      // With --all, every cell is listed. Otherwise cells 0 and 1 are listed, along with every
      // cell that has a feature and every cell whose profile differs from the one before. celle[i
      // - 1] is read only for i of 2 and more, as i <= 1 is tested first.
      if (o.tutte || i <= 1 || ha_caratteristica(c) || !stesso_profilo(c, (*celle)[i - 1])) {
        stampa.record(record_cella(*celle, static_cast<std::int64_t>(i), voci, prog, sotto));
      }
    }
  } else if (*genere == Genere::simulazione) {
    const auto voci = decodifica_simulazione(dati);
    if (!voci) return non_e(perche_non_simulazione(dati));
    Modello m;
    m.voci = *voci;
    // Both scenario codes, plain and weighted, are computed from the entries to set beside what
    // the file stores.
    const std::int32_t semplice = codice_gara_og(m), pesato = codice_gara_st(m);
    const Blocchi b = blocchi(*voci);
    const Progressiva prog(*voci);
    stampa.riepilogo(riepilogo_simulazione(*voci, b, semplice, pesato));
    std::size_t inizio = 0;
    for (int k = 0; k < numero_voci; ++k) {
      const Voce& v = (*voci)[static_cast<std::size_t>(k)];
      // Empty entries are skipped unless --all is given, but inizio advances for each of them so
      // later offsets stay right.
      if (o.tutte || !vuota(v)) stampa.record(record_voce(*voci, k, inizio, b, prog, pesato));
      inizio += dimensione_voce_vuota + std::min(v.nome.size(), nome_massimo);
    }
  } else {
    const auto t = decodifica_linea(dati);
    if (!t) return non_e(perche_non_linea(dati));
    stampa.riepilogo(riepilogo_linea(*t));
    // Line records go straight to the printer as they are made, without being collected.
    record_linea(*t, passo, o.tutte, [&](const RecordMostrato& r) { stampa.record(r); });
  }
  stampa.fine();
  return 0;
}

}  // namespace scenario
