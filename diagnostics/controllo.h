// The checker's inside: what the reading showed (the observer's record) and the checker that
// turns it into diagnostics. Shared by the parts of this room only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "model/archivi.h"
#include "model/modello.h"
#include "reader/reader.h"
#include "reader/righe.h"

namespace scenario {

// A row as the reader read it.
struct RigaVista {
  const DescrizioneRiga* tipo = nullptr;
  bool treno = false;
  CampoLetto chiave;
  // Its value fields as far as they were read, and the numbers read (nothing for a text or a
  // failure): views into the observer's one list of values, set when the reading is over.
  std::span<const CampoLetto> campi;
  std::span<const std::optional<std::int64_t>> numeri;
  bool riuscita = true;      // no code was found at it
  std::size_t ordinale = 0;  // how many rows of its kind come before it
  std::size_t primo_valore = 0;
  std::size_t valori = 0;

  [[nodiscard]] bool di(TipoRiga t) const { return tipo->tipo == t; }
};

// A field read where a keyword field stands.
struct CampoVisto {
  CampoLetto c;
  bool treno = false;
  Sezione sezione = Sezione::generale;
  bool prima_del_generale = false;  // passed over before the "[generale]" field (or that field)
  bool scartato = false;            // dropped: it holds "-"
  bool guardato = true;             // false: the file's last field, never used
  std::uint16_t righe = 0;          // how many rows it was taken as
};

// The observer: records every field, row and outcome of a check reading.
class Raccolta final : public Osservatore {
 public:
  void inizio(std::string_view file, bool treno) override {
    treno_ = treno;
    prima_ = true;
    (treno ? file_treno_ : file_linea_) = file;
  }
  void sezione(Sezione s) override {
    sezione_ = s;
    prima_ = false;
  }
  // Before "[generale]" only the fields that hold a row keyword or the mark itself matter.
  void prima_del_generale(const CampoLetto& c) override {
    if (notevole(c.testo)) campi.push_back({c, treno_, sezione_, true, false, true, 0});
    ultimo_ = Ultimo::altro;
  }
  // A field passed over right after another on its line (after a field that is no row) says
  // nothing of its own unless it holds a keyword, a header or odd bytes: counted, not kept,
  // so a file of millions of such fields stays small.
  void chiave(const CampoLetto& c, bool scartato, bool guardato) override {
    if (ultimo_ == Ultimo::ignoto && !campi.empty() && campi.back().c.linea == c.linea &&
        campi.back().treno == treno_ && campi.back().righe == 0 && !notevole(c.testo)) {
      ++saltati;
      return;
    }
    campi.push_back({c, treno_, sezione_, prima_, scartato, guardato, 0});
    ultimo_ = Ultimo::ignoto;
  }
  void riga(const DescrizioneRiga& r) override {
    const std::size_t ordinale = per_tipo_[static_cast<std::size_t>(r.tipo)]++;
    righe.push_back({&r, treno_, campi.empty() ? CampoLetto{} : campi.back().c, {}, {}, true, ordinale,
                     valori_campi.size(), 0});
    if (!campi.empty()) ++campi.back().righe;
    ultimo_ = Ultimo::altro;
  }
  void valore(const CampoLetto& c, std::optional<std::int64_t> numero) override {
    ultimo_ = Ultimo::altro;
    if (righe.empty()) return;
    valori_campi.push_back(c);
    valori_numeri.push_back(numero);
    ++righe.back().valori;
  }
  // Room for what a reading of these texts can keep, made once: a list that grows by doubling
  // would hold up to three times its size while it moves. The value fields are at most one a
  // separator; the rows and the fields kept at most one or two a line (what is not touched
  // costs no memory).
  void prepara(std::string_view linea, std::string_view treno) {
    std::size_t separatori = 0, righe_testo = 0;
    for (std::string_view t : {linea, treno}) {
      for (const char ch : t) {
        separatori += ch == ',' || ch == '\n' || ch == '\r' ? 1 : 0;
        righe_testo += ch == '\n' || ch == '\r' ? 1 : 0;
      }
    }
    valori_campi.reserve(separatori + 16);
    valori_numeri.reserve(separatori + 16);
    righe.reserve(righe_testo + 16);
    campi.reserve(2 * righe_testo + 16);
  }
  // The reading is over: each row's views onto the values.
  void fissa() {
    for (RigaVista& r : righe) {
      r.campi = std::span(valori_campi).subspan(r.primo_valore, r.valori);
      r.numeri = std::span(valori_numeri).subspan(r.primo_valore, r.valori);
    }
  }
  // An outcome; the row it was found at (by its place) did not succeed.
  void esito(const Esito& e) override {
    esiti.push_back(e);
    const Luogo& l = e.luogo();
    if (l.linea <= 0 || (l.file != file_linea_ && l.file != file_treno_)) return;
    const bool treno = l.file == file_treno_ && l.file != file_linea_;
    for (auto r = righe.rbegin(); r != righe.rend(); ++r) {
      if (r->treno != treno) continue;
      bool qui = r->chiave.linea == l.linea && r->chiave.colonna == l.colonna;
      for (std::size_t i = 0; i < r->valori; ++i) {
        const CampoLetto& c = valori_campi[r->primo_valore + i];
        qui = qui || (c.linea == l.linea && c.colonna == l.colonna);
      }
      if (qui) {
        r->riuscita = false;
        return;
      }
    }
  }

