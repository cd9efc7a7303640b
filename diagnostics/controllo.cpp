// `controlla`: reads both descriptions as a check (the readers report every field, row and
// code and go on), runs the completion pass and the header checks on what they stored, and
// turns all of it into diagnostics: the errors with the compile step's codes, said at the
// field that causes them, and the warnings about what the compile step accepts silently.
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "diagnostics/controllo.h"
#include "model/celle.h"
#include "model/completamento.h"

namespace scenario {

// --- input that is surely not a description -----------------------------------------------------

bool Controllo::sano(const Descrizione& d, bool treno) {
  const std::string_view t = *d.testo;
  const Luogo file = luogo_file(treno);
  if (t.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    errore(Id::empty_file, std::nullopt, file,
           std::string(treno ? "the train description" : "the line description") +
               " is empty: expected a \"[generale]\" block and its rows");
    return false;
  }
  const bool bom16 = t.size() >= 2 && ((t[0] == '\xFF' && t[1] == '\xFE') || (t[0] == '\xFE' && t[1] == '\xFF'));
  std::size_t nul = 0, nul_alterni = 0, controllo = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto b = static_cast<unsigned char>(t[i]);
    if (b == 0) {
      ++nul;
      if (i > 0 && t[i - 1] != '\0') ++nul_alterni;
    } else if (b < 0x20 && b != '\t' && b != '\r' && b != '\n') {
      ++controllo;
    }
  }
  if (bom16 || (nul > 0 && nul_alterni * 4 >= t.size() / 2)) {
    errore(Id::utf16_content, std::nullopt, file,
           "the file is UTF-16 text: descriptions are single-byte Windows-1252 text; save it as Windows-1252 "
           "(\"ANSI\") with CR LF line ends");
    return false;
  }
  if (nul > 0 || controllo * 20 > t.size()) {
    // Bytes after the closing mark, as when something was appended to a good description: said
    // once at their line (the warnings about the fields they make are not said), and the
    // description before them is checked as any other.
    const auto binario = [](char c) {
      const auto b = static_cast<unsigned char>(c);
      return b < 0x20 && b != '\t' && b != '\r' && b != '\n';
    };
    const std::size_t primo = static_cast<std::size_t>(std::find_if(t.begin(), t.end(), binario) - t.begin());
    const std::size_t fine = t.substr(0, primo).rfind(marca_fine);
    if (primo < t.size() && fine != std::string_view::npos) {
      const std::size_t inizio_riga = t.rfind('\n', primo == 0 ? 0 : primo - 1);
      const std::size_t a = inizio_riga == std::string_view::npos || primo == 0 ? 0 : inizio_riga + 1;
      const auto linea = static_cast<std::int32_t>(std::count(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(a), '\n') + 1);
      const auto colonna = static_cast<std::int32_t>(primo - a + 1);
      binario_[treno ? 1 : 0] = Luogo{file.file, linea, colonna, colonna + 1};
      errore(Id::binary_content, std::nullopt, *binario_[treno ? 1 : 0],
             n(static_cast<std::int64_t>(nul + controllo)) + " binary bytes (NUL or control bytes) from here, after " +
                 tra_apici(marca_fine) + ": the reader reads on to the end of the file, so they are read as " +
                 "fields, and a row keyword among them would be used; cut the file after " + tra_apici(marca_fine));
      return true;
    }
    errore(Id::binary_content, std::nullopt, file,
           "the file holds " + n(static_cast<std::int64_t>(nul + controllo)) +
               " binary bytes (NUL or control bytes): it is not a description");
    return false;
  }
  return true;
}

namespace {

// Fields that hold a row keyword of each description, counted over the whole file.
std::pair<int, int> parole_di(std::string_view testo) {
  int linea = 0, treno = 0;
  LettoreCampi l(testo);
  while (!l.finito()) {
    auto c = l.testo();
    if (!c) break;
    for (const DescrizioneRiga& r : tipi_riga_linea()) linea += r.chiave.riconosce(c->testo) ? 1 : 0;
    linea += tipo_riga(TipoRiga::lunghezza).chiave.riconosce(c->testo) ? 1 : 0;
    for (const DescrizioneRiga& r : tipi_riga_treno()) treno += r.chiave.riconosce(c->testo) ? 1 : 0;
  }
  return {linea, treno};
}

}  // namespace

