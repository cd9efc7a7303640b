// The plan of the line, to scale: the track thinned to the picture's resolution, the run-out,
// curves by class and side, chainage ticks and restarts, tunnels, stations, signals and signs,
// the end of the line, a scale bar and a legend.
#include <algorithm>
#include <cmath>
#include <limits>

#include "render/disegno.h"

namespace scenario::disegno {
namespace {

// Maps plan metres to SVG pixels. X shifts by x_min and scales, and Y flips around y_max because
// SVG y grows downward. figura_pianta sets scala, x_min, y_max, ox, oy and tolleranza from the
// plan's extent before any layer draws.
struct Pianta {
  const Quadro& q;
  const Tracciato& t;
  double scala = 1;  // px per metre
  double x_min = 0, y_max = 0, ox = 0, oy = 0;
  // Passed to sfoltisci as the thinning tolerance in metres; figura_pianta sets it to 0.25 /
  // scala.
  double tolleranza = 1;  // metres: a quarter of a pixel

  double X(double x) const { return ox + (x - x_min) * scala; }
  double Y(double y) const { return oy + (y_max - y) * scala; }

  // Reads the track's per-metre values at metre m. It is false outside the track, or where either
  // coordinate is labelled vuoto.
  bool punto(std::int64_t m, double& x, double& y) const {
    if (!t.contiene(m)) return false;
    const auto i = static_cast<std::size_t>(m);
    if (t.etichette[0][i] == Etichetta::vuoto || t.etichette[1][i] == Etichetta::vuoto) return false;
    x = t.valori[0][i];
    y = t.valori[1][i];
    return true;
  }
  // The nearest metre with a point, searching back then forth; false when the plan has none.
  bool vicino(std::int64_t m, double& x, double& y, std::int64_t& trovato) const {
    // Tries m (twice at d = 0), then m-1, m+1, and so on, up to 7 metres away. For example, m =
    // 100 with points only from 104 on finds 104 at d = 4, after 96. A gap wider than this leaves
    // the mark undrawn.
    for (std::int64_t d = 0; d < 8; ++d) {
      for (const std::int64_t c : {m - d, m + d}) {
        if (punto(c, x, y)) {
          trovato = c;
          return true;
        }
      }
    }
    return false;
  }
  // The unit direction of travel at metre m, in plan coordinates.
  void direzione(std::int64_t m, double& dx, double& dy) const {
    // Defaults to (0, 1), up the plan. Otherwise it uses the chord between the points found near
    // m-3 and m+3; when either is missing, or both land on the same metre, the default stays.
    double ax = 0, ay = 0, bx = 0, by = 0;
    std::int64_t a = 0, b = 0;
    dx = 0;
    dy = 1;
    if (!vicino(m - 3, ax, ay, a) || !vicino(m + 3, bx, by, b) || a == b) return;
    const double l = std::hypot(bx - ax, by - ay);
    if (l > 0) {
      dx = (bx - ax) / l;
      dy = (by - ay) / l;
    }
  }
  // Thins metres da..a with sfoltisci, and writes nothing for fewer than two points. The trailing
  // space after the last point becomes the closing quote.
  void polilinea(Svg& svg, std::int64_t da, std::int64_t a, std::string_view attributi) const {
    const auto punti = sfoltisci(t, da, a, tolleranza);
    if (punti.size() < 2) return;
    svg.s += "<polyline points=\"";
    for (const auto& p : punti) {
      svg.n(X(p.x));
      svg.s += ',';
      svg.n(Y(p.y));
      svg.s += ' ';
    }
    svg.s.back() = '"';
    if (!attributi.empty()) (svg.s += ' ') += attributi;
    svg.s += "/>";
  }
};

// The look of each mark of the plan, written once: the marks on the plan and the symbols of
// the legend both take their colour and stroke from here.
struct Stili {
  // The members are filled in at construction from the `colore` constants, so one Stili serves
  // both the plan's layers and the legend.
  std::string binario = tratto(colore::binario, "1.6");
  std::string coda = tratto(colore::coda, "1.4") + " stroke-dasharray=\"5 4\"";
  std::string fine = tratto("#000", "3");
  std::string galleria = std::string("stroke=\"") + colore::galleria + "\" stroke-opacity=\"0.55\" stroke-width=\"9\"";
  std::string stazione = std::string("fill=\"#fff\" ") + tratto(colore::stazione, "2");
  std::string segnale = std::string("fill=\"") + colore::segnale + "\"";
  std::string cartello = std::string("fill=\"") + colore::cartello + "\"";
  std::string tacca = std::string("stroke=\"") + colore::tacca + "\"";
  std::string ripresa = tratto(colore::ripresa, "2.2");
  std::string curva = "stroke-width=\"3.5\" stroke-linecap=\"round\"";  // the colour is the class's