  std::vector<CampoVisto> campi;
  std::vector<RigaVista> righe;
  std::vector<Esito> esiti;
  std::vector<CampoLetto> valori_campi;                    // every row's value fields, in reading order
  std::vector<std::optional<std::int64_t>> valori_numeri;  // and the numbers read from them
  std::size_t saltati = 0;                                 // fields passed over and not kept

 private:
  bool treno_ = false;
  bool prima_ = true;
  Sezione sezione_ = Sezione::generale;
  std::string file_linea_, file_treno_;
  std::array<std::size_t, numero_tipi_riga> per_tipo_{};
  enum class Ultimo : std::uint8_t { altro, ignoto };
  Ultimo ultimo_ = Ultimo::altro;  // what the last field kept was: a keyword field or else

  // A field worth keeping wherever it stands: it holds a row keyword, looks like a header or a
  // mark, or holds control bytes, tabs or bytes of UTF-8.
  static bool notevole(std::string_view t) {
    for (const unsigned char b : t) {
      if (b < 0x20 || b == 0x7F || b >= 0x80 || b == '[') return true;
    }
    const auto riconosce = [t](const DescrizioneRiga& r) { return Chiave(r.chiave.parola, r.chiave.anche).riconosce(t); };
    return std::any_of(tipi_riga().begin(), tipi_riga().end(), riconosce);
  }
};

// --- the words of a row and its fields ---------------------------------------------------------

inline std::string tra_apici(std::string_view testo) { return "`" + std::string(testo) + "`"; }

inline std::string n(std::int64_t v) { return std::to_string(v); }

// "field 3 (gradient, per mille)": fields counted from 1 at the keyword.
inline std::string campo_n(const RigaVista& r, std::size_t i) {
  std::string s = "field " + n(static_cast<std::int64_t>(i) + 2);
  if (i < r.tipo->campi.size()) {
    const CampoRiga& c = r.tipo->campi[i];
    s += " (" + std::string(c.nome);
    if (!c.unita.empty()) s += ", " + std::string(c.unita);
    s += ")";
  }
  return s;
}

// The bytes of value field i of a row as it stands in the file; nothing when the row never got
// that far.
inline std::string_view testo_di(const RigaVista& r, std::size_t i) {
  return i < r.campi.size() ? r.campi[i].testo : std::string_view();
}

// "gradient row, field 3 (gradient, per mille)".
inline std::string nome_campo(const RigaVista& r, std::size_t i) { return std::string(r.tipo->nome) + ", " + campo_n(r, i); }

inline const char* nome_tipo_cella(std::uint8_t t) {
  switch (t) {
    case tipo_cella::segnale: return "a signal";
    case tipo_cella::fine_rallentamento: return "a slowdown end";
    case tipo_cella::inizio_rallentamento: return "a slowdown start";
    case tipo_cella::avviso_rallentamento: return "a slowdown warning point";
    case tipo_cella::preavviso_rallentamento: return "a slowdown pre-warning step";
    case tipo_cella::indicatore_v_max: return "a speed-indicator board";
    case tipo_cella::fermata: return "a station stop";
    case tipo_cella::abbattimento: return "a speed-cap point";
    case tipo_cella::abbattimento_senza_velocita: return "a speed-cap point";
    case tipo_cella::cartello: return "a sign";
    default: return "a feature";
  }
}


// "expected a multiple of 50 m (1000 or 1050)": the two multiples around v.
inline std::string multipli_vicini(std::int64_t v, std::int64_t passo) {
  const std::int64_t sotto = (v >= 0 ? v / passo : (v - passo + 1) / passo) * passo;
  return "expected a multiple of " + n(passo) + " m (" + n(sotto) + " or " + n(sotto + passo) + ")";
}


// One field of a file in reading order, with what the reader made of it.
struct Posto {
  const CampoLetto* c;
  const CampoVisto* chiave = nullptr;  // a keyword field
  const RigaVista* riga = nullptr;     // a value field of this row
  std::size_t indice = 0;              // which value
};

// --- the checker ---------------------------------------------------------------------------------

class Controllo {
 public:
  Controllo(const Descrizioni& d, const OpzioniControllo& o) : d_(d), o_(o) {}

