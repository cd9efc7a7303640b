// The train description from the files: the general rows from the header entries, the speed
// and adhesion rows from the cells' bytes, the stations from their entries (each row checked by
// storing it as the reader would), the slowdowns from their points, the signals from their
// cells with their codes from their approach marks, and the speed caps. Stations and signals
// both write approach marks, the last one written standing: their rows are ordered so that
// the marks come out as the files hold them.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>

#include "decompile/interno.h"
#include "model/archivi.h"
#include "model/celle.h"
#include "model/completamento.h"

namespace scenario::ricostruzione {
namespace {

enum Sezione : std::size_t { sotto_generale, sotto_aderenze, sotto_vel_limite, sotto_stazioni, sotto_rallentamenti, sotto_segnali, sotto_codici, sezioni };

// How storing a row left the reading.
enum class Dopo : std::uint8_t {
  continua,   // the next row is read
  fine_file,  // a row beyond the route: the reading ends as at the end of the file
  ferma,      // a hard stop: nothing more is read or completed
};

// A field that cannot be read as a number: the reading stops there.
constexpr std::string_view illeggibile = "x";

// Something that writes approach marks: a station or a signal, with the cells it marks.
struct Scrittore {
  bool stazione = false;
  std::int64_t chi = 0;  // the station's entry, or the signal's cell
  std::vector<std::pair<std::int64_t, std::int64_t>> marche;  // cell, step
  std::string testo;     // the row
  bool ultimo = false;   // its row stops the reading: written last of all
  std::optional<std::int32_t> sotto;  // a signal a station stop took: that station's entry
};

class RicostruzioneTreno {
 public:
  RicostruzioneTreno(const Bersaglio& b, bool letta, Note& note, Treno& t)
      : b_(b), letta_(letta), note_(note), t_(t) {
    t_.scritto.sezioni.assign(sezioni, {});
  }
  void esegui();

 private:
  std::vector<std::string>& in(Sezione s) { return t_.scritto.sezioni[s]; }
  void aggiungi(Sezione s, std::string r, TipoRiga t) {
    in(s).push_back(std::move(r));
    note_.conta(t);
  }

  void generale_treno();
  void profilo(std::uint8_t Cella::*campo, TipoRiga tipo, Sezione s, bool completa);
  struct Simulata {
    Dopo dopo = Dopo::continua;
    bool uguale = false;
    std::vector<std::pair<std::int64_t, std::int64_t>> marche;
  };
  Simulata simula(Modello& prova, std::int32_t k, const std::vector<std::int64_t>& valori, std::size_t letti,
                  const std::string& nome) const;
  void stazioni(std::vector<Scrittore>& scrittori);
  void segnali(std::vector<Scrittore>& scrittori);
  void ordina(std::vector<Scrittore>& scrittori);
  std::string riga_segnale(std::int64_t i, std::optional<std::int64_t> codice);
  void rallentamenti();
  void abbattimenti();

