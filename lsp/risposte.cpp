// What the editor asks of a description: hover, completion, quick fixes, the outline and the
// folds. Hover and completion read the table of row kinds; the quick fixes are the edits the
// diagnostics carry; the outline and the folds follow the section headers.
#include <algorithm>

#include "lsp/server.h"
#include "model/archivi.h"
#include "model/celle.h"
#include "text/text.h"

namespace scenario {
namespace {

using json = nlohmann::json;

// The protocol's kinds of completion item and of symbol used here.
namespace tipo_voce {
// The protocol's CompletionItemKind numbers: Module, Keyword, Value.
constexpr int modulo = 9;
constexpr int parola = 14;
constexpr int valore = 12;
}  // namespace tipo_voce
namespace tipo_simbolo {
// The protocol's SymbolKind numbers: Namespace, Constant, String, Object, Key, Event.
constexpr int spazio_nomi = 3;
constexpr int costante = 14;
constexpr int stringa = 15;
constexpr int oggetto = 19;
constexpr int chiave = 20;
constexpr int evento = 24;
}  // namespace tipo_simbolo

// Trims spaces and tabs from both ends; used on fields cut at commas.
std::string_view senza_spazi(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

std::string n(std::int64_t v) { return std::to_string(v); }

// A field holds the cursor from its first byte to just after its last.
bool dentro(const CampoLetto& c, std::int32_t linea, std::int32_t colonna) {
  // Example: a field with `colonna` 5 and `colonna_fine` 8 holds the cursor at columns 5 to 8. An
  // empty field, where both are 5, still holds columns 5 and 6 because of the `colonna + 1`.
  return c.linea == linea && c.colonna <= colonna && colonna <= std::max(c.colonna_fine, c.colonna + 1);
}

// A section header of the text: the line's first field, `[name]`.
struct Blocco {
  // The header text with its brackets, as the line holds it.
  std::string nome;
  std::size_t prima = 0;   // its header line, 0-based
  std::size_t ultima = 0;  // its last line that holds something
};

// Example: lines `[A]`, `x`, an empty line and `y` give one block from 0 to 3. Lines above the
// first header belong to no block, and blank lines never move `ultima`.
std::vector<Blocco> sezioni(const TestoEditor& t) {
  std::vector<Blocco> s;
  for (std::size_t i = 0; i < t.righe(); ++i) {
    const std::string_view riga = t.riga(i);
    // The first field runs up to the first comma, so `[A], note` still counts as a header.
    const std::string_view primo = senza_spazi(riga.substr(0, riga.find(',')));
    if (primo.size() >= 2 && primo.front() == '[' && primo.back() == ']') {
      s.push_back({std::string(primo), i, i});
    } else if (!s.empty() && !senza_spazi(riga).empty()) {
      s.back().ultima = i;
    }
  }
  return s;
}

// What the compile step keeps of a value field, in words.
std::string conserva(const CampoRiga& f) {
  // The phrase for `dato` depends on the width: a text field is kept, a numeric one is stored.
  switch (f.conserva) {
    case Conserva::dato: return f.larghezza == Larghezza::testo ? "kept as written" : "stored as written";
    case Conserva::nessuno: return "places the row in whole 50 m cells";
    case Conserva::piu_cento: return "stored plus 100 in a byte";
    case Conserva::quinti: return "stored as its fifth, rounded, in a byte: steps of 5 km/h";
    case Conserva::byte: return "its low 8 bits are stored";
    case Conserva::parola: return "its low 16 bits are stored";
    case Conserva::impacchettato: return "packed with other fields of the row into one cell value";
    case Conserva::tipo_montagna: return "above 10 it is stored less 10, with filler marks, in a byte";
  }
  // Reached only for a value outside the listed enumerators; the hover then shows an empty phrase.
  return {};
}

// A field whose bounds equal its width's full limits reads as a plain range; a narrower one names
// its own minimum and maximum.
std::string intervallo_campo(const CampoRiga& f) {
  if (f.larghezza == Larghezza::testo) return "a text";
  const auto [a, b] = limiti_larghezza(f.larghezza);
  if (f.minimo == a && f.massimo == b) return "a whole number from " + n(a) + " to " + n(b);
  return "kept as written from " + n(f.minimo) + " to " + n(f.massimo);
}

std::string nome_con_unita(const CampoRiga& f) {
  // Example: a field with unit `m` reads `name (m)`; with no unit, just the name.
  return std::string(f.nome) + (f.unita.empty() ? "" : " (" + std::string(f.unita) + ")");
}

// Adds the chainage only when `progressiva` maps the position elsewhere, so a plain stretch shows
// metres and km once.
std::string metri(const Modello& m, std::int64_t p) {
  std::string s = n(p) + " m, km " + km(p);
  const std::int64_t c = progressiva(m.voci, p);
  if (c != p) s += " (chainage km " + km(c) + ")";
  return s;
}

std::string celle(std::int64_t a, std::int64_t b) {
  // Example: `celle(3, 3)` gives `cell 3`; `celle(3, 7)` gives `cells 3 to 7`.
  return a == b ? "cell " + n(a) : "cells " + n(a) + " to " + n(b);
}

std::int64_t numero(const RigaLetta& r, std::size_t i) {
  // A missing or unreadable number counts as 0, so the cell arithmetic below still runs on a row
  // with a bad field.
  return i < r.numeri.size() && r.numeri[i] ? *r.numeri[i] : 0;
}

// What the compile step made of a station or a signal row.
std::string fatto_di(const RigaLetta& r, const Modello& m) {
  // Stations need at least six numbers, because numbers 0, 1, 2 and 5 feed the zone.
  if (r.tipo->tipo == TipoRiga::stazione && r.numeri.size() >= 6) {
    const ZonaStazione z = zona_stazione(static_cast<std::uint8_t>(numero(r, 1)), numero(r, 0), numero(r, 2),
                                         static_cast<std::uint8_t>(numero(r, 5)));
    std::string s = "The station's zone runs from " + metri(m, z.inizio) + " to " + metri(m, z.fine) + ".";
    // A stop cell is named only when the zone asks for a stop and `fermata_possibile` allows one
    // at the zone's end.
    if (z.fermata && fermata_possibile(z.fine)) {
      s += " The train stops in cell " + n(cella_fermata(z.fine)) + ".";
    } else {
      s += " It has no stop cell.";
    }
    if (z.preavvisi) {
      std::vector<std::string> marche;
      // Marks are tried from 1 to `marche_stazione`, and any the zone's end cannot hold are left
      // out.
      for (std::int64_t k = 1; k <= marche_stazione; ++k) {
        if (marca_stazione_possibile(z.fine, k)) marche.push_back(n(cella_marca_stazione(z.fine, k)));
      }
      if (!marche.empty()) {
        s += " Approach marks in cells";
        for (std::size_t i = 0; i < marche.size(); ++i) s += (i == 0 ? " " : ", ") + marche[i];
        s += ".";
      }
    }
    return s;
  }
  // A signal is described from the compiled model: the cell its first number maps to must hold a
  // signal cell.
  if (r.tipo->tipo == TipoRiga::segnale && !r.numeri.empty() && r.numeri[0]) {
    const std::int64_t c = cella_punto(*r.numeri[0]);
    const Cella* q = cella(m, c);
    if (q == nullptr || q->tipo != tipo_cella::segnale) return "The compile step placed no signal in cell " + n(c) + ".";
    const Segnale g = segnale_di(*q);
    std::string s = "A signal in cell " + n(c) + ": sx " + n(g.sx) + " (" + n(g.s1) + ", " + n(g.s2) + ", " + n(g.s3) +
                     "), dx " + n(g.dx) + " (" + n(g.d1) + ", " + n(g.d2) + ", " + n(g.d3) + "), rapp " + n(g.rapp) +
                     "; its approach marks, code " + n(codice_segnale(g.sx, g.dx)) + ", in cells";
    // Every mark from 1 to `marche_segnale` is listed, with no check like the station's.
    for (std::int64_t b = 1; b <= marche_segnale; ++b) s += (b == 1 ? " " : ", ") + n(cella_marca_segnale(c, b));
    return s + ".";
  }
  return {};
}

// Where a position field puts its row.
std::string cella_del_campo(const RigaLetta& r, std::size_t i, const Modello& m) {
  // With no readable value the result is empty, and the hover then adds only a line break.
  if (i >= r.numeri.size() || !r.numeri[i]) return {};
  const std::int64_t p = *r.numeri[i];
  const std::string a = "At " + metri(m, p) + ": ";
  switch (r.tipo->tipo) {
    case TipoRiga::pendenza:
    case TipoRiga::velocita:
    // Profile rows change the value from the cell `cella_profilo` gives, onward.
    case TipoRiga::aderenza: return a + "the row's value holds from cell " + n(cella_profilo(p)) + " on.";
    case TipoRiga::indicatori:
    case TipoRiga::cartello:
    case TipoRiga::segnale: return a + "in cell " + n(cella_punto(p)) + ".";
    case TipoRiga::abbattimento: return a + "in cell " + n(cella_abbattimento(p)) + ".";
    case TipoRiga::rallentamento:
      if (i == 0) return a + "the slowdown starts in cell " + n(cella_punto(p)) + ".";
      // The later field is measured from the first: a start of 1200 and a field of 300 end the
      // slowdown at 1500 m.
      return "The slowdown ends at " + metri(m, numero(r, 0) + p) + ", in cell " + n(cella_punto(numero(r, 0) + p)) + ".";
    case TipoRiga::montagna: {
      // The hill's cells come from numbers 0 and 1 whichever of the two fields is hovered.
      const CelleTratto c = celle_montagna(numero(r, 0), numero(r, 1));
      return a + "the hill section covers " + celle(c.prima, c.ultima) + ".";
    }
    case TipoRiga::curva:
      if (i == 0) return a + "the curve starts here.";
      return "The curve ends at " + metri(m, numero(r, 0) + p) + ".";
    // Other kinds just give the position, with the trailing `: ` replaced by a full stop.
    default: return a.substr(0, a.size() - 2) + ".";
  }
}

}  // namespace

// Reads a document once and keeps the reading by URI until `analizza` or `didClose` erases it; the
// reference stays valid until then.
const Lettura& Server::lettura(const Documento& d) {
  auto& l = letture_[d.uri];
  if (!l) l = spazio_.leggi(d);
  return *l;
}

// --- hover ---------------------------------------------------------------------------------------------

Server::json Server::hover(const json& p) {
  // `documento` runs any pending analysis first, so the readings and diagnostics below match the
  // current text.
  const Documento* d = documento(p);
  if (d == nullptr) return nullptr;
  const json& q = p.at("position");
  // The cursor becomes a place in the checks' terms: the same line and column numbering as
  // `CampoLetto` and `Luogo`.
  const auto qui = d->testo.luogo(posizione_di(q), codifica_);
  const Lettura& l = lettura(*d);
  // The document's genre picks which kind of row list to search.
  const std::vector<RigaLetta>& righe = d->genere == Genere::treno ? l.righe_treno : l.righe_linea;
  std::string testo;
  const CampoLetto* campo = nullptr;
  for (const RigaLetta& r : righe) {
    // On the row's key the hover describes the whole kind, numbering its value fields from 2
    // because the key is field 1.
    if (dentro(r.chiave, qui.linea, qui.colonna)) {
      campo = &r.chiave;
      testo = "**" + std::string(r.tipo->nome) + "** `" + std::string(senza_spazi(r.chiave.testo)) + "`, under `" +
              std::string(r.tipo->intestazione) + "`\n\n";
      for (std::size_t i = 0; i < r.tipo->campi.size(); ++i) {
        const CampoRiga& f = r.tipo->campi[i];
        testo += "- field " + n(static_cast<std::int64_t>(i) + 2) + ": " + nome_con_unita(f) + ", " +
                 intervallo_campo(f) + "; " + conserva(f) + "\n";
      }
      if (const std::string fatto = fatto_di(r, l.modello); !fatto.empty()) testo += "\n" + fatto + "\n";
      // Leaves the inner search with `campo` set; the check at the end of the outer loop then
      // stops it too.
      break;
    }
    // Value field `i` is the row's field `i + 2` in the text.
    for (std::size_t i = 0; i < r.campi.size(); ++i) {
      if (!dentro(r.campi[i], qui.linea, qui.colonna)) continue;
      campo = &r.campi[i];
      testo = "**" + (i < r.tipo->campi.size() ? nome_con_unita(r.tipo->campi[i]) : std::string("a field past the row's last")) +
              "**, field " + n(static_cast<std::int64_t>(i) + 2) + " of the " + std::string(r.tipo->nome) + "\n\n";
      // A field past the kind's last one gets only its title.
      if (i >= r.tipo->campi.size()) break;
      const CampoRiga& f = r.tipo->campi[i];
      testo += "Range: " + intervallo_campo(f) + "; " + conserva(f) + ".\n\n";
      if (f.larghezza != Larghezza::testo) {
        if (!r.numeri[i]) {
          testo += "`" + std::string(r.campi[i].testo) + "` cannot be read as a whole number.\n";
        } else if (const auto come = conservato(f, *r.numeri[i])) {
          testo += "The value " + n(*r.numeri[i]) + " is stored as " + n(*come) + ".\n";
        } else if (f.conserva == Conserva::nessuno || i == 0) {
          testo += cella_del_campo(r, i, l.modello) + "\n";
        }
      }
      // What the compile step made is repeated on the first field and on any field of a station.
      if (i == 0 || r.tipo->tipo == TipoRiga::stazione) {
        if (const std::string fatto = fatto_di(r, l.modello); !fatto.empty()) testo += "\n" + fatto + "\n";
      }
      break;
    }
    if (campo != nullptr) break;
  }
  // What the checks say here, with the reference's summary of each id.
  for (const Diagnostica& g : diagnostiche_[d->uri]) {
    const Luogo& a = g.luogo;
    if (a.linea != qui.linea || qui.colonna < a.colonna || qui.colonna > std::max(a.colonna_fine, a.colonna + 1)) continue;
    const std::string id(nome_id(g.id));
    // The reference's summary wins, and the built-in one from `identificativo` fills in when the
    // reference has none or lacks the id.
    const std::optional<std::string> sommario = riferimento_.sommario ? riferimento_.sommario(id) : std::nullopt;
    // Example: `12,5` typed in a field is read as `12`. The first fix ends after the `5`, so the
    // slice from the field's start to that column shows `12,5`. It is turned into Windows-1252
    // because the whole hover text is built in that encoding and converted once, below.
    if (g.id == Id::decimal_comma && campo != nullptr && !g.correzioni.empty()) {
      // The number as the author wrote it, up to the end of the digits after the comma.
      const std::size_t x = d->testo.offset(d->testo.posizione(campo->linea, campo->colonna, Codifica::utf8), Codifica::utf8);
      const std::size_t y =
          d->testo.offset(d->testo.posizione(campo->linea, g.correzioni.front().luogo.colonna_fine, Codifica::utf8),
                          Codifica::utf8);
      const std::string scritto = d->testo.utf8().substr(x, y > x ? y - x : 0);
      testo += "\nWritten `" + cp1252_da_utf8(scritto).value_or(scritto) + "`, it is read as `" +
               std::string(campo->testo) + "`: a comma always ends a field.\n";
    }
    // Each section names the id, whether it is an error or a warning, the summary, and the command
    // that explains it.
    testo += "\n---\n`" + id + "` (" + (g.gravita == Gravita::errore ? "error" : "warning") + "): " +
             sommario.value_or(std::string(identificativo(g.id).sommario)) + " (`percorso explain " + id + "`)\n";
  }
  // A null result tells the editor there is nothing to show.
  if (testo.empty()) return nullptr;
  json risposta = {{"contents", {{"kind", "markdown"}, {"value", utf8_da_cp1252_intero(testo)}}}};
  if (campo != nullptr) {
    // The range lets the editor highlight the hovered field; without a field it is left out.
    risposta["range"] = intervallo({Spazio::nome_controllo(*d), campo->linea, campo->colonna, campo->colonna_fine}, d->testo);
  }
  return risposta;
}

// --- completion -------------------------------------------------------------------------------------------

Server::json Server::completamento(const json& p) {
  const Documento* d = documento(p);
  // An unknown document gets an empty list, not an error.
  if (d == nullptr) return json::array();
  const json& q = p.at("position");
  const Posizione cursore = posizione_di(q);
  const auto qui = d->testo.luogo(cursore, codifica_);
  // `luogo` lines count from 1, the text's rows from 0.
  const std::string_view riga = d->testo.riga(static_cast<std::size_t>(qui.linea - 1));
  // The byte offset of the cursor within its line, taken as the difference of two offsets in the
  // editor's encoding.
  const std::size_t al_cursore = d->testo.offset(cursore, codifica_) - d->testo.offset({cursore.riga, 0}, codifica_);
  const std::string_view prima = riga.substr(0, std::min(al_cursore, riga.size()));
  // The commas before the cursor tell the field: none means the cursor is in the first field,
  // where headers and row words go.
  const std::size_t virgole = static_cast<std::size_t>(std::count(prima.begin(), prima.end(), ','));
  // What is typed of the current field is replaced by the item.
  std::size_t inizio = prima.rfind(',') == std::string_view::npos ? 0 : prima.rfind(',') + 1;
  while (inizio < prima.size() && (prima[inizio] == ' ' || prima[inizio] == '\t')) ++inizio;
  // The field's start in the encoding's units.
  std::int64_t unita = 0;
  // Walks UTF-8 lead bytes, jumping over the continuation bytes. Example: `è` (lead byte 0xC3)
  // counts 2 in UTF-8 and 1 in UTF-16, and a 4-byte character counts 2 UTF-16 units, a surrogate
  // pair.
  for (std::size_t i = 0; i < inizio;) {
    const auto b = static_cast<unsigned char>(prima[i]);
    const std::size_t lunghezza = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    unita += codifica_ == Codifica::utf8 ? static_cast<std::int64_t>(lunghezza) : (lunghezza == 4 ? 2 : 1);
    i += lunghezza;
  }
  // The edit replaces from the field's first non-blank character to the cursor, so what is typed
  // there is replaced, not added to.
  const json campo_sostituito = {{"start", {{"line", cursore.riga}, {"character", unita}}},
                                 {"end", {{"line", cursore.riga}, {"character", cursore.colonna}}}};
  const bool treno = d->genere == Genere::treno;
  json voci = json::array();
  auto voce = [&](const std::string& etichetta, int tipo, const std::string& dettaglio, const std::string& testo,
                  bool frammento) {
    json v = {{"label", etichetta}, {"kind", tipo}, {"detail", dettaglio},
              {"textEdit", {{"range", campo_sostituito}, {"newText", testo}}}};
    // Format 2 is the protocol's snippet format, where `${1:name}` marks a placeholder.
    if (frammento) v["insertTextFormat"] = 2;
    voci.push_back(std::move(v));
  };
  if (virgole == 0) {
    // The section at the cursor: the last header above it.
    std::string sezione;
    // Only headers on lines strictly above the cursor count, and the last one wins.
    for (const Blocco& s : sezioni(d->testo)) {
      if (s.prima < static_cast<std::size_t>(qui.linea - 1)) sezione = s.nome;
    }
    for (const std::string_view h : intestazioni(treno)) voce(std::string(h), tipo_voce::modulo, "section header", std::string(h), false);
    const auto tutte = tipi_riga();
    // If the section is known for this genre, only its row kinds are offered; otherwise, for
    // example above any header, every row kind of the genre is.
    const bool nota = std::any_of(tutte.begin(), tutte.end(), [&](const DescrizioneRiga& r) {
      return (r.sezione == Sezione::treno) == treno && r.intestazione == sezione;
    });
    for (const DescrizioneRiga& r : tutte) {
      if ((r.sezione == Sezione::treno) != treno || (nota && r.intestazione != sezione)) continue;
      // The curve's word comes from `parola_curva` rather than from the kind's written word.
      const std::string parola = r.tipo == TipoRiga::curva ? parola_curva(false, 1) : std::string(r.scritta);
      std::string frammento = parola, campi;
      for (std::size_t i = 0; i < r.campi.size(); ++i) {
        // Example: a kind with fields `a` and `b` gives `word, ${1:a}, ${2:b}`, and the editor
        // steps through the two placeholders.
        frammento += ", ${" + n(static_cast<std::int64_t>(i) + 1) + ":" + std::string(r.campi[i].nome) + "}";
        campi += (i == 0 ? "" : ", ") + std::string(r.campi[i].nome);
      }
      // Without snippet support in the editor only the bare word is inserted.
      voce(parola, tipo_voce::parola, std::string(r.nome) + ": " + campi, snippet_ ? frammento : parola, snippet_);
    }
    return voci;
  }
  // A station's name: the names the route's train descriptions give their stations.
  const std::string_view chiave = senza_spazi(riga.substr(0, riga.find(',')));
  const DescrizioneRiga& stazione = tipo_riga(TipoRiga::stazione);
  // Names are offered only in a train description, on a station row, with the cursor in the row's
  // last field: as many commas as the kind has fields.
  if (treno && stazione.chiave.riconosce(chiave) && virgole == stazione.campi.size()) {
    std::set<std::string> nomi;
    const Lettura& l = lettura(*d);
    for (const RigaLetta& r : l.righe_treno) {
      // Rows on the cursor's own line are skipped so the name being typed is not offered back; the
      // set removes duplicates and sorts.
      if (r.tipo->tipo == TipoRiga::stazione && r.campi.size() == stazione.campi.size() && r.chiave.linea != qui.linea) {
        nomi.insert(std::string(senza_spazi(r.campi.back().testo)));
      }
    }
    for (const std::string& nome : nomi) {
      // Empty names are dropped; the rest go from Windows-1252 back to UTF-8 for the editor.
      if (!nome.empty()) voce(utf8_da_cp1252_intero(nome), tipo_voce::valore, "station", utf8_da_cp1252_intero(nome), false);
    }
  }
  return voci;
}

// --- quick fixes ---------------------------------------------------------------------------------------

Server::json Server::azioni(const json& p) {
  const Documento* d = documento(p);
  // An unknown document gets no actions.
  if (d == nullptr) return json::array();
  const json& r = p.at("range");
  auto luogo = [&](const json& q) {
    return d->testo.luogo(posizione_di(q), codifica_);
  };
  const auto da = luogo(r.at("start")), a = luogo(r.at("end"));
  json azioni = json::array();
  for (const Diagnostica& g : diagnostiche_[d->uri]) {
    // Keeps diagnostics that have fixes and whose span meets the requested range: lines within it,
    // not starting after its end on the last line, not ending before its start on the first.
    if (g.correzioni.empty() || g.luogo.linea < da.linea || g.luogo.linea > a.linea) continue;
    if (g.luogo.linea == a.linea && g.luogo.colonna > a.colonna) continue;
    if (g.luogo.linea == da.linea && std::max(g.luogo.colonna_fine, g.luogo.colonna + 1) < da.colonna) continue;
    json modifiche = json::object();
    std::string titolo;
    for (const Correzione& c : g.correzioni) {
      const TestoEditor* t = spazio_.testo_di(c.luogo.file);
      // A fix in a file whose text is not known cannot be turned into an edit and is skipped.
      if (t == nullptr) continue;
      const std::string nuovo = utf8_da_cp1252_intero(c.testo);
      // Edits are grouped by URI, the protocol's `changes` map of a workspace edit, since one fix
      // may reach another file.
      modifiche[uri_del_nome(c.luogo.file)].push_back({{"range", intervallo(c.luogo, *t)}, {"newText", nuovo}});
      // Only the first edit that can be placed names the action.
      if (!titolo.empty()) continue;
      // The title says the edit: what goes, what comes.
      const std::size_t x = t->offset(t->posizione(c.luogo.linea, c.luogo.colonna, Codifica::utf8), Codifica::utf8);
      const std::size_t y = t->offset(t->posizione(c.luogo.linea, c.luogo.colonna_fine, Codifica::utf8), Codifica::utf8);
      const std::string vecchio = t->utf8().substr(x, y > x ? y - x : 0);
      // Example: replacing nothing with ` 5` reads `Add `5``; replacing `x` with nothing reads
      // `Delete `x``.
      titolo = vecchio.empty() ? "Add `" + std::string(senza_spazi(nuovo)) + "`"
               : nuovo.empty() ? "Delete `" + vecchio + "`"
                               : "Replace `" + vecchio + "` with `" + nuovo + "`";
    }
    // If no edit could be placed, no action is offered for the diagnostic.
    if (modifiche.empty()) continue;
    azioni.push_back({{"title", titolo},
                      {"kind", "quickfix"},
                      {"diagnostics", {in_lsp(g, *d)}},
                      {"isPreferred", true},
                      {"edit", {{"changes", std::move(modifiche)}}}});
  }
  return azioni;
}

// --- outline and folds -------------------------------------------------------------------------------

Server::json Server::simboli(const json& p) {
  const Documento* d = documento(p);
  // An unknown document has no outline.
  if (d == nullptr) return json::array();
  const Lettura& l = lettura(*d);
  const std::vector<RigaLetta>& righe = d->genere == Genere::treno ? l.righe_treno : l.righe_linea;
  const std::string nome = Spazio::nome_controllo(*d);
  auto intervallo_righe = [&](std::size_t prima, std::size_t ultima) {
    // `ultima + 1` turns the 0-based index into the line number `posizione` takes; the end is
    // asked for at column `1 << 30` of that line.
    const Posizione fine = d->testo.posizione(static_cast<std::int32_t>(ultima) + 1, 1 << 30, codifica_);
    return json{{"start", {{"line", prima}, {"character", 0}}}, {"end", {{"line", fine.riga}, {"character", fine.colonna}}}};
  };
  json fuori = json::array();
  // `k` carries across sections, so rows are walked once in their stored order; rows above a
  // section's header are passed over by the test below.
  std::size_t k = 0;
  for (const Blocco& s : sezioni(d->testo)) {
    json figli = json::array();
    for (; k < righe.size() && static_cast<std::size_t>(righe[k].chiave.linea - 1) <= s.ultima; ++k) {
      const RigaLetta& r = righe[k];
      // Rows with no readable first number get no symbol.
      if (static_cast<std::size_t>(r.chiave.linea - 1) < s.prima || r.numeri.empty() || !r.numeri[0]) continue;
      const std::int64_t x = *r.numeri[0];
      std::string etichetta;
      int tipo = tipo_simbolo::evento;
      switch (r.tipo->tipo) {
        case TipoRiga::stazione:
          // Example: a full station row named `Roma` at 12000 gives `Roma (12000 m)`; a short row
          // or an empty name falls back to `station`.
          etichetta = utf8_da_cp1252(senza_spazi(r.campi.size() == r.tipo->campi.size() ? r.campi.back().testo : ""));
          etichetta = (etichetta.empty() ? "station" : etichetta) + " (" + n(x) + " m)";
          tipo = tipo_simbolo::costante;
          break;
        case TipoRiga::segnale: etichetta = "signal at " + n(x) + " m"; break;
        case TipoRiga::rallentamento: etichetta = "slowdown at " + n(x) + " m"; break;
        case TipoRiga::montagna:
          etichetta = "hill section " + n(x) + " to " + n(numero(r, 1)) + " m";
          tipo = tipo_simbolo::oggetto;
          break;
        case TipoRiga::indicatori:
          etichetta = "board at " + n(x) + " m";
          tipo = tipo_simbolo::chiave;
          break;
        case TipoRiga::cartello:
          etichetta = "sign at " + n(x) + " m" +
                      (r.campi.size() >= 2 ? ": " + utf8_da_cp1252(senza_spazi(r.campi[1].testo)) : std::string());
          tipo = tipo_simbolo::stringa;
          break;
        // Inside the switch, `continue` moves the row loop on: other kinds have no symbol.
        default: continue;
      }
      const CampoLetto& ultimo = r.campi.back();
      // The symbol spans from the key's start to the end of the row's last field.
      const json intero = {{"start", intervallo({nome, r.chiave.linea, r.chiave.colonna, r.chiave.colonna}, d->testo)["start"]},
                           {"end", intervallo({nome, ultimo.linea, ultimo.colonna_fine, ultimo.colonna_fine}, d->testo)["end"]}};
      json simbolo = {{"name", etichetta}, {"kind", tipo}};
      // Editors with hierarchy support get nested symbols with a selection range; the others get a
      // flat list, each item naming its section.
      if (gerarchia_) {
        simbolo["range"] = intero;
        simbolo["selectionRange"] =
            intervallo({nome, r.chiave.linea, r.chiave.colonna, r.chiave.colonna_fine}, d->testo);
      } else {
        simbolo["location"] = {{"uri", d->uri}, {"range", intero}};
        simbolo["containerName"] = s.nome;
      }
      figli.push_back(std::move(simbolo));
    }
    json sezione = {{"name", s.nome}, {"kind", tipo_simbolo::spazio_nomi}};
    if (gerarchia_) {
      sezione["range"] = intervallo_righe(s.prima, s.ultima);
      sezione["selectionRange"] = intervallo_righe(s.prima, s.prima);
      sezione["children"] = std::move(figli);
      fuori.push_back(std::move(sezione));
    } else {
      sezione["location"] = {{"uri", d->uri}, {"range", intervallo_righe(s.prima, s.ultima)}};
      fuori.push_back(std::move(sezione));
      for (json& f : figli) fuori.push_back(std::move(f));
    }
  }
  return fuori;
}

Server::json Server::pieghe(const json& p) {
  const Documento* d = documento(p);
  if (d == nullptr) return json::array();
  json fuori = json::array();
  for (const Blocco& s : sezioni(d->testo)) {
    if (s.ultima > s.prima) fuori.push_back({{"startLine", s.prima}, {"endLine", s.ultima}, {"kind", "region"}});
  }
  return fuori;
}

}  // namespace scenario