  std::vector<Diagnostica> esegui();

 private:
  // Reporting.
  // Past the limit of one id, a diagnostic is counted and not kept (it goes into `scarto_`).
  Diagnostica& errore(Id id, std::optional<std::int32_t> codice, Luogo l, std::string messaggio) {
    return tieni({Gravita::errore, id, codice, std::move(l), std::move(messaggio), {}, {}});
  }
  Diagnostica& avviso(Id id, Luogo l, std::string messaggio) {
    return tieni({Gravita::avviso, id, std::nullopt, std::move(l), std::move(messaggio), {}, {}});
  }
  Diagnostica& tieni(Diagnostica g) {
    if (g.gravita == Gravita::avviso && dopo_binario(g.luogo)) {
      scarto_ = std::move(g);
      return scarto_;
    }
    if (oltre(g.id)) {
      ++contati_[static_cast<std::size_t>(g.id)];
      scarto_ = std::move(g);
      return scarto_;
    }
    ++contati_[static_cast<std::size_t>(g.id)];
    out_.push_back(std::move(g));
    return out_.back();
  }
  // True from the line where binary bytes start after a description's closing mark.
  bool dopo_binario(const Luogo& l) const {
    for (const std::optional<Luogo>& b : binario_) {
      if (b && l.file == b->file && l.linea >= b->linea) {
        return true;
      }
    }
    return false;
  }
  // True when the limit of this id is reached: a check can skip the work of words nobody sees.
  bool oltre(Id id) const {
    return o_.massimo_per_id != 0 && contati_[static_cast<std::size_t>(id)] >= o_.massimo_per_id;
  }
  static void nota(Diagnostica& g, Luogo l, std::string messaggio) { g.note.push_back({std::move(l), std::move(messaggio)}); }

  Luogo luogo(const CampoLetto& c, bool treno) const {
    return {treno ? d_.treno.nome : d_.linea.nome, c.linea, c.colonna, c.colonna_fine};
  }
  Luogo luogo_chiave(const RigaVista& r) const { return luogo(r.chiave, r.treno); }
  Luogo luogo_valore(const RigaVista& r, std::size_t i) const {
    return i < r.campi.size() ? luogo(r.campi[i], r.treno) : luogo_chiave(r);
  }
  Luogo luogo_file(bool treno) const { return {treno ? d_.treno.nome : d_.linea.nome, 0, 0, 0}; }

  // The first checks, before any reading: an input that is surely not a description.
  bool sano(const Descrizione& d, bool treno);
  void scambiate();
  bool leggibili();
  void senza_lunghezza();
  void treno_vuoto();
  void ordina();
  void limita();

  // Outcomes of the reading (esiti.cpp): one handler per code, said at the row to change.
  using GestoreEsito = void (Controllo::*)(const Esito& e, const RigaVista& r);
  struct GestioneCodice {
    std::int32_t codice;
    GestoreEsito gestore;
  };
  static std::span<const GestioneCodice> gestioni();
  void esiti();
  void esito(const Esito& e);
  void esito_del_file(const Esito& e);
  void generale_mancante_nel_file(const Esito& e);
  void progressiva_non_multipla(const Esito& e);
  void lunghezza_eccessiva(const Esito& e, const RigaVista& r);
  void ripetizione_non_multipla(const Esito& e, const RigaVista& r);
  void ripetizione_codici(const Esito& e, const RigaVista& r);
  void occupata(const Esito& e, const RigaVista& r);
  void stazione_non_multipla(const Esito& e, const RigaVista& r);
  void zona_non_multipla(const Esito& e, const RigaVista& r);
  void troppe_stazioni(const Esito& e, const RigaVista& r);
  void fuori_percorso(const Esito& e, const RigaVista& r);
  void zone_vicine(const Esito& e, const RigaVista& r);
  void fermata_troppo_presto(const Esito& e, const RigaVista& r);
  void generale_mancante(const Esito& e, const RigaVista& r);
  void curva_o_piano(const Esito& e, const RigaVista& r);
  void nelle_parole_del_codice(const Esito& e, const RigaVista& r);
  // Code 25, by what failed.
  void guasto(const Esito& e, const RigaVista* r, std::optional<std::size_t> campo);
  void non_numero(const RigaVista& r, std::optional<std::size_t> campo);
  void troppo_grande(const RigaVista& r, std::optional<std::size_t> campo);
  void fuori_modello(const RigaVista& r);
  bool troppi(const RigaVista& r);
  // The completion pass and the header checks, and the compile step itself as a last net.
  void completamento();
  void testata();
  void rete_di_sicurezza();

