// Two seeded generators of scenario descriptions, for the tests, the benchmarks and the
// fuzzer's seed corpus.
//
// `GeneratoreScenari` writes valid scenarios: curves of every class and side (some starting
// behind the plan cursor), gradients, hill sections of every type with and without filler
// marks, boards, signs, signals, stations of every kind, slowdowns that make the completion
// pass place its points, speed-cap points (some where the pass would put one), chainage
// restarts. Every feature goes to a cell that is free when its row is read, so the
// descriptions compile without an error code.
//
// `GeneratoreIntero` writes what `percorso compile --force` takes, over the whole ranges: each
// value field drawn from the width the table of row kinds gives it (its ends, the edges of its
// stated range, zero, anywhere in it), so values wrap and packed fields mix; features that
// overlap (hill sections, approach marks, stop cells over other features) or clash (a row
// refused on a taken cell); chainage rows in every order and with every tie; odd route,
// train, sign and station names; and now and then a row that stops the reading (a field that
// cannot be read, a length or repetition row refused, an 81st sign or hill section, a curve
// to metre 1,000,000). The round trip of decompile runs on it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "reader/tipi_riga.h"

namespace scenario::prova {

struct ScenarioGenerato {
  std::string nome_percorso;
  std::string nome_treno;
  std::string linea;  // line description, CR LF
  std::string treno;  // train description, CR LF
};

class GeneratoreScenari {
 public:
  explicit GeneratoreScenari(std::uint64_t seme) : caso_(seme) {}

  // The line length in metres is drawn from minima .. massima (at least 12000, at most 1000000).
  ScenarioGenerato genera(std::int64_t minima = 12000, std::int64_t massima = 60000) {
    ScenarioGenerato s;
    s.nome_percorso = nome({"Valdora", "Monte Arsa", "Lago-Tessera", "Pian", "Rivalba Alta"});
    s.nome_treno = nome({"Tarvo", "R 2231", "Merci", "IC-7", "Espresso Notte"});
    minima = std::clamp<std::int64_t>(minima, 12000, 1000000);
    lunghezza_ = multiplo(minima, std::clamp<std::int64_t>(massima, minima, 1000000), 50);
    ultima_ = (lunghezza_ + 7000) / 50;  // a multiple of 50 plus 7000: exact
    occupata_.assign(static_cast<std::size_t>(ultima_ + 1), false);
    occupata_[0] = occupata_[1] = true;  // cell 1 is the header
    stazioni();
    s.linea = linea();
    s.treno = treno();
    return s;
  }

 private:
  std::int64_t intero(std::int64_t a, std::int64_t b) {  // a..b inclusive
    return a + static_cast<std::int64_t>(caso_() % static_cast<std::uint64_t>(b - a + 1));
  }
  std::int64_t multiplo(std::int64_t a, std::int64_t b, std::int64_t passo) { return intero(a / passo, b / passo) * passo; }
  bool moneta(int percento) { return intero(1, 100) <= percento; }
  std::string nome(std::initializer_list<const char*> nomi) {
    return *(nomi.begin() + intero(0, static_cast<std::int64_t>(nomi.size()) - 1));
  }
  static std::string n(std::int64_t v) { return std::to_string(v); }
  // A row as the exported descriptions lay it out, from the table of row kinds, with CR LF.
  static std::string riga(TipoRiga t, const std::vector<std::string>& valori, std::string chiave = {}) {
    const DescrizioneRiga& r = tipo_riga(t);
    if (chiave.empty()) chiave = r.scritta;
    return scrivi_riga(r, chiave, valori) + "\r\n";
  }
  bool libera(std::int64_t c) const {
    return c >= 2 && c <= ultima_ - 2 && !occupata_[static_cast<std::size_t>(c)];
  }
  void occupa(std::int64_t c) { occupata_[static_cast<std::size_t>(c)] = true; }
  // Positions in metres whose cell round(p / 50 + offset) is free, in increasing order.
  std::vector<std::int64_t> posizioni(int quante, std::int64_t offset, std::int64_t da, std::int64_t a) {
    std::vector<std::int64_t> p;
    for (int i = 0; i < quante * 4 && static_cast<int>(p.size()) < quante; ++i) {
      const std::int64_t x = multiplo(da, a, 50);
      if (libera(x / 50 + offset)) {
        occupa(x / 50 + offset);
        p.push_back(x);
      }
    }
    std::sort(p.begin(), p.end());
    return p;
  }