void Controllo::scambiate() {
  const auto [linea_in_linea, treno_in_linea] = parole_di(*d_.linea.testo);
  const auto [linea_in_treno, treno_in_treno] = parole_di(*d_.treno.testo);
  if (treno_in_linea > linea_in_linea && linea_in_treno > treno_in_treno) {
    errore(Id::swapped_descriptions, std::nullopt, luogo_file(false),
           "this looks like a train description (" + n(treno_in_linea) + " train rows, " + n(linea_in_linea) +
               " line rows), and the train description looks like a line description: the two files are given the "
               "other way round");
  } else if (treno_in_linea > linea_in_linea) {
    errore(Id::swapped_descriptions, std::nullopt, luogo_file(false),
           "this looks like a train description (" + n(treno_in_linea) + " train rows, " + n(linea_in_linea) +
               " line rows) given as the line description");
  } else if (linea_in_treno > treno_in_treno) {
    errore(Id::swapped_descriptions, std::nullopt, luogo_file(true),
           "this looks like a line description (" + n(linea_in_treno) + " line rows, " + n(treno_in_treno) +
               " train rows) given as the train description");
  }
}

// --- the run -------------------------------------------------------------------------------------

std::vector<Diagnostica> Controllo::esegui() {
  if (o_.nome_percorso.empty()) {
    avviso(Id::empty_name, Luogo{},
           "the route name is empty: the files are named `_linea.dat`, `_" + o_.nome_treno + ".sim` and `_" +
               o_.nome_treno + ".dat`");
  }
  if (o_.nome_treno.empty()) {
    avviso(Id::empty_name, Luogo{},
           "the train name is empty: the files are named `" + o_.nome_percorso + "_.sim` and `" + o_.nome_percorso +
               "_.dat`");
  }
  if (!leggibili()) return std::move(out_);

  m_.nome_percorso = o_.nome_percorso;
  m_.nome_treno = o_.nome_treno;
  m_.scrivi_linea = o_.scrivi_linea;
  azzera_voci(m_);
  r_.prepara(*d_.linea.testo, *d_.treno.testo);
  (void)memorizza_dati(m_, d_, &r_);
  r_.fissa();
  // Without a length the route has no cells: every row is beyond it, said once.
  lunghezza_ = lunghezza_letta();
  senza_lunghezza_ = lunghezza_ == nullptr;
  senza_lunghezza();
  treno_vuoto();
  if (m_.celle.size() >= 2) completamento_ = completa_celle(m_);
  a_capo_detto_.assign(r_.righe.size(), false);

  esiti();
  completamento();
  testata();
  parole_chiave();
  righe();
  ordine_e_doppioni();
  velocita_e_cartelli();
  testi();
  rete_di_sicurezza();
  ordina();
  limita();
  return std::move(out_);
}

// Both inputs are there and are descriptions, the right way round.
bool Controllo::leggibili() {
  bool sani = true;
  for (const auto& [d, treno] : {std::pair{&d_.linea, false}, std::pair{&d_.treno, true}}) {
    if (!d->testo) {
      // What the compile step makes of it: code 101 for the line description, 25 for the train's.
      errore(treno ? Id::unreadable_file : Id::line_description_missing,
             treno ? codice::guasto : codice::linea_mancante, luogo_file(treno),
             "cannot read the " + std::string(treno ? "train" : "line") + " description: " + d->illeggibile);
      sani = false;
    } else if (d->testo->size() > massimo_controllo) {
      errore(Id::too_large_to_check, std::nullopt, luogo_file(treno),
             "the " + std::string(treno ? "train" : "line") + " description is " +
                 n(static_cast<std::int64_t>(d->testo->size() >> 20)) + " MiB: the checks read descriptions up to " +
                 n(static_cast<std::int64_t>(massimo_controllo >> 20)) +
                 " MiB (a 1,000,000 m line written out in full is under 2 MiB); `percorso compile --force` compiles "
                 "it unchecked");
      sani = false;
    } else if (!sano(*d, treno)) {
      sani = false;
    }
  }
  if (!sani) return false;
  scambiate();
  return std::none_of(out_.begin(), out_.end(), [](const Diagnostica& g) { return g.id == Id::swapped_descriptions; });
}

// A line description without a length row: said once, at its general block.
void Controllo::senza_lunghezza() {
  if (!per_tipo(TipoRiga::lunghezza).righe.empty()) return;
  const CampoVisto* generale = nullptr;
  const CampoVisto* fine_blocco = nullptr;
  for (const CampoVisto& c : r_.campi) {
    if (c.treno) continue;
    if (c.prima_del_generale && contiene(c.c.testo, marca_generale)) generale = &c;
    if (!c.prima_del_generale && c.sezione == Sezione::generale) fine_blocco = &c;
  }
  if (generale == nullptr) return;
  Diagnostica& g = errore(Id::no_line_length, codice::guasto, luogo(generale->c, false),
                          "the general block has no " + tra_apici(tipo_riga(TipoRiga::lunghezza).scritta) +
                              " row: the route has no cells, so no row can be placed and nothing is written");
  if (fine_blocco != nullptr) {
    nota(g, luogo(fine_blocco->c, false), "the general block ends here, at the first field that looks like a header");
  }
}