  const Bersaglio& b_;
  bool letta_;
  Note& note_;
  Treno& t_;
  // Stations whose stop cell took a slowdown's pre-warning step: their rows come after the
  // slowdown rows (a step is stored only on a free cell; a stop is written over anything).
  std::set<std::int64_t> stazioni_dopo_rallentamenti_;
};

void RicostruzioneTreno::esegui() {
  generale_treno();
  std::vector<Scrittore> scrittori;
  stazioni(scrittori);
  segnali(scrittori);
  rallentamenti();  // before the order of the stations, which may have to follow them
  ordina(scrittori);
  const bool completa = letta_ && t_.fine != Fine::nel_treno;
  profilo(&Cella::aderenza, TipoRiga::aderenza, sotto_aderenze, completa);
  profilo(&Cella::velocita, TipoRiga::velocita, sotto_vel_limite, completa);
  abbattimenti();
}

void RicostruzioneTreno::generale_treno() {
  const Voce& g = b_.voci[voce_generale];
  const Voce& t = b_.voci[voce_testata_treno];
  aggiungi(sotto_generale, riga(TipoRiga::vetture, {n(g.posizione_m)}), TipoRiga::vetture);
  aggiungi(sotto_generale, riga(TipoRiga::massa_frenata, {n(g.inizio_zona)}), TipoRiga::massa_frenata);
  aggiungi(sotto_generale, riga(TipoRiga::sabbia, {n(t.parametro_1)}), TipoRiga::sabbia);
  aggiungi(sotto_generale, riga(TipoRiga::orologio, {n(t.parametro_3), n(t.parametro_4), n(t.parametro_5)}),
           TipoRiga::orologio);
}

void RicostruzioneTreno::profilo(std::uint8_t Cella::*campo, TipoRiga tipo, Sezione s, bool completa) {
  const auto righe = righe_profilo(b_, campo, completa);
  if (!profilo_uguale(b_, campo, completa, righe)) {
    note_.limite(tipo == TipoRiga::velocita ? "speed bytes no speed rows give" : "adhesion bytes no adhesion rows give");
  }
  for (const RigaProfilo& r : righe) {
    const std::int64_t valore = tipo == TipoRiga::velocita ? velocita_di(r.byte) : std::int64_t{r.byte};
    // The exported description writes the first speed row's position in fewer columns.
    const std::string_view forma = tipo == TipoRiga::velocita && r.posizione == 0 && &r == &righe.front() ? ",%4,%6" : "";
    aggiungi(s, riga(tipo, {n(r.posizione), n(valore)}, {}, forma), tipo);
  }
}

// --- stations -----------------------------------------------------------------------------------

// A station row stored as the reader stores it into entry k of `prova`: its first `letti`
// fields (the one after them cannot be read), each checked as it is read, then the zone, the
// marks and the stop cell. `uguale` when the entry comes out as the file's.
RicostruzioneTreno::Simulata RicostruzioneTreno::simula(Modello& prova, std::int32_t k,
                                                        const std::vector<std::int64_t>& v, std::size_t letti,
                                                        const std::string& nome) const {
  Simulata r;
  Voce& s = prova.voci[static_cast<std::size_t>(k)];
  s = Voce{};
  auto finisce = [&](Dopo d) {
    r.dopo = d;
    r.uguale = uguali(s, b_.voci[static_cast<std::size_t>(k)]);
    return r;
  };
  if (letti < 1) return finisce(Dopo::ferma);
  s.posizione_m = static_cast<std::int32_t>(v[0]);
  if (fuori_percorso(prova, v[0], margine_stazione)) return finisce(Dopo::fine_file);
  if (v[0] % metri_cella != 0 || letti < 2) return finisce(Dopo::ferma);
  s.tipo = static_cast<std::uint8_t>(v[1]);
  // A zone length beyond 32 bits cannot be read.
  if (letti < 3 || v[2] < INT32_MIN || v[2] > INT32_MAX || v[2] % multiplo_zona != 0) return finisce(Dopo::ferma);
  std::uint8_t* byte[] = {&s.classe, &s.opzione_4, &s.opzione_3};
  std::int16_t* parola[] = {&s.parametro_1, &s.parametro_2};
  std::int16_t* parola2[] = {&s.parametro_3, &s.parametro_4, &s.parametro_5};
  std::size_t f = 3;
  for (auto* p : byte) {
    if (letti <= f) return finisce(Dopo::ferma);
    *p = static_cast<std::uint8_t>(v[f++]);
  }
  for (auto* p : parola) {
    if (letti <= f) return finisce(Dopo::ferma);
    *p = static_cast<std::int16_t>(v[f++]);
  }
  if (letti <= f) return finisce(Dopo::ferma);
  s.opzione_1 = static_cast<std::uint8_t>(v[f++]);
  for (auto* p : parola2) {
    if (letti <= f) return finisce(Dopo::ferma);
    *p = static_cast<std::int16_t>(v[f++]);
  }
  if (letti <= f) return finisce(Dopo::ferma);
  s.opzione_2 = static_cast<std::uint8_t>(v[f++]);
  if (letti < 16) return finisce(Dopo::ferma);
  const std::int64_t orario = (v[13] * 60 + v[14]) * 60 + v[15];
  if (orario < INT32_MIN || orario > INT32_MAX) return finisce(Dopo::ferma);
  s.orario = static_cast<std::int32_t>(orario);
  if (letti < 17) return finisce(Dopo::ferma);
  s.nome = nome;
  // The cells the store may mark, cleared first so that what it writes shows.
  std::vector<std::pair<std::int64_t, std::int64_t>> possibili;
  const ZonaStazione z = zona_stazione(s.tipo, s.posizione_m, v[2], s.opzione_3);
  for (std::int64_t passo = 1; passo <= marche_stazione; ++passo) {
    const std::int64_t c = cella_marca_stazione(z.fine, passo);
    if (Cella* x = cella(prova, c)) {
      x->preavviso = 0;
      possibili.emplace_back(c, passo);
    }
  }
  const Esito e = memo_stazione(prova, k, static_cast<std::int32_t>(v[2]));
  for (const auto& [c, passo] : possibili) {
    if (prova.celle[static_cast<std::size_t>(c)].preavviso != 0) r.marche.emplace_back(c, passo);
  }
  if (!e.ok()) return finisce(Dopo::ferma);
  // After storing it the reader stops when the next station would reach the sign entries.
  return finisce(k + 1 >= b_.primo_cartello - 1 ? Dopo::ferma : Dopo::continua);
}

// Stations 1 .. K. Each row is the entry's fields, its zone length found from the zone and the
// type, the fields the store clears written as 0 (or, for the first station's option 3, as the
// zone's end shows it was). The last station may instead be a row the reading stopped in: its
// zone beyond 32 bits, or its fields stored up to one that could not be read.
void RicostruzioneTreno::stazioni(std::vector<Scrittore>& scrittori) {
  Modello prova;
  prova.ultima_cella = b_.ultima_cella;
  prova.celle.assign(b_.celle.size(), Cella{});
  for (std::int32_t k = 1; k <= b_.stazioni; ++k) {
    const Voce& s = b_.voci[static_cast<std::size_t>(k)];
    const std::int64_t p = s.posizione_m;
    const bool corta_o_doppia = s.tipo >= stazione_tipo_corto_da && s.tipo <= stazione_tipo_doppio_a;
    std::int64_t lunghezza = corta_o_doppia ? p - s.inizio_zona : 2 * (p - s.inizio_zona);
    std::int64_t opzione_3 = s.opzione_3;
    if (corta_o_doppia) {
      note_.ipotesi("station option 3 (cleared for types 5 to 8), written as 0", p);
    } else if (k == 1) {
      const bool allungata = std::int64_t{s.fine_zona} - p - lunghezza / 2 == 50;
      opzione_3 = allungata ? 1 : 0;
      note_.ipotesi(allungata ? "first station's option 3 (cleared; its zone end shows it was set), written as 1"
                              : "first station's option 3 (cleared), written as 0",
                    p);
    }
    if (lunghezza < 600 || k == 1) {
      note_.ipotesi("station option 4 (cleared for zones under 600 m and the first station), written as 0", p);
    }
    const std::int64_t orario = s.orario;
    std::vector<std::int64_t> v = {p,          s.tipo,        lunghezza,     s.classe,      s.opzione_4,   opzione_3,
                                   s.parametro_1, s.parametro_2, s.opzione_1, s.parametro_3, s.parametro_4, s.parametro_5,
                                   s.opzione_2, orario / 3600, orario % 3600 / 60, orario % 60};
    auto nome = campo_testo(s.nome);
    if (!nome) {
      note_.limite("station names no field can carry");
      nome = s.nome;
    }
    Simulata r = simula(prova, k, v, 17, s.nome);
    std::size_t letti = 17;
    if (!r.uguale && k == b_.stazioni) {
      // A zone that does not fit 32 bits stops the store part-way.
      for (std::int64_t l : {std::int64_t{2147483600}, std::int64_t{-2147483600}}) {
        std::vector<std::int64_t> w = v;
        w[2] = l;
        if (Simulata q = simula(prova, k, w, 17, s.nome); q.uguale) {
          v = w;
          r = q;
          break;
        }
      }
      // Fields stored up to one that could not be read (the zone never computed: its length
      // any multiple of 100).
      std::vector<std::int64_t> w = v;
      w[2] = 0;
      w[5] = s.opzione_3;
      for (std::size_t l = 1; l < 16 && !r.uguale; ++l) {
        if (Simulata q = simula(prova, k, w, l, s.nome); q.uguale) {
          r = q;
          v = w;
          letti = l;
          note_.ipotesi("the station row the reading stopped in, its fields up to the one that could not be read", p);
        }
      }
    }
    if (!r.uguale || (r.dopo != Dopo::continua && k < b_.stazioni)) note_.limite("station entries no row gives");
    prova.voci[static_cast<std::size_t>(k)] = s;
    std::vector<std::string> campi;
    for (std::size_t i = 0; i < v.size(); ++i) campi.push_back(i < letti ? n(v[i]) : i == letti ? std::string(illeggibile) : "");
    campi.push_back(letti == 17 ? *nome : "");
    Scrittore w;
    w.stazione = true;
    w.chi = k;
    w.marche = r.marche;
    w.testo = riga(TipoRiga::stazione, campi);
    w.ultimo = r.dopo != Dopo::continua;
    if (w.ultimo) {
      t_.fine = r.dopo == Dopo::ferma ? Fine::nel_treno : Fine::completa;
      t_.perche_fine = "the reading of the train description stopped at the row of station " + std::to_string(k);
    }
    note_.conta(TipoRiga::stazione);
    scrittori.push_back(std::move(w));
  }
}

// --- signals --------------------------------------------------------------------------------------

// Signals (kind 1): values packed as s × 10 + d, the fourth as rapp × 10 + code, the code
// 3 × sx + dx that the approach marks 2, 4, 6 and 8 cells before carry whole. A signal in one
// of the first 8 cells has a mark before cell 0: its row stops the reading once the marks
// before that one are written.
void RicostruzioneTreno::segnali(std::vector<Scrittore>& scrittori) {
  for (std::int64_t i = 0; i <= b_.ultima_cella; ++i) {
    const bool sotto = b_.segnali_sotto_fermate.count(i) != 0;
    if (b_.c(i).tipo != tipo_cella::segnale && !sotto) continue;
    Scrittore w;
    w.chi = i;
    if (sotto) w.sotto = fermata_in(b_, i);
    for (std::int64_t passo = 1; passo <= marche_segnale; ++passo) {
      const std::int64_t c = cella_marca_segnale(i, passo);
      if (c < 0) {
        w.ultimo = true;
        break;
      }
      w.marche.emplace_back(c, passo);
    }
    if (w.ultimo) {
      if (std::any_of(scrittori.begin(), scrittori.end(), [](const Scrittore& x) { return x.ultimo; })) {
        note_.limite("two rows that each stop the reading");
      }
      t_.fine = Fine::nel_treno;
      t_.perche_fine = "the reading of the train description stopped at a signal whose approach marks reach before "
                       "the first cell";
    }
    scrittori.push_back(std::move(w));
  }
}

// The signal row of cell i, with its code from its marks when they tell it.
std::string RicostruzioneTreno::riga_segnale(std::int64_t i, std::optional<std::int64_t> codice) {
  Cella s = b_.c(i);
  const std::int64_t p = metro_punto(i);
  if (s.tipo == tipo_cella::fermata) {
    // A signal a station stop took: its first value is the station's now.
    s.valore1 = 0;
    note_.ipotesi("signals a station stop cell was written over, told by their approach marks (their s1 and d1 lost, "
                  "written as 0), the station row after them",
                  p);
  }
  const Segnale v = segnale_di(s);
  const std::int64_t c = codice.value_or(codice_segnale(v.sx, v.dx));
  const CodiciSegnale g = codici_del_codice(c, s.tempo_segnale != 0);
  const auto rapp = rapp_del_codice(s.valore4, c);
  if (!rapp) note_.limite("signals whose approach marks and fourth value tell no one code");
  if (codice && c != codice_segnale(v.sx, v.dx)) {
    note_.ipotesi("signals whose code 3 x sx + dx carried into rapp, written with the code their marks tell", p);
  }
  std::int64_t tempo = s.tempo_segnale;
  if (tempo >= 1 && tempo <= 100) {
    tempo += 256;  // the store raises 1..100 to 101; only the low byte is kept
    note_.ipotesi("signal time of 1 to 100 as stored (written as that value + 256)", p);
  }
  if (g.sx != 2) note_.ipotesi("signal time (not stored when the s group code is not 2), written as 0", p);
  note_.conta(TipoRiga::segnale);
  return riga(TipoRiga::segnale, {n(p), n(g.sx), n(v.s1), n(v.s2), n(v.s3), n(rapp.value_or(v.rapp)), n(g.dx),
                                  n(v.d1), n(v.d2), n(v.d3), n(tempo)});
}

// The order of the rows that write marks, found from the last one back: each time a row whose
// marks stand in the files wherever no row after it writes (stations in their own order, the
// furthest signal first, a row that stops the reading last of all). A signal's code is the one
// its standing marks tell. Stations that can come first go under their header; the others
// follow the signal rows they must come after.
void RicostruzioneTreno::ordina(std::vector<Scrittore>& scrittori) {
  std::vector<bool> coperta(b_.celle.size(), false), messo(scrittori.size(), false);
  std::vector<std::optional<std::int64_t>> codici(scrittori.size());
  std::vector<std::size_t> al_contrario;
  auto prova = [&](std::size_t k) {
    const Scrittore& w = scrittori[k];
    // A signal a station stop took comes before that station.
    if (w.sotto && std::none_of(al_contrario.begin(), al_contrario.end(), [&](std::size_t j) {
          return scrittori[j].stazione && scrittori[j].chi == *w.sotto;
        })) {
      return false;
    }
    std::optional<std::int64_t> codice;
    for (const auto& [c, passo] : w.marche) {
      if (coperta[static_cast<std::size_t>(c)]) continue;
      const std::uint8_t m = b_.c(c).preavviso;
      if (w.stazione) {
        if (m != marca_avvicinamento(codice_marca_stazione, passo)) return false;
        continue;
      }
      const auto qui = codice_dalla_marca(b_.c(w.chi), m, passo);
      if (!qui || (codice && *codice != *qui)) return false;
      codice = qui;
    }
    codici[k] = codice;
    return true;
  };
  auto metti = [&](std::size_t k) {
    messo[k] = true;
    for (const auto& [c, passo] : scrittori[k].marche) coperta[static_cast<std::size_t>(c)] = true;
    al_contrario.push_back(k);
  };
  for (std::size_t k = 0; k < scrittori.size(); ++k) {
    if (scrittori[k].ultimo && !messo[k]) {
      if (!prova(k)) note_.limite("approach marks no order of rows leaves");
      metti(k);
    }
  }
  while (al_contrario.size() < scrittori.size()) {
    bool trovato = false;
    for (std::size_t k = scrittori.size(); k-- > 0 && !trovato;) {
      if (!messo[k] && !scrittori[k].stazione && prova(k)) {
        metti(k);
        trovato = true;
      }
    }
    for (std::size_t k = scrittori.size(); k-- > 0 && !trovato;) {
      if (messo[k] || !scrittori[k].stazione) continue;
      if (prova(k)) {
        metti(k);
        trovato = true;
      }
      break;  // only the last station not yet placed may come next
    }
    if (!trovato) {
      note_.limite("approach marks no order of rows leaves");
      for (std::size_t k = scrittori.size(); k-- > 0;) {
        if (!messo[k]) metti(k);
      }
    }
  }
  bool prima_dei_segnali = true;
  for (auto it = al_contrario.rbegin(); it != al_contrario.rend(); ++it) {
    Scrittore& w = scrittori[*it];
    const std::string testo = w.stazione ? w.testo : riga_segnale(w.chi, codici[*it]);
    if (w.ultimo) {
      t_.scritto.ultima = testo;
      continue;
    }
    if (!w.stazione || stazioni_dopo_rallentamenti_.count(w.chi) != 0) prima_dei_segnali = false;
    if (w.stazione && !prima_dei_segnali) {
      note_.ipotesi("station rows after signal rows, so that the approach marks come out as they stand",
                    b_.voci[static_cast<std::size_t>(w.chi)].posizione_m);
    }
    in(w.stazione && prima_dei_segnali ? sotto_stazioni : sotto_segnali).push_back(testo);
  }
}

// --- slowdowns --------------------------------------------------------------------------------------

// Slowdowns: a start (kind 3) and an end (kind 2) with the same values, the warning point 24
// cells before the start (kind 4) and the four pre-warning steps (kind 5) before that. Ends go
// to starts of the same values, the nearest after first: any such pairing gives the same cells.
// A start with no end of its own wrote over it (a slowdown shorter than a cell), or its end
// lies under its warning point (a negative length), which then keeps the end's code f_tt. A
// start a station stop cell took is read from its end's values (`inizi_sotto_fermate`).
void RicostruzioneTreno::rallentamenti() {
  std::vector<std::int64_t> fini;
  for (std::int64_t i = 0; i <= b_.ultima_cella; ++i) {
    if (b_.c(i).tipo == tipo_cella::fine_rallentamento) fini.push_back(i);
  }
  std::vector<bool> usata(fini.size(), false);
  std::set<std::int64_t> gradini_presi;
  auto stessi = [](const Cella& a, const Cella& c) {
    return a.valore1 == c.valore1 && a.valore2 == c.valore2 && a.valore3 == c.valore3;
  };
  for (std::int64_t a = 0; a <= b_.ultima_cella; ++a) {
    // A start a station stop cell took: the station was read after the slowdown.
    const auto sotto = b_.inizi_sotto_fermate.find(a);
    const Cella& inizio = sotto != b_.inizi_sotto_fermate.end() ? sotto->second : b_.c(a);
    if (inizio.tipo != tipo_cella::inizio_rallentamento) continue;
    if (sotto != b_.inizi_sotto_fermate.end()) {
      const std::int32_t k = fermata_in(b_, a).value_or(0);
      stazioni_dopo_rallentamenti_.insert(k);
      note_.ipotesi("station rows after slowdown rows, their stop cells over slowdown starts",
                    b_.voci[static_cast<std::size_t>(k)].posizione_m);
    }
    std::optional<std::size_t> scelta;
    for (std::size_t j = 0; j < fini.size(); ++j) {
      if (usata[j] || !stessi(b_.c(fini[j]), inizio)) continue;
      const bool dopo = fini[j] >= a;
      if (!scelta || (dopo && fini[*scelta] < a) ||
          (dopo == (fini[*scelta] >= a) && std::abs(fini[j] - a) < std::abs(fini[*scelta] - a))) {
        scelta = j;
      }
    }
    std::int64_t x = (a - 1) * metri_cella;
    // Cell 31 is the one start that may or may not have its warning point: 1500 m has none,
    // 1501 m to 1524 m have it in cell 7.
    const std::int64_t avviso = a - distanza_avviso / metri_cella;
    const bool ha_avviso = avviso >= 0 && b_.c(avviso).tipo == tipo_cella::avviso_rallentamento &&
                           b_.c(avviso).valore1 == inizio.valore1 && b_.c(avviso).valore2 == inizio.valore2;
    if (a == 31 && ha_avviso) x = 1510;
    std::int64_t e = a;
    if (scelta) {
      usata[*scelta] = true;
      e = fini[*scelta];
    } else if (ha_avviso && con_avviso(x) && inizio.valore3 != 0 && b_.c(avviso).valore3 == inizio.valore3) {
      e = avviso;
    }
    // The steps stand in the cells before round((x - 1200) / 50): right before the warning
    // point, or, for an x halfway between two metres of 50 (x = 50 a - 75, a even), one cell
    // further back.
    // A station's stop cell may stand over a step the slowdown wrote before the station's row
    // was read; at least one step must stand.
    auto gradini_da = [&](std::int64_t primo, bool& in_d_v) {
      bool ci_sono = con_avviso(x) && primo - gradini_preavviso + 1 >= 0;
      in_d_v = ci_sono;
      bool uno = false;
      std::vector<std::int64_t> fermate;
      for (std::int64_t j = 0; ci_sono && j < gradini_preavviso; ++j) {
        const Cella& g = b_.c(primo - j);
        ci_sono = gradini_presi.count(primo - j) == 0;
        if (const auto k = fermata_in(b_, primo - j)) {
          fermate.push_back(*k);
          continue;
        }
        ci_sono = ci_sono && g.tipo == tipo_cella::preavviso_rallentamento && g.valore1 == j + 1;
        in_d_v = in_d_v && g.valore2 == j + 1;
        uno = true;
      }
      ci_sono = ci_sono && uno;
      if (ci_sono) {
        for (std::int64_t j = 0; j < gradini_preavviso; ++j) gradini_presi.insert(primo - j);
        for (const std::int64_t k : fermate) {
          stazioni_dopo_rallentamenti_.insert(k);
          note_.ipotesi("station rows after slowdown rows, their stop cells over pre-warning steps or warning points",
                        b_.voci[static_cast<std::size_t>(k)].posizione_m);
        }
      }
      return ci_sono;
    };
    // A warning point under a station's stop cell: the station was read after the slowdown.
    const auto fermata_sull_avviso = con_avviso(x) ? fermata_in(b_, avviso) : std::nullopt;
    if (fermata_sull_avviso) {
      stazioni_dopo_rallentamenti_.insert(*fermata_sull_avviso);
      note_.ipotesi("station rows after slowdown rows, their stop cells over pre-warning steps or warning points",
                    b_.voci[static_cast<std::size_t>(*fermata_sull_avviso)].posizione_m);
    }
    const bool avviso_scritto = ha_avviso || fermata_sull_avviso;
    bool passo_in_d_v = false;
    bool gradini = avviso_scritto && gradini_da(avviso - 1, passo_in_d_v);
    if (avviso_scritto && !gradini && a % 2 == 0 && gradini_da(avviso - 2, passo_in_d_v)) {
      gradini = true;
      x = a * metri_cella - 75;
      note_.ipotesi("slowdowns whose pre-warning steps stand one cell further back: at 25 m past a multiple of 50", x);
    }
    if (!con_avviso(x)) note_.ipotesi("slowdown pre-warning flag (ignored at or before 1500 m), written as 0", x);
    const PuntoRallentamento r = rallentamento_di(inizio);
    // A step value whose low 16 bits are 0 leaves the start's value 2 as it was but still
    // writes the steps' numbers there.
    const std::int64_t d_v = r.d_v != 0 ? r.d_v : gradini && passo_in_d_v ? 65536 : 0;
    aggiungi(sotto_rallentamenti,
             riga(TipoRiga::rallentamento, {n(x), n(r.v), n((e - 1) * metri_cella - x), n(r.f_tt), n(gradini ? 1 : 0),
                                            n(d_v)}),
             TipoRiga::rallentamento);
  }
  if (std::find(usata.begin(), usata.end(), false) != usata.end()) note_.limite("slowdown ends with no start");
}

// --- speed caps -------------------------------------------------------------------------------------

// Speed-cap points (kinds 12 and 13). Points of value 180 may be the completion pass's own;
// which of them need a row is settled by compiling (decompila.cpp).
void RicostruzioneTreno::abbattimenti() {
  for (std::int64_t i = 0; i <= b_.ultima_cella; ++i) {
    const Cella& x = b_.c(i);
    const bool punto = x.tipo == tipo_cella::abbattimento && x.valore1 == valore_punto;
    if (punto) {
      t_.punti_del_passo.push_back(i);
      continue;
    }
    if (x.tipo != tipo_cella::abbattimento && x.tipo != tipo_cella::abbattimento_senza_velocita) continue;
    // A speed above 0 whose low 16 bits are the stored value.
    std::int64_t v = 0;
    if (x.tipo == tipo_cella::abbattimento) v = x.valore1 > 0 ? x.valore1 : std::int64_t{x.valore1} + 65536;
    if (i * metri_cella > b_.ultima_posizione()) note_.limite("speed-cap points past the last position a row may have");
    t_.abbattimenti.emplace_back(i, riga(TipoRiga::abbattimento, {n(i * metri_cella), n(v)}));
    note_.conta(TipoRiga::abbattimento);
  }
}

}  // namespace

void ricostruisci_treno(const Bersaglio& b, bool letta, Note& note, Treno& t) {
  RicostruzioneTreno(b, letta, note, t).esegui();
}

std::string testo_treno(const Treno& t, const std::set<std::int64_t>& espliciti) {
  std::vector<std::pair<std::int64_t, std::string>> righe = t.abbattimenti;
  for (std::int64_t i : espliciti) {
    righe.emplace_back(i, riga(TipoRiga::abbattimento, {n(i * metri_cella), n(valore_punto)}));
  }
  std::stable_sort(righe.begin(), righe.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
  Scritto s = t.scritto;
  for (auto& [cella, r] : righe) s.sezioni[sotto_codici].push_back(std::move(r));
  return testo(true, s);
}

}  // namespace scenario::ricostruzione
