// Warnings about rows the compile step reads and then changes or drops without a word: empty
// value fields, texts longer than their field, clock times that are no clock times, hill
// sections that cover nothing or change type, curves that leave no trace, rows after the end.
#include <algorithm>

#include "diagnostics/controllo.h"
#include "model/celle.h"
#include "output/codifica.h"
#include "text/text.h"

namespace scenario {
namespace {

// Controllo checks that raise warnings through avviso and point at a row's keyword or at one of
// its value fields. They use nota to point back at an earlier row when the warning depends on it.
// vuoti, testo_lungo and orario look at one row at a time. montagne, orari_all_indietro and
// curve_perse walk the rows of one kind in per_tipo order, carry state from the last row kept, and
// skip rows that did not read or have too few numbers. dopo_la_fine scans the fields and rows of
// each description. senza_spazi trims blanks and tabs at both ends and gives an empty view for an
// all-blank text.
std::string_view senza_spazi(std::string_view t) {
  const auto a = t.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  const auto b = t.find_last_not_of(" \t");
  return t.substr(a, b - a + 1);
}

}  // namespace

void Controllo::vuoti(const RigaVista& r) {
  // The loop stops at the shortest of the three lists, so a row with fewer fields than its kind
  // declares is checked only as far as it goes.
  for (std::size_t i = 0; i < r.numeri.size() && i < r.tipo->campi.size() && i < r.campi.size(); ++i) {
    const CampoRiga& f = r.tipo->campi[i];
    // Only numeric fields are checked; text fields and fields marked vuoto_ammesso may stay empty.
    if (!r.numeri[i] || f.larghezza == Larghezza::testo || f.vuoto_ammesso) continue;
    // A field of only blanks or tabs counts as empty, the same as a field with no bytes.
    if (!senza_spazi(r.campi[i].testo).empty()) continue;
    avviso(Id::empty_field, luogo_valore(r, i),
           nome_campo(r, i) + " is empty: the compile step reads it as 0; write the value, 0 included");
  }
}

void Controllo::testo_lungo(const RigaVista& r) {
  for (std::size_t i = 0; i < r.campi.size() && i < r.tipo->campi.size(); ++i) {
    if (r.tipo->campi[i].larghezza != Larghezza::testo) continue;
    // The field's bytes as read: a quoted text without its quotes.
    std::string_view t = r.campi[i].testo;
    // A text that starts with a quote loses its first and last byte, so a quoted abc is measured
    // as 3 bytes.
    if (t.size() >= 2 && t.front() == '"') t = t.substr(1, t.size() - 2);
    // A text exactly nome_massimo bytes long still fits.
    if (t.size() <= nome_massimo) continue;
    avviso(Id::text_cut, luogo_valore(r, i),
           nome_campo(r, i) + " is " + n(static_cast<std::int64_t>(t.size())) +
               " bytes long: the simulation file keeps its first " + n(static_cast<std::int64_t>(nome_massimo)) +
               " and cuts the rest");
  }
}

// Minutes and seconds outside 0 to 59, in a station's time or in the clock.
void Controllo::orario(const RigaVista& r) {
  for (const RegolaRiga& regola : r.tipo->regole) {
    // Only minutes-and-seconds rules that the row fails lead to a warning.
    if (regola.regola != Regola::minuti_e_secondi || rispettata(regola, r.numeri)) continue;
    const std::int64_t m = numero(r, regola.a), s = numero(r, regola.b);
    // Points at the minutes when they are out of range, otherwise at the seconds, so a row with
    // both wrong gets one warning at the minutes.
    const std::size_t i = m < 0 || m > 59 ? regola.a : regola.b;
    std::string come;
    if (r.di(TipoRiga::stazione)) {
      const std::int64_t h = numero(r, regola.a - 1);
      // The hour is the field just before the minutes. For example, 7 h 75 min 0 s gives 29700
      // seconds, which is 8 h 15 min.
      const std::int64_t secondi = (h * 60 + m) * 60 + s;
      come = secondi >= 0 ? "the time is stored as seconds since midnight, so it reads " + ora_h_mm_ss(secondi)
                          : "the time is stored as seconds since midnight, and this one is before midnight";
    } else {
      come = "the clock's three values are stored as written";
    }
    avviso(Id::time_out_of_range, luogo_valore(r, i),
           nome_campo(r, i) + " is " + tra_apici(testo_di(r, i)) + ": expected 0 to 59; " + come);
  }
}

// Hill sections that cover no cell, and those the store turns into type 3.
void Controllo::montagne() {
  const PerTipo& righe = per_tipo(TipoRiga::montagna);
  const RigaVista* prima = nullptr;
  std::int64_t tipo_prima = 0;
  for (const RigaVista* r : righe.righe) {
    if (!r->riuscita || r->numeri.size() < 3) continue;
    const std::int64_t inizio = numero(*r, 0), fine = numero(*r, 1);
    // A written type above tipo_con_segni is compared after tipo_con_segni is taken off.
    const std::int64_t scritto = numero(*r, 2) > tipo_con_segni ? numero(*r, 2) - tipo_con_segni : numero(*r, 2);
    const CelleTratto celle = celle_montagna(inizio, fine);
    // celle_montagna marks an empty range by putting prima past ultima.
    if (celle.prima > celle.ultima) {
      avviso(Id::hill_section_empty, luogo_chiave(*r),
             "the hill section from " + n(inizio) + " m to " + n(fine) + " m covers no cell: " +
                 (fine <= inizio ? "it ends before it starts" : "a section covers the 50 m cells from its start up to the one that ends at its end"));
    }
    std::int64_t tipo = scritto;
    if (prima != nullptr) {
      // prima is the last hill row that read, even one that drew a warning itself, so the gap runs
      // from its end as written.
      const std::int64_t fine_prima = numero(*prima, 1);
      const std::int64_t distacco = inizio - fine_prima;
      if (distacco <= distacco_montagne) {
        tipo = tipo_montagna_vicina;
        // An overlap is reported even when the written type already equals the stored one. A gap
        // of zero or more is reported only when the type really changes.
        if (distacco < 0) {
          Diagnostica& g = avviso(Id::hill_type_changed, luogo_valore(*r, 0),
                                  "the hill section starts at " + n(inizio) + " m, before the previous one ends at " +
                                      n(fine_prima) + " m: it is stored as type 3" +
                                      (scritto != tipo ? " (written " + n(scritto) + ")" : "") +
                                      (tipo_prima != tipo ? ", and the cells where they overlap take type 3 over the "
                                                            "previous section's type " +
                                                                n(tipo_prima)
                                                          : ""));
          nota(g, luogo_chiave(*prima), "the previous hill section is here");
        } else if (scritto != tipo) {
          Diagnostica& g = avviso(Id::hill_type_changed, luogo_valore(*r, 2),
                                  "the hill section starts " + n(distacco) + " m after the previous one ends (" +
                                      n(distacco_montagne) + " m or less): it is stored as type 3, not as the type " +
                                      n(scritto) + " written");
          nota(g, luogo_chiave(*prima), "the previous hill section ends at " + n(fine_prima) + " m");
        }
      }
    }
    prima = r;
    // The stored type, not the written one, is carried on, so the next overlap message names what
    // this section became.
    tipo_prima = tipo;
  }
}

// Station times that go back along the line. A station with no time (0:00:00) is passed over.
void Controllo::orari_all_indietro() {
  const RigaVista* prima = nullptr;
  std::int64_t ora_prima = 0;
  for (const RigaVista* r : per_tipo(TipoRiga::stazione).righe) {
    if (!r->riuscita || r->numeri.size() < 16) continue;
    // Fields 13, 14 and 15 hold the hour, the minutes and the seconds.
    const std::int64_t secondi = (numero(*r, 13) * 60 + numero(*r, 14)) * 60 + numero(*r, 15);
    // An untimed station does not replace prima, so the next timed station is compared with the
    // last timed one.
    if (secondi == 0) continue;
    // Compares with that last timed station, not with the latest time seen. For example, 23:50
    // followed by 0:10 gives 600 s before 85800 s, which also adds the midnight remark.
    if (prima != nullptr && secondi < ora_prima) {
      Diagnostica& g = avviso(Id::time_goes_back, luogo_valore(*r, 13),
                              "the station at " + n(numero(*r, 0)) + " m has the time " + ora_h_mm_ss(secondi) +
                                  ", before the " + ora_h_mm_ss(ora_prima) + " of a station earlier on the line" +
                                  (secondi < 3600 && ora_prima >= 23 * 3600 ? " (a run past midnight is said here too)" : ""));
      nota(g, luogo_valore(*prima, 13), "the earlier station's time");
    }
    prima = r;
    ora_prima = secondi;
  }
}

// Curves that end behind the plan of the line as far as it is already built leave no trace.
void Controllo::curve_perse() {
  if (o_.scrivi_linea == 0) return;
  std::int64_t cursore = 2;  // the next metre of the plan to be built
  for (const RigaVista* r : per_tipo(TipoRiga::curva).righe) {
    if (!r->riuscita || r->numeri.size() < 2) continue;
    const std::int64_t p = numero(*r, 0), l = numero(*r, 1);
    // A curve from 100 m, 50 m long, ends at 150 m; if the cursor already stands at 300, the curve
    // is dropped and the cursor stays where it is.
    if (p + l < cursore) {
      avviso(Id::row_dropped, luogo_chiave(*r),
             "the curve from " + n(p) + " m, " + n(l) + " m long, ends at " + n(p + l) +
                 " m, where the plan of the line is already built (up to metre " + n(cursore - 1) +
                 "): it leaves no trace");
      continue;
    }
    // The cursor moves just past the curve's end, or past its start when the length is negative,
    // and never moves back.
    cursore = std::max({cursore, p + 1, p + l + 1});
  }
}

// Rows after the field that holds "[fine]": the reader does not stop there.
void Controllo::dopo_la_fine() {
  // false checks the line description and true checks the train description.
  for (bool treno : {false, true}) {
    const CampoVisto* fine = nullptr;
    for (const CampoVisto& c : r_.campi) {
      // The marker is the first field of that description that is not flagged prima_del_generale,
      // has righe of 0, and whose text contains marca_fine.
      if (c.treno == treno && !c.prima_del_generale && c.righe == 0 && contiene(c.c.testo, marca_fine)) {
        fine = &c;
        break;
      }
    }
    if (fine == nullptr) continue;
    const RigaVista* prima = nullptr;
    std::int64_t quante = 0;
    for (const RigaVista& r : r_.righe) {
      // Positions are compared by line first, then by column, so a row on the marker's own line
      // but to its right counts as after it.
      if (r.treno != treno || std::pair(r.chiave.linea, r.chiave.colonna) < std::pair(fine->c.linea, fine->c.colonna)) {
        continue;
      }
      if (prima == nullptr) prima = &r;
      ++quante;
    }
    if (prima == nullptr) continue;
    // quante counts the first row too, so three rows after the marker add "and 2 more rows after
    // it".
    Diagnostica& g = avviso(Id::row_after_end, luogo_chiave(*prima),
                            "the " + std::string(prima->tipo->nome) + " stands after " + tra_apici(marca_fine) +
                                ", yet the reader reads on to the end of the file and uses it" +
                                (quante > 2 ? ", and " + n(quante - 1) + " more rows after it" : quante == 2 ? ", and one more row after it" : ""));
    nota(g, luogo(fine->c, treno), tra_apici(marca_fine) + " is only a header: it ends nothing");
  }
}

}  // namespace scenario