  // Stations first: their stop cells are written over anything, so nothing else may stand there.
  void stazioni() {
    static constexpr int tipi[] = {2, 4, 5, 6, 7, 8, 12, 24, 28, 30};
    std::int64_t fine_precedente = -100000;
    std::int64_t p = multiplo(0, 1500, 50);
    const int quante = static_cast<int>(intero(1, 12));
    for (int k = 1; k <= quante; ++k) {
      const int tipo = tipi[intero(0, 9)];
      const std::int64_t zona = multiplo(100, 1200, 100);
      const bool allunga = moneta(30);
      std::int64_t inizio = 0, fine = 0;
      for (int prova = 0; prova < 20; ++prova) {
        if (tipo == 5 || tipo == 6) {
          inizio = p - zona;
          fine = p + 150;
        } else if (tipo == 7 || tipo == 8) {
          inizio = p - zona;
          fine = p + zona;
        } else {
          inizio = p - zona / 2;
          fine = p + zona / 2 + (allunga ? 50 : 0);
        }
        if (inizio - 350 >= fine_precedente && fine > 100 && libera(fine / 50 - 1)) break;
        p += 250;
      }
      if (p + 800 > 50 * (ultima_ - 2) || fine / 50 - 1 > ultima_ - 4) break;
      if (tipo < 25) {
        if (!libera(fine / 50 - 1)) break;
        occupa(fine / 50 - 1);
      }
      fine_precedente = fine;
      righe_stazioni_.push_back(riga(
          TipoRiga::stazione,
          {n(p), n(tipo), n(zona), n(intero(0, 3)), n(intero(0, 2)), n(allunga ? intero(1, 3) : 0), n(intero(-3, 9)),
           n(intero(0, 2)), n(intero(0, 1)), n(intero(0, 4)), n(intero(0, 1)), n(intero(0, 1)), n(intero(0, 1)),
           n(intero(0, 23)), n(intero(0, 59)), n(intero(0, 59)),
           nome({"Rivalba", "Pieve Rosa", "\" Colle, Sarno \"", "San Liberio", "Fontanile", "Casterno"})}));
      p = fine + multiplo(1000, 9000, 50);
    }
  }

  std::string linea() {
    std::string t = "[generale]\r\n" + riga(TipoRiga::lunghezza, {n(lunghezza_)});
    // Chainage: restarts at increasing first values, some of them flagged 1 (b gains 100 once
    // ordered), some entries not in use; now and then all first values 0 and b deciding.
    const bool somma_zero = moneta(15);
    for (TipoRiga tipo : {TipoRiga::progressiva_uno, TipoRiga::progressiva_due, TipoRiga::progressiva_tre}) {
      const bool in_uso = moneta(70);
      const std::int64_t a = somma_zero || !in_uso ? 0 : multiplo(0, lunghezza_, 50);
      const std::int64_t b = in_uso ? multiplo(-200000, 200000, 50) : 0;
      t += riga(tipo, {n(a), n(b), n(in_uso && moneta(40) ? 1 : 0)});
    }
    for (TipoRiga tipo : {TipoRiga::sfondo_uno, TipoRiga::sfondo_due, TipoRiga::sfondo_tre}) {
      t += riga(tipo, {n(intero(0, 3))});
    }
    const std::int64_t ripetizione_fine = moneta(20) ? 0 : multiplo(lunghezza_ / 2, lunghezza_, 50);
    t += riga(TipoRiga::ripetizione, {n(multiplo(0, 5000, 50)), n(ripetizione_fine)},
              parola_ripetizione(moneta(50) ? 4 : 9));

    t += "[curve]\r\n";
    std::int64_t fine = 0;
    for (std::int64_t p = intero(1, 2000); p < lunghezza_ - 2000; p = fine + intero(0, 3000)) {
      std::int64_t inizio = p;
      // Now and then a curve starts behind the plan cursor: it turns from the cursor on.
      if (fine > 200 && moneta(15)) inizio = fine - intero(1, 150);
      const std::int64_t lunghezza = intero(1, 1500);
      t += riga(TipoRiga::curva, {n(inizio), n(lunghezza)}, parola_curva(moneta(50), static_cast<int>(intero(1, 6))));
      fine = std::max(fine, inizio + lunghezza);
    }

    t += "[pendenze]\r\n";
    std::int64_t g = 0;
    for (std::int64_t p = moneta(80) ? 0 : multiplo(50, 2000, 50); p < lunghezza_; p += multiplo(50, 3000, 50)) {
      if (moneta(80)) g = intero(-30, 30);
      t += riga(TipoRiga::pendenza, {n(p), n(g)});
    }

    t += "[montagne]\r\n";
    std::int64_t fine_m = 0;
    int montagne = 0;
    for (std::int64_t p = multiplo(500, 5000, 50); p < lunghezza_ - 3000 && montagne < 60; ++montagne) {
      const std::int64_t lunghezza = multiplo(50, 2500, 50);
      std::int64_t tipo = intero(1, 10);
      if (moneta(50)) tipo += 10;
      if (moneta(10)) tipo = 13;  // type 3 with marks, so that runs of type 3 meet
      t += riga(TipoRiga::montagna, {n(p), n(p + lunghezza), n(tipo)});
      fine_m = p + lunghezza;
      // A quarter start right at the end or within 150 m: they become type 3.
      p = fine_m + (moneta(25) ? multiplo(0, 150, 50) : multiplo(200, 4000, 50));
    }

    t += "[cartelli]\r\n";
    for (std::int64_t p : posizioni(static_cast<int>(intero(0, 25)), 1, 100, lunghezza_ - 200)) {
      const std::int64_t va = multiplo(30, 180, 5), vb = va + multiplo(0, 20, 5), vc = vb + multiplo(0, 20, 5);
      const bool seconda = moneta(20);
      auto seconda_velocita = [&] { return seconda ? n(multiplo(0, 95, 5)) : std::string(); };
      const std::string strisce = n(intero(0, 2)), sa = seconda_velocita(), sb = seconda_velocita(), sc = seconda_velocita();
      t += riga(TipoRiga::indicatori, {n(p), n(va), n(vb), n(vc), strisce, sa, sb, sc, n(intero(0, 2))});
    }

    t += "[indicazioni]\r\n";
    const auto cartelli = posizioni(static_cast<int>(intero(0, 20)), 1, 100, lunghezza_ - 200);
    std::vector<std::string> righe;
    for (std::int64_t p : cartelli) {
      righe.push_back(riga(TipoRiga::cartello,
                           {n(p), nome({"(Cippo )(  Km  )(11+000)", "(Culmine)", "\"  (Galleria), (Tormena)  \"",
                                        "(Bivio)(Ferraglio)", "(Cavalcavia)(    Km    )(   1.900  )"})}));
    }
    // Signs may stand in any order: their texts take the entries from 80 down in file order.
    if (moneta(30)) std::reverse(righe.begin(), righe.end());
    for (const auto& r : righe) t += r;
    t += "[fine]\r\n";
    return t;
  }