// A train description that gives nothing.
void Controllo::treno_vuoto() {
  const bool generale = std::any_of(r_.campi.begin(), r_.campi.end(), [](const CampoVisto& c) {
    return c.treno && c.prima_del_generale && contiene(c.c.testo, marca_generale);
  });
  if (!generale) {
    errore(Id::no_general_block, std::nullopt, luogo_file(true),
           "no " + tra_apici(marca_generale) +
               " field: nothing of the train description is used, so the scenario would have no stations, no speed "
               "limits and no signals");
  } else if (std::none_of(r_.righe.begin(), r_.righe.end(), [](const RigaVista& r) { return r.treno; })) {
    errore(Id::empty_file, std::nullopt, luogo_file(true),
           "the train description has no rows after " + tra_apici(marca_generale) +
               ": the scenario would have no stations, no speed limits and no signals");
  }
}

// In the order of the files (line description first), then of lines and columns; the order
// found within one place.
void Controllo::ordina() {
  std::vector<std::pair<std::tuple<int, std::int32_t, std::int32_t, std::size_t>, std::size_t>> ordine;
  ordine.reserve(out_.size());
  for (std::size_t i = 0; i < out_.size(); ++i) {
    const Luogo& l = out_[i].luogo;
    const int file = l.file.empty() ? 0 : l.file == d_.linea.nome ? 1 : 2;
    ordine.push_back({{file, l.linea, l.colonna, i}, i});
  }
  std::sort(ordine.begin(), ordine.end());
  std::vector<Diagnostica> ordinate;
  ordinate.reserve(out_.size());
  for (const auto& [chiave, i] : ordine) ordinate.push_back(std::move(out_[i]));
  out_ = std::move(ordinate);
}

// Past the limit, the diagnostics of one id are counted, not kept: one more, after the last kept
// of that id, says how many.
void Controllo::limita() {
  if (o_.massimo_per_id == 0) return;
  // After the last kept diagnostic of each id past the limit, one more counts the rest.
  std::array<std::optional<std::size_t>, 256> ultimo{};
  for (std::size_t i = 0; i < out_.size(); ++i) ultimo[static_cast<std::size_t>(out_[i].id)] = i;
  std::vector<std::pair<std::size_t, Diagnostica>> conti;
  for (std::size_t i = 0; i < contati_.size(); ++i) {
    if (contati_[i] <= o_.massimo_per_id || !ultimo[i]) continue;
    const Diagnostica& g = out_[*ultimo[i]];
    conti.push_back({*ultimo[i] + 1,
                     {Gravita::avviso, Id::diagnostics_capped, std::nullopt, Luogo{g.luogo.file, 0, 0, 0},
                      "and " + n(static_cast<std::int64_t>(contati_[i] - o_.massimo_per_id)) + " more " +
                          tra_apici(nome_id(g.id)) + " " + (g.gravita == Gravita::errore ? "errors" : "warnings") +
                          " after the first " + n(static_cast<std::int64_t>(o_.massimo_per_id)) +
                          ", not shown (--max-diagnostics sets how many)",
                      {},
                      {}}});
  }
  std::sort(conti.begin(), conti.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& [dove, g] : conti) out_.insert(out_.begin() + static_cast<std::ptrdiff_t>(dove), std::move(g));
}

// --- rows and places -------------------------------------------------------------------------------

const RigaVista* Controllo::riga_di(const Luogo& l) const {
  if (l.file.empty() || l.linea <= 0) return nullptr;
  const bool treno = l.file == d_.treno.nome && l.file != d_.linea.nome;
  // Rows are in reading order, each file's together: the row a place belongs to is the last
  // whose keyword stands at or before it, or one read from the same keyword field (a field
  // that holds two keywords is two rows). The later row wins, as the observer marks it.
  const auto inizio = std::partition_point(r_.righe.begin(), r_.righe.end(), [](const RigaVista& r) { return !r.treno; });
  const auto da = treno ? inizio : r_.righe.begin();
  const auto a = treno ? r_.righe.end() : inizio;
  const auto dove = std::pair(l.linea, l.colonna);
  auto dopo = std::upper_bound(da, a, dove, [](const std::pair<std::int32_t, std::int32_t>& p, const RigaVista& r) {
    return p < std::pair(r.chiave.linea, r.chiave.colonna);
  });
  if (dopo == da) return nullptr;
  const auto chiave = std::pair((dopo - 1)->chiave.linea, (dopo - 1)->chiave.colonna);
  for (auto r = dopo; r != da && std::pair((r - 1)->chiave.linea, (r - 1)->chiave.colonna) == chiave; --r) {
    const RigaVista& v = *(r - 1);
    if (chiave == dove || campo_di(v, l)) return &v;
  }
  return nullptr;
}

