// Sets of files replaced whole, and the temporary files a killed run left: written once, on top
// of what each system offers (files/sistema.h).
#include <algorithm>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "files/files.h"
#include "files/sistema.h"

namespace scenario {

std::optional<std::string> scrivi_intero(const std::filesystem::path& percorso, std::string_view dati) {
  return scrivi_intero(percorso, [dati](const Ricevi& ricevi) { ricevi(dati); });
}

std::optional<std::string> scrivi_intero(const std::filesystem::path& percorso, const Pezzi& pezzi) {
  InsiemeFile insieme;
  if (auto errore = insieme.aggiungi(percorso, pezzi)) return errore;
  return insieme.conferma().guasto;
}

namespace {

constexpr std::string_view segno_temporaneo = ".parziale-";

std::filesystem::path cartella_di(const std::filesystem::path& percorso) {
  return percorso.has_parent_path() ? percorso.parent_path() : std::filesystem::path(".");
}

void togli(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
}

// A name with every character past ASCII as '?': the pattern of a temporary file looks at
// ASCII alone, and a name of any spelling (on Windows one that is no valid UTF-16 too) reads.
std::string in_ascii(const std::filesystem::path& nome) {
  using Unita = std::make_unsigned_t<std::filesystem::path::value_type>;
  std::string s;
  for (const auto c : nome.native()) {
    const auto u = static_cast<Unita>(c);
    s += u < 0x80 ? static_cast<char>(u) : '?';
  }
  return s;
}

}  // namespace

InsiemeFile::~InsiemeFile() { abbandona(); }

void InsiemeFile::abbandona() {
  for (const Pronto& p : pronti_) togli(p.temporaneo);
  pronti_.clear();
  rimandati_.reset();
}

std::optional<std::string> InsiemeFile::aggiungi(const std::filesystem::path& percorso, std::string_view dati,
                                                 bool provvisorio) {
  return aggiungi(percorso, [dati](const Ricevi& ricevi) { ricevi(dati); }, provvisorio);
}

std::optional<std::string> InsiemeFile::aggiungi(const std::filesystem::path& percorso, const Pezzi& pezzi,
                                                 bool provvisorio) {
  if (!rimandati_) rimandati_.emplace();
  sistema::Temporaneo t = sistema::scrivi_temporaneo(percorso, pezzi, provvisorio);
  if (t.guasto) {
    abbandona();
    return t.guasto;
  }
  pronti_.push_back({percorso, std::move(t.file), provvisorio});
  return std::nullopt;
}

InsiemeFile::Conferma InsiemeFile::conferma() {
  Conferma c;
  // What would make a rename fail after the others (a folder standing where a file goes) is
  // found first, so the old set stays whole.
  for (const Pronto& p : pronti_) {
    if (auto perche = sistema::ostacolo(p.destinazione)) {
      c.guasto = std::move(perche);
      c.file = p.destinazione;
      for (const Pronto& q : pronti_) c.non_sostituiti.push_back(q.destinazione);
      abbandona();
      return c;
    }
  }
  for (std::size_t i = 0; i < pronti_.size(); ++i) {
    const Pronto& p = pronti_[i];
    if (auto perche = sistema::sostituisci(p.temporaneo, p.destinazione)) {
      c.guasto = std::move(perche);
      c.file = p.destinazione;
      for (std::size_t j = i; j < pronti_.size(); ++j) {
        c.non_sostituiti.push_back(pronti_[j].destinazione);
        togli(pronti_[j].temporaneo);
      }
      break;
    }
    c.sostituiti.push_back(p.destinazione);
  }
  // Each folder once: the renames are changes of the folder, flushed so the new names stay
  // (files that are all provisional need not stay).
  std::vector<std::filesystem::path> cartelle;
  for (std::size_t i = 0; i < c.sostituiti.size(); ++i) {
    if (pronti_[i].provvisorio) continue;
    const auto cartella = cartella_di(c.sostituiti[i]);
    if (std::find(cartelle.begin(), cartelle.end(), cartella) == cartelle.end()) cartelle.push_back(cartella);
  }
  for (const auto& cartella : cartelle) {
    if (auto errore = sistema::scarica_cartella(cartella); errore && !c.guasto) {
      c.guasto = errore;
      c.file = cartella;
    }
  }
  pronti_.clear();
  rimandati_.reset();
  return c;
}

bool temporaneo_rimasto(std::string_view nome) {
  if (nome.size() < 1 + 1 + segno_temporaneo.size() + 6 || nome.front() != '.') return false;
  const std::size_t segno = nome.size() - 6 - segno_temporaneo.size();
  if (nome.substr(segno, segno_temporaneo.size()) != segno_temporaneo) return false;
  return std::all_of(nome.end() - 6, nome.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

void togli_temporanei_rimasti(const std::filesystem::path& cartella) {
  std::error_code ec;
  const auto adesso = std::filesystem::file_time_type::clock::now();
  for (std::filesystem::directory_iterator i(cartella, ec), fine; !ec && i != fine; i.increment(ec)) {
    if (!temporaneo_rimasto(in_ascii(i->path().filename()))) continue;
    std::error_code tipo, tempo;
    if (!i->is_symlink(tipo) && i->is_regular_file(tipo)) {
      // A writer that holds no lock may be filling it right now: only one left alone a while
      // is a killed run's.
      const auto scritto = i->last_write_time(tempo);
      if (!tempo && adesso - scritto > eta_temporaneo_rimasto) togli(i->path());
    }
  }
}

std::filesystem::path da_utf8(std::string_view testo) {
  return std::filesystem::path(std::u8string(testo.begin(), testo.end()));
}

std::filesystem::path nome_come_file(std::string_view nome) { return da_utf8(nome_come_testo(nome)); }

}  // namespace scenario
