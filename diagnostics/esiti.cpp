// The errors: every code the reading, the completion pass and the header checks set, said at
// the row the author must change, with what was found and what is expected. One handler per
// code, found through the table below.
#include <algorithm>

#include "compile/compile.h"
#include "diagnostics/controllo.h"
#include "model/celle.h"
#include "model/completamento.h"
#include "output/output.h"

namespace scenario {

// Maps each code the reading sets to the member that words it. `esito` searches it with `find_if`,
// so if a code appeared twice only its first entry would run. Several codes share `occupata`, and
// both repetition codes share `ripetizione_non_multipla`; those handlers branch on `e.codice()` to
// tell the cases apart. A code missing from the table is still reported, through
// `nelle_parole_del_codice`.
std::span<const Controllo::GestioneCodice> Controllo::gestioni() {
  // A function-local static, so one table outlives every call and the returned span stays valid.
  static constexpr GestioneCodice tabella[] = {
      {codice::lunghezza_eccessiva, &Controllo::lunghezza_eccessiva},
      {codice::ripetizione_inizio, &Controllo::ripetizione_non_multipla},
      {codice::ripetizione_fine, &Controllo::ripetizione_non_multipla},
      {codice::ripetizione_codici, &Controllo::ripetizione_codici},
      {codice::cartello_occupato, &Controllo::occupata},
      {codice::abbattimento_occupato, &Controllo::occupata},
      {codice::segnale_occupato, &Controllo::occupata},
      {codice::avviso_occupato, &Controllo::occupata},
      {codice::inizio_occupato, &Controllo::occupata},
      {codice::fine_occupata, &Controllo::occupata},
      {codice::preavvisi_occupati, &Controllo::occupata},
      {codice::indicatore_occupato, &Controllo::occupata},
      {codice::stazione_non_multipla, &Controllo::stazione_non_multipla},
      {codice::zona_non_multipla, &Controllo::zona_non_multipla},
      {codice::troppe_stazioni, &Controllo::troppe_stazioni},
      {codice::fuori_percorso, &Controllo::fuori_percorso},
      {codice::zone_vicine, &Controllo::zone_vicine},
      {codice::fermata_troppo_presto, &Controllo::fermata_troppo_presto},
      {codice::generale_mancante, &Controllo::generale_mancante},
      {codice::curva_o_piano, &Controllo::curva_o_piano},
  };
  return tabella;
}

// Takes the reading's outcomes in their stored order, so the diagnostics are produced in that
// order too.
void Controllo::esiti() {
  for (const Esito& e : r_.esiti) esito(e);
}

void Controllo::esito(const Esito& e) {
  // A null row means the outcome's place falls on no row that was read, such as the file as a
  // whole or a spot between rows.
  const RigaVista* r = riga_di(e.luogo());
  const std::int32_t c = e.codice();
  // With no line length, every position check against the route would fire. Those outcomes are
  // dropped unless the row is the length row itself.
  if (senza_lunghezza_ && (r == nullptr || !r->di(TipoRiga::lunghezza)) &&
      (c == codice::fuori_percorso || (e.e_guasto() && e.perche() == Guasto::fuori_modello))) {
    return;  // said once, at the general block
  }
  // Code 25 is dispatched before the row test, because its handler also covers outcomes with no
  // row. A field index is looked up only when there is a row.
  if (e.e_guasto()) return guasto(e, r, r != nullptr ? campo_di(*r, e.luogo()) : std::nullopt);
  // Any other code without a row can only be worded for the file, not at a keyword.
  if (r == nullptr) return esito_del_file(e);
  const auto g = std::find_if(gestioni().begin(), gestioni().end(), [c](const GestioneCodice& x) { return x.codice == c; });
  // A code with no handler is still an error, said at the row's keyword with the compile step's
  // own description.
  if (g == gestioni().end()) return nelle_parole_del_codice(e, *r);
  (this->*(g->gestore))(e, *r);
}

// An outcome with no row: it concerns the file as a whole, or rows the reading did not stand
// at when it found it.
void Controllo::esito_del_file(const Esito& e) {
  // Only two codes get their own file-level wording. Every other code is said at the outcome's
  // place, with the first id tied to it and the compile step's text.
  switch (e.codice()) {
    case codice::generale_mancante: return generale_mancante_nel_file(e);
    case codice::progressiva_non_multipla: return progressiva_non_multipla(e);
    default: errore(id_del_codice(e.codice()), e.codice(), e.luogo(), std::string(descrizione_codice(e.codice())));
  }
}

void Controllo::generale_mancante_nel_file(const Esito& e) {
  bool ultimo = false;
  // `ultimo` becomes true if some field of the line description (not the train's) sits exactly at
  // the outcome's line and column and holds the general mark. That means the mark was found but
  // nothing followed it.
  for (const CampoVisto& v : r_.campi) {
    ultimo = ultimo || (!v.treno && v.c.linea == e.luogo().linea && v.c.colonna == e.luogo().colonna &&
                        contiene(v.c.testo, marca_generale));
  }
  const std::string marca = tra_apici(marca_generale);
  // If the mark is there, the error points at it. If it is absent, the error is placed on the
  // whole line-description file.
  Diagnostica& g = errore(Id::no_general_block, e.codice(), ultimo ? e.luogo() : luogo_file(false),
                          ultimo ? marca + " is the file's last field: the general block has no rows"
                                 : "no " + marca + " field: nothing of the line description can be read");
  nota(g, luogo_file(false),
       "the line description starts with a field holding \"" + std::string(marca_generale) + "\", then its general rows");
}

// Code 2 is found after both descriptions are read: said at each chainage value off the grid.
void Controllo::progressiva_non_multipla(const Esito& e) {
  // `detta` records whether any value was located. If none was, one file-level error still carries
  // the code, so it is never lost.
  bool detta = false;
  // The three chainage row kinds are scanned in this fixed order, so their errors come out grouped
  // by kind.
  for (TipoRiga t : {TipoRiga::progressiva_tre, TipoRiga::progressiva_due, TipoRiga::progressiva_uno}) {
    for (const RigaVista* v : per_tipo(t).righe) {
      // Only the first two numbers (position and value) are tested, and only when they parsed. An
      // unparsed number stays empty and is skipped here.
      for (std::size_t i = 0; i < 2 && i < v->numeri.size(); ++i) {
        // For example, with a cell of 50, a value of 1230 leaves 30 and is reported together with
        // its nearest multiples.
        if (v->numeri[i] && *v->numeri[i] % metri_cella != 0) {
          errore(Id::chainage_not_multiple, e.codice(), luogo_valore(*v, i),
                 nome_campo(*v, i) + " is " + tra_apici(testo_di(*v, i)) + ": " +
                     multipli_vicini(*v->numeri[i], metri_cella));
          detta = true;
        }
      }
    }
  }
  // Reached when the reading set code 2 but every parsed chainage number is on the grid, for
  // instance because the offending ones did not parse.
  if (!detta) {
    errore(Id::chainage_not_multiple, e.codice(), luogo_file(false),
           "a chainage entry's position or value is not a multiple of 50 m");
  }
}

void Controllo::lunghezza_eccessiva(const Esito& e, const RigaVista& r) {
  // The length is field 0. The message quotes the author's own text and states the bound the check
  // enforces.
  errore(Id::line_too_long, e.codice(), luogo_valore(r, 0),
         nome_campo(r, 0) + " is " + tra_apici(testo_di(r, 0)) + ": expected at most " + n(lunghezza_massima) + " m");
}

void Controllo::ripetizione_non_multipla(const Esito& e, const RigaVista& r) {
  const bool inizio = e.codice() == codice::ripetizione_inizio;
  // The start of the repetition is field 0 and its end is field 1. The code alone chooses both the
  // field and the id.
  const std::size_t i = inizio ? 0 : 1;
  errore(inizio ? Id::cab_signal_start_not_multiple : Id::cab_signal_end_not_multiple, e.codice(), luogo_valore(r, i),
         nome_campo(r, i) + " is " + tra_apici(testo_di(r, i)) + ": " + multipli_vicini(numero(r, i), metri_cella));
}

void Controllo::ripetizione_codici(const Esito& e, const RigaVista& r) {
  // The fault lies in the keyword, which names the code count, so the error points there and
  // offers both accepted keywords.
  errore(Id::cab_signal_code_count, e.codice(), luogo_chiave(r),
         "the cab-signal repetition row's keyword " + tra_apici(r.chiave.testo) + " names neither 4 nor 9 codes: expected " +
             tra_apici(parola_ripetizione(4)) + " or " + tra_apici(parola_ripetizione(9)));
}

// A feature on a cell that already holds one: which cell, what is there, and the row that put it.
void Controllo::occupata(const Esito& e, const RigaVista& r) {
  const std::int64_t p = numero(r, 0);
  // By default the error names the cell of the row's position. Each code below moves to the cell
  // that the feature actually writes, so the message names the cell that clashed.
  std::int64_t cella = cella_punto(p);
  std::string cosa = "the " + std::string(r.tipo->nome) + " at " + n(p) + " m";
  const std::int32_t c = e.codice();
  if (c == codice::abbattimento_occupato) {
    cella = cella_abbattimento(p);
  } else if (c == codice::avviso_occupato) {
    cella = cella_avviso(p);
    cosa = "the warning point of the slowdown at " + n(p) + " m (" + n(distanza_avviso) + " m before it)";
  } else if (c == codice::fine_occupata) {
    // The end cell is the position plus field 2, the length. A slowdown at 1000 m that is 500 m
    // long ends in the cell of 1500 m.
    cella = cella_punto(p + numero(r, 2));
    cosa = "the end of the slowdown at " + n(p) + " m (at " + n(p + numero(r, 2)) + " m)";
  } else if (c == codice::inizio_occupato) {
    cosa = "the start of the slowdown at " + n(p) + " m";
  } else if (c == codice::preavvisi_occupati) {
    // Picks the first pre-warning step whose cell exists and is taken. If no step matches, the
    // cell stays at the position's own cell.
    for (std::int64_t j = 0; j < gradini_preavviso; ++j) {
      const Cella* x = scenario::cella(m_, cella_gradino(p, j));
      if (x != nullptr && !libera(*x)) {
        cella = cella_gradino(p, j);
        break;
      }
    }
    cosa = "a pre-warning step of the slowdown at " + n(p) + " m";
  }
  const Cella* x = scenario::cella(m_, cella);
  // The cell can be outside the model, and then its contents are named only generically.
  const std::string dentro = x != nullptr ? nome_tipo_cella(x->tipo) : "a feature";
  Diagnostica& g = errore(id_del_codice(c), c, luogo_chiave(r),
                          cosa + " falls on cell " + n(cella) + " (" + n(metro_punto(cella)) + " m), which already holds " +
                              dentro);
  // `occupante` receives this row so it can look for another one. The note appears only when such
  // a row is found.
  if (const RigaVista* o = occupante(cella, &r)) {
    nota(g, luogo_chiave(*o), "the " + std::string(o->tipo->nome) + " that put it there");
  }
}

void Controllo::stazione_non_multipla(const Esito& e, const RigaVista& r) {
  errore(Id::station_position_not_multiple, e.codice(), luogo_valore(r, 0),
         nome_campo(r, 0) + " is " + tra_apici(testo_di(r, 0)) + ": " + multipli_vicini(numero(r, 0), metri_cella));
}

void Controllo::zona_non_multipla(const Esito& e, const RigaVista& r) {
  errore(Id::station_zone_not_multiple, e.codice(), luogo_valore(r, 2),
         nome_campo(r, 2) + " is " + tra_apici(testo_di(r, 2)) + ": " + multipli_vicini(numero(r, 2), multiplo_zona));
}

void Controllo::troppe_stazioni(const Esito& e, const RigaVista& r) {
  const PerTipo& cartelli = per_tipo(TipoRiga::cartello);
  // Counts the successful sign rows: those before the last row, plus the last row if it succeeded.
  // Five rows with three successes before the last, and a successful last, give 4.
  const std::size_t quanti = cartelli.righe.empty() ? 0 : cartelli.riuscite_prima.back() + (cartelli.righe.back()->riuscita ? 1 : 0);
  const RigaVista* ultimo = nullptr;
  // The last successful sign is either the last row or, if that row failed, the nearest successful
  // one before it, which may be null.
  if (!cartelli.righe.empty()) ultimo = cartelli.righe.back()->riuscita ? cartelli.righe.back() : cartelli.riuscita_prima.back();
  const std::int64_t posti = prima_voce_cartello - 2;  // entry 80 down for signs, 1 up for stations, one between
  Diagnostica& g = errore(Id::too_many_stations, e.codice(), luogo_chiave(r),
                          "too many stations: stations and sign texts share the entries 1 to 80, and the line has " +
                              n(static_cast<std::int64_t>(quanti)) + " signs, so at most " +
                              n(std::max<std::int64_t>(0, posti - static_cast<std::int64_t>(quanti))) + " stations fit");
  if (ultimo != nullptr) nota(g, luogo_chiave(*ultimo), "the last sign takes its entry here");
}

void Controllo::fuori_percorso(const Esito& e, const RigaVista& r) {
  // Station rows and other rows stop short of the route end by different margins, so the stated
  // limit depends on the row kind.
  const std::int64_t ultima = ultima_posizione(r.di(TipoRiga::stazione) ? margine_stazione : margine_riga);
  Diagnostica& g = errore(Id::beyond_route, e.codice(), luogo_valore(r, 0),
                          nome_campo(r, 0) + " is " + tra_apici(testo_di(r, 0)) +
                              ": beyond the route; rows of this kind may stand at " + n(ultima) + " m at most");
  // The note about the line's length is added only when a length row was read.
  if (const RigaVista* l = lunghezza_) {
    nota(g, luogo_valore(*l, 0),
         "the line is " + n(lunghezza_linea()) + " m long, set here; the route runs " + n(coda_percorso) +
             " m further, to " + n(std::int64_t{metri_cella} * m_.ultima_cella) + " m");
  }
}

void Controllo::zone_vicine(const Esito& e, const RigaVista& r) {
  // `riuscita_prima`, indexed by this row's ordinal, holds the nearest successful station row
  // before it, or null.
  const RigaVista* prima = per_tipo(TipoRiga::stazione).riuscita_prima[r.ordinale];
  // A station written before the one above it along the line: the zones clash because the rows
  // are out of order, and that is what the author must change.
  if (prima != nullptr && !r.numeri.empty() && r.numeri[0] && !prima->numeri.empty() && prima->numeri[0] &&
      *r.numeri[0] < *prima->numeri[0]) {
    // Comparing the zone start with the end of the previous zone tells an overlap apart from a gap
    // that is too short.
    const std::int64_t inizio = zona(r).inizio, fine_prima = zona(*prima).fine;
    Diagnostica& g = errore(Id::stations_too_close, e.codice(), luogo_valore(r, 0),
                            "the station at " + n(*r.numeri[0]) + " m comes before the station at " +
                                n(*prima->numeri[0]) + " m above it: station rows must follow the line; " +
                                "its zone starts at " + n(inizio) + " m, " +
                                (inizio < fine_prima ? "inside the previous zone"
                                                     : "less than " + n(distacco_stazioni) + " m after the previous zone"));
    nota(g, luogo_chiave(*prima), "the previous station row, whose zone ends at " + n(fine_prima) + " m");
    // Remembers this row in `stazioni_fuori_ordine_`, a set this object keeps across its checks,
    // then returns without the plain wording below.
    stazioni_fuori_ordine_.insert(&r);
    return;
  }
  // The rows are in order here, so the clash is a matter of distance. It is said at the keyword,
  // with the previous zone's end as a note when there is one.
  Diagnostica& g = errore(Id::stations_too_close, e.codice(), luogo_chiave(r),
                          "the station zone starts at " + n(zona(r).inizio) + " m, less than " +
                              n(distacco_stazioni) + " m after the previous station's zone ends");
  if (prima != nullptr) nota(g, luogo_chiave(*prima), "the previous station's zone ends at " + n(zona(*prima).fine) + " m");
}

void Controllo::fermata_troppo_presto(const Esito& e, const RigaVista& r) {
  // The stop cell is derived from the zone's end. A zone ending too early yields cell 1 or less,
  // and the message states that figure.
  const ZonaStazione z = zona(r);
  errore(Id::stop_cell_too_early, e.codice(), luogo_chiave(r),
         "the station's zone ends at " + n(z.fine) + " m, so its stop cell would be cell " + n(cella_fermata(z.fine)) +
             ": expected above cell 1 (a zone ending past 100 m)");
}

void Controllo::generale_mancante(const Esito& e, const RigaVista&) {
  // Here a row exists, but the error keeps the outcome's own place, which is the general mark.
  errore(Id::no_general_block, e.codice(), e.luogo(),
         tra_apici(marca_generale) + " is the file's last field: the general block has no rows");
}

void Controllo::curva_o_piano(const Esito& e, const RigaVista& r) {
  const std::int64_t p = numero(r, 0);
  // One code covers two causes. A keyword with no class digit comes first; any other curve under
  // this code is one that runs the plan too long.
  if (!classe_curva(r.chiave.testo)) {
    errore(Id::curve_without_class, e.codice(), luogo_chiave(r),
           "the curve keyword " + tra_apici(r.chiave.testo) + " has no class digit: expected " +
               tra_apici(parola_curva(true, 0)) + " or " + tra_apici(parola_curva(false, 0)) + " followed by 1 to 6");
  } else {
    errore(Id::plan_too_long, e.codice(), luogo_chiave(r),
           "the curve from " + n(p) + " m to " + n(p + numero(r, 1)) + " m takes the plan of the line past metre " +
               n(lunghezza_massima));
  }
}

void Controllo::nelle_parole_del_codice(const Esito& e, const RigaVista& r) {
  // Generic wording for any code without a handler: the compile step's description, placed at the
  // keyword.
  errore(id_del_codice(e.codice()), e.codice(), luogo_chiave(r), std::string(descrizione_codice(e.codice())));
}

// --- code 25 ------------------------------------------------------------------------------------------

void Controllo::guasto(const Esito& e, const RigaVista* r, std::optional<std::size_t> campo) {
  constexpr std::int32_t c = codice::guasto;
  if (r == nullptr) {
    // With no row, only three wordings exist. Any reason other than these two counts as reaching
    // outside the route.
    switch (e.perche()) {
      case Guasto::file_illeggibile: errore(Id::unreadable_file, c, e.luogo(), "the train description cannot be read"); return;
      case Guasto::fine_dati: errore(Id::row_cut_short, c, e.luogo(), "the file ends inside a row"); return;
      default: errore(Id::outside_route, c, e.luogo(), "the reading reaches outside the route"); return;
    }
  }
  switch (e.perche()) {
    case Guasto::non_numero: return non_numero(*r, campo);
    case Guasto::troppo_grande: return troppo_grande(*r, campo);
    case Guasto::fine_dati: {
      // The last field that was read names what is missing. A row with no fields falls back to
      // index 0.
      const std::size_t i = r->campi.empty() ? 0 : r->campi.size() - 1;
      errore(Id::row_cut_short, c, luogo_chiave(*r),
             "the file ends inside this " + std::string(r->tipo->nome) + ": " + nome_campo(*r, i) + " is missing");
      return;
    }
    case Guasto::fuori_modello: return fuori_modello(*r);
    default: errore(id_del_codice(c), c, luogo_chiave(*r), std::string(descrizione_codice(c))); return;
  }
}

void Controllo::non_numero(const RigaVista& r, std::optional<std::size_t> campo) {
  // With no field given, the last field that was read is blamed.
  const std::size_t i = campo.value_or(r.campi.size() - 1);
  std::string atteso = "expected a whole number";
  if (i < r.tipo->campi.size()) {
    const CampoRiga& f = r.tipo->campi[i];
    // The field's own range is used when its minimum is below its maximum. Otherwise the range is
    // the limits of its storage width.
    const auto [a, b] = f.minimo < f.massimo ? std::pair(f.minimo, f.massimo) : limiti_larghezza(f.larghezza);
    const auto [min32, max32] = limiti_larghezza(Larghezza::n32);
    // A range is added only when it is narrower than a full 32-bit field. A field holding 0 to 255
    // reads "from 0 to 255"; a full int32 field gets no range.
    if (a > min32 || b < max32) atteso += " from " + n(a) + " to " + n(b);
  }
  // The field came from a later line than the keyword. The row ran short, and the reading took the
  // next line's text as its field.
  if (i < r.campi.size() && r.campi[i].linea != r.chiave.linea) {
    // A row short of fields met the next line's: said at the row to change, with the field
    // where the reading went wrong as a note.
    a_capo_detto_[indice(r)] = true;
    const std::string_view chiave = r.chiave.testo;
    // A keyword in brackets is a section header that happened to match a row keyword, which gets
    // its own explanation.
    const bool testata = chiave.size() >= 2 && chiave.front() == '[' && chiave.back() == ']';
    const std::string chi = testata ? "the section header " + tra_apici(chiave) + " holds the keyword " +
                                          tra_apici(r.tipo->chiave.parola) + " and is read as a " + std::string(r.tipo->nome) +
                                          ": its "
                                    : "the " + std::string(r.tipo->nome) + " is short of fields on its line: its ";
    Diagnostica& g = errore(Id::not_a_number, codice::guasto, luogo_chiave(r),
                            chi + campo_n(r, i) + " is taken from line " + n(r.campi[i].linea) + ", where it reads " +
                                tra_apici(testo_di(r, i)) + ": " + atteso);
    nota(g, luogo_valore(r, i), "the reading stops here, at a field that is not a number");
    return;
  }
  errore(Id::not_a_number, codice::guasto, luogo_valore(r, i),
         nome_campo(r, i) + " is " + tra_apici(testo_di(r, i)) + ": " + atteso);
}

void Controllo::troppo_grande(const RigaVista& r, std::optional<std::size_t> campo) {
  // With a known field, the message states the range of that field's width. A field beyond the row
  // kind's known fields is treated as 32 bits.
  if (campo) {
    const std::size_t i = *campo;
    const auto [a, b] = limiti_larghezza(i < r.tipo->campi.size() ? r.tipo->campi[i].larghezza : Larghezza::n32);
    errore(Id::value_too_large, codice::guasto, luogo_valore(r, i),
           nome_campo(r, i) + " is " + tra_apici(testo_di(r, i)) + ": it does not fit its field; expected " + n(a) +
               " to " + n(b));
    return;
  }
  std::string perche = "a value of this row is too large for the field it is stored in";
  // Without a field, the stored value is a derived one. Three row kinds get wording that shows how
  // it is derived, and all others a generic reason.
  if (r.di(TipoRiga::velocita)) {
    perche = "a speed of " + n(numero(r, 1)) + " km/h does not fit the cell's byte (speed / 5 up to 255): expected 0 to " +
             n(r.tipo->campi[1].massimo) + " km/h";
  } else if (r.di(TipoRiga::indicatori)) {
    perche = "a rank's speed pair (first-set speed x 20 + second-set speed / 5) does not fit 16 bits: expected "
             "first-set speeds up to " +
             n(r.tipo->campi[1].massimo) + " km/h";
  } else if (r.di(TipoRiga::stazione)) {
    perche = "the station's time in seconds does not fit 32 bits";
  }
  errore(Id::value_too_large, codice::guasto, luogo_chiave(r), std::string(r.tipo->nome) + ": " + perche);
}

// More than 80 hill sections or signs: said as such, at the first that does not fit.
bool Controllo::troppi(const RigaVista& r) {
  // Fires only when the model already holds the maximum and this row's zero-based ordinal is past
  // it. The row is therefore numbered ordinal + 1.
  if (r.di(TipoRiga::montagna) && m_.n_montagne >= massimo_montagne && r.ordinale >= massimo_montagne) {
    errore(Id::too_many_hill_sections, codice::guasto, luogo_chiave(r),
           "hill section number " + n(static_cast<std::int64_t>(r.ordinale) + 1) + ": at most " + n(massimo_montagne) +
               " hill sections fit");
    return true;
  }
  if (r.di(TipoRiga::cartello)) {
    // The number of signs that succeeded before this one. The first sign to find every entry
    // already taken is reported.
    const std::size_t quanti = per_tipo(TipoRiga::cartello).riuscite_prima[r.ordinale];
    if (quanti >= prima_voce_cartello) {
      errore(Id::too_many_signs, codice::guasto, luogo_chiave(r),
             "sign number " + n(static_cast<std::int64_t>(quanti) + 1) + ": at most " + n(prima_voce_cartello) +
                 " signs fit");
      return true;
    }
  }
  return false;
}

void Controllo::fuori_modello(const RigaVista& r) {
  constexpr std::int32_t c = codice::guasto;
  const std::int64_t p = numero(r, 0);
  // A length row is out of the model when it is negative beyond the route's tail, so that the
  // route would have no cells.
  if (r.di(TipoRiga::lunghezza)) {
    errore(Id::outside_route, c, luogo_valore(r, 0),
           nome_campo(r, 0) + " is " + tra_apici(testo_di(r, 0)) + ": expected at least -" +
               n(coda_percorso) + " m (the route is the line and " + n(coda_percorso) +
               " m more, and would have no cells)");
    return;
  }
  // The hill-section and sign limits are tested first, so those rows get the count message instead
  // of the generic outside-route one.
  if (troppi(r)) return;
  const std::string celle = "the route's cells (0 to " + n(std::int64_t{metri_cella} * m_.ultima_cella) + " m)";
  std::string perche;
  // The reason is worded per row kind, in terms of the cells or the plan that the row reaches
  // past.
  switch (r.tipo->tipo) {
    case TipoRiga::montagna:
      perche = "the hill section from " + n(p) + " m to " + n(numero(r, 1)) + " m reaches outside " + celle;
      break;
    case TipoRiga::curva:
      perche = "the curve ends at " + n(p + numero(r, 1)) + " m, past the end of the plan at " + n(m_.lunghezza_estesa) + " m";
      break;
    case TipoRiga::segnale:
      perche = "the signal at " + n(p) +
               " m puts its approach marks (2 to 8 cells before it) before the first cell: signals stand at 325 m or more";
      break;
    case TipoRiga::rallentamento:
      perche = "the slowdown from " + n(p) + " m to " + n(p + numero(r, 2)) + " m (with its warning point " +
               n(distanza_avviso) + " m before it) reaches outside " + celle;
      break;
    case TipoRiga::stazione: perche = "the station's zone, stop cell or approach marks fall outside " + celle; break;
    case TipoRiga::pendenza:
    case TipoRiga::velocita:
    case TipoRiga::aderenza: perche = "rows at one position push the profile past the route's last cell"; break;
    default: perche = "the " + std::string(r.tipo->nome) + " at " + n(p) + " m lies outside " + celle; break;
  }
  errore(Id::outside_route, c, luogo_chiave(r), perche);
}

// --- the completion pass and the headers --------------------------------------------------------------

// The completion pass's cases with no free cell, at the rows that made them.
void Controllo::completamento() {
  for (const Esito& e : completamento_) {
    // The cell comes from integer division of the position. An outcome with no position is taken
    // as cell 0.
    const std::int64_t cella = e.posizione().value_or(0) / metri_cella;
    const Id id_del_caso = e.codice() == codice::completamento_segnale       ? Id::no_cell_for_signal_cap
                           : e.codice() == codice::completamento_avvicinamento ? Id::no_cell_ahead_of_slowdown
                                                                               : Id::no_cell_in_slowdown;
    // The id is decided before any row search, so outcomes past the per-id cap skip the searches
    // and the message building.
    if (oltre(id_del_caso)) {
      errore(id_del_caso, e.codice(), luogo_file(true), {});  // counted only
      continue;
    }
    const RigaVista* riga = nullptr;
    Id id = Id::no_cell_in_slowdown;
    std::string messaggio;
    // The last successful row of a kind that satisfies `prova`.
    auto cerca = [&](TipoRiga t, auto&& prova) {
      for (const RigaVista* r : per_tipo(t).righe) {
        if (r->riuscita && prova(*r)) riga = r;
      }
    };
    if (e.codice() == codice::completamento_segnale) {
      id = Id::no_cell_for_signal_cap;
      cerca(TipoRiga::segnale, [&](const RigaVista& r) { return cella_punto(numero(r, 0)) == cella; });
      messaggio = "the signal in cell " + n(cella) + " stands up to " + n(profondita_segnali) +
                  " cells behind a slowdown warning board, so one of the two cells before it must take a speed-cap "
                  "point, and neither is free or holds one";
    } else if (e.codice() == codice::completamento_avvicinamento) {
      id = Id::no_cell_ahead_of_slowdown;
      cerca(TipoRiga::rallentamento, [&](const RigaVista& r) { return cella_punto(numero(r, 0)) == cella; });
      // The group whose three cells hold features other than speed-cap points.
      std::string gruppo = "one group";
      // A group is full when each of its three cells exists, is taken, and is not a speed-cap
      // point. The first full group is named, and if none is, the message stays general.
      for (const auto& g : gruppi_avvicinamento) {
        bool piena = true;
        for (std::int64_t k : g) {
          const Cella* x = scenario::cella(m_, cella - k);
          piena = piena && x != nullptr && !libera(*x) && x->tipo != tipo_cella::abbattimento;
        }
        if (piena) {
          gruppo = "the group of cells " + n(cella - g[2]) + " to " + n(cella - g[0]) + " (" + n(g[0]) + " to " +
                   n(g[2]) + " before it)";
          break;
        }
      }
      messaggio = "the slowdown starting in cell " + n(cella) +
                  " needs a speed-cap point in each of the cell groups 5 to 7, 11 to 13 and 18 to 20 before it, and " +
                  gruppo + " has no free cell";
    } else {
      // The third case looks for a slowdown whose span reaches the cell, from its start cell up to
      // `ricerca_dopo` cells past its end cell.
      cerca(TipoRiga::rallentamento, [&](const RigaVista& r) {
        const std::int64_t a = cella_punto(numero(r, 0)), b = cella_punto(numero(r, 0) + numero(r, 2));
        return a <= cella && cella <= b + ricerca_dopo;
      });
      messaggio = "no free cell for a speed-cap point around cell " + n(cella) + ", inside a slowdown slower than " +
                  n(soglia_lenta) + " km/h or before a signal up to " + n(ricerca_dopo) + " cells after its end";
    }
    // Said at the row that was found, or at the train file as a whole when no row matches.
    errore(id, e.codice(), riga != nullptr ? luogo_chiave(*riga) : luogo_file(true), messaggio);
  }
}

// The header slots of cell 1 and the route header must be empty before the marks and codes.
void Controllo::testata() {
  const Cella* uno = scenario::cella(m_, 1);
  // Without a cell 1 in the model there is no header slot to check.
  if (uno == nullptr) return;
  // The mark slot is taken if either cell 1's first value or the route header's mark field is
  // non-zero. The code slot is tested the same way on the second value.
  const bool marca = uno->valore1 != 0 || campo(m_.voci, testata::marca_linea) != 0;
  const bool codici = uno->valore2 != 0 || campo(m_.voci, testata::codice_pesato) != 0;
  if (!marca && !codici) return;
  // Looks first for the row whose feature sits in cell 1.
  const RigaVista* chi = occupante(1, nullptr);
  if (chi == nullptr) {
    // The completion pass's point ahead of a slowdown can take cell 1 too.
    const std::int64_t lontano = gruppi_avvicinamento[2][2] + 1;
    for (const RigaVista* r : per_tipo(TipoRiga::rallentamento).righe) {
      if (r->riuscita && cella_punto(numero(*r, 0)) <= lontano) chi = r;
    }
  }
  const Luogo dove = chi != nullptr ? luogo_chiave(*chi) : luogo_file(false);
  const std::string chi_parole = chi != nullptr ? "the " + std::string(chi->tipo->nome) : "a feature";
  // Only one error is raised. A taken mark slot is reported in place of a taken code slot.
  if (marca) {
    errore(Id::header_mark_taken, rapporto::marca_occupata, dove,
           chi_parole + " puts a value into cell 1, which holds the header of the train data file: the compile step "
                        "stops with report 1250 and writes nothing");
  } else {
    errore(Id::scenario_code_taken, rapporto::codice_occupato, dove,
           chi_parole + " puts a second value into cell 1, where the scenario code goes: the compile step stops with "
                        "report 1251 and writes nothing");
  }
}

// The compile step itself, in memory: if it ends with a code or a report the checks did not
// say, say it, so that a check without errors always means a clean compile.
void Controllo::rete_di_sicurezza() {
  // Runs the real compile on a fresh model with a discarding sink, so nothing this check has built
  // is touched.
  Scarto nulla;
  Modello m;
  m.nome_percorso = o_.nome_percorso;
  m.nome_treno = o_.nome_treno;
  const EsitoCompilazione esito = memorizza_percorso(m, o_.scrivi_linea, d_, nulla);
  // A report, when set, takes precedence over the model's error code.
  const std::int32_t c = esito.rapporto != 0 ? esito.rapporto : m.codice_errore;
  if (c == 0) return;
  // If any error already carries this code, it has been said and nothing is added.
  for (const Diagnostica& g : out_) {
    if (g.gravita == Gravita::errore && g.codice == c) return;
  }
  const Luogo l = esito.esito.luogo();
  // Placed where the compile step's outcome points. An outcome with no file is placed on the whole
  // line-description file.
  errore(id_del_codice(c), c, l.file.empty() ? luogo_file(false) : l,
         std::string(esito.rapporto != 0 ? descrizione_rapporto(c) : descrizione_codice(c)));
}

Id id_del_codice(std::int32_t codice) {
  // Code 25 has many ids, so it maps directly to one. An unknown code gets that id too, so the
  // function always returns one.
  if (codice == codice::guasto) return Id::outside_route;
  for (const Identificativo& i : identificativi()) {
    if (i.codice == codice) return i.id;
  }
  return Id::outside_route;
}

}  // namespace scenario
