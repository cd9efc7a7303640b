#include "lsp/spazio.h"

#include <algorithm>

#include "documents/documents.h"
#include "files/files.h"
#include "text/text.h"

namespace scenario {
namespace {

constexpr std::string_view coda_linea = "_linea.txt";
constexpr std::string_view coda_treno = "-.txt";
// Language ids that make a description of a file whose name follows neither form.
constexpr std::string_view lingua_linea = "scenario-linea";
constexpr std::string_view lingua_treno = "scenario-treno";

// What stands in for a missing half of a pair: a line as long as a line may be, so that every
// train row finds its cells; a train with no rows, so that nothing of the line is compared with
// a train nobody wrote. What the checks say of a stand-in is not shown.
constexpr std::string_view nome_linea_supplente = "(no line description)";
constexpr std::string_view nome_treno_supplente = "(no train description)";
constexpr std::string_view linea_supplente = "[generale]\r\nlunghezza percorso, 1000000\r\n[fine]\r\n";
constexpr std::string_view treno_supplente = "[generale]\r\n[fine]\r\n";

// A line description's train descriptions read from its folder: enough for any real route.
constexpr std::size_t massimo_treni = 64;

// A name from a file name (UTF-8) as the headers hold it (Windows-1252); `?` for a character
// the code page lacks.
std::string in_cp1252(std::string_view utf8) {
  if (auto t = cp1252_da_utf8(utf8)) return *t;
  std::string s;
  for (const char c : utf8) s += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  return s;
}

// The value of a hex digit, or -1, so that `file_di` decodes only a `%` followed by two real
// digits.
int esadecimale(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Follows a reading and keeps each row with its fields.
class Raccoglitore final : public Osservatore {
 public:
  explicit Raccoglitore(Lettura& l) : l_(l) {}
  // Tells which half is being read, and so which list of rows the following calls fill.
  void inizio(std::string_view, bool treno) override { treno_ = treno; }
  void sezione(Sezione) override {}
  void prima_del_generale(const CampoLetto&) override {}
  // The key is kept so that the row reported next carries it.
  void chiave(const CampoLetto& c, bool, bool) override { chiave_ = c; }
  void riga(const DescrizioneRiga& r) override { righe().push_back({&r, chiave_, {}, {}}); }
  void valore(const CampoLetto& c, std::optional<std::int64_t> numero) override {
    // Values that come before any row of the current half have no row to join and are dropped.
    if (righe().empty()) return;
    righe().back().campi.push_back(c);
    righe().back().numeri.push_back(numero);
  }
  void esito(const Esito&) override {}

 private:
  std::vector<RigaLetta>& righe() { return treno_ ? l_.righe_treno : l_.righe_linea; }

  Lettura& l_;
  bool treno_ = false;
  CampoLetto chiave_;
};

}  // namespace

// A line name "R_linea.txt" gives route "R". For a train name, every underscore is a cut, last one
// first. "A_B_C-.txt" gives routes "A_B" then "A". A train name with no underscore is no
// description. The loop stops after position 0, because `k - 1` would wrap.
std::optional<NomeDescrizione> nome_descrizione(const std::string& nome) {
  if (nome.ends_with(coda_linea)) {
    return NomeDescrizione{Genere::linea, {nome.substr(0, nome.size() - coda_linea.size())}, {}};
  }
  if (!nome.ends_with(coda_treno)) return std::nullopt;
  const std::string senza_coda = nome.substr(0, nome.size() - coda_treno.size());
  NomeDescrizione n{Genere::treno, {}, {}};
  for (std::size_t k = senza_coda.rfind('_'); k != std::string::npos; k = k == 0 ? std::string::npos : senza_coda.rfind('_', k - 1)) {
    n.percorsi.push_back(senza_coda.substr(0, k));
  }
  if (n.percorsi.empty()) return std::nullopt;
  return n;
}

std::optional<std::filesystem::path> file_di(const std::string& uri) {
  constexpr std::string_view schema = "file://";
  if (!uri.starts_with(schema)) return std::nullopt;
  std::string_view resto = std::string_view(uri).substr(schema.size());
  const std::size_t barra = resto.find('/');  // an authority, "localhost" or none, stands before the path
  if (barra == std::string_view::npos) return std::nullopt;
  resto.remove_prefix(barra);
  std::string percorso;
  for (std::size_t i = 0; i < resto.size(); ++i) {
    if (resto[i] == '%' && i + 2 < resto.size() && esadecimale(resto[i + 1]) >= 0 && esadecimale(resto[i + 2]) >= 0) {
      percorso += static_cast<char>(esadecimale(resto[i + 1]) * 16 + esadecimale(resto[i + 2]));
      i += 2;
    } else if (resto[i] == '?' || resto[i] == '#') {
      break;
    } else {
      percorso += resto[i];
    }
  }
  // file:///C:/... names C:/... where paths start with a drive (Windows).
  if (percorso.size() >= 3 && percorso[0] == '/' && percorso[2] == ':' &&
      std::filesystem::path(percorso.substr(1, 2) + "/").has_root_name()) {
    percorso.erase(0, 1);
  }
  return da_utf8(percorso);
}

std::string uri_di(const std::filesystem::path& file) {
  static constexpr char cifre[] = "0123456789ABCDEF";
  // Forward slashes on every system, and a path that starts with a drive after a slash of its
  // own: file:///C:/...
  std::string percorso = file.generic_string();
  if (percorso.empty() || percorso.front() != '/') percorso.insert(0, 1, '/');
  std::string uri = "file://";
  for (const char c : percorso) {
    const auto b = static_cast<unsigned char>(c);
    const bool libero = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
                        b == '.' || b == '_' || b == '~' || b == '/' || b == ':';
    if (libero) {
      uri += c;
    } else {
      uri += '%';
      uri += cifre[b >> 4];
      uri += cifre[b & 0xF];
    }
  }
  return uri;
}

// --- the open descriptions ---------------------------------------------------------------------

Documento* Spazio::apri(std::string uri, std::string lingua, std::int64_t versione, std::string testo) {
  Documento d;
  d.uri = uri;
  d.file = file_di(uri).value_or(std::filesystem::path());
  d.lingua = std::move(lingua);
  // The file name says the kind first; the language id only for a name that follows neither form.
  const auto n = nome_descrizione(d.file.filename().string());
  // A name in neither form is accepted only with one of the two language ids. For example,
  // "notes.txt" opened as "scenario-treno" is taken as a train description.
  if (!n && d.lingua != lingua_linea && d.lingua != lingua_treno) return nullptr;
  d.genere = n ? n->genere : (d.lingua == lingua_treno ? Genere::treno : Genere::linea);
  d.versione = versione;
  d.testo = TestoEditor(std::move(testo));
  // Opening an address that is already open replaces its entry, with a new version, new text and
  // no cached bytes. The returned pointer stays valid until `chiudi` erases that address.
  Documento& posto = documenti_[uri];
  posto = std::move(d);
  return &posto;
}

void Spazio::chiudi(const std::string& uri) { documenti_.erase(uri); }

Documento* Spazio::trova(const std::string& uri) {
  const auto it = documenti_.find(uri);
  return it == documenti_.end() ? nullptr : &it->second;
}

// A description with no file is named by its address.
std::string Spazio::nome_controllo(const Documento& d) { return d.file.empty() ? d.uri : d.file.string(); }

// The text is converted once and kept in the mutable cache. Characters Windows-1252 lacks are
// recorded in `fuori`, up to `massimo_diagnostiche`. The cache must be dropped when the text
// changes, or the checks read the old bytes.
const ByteDocumento& Spazio::byte(const Documento& d) {
  if (!d.byte) {
    auto b = std::make_shared<ByteDocumento>();
    b->testo = d.testo.in_cp1252(b->fuori, massimo_diagnostiche);
    d.byte = std::move(b);
  }
  return *d.byte;
}

const Documento* Spazio::aperto(const std::filesystem::path& file) const {
  for (const auto& [uri, d] : documenti_) {
    if (!d.file.empty() && d.file == file) return &d;
  }
  return nullptr;
}

// An open description counts even when it was never saved; a filesystem error reads as absent.
bool Spazio::esiste(const std::filesystem::path& file) const {
  std::error_code ec;
  return aperto(file) != nullptr || std::filesystem::is_regular_file(file, ec);
}

Descrizione Spazio::descrizione(const std::filesystem::path& file) const {
  // An open partner is read as the editor holds it, so unsaved edits take part in the checks.
  if (const Documento* d = aperto(file)) return {nome_controllo(*d), byte(*d).testo, {}};
  return leggi_descrizione(file, false);
}

// --- pairs -----------------------------------------------------------------------------------------

std::optional<std::string> Spazio::percorso_del_treno(const std::filesystem::path& cartella,
                                                      const NomeDescrizione& n) const {
  // Routes are tried longest first. With only "A_linea.txt" present, "A_B_C-.txt" resolves to "A".
  for (const std::string& p : n.percorsi) {
    if (esiste(cartella / (p + std::string(coda_linea)))) return p;
  }
  return std::nullopt;
}

std::optional<Spazio::Luogo> Spazio::luogo(const Documento& d) const {
  const auto n = d.file.empty() ? std::nullopt : nome_descrizione(d.file.filename().string());
  if (!n) {
    if (d.lingua != lingua_linea && d.lingua != lingua_treno) return std::nullopt;
    return Luogo{d.file.parent_path(), std::nullopt, {}};
  }
  Luogo l{d.file.parent_path(), n->percorsi.front(), {}};
  if (n->genere == Genere::treno) {
    // The longest route whose line description is there; the shortest when none is.
    l.percorso = percorso_del_treno(l.cartella, *n).value_or(n->percorsi.back());
    const std::string nome = d.file.filename().string();
    // The train name is what lies between the route's underscore and "-.txt": route "A" of
    // "A_B_C-.txt" gives "B_C".
    l.treno = nome.substr(l.percorso->size() + 1, nome.size() - l.percorso->size() - 1 - coda_treno.size());
  }
  return l;
}

std::set<std::string> Spazio::vicini(const Documento& d) const {
  // The description itself is always in the set; without a route it is the only one.
  std::set<std::string> v{d.uri};
  const auto l = luogo(d);
  if (!l || !l->percorso) return v;
  for (const auto& [uri, altro] : documenti_) {
    const auto m = luogo(altro);
    if (m && m->percorso == l->percorso && m->cartella == l->cartella) v.insert(uri);
  }
  return v;
}

std::vector<Coppia> Spazio::coppie(const Documento& d) const {
  const auto l = luogo(d);
  // Without a route, the built-in names stand in for the route and train.
  const std::string percorso = l && l->percorso ? *l->percorso : std::string(nome_percorso_incorporato);
  const Descrizione propria{nome_controllo(d), byte(d).testo, {}};
  std::vector<Coppia> fuori;
  if (d.genere == Genere::treno) {
    Coppia c;
    c.percorso = in_cp1252(percorso);
    c.treno = in_cp1252(l && l->percorso ? l->treno : std::string(nome_treno_incorporato));
    c.descrizioni.treno = propria;
    const std::filesystem::path file_linea =
        l && l->percorso ? l->cartella / (*l->percorso + std::string(coda_linea)) : std::filesystem::path();
    if (!file_linea.empty() && esiste(file_linea)) {
      c.descrizioni.linea = descrizione(file_linea);
    }
    if (!c.descrizioni.linea.testo) {
      c.linea_supplente = true;
      c.perche_senza_linea = in_cp1252(
          l && l->percorso
              ? "no line description `" + file_linea.filename().string() + "` in this folder" +
                    (c.descrizioni.linea.illeggibile.empty() ? "" : " can be read: " + c.descrizioni.linea.illeggibile)
              : "the file's name does not follow `<route>_<train>-.txt`, so no line description is paired with it");
      c.descrizioni.linea = {std::string(nome_linea_supplente), std::string(linea_supplente), {}};
    }
    fuori.push_back(std::move(c));
    return fuori;
  }
  // A line description: the train descriptions of its route, open or on disk, by name.
  std::map<std::string, std::filesystem::path> treni;
  if (l && l->percorso) {
    for (const auto& [uri, altro] : documenti_) {
      const auto m = luogo(altro);
      if (altro.genere == Genere::treno && m && m->percorso == l->percorso && m->cartella == l->cartella) {
        treni.emplace(altro.file.filename().string(), altro.file);
      }
    }
    std::error_code ec;
    // The scan stops at an error or at `massimo_treni` names, open ones included. Which disk files
    // fill the cap follows the directory's order.
    for (std::filesystem::directory_iterator it(l->cartella, ec), fine; !ec && it != fine && treni.size() < massimo_treni;
         it.increment(ec)) {
      const std::string nome = it->path().filename().string();
      const auto n = nome_descrizione(nome);
      if (!n || n->genere != Genere::treno || !it->is_regular_file(ec)) continue;
      // A train joins this line only when its own route resolution picks this route. If
      // "A_B_linea.txt" exists, "A_B_C-.txt" belongs to "A_B", not to "A".
      if (percorso_del_treno(l->cartella, *n).value_or(n->percorsi.back()) == *l->percorso) treni.emplace(nome, it->path());
    }
  }
  for (const auto& [nome, file] : treni) {
    Coppia c;
    c.percorso = in_cp1252(percorso);
    c.treno = in_cp1252(nome.substr(percorso.size() + 1, nome.size() - percorso.size() - 1 - coda_treno.size()));
    c.descrizioni = {propria, descrizione(file)};
    // A train that cannot be read is left out of the pairs.
    if (!c.descrizioni.treno.testo) continue;
    fuori.push_back(std::move(c));
  }
  // With no train at all, the line is still checked, against a train with no rows.
  if (fuori.empty()) {
    Coppia c;
    c.percorso = in_cp1252(percorso);
    c.treno = std::string(nome_treno_incorporato);
    c.treno_supplente = true;
    c.descrizioni = {propria, {std::string(nome_treno_supplente), std::string(treno_supplente), {}}};
    fuori.push_back(std::move(c));
  }
  return fuori;
}

// `coppie` always returns at least one pair, so `front()` is there. The descriptions move into the
// reading, so the bytes stay with the rows collected from them. Only the model and the rows are
// kept; the result of `memorizza_dati` is dropped.
std::unique_ptr<Lettura> Spazio::leggi(const Documento& d) const {
  auto l = std::make_unique<Lettura>();
  std::vector<Coppia> c = coppie(d);
  l->descrizioni = std::move(c.front().descrizioni);
  Modello& m = l->modello;
  m.nome_percorso = c.front().percorso;
  m.nome_treno = c.front().treno;
  m.scrivi_linea = 1;
  azzera_voci(m);
  Raccoglitore r(*l);
  (void)memorizza_dati(m, l->descrizioni, &r);
  return l;
}

const TestoEditor* Spazio::testo_di(const std::string& nome) const {
  for (const auto& [uri, d] : documenti_) {
    if (nome_controllo(d) == nome) return &d.testo;
  }
  if (nome.empty() || nome == nome_linea_supplente || nome == nome_treno_supplente) return nullptr;
  auto it = testi_su_disco_.find(nome);
  if (it == testi_su_disco_.end()) {
    const Descrizione letta = leggi_descrizione(nome, false);
    // A failed read is not cached, so it is tried again at the next call.
    if (!letta.testo) return nullptr;
    // Disk files are read once, converted from Windows-1252, and kept until `dimentica_disco`.
    // That call invalidates the pointers returned from the cache.
    it = testi_su_disco_.emplace(nome, TestoEditor(utf8_da_cp1252_intero(*letta.testo))).first;
  }
  return &it->second;
}

}  // namespace scenario