  // Warnings (avvisi.cpp).
  // What the scan of the keyword fields carries from one field to the next.
  struct StatoParole {
    std::map<std::string, const CampoVisto*> sezioni;
    int curve_senza_piano = 0;
    std::optional<std::size_t> prima_curva;
    bool dopo_ignota = false;  // the previous field on this line was passed over as no row
    // Rows passed over for one reason, said once at the first with a note at the last: before
    // the "[generale]" field, a feature row inside the general block, a general row after it.
    struct Gruppo {
      std::optional<std::size_t> detto;  // the warning said at the first, in `out_`
      Luogo primo;
      Luogo ultimo;
      std::int64_t quanti = 0;
    };
    std::array<Gruppo, 3> gruppi;
    bool senza_generale = false;  // the file has no "[generale]" field: said by the error alone
  };
  enum Motivo : std::size_t { prima_del_generale, nel_generale, dopo_il_generale };
  void passata(StatoParole& s, Motivo m, const Luogo& qui, std::string messaggio);
  void chiudi_gruppi(StatoParole& s, bool treno);
  void parole_chiave();
  void campo_chiave(const Posto& posto, const Posto* prima, bool treno, StatoParole& s);
  void campo_in_piu(const RigaVista& r, const CampoLetto& c, bool treno);
  void campo_non_riga(const Posto& posto, const Posto* prima, bool treno, const DescrizioneRiga* di_altra,
                      const DescrizioneRiga* propria, StatoParole& s);
  void parole_scritte_altrimenti();
  void righe();
  void a_capo(const RigaVista& r);
  Correzione campi_mancanti(const RigaVista& r, std::size_t da) const;
  bool parola_di_riga(std::string_view campo, bool treno) const;
  void valori_e_regole(const RigaVista& r);
  void posizione(const RigaVista& r);
  // Rows the compile step changes or drops without a word (valori.cpp).
  void vuoti(const RigaVista& r);
  void testo_lungo(const RigaVista& r);
  void orario(const RigaVista& r);
  void montagne();
  void orari_all_indietro();
  void curve_perse();
  void dopo_la_fine();
  void ordine_e_doppioni();
  void ordine(const RigaVista& r, const RigaVista& prima, std::optional<std::int64_t> fine_prima);
  void fermate_sopra_altro();
  void velocita_e_cartelli();
  void testi();
  void tabulazioni();

  // Where the rows stand.
  const RigaVista* riga_di(const Luogo& l) const;
  std::optional<std::size_t> campo_di(const RigaVista& r, const Luogo& l) const;
  std::int64_t numero(const RigaVista& r, std::size_t i) const {
    return i < r.numeri.size() && r.numeri[i] ? *r.numeri[i] : 0;
  }
  ZonaStazione zona(const RigaVista& stazione) const;
  std::vector<std::int64_t> celle_della_riga(const RigaVista& r) const;
  const RigaVista* occupante(std::int64_t cella, const RigaVista* prima_di) const;
  const RigaVista* lunghezza_letta() const;
  std::int64_t lunghezza_linea() const { return campo(m_.voci, testata::lunghezza_linea); }
  std::int64_t ultima_posizione(std::int64_t margine) const {
    return std::int64_t{metri_cella} * m_.ultima_cella - margine;
  }
  std::size_t indice(const RigaVista& r) const { return static_cast<std::size_t>(&r - r_.righe.data()); }

  // The rows of one kind in reading order, with, for each, the last row of its kind before it
  // that succeeded and how many did: made once, when first asked, so that every check stays
  // linear in the number of rows.
  struct PerTipo {
    std::vector<const RigaVista*> righe;
    std::vector<const RigaVista*> riuscita_prima;
    std::vector<std::size_t> riuscite_prima;
  };
  const PerTipo& per_tipo(TipoRiga t) const;

  const Descrizioni& d_;
  const OpzioniControllo& o_;
  Modello m_;
  Raccolta r_;
  std::vector<Esito> completamento_;
  std::vector<Diagnostica> out_;
  std::array<std::size_t, 256> contati_{};  // diagnostics found, by id, kept or not
  Diagnostica scarto_;
  const RigaVista* lunghezza_ = nullptr;  // the length row the route is sized for, if any
  bool senza_lunghezza_ = false;
  // The stations whose zone clash is said as the stations being out of order: the warning for
  // the order is not said again at them.
  std::set<const RigaVista*> stazioni_fuori_ordine_;
  // Where binary bytes start after the closing mark, in the line and the train description.
  std::array<std::optional<Luogo>, 2> binario_;
  // Indexes made when first asked: the rows that put a point feature into each cell, in
  // reading order; the rows of each kind.
  mutable std::map<std::int64_t, std::vector<std::size_t>> occupanti_;
  mutable bool occupanti_fatti_ = false;
  mutable std::array<std::optional<PerTipo>, numero_tipi_riga> per_tipo_;
  // Rows whose taking fields from later lines an error has already said.
  std::vector<bool> a_capo_detto_;
};

}  // namespace scenario
