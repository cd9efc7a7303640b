// A description as the editor holds it: Unicode text (UTF-8 here), changed by the editor's
// edits, and the Windows-1252 bytes the readers read, one byte a character. Places cross
// between the two here and nowhere else: the checks' places (1-based line, byte column) and
// the editor's positions (0-based line, column in the negotiated code units).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

// The position encoding agreed at `initialize`: what a column counts.
enum class Codifica : std::uint8_t { utf16, utf8 };

// A position in the editor: 0-based line, 0-based column in code units of the encoding.
struct Posizione {
  std::int64_t riga = 0;
  std::int64_t colonna = 0;
};

// A character of the editor's text that Windows-1252 has no byte for: where it stands (1-based
// line and byte column of the bytes checked) and which it is.
struct FuoriCodice {
  std::int32_t linea = 0;
  std::int32_t colonna = 0;
  char32_t carattere = 0;
};

class TestoEditor {
 public:
  explicit TestoEditor(std::string utf8 = {});

  [[nodiscard]] const std::string& utf8() const { return utf8_; }
  [[nodiscard]] std::size_t righe() const { return inizi_.size(); }

  // The editor's change: the text from `da` to `a` becomes `nuovo` (UTF-8).
  void sostituisci(Posizione da, Posizione a, std::string_view nuovo, Codifica c);

  // The bytes the readers read: each character as its Windows-1252 byte, one that has none as
  // `?` (and said in `fuori`, at most `massimo` of them).
  [[nodiscard]] std::string in_cp1252(std::vector<FuoriCodice>& fuori, std::size_t massimo) const;

  // A place of the checks (1-based line, 1-based byte column) as an editor position; past the
  // line's end it is the line's end.
  [[nodiscard]] Posizione posizione(std::int32_t linea, std::int32_t colonna, Codifica c) const;
  // An editor position as the checks' place: 1-based line and byte column.
  struct Luogo1252 {
    std::int32_t linea;
    std::int32_t colonna;
  };
  [[nodiscard]] Luogo1252 luogo(Posizione p, Codifica c) const;
  // The offset into the UTF-8 text of an editor position, within the text.
  [[nodiscard]] std::size_t offset(Posizione p, Codifica c) const;
  // The text of a line, without its line end.
  [[nodiscard]] std::string_view riga(std::size_t i) const;

 private:
  void indicizza();

  std::string utf8_;
  std::vector<std::size_t> inizi_;  // where each line starts; line ends are CR LF, CR or LF
};

// The Windows-1252 byte of a character; nothing when the code page has none.
[[nodiscard]] std::optional<unsigned char> byte_cp1252(char32_t u);

}  // namespace scenario