  std::string treno() {
    std::string t = "[generale]\r\n" + riga(TipoRiga::vetture, {n(intero(1, 20))});
    t += riga(TipoRiga::massa_frenata, {n(intero(60, 160))});
    t += riga(TipoRiga::sabbia, {n(intero(0, 300))});
    const std::string ore = n(intero(0, 23)), minuti = n(intero(0, 59)), secondi = n(intero(0, 59));
    t += riga(TipoRiga::orologio, {ore, minuti, secondi});
    t += "[aderenze]\r\n";
    for (std::int64_t p = moneta(85) ? 0 : multiplo(50, 3000, 50); p < lunghezza_; p += multiplo(50, 20000, 50)) {
      t += riga(TipoRiga::aderenza, {n(p), n(intero(40, 100))});
    }
    t += "[vel_limite]\r\n";
    for (std::int64_t p = moneta(85) ? 0 : multiplo(50, 3000, 50); p < lunghezza_; p += multiplo(50, 8000, 50)) {
      t += riga(TipoRiga::velocita, {n(p), n(intero(6, 40) * 5 + (moneta(10) ? 2 : 0))});
    }
    t += "[stazioni]\r\n";
    for (const auto& r : righe_stazioni_) t += r;

    t += "[rallentamenti]\r\n";
    std::vector<std::string> segnali;
    const int quanti = static_cast<int>(intero(0, 5));
    for (int r = 0; r < quanti; ++r) rallentamento(t, segnali);

    t += "[segnali]\r\n";
    for (std::int64_t p : posizioni(static_cast<int>(intero(0, 40)), 1, 350, lunghezza_ - 200)) segnali.push_back(segnale(p));
    std::sort(segnali.begin(), segnali.end(), [](const std::string& a, const std::string& b) {
      return std::stoll(a.substr(8)) < std::stoll(b.substr(8));
    });
    // Now and then the rows stand against line order: where marks overlap, the order shows.
    if (moneta(20)) std::reverse(segnali.begin(), segnali.end());
    for (const auto& s : segnali) t += s;

    t += "[codici]\r\n";
    const auto tetti = posizioni(static_cast<int>(intero(0, 6)), 0, 100, lunghezza_ - 200);
    for (std::int64_t p : tetti) {
      const std::int64_t v = moneta(40) ? 180 : moneta(30) ? 0 : intero(10, 300);
      t += riga(TipoRiga::abbattimento, {n(p), n(v)});
    }
    t += "[fine]\r\n\r\n";
    return t;
  }

  std::string segnale(std::int64_t p) {
    const std::int64_t sx = intero(0, 3);
    const std::int64_t dx = sx == 3 ? 0 : intero(0, 2);
    const std::int64_t tempo = moneta(50) ? 0 : intero(1, 255);
    std::vector<std::string> v{n(p), n(sx)};
    for (int i = 0; i < 3; ++i) v.push_back(n(intero(0, 9)));
    v.push_back(n(intero(0, 30)));
    v.push_back(n(dx));
    for (int i = 0; i < 3; ++i) v.push_back(n(intero(0, 9)));
    v.push_back(n(tempo));
    return riga(TipoRiga::segnale, v);
  }

  // A slowdown with its warning point and steps, often slow enough for points inside it, with
  // signals where the completion pass looks for them: behind the warning board and just after
  // the end. Skipped when its cells are not free.
  void rallentamento(std::string& t, std::vector<std::string>& segnali) {
    const bool bassa = moneta(15);
    const std::int64_t x = bassa ? multiplo(1250, 1500, 50) : multiplo(1600, lunghezza_ - 3000, 50);
    const std::int64_t l = moneta(10) ? intero(0, 20) : multiplo(100, 2500, 50);
    const std::int64_t a = x / 50 + 1, e = (x + l) / 50 + 1, w = (x - 1200) / 50 + 1;
    const bool avviso = x > 1500;
    const bool gradini = avviso && moneta(60);
    std::vector<std::int64_t> celle = {a};
    if (e != a) celle.push_back(e);
    if (avviso) celle.push_back(w);
    if (gradini) {
      for (std::int64_t j = 1; j <= 4; ++j) celle.push_back(w - j);
    }
    for (std::int64_t c : celle) {
      if (!libera(c)) return;
    }
    if (e > ultima_ - 20) return;
    for (std::int64_t c : celle) occupa(c);
    const std::int64_t v = moneta(60) ? multiplo(30, 105, 5) : multiplo(110, 160, 5);
    const std::string f_tt = n(intero(0, 3)), d_v = n(moneta(40) ? intero(1, 30) : 0);
    t += riga(TipoRiga::rallentamento, {n(x), n(v), n(l), f_tt, n(gradini ? 1 : 0), d_v});
    // Signals up to 20 cells behind the warning board, and one up to 12 cells after the end.
    if (avviso && moneta(70)) {
      const std::int64_t c = w - intero(1, 20);
      if (c >= 9 && libera(c)) {
        occupa(c);
        segnali.push_back(segnale((c - 1) * 50));
      }
    }
    if (moneta(60)) {
      const std::int64_t c = e + intero(0, 12);
      if (libera(c)) {
        occupa(c);
        segnali.push_back(segnale((c - 1) * 50));
      }
    }
  }

