// The line description from the files: the general block from the header entries, the curves
// from the plan of the line, the gradients from the cells' bytes, the hill sections from the
// cells' hill types and filler marks, the boards and signs from their cells and entries. When
// the files show that the reading stopped early (no plan at all, a plan that ends before the
// line does, entries no ordering gives), the description stops it at the same point.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <map>

#include "decompile/interno.h"
#include "model/archivi.h"
#include "model/celle.h"

namespace scenario::ricostruzione {
namespace {

bool stessi_bit(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

enum Sezione : std::size_t { sotto_generale, sotto_curve, sotto_pendenze, sotto_montagne, sotto_cartelli, sotto_indicazioni, sezioni };

// A row of the general block that stops the reading without changing anything: a length too
// large for its field.
constexpr std::string_view lunghezza_illeggibile = "99999999999";

class RicostruzioneLinea {
 public:
  RicostruzioneLinea(const Bersaglio& b, Note& note, Linea& l) : b_(b), note_(note), l_(l) {
    l_.scritto.sezioni.assign(sezioni, {});
  }
  std::optional<std::string> esegui();

 private:
  std::vector<std::string>& in(Sezione s) { return l_.scritto.sezioni[s]; }
  void aggiungi(Sezione s, std::string r, TipoRiga t) {
    in(s).push_back(std::move(r));
    note_.conta(t);
  }

  bool ripetizione_coerente() const;
  std::optional<std::array<int, 3>> ordine_progressive() const;
  void generale(bool ferma);
  std::optional<std::string> piano();
  void pendenze(bool completa);
  void montagne();
  void indicatori();
  void cartelli();

  const Bersaglio& b_;
  Note& note_;
  Linea& l_;
  std::optional<std::string> ultima_curva_;  // the curve row that stops at metre 1,000,000
  std::set<std::int64_t> celle_prese_;       // cells the line's point features take
  bool ottantunesimo_ = false;               // an 81st sign's row stops the reading
};

std::optional<std::string> RicostruzioneLinea::esegui() {
  // Where the reading stopped. No plan at all: in the general block (the plan is begun right
  // after it). Entries no general block gives without a stop, likewise.
  const bool senza_piano = b_.tracciato && std::all_of(b_.tracciato->etichette[0].begin(),
                                                       b_.tracciato->etichette[0].end(),
                                                       [](Etichetta e) { return e == Etichetta::vuoto; });
  const bool ferma = senza_piano || b_.lunghezza_rifiutata || !ripetizione_coerente() || !ordine_progressive();
  generale(ferma);
  if (ferma) {
    l_.fine = Fine::nel_generale;
    l_.perche_fine = "the reading of the line description stopped in its general block (";
    l_.perche_fine += b_.lunghezza_rifiutata ? "a length row refused after it was stored"
                      : senza_piano          ? "the line data file holds no plan"
                      : !ripetizione_coerente() ? "a cab-signal repetition row refused after it was stored"
                                                : "chainage entries left as read, not ordered";
    l_.perche_fine += "): no feature row and no train row was read";
    return std::nullopt;
  }
  if (b_.tracciato) {
    if (auto perche = piano()) return perche;
  } else {
    note_.deduzioni().senza_curve = true;
  }
  for (std::int64_t i = 0; i <= b_.ultima_cella; ++i) {
    if (b_.c(i).tipo == tipo_cella::cartello && b_.c(i).valore1 == 0 && l_.fine == Fine::completa) {
      l_.fine = Fine::nella_linea;
      l_.perche_fine = "the reading of the line description stopped at an 81st sign, which has no entry for its text";
    }
  }
  pendenze(l_.fine == Fine::completa);
  montagne();
  indicatori();
  cartelli();
  if (ultima_curva_) {
    l_.scritto.ultima = ultima_curva_;
  } else if (l_.fine == Fine::nella_linea && !ottantunesimo_) {
    // A curve row without a class stops the reading and changes nothing.
    l_.scritto.ultima = riga(TipoRiga::curva, {n(std::min<std::int64_t>(0, b_.ultima_posizione())), "0"},
                             std::string(tipo_riga(TipoRiga::curva).scritta));
  }
  return std::nullopt;
}

// --- the general block ----------------------------------------------------------------------

// The repetition entry as a row gives it: both ends on the 50 m grid, and a code count of 0
// exactly when the end is 0 (4 or 9 otherwise).
bool RicostruzioneLinea::ripetizione_coerente() const {
  const Voce& t = b_.voci[voce_testata_treno];
  const bool codici = t.posizione_m == 4 || t.posizione_m == 9;
  return t.inizio_zona % metri_cella == 0 && t.fine_zona % metri_cella == 0 &&
         (t.fine_zona == 0 ? t.posizione_m == 0 : codici);
}

// Which recovered entry goes to the rows uno, due and tre so that ordering them gives the
// entries as they stand: the first assignment, preferred in line order, that does. The rows
// are the entries with the 100 a flag of 1 adds taken off.
std::optional<std::array<int, 3>> RicostruzioneLinea::ordine_progressive() const {
  const auto& v = b_.voci;
  const std::array<Voce, 3> finali = {v[voce_progressiva_tre], v[voce_progressiva_due], v[voce_progressiva_uno]};
  std::array<Voce, 3> righe = finali;
  for (Voce& r : righe) {
    if (r.posizione_m == 1) r.fine_zona = static_cast<std::int32_t>(std::int64_t{r.fine_zona} - 100);
  }
  auto chiave = [&](int i) {
    const Voce& r = righe[static_cast<std::size_t>(i)];
    const bool in_uso = r.inizio_zona != 0 || r.fine_zona != 0 || r.posizione_m != 0;
    return std::pair{!in_uso, std::int64_t{r.inizio_zona}};
  };
  std::array<int, 3> ordine = {0, 1, 2};
  std::sort(ordine.begin(), ordine.end(), [&](int a, int c) { return chiave(a) < chiave(c); });
  std::vector<std::array<int, 3>> prove = {ordine};
  std::array<int, 3> altra = {0, 1, 2};
  do {
    if (altra != ordine) prove.push_back(altra);
  } while (std::next_permutation(altra.begin(), altra.end()));
  for (const auto& o : prove) {
    Modello prova;
    for (std::size_t i = 0; i < 3; ++i) {
      // o[0] to row uno (entry 83), o[1] to due (82), o[2] to tre (81).
      prova.voci[static_cast<std::size_t>(voce_progressiva_uno) - i] = righe[static_cast<std::size_t>(o[i])];
    }
    if (!progressive_ordina(prova).ok()) continue;
    bool uguali = true;
    for (std::size_t i = 0; i < 3; ++i) {
      const Voce& p = prova.voci[voce_progressiva_tre + i];
      const Voce& f = finali[i];
      uguali = uguali && p.inizio_zona == f.inizio_zona && p.fine_zona == f.fine_zona && p.posizione_m == f.posizione_m;
    }
    if (uguali) return o;
  }
  return std::nullopt;
}

void RicostruzioneLinea::generale(bool ferma) {
  const auto& v = b_.voci;
  aggiungi(sotto_generale, riga(TipoRiga::lunghezza, {n(b_.lunghezza)}), TipoRiga::lunghezza);

  // Chainage: when the reading stops in the block, the entries stand as their rows gave them.
  const TipoRiga tipi[3] = {TipoRiga::progressiva_uno, TipoRiga::progressiva_due, TipoRiga::progressiva_tre};
  const int voci_righe[3] = {voce_progressiva_uno, voce_progressiva_due, voce_progressiva_tre};
  const auto ordine = ferma ? std::nullopt : ordine_progressive();
  for (std::size_t i = 0; i < 3; ++i) {
    Voce r = v[static_cast<std::size_t>(voci_righe[i])];
    if (ordine) {
      r = v[static_cast<std::size_t>(voce_progressiva_tre + (*ordine)[i])];
      if (r.posizione_m == 1) r.fine_zona = static_cast<std::int32_t>(std::int64_t{r.fine_zona} - 100);
    }
    aggiungi(sotto_generale, riga(tipi[i], {n(r.inizio_zona), n(r.fine_zona), n(r.posizione_m)}), tipi[i]);
  }
  aggiungi(sotto_generale, riga(TipoRiga::sfondo_uno, {n(campo(v, testata::sfondo_uno))}), TipoRiga::sfondo_uno);
  aggiungi(sotto_generale, riga(TipoRiga::sfondo_due, {n(campo(v, testata::sfondo_due))}), TipoRiga::sfondo_due);
  aggiungi(sotto_generale, riga(TipoRiga::sfondo_tre, {n(campo(v, testata::sfondo_tre))}), TipoRiga::sfondo_tre);

  const Voce& t = v[voce_testata_treno];
  const std::vector<std::string> estremi = {n(t.inizio_zona), n(t.fine_zona)};
  if (ripetizione_coerente()) {
    aggiungi(sotto_generale, riga(TipoRiga::ripetizione, estremi, parola_ripetizione(t.posizione_m == 9 ? 9 : 4)),
             TipoRiga::ripetizione);
  } else if (!b_.lunghezza_rifiutata) {
    // A row stores its two ends, then is refused (an end off the grid, or no code count in
    // its keyword) and stops the reading; the count stays what an earlier row left.
    if (t.posizione_m != 0) {
      aggiungi(sotto_generale, riga(TipoRiga::ripetizione, {"0", n(metri_cella)}, parola_ripetizione(t.posizione_m)),
               TipoRiga::ripetizione);
    }
    std::string chiave(tipo_riga(TipoRiga::ripetizione).scritta);
    std::erase(chiave, '4');
    aggiungi(sotto_generale, riga(TipoRiga::ripetizione, estremi, chiave), TipoRiga::ripetizione);
    note_.ipotesi("the reading stopped at a cab-signal repetition row, written last in the general block", 0);
    return;
  }
  if (b_.lunghezza_rifiutata) {
    aggiungi(sotto_generale, riga(TipoRiga::lunghezza, {n(v[voce_generale].fine_zona)}), TipoRiga::lunghezza);
    note_.ipotesi("the reading stopped at a length row the compile step refused, written last in the general block",
                  0);
  } else if (ferma) {
    aggiungi(sotto_generale, riga(TipoRiga::lunghezza, {std::string(lunghezza_illeggibile)}), TipoRiga::lunghezza);
    note_.ipotesi("the reading stopped in the general block: a length row that cannot be read is written last in it",
                  0);
  }
}

// --- the plan of the line -----------------------------------------------------------------------

// Curves from the plan: each computed metre is the one before it plus the step before it,
// turned by k for a curved metre. The k that gives the metre's exact bits is its class; a run
// of metres with one k is one curve row. A plan that ends before the line does was stopped by
// a row: the rows bring it to its last metre, and the reading stops after the line's rows.
std::optional<std::string> RicostruzioneLinea::piano() {
  const Tracciato& t = *b_.tracciato;
  const auto& x = t.valori[0];
  const auto& y = t.valori[1];
  const auto& ex = t.etichette[0];
  const auto& ey = t.etichette[1];
  const std::int64_t metri = t.metri();
  if (metri < 2 || ex[0] != Etichetta::intero || ey[0] != Etichetta::intero || ex[1] != Etichetta::intero ||
      ey[1] != Etichetta::intero || x[0] != 0 || y[0] != 0 || x[1] != 0 || y[1] != 1) {
    return "the plan of the line does not start at (0, 0) heading along its second coordinate";
  }
  std::int64_t ultimo = 1;  // last computed metre
  while (ultimo + 1 < metri && ex[static_cast<std::size_t>(ultimo + 1)] == Etichetta::doppio &&
         ey[static_cast<std::size_t>(ultimo + 1)] == Etichetta::doppio) {
    ++ultimo;
  }
  for (std::int64_t m = ultimo + 1; m < metri; ++m) {
    if (ex[static_cast<std::size_t>(m)] != Etichetta::vuoto || ey[static_cast<std::size_t>(m)] != Etichetta::vuoto) {
      return "metre " + std::to_string(m) + " of the plan of the line is set after an unset metre";
    }
  }
  const std::int64_t fine_piano = metri - 3;  // where the reading's end takes the plan
  if (ultimo < fine_piano && fine_piano >= 2) {
    l_.fine = Fine::nella_linea;
    l_.perche_fine = "the reading of the line description stopped among its feature rows (the plan of the line "
                     "ends at metre " +
                     std::to_string(ultimo) + "): no train row was read";
  }

  // classe[m]: 0 straight, +c right, -c left (c the class 1..6).
  std::vector<std::int8_t> classe(static_cast<std::size_t>(metri), 0);
  std::int8_t precedente = 0;
  for (std::int64_t m = 2; m <= ultimo; ++m) {
    const auto i = static_cast<std::size_t>(m);
    const double d0 = x[i - 1] - x[i - 2];
    const double d1 = y[i - 1] - y[i - 2];
    auto prova = [&](std::int8_t c) {
      if (c == 0) return stessi_bit(x[i], x[i - 1] + d0) && stessi_bit(y[i], y[i - 1] + d1);
      double k = classi_curva[static_cast<std::size_t>(std::abs(c) - 1)];
      if (c < 0) k = -k;
      return stessi_bit(x[i], x[i - 1] + (d0 + k * d1)) && stessi_bit(y[i], y[i - 1] + (d1 - k * d0));
    };
    std::optional<std::int8_t> trovata;
    if (prova(precedente)) trovata = precedente;
    for (int c : {0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6}) {
      if (!trovata && prova(static_cast<std::int8_t>(c))) trovata = static_cast<std::int8_t>(c);
    }
    if (!trovata) return "metre " + std::to_string(m) + " of the plan of the line follows from no curve class";
    classe[i] = *trovata;
    precedente = *trovata;
  }

  // Rows: a run of curved metres a..b is the row at a - 1 of length b - (a - 1). A run right
  // after another curve may start behind the plan cursor, so a row beyond the last allowed
  // position is moved back to it. A plan stopped after straight metres is brought there by a
  // row of no length.
  const std::int64_t limite = b_.ultima_posizione();
  constexpr std::int64_t piano_massimo = 1000000;
  std::string ultima;
  for (std::int64_t m = 2; m <= ultimo;) {
    const std::int8_t c = classe[static_cast<std::size_t>(m)];
    std::int64_t fine = m;
    while (fine + 1 <= ultimo && classe[static_cast<std::size_t>(fine + 1)] == c) ++fine;
    if (c == 0) {
      if (fine == ultimo && l_.fine == Fine::nella_linea) {
        ultima = riga(TipoRiga::curva, {n(fine), "0"}, parola_curva(false, 1));
        in(sotto_curve).push_back(ultima);
        note_.conta(TipoRiga::curva);
        note_.ipotesi("a curve row of no length that takes the stopped plan straight to its last metre", fine);
      }
      m = fine + 1;
      continue;
    }
    std::int64_t inizio = m - 1;
    if (inizio > limite && classe[static_cast<std::size_t>(m - 1)] != 0) {
      inizio = limite;
      note_.ipotesi("curve rows started behind the plan cursor", m - 1);
    }
    ultima = riga(TipoRiga::curva, {n(inizio), n(fine - inizio)}, parola_curva(c < 0, std::abs(c)));
    in(sotto_curve).push_back(ultima);
    note_.conta(TipoRiga::curva);
    m = fine + 1;
  }
  // A row that writes metre 1,000,000 stops the reading (the reading's end has no such
  // limit): it goes after every other row.
  const bool curva_fino_al_milione = ultimo == piano_massimo && classe[static_cast<std::size_t>(ultimo)] != 0;
  if (curva_fino_al_milione && l_.fine == Fine::completa) {
    l_.fine = Fine::nella_linea;
    l_.perche_fine = "the reading of the line description stopped at the curve row that takes the plan of the line "
                     "to metre 1,000,000: no train row was read";
  }
  if (l_.fine == Fine::nella_linea && ultimo == piano_massimo && !in(sotto_curve).empty()) {
    in(sotto_curve).pop_back();
    ultima_curva_ = ultima;
    note_.ipotesi("the curve row that takes the plan to metre 1,000,000 stops the reading: written last", ultimo);
  }
  return std::nullopt;
}

// --- profiles ---------------------------------------------------------------------------------

void RicostruzioneLinea::pendenze(bool completa) {
  const auto righe = righe_profilo(b_, &Cella::pendenza, completa);
  if (!profilo_uguale(b_, &Cella::pendenza, completa, righe)) note_.limite("gradient bytes no gradient rows give");
  for (const RigaProfilo& r : righe) {
    aggiungi(sotto_pendenze, riga(TipoRiga::pendenza, {n(r.posizione), n(pendenza_di(r.byte))}), TipoRiga::pendenza);
  }
}

void RicostruzioneLinea::montagne() { righe_montagne(b_, note_, in(sotto_montagne)); }

// --- boards and signs ---------------------------------------------------------------------------

// Speed-indicator boards (kind 6). A station stop cell written over a board keeps the board's
// values 2 to 4: a board row there gives them back (its first values, written over, as 0).
void RicostruzioneLinea::indicatori() {
  // A second-set speed of 0 is left empty, as the exported descriptions leave it.
  auto seconda = [](std::int64_t v) { return v == 0 ? std::string() : n(v); };
  for (std::int64_t i = 0; i <= b_.ultima_cella; ++i) {
    Cella x = b_.c(i);
    const bool sotto_fermata = x.tipo == tipo_cella::fermata && x.tempo_segnale == 0 &&
                               (x.valore2 != 0 || x.valore3 != 0 || x.valore4 != 0) &&
                               !fermata_su_rallentamento(b_, i) && b_.segnali_sotto_fermate.count(i) == 0;
    if (x.tipo != tipo_cella::indicatore_v_max && !sotto_fermata) continue;
    if (sotto_fermata) {
      x.valore1 = 0;
      note_.ipotesi("boards under station stop cells, from the values the stop left there", metro_punto(i));
    }
    const Indicatore v = indicatore_di(x);
    aggiungi(sotto_cartelli,
             riga(TipoRiga::indicatori, {n(metro_punto(i)), n(v.vas), n(v.vbs), n(v.vcs), n(v.strisces), seconda(v.vad),
                                         seconda(v.vbd), seconda(v.vcd), n(v.strisced)}),
             TipoRiga::indicatori);
    celle_prese_.insert(i);
  }
}

// Signs (kind 14): their texts stand in the entries from 80 down, taken in the order the rows
// were read. A sign whose cell a station stop cell took keeps only its text: its row goes to a
// stop cell no other line feature holds. An 81st sign has no entry: its cell holds 0 and its
// row stopped the reading.
void RicostruzioneLinea::cartelli() {
  std::map<std::int64_t, std::int64_t> cella_di;  // entry -> cell
  std::optional<std::int64_t> ottantunesimo;
  for (std::int64_t i = 0; i <= b_.ultima_cella; ++i) {
    if (b_.c(i).tipo != tipo_cella::cartello) continue;
    const std::int64_t voce = b_.c(i).valore1;
    if (voce == 0) {
      ottantunesimo = i;
    } else {
      cella_di[voce] = i;
    }
    celle_prese_.insert(i);
  }
  std::vector<std::int64_t> sotto_fermate;
  for (std::int64_t i = 0; i <= b_.ultima_cella; ++i) {
    const Cella& x = b_.c(i);
    if (x.tipo == tipo_cella::fermata && x.valore2 == 0 && x.valore3 == 0 && x.valore4 == 0 && x.tempo_segnale == 0 &&
        celle_prese_.count(i) == 0 && b_.segnali_sotto_fermate.count(i) == 0) {
      sotto_fermate.push_back(i);
    }
  }
  auto scrivi = [&](std::int64_t i, const std::string& testo) {
    auto campo = campo_testo(testo);
    if (!campo) {
      note_.limite("sign texts no field can carry");
      campo = testo;
    }
    aggiungi(sotto_indicazioni, riga(TipoRiga::cartello, {n(metro_punto(i)), *campo}), TipoRiga::cartello);
  };
  std::size_t prossima = 0;
  for (std::int64_t voce = prima_voce_cartello; voce >= b_.primo_cartello; --voce) {
    const std::string& testo = b_.voci[static_cast<std::size_t>(voce)].nome;
    auto it = cella_di.find(voce);
    if (it != cella_di.end()) {
      scrivi(it->second, testo);
    } else if (prossima < sotto_fermate.size()) {
      note_.ipotesi("signs whose cell a station stop cell took, written in that cell", metro_punto(sotto_fermate[prossima]));
      scrivi(sotto_fermate[prossima++], testo);
    } else {
      note_.limite("sign texts with no cell and no stop cell to stand under");
    }
  }
  for (const auto& [voce, i] : cella_di) {
    if (voce < b_.primo_cartello || voce > prima_voce_cartello) note_.limite("sign cells that name no sign entry");
  }
  if (ottantunesimo) {
    ottantunesimo_ = true;
    scrivi(*ottantunesimo, "");
    note_.ipotesi("the 81st sign, which stops the reading: written last, its text lost", metro_punto(*ottantunesimo));
  }
}

}  // namespace

std::optional<std::string> ricostruisci_linea(const Bersaglio& b, Note& note, Linea& l) {
  return RicostruzioneLinea(b, note, l).esegui();
}

}  // namespace scenario::ricostruzione
