// The scenario as the forms read it, from the route model; the text pieces the forms share.
#include <algorithm>

#include "forms/vista.h"
#include "model/celle.h"

namespace scenario::moduli_interno {
namespace {

// An entry counts as empty only when every field is zero and its name is empty; `stazioni_di` ends
// the station list at the first such entry.
bool vuota(const Voce& v) {
  return v.tipo == 0 && v.inizio_zona == 0 && v.fine_zona == 0 && v.posizione_m == 0 && v.classe == 0 &&
         v.nome.empty() && v.orario == 0;
}


// Negates in unsigned arithmetic, so the most negative int64 gives 2^63 without signed overflow.
std::uint64_t assoluto(std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// Pads only below ten: 5 gives "05", 42 gives "42"; values of 100 or more are not cut.
std::string due_cifre(std::uint64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// The stations: entries from 1 up to the first that holds a sign's text, or the first empty one.
std::vector<Stazione> stazioni_di(const Modello& m) {
  // Starts one past the last entry a sign may use, so with no sign cell the stations may run up to
  // `prima_voce_cartello`. Example: sign cells naming entries 7 and 4 leave 4, so stations come
  // from entries 1 to 3.
  std::int64_t primo_cartello = prima_voce_cartello + 1;
  for (const Cella& c : m.celle) {
    if (c.tipo == tipo_cella::cartello && c.valore1 >= 1 && c.valore1 <= prima_voce_cartello) {
      primo_cartello = std::min<std::int64_t>(primo_cartello, c.valore1);
    }
  }
  std::vector<Stazione> s;
  for (std::int64_t k = 1; k < primo_cartello; ++k) {
    const Voce& v = m.voci[static_cast<std::size_t>(k)];
    // A filled entry after an empty one is never reached.
    if (vuota(v)) break;
    s.push_back({v.nome, v.posizione_m, v.inizio_zona, v.fine_zona, v.tipo, v.orario});
  }
  return s;
}

// The train's limit where it changes. The cells at the end that were never written (0) are
// left out: the reader stops short of the last cells.
std::vector<Limite> limiti_di(const std::vector<Cella>& celle) {
  // Only trailing zero speeds are trimmed; a zero between written cells stays and makes its own
  // limit.
  std::size_t n = celle.size();
  while (n > 0 && celle[n - 1].velocita == 0) --n;
  std::vector<Limite> l;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t v = velocita_di(celle[i].velocita);
    // A limit is added only when the converted speed differs from the previous one. Example:
    // converted speeds 80, 80, 100 give two limits, at 0 and at 2 × `metri_cella`.
    if (l.empty() || l.back().velocita != v) l.push_back({static_cast<std::int64_t>(i) * metri_cella, v});
  }
  return l;
}

// Each slowdown: a start cell, and the end cell that follows it (none when both fell into one
// cell, which then holds the start).
std::vector<Rallentamento> rallentamenti_di(const std::vector<Cella>& celle) {
  std::vector<Rallentamento> r;
  for (std::size_t i = 0; i < celle.size(); ++i) {
    if (celle[i].tipo != tipo_cella::inizio_rallentamento) continue;
    // Stays at `i` when no end cell follows before the next start or the last cell, so start and
    // end then share one cell.
    std::size_t fine = i;
    for (std::size_t j = i + 1; j < celle.size(); ++j) {
      // A later start ends the search, so an end cell after it is not taken for this slowdown.
      if (celle[j].tipo == tipo_cella::inizio_rallentamento) break;
      if (celle[j].tipo == tipo_cella::fine_rallentamento) {
        fine = j;
        break;
      }
    }
    const auto a = static_cast<std::int64_t>(i), b = static_cast<std::int64_t>(fine);
    r.push_back({metro_punto(a), metro_punto(b), rallentamento_di(celle[i]).v, a, b});
  }
  return r;
}

}  // namespace

Vista vista_di(const Modello& m) {
  Vista v;
  v.nome_percorso = m.nome_percorso;
  v.nome_treno = m.nome_treno;
  v.lunghezza = campo(m.voci, testata::lunghezza_linea);
  v.stazioni = stazioni_di(m);
  for (std::size_t i = 0; i < m.celle.size(); ++i) {
    const Cella& c = m.celle[i];
    const std::int64_t p = metro_punto(static_cast<std::int64_t>(i));
    // Takes any entry index from 1 to `numero_voci` - 1 as the sign's text, a wider range than the
    // one `stazioni_di` uses to find the first sign entry.
    if (c.tipo == tipo_cella::cartello && c.valore1 >= 1 && c.valore1 < numero_voci) {
      v.cartelli.push_back({p, m.voci[static_cast<std::size_t>(c.valore1)].nome});
    } else if (c.tipo == tipo_cella::indicatore_v_max) {
      const Indicatore t = indicatore_di(c);
      v.tavole.push_back({p, {t.vas, t.vbs, t.vcs}, t.strisces});
    }
  }
  v.limiti = limiti_di(m.celle);
  v.rallentamenti = rallentamenti_di(m.celle);
  // Copies the three entries starting at `voce_progressiva_tre`, in that order.
  for (std::size_t i = 0; i < v.progressive.size(); ++i) v.progressive[i] = m.voci[voce_progressiva_tre + i];
  // A restart: an entry in use that begins inside the line, where the chainage does not run on.
  for (const Voce& e : v.progressive) {
    // Needs `inizio_zona` of at least 1 so that `p - 1` below is still a position on the line.
    if (!progressiva_in_uso(e) || e.inizio_zona <= 0 || e.inizio_zona > v.lunghezza) continue;
    const std::int64_t p = e.inizio_zona;
    // The chainage runs on when it rises by exactly one metre across `p`: an entry starting at 500
    // with the same value as the one before it makes no restart.
    if (progressiva(v, p - 1) + 1 == progressiva(v, p)) continue;
    // Two entries starting at the same position give one restart.
    if (std::none_of(v.riprese.begin(), v.riprese.end(), [p](const Ripresa& r) { return r.posizione == p; })) {
      v.riprese.push_back({p});
    }
  }
  // The entries may start in any order, so the restarts are sorted by position.
  std::sort(v.riprese.begin(), v.riprese.end(), [](const Ripresa& a, const Ripresa& b) { return a.posizione < b.posizione; });
  v.massa_frenata = campo(m.voci, testata::massa_frenata);
  v.vetture = campo(m.voci, testata::numero_vetture);
  v.codici_ripetizione = campo(m.voci, testata::ripetizione_codici);
  // Widened to 64 bits before multiplying. Example: 8, 10 and 0 give (8 × 60 + 10) × 60 + 0 =
  // 29400.
  v.orologio = (std::int64_t{campo(m.voci, testata::ore)} * 60 + campo(m.voci, testata::minuti)) * 60 +
               campo(m.voci, testata::secondi);
  return v;
}

std::int64_t progressiva(const Vista& v, std::int64_t posizione) { return scenario::progressiva(v.progressive, posizione); }

std::string entro(const std::string& s, std::size_t larghezza, std::string_view dove, std::vector<std::string>& avvisi) {
  // The width is counted in bytes, as `size()` counts them.
  if (s.size() <= larghezza) return s;
  avvisi.push_back("`" + s + "` is cut to " + std::to_string(larghezza) + " characters in " + std::string(dove));
  return s.substr(0, larghezza);
}

std::string a_sinistra(const std::string& s, std::size_t larghezza, char riempi) {
  // Pads only when shorter: "AB" at width 5 gives "AB   ".
  return s + std::string(s.size() < larghezza ? larghezza - s.size() : 0, riempi);
}

std::string maiuscole(std::string s) {
  for (char& c : s) {
    const auto b = static_cast<unsigned char>(c);
    // In Windows-1252 the small accented letters from 0xE0 to 0xFE sit 0x20 above their capitals.
    // 0xF7 is skipped because it is the division sign, not a letter.
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) c = static_cast<char>(b - 0x20);
  }
  return s;
}

std::string km_due(std::int64_t metri) {
  // Hundredths of a kilometre: 99800 m gives 9980, printed as 99 and 80.
  const std::int64_t centesimi = arrotonda(metri, 10);
  const std::uint64_t a = assoluto(centesimi);
  // The sign is printed once, before the magnitude's two parts.
  return (centesimi < 0 ? "-" : "") + std::to_string(a / 100) + "." + due_cifre(a % 100);
}

std::string cippo(std::int64_t metri) {
  const std::uint64_t a = assoluto(metri);
  const std::string resto = std::to_string(a % 1000);
  // The metres are padded to three digits: 6050 gives "6", "+" and "050".
  return (metri < 0 ? "-" : "") + std::to_string(a / 1000) + "+" + std::string(3 - resto.size(), '0') + resto;
}

std::string ora_scheda(std::int64_t secondi) {
  // A negative time prints as nothing.
  if (secondi < 0) return "";
  // Counts half minutes: 29670 gives 989, so the hour is 989 / 120 = 8 and the minute is 29 / 2 =
  // 14. The odd count adds the half sign byte, giving "8.14½".
  const auto mezzi = static_cast<std::uint64_t>(arrotonda(secondi, 30));
  return std::to_string(mezzi / 120) + "." + due_cifre(mezzi % 120 / 2) + (mezzi % 2 != 0 ? "\xBD" : "");
}

std::string testo_di(const std::vector<std::string>& righe) {
  std::string t;
  // The last line gets CR LF too; an empty list gives an empty string.
  for (const std::string& r : righe) (t += r) += "\r\n";
  return t;
}

}  // namespace scenario::moduli_interno