  std::mt19937_64 caso_;
  std::int64_t lunghezza_ = 0;
  std::int64_t ultima_ = 0;
  std::vector<bool> occupata_;
  std::vector<std::string> righe_stazioni_;
};


class GeneratoreIntero {
 public:
  explicit GeneratoreIntero(std::uint64_t seme) : caso_(seme) {}

  ScenarioGenerato genera() {
    ScenarioGenerato s;
    s.nome_percorso = scegli(nomi_);
    s.nome_treno = scegli(nomi_);
    // A third of the scenarios draw values over the whole widths; one in five stops its reading
    // at a row, of one kind.
    ampio_ = moneta(330);
    fermata_ = moneta(200) ? static_cast<Fermata>(intero(1, static_cast<std::int64_t>(Fermata::abbattimento))) : Fermata::nessuna;
    lunghezza();
    s.linea = linea();
    s.treno = treno();
    return s;
  }

 private:
  // --- values ----------------------------------------------------------------------------------

  std::int64_t intero(std::int64_t a, std::int64_t b) {  // a..b inclusive
    if (b <= a) return a;
    const auto ampiezza = static_cast<std::uint64_t>(b - a) + 1;
    return a + static_cast<std::int64_t>(caso_() % ampiezza);
  }
  std::int64_t multiplo(std::int64_t a, std::int64_t b, std::int64_t passo) {
    const std::int64_t da = a >= 0 ? (a + passo - 1) / passo : -(-a / passo);
    const std::int64_t fino = b >= 0 ? b / passo : -((-b + passo - 1) / passo);
    return intero(da, std::max(da, fino)) * passo;
  }
  bool moneta(int per_mille) { return intero(1, 1000) <= per_mille; }
  template <typename T>
  const T& scegli(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(intero(0, static_cast<std::int64_t>(v.size()) - 1))];
  }
  static std::string n(std::int64_t v) { return std::to_string(v); }

  // The rows that stop a reading, one kind per scenario.
  enum class Fermata : std::uint8_t {
    nessuna,
    lunghezza,    // a length row refused after it is stored
    ripetizione,  // a repetition row refused after it stores its ends
    generale,     // a general row with a field that cannot be read
    curva,        // a curve with no class
    cartelli,     // an 81st sign
    montagne,     // an 81st hill section, or one past the last cell
    stazione,     // a station row with a field that cannot be read, or off the grid
    segnale,      // a signal with an approach mark before cell 0
    abbattimento, // a speed-cap row with a field that cannot be read
  };

  // Field i of row kind t: a typical value from lo to hi; in a scenario of the whole widths now
  // and then anywhere in the width the table gives the field: its ends, the edges of its
  // stated range, zero and one, or any value.
  std::int64_t campo(TipoRiga t, std::size_t i, std::int64_t lo, std::int64_t hi) {
    const CampoRiga& f = tipo_riga(t).campi[i];
    const auto [a, b] = limiti_larghezza(f.larghezza);
    // Fewer wide values where one stops the reading: a board's speeds past 16 bits, a speed
    // past a byte's fifth, a station's time past 32 bits.
    const int quota = t == TipoRiga::indicatori ? 3 : t == TipoRiga::velocita || t == TipoRiga::stazione ? 15 : 100;
    if (!ampio_ || !moneta(quota)) return intero(lo, hi);
    const std::int64_t k = intero(1, 100);
    std::vector<std::int64_t> bordi = {a, b, a + 1, b - 1, 0, 1, f.minimo, f.massimo, f.minimo - 1, f.massimo + 1};
    std::erase_if(bordi, [&](std::int64_t v) { return v < a || v > b; });
    if (k <= 70) return scegli(bordi);
    return intero(a, b);
  }

  // A position for a feature placed `offset` cells on from round(p / 50): mostly a free cell
  // on the 50 m grid, now and then any metre, a taken cell (a clash), before the line or
  // past the last position a row may have (the reading ends there).
  // Nothing when no free cell turns up.
  std::optional<std::int64_t> posto(std::int64_t offset, std::int64_t da, std::int64_t a) {
    const std::int64_t k = intero(1, 1000);
    if (k <= 4) return -intero(1, 200);
    if (k <= 7) return limite_ + intero(1, 3000);
    for (int prova = 0; prova < 8; ++prova) {
      std::int64_t p = k <= 100 ? intero(da, a) : multiplo(da, a, 50);
      const std::int64_t c = cella(p) + offset;
      if ((k > 100 && k <= 105) || libera(c)) {
        occupa(c);
        return p;
      }
    }
    return std::nullopt;
  }
  static std::int64_t cella(std::int64_t p) {  // round(p / 50), halves to even
    std::int64_t q = p >= 0 ? p / 50 : -((-p + 49) / 50);
    const std::int64_t r = p - q * 50;
    if (r * 2 > 50 || (r * 2 == 50 && q % 2 != 0)) ++q;
    return q;
  }
  bool libera(std::int64_t c) const { return c >= 2 && c <= ultima_ - 2 && prese_.count(c) == 0; }
  void occupa(std::int64_t c) { prese_.insert(c); }