std::optional<std::size_t> Controllo::campo_di(const RigaVista& r, const Luogo& l) const {
  for (std::size_t i = 0; i < r.campi.size(); ++i) {
    if (r.campi[i].linea == l.linea && r.campi[i].colonna == l.colonna) return i;
  }
  return std::nullopt;
}

const RigaVista* Controllo::lunghezza_letta() const {
  const RigaVista* ultima = nullptr;
  for (const RigaVista* r : per_tipo(TipoRiga::lunghezza).righe) {
    if (r->numeri.size() == 1 && r->numeri[0] && *r->numeri[0] <= lunghezza_massima && *r->numeri[0] >= -coda_percorso) {
      ultima = r;
    }
  }
  return ultima;
}

const Controllo::PerTipo& Controllo::per_tipo(TipoRiga t) const {
  std::optional<PerTipo>& p = per_tipo_[static_cast<std::size_t>(t)];
  if (p) return *p;
  p.emplace();
  const RigaVista* ultima = nullptr;
  std::size_t riuscite = 0;
  for (const RigaVista& r : r_.righe) {
    if (!r.di(t)) continue;
    p->righe.push_back(&r);
    p->riuscita_prima.push_back(ultima);
    p->riuscite_prima.push_back(riuscite);
    if (r.riuscita) {
      ultima = &r;
      ++riuscite;
    }
  }
  return *p;
}

ZonaStazione Controllo::zona(const RigaVista& s) const {
  return zona_stazione(static_cast<std::uint8_t>(numero(s, 1)), numero(s, 0), numero(s, 2),
                       static_cast<std::uint8_t>(numero(s, 5)));
}

// The cells a row's point features take (the cells it must find free).
std::vector<std::int64_t> Controllo::celle_della_riga(const RigaVista& r) const {
  const std::int64_t p = numero(r, 0);
  switch (r.tipo->tipo) {
    case TipoRiga::indicatori:
    case TipoRiga::cartello:
    case TipoRiga::segnale: return {cella_punto(p)};
    case TipoRiga::abbattimento: return {cella_abbattimento(p)};
    case TipoRiga::rallentamento: {
      std::vector<std::int64_t> c{cella_punto(p), cella_punto(p + numero(r, 2))};
      if (con_avviso(p)) {
        c.push_back(cella_avviso(p));
        if (numero(r, 4) != 0) {
          for (std::int64_t j = 0; j < gradini_preavviso; ++j) c.push_back(cella_gradino(p, j));
        }
      }
      return c;
    }
    case TipoRiga::stazione: {
      if (r.numeri.size() < 6) return {};
      const ZonaStazione z = zona(r);
      if (z.fermata) return {cella_fermata(z.fine)};
      return {};
    }
    default: return {};
  }
}

// The last row before `prima_di` (in reading order; all rows when it is null) that put a
// point feature into `cella`.
const RigaVista* Controllo::occupante(std::int64_t cella, const RigaVista* prima_di) const {
  if (!occupanti_fatti_) {
    occupanti_fatti_ = true;
    for (const RigaVista& r : r_.righe) {
      if (!r.riuscita) continue;
      for (std::int64_t c : celle_della_riga(r)) {
        std::vector<std::size_t>& v = occupanti_[c];
        if (v.empty() || v.back() != indice(r)) v.push_back(indice(r));
      }
    }
  }
  const auto trovata = occupanti_.find(cella);
  if (trovata == occupanti_.end()) return nullptr;
  const std::vector<std::size_t>& v = trovata->second;
  const std::size_t limite = prima_di != nullptr ? indice(*prima_di) : r_.righe.size();
  const auto dopo = std::lower_bound(v.begin(), v.end(), limite);
  return dopo == v.begin() ? nullptr : &r_.righe[*(dopo - 1)];
}

std::vector<Diagnostica> controlla(const Descrizioni& d, const OpzioniControllo& o) {
  return Controllo(d, o).esegui();
}

}  // namespace scenario
