#include "documents/pacchetto.h"

#include <algorithm>
#include <limits>

#include "documents/documents.h"

namespace scenario {
namespace {

// The trailer's mark, last in the file: a high byte first and a CR LF, a Ctrl-Z and an LF
// after the word, so a copy that changed line ends or bytes above 127 never passes for one.
constexpr std::string_view marchio{"\x89PERCORSO\r\n\x1a\n\0\0\0", 16};
constexpr std::uint32_t versione = 1;
constexpr std::size_t parti = 7;  // the two names and the five documents

std::uint64_t leggi_le(std::string_view b, std::size_t da, std::size_t quanti) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < quanti; ++i) v |= std::uint64_t{static_cast<unsigned char>(b[da + i])} << (8 * i);
  return v;
}

void metti_le(std::string& b, std::uint64_t v, std::size_t quanti) {
  for (std::size_t i = 0; i < quanti; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Reads little-endian fields of a program's headers, each checked against the file's end.
class Intestazioni {
 public:
  explicit Intestazioni(std::string_view b) : b_(b) {}
  // The field of `quanti` bytes at `da`; nothing when it lies past the end.
  [[nodiscard]] std::optional<std::uint64_t> campo(std::uint64_t da, std::size_t quanti) const {
    if (da > b_.size() || b_.size() - da < quanti) return std::nullopt;
    return leggi_le(b_, static_cast<std::size_t>(da), quanti);
  }

 private:
  std::string_view b_;
};

// a + b, or nothing when it overflows.
std::optional<std::uint64_t> somma(std::uint64_t a, std::uint64_t b) {
  if (a > std::numeric_limits<std::uint64_t>::max() - b) return std::nullopt;
  return a + b;
}
std::optional<std::uint64_t> prodotto(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::nullopt;
  return a * b;
}

// The end of a 64-bit little-endian ELF file: its header, program header table, section
// header table, and every segment and section that has bytes in the file.
std::optional<std::uint64_t> fine_elf(std::string_view b, std::string& perche) {
  const Intestazioni h(b);
  if (b.size() < 64 || b[4] != 2 || b[5] != 1) {
    perche = "an ELF file, but not a 64-bit little-endian one";
    return std::nullopt;
  }
  const auto phoff = h.campo(0x20, 8), shoff = h.campo(0x28, 8);
  const auto phentsize = h.campo(0x36, 2), phnum = h.campo(0x38, 2);
  const auto shentsize = h.campo(0x3A, 2), shnum = h.campo(0x3C, 2);
  std::uint64_t fine = 64;
  bool buono = phoff && shoff && phentsize && phnum && shentsize && shnum;
  const auto estendi = [&](std::optional<std::uint64_t> inizio, std::optional<std::uint64_t> lunghezza) {
    const auto f = inizio && lunghezza ? somma(*inizio, *lunghezza) : std::nullopt;
    if (!f) {
      buono = false;
      return;
    }
    fine = std::max(fine, *f);
  };
  if (buono) {
    estendi(phoff, prodotto(*phentsize, *phnum));
    estendi(shoff, prodotto(*shentsize, *shnum));
  }
  // Tables past the end: a file cut short, as long as its tables say.
  if (buono && fine > b.size()) return fine;
  for (std::uint64_t i = 0; buono && i < *phnum; ++i) {
    const std::uint64_t e = *phoff + i * *phentsize;
    estendi(h.campo(e + 0x08, 8), h.campo(e + 0x20, 8));
  }
  for (std::uint64_t i = 0; buono && i < *shnum; ++i) {
    const std::uint64_t e = *shoff + i * *shentsize;
    const auto tipo = h.campo(e + 0x04, 4);
    if (tipo && *tipo == 8) continue;  // a section that takes no room in the file
    estendi(h.campo(e + 0x18, 8), h.campo(e + 0x20, 8));
  }
  if (!buono) perche = "an ELF file whose headers point past its end";
  return buono ? std::optional(fine) : std::nullopt;
}

// The end of a PE file: its headers, every section's raw data, the COFF symbol table with its
// string table, and the signature (the security directory, which holds a file offset).
std::optional<std::uint64_t> fine_pe(std::string_view b, std::string& perche) {
  const Intestazioni h(b);
  perche = "a PE file whose headers point past its end";
  const auto lfanew = h.campo(0x3C, 4);
  if (!lfanew || b.substr(static_cast<std::size_t>(std::min<std::uint64_t>(*lfanew, b.size())), 4) !=
                     std::string_view("PE\0\0", 4)) {
    perche = "an MZ file that is no PE program";
    return std::nullopt;
  }
  const std::uint64_t coff = *lfanew + 4;
  const auto sezioni = h.campo(coff + 2, 2), simboli = h.campo(coff + 8, 4), n_simboli = h.campo(coff + 12, 4);
  const auto opzionale = h.campo(coff + 16, 2);
  if (!sezioni || !simboli || !n_simboli || !opzionale) return std::nullopt;
  const std::uint64_t tabella = coff + 20 + *opzionale;
  std::uint64_t fine = tabella + 40 * *sezioni;
  if (fine > b.size()) return fine;  // the section table past the end: a file cut short
  for (std::uint64_t i = 0; i < *sezioni; ++i) {
    const auto dimensione = h.campo(tabella + 40 * i + 16, 4), posto = h.campo(tabella + 40 * i + 20, 4);
    if (!dimensione || !posto) return std::nullopt;
    if (*dimensione != 0) fine = std::max(fine, *posto + *dimensione);
  }
  if (*simboli != 0) {
    const std::uint64_t stringhe = *simboli + 18 * *n_simboli;
    const auto lunghezza_stringhe = h.campo(stringhe, 4);
    if (!lunghezza_stringhe) return std::max(fine, stringhe + 4);  // the string table past the end: cut short
    fine = std::max(fine, stringhe + *lunghezza_stringhe);
  }
  // The security directory: entry 4 of the data directories, after 96 bytes of the optional
  // header of a 32-bit program, 112 of a 64-bit one.
  const auto magia = h.campo(coff + 20, 2);
  if (magia && (*magia == 0x10B || *magia == 0x20B) && *opzionale >= (*magia == 0x10B ? 96u : 112u) + 5 * 8) {
    const std::uint64_t directory = coff + 20 + (*magia == 0x10B ? 96 : 112) + 4 * 8;
    const auto posto = h.campo(directory, 4), dimensione = h.campo(directory + 4, 4);
    if (!posto || !dimensione) return std::nullopt;
    if (*posto != 0 && *dimensione != 0) fine = std::max(fine, *posto + *dimensione);
  }
  return fine;
}

}  // namespace

std::uint32_t crc32(std::string_view dati, std::uint32_t crc) {
  crc = ~crc;
  for (const char c : dati) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  return ~crc;
}

ScenarioPortato scenario_incorporato() {
  ScenarioPortato s{std::string(nome_percorso_incorporato), std::string(nome_treno_incorporato), {}};
  const auto documenti = documenti_incorporati();
  for (std::size_t i = 0; i < s.documenti.size() && i < documenti.size(); ++i) {
    s.documenti[i] = testo_documento(documenti[i]).value_or(std::string());
  }
  return s;
}

std::string nome_documento(std::size_t i, const std::string& nome_percorso, const std::string& nome_treno) {
  const auto documenti = documenti_incorporati();
  return i < documenti.size() ? documenti[i].nome_file(nome_percorso, nome_treno) : std::string();
}

std::string_view nome_eseguibile(Eseguibile e) {
  return e == Eseguibile::windows ? "a Windows program" : "a Linux program";
}

std::optional<Immagine> immagine_programma(std::string_view programma, std::string& perche) {
  if (programma.starts_with("\x7F" "ELF")) {
    const auto fine = fine_elf(programma, perche);
    if (!fine) return std::nullopt;
    return Immagine{Eseguibile::linux, *fine};
  }
  if (programma.starts_with("MZ")) {
    const auto fine = fine_pe(programma, perche);
    if (!fine) return std::nullopt;
    return Immagine{Eseguibile::windows, *fine};
  }
  perche = "neither a Linux (ELF) nor a Windows (PE) program";
  return std::nullopt;
}

std::optional<std::string> nome_non_valido(std::string_view nome) {
  if (nome.empty()) return "it is empty";
  if (nome == "." || nome == "..") return "it is `" + std::string(nome) + "`";
  for (const char c : nome) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "it holds a control character";
    if (std::string_view("/\\").find(c) != std::string_view::npos) return "it holds a path separator";
    if (std::string_view("<>:\"|?*").find(c) != std::string_view::npos) {
      return "it holds `" + std::string(1, c) + "`, which Windows keeps out of file names";
    }
  }
  return std::nullopt;
}