  // A row as the exported descriptions lay it out, from the table of row kinds.
  static std::string riga(TipoRiga t, const std::vector<std::string>& valori, std::string chiave = {}) {
    const DescrizioneRiga& r = tipo_riga(t);
    if (chiave.empty()) chiave = r.scritta;
    return scrivi_riga(r, chiave, valori);
  }
  // A row whose field i cannot be read: the reading stops there.
  std::string illeggibile(TipoRiga t, std::vector<std::string> valori, std::size_t i) {
    if (i < valori.size()) valori[i] = moneta(500) ? "x" : "99999999999";
    return riga(t, valori);
  }

  // --- the line description --------------------------------------------------------------------

  void lunghezza() {
    const std::int64_t k = intero(1, 100);
    if (k <= 70) {
      lunghezza_ = multiplo(1000, 60000, 50);
    } else if (k <= 82) {
      lunghezza_ = intero(1, 60000);
    } else if (k <= 90) {
      lunghezza_ = multiplo(60000, 250000, 50);
    } else if (k <= 92) {
      lunghezza_ = scegli(std::vector<std::int64_t>{993000, 999999, 1000000, 997500});
    } else {
      lunghezza_ = scegli(std::vector<std::int64_t>{-6950, -6900, -6000, -1, 0, 1, 50, 100, 500});
    }
    ultima_ = cella(lunghezza_ + 7000);
    limite_ = 50 * ultima_ - 100;
    fine_ = std::max<std::int64_t>(0, std::min(lunghezza_, limite_ - 100));
    prese_ = {0, 1};
  }

  std::string linea() {
    std::vector<std::string> g = {riga(TipoRiga::lunghezza, {n(lunghezza_)})};
    // Chainage: three rows in any order, restarts anywhere, first values that tie or sum to 0
    // (the second values decide), flags of 1 that add 100 (past 32 bits: the reading stops).
    const bool somma_zero = moneta(200);
    std::vector<std::string> progressive;
    const TipoRiga tipi[] = {TipoRiga::progressiva_uno, TipoRiga::progressiva_due, TipoRiga::progressiva_tre};
    std::int64_t pari = multiplo(0, std::max<std::int64_t>(lunghezza_, 0), 50);
    for (TipoRiga t : tipi) {
      const bool in_uso = moneta(750);
      std::int64_t a = somma_zero || !in_uso ? 0 : moneta(150) ? pari : multiplo(0, std::max<std::int64_t>(lunghezza_, 0), 50);
      if (somma_zero && moneta(300)) a = moneta(500) ? 500 : -500;
      const std::int64_t b = in_uso ? (moneta(950) ? multiplo(-200000, 200000, 50) : campo(t, 1, 0, 0)) : 0;
      const std::int64_t flag = moneta(950) ? intero(0, 1) : campo(t, 2, 0, 1);
      progressive.push_back(riga(t, {n(moneta(980) ? a : campo(t, 0, 0, 0)), n(b), n(flag)}));
    }
    std::shuffle(progressive.begin(), progressive.end(), caso_);
    g.insert(g.end(), progressive.begin(), progressive.end());
    for (TipoRiga t : {TipoRiga::sfondo_uno, TipoRiga::sfondo_due, TipoRiga::sfondo_tre}) {
      g.push_back(riga(t, {n(campo(t, 0, 0, 3))}));
    }
    // Cab-signal repetition: 4 or 9 codes; now and then refused after storing its ends.
    const std::int64_t fine_rip = moneta(200) ? 0 : multiplo(lunghezza_ / 2, std::max<std::int64_t>(lunghezza_, 0), 50);
    std::vector<std::string> estremi = {n(multiplo(0, 5000, 50)), n(fine_rip)};
    std::string chiave = parola_ripetizione(moneta(500) ? 4 : 9);
    if (fermata_ == Fermata::ripetizione) {
      const std::int64_t k = intero(1, 3);
      if (k == 1) estremi[0] = n(intero(1, 49));
      if (k == 2) estremi[1] = n(fine_rip + 25);
      if (k == 3) std::erase(chiave, '4');
    }
    g.push_back(riga(TipoRiga::ripetizione, estremi, chiave));
    // A later length row that the reader refuses after storing it.
    if (fermata_ == Fermata::lunghezza) g.push_back(riga(TipoRiga::lunghezza, {n(moneta(500) ? 1000001 : -7001)}));
    if (fermata_ == Fermata::generale) g.push_back(illeggibile(TipoRiga::sfondo_due, {"0"}, 0));

    std::vector<std::vector<std::string>> sezioni = {g, curve(), pendenze(), montagne(), indicatori(), cartelli()};
    std::string t;
    const auto intestazioni_linea = intestazioni(false);
    for (std::size_t i = 0; i < sezioni.size(); ++i) {
      t += std::string(intestazioni_linea[i]) + "\r\n";
      for (const auto& r : sezioni[i]) t += r + "\r\n";
    }
    return t + std::string(intestazioni_linea.back()) + "\r\n";
  }

