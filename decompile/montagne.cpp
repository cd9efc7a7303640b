// Hill rows from the cells: each cell's hill type (the last section written over it wins) and
// the filler marks (kind 11) that marked sections put in every 4th cell, counted from their
// first, wherever the cell held no feature. A later section writes its type over an earlier
// one's but leaves its marks, and later point features hide marks. A description holds at most
// 80 sections, so the rows are as few as the types allow: the runs of one type are painted by
// the fewest sections, an outer section first and the sections inside it after (the least
// number of strokes that leave the runs as they stand). A section with marks explains the marks
// at its own phase; the marks no section explains are put first by short sections. A section
// starting 150 m or less after the previous row's section becomes type 3: the rows are read
// in rounds, each in line order, and a row that covers no cell, 200 m before a section that
// must keep another type, opens a round where needed.
#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "decompile/interno.h"
#include "model/archivi.h"
#include "model/celle.h"

namespace scenario::ricostruzione {
namespace {

// One section: its cells, its type, the sections written over it afterwards.
struct Tratto {
  std::int64_t prima = 0;
  std::int64_t ultima = 0;
  std::uint8_t tipo = 0;
  bool segni = false;
  std::vector<Tratto> dentro;
};

// More runs than this are taken one section each: the compile step leaves at most 161.
constexpr std::size_t corse_massime = 400;

class Montagne {
 public:
  Montagne(const Bersaglio& b, Note& note, std::vector<std::string>& righe) : b_(b), note_(note), righe_(righe) {}
  void esegui();

 private:
  bool segno(std::int64_t i) const { return b_.c(i).tipo == tipo_cella::riempitivo_montagna; }
  bool occupata(std::int64_t i) const { return b_.c(i).tipo != tipo_cella::niente; }
  std::vector<Tratto> tratti(std::int64_t coda) const;
  void segni(std::vector<Tratto>& tratti, std::vector<bool>& spiegato) const;
  void emetti(std::int64_t prima, std::int64_t ultima, std::int64_t tipo, bool segni);
  void azzera(std::int64_t da, std::int64_t a);
  bool verifica() const;