std::string coda_pacchetto(const ScenarioPortato& s, std::uint64_t lunghezza_immagine) {
  std::string coda = s.nome_percorso + s.nome_treno;
  for (const std::string& d : s.documenti) coda += d;
  std::string trailer;
  metti_le(trailer, s.nome_percorso.size(), 8);
  metti_le(trailer, s.nome_treno.size(), 8);
  for (const std::string& d : s.documenti) metti_le(trailer, d.size(), 8);
  metti_le(trailer, lunghezza_immagine, 8);
  metti_le(trailer, crc32(trailer, crc32(coda)), 4);
  metti_le(trailer, versione, 4);
  trailer += marchio;
  return coda + trailer;
}

Portato scenario_portato(std::string_view programma) {
  const bool marcato = programma.size() >= lunghezza_coda && programma.ends_with(marchio);
  std::string perche;
  const auto immagine = immagine_programma(programma, perche);
  if (!immagine) {
    // A program of a kind not known here carries nothing, unless it ends in the mark.
    if (marcato) return {std::nullopt, "the program file is " + perche};
    return {};
  }
  if (immagine->lunghezza == programma.size()) return {};
  if (immagine->lunghezza > programma.size()) {
    return {std::nullopt, "the program file is cut short: its headers account for " +
                              std::to_string(immagine->lunghezza) + " bytes and it holds " +
                              std::to_string(programma.size())};
  }
  const std::uint64_t dopo = programma.size() - immagine->lunghezza;
  const std::string dopo_parole = std::to_string(dopo) + " bytes follow the program";
  if (!marcato) {
    return {std::nullopt, dopo_parole + ", but they do not end in a scenario's trailer: the file was cut short or "
                                        "changed after it was made"};
  }
  const std::string_view trailer = programma.substr(programma.size() - lunghezza_coda);
  const std::uint64_t v = leggi_le(trailer, 68, 4);
  if (v != versione) {
    return {std::nullopt, "the scenario it carries is of format " + std::to_string(v) + ", and this program reads " +
                              "format " + std::to_string(versione) + ": package it with this program's percorso"};
  }
  std::array<std::uint64_t, parti> lunghezze{};
  std::uint64_t tutte = lunghezza_coda;
  for (std::size_t i = 0; i < parti; ++i) {
    lunghezze[i] = leggi_le(trailer, 8 * i, 8);
    tutte = lunghezze[i] > massimo_portato ? std::numeric_limits<std::uint64_t>::max()
                                           : somma(tutte, lunghezze[i]).value_or(std::numeric_limits<std::uint64_t>::max());
  }
  if (tutte != dopo || leggi_le(trailer, 56, 8) != immagine->lunghezza) {
    return {std::nullopt, dopo_parole + ", and the trailer's lengths do not add up to them: the file was cut short "
                                        "or changed after it was made"};
  }
  const std::string_view parti_portate = programma.substr(static_cast<std::size_t>(immagine->lunghezza),
                                                          static_cast<std::size_t>(dopo - lunghezza_coda));
  if (crc32(trailer.substr(0, 64), crc32(parti_portate)) != leggi_le(trailer, 64, 4)) {
    return {std::nullopt, "the scenario it carries does not match its checksum: the file was changed after it was made"};
  }
  ScenarioPortato s;
  std::size_t da = 0;
  std::array<std::string*, parti> dove{&s.nome_percorso, &s.nome_treno};
  for (std::size_t i = 0; i < s.documenti.size(); ++i) dove[2 + i] = &s.documenti[i];
  for (std::size_t i = 0; i < parti; ++i) {
    const auto n = static_cast<std::size_t>(lunghezze[i]);
    *dove[i] = std::string(parti_portate.substr(da, n));
    da += n;
  }
  for (const auto& [nome, cosa] : {std::pair{&s.nome_percorso, "route"}, std::pair{&s.nome_treno, "train"}}) {
    if (const auto no = nome_non_valido(*nome)) {
      return {std::nullopt, std::string("the ") + cosa + " name it carries cannot name a file: " + *no};
    }
  }
  return {std::move(s), std::nullopt};
}

}  // namespace scenario
