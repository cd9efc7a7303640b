// Text pieces shared by the figures and the page of `percorso render`: numbers written the
// same way whatever the locale, and the scenario's Windows-1252 texts as UTF-8 escaped for
// XML and HTML. Chainages and times are text/'s, as every tool prints them.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/text.h"

namespace scenario::testo {

// A number with `decimali` decimals, "-0.0" written as "0.0".
inline void numero(std::string& s, double v, int decimali = 1) {
  char buf[64];
  if (!std::isfinite(v) || v > 1e15 || v < -1e15) v = 0;  // NaN and absurd values never reach a file
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimali);
  std::string_view n(buf, static_cast<std::size_t>(r.ptr - buf));
  if (n.size() > 1 && n[0] == '-' && n.find_first_not_of("-0.") == std::string_view::npos) n.remove_prefix(1);
  s += n;
}

inline void intero(std::string& s, std::int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  s.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

// Windows-1252 text as UTF-8, escaped for XML and HTML text and attribute values. Control
// characters are dropped; the five bytes the code page leaves undefined become U+FFFD.
inline void xml(std::string& s, std::string_view cp1252) {
  for (const char ch : cp1252) {
    const auto b = static_cast<unsigned char>(ch);
    switch (b) {
      case '&': s += "&amp;"; continue;
      case '<': s += "&lt;"; continue;
      case '>': s += "&gt;"; continue;
      case '"': s += "&quot;"; continue;
      case '\'': s += "&#39;"; continue;
      default: break;
    }
    if (b < 0x20) {
      if (b == '\t') s += ' ';
      continue;
    }
    metti_utf8(s, carattere_cp1252(b));
  }
}

// Plain ASCII text of the program's own, escaped the same way.
inline std::string xml(std::string_view cp1252) {
  std::string s;
  xml(s, cp1252);
  return s;
}

}  // namespace scenario::testo
