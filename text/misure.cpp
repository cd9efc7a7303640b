// Chainages, clock times and padded columns as the tools print them.
#include "text/text.h"

#include <algorithm>
#include <vector>

namespace scenario {
namespace {

// The magnitude of a value, safe for the most negative one.
std::uint64_t assoluto(std::int64_t v) {
  // Negating in unsigned arithmetic wraps modulo 2^64, so the most negative int64 gives
  // 9223372036854775808, where negating the signed value would overflow.
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// Two digits at least: 5 gives "05"; a negative value is left as it is.
std::string due_cifre(std::int64_t v) { return (v >= 0 && v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

// The sign is written apart and the magnitude is split into whole kilometres and leftover metres,
// the metres padded to three digits: 7 gives "0" + "." + "00" + "7", that is "0.007", and -500
// gives "-0.500".
std::string km(std::int64_t metri) {
  std::string s;
  if (metri < 0) s += '-';
  const std::uint64_t a = assoluto(metri);
  s += std::to_string(a / 1000);
  s += '.';
  const std::string resto = std::to_string(a % 1000);
  s.append(3 - resto.size(), '0');
  s += resto;
  return s;
}

// Division truncates toward zero, so a negative count gives parts that are zero or negative: -61
// gives 0 hours, -1 minute, -1 second.
Orario orario_di(std::int64_t secondi) { return {secondi / 3600, secondi / 60 % 60, secondi % 60}; }

std::string ora_h_mm_ss(std::int64_t ore, std::int64_t minuti, std::int64_t secondi) {
  return std::to_string(ore) + ":" + due_cifre(minuti) + ":" + due_cifre(secondi);
}

std::string ora_h_mm_ss(std::int64_t secondi) {
  const Orario o = orario_di(secondi);
  return ora_h_mm_ss(o.ore, o.minuti, o.secondi);
}

// Works on the magnitude and puts the sign in front, so -61 gives "-00:01:01" rather than negative
// parts; hours past 24 are kept, as 90000 gives "25:00:00".
std::string ora_hh_mm_ss(std::int64_t secondi) {
  const std::uint64_t a = assoluto(secondi);
  const auto due = [](std::uint64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return (secondi < 0 ? "-" : "") + due(a / 3600) + ":" + due(a / 60 % 60) + ":" + due(a % 60);
}

std::string a_destra(const std::string& s, std::size_t larghezza) {
  return std::string(s.size() < larghezza ? larghezza - s.size() : 0, ' ') + s;
}

// colonna tracks the width already used on the current line; a line is broken only when some word
// already stands on it, so a word wider than larghezza is never split.
std::string a_capo(std::string_view testo, std::size_t larghezza, std::size_t rientro, std::size_t colonna) {
  std::string out;
  bool a_inizio = true;  // no word on the current line yet
  auto nuova_riga = [&] {
    out += '\n';
    out.append(rientro, ' ');
    colonna = rientro;
    a_inizio = true;
  };
  std::size_t i = 0;
  while (i < testo.size()) {
    if (testo[i] == '\n') {
      nuova_riga();
      ++i;
      continue;
    }
    if (testo[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t fine = i;
    while (fine < testo.size() && testo[fine] != ' ' && testo[fine] != '\n') ++fine;
    const std::string_view parola = testo.substr(i, fine - i);
    // A word and its separating blank must both fit: at colonna 8 with larghezza 10, a two-letter
    // word needs 8 + 1 + 2 = 11 and goes to a new line.
    if (!a_inizio && colonna + 1 + parola.size() > larghezza) nuova_riga();
    if (!a_inizio) {
      out += ' ';
      ++colonna;
    }
    out += parola;
    colonna += parola.size();
    a_inizio = false;
    i = fine;
  }
  return out;
}

// Edit distance kept in a single row: while row i is filled, riga[j] still holds row i-1's cost
// until overwritten, and diagonale carries the old riga[j-1] that a substitution needs.
std::size_t distanza(std::string_view a, std::string_view b) {
  std::vector<std::size_t> riga(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) riga[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonale = riga[0];
    riga[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t prima = riga[j];
      riga[j] = std::min({riga[j] + 1, riga[j - 1] + 1, diagonale + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonale = prima;
    }
  }
  return riga[b.size()];
}

}  // namespace scenario
