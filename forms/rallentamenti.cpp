// The slowdown order, "Modulo M. 3": one table row for each slowdown of the train (two when
// the stations it lies between do not fit one), the rest of the table's 26 rows empty.
#include "forms/vista.h"

namespace scenario::moduli_interno {
namespace {

constexpr std::size_t righe_tabella = 26;
constexpr std::size_t colonna_stazioni = 28;

const std::string regola = " |___|____________________________|____________|__________|_________|____________|";

// `s` in the middle of `larghezza` characters, one more blank on the right when it does not
// divide evenly.
std::string in_mezzo(const std::string& s, std::size_t larghezza) {
  if (s.size() >= larghezza) return s.substr(0, larghezza);
  const std::size_t sinistra = (larghezza - s.size()) / 2;
  return std::string(sinistra, ' ') + a_sinistra(s, larghezza - sinistra);
}

std::string riga_tabella(const std::string& n, const std::string& stazioni, const std::string& inizio,
                         const std::string& velocita, const std::string& lunghezza, const std::string& prescrizioni) {
  return " |" + in_mezzo(n, 3) + "|" + a_sinistra(stazioni.empty() ? "" : " " + stazioni, colonna_stazioni) + "|" +
         a_sinistra(inizio.empty() ? "" : " " + inizio, 12) + "|" + in_mezzo(velocita, 10) + "|" +
         in_mezzo(lunghezza, 9) + "|" + in_mezzo(prescrizioni, 12) + "|";
}

// The line's short name: its two end stations joined by a hyphen.
std::string nome_linea(const Vista& v) {
  if (v.stazioni.empty()) return v.nome_percorso;
  return v.stazioni.front().nome + "-" + v.stazioni.back().nome;
}

// Where a slowdown lies: the one station whose zone holds it whole, else the last station at
// or before its start and the first at or after its end. One or two names.
std::vector<std::string> dove_sta(const Vista& v, const Rallentamento& r) {
  for (const Stazione& s : v.stazioni) {
    if (s.inizio_zona <= r.inizio && r.fine <= s.fine_zona) return {s.nome};
  }
  const Stazione* prima = nullptr;
  const Stazione* dopo = nullptr;
  for (const Stazione& s : v.stazioni) {
    if (s.posizione <= r.inizio) prima = &s;
    if (dopo == nullptr && s.posizione >= r.fine) dopo = &s;
  }
  if (prima != nullptr && dopo != nullptr && prima != dopo) return {prima->nome, dopo->nome};
  if (prima != nullptr) return {prima->nome};
  if (dopo != nullptr) return {dopo->nome};
  return {};
}

// The specific prescriptions the data tells: B when the slowdown reaches into a station's zone
// without lying in it whole; D when it and the next or the previous one touch (no free cell
// between them). A and C depend on rules the data does not hold.
std::string prescrizioni(const Vista& v, std::size_t i) {
  const Rallentamento& r = v.rallentamenti[i];
  std::string p;
  for (const Stazione& s : v.stazioni) {
    const bool tocca = r.inizio < s.fine_zona && r.fine > s.inizio_zona;
    const bool dentro = s.inizio_zona <= r.inizio && r.fine <= s.fine_zona;
    if (tocca && !dentro) {
      p = "B";
      break;
    }
  }
  const auto contigui = [](const Rallentamento& a, const Rallentamento& b) { return b.cella_inizio <= a.cella_fine + 1; };
  const bool d = (i > 0 && contigui(v.rallentamenti[i - 1], r)) ||
                 (i + 1 < v.rallentamenti.size() && contigui(r, v.rallentamenti[i + 1]));
  if (d) p += p.empty() ? "D" : " D";
  return p;
}

}  // namespace

bool forma_ordine(const Vista& v, std::vector<std::string>& righe, std::vector<std::string>& avvisi,
                  std::string& perche) {
  std::vector<std::string> tabella;
  for (std::size_t i = 0; i < v.rallentamenti.size(); ++i) {
    const Rallentamento& r = v.rallentamenti[i];
    std::vector<std::string> nomi = dove_sta(v, r);
    const std::string dove = "the slowdown order's column of stations";
    std::vector<std::string> colonna;
    if (nomi.size() == 2 && nomi[0].size() + 1 + nomi[1].size() <= colonna_stazioni - 2) {
      colonna.push_back(nomi[0] + "-" + nomi[1]);
    } else if (nomi.size() == 2) {
      // Too long for one row: the second station on the row below.
      colonna.push_back(entro(nomi[0], colonna_stazioni - 4, dove, avvisi) + " -");
      colonna.push_back(entro(nomi[1], colonna_stazioni - 2, dove, avvisi));
    } else {
      colonna.push_back(nomi.empty() ? "" : entro(nomi[0], colonna_stazioni - 2, dove, avvisi));
    }
    tabella.push_back(riga_tabella(std::to_string(i + 1), colonna[0], cippo(progressiva(v, r.inizio)),
                                   std::to_string(r.velocita), std::to_string(r.fine - r.inizio), prescrizioni(v, i)));
    for (std::size_t k = 1; k < colonna.size(); ++k) tabella.push_back(riga_tabella("", colonna[k], "", "", "", ""));
  }
  if (tabella.size() > righe_tabella) {
    perche = "the train has " + std::to_string(v.rallentamenti.size()) + " slowdowns, which take " +
             std::to_string(tabella.size()) + " rows of the slowdown order; its table has " +
             std::to_string(righe_tabella) + " rows";
    return false;
  }
  while (tabella.size() < righe_tabella) tabella.push_back(riga_tabella("", "", "", "", "", ""));

  righe = {"",
           std::string(31, ' ') + "Modulo M. 3",
           std::string(27, ' ') + "ORDINE DI RALLENTAMENTO",
           " " + std::string(80, '_'),
           "  Linea  " + nome_linea(v),
           "",
           "  Si ordina al macchinista del treno " + v.nome_treno + " di effettuare i seguenti rallentamenti",
           "  " + std::string(79, '_'),
           " |   |                            |Inizio dopo |          |         |            |",
           " | N.|      FRA LE STAZIONI       | il cippo   | Velocita'|Lunghezza|Prescrizioni|",
           " |   |   (o nelle Stazioni di)    |chilometrico|          |   metri | specifiche |",
           regola};
  righe.insert(righe.end(), tabella.begin(), tabella.end());
  righe.push_back(regola);
  for (const char* r : {"", "              Prescrizioni specifiche",
                        " A - Da rispettare con tutto il treno (per i treni viaggiatori)",
                        " B - Interessa anche la stazione di.......",
                        // The form's own spelling.
                        " D - Rallentamneto N. ... e N. ...  sono contigui",
                        " C - Da rispettare dalle ore ....  alle ore ..... di tutti",
                        "     i giorni esclusi i seguenti:........."}) {
    righe.emplace_back(r);
  }
  return true;
}

}  // namespace scenario::moduli_interno
