// The header file of the documents: `key = value` lines giving what the data cannot (the
// train's number, its category, the validity dates...), each checked against its place on the
// forms, so that a value that would break a column is refused where it is written.
#include <algorithm>
#include <array>
#include <map>

#include "forms/vista.h"
#include "text/text.h"

namespace scenario {
namespace {

enum class Forma : std::uint8_t { testo, ora, data };

struct VoceIntestazione {
  std::string_view nome;
  std::string DatiModuli::*campo;
  std::size_t larghezza;  // characters, as the forms give them room
  Forma forma;
  std::string_view dove;  // the place on the forms that sets the width
};

constexpr std::array<VoceIntestazione, 12> chiavi = {{
    {"numero treno", &DatiModuli::numero_treno, 6, Forma::testo, "the timetable's train-number column"},
    {"classifica", &DatiModuli::classifica, 6, Forma::testo, "the timetable's category column"},
    {"denominazione", &DatiModuli::denominazione, 19, Forma::testo, "the sheet's header"},
    {"origine", &DatiModuli::origine, 65, Forma::testo, "the sheet's header"},
    {"destino", &DatiModuli::destino, 26, Forma::testo, "the timetable's column of places"},
    {"partenza", &DatiModuli::partenza, 6, Forma::ora, "the timetable's time column"},
    {"arrivo", &DatiModuli::arrivo, 6, Forma::ora, "the timetable's time column"},
    {"valido dal", &DatiModuli::valido_dal, 10, Forma::data, "the sheet's header"},
    {"valido al", &DatiModuli::valido_al, 10, Forma::data, "the sheet's header"},
    {"rango", &DatiModuli::rango, 3, Forma::testo, "the notes box"},
    {"locomotiva", &DatiModuli::locomotiva, 14, Forma::testo, "the notes box"},
    {"ripetizione segnali", &DatiModuli::ripetizione_segnali, 17, Forma::testo, "the notes box"},
}};

bool cifra(char c) { return c >= '0' && c <= '9'; }
bool bianco(char c) { return c == ' ' || c == '\t'; }

std::string_view spoglia(std::string_view s) {
  while (!s.empty() && bianco(s.front())) s.remove_prefix(1);
  while (!s.empty() && bianco(s.back())) s.remove_suffix(1);
  return s;
}

// A key as written, in lower case with its words one blank apart: "Numero  Treno" is
// "numero treno".
std::string chiave_normale(std::string_view s) {
  std::string k;
  for (const char c : spoglia(s)) {
    if (bianco(c)) {
      if (!k.empty() && k.back() != ' ') k += ' ';
    } else {
      k += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  return k;
}

// Whether the bytes are UTF-8: sequences of the right shape, no overlong forms.
bool utf8_valido(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t minimo = 0;
    if (b < 0x80) {
      ++i;
      continue;
    }
    if ((b & 0xE0) == 0xC0) {
      n = 2;
      minimo = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      n = 3;
      minimo = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      n = 4;
      minimo = 0x10000;
    } else {
      return false;
    }
    if (s.size() - i < n) return false;
    std::uint32_t u = b & (0x7Fu >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      u = (u << 6) | (c & 0x3Fu);
    }
    if (u < minimo || u > 0x10FFFF) return false;
    i += n;
  }
  return true;
}

// A time as the sheet writes it, from "8.10", "08:10" or "8.14½": nothing when it is not one.
std::optional<std::string> ora_normale(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && cifra(s[i])) ++i;
  if (i == 0 || i > 2 || i + 3 > s.size() || (s[i] != '.' && s[i] != ':')) return std::nullopt;
  if (!cifra(s[i + 1]) || !cifra(s[i + 2])) return std::nullopt;
  const int ore = std::stoi(std::string(s.substr(0, i)));
  const int minuti = (s[i + 1] - '0') * 10 + (s[i + 2] - '0');
  const std::string_view resto = s.substr(i + 3);
  if (ore > 23 || minuti > 59 || (!resto.empty() && resto != "\xBD")) return std::nullopt;
  return std::to_string(ore) + "." + std::string(s.substr(i + 1, 2)) + std::string(resto);
}

bool data_valida(std::string_view s) {
  if (s.size() != 10 || s[2] != '/' || s[5] != '/') return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (!cifra(s[i])) return false;
  }
  const int giorno = (s[0] - '0') * 10 + (s[1] - '0');
  const int mese = (s[3] - '0') * 10 + (s[4] - '0');
  return giorno >= 1 && giorno <= 31 && mese >= 1 && mese <= 12;
}

// What is wrong with a value for its key, in words (Windows-1252, as the value); nothing when
// it fits. A time is put into the sheet's own shape.
std::optional<std::string> valore_sbagliato(const VoceIntestazione& k, std::string& valore) {
  const std::string mostrato = "`" + valore + "`";
  for (const char c : valore) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return mostrato + " holds a control character";
  }
  if (valore.empty()) return std::nullopt;
  if (k.forma == Forma::ora) {
    const auto ora = ora_normale(valore);
    if (!ora) return mostrato + " is not a time: write hours, a point and two-digit minutes, and ½ for a half minute (8.10, 8.14½)";
    valore = *ora;
  } else if (k.forma == Forma::data && !data_valida(valore)) {
    return mostrato + " is not a date: write it dd/mm/yyyy (15/06/1986)";
  }
  if (valore.size() > k.larghezza) {
    return mostrato + " is " + std::to_string(valore.size()) + " characters long; " + std::string(k.dove) +
           " has room for " + std::to_string(k.larghezza);
  }
  return std::nullopt;
}

