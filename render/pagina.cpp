// The page of `percorso render`: one HTML file with its styles and figures inline, which
// loads nothing from anywhere (its content security policy forbids it) and needs no script.
#include <algorithm>

#include "model/celle.h"
#include "render/pagina.h"
#include "render/testo.h"

namespace scenario {
namespace {


// Page styles, inlined because the page's content security policy allows only inline styles; the
// print rules lay it out on A4 landscape, hide the nav, and keep figures and table rows from
// splitting across pages.
constexpr std::string_view stile = R"(
:root { color-scheme: light; }
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, Helvetica, sans-serif; margin: 0 auto;
       max-width: 1340px; padding: 16px 20px 40px; color: #222; background: #fff; font-size: 14px; }
h1 { font-size: 22px; margin: 4px 0 6px; }
h2 { font-size: 17px; margin: 28px 0 8px; border-bottom: 1px solid #ccc; padding-bottom: 3px; }
p.sommario { margin: 0 0 8px; color: #444; }
nav a { margin-right: 14px; color: #1f3a93; }
figure { margin: 0; }
figure svg { width: 100%; height: auto; display: block; border: 1px solid #ddd; }
figcaption { font-size: 12px; color: #555; margin-top: 4px; }
table { border-collapse: collapse; font-size: 12.5px; margin: 4px 0 8px; }
th, td { border: 1px solid #d5d5d5; padding: 2px 7px; text-align: left; vertical-align: top; }
th { background: #f2f2f2; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
tr:nth-child(even) td { background: #fafafa; }
.errore { color: #b00020; font-weight: bold; }
.avviso { color: #a15c00; font-weight: bold; }
.nota { color: #1f3a93; font-weight: bold; }
.nessuna { color: #2c6e49; }
code { font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; font-size: 12px; }
@media print {
  @page { size: A4 landscape; margin: 12mm; }
  body { max-width: none; padding: 0; font-size: 10pt; }
  nav { display: none; }
  h2 { break-after: avoid; }
  figure { break-inside: avoid; }
  figure svg { border: none; }
  tr { break-inside: avoid; }
  a { color: inherit; text-decoration: none; }
}
)";

// Builds the page in `s`: markup is appended as is, while every piece of text goes through `t`,
// and so through testo::xml, before it is appended.
struct Html {
  std::string s;
  void t(std::string_view cp1252) { testo::xml(s, cp1252); }
  void cella(std::string_view cp1252) {
    s += "<td>";
    t(cp1252);
    s += "</td>";
  }
  // A number cell, class `n`, which the styles right-align with tabular figures.
  void numero(std::int64_t v) {
    s += "<td class=\"n\">";
    testo::intero(s, v);
    s += "</td>";
  }
  // For values already formatted as text, such as the km strings: styled as a number, but written
  // through `t`.
  void numero(std::string_view gia_scritto) {
    s += "<td class=\"n\">";
    t(gia_scritto);
    s += "</td>";
  }
  // Opens a table and its tbody after the header row; each caller closes them with
  // "</tbody></table>".
  void intestazione(std::initializer_list<std::string_view> colonne) {
    s += "<table><thead><tr>";
    for (const auto c : colonne) {
      s += "<th>";
      t(c);
      s += "</th>";
    }
    s += "</tr></thead><tbody>";
  }
};

// What a row of the diagnostics is: its word and the class that colours it.
struct Tipo {
  std::string_view parola;
  std::string_view classe;
};
// The classes match the `.errore`, `.avviso` and `.nota` colours in the styles.
constexpr Tipo errore{"error", "errore"}, avviso{"warning", "avviso"}, nota{"note", "nota"};

// A row of the table: the kind, where, the id, the message.
void riga_diagnostica(Html& h, Tipo tipo, const Luogo& l, std::string_view id, std::string_view messaggio) {
  h.s += "<tr class=\"diagnostica\"><td class=\"";
  h.s += tipo.classe;
  h.s += "\">";
  h.s += tipo.parola;
  h.s += "</td><td><code>";
  std::string luogo = l.file;
  if (!l.file.empty() && l.linea > 0) {
    luogo += ":" + std::to_string(l.linea);
    if (l.colonna > 0) luogo += ":" + std::to_string(l.colonna);
  }
  h.t(luogo.empty() ? "-" : luogo);
  h.s += "</code></td><td><code>";
  h.t(id.empty() ? "-" : id);
  h.s += "</code></td>";
  h.cella(messaggio);
  h.s += "</tr>";
}

// With no diagnostics, it writes one sentence and no table. Otherwise it writes a count line and
// then a row for each diagnostic, each followed by its notes.
void diagnostiche_html(Html& h, std::span<const Diagnostica> diagnostiche) {
  h.s += "<section id=\"diagnostics\"><h2>Diagnostics</h2>";
  if (diagnostiche.empty()) {
    h.s += "<p class=\"nessuna\">No diagnostics: the descriptions compile clean.</p></section>";
    return;
  }
  const Conteggio conti = conta(diagnostiche);
  // Notes are counted here from each diagnostic, apart from the error and warning counts that
  // conta gives. For example, 1 error, 0 warnings and 2 notes read "1 error, 0 warnings, 2 notes."
  std::size_t note = 0;
  for (const Diagnostica& g : diagnostiche) note += g.note.size();
  h.s += "<p>";
  h.t(std::to_string(conti.errori) + (conti.errori == 1 ? " error, " : " errors, ") + std::to_string(conti.avvisi) +
      (conti.avvisi == 1 ? " warning, " : " warnings, ") + std::to_string(note) + (note == 1 ? " note." : " notes."));
  h.s += "</p>";
  h.intestazione({"", "where", "id", "message"});
  for (const Diagnostica& g : diagnostiche) {
    // Any severity other than Gravita::errore is shown as a warning. Note rows pass an empty id,
    // which the row shows as "-".
    riga_diagnostica(h, g.gravita == Gravita::errore ? errore : avviso, g.luogo, nome_id(g.id), g.messaggio);
    for (const Nota& n : g.note) riga_diagnostica(h, nota, n.luogo, "", n.messaggio);
  }
  h.s += "</tbody></table></section>";
}

void stazioni_html(Html& h, const Quadro& q) {
  h.s += "<section id=\"stations\"><h2>Stations</h2>";
  if (q.stazioni.empty()) {
    h.s += "<p>No stations.</p></section>";
    return;
  }
  h.intestazione({"no.", "name", "position (m)", "chainage (km)", "zone (m)", "type", "stop or pass", "time"});
  for (const StazioneVista& s : q.stazioni) {
    // Dereferenced without a check: each station view must point at its entry.
    const Voce& v = *s.voce;
    // Each row carries its position in metres as data-m, the same attribute the figures' marks
    // carry.
    h.s += "<tr data-m=\"";
    testo::intero(h.s, v.posizione_m);
    h.s += "\">";
    h.numero(s.numero);
    h.cella(v.nome);
    h.numero(v.posizione_m);
    h.numero(km(progressiva(q.dati->voci, v.posizione_m)));
    h.cella(std::to_string(v.inizio_zona) + " .. " + std::to_string(v.fine_zona));
    h.numero(v.tipo);
    // A station with a stop cell shows "stop (cell N)"; one without shows "pass".
    h.cella(s.cella_fermata ? "stop (cell " + std::to_string(*s.cella_fermata) + ")" : "pass");
    // A time of 0 is shown as "-", not as midnight.
    h.cella(v.orario != 0 ? ora_hh_mm_ss(v.orario) : "-");
    h.s += "</tr>";
  }
  h.s += "</tbody></table></section>";
}

void segnali_html(Html& h, const Quadro& q) {
  h.s += "<section id=\"signals\"><h2>Signals</h2>";
  if (q.segnali.empty()) {
    h.s += "<p>No signals.</p></section>";
    return;
  }
  h.intestazione({"position (m)", "chainage (km)", "cell", "s group", "d group", "rapp", "time"});
  bool riporti = false;
  for (const PuntoCella& p : q.segnali) {
    const Cella& c = *p.c;
    // When codice_riportato finds a code for this cell, the signal is decoded from that code and
    // its groups are marked " *". `riporti` remembers whether any signal was, so the footnote is
    // written once, after the table.
    const std::optional<std::int64_t> riportato = codice_riportato(q.dati->celle, p.cella);
    const Segnale s = riportato ? segnale_con_codice(c, *riportato) : segnale_di(c);
    const std::string segno = riportato ? " *" : "";
    riporti = riporti || riportato.has_value();
    h.s += "<tr data-m=\"";
    testo::intero(h.s, p.posizione);
    h.s += "\">";
    h.numero(p.posizione);
    h.numero(km(progressiva(q.dati->voci, p.posizione)));
    h.numero(p.cella);
    h.cella(std::to_string(s.sx) + ": " + std::to_string(s.s1) + " " + std::to_string(s.s2) + " " + std::to_string(s.s3) +
            segno);
    h.cella(std::to_string(s.dx) + ": " + std::to_string(s.d1) + " " + std::to_string(s.d2) + " " + std::to_string(s.d3) +
            segno);
    h.numero(s.rapp);
    h.numero(c.tempo_segnale);
    h.s += "</tr>";
  }
  h.s += "</tbody></table>";
  if (riporti) {
    h.s += "<p>* The code sx * 3 + dx of these signals is 10 or more: it carried into rapp, and the groups and rapp "
           "shown are those the signal's approach marks tell.</p>";
  }
  h.s += "</section>";
}

void indicatori_html(Html& h, const Quadro& q) {
  h.s += "<section id=\"boards\"><h2>Speed-indicator boards</h2>";
  if (q.indicatori.empty()) {
    h.s += "<p>No boards.</p></section>";
    return;
  }
  h.intestazione({"position (m)", "chainage (km)", "A (km/h)", "B (km/h)", "C (km/h)", "second set A/B/C", "stripes"});
  for (const PuntoCella& p : q.indicatori) {
    const Cella& c = *p.c;
    h.s += "<tr data-m=\"";
    testo::intero(h.s, p.posizione);
    h.s += "\">";
    h.numero(p.posizione);
    h.numero(km(progressiva(q.dati->voci, p.posizione)));
    const Indicatore b = indicatore_di(c);
    h.numero(b.vas);
    h.numero(b.vbs);
    h.numero(b.vcs);
    const std::string secondo = std::to_string(b.vad) + "/" + std::to_string(b.vbd) + "/" + std::to_string(b.vcd);
    // A second set that is all zeros is shown as "-".
    h.cella(secondo == "0/0/0" ? "-" : secondo);
    h.cella(std::to_string(b.strisces) + " and " + std::to_string(b.strisced));
    h.s += "</tr>";
  }
  h.s += "</tbody></table></section>";
}

void gallerie_e_cartelli_html(Html& h, const Quadro& q) {
  h.s += "<section id=\"tunnels\"><h2>Tunnels and hill sections</h2>";
  if (q.gallerie.empty()) {
    // An empty tunnel list still falls through to the signs section, which this function also
    // writes.
    h.s += "<p>None.</p>";
  } else {
    h.intestazione({"name", "from (m)", "to (m)", "length (m)", "chainage (km)", "type"});
    for (const Galleria& g : q.gallerie) {
      h.s += "<tr data-m=\"";
      testo::intero(h.s, g.inizio);
      h.s += "\">";
      h.cella(g.nome.empty() ? "-" : g.nome);
      h.numero(g.inizio);
      h.numero(g.fine);
      h.numero(g.fine - g.inizio);
      h.numero(km(progressiva(q.dati->voci, g.inizio)));
      h.numero(g.tipo);
      h.s += "</tr>";
    }
    h.s += "</tbody></table>";
  }
  // Closes the tunnels section and opens the signs section in one string.
  h.s += "</section><section id=\"signs\"><h2>Signs</h2>";
  if (q.cartelli.empty()) {
    h.s += "<p>None.</p></section>";
    return;
  }
  h.intestazione({"position (m)", "chainage (km)", "text"});
  for (const PuntoCella& p : q.cartelli) {
    h.s += "<tr data-m=\"";
    testo::intero(h.s, p.posizione);
    h.s += "\">";
    h.numero(p.posizione);
    h.numero(km(progressiva(q.dati->voci, p.posizione)));
    h.s += "<td><code>";
    // The sign's text is the name of the entry in `voci` at index valore1, clamped to 0..86. For
    // example, valore1 120 reads entry 86, and -3 reads entry 0.
    h.t(q.dati->voci[static_cast<std::size_t>(std::clamp<int>(p.c->valore1, 0, 86))].nome);
    h.s += "</code></td></tr>";
  }
  h.s += "</tbody></table></section>";
}

// A titled section holding one figure, with its SVG inlined in the page and its caption written as
// text.
void figura_html(Html& h, const Quadro& q, Figura f, std::string_view id, std::string_view titolo,
                 std::string_view didascalia) {
  h.s += "<section id=\"";
  h.s += id;
  h.s += "\"><h2>";
  h.t(titolo);
  h.s += "</h2><figure>";
  h.s += svg_figura(q, f, false);
  h.s += "<figcaption>";
  h.t(didascalia);
  h.s += "</figcaption></figure></section>";
}

}  // namespace

// Writes the head, the summary and the nav, then the sections in the nav's order: diagnostics, the
// three figures, then the tables. Each section id must match its nav link.
std::string pagina_html(const Quadro& q, std::span<const Diagnostica> diagnostiche) {
  const DatiScenario& d = *q.dati;
  Html h;
  // Reserved only to save regrowing the string; the page may grow past it.
  h.s.reserve(256 * 1024);
  // default-src 'none' stops the page loading anything, scripts and images included; only the
  // inline style element is allowed.
  h.s += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
  // The separator is one byte in the same encoding as the names, so it goes through `t` with them.
  h.t(d.nome_percorso + " \xB7 " + d.nome_treno + ": plan, profiles, stations and signals");
  h.s += "</title><style>";
  h.s += stile;
  h.s += "</style></head>\n<body><header><h1>";
  h.t(d.nome_percorso + " \xB7 " + d.nome_treno);
  h.s += "</h1><p class=\"sommario\">";
  // Both bounds start at 0, so the range always includes the start. The values are divided by 1000
  // for metres, truncating toward zero: -2500 and 41800 read "-2 to 41 m".
  std::int64_t quota_min = 0, quota_max = 0;
  for (const auto& [m, mm] : q.quota) {
    quota_min = std::min(quota_min, mm);
    quota_max = std::max(quota_max, mm);
  }
  h.t("Line " + km(q.lunghezza) + " km (chainage km " + km(progressiva(d.voci, 0)) + " to " +
      km(progressiva(d.voci, q.lunghezza)) + ") and a " + km(coda_percorso) + " km run-out; " + std::to_string(q.stazioni.size()) +
      " stations, " + std::to_string(q.segnali.size()) + " signals, " + std::to_string(q.indicatori.size()) +
      " speed-indicator boards, " + std::to_string(q.curve.size()) + " curves, " + std::to_string(q.gallerie.size()) +
      " tunnels and hill sections; elevation " + std::to_string(quota_min / 1000) + " to " +
      std::to_string(quota_max / 1000) + " m from the start.");
  h.s += "</p><p class=\"sommario\">Drawn from ";
  h.t(d.origine);
  h.s += ".</p><nav><a href=\"#diagnostics\">Diagnostics</a><a href=\"#plan\">Plan</a><a href=\"#gradient\">Gradient</a>"
         "<a href=\"#speed\">Speed</a><a href=\"#stations\">Stations</a><a href=\"#signals\">Signals</a>"
         "<a href=\"#boards\">Boards</a><a href=\"#tunnels\">Tunnels</a><a href=\"#signs\">Signs</a></nav></header>\n<main>";
  diagnostiche_html(h, diagnostiche);
  figura_html(h, q, Figura::pianta, "plan", "Plan of the line",
              "To scale, up is the starting direction. Hover a feature for its details; curves are coloured by "
              "class with a dot on the side they turn to.");
  // These newlines only break up the page's source text; between sections they change nothing on
  // the page.
  h.s += '\n';
  figura_html(h, q, Figura::pendenze, "gradient", "Gradient profile",
              "Elevation summed from the cells' gradients (50 m each), and the gradient itself, against distance "
              "from the start; the chainage row shows where the kilometres restart.");
  h.s += '\n';
  figura_html(h, q, Figura::velocita, "speed", "Speed profile",
              "Ranks A, B and C from the speed-indicator boards, the train's limit, slowdowns and speed caps; "
              "signals, boards and station stops in the rows below.");
  h.s += '\n';
  stazioni_html(h, q);
  segnali_html(h, q);
  indicatori_html(h, q);
  gallerie_e_cartelli_html(h, q);
  h.s += "</main><footer><p class=\"sommario\">Made by percorso render.</p></footer></body></html>\n";
  return h.s;
}

}  // namespace scenario