  std::vector<std::string> curve() {
    std::vector<std::string> righe;
    std::int64_t cursore = 0;
    for (std::int64_t p = intero(1, 2000); p < fine_ - 1600 && righe.size() < 400; p = cursore + intero(0, 3000)) {
      std::int64_t inizio = p;
      if (cursore > 200 && moneta(150)) inizio = cursore - intero(1, 300);  // behind the plan cursor
      const std::int64_t lunghezza = moneta(950) ? intero(1, 1500) : intero(-50, 3);
      righe.push_back(riga(TipoRiga::curva, {n(inizio), n(lunghezza)},
                           parola_curva(moneta(500), static_cast<int>(intero(1, 6)))));
      cursore = std::max(cursore, inizio + lunghezza);
    }
    if (lunghezza_ >= 993000 && moneta(500)) {
      // Past metre 1,000,000 the plan stops the reading.
      righe.push_back(riga(TipoRiga::curva, {n(intero(lunghezza_ - 500, lunghezza_ + 5000)), n(intero(1, 8000))},
                           parola_curva(false, 2)));
    }
    if (fermata_ == Fermata::curva) righe.push_back(riga(TipoRiga::curva, {n(intero(0, fine_)), "10"}, "curvad"));
    return righe;
  }

  std::vector<std::string> pendenze() {
    std::vector<std::string> righe;
    std::int64_t g = 0;
    for (std::int64_t p = moneta(800) ? 0 : multiplo(50, 2000, 50); p < fine_ && righe.size() < 600;) {
      if (moneta(800)) g = campo(TipoRiga::pendenza, 1, -30, 30);
      righe.push_back(riga(TipoRiga::pendenza, {n(p), n(g)}));
      p += moneta(950) ? multiplo(50, 3000, 50) : intero(-100, 60);
      p = std::max<std::int64_t>(p, 0);
    }
    return righe;
  }

  std::vector<std::string> montagne() {
    std::vector<std::string> righe;
    const std::size_t quante = fermata_ == Fermata::montagne && moneta(500) ? 82 : static_cast<std::size_t>(intero(0, 60));
    std::int64_t p = multiplo(100, 5000, 50);
    while (righe.size() < quante) {
      if (p >= fine_ - 200) {
        if (quante < 81 || fine_ < 400) break;
        p = multiplo(100, fine_ - 200, 50);  // the rows go round again over the same line
      }
      const std::int64_t lunghezza = std::min(moneta(950) ? multiplo(50, 2500, 50) : intero(-100, 60), fine_ - p);
      const std::int64_t tipo = campo(TipoRiga::montagna, 2, 1, 20);
      const bool oltre = fermata_ == Fermata::montagne && quante < 81 && righe.size() + 1 == quante;
      const std::int64_t fine = oltre ? limite_ + intero(100, 5000) : p + lunghezza;  // past the last cell
      righe.push_back(riga(TipoRiga::montagna, {n(moneta(980) ? p : p + intero(1, 49)), n(fine), n(tipo)}));
      p = p + lunghezza + (moneta(300) ? multiplo(0, 150, 50) : multiplo(200, 4000, 50));
      if (moneta(100)) p -= intero(0, 2000);  // over sections already read
      p = std::max<std::int64_t>(p, 0);
    }
    return righe;
  }

  std::vector<std::string> indicatori() {
    std::vector<std::string> righe;
    for (std::int64_t k = intero(0, 30); k > 0; --k) {
      const auto posizione = posto(1, 100, std::max<std::int64_t>(fine_ - 100, 100));
      if (!posizione) continue;
      const std::int64_t p = *posizione;
      const TipoRiga t = TipoRiga::indicatori;
      auto seconda = [&](std::size_t i) { return moneta(700) ? std::string() : n(campo(t, i, 0, 95)); };
      righe.push_back(riga(t, {n(p), n(campo(t, 1, 30, 180)), n(campo(t, 2, 30, 200)), n(campo(t, 3, 30, 220)),
                               n(campo(t, 4, 0, 2)), seconda(5), seconda(6), seconda(7), n(campo(t, 8, 0, 2))}));
    }
    return righe;
  }

  std::vector<std::string> cartelli() {
    std::vector<std::string> righe;
    const std::int64_t k = intero(1, 100);
    cartelli_ = fermata_ == Fermata::cartelli ? 81 : k <= 88 ? intero(0, 20) : intero(55, 80);
    for (std::int64_t i = 0; i < cartelli_; ++i) {
      // With many signs and no free cell left, the sign goes where it clashes.
      auto p = posto(1, 100, std::max<std::int64_t>(fine_ - 100, 100));
      if (!p && cartelli_ >= 55) p = multiplo(100, std::max<std::int64_t>(fine_ - 100, 100), 50);
      if (p) righe.push_back(riga(TipoRiga::cartello, {n(*p), scegli(testi_)}));
    }
    return righe;
  }

  // --- the train description -------------------------------------------------------------------