std::string sconosciuta(const std::string& chiave) {
  std::string s = "unknown key `" + chiave + "`";
  const auto vicina = std::min_element(chiavi.begin(), chiavi.end(), [&](const VoceIntestazione& a, const VoceIntestazione& b) {
    return distanza(chiave, a.nome) < distanza(chiave, b.nome);
  });
  if (distanza(chiave, vicina->nome) <= 2) return s + "; did you mean `" + std::string(vicina->nome) + "`?";
  s += "; the keys are";
  for (const VoceIntestazione& k : chiavi) s += (&k == chiavi.data() ? " " : ", ") + std::string(k.nome);
  return s;
}

}  // namespace

std::vector<std::string_view> chiavi_dati_moduli() {
  std::vector<std::string_view> v;
  for (const VoceIntestazione& k : chiavi) v.push_back(k.nome);
  return v;
}

std::optional<DatiModuli> leggi_dati_moduli(std::string_view testo, std::string_view nome_file, std::string& perche) {
  if (testo.starts_with("\xEF\xBB\xBF")) testo.remove_prefix(3);
  const bool utf8 = utf8_valido(testo);
  DatiModuli d;
  std::map<std::string_view, std::size_t> viste;  // key, and the line that gave it
  std::size_t numero = 0;
  while (!testo.empty()) {
    ++numero;
    const std::size_t a_capo = testo.find('\n');
    std::string_view riga = testo.substr(0, a_capo);
    testo.remove_prefix(a_capo == std::string_view::npos ? testo.size() : a_capo + 1);
    if (riga.ends_with('\r')) riga.remove_suffix(1);
    riga = spoglia(riga);
    if (riga.empty() || riga.front() == '#') continue;

    // The words are Windows-1252 like the values they quote; said in UTF-8.
    const auto errore = [&](const std::string& cosa) {
      perche = std::string(nome_file) + ":" + std::to_string(numero) + ": " + utf8_da_cp1252(cosa);
      return std::nullopt;
    };
    const std::size_t uguale = riga.find('=');
    if (uguale == std::string_view::npos) return errore("expected `key = value`");
    std::string chiave = chiave_normale(riga.substr(0, uguale));
    if (utf8) {
      auto convertita = cp1252_da_utf8(chiave);
      chiave = convertita ? *convertita : std::string("?");
    }
    const auto k = std::find_if(chiavi.begin(), chiavi.end(), [&](const VoceIntestazione& c) { return c.nome == chiave; });
    if (k == chiavi.end()) return errore(sconosciuta(chiave));
    if (const auto prima = viste.find(k->nome); prima != viste.end()) {
      return errore("`" + std::string(k->nome) + "` is given twice; first at line " + std::to_string(prima->second));
    }
    viste.emplace(k->nome, numero);
    std::string valore(spoglia(riga.substr(uguale + 1)));
    if (utf8) {
      auto convertito = cp1252_da_utf8(valore);
      if (!convertito) {
        perche = std::string(nome_file) + ":" + std::to_string(numero) + ": `" + std::string(k->nome) + "`: `" + valore +
                 "` holds a character Windows-1252 cannot hold";
        return std::nullopt;
      }
      valore = std::move(*convertito);
    }
    if (auto no = valore_sbagliato(*k, valore)) return errore("`" + std::string(k->nome) + "`: " + *no);
    d.*(k->campo) = std::move(valore);
  }
  return d;
}

namespace moduli_interno {

std::optional<std::string> dati_sbagliati(DatiModuli& d) {
  for (const VoceIntestazione& k : chiavi) {
    if (auto no = valore_sbagliato(k, d.*(k.campo))) return "header value `" + std::string(k.nome) + "`: " + *no;
  }
  return std::nullopt;
}

}  // namespace moduli_interno
}  // namespace scenario
