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
// must keep another type, opens a round where needed. Where these rows are more than 80, or do
// not give the cells, they are made fewer step by step, each step checked by storing the rows:
// sections carried on under later ones take the marks of the short sections, rows are moved
// into the place of rows that cover no cell, and rows the others make needless go.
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
  void riduci();
  bool verifica(bool con_limite = true) const;

  const Bersaglio& b_;
  Note& note_;
  std::vector<std::string>& righe_;
  std::optional<std::int64_t> fine_precedente_;        // metres
  std::vector<std::uint8_t> attuale_;                  // each cell's type as the rows so far leave it
  // The rows: start and end in metres, the type as written, and what the row is there for.
  enum class Per : std::uint8_t { tratto, segni, vuota, coda };
  struct Scritta {
    std::int64_t inizio, fine, scritto;
    Per per;
    bool portata = false;  // carried on under later sections for the marks of short ones
  };
  std::vector<Scritta> scritte_;
  Per per_ = Per::tratto;  // what the rows emitted now are for
};

// A row's written type: with marks 10 more (type 0 with marks is 266, whose low byte is 0);
// without, a type above 10 as the negative number with the same low byte.
std::int64_t scritto_di(std::int64_t tipo, bool segni) {
  return segni ? (tipo == 0 ? 266 : tipo + 10) : tipo > 10 ? tipo - 256 : tipo;
}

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
    scritte_.push_back({vuoto, vuoto, 1, Per::vuota});
  }
  scritte_.push_back({inizio, fine, scritto_di(tipo, segni), per_});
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
  per_ = Per::segni;
  for (const auto& [prima, fine] : brevi) {
    const bool vuoti = senza_tratti(prima, fine) == fine - prima + 1;
    emetti(prima, fine, vuoti ? 0 : tipo_montagna_vicina, true);
  }
  per_ = Per::tratto;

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
  per_ = Per::coda;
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
  if (static_cast<std::int64_t>(scritte_.size()) > massimo_montagne || !verifica()) riduci();
  const auto emesse = static_cast<std::int64_t>(scritte_.size());
  if (emesse > massimo_montagne) note_.limite("hill sections that need more than 80 rows");
  if (!verifica()) note_.limite("hill types and filler marks no hill rows give");
  note_.conta(TipoRiga::montagna, emesse);
  for (const Scritta& r : scritte_) {
    righe_.push_back(riga(TipoRiga::montagna, {n(r.inizio), n(r.fine), n(r.scritto)}));
    if (r.per == Per::vuota) {
      note_.ipotesi("hill rows that cover no cell, so that the next section keeps its type", r.inizio);
    }
    if (r.portata) {
      note_.ipotesi("hill sections carried on under later ones, so that their filler marks fall where the files show "
                    "them, in place of short sections",
                    r.inizio);
    }
    if (r.per == Per::segni && !r.portata) {
      note_.ipotesi("hill filler marks no section explains, put by a short section read first", r.fine - metri_cella);
    }
  }
}

