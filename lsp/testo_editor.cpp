/*
 * Keeps the editor's UTF-8 text with a table of line starts and converts between the editor's
 * positions and byte offsets or the checks' 1-based line and character column. Line starts are
 * found on CR LF, lone CR and LF. The table is rebuilt after each replacement, so riga, offset,
 * posizione and luogo always read the current lines. in_cp1252 walks the whole text once, sending
 * each character through byte_cp1252.
 */
#include "lsp/testo_editor.h"

#include <algorithm>
#include <array>

#include "text/text.h"

namespace scenario {
namespace {

// One character of UTF-8 text at `i`: the character and how many bytes it takes. A byte that
// starts no valid character is one character of its own (U+FFFD), so every text can be walked.
struct Carattere {
  char32_t u;
  std::size_t byte;
};

// Needs i < t.size(). Example: bytes C3 A9 give u = 0x03, then (0x03 << 6) | 0x29 = U+00E9, two
// bytes; leads C0, C1 and F5 up fall to the last branch.
Carattere carattere_a(std::string_view t, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(t[i]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t n = 0;
  char32_t u = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    u = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    u = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    u = b0 & 0x07u;
  } else {
    return {0xFFFD, 1};
  }
  // A sequence cut off by the end of the text takes only its lead byte.
  if (i + n > t.size()) return {0xFFFD, 1};
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(t[i + k]);
    // On a bad continuation byte only the lead byte is consumed, so that byte is decoded afresh
    // next time.
    if ((b & 0xC0) != 0x80) return {0xFFFD, 1};
    u = (u << 6) | (b & 0x3Fu);
  }
  // Overlong forms, surrogates and values past U+10FFFF are no character.
  if ((n == 3 && u < 0x800) || (n == 4 && (u < 0x10000 || u > 0x10FFFF)) || (u >= 0xD800 && u <= 0xDFFF)) {
    return {0xFFFD, 1};
  }
  return {u, n};
}

// How many code units of the encoding a character takes.
std::int64_t unita(const Carattere& c, Codifica codifica) {
  if (codifica == Codifica::utf8) return static_cast<std::int64_t>(c.byte);
  // In UTF-16 a character above U+FFFF is a surrogate pair: U+1F600 counts 2, U+00E9 counts 1.
  return c.u > 0xFFFF ? 2 : 1;
}

}  // namespace

std::optional<unsigned char> byte_cp1252(char32_t u) {
  // Built once, on the first call, from carattere_cp1252 for every byte.
  static const std::array<char32_t, 256> tabella = [] {
    std::array<char32_t, 256> t{};
    for (std::size_t b = 0; b < t.size(); ++b) t[b] = carattere_cp1252(static_cast<unsigned char>(b));
    return t;
  }();
  // ASCII and U+00A0..U+00FF have the byte of the same value.
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<unsigned char>(u);
  // The five bytes the code page leaves undefined come back from the editors that read them
  // as the control characters of the same number.
  if (u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D) return static_cast<unsigned char>(u);
  for (std::size_t b = 0x80; b < 0xA0; ++b) {
    if (tabella[b] == u) return static_cast<unsigned char>(b);
  }
  return std::nullopt;
}

TestoEditor::TestoEditor(std::string utf8) : utf8_(std::move(utf8)) { indicizza(); }

void TestoEditor::indicizza() {
  inizi_.assign(1, 0);
  for (std::size_t i = 0; i < utf8_.size(); ++i) {
    // A CR directly followed by LF is one line end: "a\r\nb" gives starts {0, 3}. A text ending in
    // a line end has an empty last line.
    if (utf8_[i] == '\r' && i + 1 < utf8_.size() && utf8_[i + 1] == '\n') ++i;
    if (utf8_[i] == '\r' || utf8_[i] == '\n') inizi_.push_back(i + 1);
  }
}

std::string_view TestoEditor::riga(std::size_t i) const {
  // A line past the last is empty.
  if (i >= inizi_.size()) return {};
  const std::size_t inizio = inizi_[i];
  std::size_t fine = i + 1 < inizi_.size() ? inizi_[i + 1] : utf8_.size();
  if (i + 1 < inizi_.size()) {  // every line but the last ends with CR LF, CR or LF
    if (fine > inizio && utf8_[fine - 1] == '\n') --fine;
    if (fine > inizio && utf8_[fine - 1] == '\r') --fine;
  }
  return std::string_view(utf8_).substr(inizio, fine - inizio);
}

