// What the decompiler's parts share to write rows: a row from the table of row kinds, a text
// field the reader gives back as it is, the rows of a profile, and the two descriptions put
// together under their headers.
#include <algorithm>

#include "decompile/interno.h"
#include "model/archivi.h"
#include "model/celle.h"
#include "reader/tipi_riga.h"

namespace scenario::ricostruzione {

std::string riga(TipoRiga t, const std::vector<std::string>& valori, std::string chiave, std::string_view forma) {
  const DescrizioneRiga& r = tipo_riga(t);
  if (chiave.empty()) chiave = r.scritta;
  return scrivi_riga(r, chiave, valori, forma);
}

std::string n(std::int64_t v) { return std::to_string(v); }

// Plain when the text survives as it is (no comma, no blank at either end, no quote first);
// quoted otherwise, when it holds no quote. A text the reader gave back is always one of the
// two; nothing else is.
std::optional<std::string> campo_testo(const std::string& t) {
  if (t.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  const bool spazio_ai_bordi =
      !t.empty() && (t.front() == ' ' || t.front() == '\t' || t.back() == ' ' || t.back() == '\t');
  const bool da_citare = spazio_ai_bordi || t.find(',') != std::string::npos || (!t.empty() && t.front() == '"');
  if (!da_citare) return t;
  if (t.find('"') != std::string::npos) return std::nullopt;
  return "\"" + t + "\"";
}

namespace {

// The rows of one profile, through the stores that read them.
struct Profilo {
  std::uint8_t Cella::*campo;
  Esito (*memo)(Modello&, scenario::Profilo&, std::int32_t, std::int32_t);
  Esito (*completa)(Modello&, scenario::Profilo&);
  std::int32_t (*valore)(std::uint8_t);
};

Profilo profilo_di(std::uint8_t Cella::*campo) {
  if (campo == &Cella::pendenza) return {campo, memo_pendenza, completa_pendenza, pendenza_di};
  if (campo == &Cella::velocita) return {campo, memo_velocita, completa_velocita, velocita_di};
  return {campo, memo_aderenza, completa_aderenza, [](std::uint8_t v) { return std::int32_t{v}; }};
}

}  // namespace

// A row writes the value in force into the cells from the cursor up to the one before its own
// cell (at least one cell when its cell is above 0), then its value holds; the completion after
// the last row writes it from the cursor up to cell ultima - 3 (at least one). So: a row at
// each cell up to ultima - 3 where the byte changes, then, for bytes past ultima - 3, one row
// each at the last position a row may have (each such row writes one cell at the cursor), and
// without the completion one row more to write the last cell.
std::vector<RigaProfilo> righe_profilo(const Bersaglio& b, std::uint8_t Cella::*campo, bool completa) {
  const std::int64_t ultima = b.ultima_cella;
  auto byte = [&](std::int64_t i) { return b.c(i).*campo; };
  // The first row writes no cell: at 0 m, or before it on a route too short for a row there.
  std::vector<RigaProfilo> righe = {{std::min<std::int64_t>(0, b.ultima_posizione()), byte(0)}};
  for (std::int64_t i = 1; i <= ultima - 3; ++i) {
    if (byte(i) != byte(i - 1)) righe.push_back({i * metri_cella, byte(i)});
  }
  std::int64_t ultima_scritta = -1;
  for (std::int64_t i = 0; i <= ultima; ++i) {
    if (byte(i) != 0) ultima_scritta = i;
  }
  const std::int64_t coda = b.ultima_posizione();
  const std::int64_t cella_ultima_riga = std::max<std::int64_t>(0, righe.back().posizione / metri_cella);
  if (completa) {
    // From cell 0 on a route of fewer than three cells.
    for (std::int64_t i = std::max<std::int64_t>(ultima - 2, 0); i <= ultima_scritta; ++i) righe.push_back({coda, byte(i)});
  } else if (ultima_scritta >= cella_ultima_riga) {
    for (std::int64_t i = std::max<std::int64_t>(ultima - 2, 0); i <= ultima_scritta; ++i) righe.push_back({coda, byte(i)});
    righe.push_back({coda, 0});
  }
  return righe;
}

// True when the rows give the cells' bytes of the profile, read as the reader reads them.
bool profilo_uguale(const Bersaglio& b, std::uint8_t Cella::*campo, bool completa, const std::vector<RigaProfilo>& righe) {
  const Profilo p = profilo_di(campo);
  Modello m;
  m.ultima_cella = b.ultima_cella;
  m.celle.assign(b.celle.size(), Cella{});
  scenario::Profilo stato;
  for (const RigaProfilo& r : righe) {
    if (!p.memo(m, stato, static_cast<std::int32_t>(r.posizione), p.valore(r.byte)).ok()) return false;
  }
  if (completa && !p.completa(m, stato).ok()) return false;
  for (std::size_t i = 0; i < m.celle.size(); ++i) {
    if (m.celle[i].*campo != b.celle[i].*campo) return false;
  }
  return true;
}

std::string testo(bool treno, const Scritto& s) {
  const auto intestazione = intestazioni(treno);
  std::string t;
  for (std::size_t i = 0; i < s.sezioni.size(); ++i) {
    t += intestazione[i];
    t += "\r\n";
    for (const std::string& r : s.sezioni[i]) {
      t += r;
      t += "\r\n";
    }
  }
  if (s.ultima) {
    t += *s.ultima;
    t += "\r\n";
  }
  t += intestazione.back();
  t += "\r\n";
  // The train description ends with one empty line after its last header.
  if (treno) t += "\r\n";
  return t;
}

}  // namespace scenario::ricostruzione