  std::string treno() {
    std::vector<std::string> g = {riga(TipoRiga::vetture, {n(campo(TipoRiga::vetture, 0, 1, 20))}),
                                  riga(TipoRiga::massa_frenata, {n(campo(TipoRiga::massa_frenata, 0, 60, 160))}),
                                  riga(TipoRiga::sabbia, {n(campo(TipoRiga::sabbia, 0, 0, 300))}),
                                  riga(TipoRiga::orologio, {n(campo(TipoRiga::orologio, 0, 0, 23)),
                                                            n(campo(TipoRiga::orologio, 1, 0, 59)),
                                                            n(campo(TipoRiga::orologio, 2, 0, 59))})};
    std::vector<std::string> stazioni_righe = stazioni();
    std::vector<std::string> segnali_righe = segnali();
    std::vector<std::string> rallentamenti_righe = rallentamenti(segnali_righe);
    // Now and then the signal rows stand against line order, or a station after them.
    if (moneta(150)) std::reverse(segnali_righe.begin(), segnali_righe.end());
    if (moneta(50) && !stazioni_righe.empty()) {
      // Now and then a slowdown under it: its start, warning point or a pre-warning step on
      // the station's stop cell, which the station, read after, writes over.
      if (moneta(800)) {
        const std::int64_t x = (ultima_fermata_ - 1 + scegli(std::vector<std::int64_t>{0, 0, 24, 25, 26, 28})) * 50;
        rallentamenti_righe.push_back(riga(TipoRiga::rallentamento,
                                           {n(x), n(multiplo(30, 160, 5)), n(multiplo(100, 2000, 50)),
                                            n(intero(0, 3)), n(intero(0, 1)), n(moneta(500) ? 0 : intero(1, 30))}));
      }
      // Or a signal on that cell, the station's stop written over it.
      if (moneta(400)) segnali_righe.push_back(segnale((ultima_fermata_ - 1) * 50));
      segnali_righe.push_back(stazioni_righe.back());
      stazioni_righe.pop_back();
    }
    std::vector<std::vector<std::string>> sezioni = {g,
                                                     profilo(TipoRiga::aderenza, 40, 100, 20000),
                                                     profilo(TipoRiga::velocita, 30, 200, 8000),
                                                     stazioni_righe,
                                                     rallentamenti_righe,
                                                     segnali_righe,
                                                     abbattimenti()};
    if (fermata_ == Fermata::abbattimento) sezioni.back().push_back(illeggibile(TipoRiga::abbattimento, {"100", "60"}, 1));
    std::string t;
    const auto intestazioni_treno = intestazioni(true);
    for (std::size_t i = 0; i < sezioni.size(); ++i) {
      t += std::string(intestazioni_treno[i]) + "\r\n";
      for (const auto& r : sezioni[i]) t += r + "\r\n";
    }
    return t + std::string(intestazioni_treno.back()) + "\r\n\r\n";
  }

  std::vector<std::string> profilo(TipoRiga t, std::int64_t lo, std::int64_t hi, std::int64_t salto) {
    std::vector<std::string> righe;
    for (std::int64_t p = moneta(850) ? 0 : multiplo(50, 3000, 50); p < fine_ && righe.size() < 300;) {
      std::int64_t v = campo(t, 1, lo, hi);
      if (t == TipoRiga::velocita && moneta(900)) v = v / 5 * 5 + (moneta(100) ? 2 : 0);
      righe.push_back(riga(t, {n(p), n(v)}));
      p += moneta(960) ? multiplo(50, salto, 50) : intero(-100, 60);
      p = std::max<std::int64_t>(p, 0);
    }
    return righe;
  }

  // Stations: their stop cells are written over anything, so now and then on a taken cell. With
  // many signs, as many stations as the entries between allow.
  std::vector<std::string> stazioni() {
    const TipoRiga t = TipoRiga::stazione;
    std::vector<std::string> righe;
    const std::int64_t quante = cartelli_ >= 55 ? 80 - cartelli_ + intero(-3, 1) : intero(0, 12);
    std::int64_t fine_precedente = -100000;
    std::int64_t p = multiplo(0, 1500, 50);
    for (std::int64_t k = 1; k <= quante; ++k) {
      const std::int64_t tipo = moneta(850) ? scegli(std::vector<std::int64_t>{2, 4, 5, 6, 7, 8, 12, 24, 28, 30}) : campo(t, 1, 0, 255);
      std::int64_t zona = moneta(980) ? multiplo(100, 1200, 100) : campo(t, 2, 100, 100);
      const bool allunga = moneta(300);
      const std::int64_t lato = tipo == 5 || tipo == 6 ? 150 : tipo == 7 || tipo == 8 ? zona : zona / 2;
      const std::int64_t inizio = tipo == 7 || tipo == 8 || tipo == 5 || tipo == 6 ? p - zona : p - zona / 2;
      if (inizio - 350 < fine_precedente && moneta(950)) p += fine_precedente + 350 - inizio;
      p = p / 50 * 50;
      if (p + 800 > limite_ && moneta(900)) break;
      fine_precedente = p + lato + (allunga ? 50 : 0);
      std::int64_t posizione = p;
      const bool ferma = fermata_ == Fermata::stazione && k == quante;
      if (ferma && moneta(200)) posizione += 25;
      if (ferma && moneta(200)) zona += 50;
      const std::int64_t secondi = campo(t, 15, 0, 59);
      std::vector<std::string> v = {n(posizione), n(tipo), n(zona), n(campo(t, 3, 0, 3)), n(campo(t, 4, 0, 2)),
                                    n(allunga ? campo(t, 5, 1, 3) : 0), n(campo(t, 6, -3, 9)), n(campo(t, 7, 0, 2)),
                                    n(campo(t, 8, 0, 1)), n(campo(t, 9, 0, 4)), n(campo(t, 10, 0, 1)), n(campo(t, 11, 0, 1)),
                                    n(campo(t, 12, 0, 1)), n(campo(t, 13, 0, 23)), n(campo(t, 14, 0, 59)), n(secondi),
                                    scegli(testi_)};
      righe.push_back(ferma ? illeggibile(t, v, static_cast<std::size_t>(intero(1, 15))) : riga(t, v));
      ultima_fermata_ = cella(fine_precedente) - 1;
      occupa(ultima_fermata_);
      p = fine_precedente + (cartelli_ >= 55 ? multiplo(400, 1500, 50) : multiplo(1000, 9000, 50));
    }
    return righe;
  }