// Where the rows are more than a description holds, or do not give the cells: fewer rows, each
// step checked by storing them, until they are few enough and give the cells. A short section
// of marks goes when another section, carried on under the sections written after it (its
// start moved by up to three cells so that its marks fall at the short one's phase), gives the
// same cells; two short sections become one. A row that covers no cell goes when the type after
// it stays, or another row moved into its place keeps it. Any row the others make needless
// goes. The stores are bounded by the cells they write in all, so that no file makes this slow.
void Montagne::riduci() {
  std::int64_t lavoro = 60'000'000;
  auto tenta = [&](std::vector<Scritta> altre) {
    lavoro -= static_cast<std::int64_t>(b_.celle.size());
    for (const Scritta& r : altre) lavoro -= std::max<std::int64_t>((r.fine - r.inizio) / metri_cella, 0);
    if (lavoro <= 0) return false;
    std::swap(scritte_, altre);
    if (verifica(false)) return true;
    std::swap(scritte_, altre);
    return false;
  };
  auto cella_di_metro = [](std::int64_t m) { return m / metri_cella; };
  // Sections further away are tried once the near ones give nothing more.
  std::int64_t vicino = 12;
  for (bool cambiate = true; lavoro > 0;) {
    if (static_cast<std::int64_t>(scritte_.size()) <= massimo_montagne && verifica()) break;
    if (!cambiate && vicino > 12) break;
    if (!cambiate) vicino = 48;
    cambiate = false;
    for (std::size_t k = 0; k < scritte_.size() && !cambiate; ++k) {
      if (scritte_[k].per != Per::segni) continue;
      const std::int64_t prima = cella_di_metro(scritte_[k].inizio), ultima = cella_di_metro(scritte_[k].fine) - 1;
      for (std::size_t j = 0; j < scritte_.size() && !cambiate; ++j) {
        const Scritta t = scritte_[j];  // a copy: a step that holds replaces the rows
        if (j == k || (t.per != Per::tratto && t.per != Per::segni)) continue;
        const std::int64_t tp = cella_di_metro(t.inizio), tu = cella_di_metro(t.fine) - 1;
        if (tu < prima - vicino || tp > ultima + vicino) continue;
        const std::int64_t tipo = (t.scritto > tipo_con_segni ? t.scritto - tipo_con_segni : t.scritto) & 0xff;
        for (std::int64_t p = std::min(tp, prima) - 3; p <= std::min(tp + 3, prima) && !cambiate; ++p) {
          if (p < 0 || (prima - p) % 4 != 0) continue;
          // Two short sections make one of either type.
          for (const std::int64_t tipo_nuovo : {tipo, t.per == Per::segni ? 3 - tipo : tipo}) {
            if (cambiate) break;
            std::vector<Scritta> altre = scritte_;
            altre[j] = {p * metri_cella, (std::max(tu, ultima) + 1) * metri_cella, scritto_di(tipo_nuovo, true), t.per,
                        true};
            altre.erase(altre.begin() + static_cast<std::ptrdiff_t>(k));
            cambiate = tenta(std::move(altre));
          }
        }
      }
    }
    // A row that covers no cell goes, or another row moved into its place does its work.
    for (std::size_t k = 0; k < scritte_.size() && !cambiate; ++k) {
      if (scritte_[k].per != Per::vuota) continue;
      std::vector<Scritta> altre = scritte_;
      altre.erase(altre.begin() + static_cast<std::ptrdiff_t>(k));
      cambiate = tenta(altre);
      for (std::size_t j = 0; j < altre.size() && !cambiate; ++j) {
        if (altre[j].per == Per::vuota) continue;
        std::vector<Scritta> spostate = altre;
        const Scritta m = spostate[j];
        spostate.erase(spostate.begin() + static_cast<std::ptrdiff_t>(j));
        spostate.insert(spostate.begin() + static_cast<std::ptrdiff_t>(j < k ? k - 1 : k), m);
        cambiate = tenta(std::move(spostate));
      }
    }
    // A row the others make needless goes.
    for (std::size_t k = scritte_.size(); k-- > 0 && !cambiate;) {
      std::vector<Scritta> altre = scritte_;
      altre.erase(altre.begin() + static_cast<std::ptrdiff_t>(k));
      cambiate = tenta(std::move(altre));
    }
  }
}

// The rows stored as the reader stores them, on cells with no feature yet: the same hill type
// in every cell, a filler mark wherever the files show one and none where they show none.
// Without `con_limite`, more rows than a description holds are stored too (the row before kept
// as the previous one), so that fewer rows can be looked for.
bool Montagne::verifica(bool con_limite) const {
  Modello m;
  m.ultima_cella = b_.ultima_cella;
  m.celle.assign(b_.celle.size(), Cella{});
  for (const Scritta& r : scritte_) {
    if (!con_limite && m.n_montagne == massimo_montagne) {
      m.montagna_fine[1] = m.montagna_fine[static_cast<std::size_t>(massimo_montagne)];
      m.n_montagne = 1;
    }
    if (!memo_montagna(m, static_cast<std::int32_t>(r.inizio), static_cast<std::int32_t>(r.fine),
                       static_cast<std::int32_t>(r.scritto))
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