  static std::string tratto(const char* colore_tratto, const char* larghezza) {
    return std::string("stroke=\"") + colore_tratto + "\" stroke-width=\"" + larghezza + "\"";
  }
};

// A legend entry, the next one below it.
void legenda_voce(Svg& svg, double x, double& y, std::string_view simbolo, std::string_view testo) {
  // Each entry sits 19 px below the one before; `y` is advanced for the caller.
  svg.voce_legenda(x, y, simbolo, testo, 34);
  y += 19;
}

// A legend symbol: a short stretch of line, or a mark across the line.
std::string segmento(std::string_view aspetto) {
  // The line symbol runs 26 px from x 0; traverso's vertical mark is centred at x 13, the middle
  // of that line, with `mezza` px above and below.
  return "<line x1=\"0\" y1=\"0\" x2=\"26\" y2=\"0\" " + std::string(aspetto) + "/>";
}
std::string traverso(int mezza, std::string_view aspetto) {
  const std::string m = std::to_string(mezza);
  return "<line x1=\"13\" y1=\"-" + m + "\" x2=\"13\" y2=\"" + m + "\" " + std::string(aspetto) + "/>";
}

void barra_di_scala(Svg& svg, double x, double y, double scala) {
  // A round length near 160 px at this scale, as passo_tondo chooses it. It is drawn half dark and
  // half white with an outline, and labelled in km from 1000 m up.
  const double metri = passo_tondo(160 / scala);
  const double w = metri * scala;
  svg.s += "<g class=\"scala\" data-metri=\"";
  svg.n(metri, 0);
  svg.s += "\">";
  svg.titolo("Scale bar: " + (metri >= 1000 ? km(static_cast<std::int64_t>(metri)) + " km" : std::to_string(static_cast<int>(metri)) + " m"));
  svg.rettangolo(x, y, w / 2, 6, "fill=\"#222\"");
  svg.rettangolo(x + w / 2, y, w / 2, 6, "fill=\"#fff\" stroke=\"#222\"");
  svg.rettangolo(x, y, w, 6, "fill=\"none\" stroke=\"#222\"");
  svg.scritta(x, y + 20, "0", "text-anchor=\"middle\"");
  std::string etichetta = metri >= 1000 ? std::to_string(static_cast<std::int64_t>(metri / 1000)) + " km"
                                        : std::to_string(static_cast<std::int64_t>(metri)) + " m";
  svg.scritta(x + w, y + 20, etichetta, "text-anchor=\"middle\"");
  svg.s += "</g>";
}

// The extent of the plan, line and run-out, in metres: false when it has no point to draw.
bool estensione(const Pianta& p, double& x0, double& x1, double& y0, double& y1) {
  // Scans metres 0 to the plan's estensione, capped at the track's last metre. Metres without a
  // point, or with non-finite coordinates, are skipped.
  x0 = std::numeric_limits<double>::max(), x1 = -x0, y0 = x0, y1 = -x0;
  const std::int64_t ultimo = std::min(p.q.estensione, p.t.metri() - 1);
  bool qualcosa = false;
  for (std::int64_t m = 0; m <= ultimo; ++m) {
    double x = 0, y = 0;
    if (!p.punto(m, x, y) || !std::isfinite(x) || !std::isfinite(y)) continue;
    qualcosa = true;
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  return qualcosa;
}

// --- The layers, bottom to top ---------------------------------------------------------------

// Tunnels and hill sections, under the track.
void gallerie(Svg& svg, const Pianta& p, const Stili& stili) {
  // The group carries the tunnel stroke, so each tunnel's polyline, written with no attributes,
  // inherits it.
  svg.s += "<g class=\"gallerie\" fill=\"none\" ";
  svg.s += stili.galleria;
  svg.s += ">";
  for (const Galleria& g : p.q.gallerie) {
    svg.s += "<g class=\"galleria\" data-m=\"";
    svg.i(g.inizio);
    svg.s += "\">";
    svg.titolo(nome_galleria(g));
    p.polilinea(svg, g.inizio, g.fine, "");
    svg.s += "</g>";
  }
  svg.s += "</g>";
}

// The line and its run-out.
void binario(Svg& svg, const Pianta& p, const Stili& stili) {
  // The line runs from 0 to lunghezza; the dashed run-out runs from lunghezza to estensione.
  p.polilinea(svg, 0, p.q.lunghezza, "class=\"binario\" fill=\"none\" " + stili.binario + " stroke-linejoin=\"round\"");
  svg.s += "<g class=\"coda\">";
  svg.titolo("Run-out: " + std::to_string(coda_percorso) + " m past the end of the line, not part of it");
  p.polilinea(svg, p.q.lunghezza, p.q.estensione, "fill=\"none\" " + stili.coda);
  svg.s += "</g>";
}

// Curves: coloured by class over the track, with a dot on the inner side.
void curve(Svg& svg, const Pianta& p, const Stili& stili) {
  svg.s += "<g class=\"curve\" fill=\"none\" ";
  svg.s += stili.curva;
  svg.s += ">";
  for (const Curva& c : p.q.curve) {
    // The class is clamped to 1..6 to pick its colour, so class 0 takes class 1's colour and class
    // 9 takes class 6's.
    const auto colore_classe = colore::classe[static_cast<std::size_t>(std::clamp(c.classe, 1, 6) - 1)];
    svg.s += "<g class=\"curva\" data-m=\"";
    svg.i(c.inizio);
    svg.s += "\" data-classe=\"";
    svg.i(c.classe);
    svg.s += "\" data-lato=\"";
    svg.s += c.destra ? "destra" : "sinistra";
    svg.s += "\" stroke=\"";
    svg.s += colore_classe;
    svg.s += "\">";
    std::string titolo_curva = std::string(c.destra ? "Right" : "Left") + " curve, class " + std::to_string(c.classe) +
                               ": ";
    numero(titolo_curva, c.k, 5);
    titolo_curva += " rad/m (radius ";
    // The radius is 1/k, and 0 when k is not positive.
    numero(titolo_curva, c.k > 0 ? 1 / c.k : 0, 0);
    titolo_curva += " m), " + std::to_string(c.inizio) + ".." + std::to_string(c.fine) + " m (" +
                    std::to_string(c.fine - c.inizio) + " m), chainage km " + km(progressiva(p.q.dati->voci, c.inizio));
    svg.titolo(titolo_curva);
    p.polilinea(svg, c.inizio, c.fine, "");
    // The side dot sits at the curve's middle metre, or the nearest metre with a point.
    const std::int64_t mezzo = (c.inizio + c.fine) / 2;
    double x = 0, y = 0, dx = 0, dy = 1;
    std::int64_t trovato = 0;
    if (p.vicino(mezzo, x, y, trovato)) {
      p.direzione(mezzo, dx, dy);
      const double lato = c.destra ? 1 : -1;  // the right-hand normal of (dx, dy) is (dy, -dx)
      // The dot is offset 7 px along the normal. On the page Y flips, so the plan's right-hand
      // normal (dy, -dx) becomes (dy, dx), and lato flips it for left curves.
      const double px = p.X(x) + lato * dy * 7, py = p.Y(y) + lato * dx * 7;
      svg.s += "<circle cx=\"";
      svg.n(px);
      svg.s += "\" cy=\"";
      svg.n(py);
      svg.s += "\" r=\"2.6\" stroke=\"none\" fill=\"";
      svg.s += colore_classe;
      svg.s += "\"/>";
    }
    svg.s += "</g>";
  }
  svg.s += "</g>";
}

// Chainage ticks along the line every `passo_km` metres of chainage, and the restarts.
void progressive(Svg& svg, const Pianta& p, const Stili& stili, std::int64_t passo_km) {
  const Quadro& q = p.q;
  svg.s += "<g class=\"progressive\" font-size=\"9\" fill=\"";
  svg.s += colore::tacca;
  svg.s += "\">";
  // Asks tacche for ticks at least 30 px apart, expressed in metres as 30 / scala.
  for (const Tacca& tc : tacche(q.dati->voci, 0, q.lunghezza, passo_km, 30 / p.scala)) {
    double x = 0, y = 0, dx = 0, dy = 1;
    std::int64_t trovato = 0;
    if (!p.vicino(tc.metri, x, y, trovato)) continue;
    p.direzione(tc.metri, dx, dy);
    const double X = p.X(x), Y = p.Y(y);
    // The left-hand normal on the page: (-dy, -dx) in page coordinates.
    const double nx = -dy, ny = -dx, lungo = tc.ripresa ? 9 : 5;
    svg.s += "<g class=\"tacca";
    if (tc.ripresa) svg.s += " ripresa";
    svg.s += "\" data-m=\"";
    svg.i(tc.metri);
    svg.s += "\" data-km=\"";
    svg.s += km(tc.progressiva);
    svg.s += "\">";
    // A restart's title compares the chainage at the metre before with the new chainage at this
    // metre.
    svg.titolo(tc.ripresa ? "The chainage restarts " + std::string("at ") + std::to_string(tc.metri) +
                                " m: km " + km(progressiva(q.dati->voci, tc.metri - 1)) + " becomes km " +
                                km(tc.progressiva)
                          : "Chainage km " + km(tc.progressiva) + ", " + std::to_string(tc.metri) + " m from the start");
    svg.linea(X - nx * lungo, Y - ny * lungo, X + nx * lungo, Y + ny * lungo,
              tc.ripresa ? stili.ripresa : stili.tacca + " stroke-width=\"1\"");
    // A whole kilometre is labelled by its number alone, so 12000 reads "12"; any other value
    // falls back to km(). Restart labels always read "km ...".
    std::string etichetta = tc.ripresa ? "km " + km(tc.progressiva) : std::to_string(tc.progressiva / 1000);
    if (!tc.ripresa && tc.progressiva % 1000 != 0) etichetta = km(tc.progressiva);
    svg.scritta(X + nx * (lungo + 9), Y + ny * (lungo + 9) + 3, etichetta,
                tc.ripresa ? std::string("text-anchor=\"middle\" font-weight=\"bold\" fill=\"") + colore::ripresa + "\""
                           : "text-anchor=\"middle\"");
    svg.s += "</g>";
  }
  svg.s += "</g>";
}

// Signs: small marks with their titles.
void cartelli(Svg& svg, const Pianta& p, const Stili& stili) {
  svg.s += "<g class=\"cartelli\" ";
  svg.s += stili.cartello;
  svg.s += ">";
  for (const PuntoCella& c : p.q.cartelli) {
    double x = 0, y = 0;
    std::int64_t trovato = 0;
    if (!p.vicino(c.posizione, x, y, trovato)) continue;
    // A 4.4 px square rotated 45 degrees about its centre, which makes a diamond.
    svg.s += "<rect class=\"cartello\" data-m=\"";
    svg.i(c.posizione);
    svg.s += "\" x=\"";
    svg.n(p.X(x) - 2.2);
    svg.s += "\" y=\"";
    svg.n(p.Y(y) - 2.2);
    svg.s += "\" width=\"4.4\" height=\"4.4\" transform=\"rotate(45 ";
    svg.n(p.X(x));
    svg.s += ' ';
    svg.n(p.Y(y));
    svg.s += ")\">";
    svg.titolo("Sign " + luogo(p.q, c.posizione) + ": " +
               p.q.dati->voci[static_cast<std::size_t>(std::clamp<int>(c.c->valore1, 0, 86))].nome);
    svg.s += "</rect>";
  }
  svg.s += "</g>";
}

// Signals: small marks with their titles.
void segnali(Svg& svg, const Pianta& p, const Stili& stili) {
  svg.s += "<g class=\"segnali\" ";
  svg.s += stili.segnale;
  svg.s += ">";
  for (const PuntoCella& c : p.q.segnali) {
    double x = 0, y = 0;
    std::int64_t trovato = 0;
    if (!p.vicino(c.posizione, x, y, trovato)) continue;
    svg.s += "<circle class=\"segnale\" data-m=\"";
    svg.i(c.posizione);
    svg.s += "\" cx=\"";
    svg.n(p.X(x));
    svg.s += "\" cy=\"";
    svg.n(p.Y(y));
    svg.s += "\" r=\"2\">";
    svg.titolo(descrivi_segnale(p.q, c));
    svg.s += "</circle>";
  }
  svg.s += "</g>";
}

// The end of the line: a bar across the track, named.
void fine_linea(Svg& svg, const Pianta& p, const Stili& stili) {
  double x = 0, y = 0, dx = 0, dy = 1;
  std::int64_t trovato = 0;
  if (!p.vicino(p.q.lunghezza, x, y, trovato)) return;
  p.direzione(p.q.lunghezza, dx, dy);
  // The bar runs 10 px each side across the track. The label sits 14 px out on the left-hand
  // normal, anchored so it reads away from the track.
  const double X = p.X(x), Y = p.Y(y), nx = -dy, ny = -dx;
  svg.s += "<g class=\"fine-linea\" data-m=\"";
  svg.i(p.q.lunghezza);
  svg.s += "\">";
  svg.titolo("End of the line " + luogo(p.q, p.q.lunghezza) + "; the run-out follows");
  svg.linea(X - nx * 10, Y - ny * 10, X + nx * 10, Y + ny * 10, stili.fine);
  svg.scritta(X - nx * 14 + (nx <= 0 ? 4 : -4), Y - ny * 14 + 4, "end of line",
              std::string("font-weight=\"bold\" text-anchor=\"") + (nx <= 0 ? "start" : "end") + "\"");
  svg.s += "</g>";
}

// Stations, on top: a ring, and the name on the right-hand side of the track, away from the
// chainage labels.
void stazioni(Svg& svg, const Pianta& p, const Stili& stili) {
  svg.s += "<g class=\"stazioni\" font-size=\"11\">";
  for (const StazioneVista& s : p.q.stazioni) {
    double x = 0, y = 0, dx = 0, dy = 1;
    std::int64_t trovato = 0;
    const std::int64_t m = s.voce->posizione_m;
    // The position is clamped to 0..estensione only to find a point; the direction and data-m use
    // the unclamped metre.
    if (!p.vicino(std::clamp<std::int64_t>(m, 0, p.q.estensione), x, y, trovato)) continue;
    p.direzione(m, dx, dy);
    const double X = p.X(x), Y = p.Y(y);
    svg.s += "<g class=\"stazione\" data-m=\"";
    svg.i(m);
    svg.s += "\">";
    svg.titolo(descrivi_stazione(p.q, s));
    svg.s += "<circle cx=\"";
    svg.n(X);
    svg.s += "\" cy=\"";
    svg.n(Y);
    svg.s += "\" r=\"4.5\" ";
    svg.s += stili.stazione;
    svg.s += "/>";
    // The right-hand normal on the page, the side opposite the chainage labels; the text is
    // anchored to run away from the track.
    const double nx = dy, ny = dx;
    const bool destra = nx >= 0;
    svg.scritta(X + nx * 9 + (destra ? 4 : -4), Y + ny * 9 + 4, s.voce->nome,
                std::string("fill=\"") + colore::stazione + "\" text-anchor=\"" + (destra ? "start" : "end") + "\"");
    svg.s += "</g>";
  }
  svg.s += "</g>";
}

// The legend at `lx`: each mark's symbol drawn from the same style as the mark, then the
// classes of curve.
void legenda(Svg& svg, const Quadro& q, const Stili& stili, double lx, std::int64_t passo_km) {
  // Entries start at y 70 below a title at y 50. Each legenda_voce call moves down 19 px, and the
  // headings add their own gaps.
  double y = 70;
  svg.s += "<g class=\"legenda\" font-size=\"11\">";
  svg.scritta(lx, y - 20, "Legend", "font-weight=\"bold\" font-size=\"12\"");
  legenda_voce(svg, lx, y, segmento(stili.binario), "line");
  legenda_voce(svg, lx, y, segmento(stili.coda), "run-out (" + std::to_string(coda_percorso) + " m, not line)");
  legenda_voce(svg, lx, y, traverso(7, stili.fine), "end of the line");
  legenda_voce(svg, lx, y, segmento(stili.galleria), "tunnel (hill section)");
  legenda_voce(svg, lx, y, "<circle cx=\"13\" cy=\"0\" r=\"4.5\" " + stili.stazione + "/>", "station");
  legenda_voce(svg, lx, y, "<circle cx=\"13\" cy=\"0\" r=\"2\" " + stili.segnale + "/>", "signal");
  legenda_voce(svg, lx, y,
               "<rect x=\"10.8\" y=\"-2.2\" width=\"4.4\" height=\"4.4\" transform=\"rotate(45 13 0)\" " +
                   stili.cartello + "/>",
               "sign");
  legenda_voce(svg, lx, y, traverso(5, stili.tacca), "chainage every " + std::to_string(passo_km / 1000) + " km");
  legenda_voce(svg, lx, y, traverso(9, stili.ripresa), "chainage restarts");
  y += 8;
  svg.scritta(lx, y, "Curves, by class (dot on the inner side):", "font-weight=\"bold\"");
  y += 20;
  // One entry per curve class, in the same colour and stroke as the plan's curves, with the radius
  // given as 1 / k.
  for (std::size_t c = 0; c < classi_curva.size(); ++c) {
    std::string voce = "class " + std::to_string(c + 1) + ": ";
    numero(voce, classi_curva[c], 4);
    voce += " rad/m, radius ";
    numero(voce, 1 / classi_curva[c], 0);
    voce += " m";
    legenda_voce(svg, lx, y, segmento(std::string("stroke=\"") + colore::classe[c] + "\" " + stili.curva), voce);
  }
  y += 8;
  svg.scritta(lx, y, std::to_string(q.curve.size()) + " curves, " + std::to_string(q.stazioni.size()) + " stations, " +
                         std::to_string(q.segnali.size()) + " signals");
  svg.s += "</g>";
}

}  // namespace

// Measures the extent, fits it into the drawing area, then draws the layers bottom to top, the
// scale bar and the legend. With no point at all it writes a 200 px figure with a short message
// instead.
std::string figura_pianta(const Quadro& q, bool autonomo) {
  Pianta p{q, q.dati->tracciato};
  Svg svg;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  const bool qualcosa = estensione(p, x0, x1, y0, y1);
  const std::string titolo = "Plan of the line " + q.dati->nome_percorso + " (" + km(q.lunghezza) +
                             " km; up is the starting direction)";
  const double margine = 50, legenda_w = 290, area_w = larghezza - legenda_w - 2 * margine - 20, area_h_massima = 1150;
  if (!qualcosa) {
    svg.apri(larghezza, 200, "pianta", autonomo, titolo);
    svg.scritta(20, 30, titolo, "font-size=\"15\" font-weight=\"bold\"");
    svg.scritta(20, 80, "There is no plan of the line to draw (no line data).", "font-size=\"13\"");
    svg.s += "</svg>\n";
    return svg.s;
  }
  // At least 1 m each way, so a straight or single-point plan cannot divide by zero.
  const double bw = std::max(x1 - x0, 1.0), bh = std::max(y1 - y0, 1.0);
  // The smaller of the width fit and the height fit. If area_w were 900, a plan 20000 m by 5000 m
  // gives min(0.045, 0.23) = 0.045 px/m, a drawing 225 px high and a figure height of max(385,
  // 560) = 560.
  p.scala = std::min(area_w / bw, area_h_massima / bh);
  const double disegno_h = bh * p.scala;
  const double altezza = std::max(disegno_h + 2 * margine + 60, 560.0);
  p.x_min = x0;
  p.y_max = y1;
  // Centres the drawing horizontally in its area; the top starts 10 px below the margin.
  p.ox = margine + (area_w - bw * p.scala) / 2;
  p.oy = margine + 10;
  p.tolleranza = 0.25 / p.scala;
  // The chainage step is passo_tondo of at least 1000 m and at least 45 px' worth of metres.
  const auto passo_km = static_cast<std::int64_t>(passo_tondo(std::max(45 / p.scala, 1000.0)));
  const Stili stili;

  svg.apri(larghezza, altezza, "pianta", autonomo, titolo);
  svg.scritta(20, 26, titolo, "font-size=\"15\" font-weight=\"bold\"");
  svg.s += "<g class=\"disegno\" data-scala=\"";
  svg.n(p.scala, 8);
  svg.s += "\">";
  // Order matters: each layer is drawn over the ones before, so tunnels lie under the track and
  // stations end up on top.
  gallerie(svg, p, stili);
  binario(svg, p, stili);
  curve(svg, p, stili);
  progressive(svg, p, stili, passo_km);
  cartelli(svg, p, stili);
  segnali(svg, p, stili);
  fine_linea(svg, p, stili);
  stazioni(svg, p, stili);
  svg.s += "</g>";
  barra_di_scala(svg, margine, altezza - 40, p.scala);
  // Beside the drawing where there is room, else at the right edge.
  legenda(svg, q, stili, std::min(p.ox + bw * p.scala + 60, larghezza - legenda_w), passo_km);
  svg.s += "</svg>\n";
  return svg.s;
}

}  // namespace scenario::disegno
