// The figures' shared words and ticks, and the choice of figure.
#include <algorithm>
#include <cmath>

#include "model/celle.h"
#include "render/disegno.h"

namespace scenario {
namespace disegno {

// Joins the distance from the start with the chainage that `progressiva` finds for that distance
// among the entries, so a title names both places.
std::string luogo(const Quadro& q, std::int64_t metri) {
  return "at " + std::to_string(metri) + " m, chainage km " + km(progressiva(q.dati->voci, metri));
}

// Picks a factor from 1, 2, 5 and 10 at the power of ten at or below `minimo`. For example, 37
// gives a power of 10; 10 and 20 fall short, so 50 is returned. Zero, negatives and NaN give 1.
double passo_tondo(double minimo) {
  if (!(minimo > 0)) return 1;
  if (!std::isfinite(minimo) || minimo > 1e12) return 1e12;  // nothing to count in steps
  const double potenza = std::pow(10.0, std::floor(std::log10(minimo)));
  for (const double f : {1.0, 2.0, 5.0, 10.0}) {
    if (f * potenza >= minimo) return f * potenza;
  }
  // Reached only when rounding in `log10` leaves even ten times the power below `minimo`; the last
  // value tried is returned anyway.
  return 10 * potenza;
}

std::vector<Tacca> tacche(const std::array<Voce, numero_voci>& voci, std::int64_t da, std::int64_t a,
                          std::int64_t passo, double spazio) {
  // The stretches of one offset: from `da`, and from each entry in use that begins inside.
  std::vector<std::int64_t> inizi{da};
  // Only the chainage entries from `voce_progressiva_tre` to `voce_progressiva_uno` are looked at.
  // An entry with zone and position all zero counts as unused. Only starts after `da` and up to
  // `a` open a new stretch.
  for (int i = voce_progressiva_tre; i <= voce_progressiva_uno; ++i) {
    const Voce& v = voci[static_cast<std::size_t>(i)];
    if (v.inizio_zona == 0 && v.fine_zona == 0 && v.posizione_m == 0) continue;
    if (v.inizio_zona > da && v.inizio_zona <= a) inizi.push_back(v.inizio_zona);
  }
  // Sorting and dropping duplicates keeps stretches in order, so two entries that begin at the
  // same metre make no empty stretch.
  std::sort(inizi.begin(), inizi.end());
  inizi.erase(std::unique(inizi.begin(), inizi.end()), inizi.end());
  std::vector<Tacca> fuori;
  // A step of at least 1 keeps the division below from dividing by zero.
  passo = std::max<std::int64_t>(passo, 1);
  for (std::size_t k = 0; k < inizi.size(); ++k) {
    const std::int64_t inizio = inizi[k];
    // The last stretch ends at `a` + 1, so a tick falling exactly on `a` is kept.
    const std::int64_t fine = k + 1 < inizi.size() ? inizi[k + 1] : a + 1;
    // The offset is taken at the stretch's start and is used for the whole stretch.
    const std::int64_t scarto = progressiva(voci, inizio) - inizio;
    // A restart is where the chainage at the metre before is not one less than here. The first
    // stretch never counts as one.
    const bool salto = k > 0 && progressiva(voci, inizio - 1) + 1 != progressiva(voci, inizio);
    if (salto) fuori.push_back({inizio, inizio + scarto, true});
    // First multiple of the step at or after the stretch's start, in chainage.
    const std::int64_t c0 = inizio + scarto;
    // Integer division rounds toward zero, which is upward for negatives. With a step of 1000,
    // 2300 gives 3000 and -2300 gives -2000.
    std::int64_t c = c0 >= 0 ? (c0 + passo - 1) / passo * passo : -((-c0) / passo * passo);
    for (; c - scarto < fine; c += passo) {
      if (salto && c == c0) continue;  // the restart tick stands there already
      fuori.push_back({c - scarto, c, false});
    }
  }
  // Plain ticks closer than `spazio` to any restart tick are removed, and restart ticks are always
  // kept.
  std::vector<std::int64_t> riprese;
  for (const Tacca& t : fuori) {
    if (t.ripresa) riprese.push_back(t.metri);
  }
  std::erase_if(fuori, [&](const Tacca& t) {
    return !t.ripresa && std::any_of(riprese.begin(), riprese.end(), [&](std::int64_t r) {
      return std::fabs(static_cast<double>(t.metri - r)) < spazio;
    });
  });
  std::sort(fuori.begin(), fuori.end(), [](const Tacca& x, const Tacca& y) { return x.metri < y.metri; });
  return fuori;
}

// Rank 0 is A and 1 is B; any other rank reads the C pair.
std::pair<int, int> velocita_indicatore(const Cella& c, int rango) {
  const Indicatore b = indicatore_di(c);
  if (rango == 0) return {b.vas, b.vad};
  if (rango == 1) return {b.vbs, b.vbd};
  return {b.vcs, b.vcd};
}

std::string descrivi_indicatore(const Quadro& q, const PuntoCella& p) {
  std::string t = "Speed-indicator board " + luogo(q, p.posizione) + ": ranks A/B/C ";
  std::string secondo;
  for (int r = 0; r < 3; ++r) {
    const auto [a, b] = velocita_indicatore(*p.c, r);
    t += (r ? "/" : "") + std::to_string(a);
    secondo += (r ? "/" : "") + std::to_string(b);
  }
  t += " km/h";
  // The second set is named only when some of its speeds are not zero. Stripes appear only when
  // `valore4` is set.
  if (secondo != "0/0/0") t += ", second set " + secondo + " km/h";
  const Indicatore b = indicatore_di(*p.c);
  if (p.c->valore4 != 0) t += ", stripes " + std::to_string(b.strisces) + " and " + std::to_string(b.strisced);
  return t;
}

std::string descrivi_segnale(const Quadro& q, const PuntoCella& p) {
  const Cella& c = *p.c;
  // When a code is carried into this cell, the groups and `rapp` are decoded with that code
  // instead of from the cell alone.
  const std::optional<std::int64_t> riportato = codice_riportato(q.dati->celle, p.cella);
  const Segnale s = riportato ? segnale_con_codice(c, *riportato) : segnale_di(c);
  std::string t = "Signal " + luogo(q, p.posizione) + " (cell " + std::to_string(p.cella) + "): s group " +
                  std::to_string(s.sx) + " (" + std::to_string(s.s1) + " " + std::to_string(s.s2) + " " +
                  std::to_string(s.s3) + "), d group " + std::to_string(s.dx) + " (" + std::to_string(s.d1) + " " +
                  std::to_string(s.d2) + " " + std::to_string(s.d3) + ")";
  if (s.rapp != 0) t += ", rapp " + std::to_string(s.rapp);
  if (c.tempo_segnale != 0) t += ", time " + std::to_string(c.tempo_segnale);
  if (riportato) {
    t += "; its code sx * 3 + dx = " + std::to_string(*riportato) +
         " carried into rapp: the groups and rapp are those its approach marks tell";
  }
  return t;
}

std::string descrivi_stazione(const Quadro& q, const StazioneVista& s) {
  const Voce& v = *s.voce;
  std::string t = v.nome + ": station " + std::to_string(s.numero) + ", type " + std::to_string(v.tipo) + ", " +
                  luogo(q, v.posizione_m) + ", zone " + std::to_string(v.inizio_zona) + ".." +
                  std::to_string(v.fine_zona) + " m";
  if (s.cella_fermata) t += ", stop cell " + std::to_string(*s.cella_fermata);
  if (v.orario != 0) t += ", time " + ora_hh_mm_ss(v.orario);
  return t;
}

// A section with no name is called a hill section; the length in brackets is end minus start.
std::string nome_galleria(const Galleria& g) {
  return (g.nome.empty() ? std::string("Hill section") : "Tunnel " + g.nome) + ", " + std::to_string(g.inizio) +
         ".." + std::to_string(g.fine) + " m (" + std::to_string(g.fine - g.inizio) + " m), type " +
         std::to_string(g.tipo);
}


}  // namespace disegno

std::string svg_figura(const Quadro& q, Figura f, bool autonomo) {
  switch (f) {
    case Figura::pianta: return disegno::figura_pianta(q, autonomo);
    case Figura::pendenze: return disegno::figura_pendenze(q, autonomo);
    case Figura::velocita: return disegno::figura_velocita(q, autonomo);
  }
  // Reached only for a value outside the three figures; it gives an empty document.
  return {};
}

}  // namespace scenario