  const Bersaglio& b_;
  Note& note_;
  std::vector<std::string>& righe_;
  std::optional<std::int64_t> fine_precedente_;        // metres
  std::vector<std::uint8_t> attuale_;                  // each cell's type as the rows so far leave it
  std::vector<std::array<std::int64_t, 3>> scritte_;   // the rows: start, end, type as written
};

// The fewest sections that give the runs over cells 0 .. coda - 1 (cells of type 0 outside
// every section need none). With `sotto` a section lies below, so runs of type 0 are painted
// too. choice: 0 the run alone (or, of type 0 with nothing below, no section), k > i the
// section of run i carried on to run k, whose section paints run k.
std::vector<Tratto> Montagne::tratti(std::int64_t coda) const {
  struct Corsa {
    std::int64_t prima, ultima;
    std::uint8_t tipo;
  };
  std::vector<Corsa> corse;
  for (std::int64_t i = 0; i < coda;) {
    std::int64_t fine = i;
    while (fine + 1 < coda && b_.c(fine + 1).tipo_montagna == b_.c(i).tipo_montagna) ++fine;
    corse.push_back({i, fine, b_.c(i).tipo_montagna});
    i = fine + 1;
  }
  const std::size_t m = corse.size();
  std::vector<Tratto> uno_per_corsa;
  if (m > corse_massime) {
    for (const Corsa& c : corse) {
      if (c.tipo != 0) uno_per_corsa.push_back({c.prima, c.ultima, c.tipo, false, {}});
    }
    return uno_per_corsa;
  }
  // costo[s][i][j] for runs i .. j - 1; scelta likewise.
  const std::size_t w = m + 1;
  std::array<std::vector<std::int32_t>, 2> costo{std::vector<std::int32_t>(w * w, 0),
                                                 std::vector<std::int32_t>(w * w, 0)};
  std::array<std::vector<std::int32_t>, 2> scelta{std::vector<std::int32_t>(w * w, 0),
                                                  std::vector<std::int32_t>(w * w, 0)};
  auto at = [w](std::size_t i, std::size_t j) { return i * w + j; };
  for (std::size_t lung = 1; lung <= m; ++lung) {
    for (std::size_t i = 0; i + lung <= m; ++i) {
      const std::size_t j = i + lung;
      for (std::size_t s = 0; s < 2; ++s) {
        const bool libero = s == 0 && corse[i].tipo == 0;
        std::int32_t migliore = costo[s][at(i + 1, j)] + (libero ? 0 : 1);
        std::int32_t scelto = 0;
        for (std::size_t k = i + 1; k < j && !libero; ++k) {
          if (corse[k].tipo != corse[i].tipo) continue;
          const std::int32_t c = costo[1][at(i + 1, k)] + costo[s][at(k, j)];
          if (c < migliore) {
            migliore = c;
            scelto = static_cast<std::int32_t>(k);
          }
        }
        costo[s][at(i, j)] = migliore;
        scelta[s][at(i, j)] = scelto;
      }
    }
  }
  // The sections of runs i .. j - 1, outermost first.
  auto costruisci = [&](auto& self, std::size_t i, std::size_t j, std::size_t s) -> std::vector<Tratto> {
    std::vector<Tratto> fuori;
    while (i < j) {
      const auto k = static_cast<std::size_t>(scelta[s][at(i, j)]);
      if (k == 0) {
        if (!(s == 0 && corse[i].tipo == 0)) fuori.push_back({corse[i].prima, corse[i].ultima, corse[i].tipo, false, {}});
        ++i;
        continue;
      }
      std::vector<Tratto> resto = self(self, k, j, s);
      Tratto& t = resto.front();
      t.prima = corse[i].prima;
      std::vector<Tratto> interni = self(self, i + 1, k, 1);
      t.dentro.insert(t.dentro.begin(), std::make_move_iterator(interni.begin()), std::make_move_iterator(interni.end()));
      fuori.insert(fuori.end(), std::make_move_iterator(resto.begin()), std::make_move_iterator(resto.end()));
      break;
    }
    return fuori;
  };
  return costruisci(costruisci, 0, m, 0);
}

// Marks: a section takes them where every cell at its phase holds some feature and one of them
// holds a mark no other section put.
void Montagne::segni(std::vector<Tratto>& tratti, std::vector<bool>& spiegato) const {
  for (Tratto& t : tratti) {
    bool fase = true, nuovo = false;
    for (std::int64_t k = t.prima + 3; k <= t.ultima && fase; k += 4) {
      fase = occupata(k);
      nuovo = nuovo || (segno(k) && !spiegato[static_cast<std::size_t>(k)]);
    }
    if (fase && nuovo) {
      t.segni = true;
      for (std::int64_t k = t.prima + 3; k <= t.ultima; k += 4) spiegato[static_cast<std::size_t>(k)] = true;
    }
    segni(t.dentro, spiegato);
  }
}

// One row over cells prima..ultima, its stored type `tipo` (0 to 255), with or without marks:
// the type as a row writes it, after a row that covers nothing when the gap rule would make it
// type 3.
void Montagne::emetti(std::int64_t prima, std::int64_t ultima, std::int64_t tipo, bool segni) {
  const std::int64_t inizio = prima * metri_cella, fine = (ultima + 1) * metri_cella;
  if (fine_precedente_ && inizio - *fine_precedente_ <= distacco_montagne && tipo != tipo_montagna_vicina) {
    const std::int64_t vuoto = inizio - distacco_montagne - metri_cella;
    righe_.push_back(riga(TipoRiga::montagna, {n(vuoto), n(vuoto), "1"}));
    scritte_.push_back({vuoto, vuoto, 1});
    note_.ipotesi("hill rows that cover no cell, so that the next section keeps its type", vuoto);
  }
  // With marks: 10 more (type 0 with marks is 266, whose low byte is 0); without: a type above
  // 10 as the negative number with the same low byte.
  const std::int64_t scritto = segni ? (tipo == 0 ? 266 : tipo + 10) : tipo > 10 ? tipo - 256 : tipo;
  righe_.push_back(riga(TipoRiga::montagna, {n(inizio), n(fine), n(scritto)}));
  scritte_.push_back({inizio, fine, scritto});
  fine_precedente_ = fine;
  for (std::int64_t i = prima; i <= ultima; ++i) attuale_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(tipo);
}

// Type 0 back over the cells from `da` to `a` that show no section but that rows so far wrote.
void Montagne::azzera(std::int64_t da, std::int64_t a) {
  for (std::int64_t i = da; i <= a; ++i) {
    if (attuale_[static_cast<std::size_t>(i)] == 0 || b_.c(i).tipo_montagna != 0) continue;
    std::int64_t fine = i;
    while (fine + 1 <= a && attuale_[static_cast<std::size_t>(fine + 1)] != 0 && b_.c(fine + 1).tipo_montagna == 0) {
      ++fine;
    }
    emetti(i, fine, 0, false);
    i = fine;
  }
}

void Montagne::esegui() {
  const std::int64_t ultima = b_.ultima_cella;
  // The last cell a row may start in: the cells after it are written last, from the right.
  const std::int64_t coda = std::min<std::int64_t>(b_.ultima_posizione() / metri_cella, ultima + 1);
  if (coda < 0) return;
  std::vector<Tratto> sezioni = tratti(coda);
  std::vector<bool> spiegato(static_cast<std::size_t>(ultima + 1), false);
  segni(sezioni, spiegato);

  // Marks no section explains: short sections with marks, read first: of type 0 where no
  // section shows, else of type 3 (which keeps any gap), the sections writing their own types
  // over them. A short section takes the next mark of its phase too while the phase cells
  // between hold features and its cells all show sections or all show none.
  std::vector<std::pair<std::int64_t, std::int64_t>> brevi;
  std::array<std::optional<std::size_t>, 4> aperta;  // by phase: the short section that may grow
  auto senza_tratti = [&](std::int64_t da, std::int64_t a) {
    std::int64_t zero = 0;
    for (std::int64_t k = da; k <= a; ++k) zero += b_.c(k).tipo_montagna == 0 ? 1 : 0;
    return zero;
  };
  for (std::int64_t i = 3; i <= ultima; ++i) {
    if (!segno(i) || spiegato[static_cast<std::size_t>(i)]) continue;
    auto& a = aperta[static_cast<std::size_t>(i % 4)];
    bool fase = a.has_value();
    for (std::int64_t k = a ? brevi[*a].second + 4 : i; k < i && fase; k += 4) fase = occupata(k);
    if (fase) {
      const std::int64_t da = brevi[*a].first, zero = senza_tratti(da, i);
      fase = zero == 0 || zero == i - da + 1;
    }
    if (fase) {
      brevi[*a].second = i;
    } else {
      a = brevi.size();
      brevi.emplace_back(i - 3, i);
    }
  }
  attuale_.assign(static_cast<std::size_t>(ultima + 1), 0);
  for (const auto& [prima, fine] : brevi) {
    const bool vuoti = senza_tratti(prima, fine) == fine - prima + 1;
    emetti(prima, fine, vuoti ? 0 : tipo_montagna_vicina, true);
    note_.ipotesi("hill filler marks no section explains, put by a short section read first", fine * metri_cella);
  }

  // The sections in rounds: each round in line order takes each section whose outer section is
  // written and that keeps its type after the row before it in the round.
  std::vector<Tratto> pronti = std::move(sezioni);
  while (!pronti.empty()) {
    std::sort(pronti.begin(), pronti.end(), [](const Tratto& x, const Tratto& y) { return x.prima < y.prima; });
    std::vector<Tratto> dopo;
    std::optional<std::int64_t> fine_giro;
    for (Tratto& t : pronti) {
      const bool tiene = t.tipo == tipo_montagna_vicina || !fine_giro ||
                         t.prima * metri_cella - *fine_giro > distacco_montagne;
      if (!tiene) {
        dopo.push_back(std::move(t));
        continue;
      }
      emetti(t.prima, t.ultima, t.tipo, t.segni);
      fine_giro = (t.ultima + 1) * metri_cella;
      for (Tratto& d : t.dentro) dopo.push_back(std::move(d));
    }
    pronti = std::move(dopo);
  }
  azzera(0, coda - 1);
  // The cells from `coda` on: a row from `coda` to each of them, the furthest first.
  bool uguali = true, scritte = false;
  for (std::int64_t j = coda; j <= ultima; ++j) {
    uguali = uguali && b_.c(j).tipo_montagna == b_.c(coda).tipo_montagna;
    scritte = scritte || attuale_[static_cast<std::size_t>(j)] != 0 || b_.c(j).tipo_montagna != 0;
  }
  if (scritte && uguali) {
    emetti(coda, ultima, b_.c(coda).tipo_montagna, false);
  } else if (scritte) {
    for (std::int64_t j = ultima; j >= coda; --j) emetti(coda, j, b_.c(j).tipo_montagna, false);
  }
  const auto emesse = static_cast<std::int64_t>(scritte_.size());
  if (emesse > massimo_montagne) note_.limite("hill sections that need more than 80 rows");
  if (!verifica()) note_.limite("hill types and filler marks no hill rows give");
  note_.conta(TipoRiga::montagna, emesse);
}

// The rows stored as the reader stores them, on cells with no feature yet: the same hill type
// in every cell, a filler mark wherever the files show one and none where they show none.
bool Montagne::verifica() const {
  Modello m;
  m.ultima_cella = b_.ultima_cella;
  m.celle.assign(b_.celle.size(), Cella{});
  for (const auto& [inizio, fine, tipo] : scritte_) {
    if (!memo_montagna(m, static_cast<std::int32_t>(inizio), static_cast<std::int32_t>(fine),
                       static_cast<std::int32_t>(tipo))
             .ok()) {
      return false;
    }
  }
  for (std::int64_t i = 0; i <= b_.ultima_cella; ++i) {
    const Cella& x = m.celle[static_cast<std::size_t>(i)];
    if (x.tipo_montagna != b_.c(i).tipo_montagna) return false;
    if (b_.c(i).tipo == tipo_cella::niente && x.tipo != tipo_cella::niente) return false;
    if (segno(i) && x.tipo != tipo_cella::riempitivo_montagna) return false;
  }
  return true;
}

}  // namespace

void righe_montagne(const Bersaglio& b, Note& note, std::vector<std::string>& righe) {
  Montagne(b, note, righe).esegui();
}

}  // namespace scenario::ricostruzione
