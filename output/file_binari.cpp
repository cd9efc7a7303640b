/*
 * Encodes the route model into the three simulator files and hands them to a destination as one
 * set. The line file is produced in pieces of about 64 KiB through a callback, so a long plan need
 * not be held whole; the simulation and train files are built whole and passed on as one piece
 * each. `scrivi_file_binari` writes them in order, skips the rest after the first failure, then
 * abandons or confirms the set. `CartellaSuDisco` turns a failed confirmation into a message
 * naming the replaced and unreplaced files.
 */
#include <cstddef>

#include "output/codifica.h"
#include "output/output.h"

namespace scenario {

void pezzi_file_linea(const Tracciato& t, const Ricevi& ricevi) {
  constexpr std::size_t dimensione_pezzo = 1 << 16;
  // The 16 spare bytes cover the overshoot. One value is at most 10 bytes (a 2-byte tag plus 8),
  // and the flush check runs after each value, so the fill peaks at 65535 + 10 = 65545.
  char pezzo[dimensione_pezzo + 16];
  char* p = pezzo;
  // Every metre of coordinate 0 comes before coordinate 1, each value written as tag then payload:
  // a metre tagged `intero` with value 3 gives 02 00 03 00, and an empty one gives just 00 00.
  for (std::size_t c = 0; c < 2; ++c) {
    const auto& etichette = t.etichette[c];
    const auto& valori = t.valori[c];
    for (std::size_t m = 0; m < etichette.size(); ++m) {
      p = scrivi_u16(p, static_cast<std::uint16_t>(etichette[m]));
      if (etichette[m] == Etichetta::intero) {
        p = scrivi_u16(p, static_cast<std::uint16_t>(static_cast<std::int16_t>(valori[m])));
      } else if (etichette[m] == Etichetta::doppio) {
        p = scrivi_u64(p, std::bit_cast<std::uint64_t>(valori[m]));
      }
      if (static_cast<std::size_t>(p - pezzo) >= dimensione_pezzo) {
        // A receiver answering false ends the encoding here, and the bytes still pending are never
        // handed over.
        if (!ricevi(std::string_view(pezzo, static_cast<std::size_t>(p - pezzo)))) return;
        p = pezzo;
      }
    }
  }
  if (p != pezzo) ricevi(std::string_view(pezzo, static_cast<std::size_t>(p - pezzo)));
}

std::string file_linea(const Tracciato& t) {
  std::string out;
  pezzi_file_linea(t, [&out](std::string_view pezzo) {
    out.append(pezzo);
    return true;
  });
  return out;
}

std::string file_simulazione(const std::array<Voce, numero_voci>& voci) {
  std::string out;
  for (const Voce& v : voci) {
    campi_voce(v, [&out](const char*, const auto& campo) { metti(out, campo); });
  }
  return out;
}

std::string file_treno(const std::vector<Cella>& celle) {
  std::string out;
  out.reserve(celle.size() * dimensione_cella);
  for (const Cella& c : celle) {
    campi_cella(c, [&out](const char*, const auto& campo) { metti(out, campo); });
  }
  return out;
}

std::string nome_file_linea(const std::string& nome_percorso) { return nome_percorso + "_linea.dat"; }

std::string nome_file_simulazione(const std::string& nome_percorso, const std::string& nome_treno) {
  return nome_percorso + "_" + nome_treno + ".sim";
}

std::string nome_file_treno(const std::string& nome_percorso, const std::string& nome_treno) {
  return nome_percorso + "_" + nome_treno + ".dat";
}

EsitoScrittura scrivi_file_binari(const Modello& m, Destinazione& dove) {
  EsitoScrittura esito;
  auto scrivi = [&](const std::string& nome, const Pezzi& pezzi) {
    // Once a file has failed, the later ones are not attempted, so `guasto` always names the first
    // failure.
    if (esito.guasto) return;
    if (auto errore = dove.scrivi_a_pezzi(nome, pezzi)) {
      esito.guasto = nome + ": " + *errore;
    } else {
      esito.scritti.push_back(nome);
    }
  };
  // Wraps bytes already built into a piece source that delivers them in a single call.
  auto intero = [](std::string dati) { return [dati = std::move(dati)](const Ricevi& r) { r(dati); }; };
  if (m.scrivi_linea != 0) {
    scrivi(nome_file_linea(m.nome_percorso), [&m](const Ricevi& r) { pezzi_file_linea(m.tracciato, r); });
  }
  scrivi(nome_file_simulazione(m.nome_percorso, m.nome_treno), intero(file_simulazione(m.voci)));
  scrivi(nome_file_treno(m.nome_percorso, m.nome_treno), intero(file_treno(m.celle)));
  // On either failure `scritti` is emptied, so the caller never reports files as written from a
  // set that was not put in place.
  if (esito.guasto) {
    dove.abbandona();
    esito.scritti.clear();
  } else if (auto errore = dove.conferma()) {
    esito.guasto = *errore;
    esito.scritti.clear();
  }
  return esito;
}

}  // namespace scenario

namespace scenario {

std::optional<std::string> CartellaSuDisco::scrivi(const std::string& nome, std::string_view dati) {
  return insieme_.aggiungi(cartella_ / grafia_(nome), dati);
}

std::optional<std::string> CartellaSuDisco::scrivi_a_pezzi(const std::string& nome, const Pezzi& pezzi) {
  return insieme_.aggiungi(cartella_ / grafia_(nome), pezzi);
}

std::optional<std::string> CartellaSuDisco::conferma() {
  const InsiemeFile::Conferma c = insieme_.conferma();
  // A confirmation with no failure gives no message.
  if (!c.guasto) return std::nullopt;
  // Which files of the set are new, and which are still the old ones.
  auto nomi = [](const std::vector<std::filesystem::path>& v) {
    std::string s;
    for (const auto& f : v) s += (s.empty() ? "" : ", ") + f.filename().string();
    return s.empty() ? std::string("none") : s;
  };
  std::string perche = c.file.filename().string() + ": " + *c.guasto;
  // The replaced and not-replaced lists appear only when some file was already replaced; `nomi`
  // prints "none" for an empty list.
  if (!c.sostituiti.empty()) perche += "; replaced: " + nomi(c.sostituiti) + "; not replaced: " + nomi(c.non_sostituiti);
  return perche;
}

std::optional<std::string> Destinazione::scrivi_a_pezzi(const std::string& nome, const Pezzi& pezzi) {
  std::string tutto;
  // The default accepts every piece and joins them, so the whole file is held in memory before
  // `scrivi`.
  pezzi([&tutto](std::string_view pezzo) {
    tutto.append(pezzo);
    return true;
  });
  return scrivi(nome, tutto);
}

}  // namespace scenario
