// The profiles against distance from the start: the gradient profile (elevation summed from
// the cells' gradients, and the gradient) and the speed profile (board ranks, the train's
// limit, slowdowns, speed caps, and rows of signals, boards and stops). A band of station
// names on top, the distance and chainage axes below.
#include <algorithm>
#include <cmath>

#include "render/disegno.h"

namespace scenario::disegno {
namespace {

// Maps a distance in metres from the start to an x coordinate. x0 is the plot's left edge, sx is
// pixels per metre and fine is the last metre drawn. For example, with x0 80 and sx 0.01, metre
// 5000 lands at x 130.
struct Asse {
  double x0 = 80, sx = 1;
  std::int64_t fine = 1;
  double x(std::int64_t m) const { return x0 + static_cast<double>(m) * sx; }
};

// Spreads q.estensione (the length plus the run-out) over the width from x0 to 30 px short of
// larghezza. The floor of 1 keeps the division finite on a zero-length route. For example, if
// larghezza were 1110 and estensione 100000, sx would be (1110 - 30 - 80) / 100000 = 0.01.
Asse asse_di(const Quadro& q) {
  Asse a;
  a.fine = std::max<std::int64_t>(q.estensione, 1);
  a.x0 = 80;
  a.sx = (larghezza - 30 - a.x0) / static_cast<double>(a.fine);
  return a;
}

// A panel: its top, height and value range, with its scale as data attributes.
struct Pannello {
  // alto is the panel's top y and altezza its height in pixels. minimo and massimo are the value
  // range stretched over that height.
  double alto = 0, altezza = 0, minimo = 0, massimo = 1;
  // Gives pixels per unit of value. The 1e-9 floor avoids a division by zero when minimo equals
  // massimo.
  double sy() const { return altezza / std::max(massimo - minimo, 1e-9); }
  double y0() const { return alto + altezza + minimo * sy(); }  // the y of value 0
  // Higher values go up. With alto 400, altezza 140 and range -10..10: sy is 7, y0 is 400 + 140 -
  // 70 = 470, y(10) is 400 and y(-10) is 540.
  double y(double v) const { return y0() - v * sy(); }
};

// Opens a group and leaves it open. The caller appends the panel's shapes and then closes it with
// "</g>", as both figures do. The scales get 9 decimals because sx can be a small fraction of a
// pixel.
void apri_pannello(Svg& svg, const Asse& a, const Pannello& p, std::string_view classe) {
  svg.s += "<g class=\"pannello ";
  svg.s += classe;
  svg.s += "\" data-x0=\"";
  svg.n(a.x0, 3);
  svg.s += "\" data-sx=\"";
  svg.n(a.sx, 9);
  svg.s += "\" data-y0=\"";
  svg.n(p.y0(), 3);
  svg.s += "\" data-sy=\"";
  svg.n(p.sy(), 9);
  svg.s += "\">";
}

// Grid lines and value labels of a panel, every `passo`, with its unit.
void griglia(Svg& svg, const Asse& a, const Pannello& p, double passo, std::string_view unita, int decimali = 0) {
  svg.s += "<g class=\"griglia\" font-size=\"10\" fill=\"#555\">";
  // Starts at the first multiple of passo at or above minimo. The 1e-9 slack keeps massimo itself
  // when the repeated additions drift. For example, with range -10..10 and passo 5 the lines are
  // at -10, -5, 0, 5 and 10.
  for (double v = std::ceil(p.minimo / passo) * passo; v <= p.massimo + 1e-9; v += passo) {
    // The line at value 0 is drawn darker (#999) than the other grid lines. The test uses a
    // tolerance because v is accumulated in floating point.
    svg.linea(a.x0, p.y(v), a.x(a.fine), p.y(v),
              std::string("stroke=\"") + (std::fabs(v) < 1e-9 ? "#999" : colore::griglia) + "\"");
    std::string e;
    numero(e, v, decimali);
    // The value label is right-aligned 6 px left of the plot and moved 3.5 px down to sit centred
    // on its line.
    svg.scritta(a.x0 - 6, p.y(v) + 3.5, e, "text-anchor=\"end\"");
  }
  // The unit is rotated -90 degrees about its own anchor (x 12, the panel's middle) so it reads
  // upward. The lambda formats that middle y for the transform.
  svg.scritta(12, p.alto + p.altezza / 2, unita,
              "text-anchor=\"middle\" font-size=\"11\" transform=\"rotate(-90 12 " +
                  [&] {
                    std::string s;
                    numero(s, p.alto + p.altezza / 2);
                    return s;
                  }() +
                  ")\"");
  svg.rettangolo(a.x0, p.alto, a.x(a.fine) - a.x0, p.altezza, "fill=\"none\" stroke=\"#999\"");
  svg.s += "</g>";
}

// The run-out and the tunnels as shaded bands over a height range.
void fasce(Svg& svg, const Quadro& q, const Asse& a, double alto, double basso) {
  // The run-out band covers lunghezza to estensione, the extra stretch that asse_di adds after the
  // route.
  svg.rettangolo(a.x(q.lunghezza), alto, a.x(q.estensione) - a.x(q.lunghezza), basso - alto,
                 "class=\"coda\" fill=\"#efefef\"");
  svg.s += "<g class=\"gallerie\" fill=\"";
  svg.s += colore::galleria;
  svg.s += "\" fill-opacity=\"0.22\">";
  // Each hill section becomes a rectangle carrying its start metre. Its width is at least 1 px, so
  // a short tunnel on a long route still shows, and its name is the tooltip.
  for (const Galleria& g : q.gallerie) {
    svg.s += "<rect class=\"galleria\" data-m=\"";
    svg.i(g.inizio);
    svg.s += "\" x=\"";
    svg.n(a.x(g.inizio), 2);
    svg.s += "\" y=\"";
    svg.n(alto);
    svg.s += "\" width=\"";
    svg.n(std::max(a.x(g.fine) - a.x(g.inizio), 1.0), 2);
    svg.s += "\" height=\"";
    svg.n(basso - alto);
    svg.s += "\">";
    svg.titolo(nome_galleria(g));
    svg.s += "</rect>";
  }
  svg.s += "</g>";
}

// Station names in a band on top, with a dotted line down through the panels.
void stazioni_in_testa(Svg& svg, const Quadro& q, const Asse& a, double testa, double basso) {
  svg.s += "<g class=\"stazioni\" font-size=\"10\" fill=\"";
  svg.s += colore::stazione;
  svg.s += "\">";
  for (const StazioneVista& s : q.stazioni) {
    const std::int64_t m = s.voce->posizione_m;
    // The position is clamped into 0..fine so a station outside the drawn range sits on the edge.
    // data-m keeps the unclamped metre.
    const double x = a.x(std::clamp<std::int64_t>(m, 0, a.fine));
    svg.s += "<g class=\"stazione\" data-m=\"";
    svg.i(m);
    svg.s += "\">";
    svg.titolo(descrivi_stazione(q, s));
    svg.linea(x, testa, x, basso,
              std::string("stroke=\"") + colore::stazione + "\" stroke-opacity=\"0.5\" stroke-dasharray=\"2 3\"");
    // The name is rotated -60 degrees about a point 3 px right of the line and 4 px above the top
    // of the panels, so long names slant upward instead of overlapping.
    std::string trasforma = "transform=\"rotate(-60 ";
    numero(trasforma, x + 3);
    trasforma += ' ';
    numero(trasforma, testa - 4);
    trasforma += ")\"";
    svg.scritta(x + 3, testa - 4, s.voce->nome, trasforma);
    svg.s += "</g>";
  }
  svg.s += "</g>";
}

// The distance axis (km from the start) and the chainage row under it.
void assi_in_basso(Svg& svg, const Quadro& q, const Asse& a, double y) {
  // The tick step is the distance that 60 px cover, but never under 1000 m, rounded by
  // passo_tondo. For example, sx 0.01 gives 6000 m. Labels are whole km by integer division. The
  // same step drives the chainage row.
  const auto passo = static_cast<std::int64_t>(passo_tondo(std::max(60 / a.sx, 1000.0)));
  svg.s += "<g class=\"distanze\" font-size=\"10\" fill=\"#333\">";
  for (std::int64_t m = 0; m <= a.fine; m += passo) {
    svg.linea(a.x(m), y, a.x(m), y + 4, "stroke=\"#333\"");
    svg.scritta(a.x(m), y + 15, std::to_string(m / 1000), "text-anchor=\"middle\"");
  }
  svg.scritta(a.x0 - 6, y + 15, "km", "text-anchor=\"end\" font-weight=\"bold\"");
  svg.s += "</g><g class=\"progressive\" font-size=\"10\" fill=\"";
  svg.s += colore::tacca;
  svg.s += "\">";
  // The chainage row sits 32 px below the distance axis.
  const double yc = y + 32;
  svg.scritta(a.x0 - 6, yc, "chainage", "text-anchor=\"end\" font-weight=\"bold\"");
  // tacche receives the entries, the range 0..lunghezza, the axis step and the metres that 45 px
  // cover.
  for (const Tacca& t : tacche(q.dati->voci, 0, q.lunghezza, passo, 45 / a.sx)) {
    svg.s += "<g class=\"tacca";
    if (t.ripresa) svg.s += " ripresa";
    svg.s += "\" data-m=\"";
    svg.i(t.metri);
    svg.s += "\" data-km=\"";
    svg.s += km(t.progressiva);
    svg.s += "\">";
    // A chainage restart gets a taller, thicker coloured line and a left-aligned label. Its
    // tooltip compares the chainage one metre before the restart with the new one.
    if (t.ripresa) {
      svg.titolo("The chainage restarts at " + std::to_string(t.metri) + " m: km " +
                 km(progressiva(q.dati->voci, t.metri - 1)) + " becomes km " + km(t.progressiva));
      svg.linea(a.x(t.metri), yc - 12, a.x(t.metri), yc + 14,
                std::string("stroke=\"") + colore::ripresa + "\" stroke-width=\"2\"");
      svg.scritta(a.x(t.metri) + 3, yc + 13, km(t.progressiva),
                  std::string("fill=\"") + colore::ripresa + "\" font-weight=\"bold\"");
    } else {
      svg.linea(a.x(t.metri), yc - 12, a.x(t.metri), yc - 8, std::string("stroke=\"") + colore::tacca + "\"");
      // A whole-kilometre chainage is labelled with its plain km number, so 12000 becomes "12".
      // Any other value goes through km().
      svg.scritta(a.x(t.metri), yc, t.progressiva % 1000 == 0 ? std::to_string(t.progressiva / 1000) : km(t.progressiva),
                  "text-anchor=\"middle\"");
    }
    svg.s += "</g>";
  }
  svg.s += "</g>";
}

// A step line through stretches: value held from each start to its end.
void scalini(Svg& svg, const Asse& a, const Pannello& p, const std::vector<Tratto>& tratti, std::string_view attributi,
             std::string_view titolo) {
  // Returning early matters: with no stretches, the back() overwrite below would replace the quote
  // that opens the points attribute.
  if (tratti.empty()) return;
  svg.s += "<polyline points=\"";
  // Each stretch adds two points at the same y, one at each end, so consecutive stretches join
  // with vertical risers. Only the right end is clamped to fine.
  for (const Tratto& t : tratti) {
    const double y = p.y(t.valore);
    svg.n(a.x(std::min(t.inizio, a.fine)), 2);
    svg.s += ',';
    svg.n(y, 2);
    svg.s += ' ';
    svg.n(a.x(std::min(t.fine, a.fine)), 2);
    svg.s += ',';
    svg.n(y, 2);
    svg.s += ' ';
  }
  // Turns the trailing space of the last point into the closing quote.
  svg.s.back() = '"';
  svg.s += ' ';
  svg.s += attributi;
  svg.s += '>';
  svg.titolo(titolo);
  svg.s += "</polyline>";
}

// A legend entry, the next one to the right of it.
void voce_legenda_riga(Svg& svg, double& x, double y, std::string_view simbolo, std::string_view testo) {
  // Moves x past the entry by 42 px plus 6.2 px per character of text. For example, "run-out" (7
  // characters) advances x by 85.4.
  svg.voce_legenda(x, y, simbolo, testo, 30);
  x += 42 + 6.2 * static_cast<double>(testo.size());
}

}  // namespace

// Builds a whole SVG string. The elevation panel starts 150 px down and is 230 px high. The
// gradient panel starts 250 px below that top and is 140 px high. autonomo is passed on to
// Svg::apri.
std::string figura_pendenze(const Quadro& q, bool autonomo) {
  Svg svg;
  const Asse a = asse_di(q);
  const double testa = 150;
  Pannello quota{testa, 230, 0, 1}, pendenza{testa + 250, 140, -10, 10};
  // Both extremes start at 0, so the scale always includes the start's elevation. The points of
  // q.quota are in millimetres, hence the division by 1000.
  double qmin = 0, qmax = 0;
  for (const auto& [m, mm] : q.quota) {
    qmin = std::min(qmin, static_cast<double>(mm) / 1000);
    qmax = std::max(qmax, static_cast<double>(mm) / 1000);
  }
  // The grid step is about a fifth of the range, with the range taken as at least 1 m. For
  // example, elevations -12..38 with a step of 10 give limits -20 and 40.
  const double passo_quota = passo_tondo(std::max(qmax - qmin, 1.0) / 5);
  quota.minimo = std::floor(qmin / passo_quota) * passo_quota;
  quota.massimo = std::ceil(qmax / passo_quota) * passo_quota;
  // On a flat profile both limits are 0, so the top is raised by one step to keep the range
  // nonzero.
  if (quota.massimo <= quota.minimo) quota.massimo = quota.minimo + passo_quota;
  // The gradient scale is at least ±5 per mille. It is symmetric around 0, so the zero line sits
  // in the panel's middle.
  double gmax = 5;
  for (const Tratto& t : q.pendenze) gmax = std::max(gmax, std::fabs(static_cast<double>(t.valore)));
  const double passo_pendenza = passo_tondo(gmax / 3);
  pendenza.massimo = std::ceil(gmax / passo_pendenza) * passo_pendenza;
  pendenza.minimo = -pendenza.massimo;
  const double basso = pendenza.alto + pendenza.altezza;
  // Leaves 95 px under the gradient panel for the axes and the legend.
  const double altezza = basso + 95;

  const std::string titolo = "Gradient profile of " + q.dati->nome_percorso + ": elevation from the gradients, and the gradient";
  svg.apri(larghezza, altezza, "pendenze", autonomo, titolo);
  svg.scritta(20, 24, titolo, "font-size=\"15\" font-weight=\"bold\"");
  // The bands and grids are drawn first so the curves paint over them.
  fasce(svg, q, a, quota.alto, basso);
  griglia(svg, a, quota, passo_quota, "elevation from the start (m)");
  griglia(svg, a, pendenza, passo_pendenza, "gradient (per mille)");

  apri_pannello(svg, a, quota, "quota");
  svg.s += "<polyline class=\"quota\" points=\"";
  // analizza gives q.quota a first point (0, 0) and one more at each gradient stretch's end. A
  // straight segment between points is exact, since the gradient is constant over a stretch.
  for (const auto& [m, mm] : q.quota) {
    svg.n(a.x(std::min(m, a.fine)), 2);
    svg.s += ',';
    svg.n(quota.y(static_cast<double>(mm) / 1000), 2);
    svg.s += ' ';
  }
  // Relies on q.quota having at least one point, so the last character is the trailing space.
  svg.s.back() = '"';
  svg.s += " fill=\"none\" stroke=\"";
  svg.s += colore::quota;
  svg.s += "\" stroke-width=\"1.8\" stroke-linejoin=\"round\"><title>Elevation relative to the start, from the cells' gradients</title></polyline></g>";

  apri_pannello(svg, a, pendenza, "pendenza");
  scalini(svg, a, pendenza, q.pendenze,
          std::string("class=\"pendenza\" fill=\"none\" stroke=\"") + colore::pendenza + "\" stroke-width=\"1.3\"",
          "Gradient in per mille, one value per 50 m cell");
  svg.s += "</g>";

  // The station lines span from the panels' top to the gradient panel's bottom. The axes start 6
  // px below that bottom.
  stazioni_in_testa(svg, q, a, testa, basso);
  assi_in_basso(svg, q, a, basso + 6);
  // The legend runs left to right from x0, 14 px above the figure's bottom.
  double lx = a.x0;
  const double ly = altezza - 14;
  svg.s += "<g class=\"legenda\" font-size=\"11\">";
  voce_legenda_riga(svg, lx, ly, std::string("<line x1=\"0\" y1=\"0\" x2=\"24\" y2=\"0\" stroke=\"") + colore::quota + "\" stroke-width=\"1.8\"/>", "elevation (m)");
  voce_legenda_riga(svg, lx, ly, std::string("<line x1=\"0\" y1=\"0\" x2=\"24\" y2=\"0\" stroke=\"") + colore::pendenza + "\" stroke-width=\"1.3\"/>", "gradient (per mille)");
  voce_legenda_riga(svg, lx, ly, std::string("<rect x=\"0\" y=\"-6\" width=\"24\" height=\"12\" fill=\"") + colore::galleria + "\" fill-opacity=\"0.22\"/>", "tunnel (hill section)");
  voce_legenda_riga(svg, lx, ly, "<rect x=\"0\" y=\"-6\" width=\"24\" height=\"12\" fill=\"#efefef\"/>", "run-out");
  voce_legenda_riga(svg, lx, ly, std::string("<line x1=\"12\" y1=\"-7\" x2=\"12\" y2=\"7\" stroke=\"") + colore::stazione + "\" stroke-dasharray=\"2 3\"/>", "station");
  voce_legenda_riga(svg, lx, ly, std::string("<line x1=\"12\" y1=\"-7\" x2=\"12\" y2=\"7\" stroke=\"") + colore::ripresa + "\" stroke-width=\"2\"/>", "chainage restarts");
  svg.s += "</g></svg>\n";
  return svg.s;
}

namespace {

// A row of marks under the speed panel: one mark per feature, at its position.
template <typename Titolo>
void riga_di_segni(Svg& svg, const Asse& a, double y, std::string_view nome, std::string_view classe,
                   const char* colore_segno, const std::vector<PuntoCella>& punti, Titolo titolo) {
  // The row's name goes left of the plot, with a faint baseline across it.
  svg.scritta(a.x0 - 6, y + 4, nome, "text-anchor=\"end\" font-size=\"10\" fill=\"#333\"");
  svg.linea(a.x0, y, a.x(a.fine), y, "stroke=\"#eee\"");
  svg.s += "<g class=\"riga\" stroke=\"";
  svg.s += colore_segno;
  svg.s += "\" stroke-width=\"1.5\">";
  // Each feature is a 12 px vertical tick at its clamped position. data-m keeps the raw position,
  // and the titolo callback gives the tooltip.
  for (const PuntoCella& p : punti) {
    const double x = a.x(std::clamp<std::int64_t>(p.posizione, 0, a.fine));
    svg.s += "<line class=\"";
    svg.s += classe;
    svg.s += "\" data-m=\"";
    svg.i(p.posizione);
    svg.s += "\" x1=\"";
    svg.n(x, 2);
    svg.s += "\" y1=\"";
    svg.n(y - 6);
    svg.s += "\" x2=\"";
    svg.n(x, 2);
    svg.s += "\" y2=\"";
    svg.n(y + 6);
    svg.s += "\">";
    svg.titolo(titolo(p));
    svg.s += "</line>";
  }
  svg.s += "</g>";
}

constexpr std::array<const char*, 3> nomi_rango = {"A", "B", "C"};

// How each rank's line is dashed.
const char* tratteggio_rango(std::size_t r) { return r == 0 ? "none" : r == 1 ? "6 3" : "2 2"; }

// Ranks A, B and C from the boards: each board's speeds hold to the next board.
std::array<std::vector<Tratto>, 3> ranghi_degli_indicatori(const Quadro& q) {
  std::array<std::vector<Tratto>, 3> ranghi;
  for (std::size_t i = 0; i < q.indicatori.size(); ++i) {
    const std::int64_t da = q.indicatori[i].posizione;
    // A board's speeds hold until the next board, and the last board's hold until lunghezza. For
    // example, boards at 1000 and 4000 on a 9000 m route give stretches 1000–4000 and 4000–9000
    // for each rank. The max below keeps a stretch from running backwards.
    const std::int64_t fino = i + 1 < q.indicatori.size() ? q.indicatori[i + 1].posizione : q.lunghezza;
    for (int r = 0; r < 3; ++r) {
      ranghi[static_cast<std::size_t>(r)].push_back({da, std::max(fino, da), velocita_indicatore(*q.indicatori[i].c, r).first});
    }
  }
  return ranghi;
}

// The top of the speed scale: the highest speed drawn, up to a multiple of 20 km/h.
double velocita_massima(const Quadro& q, const std::array<std::vector<Tratto>, 3>& ranghi) {
  // Starts at 100 km/h and takes the largest rank, limit and slowdown speed. The result is rounded
  // up to a multiple of 20 and capped at 1300, so 135 becomes 140.
  double vmax = 100;
  for (const auto& r : ranghi)
    for (const Tratto& t : r) vmax = std::max(vmax, static_cast<double>(t.valore));
  for (const Tratto& t : q.velocita) vmax = std::max(vmax, static_cast<double>(t.valore));
  for (const PuntoCella& p : q.rallentamenti) vmax = std::max(vmax, static_cast<double>(p.c->valore1));
  return std::min(std::ceil(vmax / 20) * 20, 1300.0);
}

// The train's limit and the ranks, as step lines.
void limite_e_ranghi(Svg& svg, const Quadro& q, const Asse& a, const Pannello& pannello,
                     const std::array<std::vector<Tratto>, 3>& ranghi) {
  // The train's limit goes first, wide and faded, so the thin rank lines show on top of it.
  scalini(svg, a, pannello, q.velocita,
          std::string("class=\"limite\" fill=\"none\" stroke=\"") + colore::limite +
              "\" stroke-opacity=\"0.4\" stroke-width=\"4\"",
          "The train's speed limit, one value per 50 m cell");
  for (std::size_t r = 0; r < 3; ++r) {
    scalini(svg, a, pannello, ranghi[r],
            std::string("class=\"rango\" data-rango=\"") + nomi_rango[r] + "\" fill=\"none\" stroke=\"" +
                colore::rango[r] + "\" stroke-width=\"1.4\" stroke-dasharray=\"" + tratteggio_rango(r) + "\"",
            std::string("Rank ") + nomi_rango[r] + " from the speed-indicator boards");
  }
}

// Slowdowns: from each start to the next end at its speed; the warning boards as marks.
void rallentamenti(Svg& svg, const Quadro& q, const Asse& a, const Pannello& pannello) {
  svg.s += "<g class=\"rallentamenti\" stroke=\"";
  svg.s += colore::rallentamento;
  svg.s += "\" stroke-width=\"3\">";
  for (std::size_t i = 0; i < q.rallentamenti.size(); ++i) {
    const PuntoCella& p = q.rallentamenti[i];
    // A start runs to the first end cell that follows it in the list. With none, fine stays at the
    // start and only the 4 px stub is drawn. End cells draw nothing by themselves.
    if (p.c->tipo == tipo_cella::inizio_rallentamento) {
      std::int64_t fine = p.posizione;
      for (std::size_t j = i + 1; j < q.rallentamenti.size(); ++j) {
        if (q.rallentamenti[j].c->tipo == tipo_cella::fine_rallentamento) {
          fine = q.rallentamenti[j].posizione;
          break;
        }
      }
      const double y = pannello.y(p.c->valore1);
      svg.s += "<g class=\"rallentamento\" data-m=\"";
      svg.i(p.posizione);
      svg.s += "\">";
      svg.titolo("Slowdown " + luogo(q, p.posizione) + " to " + std::to_string(fine) + " m at " +
                 std::to_string(p.c->valore1) + " km/h" +
                 (p.sotto_fermata ? " (its start under the station stop there: the speed its end tells)" : ""));
      // At least 4 px long, so that a short slowdown still shows on a long line.
      svg.linea(a.x(p.posizione), y, std::max(a.x(fine), a.x(p.posizione) + 4), y);
      svg.s += "</g>";
    } else if (p.c->tipo == tipo_cella::avviso_rallentamento) {
      // The warning is a white triangle: its apex is 9 px above its speed's y, and its 10 px base
      // is 1 px above it.
      const double x = a.x(std::clamp<std::int64_t>(p.posizione, 0, a.fine)), y = pannello.y(p.c->valore1);
      svg.s += "<path class=\"avviso\" data-m=\"";
      svg.i(p.posizione);
      svg.s += "\" d=\"M";
      svg.n(x);
      svg.s += ',';
      svg.n(y - 9);
      svg.s += " l5,8 l-10,0 z\" fill=\"#fff\" stroke-width=\"1.5\">";
      svg.titolo("Slowdown warning board " + luogo(q, p.posizione) + ": " + std::to_string(p.c->valore1) + " km/h");
      svg.s += "</path>";
    }
  }
  svg.s += "</g>";
}

// Speed-cap points: a cross at their speed, or at the foot of the panel without one.
void abbattimenti(Svg& svg, const Quadro& q, const Asse& a, const Pannello& pannello) {
  svg.s += "<g class=\"abbattimenti\" stroke=\"";
  svg.s += colore::abbattimento;
  svg.s += "\" stroke-width=\"1.5\">";
  for (const PuntoCella& p : q.abbattimenti) {
    const double x = a.x(std::clamp<std::int64_t>(p.posizione, 0, a.fine));
    // A cap with a speed is drawn at that speed. A cap without one sits 6 px above the zero line.
    // The path draws a 6 by 6 cross centred on (x, y).
    const double y = p.c->tipo == tipo_cella::abbattimento ? pannello.y(p.c->valore1) : pannello.y(0) - 6;
    svg.s += "<path class=\"abbattimento\" data-m=\"";
    svg.i(p.posizione);
    svg.s += "\" d=\"M";
    svg.n(x - 3);
    svg.s += ',';
    svg.n(y - 3);
    svg.s += " l6,6 m0,-6 l-6,6\">";
    svg.titolo(p.c->tipo == tipo_cella::abbattimento
                   ? "Speed-cap point " + luogo(q, p.posizione) + ": " + std::to_string(p.c->valore1) + " km/h"
                   : "Speed-cap point without a speed " + luogo(q, p.posizione));
    svg.s += "</path>";
  }
  svg.s += "</g>";
}

// Rows of marks under the panel: signals, boards, stops.
void righe_di_segni(Svg& svg, const Quadro& q, const Asse& a, double righe) {
  // The three rows are 20 px apart. Boards use rank A's colour.
  riga_di_segni(svg, a, righe, "signals", "segnale", colore::segnale, q.segnali,
                [&](const PuntoCella& p) { return descrivi_segnale(q, p); });
  riga_di_segni(svg, a, righe + 20, "boards", "indicatore", colore::rango[0], q.indicatori,
                [&](const PuntoCella& p) { return descrivi_indicatore(q, p); });
  riga_di_segni(svg, a, righe + 40, "stops", "fermata", colore::stazione, q.fermate, [&](const PuntoCella& p) {
    // A stop cell's valore1 is the station number. Its name is read only for numbers
    // 1..prima_voce_cartello, otherwise the number is shown.
    const int k = p.c->valore1;
    const std::string nome = k >= 1 && k <= prima_voce_cartello ? q.dati->voci[static_cast<std::size_t>(k)].nome : "";
    return "Station stop of " + (nome.empty() ? "station " + std::to_string(k) : nome) + " " + luogo(q, p.posizione) +
           " (cell " + std::to_string(p.cella) + ")";
  });
}

// Repeats the strokes used in limite_e_ranghi, rallentamenti and abbattimenti. A style changed
// there must be changed here too.
void legenda_velocita(Svg& svg, double lx, double ly) {
  svg.s += "<g class=\"legenda\" font-size=\"11\">";
  voce_legenda_riga(svg, lx, ly, std::string("<line x1=\"0\" y1=\"0\" x2=\"24\" y2=\"0\" stroke=\"") + colore::limite + "\" stroke-opacity=\"0.4\" stroke-width=\"4\"/>", "train's limit");
  for (std::size_t r = 0; r < 3; ++r) {
    voce_legenda_riga(svg, lx, ly, std::string("<line x1=\"0\" y1=\"0\" x2=\"24\" y2=\"0\" stroke=\"") + colore::rango[r] + "\" stroke-width=\"1.4\" stroke-dasharray=\"" + tratteggio_rango(r) + "\"/>", std::string("rank ") + nomi_rango[r]);
  }
  voce_legenda_riga(svg, lx, ly, std::string("<line x1=\"0\" y1=\"0\" x2=\"24\" y2=\"0\" stroke=\"") + colore::rallentamento + "\" stroke-width=\"3\"/>", "slowdown");
  voce_legenda_riga(svg, lx, ly, std::string("<path d=\"M12,-6 l5,8 l-10,0 z\" fill=\"#fff\" stroke=\"") + colore::rallentamento + "\" stroke-width=\"1.5\"/>", "slowdown warning");
  voce_legenda_riga(svg, lx, ly, std::string("<path d=\"M9,-3 l6,6 m0,-6 l-6,6\" stroke=\"") + colore::abbattimento + "\" stroke-width=\"1.5\"/>", "speed cap");
  voce_legenda_riga(svg, lx, ly, std::string("<rect x=\"0\" y=\"-6\" width=\"24\" height=\"12\" fill=\"") + colore::galleria + "\" fill-opacity=\"0.22\"/>", "tunnel");
  voce_legenda_riga(svg, lx, ly, "<rect x=\"0\" y=\"-6\" width=\"24\" height=\"12\" fill=\"#efefef\"/>", "run-out");
  svg.s += "</g>";
}

}  // namespace

std::string figura_velocita(const Quadro& q, bool autonomo) {
  Svg svg;
  const Asse a = asse_di(q);
  const double testa = 150;
  const auto ranghi = ranghi_degli_indicatori(q);
  const double vmax = velocita_massima(q, ranghi);
  // One panel covers 0..vmax over 300 px. The mark rows start 22 px below it, and the height keeps
  // 4 rows of 20 px plus 95 px below them.
  const Pannello pannello{testa, 300, 0, vmax};
  const double basso = pannello.alto + pannello.altezza;
  const double righe = basso + 22;
  const double altezza = righe + 4 * 20 + 95;

  const std::string titolo = "Speed profile of " + q.dati->nome_percorso + " for " + q.dati->nome_treno +
                             ": board ranks A, B, C and the train's limit";
  svg.apri(larghezza, altezza, "velocita", autonomo, titolo);
  svg.scritta(20, 24, titolo, "font-size=\"15\" font-weight=\"bold\"");
  // The bands reach down through the three mark rows (3 × 20 + 8 px).
  fasce(svg, q, a, pannello.alto, righe + 3 * 20 + 8);
  // The grid is every 100 km/h above 400 km/h, and every 20 km/h otherwise.
  griglia(svg, a, pannello, vmax > 400 ? 100 : 20, "speed (km/h)");
  apri_pannello(svg, a, pannello, "velocita");
  // The ranks, slowdowns and speed caps go inside the panel group, which closes at the next line.
  limite_e_ranghi(svg, q, a, pannello, ranghi);
  rallentamenti(svg, q, a, pannello);
  abbattimenti(svg, q, a, pannello);
  svg.s += "</g>";
  righe_di_segni(svg, q, a, righe);
  // The station lines stop 14 px above the bands' bottom. The axes go below the third row.
  stazioni_in_testa(svg, q, a, testa, righe + 3 * 20 + 8 - 14);
  assi_in_basso(svg, q, a, righe + 3 * 20);
  legenda_velocita(svg, a.x0, altezza - 14);
  svg.s += "</svg>\n";
  return svg.s;
}

}  // namespace scenario::disegno