  std::string segnale(std::int64_t p) {
    const TipoRiga t = TipoRiga::segnale;
    std::int64_t sx = intero(0, 3), dx = intero(0, 2);  // 3 x sx + dx reaches 10 and 11: the code overflows its digit
    if (moneta(50)) {
      sx = campo(t, 1, 0, 3);
      dx = campo(t, 6, 0, 2);
    }
    const std::int64_t tempo = moneta(500) ? 0 : campo(t, 10, 1, 255);
    return riga(t, {n(p), n(sx), n(campo(t, 2, 0, 9)), n(campo(t, 3, 0, 9)), n(campo(t, 4, 0, 9)), n(campo(t, 5, 0, 30)),
                    n(dx), n(campo(t, 7, 0, 9)), n(campo(t, 8, 0, 9)), n(campo(t, 9, 0, 9)), n(tempo)});
  }

  std::vector<std::string> segnali() {
    std::vector<std::string> righe;
    for (std::int64_t k = intero(0, 40); k > 0; --k) {
      if (const auto p = posto(1, 350, std::max<std::int64_t>(fine_ - 100, 350))) righe.push_back(segnale(*p));
    }
    if (fermata_ == Fermata::segnale) righe.push_back(segnale(scegli(std::vector<std::int64_t>{-50, 0, 100, 250, 300})));
    return righe;
  }

  // Slowdowns with signals where the completion pass looks for cells around them.
  std::vector<std::string> rallentamenti(std::vector<std::string>& segnali_righe) {
    const TipoRiga t = TipoRiga::rallentamento;
    std::vector<std::string> righe;
    for (std::int64_t k = scegli(std::vector<std::int64_t>{0, 0, 1, 2, 3, 5}); k > 0; --k) {
      const auto dove = moneta(150) ? posto(1, 100, 1550) : posto(1, 1550, std::max<std::int64_t>(fine_ - 3000, 1550));
      if (!dove) continue;
      const std::int64_t x = *dove;
      const std::int64_t l = moneta(900) ? multiplo(100, 2500, 50) : intero(-1300, 60);
      occupa(cella(x + l) + 1);
      occupa(cella(x - 1200) + 1);
      const std::int64_t v = moneta(600) ? multiplo(30, 105, 5) : campo(t, 1, 110, 160);
      const std::int64_t d_v = moneta(500) ? 0 : moneta(950) ? intero(1, 30) : campo(t, 5, 65536, 65536);
      righe.push_back(riga(t, {n(x), n(v), n(l), n(campo(t, 3, 0, 3)), n(campo(t, 4, 0, 1)), n(d_v)}));
      if (moneta(600)) segnali_righe.push_back(segnale((cella(x - 1200) + 1 - intero(1, 20)) * 50 - 50));
      if (moneta(600)) segnali_righe.push_back(segnale((cella(x + l) + 1 + intero(0, 12)) * 50 - 50));
    }
    return righe;
  }

  std::vector<std::string> abbattimenti() {
    const TipoRiga t = TipoRiga::abbattimento;
    std::vector<std::string> righe;
    for (std::int64_t k = scegli(std::vector<std::int64_t>{0, 0, 1, 3, 6}); k > 0; --k) {
      const std::int64_t v = moneta(400) ? 180 : moneta(300) ? 0 : campo(t, 1, 10, 300);
      if (const auto p = posto(0, 100, std::max<std::int64_t>(fine_ - 100, 100))) righe.push_back(riga(t, {n(*p), n(v)}));
    }
    return righe;
  }

  std::mt19937_64 caso_;
  bool ampio_ = false;
  Fermata fermata_ = Fermata::nessuna;
  std::int64_t lunghezza_ = 0, ultima_ = 0, limite_ = 0, fine_ = 0, cartelli_ = 0;
  std::int64_t ultima_fermata_ = 0;  // the stop cell of the last station row
  std::set<std::int64_t> prese_;
  // Names: empty, with blanks at an end, commas, quotes, Windows-1252 letters, long.
  const std::vector<std::string> nomi_ = {"Valdora", "Tarvo", "", " Monte Arsa ", "a,b", "\"Q\"", "Citt\xe0", "R 2231",
                                          std::string(60, 'R'), "-x-", "Merci"};
  const std::vector<std::string> testi_ = {"(Cippo )(  Km  )(11+000)", "(Culmine)", "\"  (Galleria), (Tormena)  \"",
                                           "\" Colle, Sarno \"", "Pieve Rosa", "", "a\"b", "\"x,y\"", "Citt\xe0",
                                           std::string(300, 'L'), "(Bivio)(Ferraglio)"};
};

}  // namespace scenario::prova
