// The timetable sheet, "SCHEDA ORARIO": the train's header, the stops with their times, the
// notes box, the two speed strips and the memo page, in the form's 215 lines.
#include "forms/vista.h"

namespace scenario::moduli_interno {
namespace {

// Stop rows the timetable holds before the destination's row: fewer stops are padded with empty
// ruled rows, while more only raise a warning and make the sheet longer than the form.
constexpr std::size_t righe_orario = 25;
// Names are cut to one less than this, because each cell starts with its fill character before the
// text.
constexpr std::size_t colonna_localita = 27;

const std::string regola_orario =
    " |____|_______|_______|___________________________|________|________|______|______|";

// A line of the frame: " |", 80 characters, "|".
std::string cornice(const std::string& dentro, char riempi = ' ') { return " |" + a_sinistra(dentro, 80, riempi) + "|"; }

// One row of the timetable, its cells filled around their text with `riempi`.
std::string riga_orario(char riempi, const std::string& n, const std::string& treno, const std::string& classe,
                        const std::string& luogo, const std::string& arrivo, const std::string& partenza) {
  // The fill character goes before the text and fills the rest of the cell, so with '_' and width
  // 4 the number "3" is meant to come out as "_3__".
  const auto c = [riempi](const std::string& s, std::size_t w) { return a_sinistra(riempi + s, w, riempi); };
  // The last two cells are always left empty.
  return " |" + c(n, 4) + "|" + c(treno, 7) + "|" + c(classe, 7) + "|" + c(luogo, colonna_localita) + "|" + c(arrivo, 8) +
         "|" + c(partenza, 8) + "|" + c("", 6) + "|" + c("", 6) + "|";
}

// A time of zero means the station has none, so the cell stays blank.
std::string ora_stazione(const Stazione& s) { return s.orario != 0 ? ora_scheda(s.orario) : ""; }

// The stops: a ruled row for each station the train passes, the origin's with the train's
// number and category; then the destination's row, written with blanks, its time the arrival.
// The destination is the header's when it lies beyond the line, else the last station.
std::vector<std::string> orario(const Vista& v, const DatiModuli& d, std::vector<std::string>& avvisi) {
  const std::string dove = "the timetable's column of places";
  // The comparison is made in capitals, so "Udine" in the header and "UDINE" as the last station
  // count as the same place and not as beyond the line.
  const bool oltre = !d.destino.empty() && (v.stazioni.empty() || maiuscole(d.destino) != maiuscole(v.stazioni.back().nome));
  // When the destination is the last station, that station is kept for the closing row, so one
  // fewer station gets a ruled row; with no stations, none do.
  const std::size_t passate = oltre || v.stazioni.empty() ? v.stazioni.size() : v.stazioni.size() - 1;
  std::vector<std::string> righe;
  for (std::size_t i = 0; i < passate; ++i) {
    const Stazione& s = v.stazioni[i];
    const bool origine = i == 0;
    // The header's departure replaces the origin station's own time, and only on the first row.
    const std::string ora = origine && !d.partenza.empty() ? d.partenza : ora_stazione(s);
    righe.push_back(riga_orario('_', std::to_string(i + 1), origine ? d.numero_treno : "", origine ? d.classifica : "",
                                entro(maiuscole(s.nome), colonna_localita - 1, dove, avvisi), "", ora));
  }
  // Too many stops is only warned about. The rows are all kept, and the padding loop below then
  // adds nothing.
  if (righe.size() > righe_orario) {
    avvisi.push_back("the timetable has " + std::to_string(righe.size()) + " stops before the destination, more than the form's " +
                     std::to_string(righe_orario) + " rows: the sheet is longer than the form");
  }
  while (righe.size() < righe_orario) righe.push_back(regola_orario);
  // The header's arrival wins. A station's own time fills in only when the header gives none and
  // the destination is the line's last station.
  std::string luogo, arrivo = d.arrivo;
  if (oltre) {
    // Not cut with entro: reading the header already limits this value to 26 characters, which
    // fits the column.
    luogo = maiuscole(d.destino);
  } else if (!v.stazioni.empty()) {
    luogo = entro(maiuscole(v.stazioni.back().nome), colonna_localita - 1, dove, avvisi);
    if (arrivo.empty()) arrivo = ora_stazione(v.stazioni.back());
  }
  // With no stations and no header destination, the closing row gets no number.
  const bool c_e = oltre || !v.stazioni.empty();
  righe.push_back(riga_orario(' ', c_e ? std::to_string(passate + 1) : "", "", "", luogo, arrivo, ""));
  return righe;
}

std::string ripetizione(const Vista& v, const DatiModuli& d) {
  // A value written in the header wins over the count of codes taken from the data; zero codes
  // leaves the cell blank.
  if (!d.ripetizione_segnali.empty()) return d.ripetizione_segnali;
  return v.codici_ripetizione != 0 ? std::to_string(v.codici_ripetizione) + " codici" : "";
}

}  // namespace

std::vector<std::string> forma_scheda(const Vista& v, const DatiModuli& d, std::vector<std::string>& avvisi) {
  const std::string dove = "the sheet's header";
  // End station names are cut to 26 characters for the header's "Da" and "A" fields.
  const std::string primo = v.stazioni.empty() ? "" : entro(maiuscole(v.stazioni.front().nome), 26, dove, avvisi);
  const std::string ultimo = v.stazioni.empty() ? "" : entro(maiuscole(v.stazioni.back().nome), 26, dove, avvisi);
  std::vector<std::string> r = {
      std::string(32, ' ') + "SCHEDA ORARIO",
      "  " + std::string(80, '_'),
      cornice(std::string(33, ' ') + "Treno " + d.numero_treno),
      cornice("Origine Treno: " + d.origine),
      cornice("Destino Treno: " + d.destino),
      cornice(std::string(56, ' ') + "Validit\xE0 Treno:"),
      cornice(a_sinistra("Da: " + primo, 31) + "Denominazione: " + a_sinistra(d.denominazione, 20) + "dal " +
              d.valido_dal),
      cornice(a_sinistra("A_:_" + ultimo, 31, '_') + "Classifica:" + a_sinistra("_" + d.classifica, 25, '_') + "al " +
                  a_sinistra(d.valido_al, 10, '_'),
              '_') +
          std::string(14, ' '),
      " ",
      "  " + std::string(80, '_'),
      " |_Pr_|N.Treno|_Class_|_______Localit\xE0____________|__Arr___|__Part__|______|______|"};
  for (std::string& riga : orario(v, d, avvisi)) r.push_back(std::move(riga));
  r.push_back(regola_orario);
  r.insert(r.end(), {" ", "", "  " + std::string(80, '_'),
                     " |_____________________________________NOTE_______________________________________|"});
  const std::string massa = v.massa_frenata > 0 ? std::to_string(v.massa_frenata) + "%" : "";
  // The four cells, 17, 22, 18 and 20 wide, plus their three inner bars make the frame's 80
  // columns.
  r.push_back(" |" + a_sinistra("Rango V.Max : " + d.rango, 17) + "|" + a_sinistra("Massa Frenata : " + massa, 22) + "|" +
              a_sinistra("Loc " + d.locomotiva, 18) + "|" + a_sinistra("RS " + ripetizione(v, d), 20) + "|   ");
  r.push_back(" |_________________|______________________|__________________|____________________|");
  r.insert(r.end(), 13, "");
  r.push_back(std::string(81, '.'));

  // Built after the stops, so the strips' warnings follow those of the header and the timetable in
  // `avvisi`.
  const Strisce s = strisce(v, avvisi);
  r.push_back("  ");
  r.insert(r.end(), s.prima.begin(), s.prima.end());
  r.insert(r.end(), 13, "");
  r.insert(r.end(), {" ", " ", std::string(72, '.'), ""});
  r.insert(r.end(), s.seconda.begin(), s.seconda.end());
  r.insert(r.end(), 8, "");
  r.insert(r.end(), {" ", "", std::string(72, '.')});

  // The memo page.
  r.insert(r.end(), 19, "");
  r.push_back(std::string(32, ' ') + "PER MEMORIA");
  r.insert(r.end(), 29, "");
  return r;
}

}  // namespace scenario::moduli_interno