std::size_t TestoEditor::offset(Posizione p, Codifica c) const {
  if (p.riga < 0) return 0;
  // Negative lines clamp to the text's start, lines past the last to its end.
  if (static_cast<std::size_t>(p.riga) >= inizi_.size()) return utf8_.size();
  const std::size_t inizio = inizi_[static_cast<std::size_t>(p.riga)];
  const std::string_view r = riga(static_cast<std::size_t>(p.riga));
  std::size_t i = 0;
  // A column inside a character (half a surrogate pair, a middle UTF-8 byte) rounds up to that
  // character's end; one past the line stops before the line end.
  for (std::int64_t contate = 0; i < r.size() && contate < p.colonna;) {
    const Carattere ch = carattere_a(r, i);
    contate += unita(ch, c);
    i += ch.byte;
  }
  return inizio + i;
}

void TestoEditor::sostituisci(Posizione da, Posizione a, std::string_view nuovo, Codifica c) {
  std::size_t inizio = offset(da, c), fine = offset(a, c);
  if (fine < inizio) std::swap(inizio, fine);
  utf8_.replace(inizio, fine - inizio, nuovo);
  // Every later line start may have moved.
  indicizza();
}

std::string TestoEditor::in_cp1252(std::vector<FuoriCodice>& fuori, std::size_t massimo) const {
  std::string s;
  s.reserve(utf8_.size());
  std::int32_t linea = 1, colonna = 1;
  for (std::size_t i = 0; i < utf8_.size();) {
    const Carattere ch = carattere_a(utf8_, i);
    i += ch.byte;
    // An invalid byte, decoded as U+FFFD, also becomes `?`.
    if (const auto b = byte_cp1252(ch.u); b && ch.u != 0xFFFD) {
      s += static_cast<char>(*b);
    } else {
      s += '?';
      // Only the report is capped; every unmappable character is still written as `?`.
      if (fuori.size() < massimo) fuori.push_back({linea, colonna, ch.u});
    }
    // One column per character, as each is one output byte.
    ++colonna;
    // A CR followed by LF leaves the line to the LF, so CR LF counts once.
    const bool a_capo = ch.u == '\n' || (ch.u == '\r' && (i >= utf8_.size() || utf8_[i] != '\n'));
    if (a_capo) {
      ++linea;
      colonna = 1;
    }
  }
  return s;
}

Posizione TestoEditor::posizione(std::int32_t linea, std::int32_t colonna, Codifica c) const {
  if (linea <= 0) return {0, 0};
  const auto i = static_cast<std::size_t>(linea - 1);
  // Past the last line gives column 0 of the last line.
  if (i >= inizi_.size()) return {static_cast<std::int64_t>(inizi_.size()) - 1, 0};
  const std::string_view r = riga(i);
  std::int64_t unita_contate = 0;
  std::size_t b = 0;
  // Counts the units of the first colonna - 1 characters. Example: line "aé", colonna 3: UTF-16
  // gives 2, UTF-8 gives 3.
  for (std::int32_t k = 1; k < colonna && b < r.size(); ++k) {
    const Carattere ch = carattere_a(r, b);
    unita_contate += unita(ch, c);
    b += ch.byte;
  }
  return {static_cast<std::int64_t>(i), unita_contate};
}

TestoEditor::Luogo1252 TestoEditor::luogo(Posizione p, Codifica c) const {
  if (p.riga < 0) return {1, 1};
  const auto i = std::min(static_cast<std::size_t>(p.riga), inizi_.size() - 1);
  const std::string_view r = riga(i);
  std::int32_t colonna = 1;
  std::size_t b = 0;
  // colonna is one more than the characters consumed; a column inside a character counts that
  // whole character. Example: "😀x", UTF-16 column 1 takes the emoji (2 units), giving column 2.
  for (std::int64_t contate = 0; b < r.size() && contate < p.colonna; ++colonna) {
    const Carattere ch = carattere_a(r, b);
    contate += unita(ch, c);
    b += ch.byte;
  }
  return {static_cast<std::int32_t>(i + 1), colonna};
}

}  // namespace scenario
