// Chainages, clock times and padded columns as the tools print them.
#include "text/text.h"

namespace scenario {
namespace {

// The magnitude of a value, safe for the most negative one.
std::uint64_t assoluto(std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// Two digits at least: 5 gives "05"; a negative value is left as it is.
std::string due_cifre(std::int64_t v) { return (v >= 0 && v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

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

Orario orario_di(std::int64_t secondi) { return {secondi / 3600, secondi / 60 % 60, secondi % 60}; }

std::string ora_h_mm_ss(std::int64_t ore, std::int64_t minuti, std::int64_t secondi) {
  return std::to_string(ore) + ":" + due_cifre(minuti) + ":" + due_cifre(secondi);
}

std::string ora_h_mm_ss(std::int64_t secondi) {
  const Orario o = orario_di(secondi);
  return ora_h_mm_ss(o.ore, o.minuti, o.secondi);
}

std::string ora_hh_mm_ss(std::int64_t secondi) {
  const std::uint64_t a = assoluto(secondi);
  const auto due = [](std::uint64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return (secondi < 0 ? "-" : "") + due(a / 3600) + ":" + due(a / 60 % 60) + ":" + due(a % 60);
}

std::string a_destra(const std::string& s, std::size_t larghezza) {
  return std::string(s.size() < larghezza ? larghezza - s.size() : 0, ' ') + s;
}

}  // namespace scenario
