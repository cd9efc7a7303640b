// The two speed strips of the timetable sheet: one row per place along the line (stations,
// chainage restarts, signs) and per change of speed (the boards' ranks A, B and C, and the
// train's own limit where the boards do not show it), cut at a station into the first strip's
// 32 rows and the second's 35.
#include <algorithm>
#include <iterator>
#include <array>
#include <optional>
#include <tuple>

#include "forms/vista.h"
#include "text/text.h"

namespace scenario::moduli_interno {
namespace {

constexpr std::size_t righe_prima = 32;
constexpr std::size_t righe_seconda = 35;
// A limit of the train is rank C's: it is compared with the boards' third speed.
constexpr std::size_t rango_treno = 2;

enum class Genere : std::uint8_t { ripresa, stazione, cartello, velocita };

struct Riga {
  std::int64_t posizione = 0;
  Genere genere = Genere::velocita;
  std::string etichetta;  // the place's name or label
  const Stazione* stazione = nullptr;
  std::optional<std::array<std::string, 4>> velocita;  // the cells A, B, C, P, when the row has speeds
  int priorita = 0;  // a sign's: 0 kept first, 2 left out first
  [[nodiscard]] bool essenziale() const { return genere != Genere::cartello || velocita.has_value(); }
};

// The layout of one strip's rows, in columns counted from 1.
struct Disposizione {
  std::size_t larghezza;         // the closing rule's column
  std::string_view grande;       // the track at a main station: a box
  std::string_view piccola;      // at a small station: three bars
  std::string_view linea;        // plain line: two bars
  std::size_t fine_progressiva;  // the chainage ends here
  std::size_t inizio_nome;       // a station's name begins here
  std::size_t inizio_etichetta;  // a sign's or a speed's label begins here, when it fits
};
constexpr Disposizione prima{79, "    |_||_|", "     |||", "      ||", 45, 55, 56};
constexpr Disposizione seconda{65, " |_||_|", "  |||", "   ||", 43, 47, 47};

// The panels of a sign's text, without brackets and blanks: "(Galleria )(Tormena  )" gives
// {"Galleria", "Tormena"}; a text without brackets is one panel.
std::vector<std::string> pannelli(std::string_view testo) {
  const auto spoglia = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
  };
  std::vector<std::string> p;
  std::size_t i = 0;
  while (i < testo.size()) {
    const std::size_t apre = testo.find('(', i);
    if (apre == std::string_view::npos) break;
    const std::size_t chiude = testo.find(')', apre + 1);
    const std::string dentro =
        spoglia(testo.substr(apre + 1, (chiude == std::string_view::npos ? testo.size() : chiude) - apre - 1));
    if (!dentro.empty()) p.push_back(dentro);
    if (chiude == std::string_view::npos) break;
    i = chiude + 1;
  }
  if (p.empty() && !spoglia(testo).empty()) p.push_back(spoglia(testo));
  return p;
}

std::string minuscole(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// A kilometre as a post writes it, "11+000", as the strips write it, "11.000".
std::string come_km(const std::string& p) {
  const std::size_t piu = p.find('+');
  if (piu == std::string::npos || piu == 0 || p.size() - piu != 4) return p;
  if (!std::all_of(p.begin(), p.end(), [](char c) { return (c >= '0' && c <= '9') || c == '+'; })) return p;
  std::string s = p;
  s[piu] = '.';
  return s;
}

// A sign's label and its weight, or nothing for a sign the strips do not show (a summit).
// Junctions, overpasses and other signs are kept first, then kilometre posts and marks, then
// tunnel entrances.
std::optional<std::pair<std::string, int>> etichetta_cartello(const Vista& v, const Cartello& c) {
  const std::vector<std::string> p = pannelli(c.testo);
  if (p.empty()) return std::nullopt;
  const std::string primo = minuscole(p[0]);
  if (primo.starts_with("culmine")) return std::nullopt;
  if (primo.starts_with("galleria") && p.size() >= 2) {
    return std::pair{"Imb.Gall. " + p[1] + " Km " + km(progressiva(v, c.posizione)), 2};
  }
  std::string testo = p[0];
  const bool bivio = primo.starts_with("bivio");
  for (std::size_t i = 1; i < p.size(); ++i) testo += " " + (bivio ? maiuscole(p[i]) : come_km(p[i]));
  const bool chilometro = primo.starts_with("cippo") || primo == "km";
  return std::pair{testo, chilometro ? 1 : 0};
}

std::string cella_velocita(std::int32_t v) {
  if (v <= 0) return "---";
  const std::string s = std::to_string(v);
  return s.size() <= 4 ? s : "****";
}

// The rows of the whole line, in order of position: the places, and each change of speed on
// the row of a place at its point, or on a row of its own.
std::vector<Riga> righe_linea(const Vista& v) {
  std::vector<Riga> luoghi;
  for (const Ripresa& r : v.riprese) luoghi.push_back({r.posizione, Genere::ripresa, "----------", nullptr, {}, 0});
  for (const Stazione& s : v.stazioni) luoghi.push_back({s.posizione, Genere::stazione, maiuscole(s.nome), &s, {}, 0});
  for (const Cartello& c : v.cartelli) {
    if (auto e = etichetta_cartello(v, c)) luoghi.push_back({c.posizione, Genere::cartello, e->first, nullptr, {}, e->second});
  }
  const auto per_posizione = [](const Riga& a, const Riga& b) {
    return std::tie(a.posizione, a.genere) < std::tie(b.posizione, b.genere);
  };
  std::stable_sort(luoghi.begin(), luoghi.end(), per_posizione);

  // The changes of speed: each board that does not carry on the approach of the one before
  // it (same speeds, one stripe fewer), with the ranks whose speed changes there.
  std::vector<std::pair<std::int64_t, std::array<std::string, 4>>> cambi;
  std::array<std::optional<std::int32_t>, 3> in_vigore{};
  for (std::size_t i = 0; i < v.tavole.size(); ++i) {
    const Tavola& t = v.tavole[i];
    if (i > 0 && v.tavole[i - 1].velocita == t.velocita && v.tavole[i - 1].strisce == t.strisce + 1) continue;
    std::array<std::string, 4> celle;
    for (std::size_t k = 0; k < 3; ++k) {
      if (in_vigore[k] != t.velocita[k]) celle[k] = cella_velocita(t.velocita[k]);
      in_vigore[k] = t.velocita[k];
    }
    cambi.emplace_back(t.posizione, celle);
  }
  // The train's limit where it changes to a speed the boards in force do not give its rank:
  // it holds whatever the rank, so every cell shows it. Boards and limits are both in order.
  std::size_t tavola = 0;
  for (const Limite& l : v.limiti) {
    while (tavola < v.tavole.size() && v.tavole[tavola].posizione <= l.posizione) ++tavola;
    if (l.velocita <= 0) continue;
    if (tavola > 0 && v.tavole[tavola - 1].velocita[rango_treno] == l.velocita) continue;
    const std::string s = cella_velocita(l.velocita);
    cambi.emplace_back(l.posizione, std::array<std::string, 4>{s, s, s, s});
  }
  std::stable_sort(cambi.begin(), cambi.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<Riga> proprie;
  for (auto& [p, celle] : cambi) {
    auto posto = std::lower_bound(luoghi.begin(), luoghi.end(), p, [](const Riga& r, std::int64_t q) { return r.posizione < q; });
    while (posto != luoghi.end() && posto->posizione == p && posto->velocita) ++posto;
    if (posto != luoghi.end() && posto->posizione == p) {
      posto->velocita = celle;
    } else {
      proprie.push_back({p, Genere::velocita, "Km " + km(progressiva(v, p)), nullptr, celle, 0});
    }
  }
  std::vector<Riga> righe;
  righe.reserve(luoghi.size() + proprie.size());
  std::merge(luoghi.begin(), luoghi.end(), proprie.begin(), proprie.end(), std::back_inserter(righe), per_posizione);
  return righe;
}

// Rows that go on a strip of `spazio` rows: every essential one; the signs that fit, by weight
// and then in order along the line; the signs left out are said.
std::vector<const Riga*> scegli(const std::vector<const Riga*>& righe, std::size_t spazio, std::string_view quale,
                                std::vector<std::string>& avvisi) {
  std::vector<const Riga*> cartelli;
  std::size_t essenziali = 0;
  for (const Riga* r : righe) {
    if (r->essenziale()) {
      ++essenziali;
    } else {
      cartelli.push_back(r);
    }
  }
  std::stable_sort(cartelli.begin(), cartelli.end(), [](const Riga* a, const Riga* b) { return a->priorita < b->priorita; });
  const std::size_t posto = spazio > essenziali ? spazio - essenziali : 0;
  std::vector<const Riga*> fuori(cartelli.begin() + static_cast<std::ptrdiff_t>(std::min(posto, cartelli.size())),
                                 cartelli.end());
  std::vector<const Riga*> scelte;
  for (const Riga* r : righe) {
    if (std::find(fuori.begin(), fuori.end(), r) == fuori.end()) scelte.push_back(r);
  }
  if (!fuori.empty()) {
    std::sort(fuori.begin(), fuori.end(), [](const Riga* a, const Riga* b) { return a->posizione < b->posizione; });
    std::string nomi;
    for (const Riga* r : fuori) nomi += (nomi.empty() ? "" : ", ") + r->etichetta;
    avvisi.push_back("the " + std::string(quale) + " speed strip has " + std::to_string(spazio) + " rows: " +
                     std::to_string(fuori.size()) + " of its places are left out: " + nomi);
  }
  if (essenziali > spazio) {
    avvisi.push_back("the " + std::string(quale) + " speed strip needs " + std::to_string(essenziali) +
                     " rows for its stations and changes of speed, more than the form's " + std::to_string(spazio) +
                     ": the sheet is longer than the form");
  }
  return scelte;
}

// What a cut at row `k` costs: rows the strips cannot hold, signs left out of the first strip,
// signs left out in all, and how unevenly the rows are shared.
std::tuple<std::size_t, std::size_t, std::size_t, std::size_t> costo(const std::vector<Riga>& righe, std::size_t k) {
  const auto conta = [&](std::size_t da, std::size_t a, std::size_t spazio) {
    std::size_t e = 0, c = 0;
    for (std::size_t i = da; i < a; ++i) (righe[i].essenziale() ? e : c) += 1;
    const std::size_t oltre = e > spazio ? e - spazio : 0;
    const std::size_t fuori = e + c > spazio ? std::min(c, e + c - spazio) : 0;
    return std::pair{oltre, fuori};
  };
  const auto [oltre1, fuori1] = conta(0, k + 1, righe_prima);
  const auto [oltre2, fuori2] = conta(k, righe.size(), righe_seconda);
  const std::size_t n1 = k + 1, n2 = righe.size() - k;
  const std::size_t a = n1 * righe_seconda, b = n2 * righe_prima;
  return {oltre1 + oltre2, fuori1, fuori1 + fuori2, a > b ? a - b : b - a};
}

// The station row at which the first strip ends and the second begins: an intermediate station
// when there is one.
std::optional<std::size_t> taglio(const std::vector<Riga>& righe) {
  std::vector<std::size_t> stazioni;
  for (std::size_t i = 0; i < righe.size(); ++i) {
    if (righe[i].genere == Genere::stazione) stazioni.push_back(i);
  }
  if (stazioni.empty()) return std::nullopt;
  // With fewer than three stations the first strip takes the whole line.
  const std::vector<std::size_t> candidati =
      stazioni.size() >= 3 ? std::vector<std::size_t>(stazioni.begin() + 1, stazioni.end() - 1)
                           : std::vector<std::size_t>{stazioni.back()};
  std::size_t migliore = candidati.front();
  for (std::size_t k : candidati) {
    if (costo(righe, k) < costo(righe, migliore)) migliore = k;
  }
  return migliore;
}

std::string testo_riga(const Vista& v, const Riga* r, const Disposizione& d, std::vector<std::string>& avvisi) {
  std::string s = "  |";
  for (std::size_t k = 0; k < 4; ++k) s += a_destra(r != nullptr && r->velocita ? (*r->velocita)[k] : "", 4) + " |";
  const std::size_t fine = d.larghezza - 2;  // the last column a label may take, a blank before the rule
  if (r == nullptr) return a_sinistra(s, d.larghezza - 1) + "|";
  const std::string dove = "the speed strips";
  if (r->genere == Genere::stazione || r->genere == Genere::ripresa) {
    const bool piccola = r->stazione != nullptr && (r->stazione->tipo == 24 || r->stazione->tipo >= 25);
    s += r->stazione == nullptr ? d.linea : piccola ? d.piccola : d.grande;
    const std::string ch = km_due(progressiva(v, r->posizione));
    s += a_destra(ch, d.fine_progressiva > s.size() ? d.fine_progressiva - s.size() : 0);
    s = a_sinistra(s, d.inizio_nome - 1);
    s += entro(r->etichetta, fine > s.size() ? fine - s.size() : 0, dove, avvisi);
  } else {
    s += d.linea;
    const std::size_t da_colonna = d.inizio_etichetta - 1;
    if (da_colonna + r->etichetta.size() <= fine) {
      s = a_sinistra(s, da_colonna) + r->etichetta;
    } else {
      const std::string e = entro(r->etichetta, fine > s.size() + 1 ? fine - s.size() - 1 : 0, dove, avvisi);
      s = a_sinistra(s, fine - e.size()) + e;
    }
  }
  return a_sinistra(s, d.larghezza - 1) + "|";
}

std::vector<std::string> una_striscia(const Vista& v, const std::vector<const Riga*>& righe, const Disposizione& d,
                                      std::size_t spazio, std::vector<std::string>& avvisi) {
  std::vector<std::string> fuori;
  for (const Riga* r : righe) fuori.push_back(testo_riga(v, r, d, avvisi));
  while (fuori.size() < spazio) fuori.push_back(testo_riga(v, nullptr, d, avvisi));
  return fuori;
}

}  // namespace

Strisce strisce(const Vista& v, std::vector<std::string>& avvisi) {
  const std::vector<Riga> righe = righe_linea(v);
  const std::optional<std::size_t> k = taglio(righe);
  std::vector<const Riga*> uno, due;
  for (std::size_t i = 0; i < righe.size(); ++i) {
    if (!k || i <= *k) uno.push_back(&righe[i]);
    if (k && i >= *k) due.push_back(&righe[i]);
  }
  const auto nome = [&](std::optional<std::size_t> i) {
    return i && *i < righe.size() && righe[*i].stazione != nullptr ? righe[*i].stazione->nome : std::string();
  };
  const std::string primo = v.stazioni.empty() ? std::string() : v.stazioni.front().nome;
  const std::string ultimo = v.stazioni.empty() ? std::string() : v.stazioni.back().nome;

  Strisce s;
  s.prima = {"  Linea " + primo + " - " + nome(k) + " ",
             "   " + std::string(75, '_'),
             "  |  Velocit\xE0 Max Km/h    |   Progr. Chilom.   |     Localit\xE0 di Servizio     |",
             "  |_______________________|____________________|______________________________|      ",
             "  |__A__|__B__|__C__|__P__|     ____                                          |"};
  for (std::string& r : una_striscia(v, scegli(uno, righe_prima, "first", avvisi), prima, righe_prima, avvisi)) {
    s.prima.push_back(std::move(r));
  }
  s.prima.push_back("  |_____|_____|_____|_____|___________________________________________________|");

  s.seconda = {"  Linea " + nome(k) + "-" + ultimo + " ",
               "   " + std::string(61, '_'),
               "  |  Velocit\xE0 Max Km/h    |   Progr. Chilom. |   Localit\xE0 di    |",
               "  |_______________________|__________________|____Servizio______|      ",
               "  |__A__|__B__|__C__|__P__|                                     |  "};
  for (std::string& r : una_striscia(v, scegli(due, righe_seconda, "second", avvisi), seconda, righe_seconda, avvisi)) {
    s.seconda.push_back(std::move(r));
  }
  s.seconda.push_back("  |_____|_____|_____|_____|_____________________________________|");
  return s;
}

}  // namespace scenario::moduli_interno
