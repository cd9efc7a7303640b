// The protocol: the life of a session, the descriptions the editor opens and changes, and the
// diagnostics published for them.
#include "lsp/server.h"

#include <algorithm>
#include <ostream>
#include <tuple>

#include "lsp/messaggi.h"
#include "model/errori.h"
#include "text/text.h"

namespace scenario {
namespace {

// JSON-RPC's and the protocol's error codes.
namespace errore_rpc {
constexpr int analisi = -32700;             // a body that is no JSON
constexpr int richiesta_invalida = -32600;  // JSON that is no request
constexpr int metodo_ignoto = -32601;
constexpr int parametri_invalidi = -32602;
constexpr int interno = -32603;
// The protocol's code for a request that comes before `initialize`.
constexpr int non_inizializzato = -32002;
}  // namespace errore_rpc

// The diagnostic severities of the protocol.
constexpr int gravita_errore = 1;
constexpr int gravita_avviso = 2;

// A character's number as Unicode writes it: U+0151, U+1F682.
std::string esadecimale(char32_t u) {
  // Digits are prepended and padded to at least four. Example: 0x151 gives `U+0151` and 0x1F682
  // gives `U+1F682`.
  static constexpr char cifre[] = "0123456789ABCDEF";
  std::string s;
  for (; u != 0 || s.size() < 4; u >>= 4) s.insert(s.begin(), cifre[u & 0xF]);
  return "U+" + s;
}

}  // namespace

// Only JSON integers pass, so `3.0` is refused; the error reaches `ricevi`, which answers invalid
// parameters.
std::int64_t intero(const nlohmann::json& j) {
  if (j.is_number_integer()) return j.get<std::int64_t>();
  throw ParametriInvalidi(std::string("expected a whole number, got a ") + j.type_name());
}

const nlohmann::json& membro(const nlohmann::json& j, std::string_view chiave) {
  // Returned by reference for any absent member or non-object, so chains such as `membro(membro(x,
  // "a"), "b")` never throw.
  static const nlohmann::json nulla;  // never changed: what a missing member reads as
  if (!j.is_object()) return nulla;
  const auto it = j.find(chiave);
  return it == j.end() ? nulla : *it;
}

// Reads the protocol's 0-based line and character from the editor's JSON.
Posizione posizione_di(const nlohmann::json& j) { return {intero(j.at("line")), intero(j.at("character"))}; }

Server::Server(std::ostream& out, std::ostream& log, const RiferimentoLsp& riferimento)
    : out_(out), log_(log), riferimento_(riferimento) {}

// --- the wire ---------------------------------------------------------------------------------------

void Server::invia(const json& messaggio) { out_ << incornicia(messaggio) << std::flush; }

void Server::rispondi(const json& id, json risultato) {
  invia({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(risultato)}});
}

void Server::errore(const json& id, int codice, const std::string& messaggio) {
  invia({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", codice}, {"message", messaggio}}}});
}

void Server::cornice_guasta(const std::string& perche) {
  log_ << "percorso lsp: " << perche << "\n";
  // A broken frame carries no id, so the error goes out with a null one.
  errore(nullptr, errore_rpc::analisi, perche);
}

void Server::ricevi(std::string_view corpo) {
  // Parsing without exceptions yields a discarded value for bad JSON, which is answered below.
  const json m = json::parse(corpo, nullptr, false);
  if (m.is_discarded()) {
    errore(nullptr, errore_rpc::analisi, "the message is not JSON");
    return;
  }
  // Nothing of the message is copied until it is known to be small: a body may nest deeply.
  const bool con_id = m.is_object() && m.contains("id");
  const json& id_letto = membro(m, "id");
  // An id must be an integer or a string: `{"id": 1.5}` is refused as no request.
  if (!m.is_object() || (con_id && !id_letto.is_number_integer() && !id_letto.is_string())) {
    errore(nullptr, errore_rpc::richiesta_invalida, "expected a request or a notification object");
    return;
  }
  const json id = id_letto;
  const auto metodo = m.find("method");
  // A message with no method is an answer and is ignored.
  if (metodo == m.end()) return;  // an answer to a request the server never sends
  if (!metodo->is_string()) {
    // A notification with a non-string method is dropped without an answer, since there is no id
    // to answer.
    if (con_id) errore(id, errore_rpc::richiesta_invalida, "the method is not a string");
    return;
  }
  const json& parametri = membro(m, "params");
  // JSON errors from `at` and `get` in the handlers become invalid-parameter answers for requests;
  // for notifications they are only logged.
  try {
    if (con_id) {
      richiesta(id, *metodo, parametri);
    } else {
      notifica(*metodo, parametri);
    }
  } catch (const json::exception& e) {
    log_ << "percorso lsp: " << metodo->get<std::string>() << ": " << e.what() << "\n";
    if (con_id) errore(id, errore_rpc::parametri_invalidi, e.what());
  } catch (const ParametriInvalidi& e) {
    log_ << "percorso lsp: " << metodo->get<std::string>() << ": " << e.what() << "\n";
    if (con_id) errore(id, errore_rpc::parametri_invalidi, e.what());
  }
}

// --- requests and notifications ---------------------------------------------------------------------

void Server::richiesta(const json& id, const std::string& metodo, const json& p) {
  if (metodo == "initialize") {
    // A second `initialize` is refused; the first sets the state before answering.
    if (inizializzato_) return errore(id, errore_rpc::richiesta_invalida, "the server is already initialized");
    inizializzato_ = true;
    return rispondi(id, inizializza(p));
  }
  // Before `initialize`, every other request is refused; after `shutdown`, every request is.
  if (!inizializzato_) return errore(id, errore_rpc::non_inizializzato, "the server is not initialized yet");
  if (chiuso_) return errore(id, errore_rpc::richiesta_invalida, "the server is shut down: only exit is taken");
  if (metodo == "shutdown") {
    chiuso_ = true;
    return rispondi(id, nullptr);
  }
  try {
    if (metodo == "textDocument/hover") return rispondi(id, hover(p));
    if (metodo == "textDocument/completion") return rispondi(id, completamento(p));
    if (metodo == "textDocument/codeAction") return rispondi(id, azioni(p));
    if (metodo == "textDocument/documentSymbol") return rispondi(id, simboli(p));
    if (metodo == "textDocument/foldingRange") return rispondi(id, pieghe(p));
  } catch (const std::bad_alloc&) {
    return errore(id, errore_rpc::interno, "out of memory");
  }
  // Reached for any method not matched above.
  errore(id, errore_rpc::metodo_ignoto, "no such method: " + metodo);
}

void Server::notifica(const std::string& metodo, const json& p) {
  if (metodo == "exit") {
    // The exit status is 0 only if `shutdown` came first.
    uscita_ = chiuso_ ? 0 : 1;
    return;
  }
  // Before `initialize` or after `shutdown`, every notification but `exit` is ignored.
  if (!inizializzato_ || chiuso_) return;
  if (metodo == "textDocument/didOpen") {
    const json& t = p.at("textDocument");
    const Documento* d = spazio_.apri(t.at("uri").get<std::string>(), t.value("languageId", std::string()),
                                      t.contains("version") ? intero(t["version"]) : 0, t.at("text").get<std::string>());
    // Opening only queues the document; `documento` runs pending analysis before answering a
    // request about it.
    if (d != nullptr) da_analizzare_.insert(d->uri);
  } else if (metodo == "textDocument/didChange") {
    cambia(p);
  } else if (metodo == "textDocument/didSave") {
    const std::string uri = p.at("textDocument").at("uri").get<std::string>();
    if (spazio_.trova(uri) != nullptr) da_analizzare_.insert(uri);
  } else if (metodo == "textDocument/didClose") {
    const std::string uri = p.at("textDocument").at("uri").get<std::string>();
    const Documento* d = spazio_.trova(uri);
    if (d == nullptr) return;
    // Neighbours are taken before closing, while the document can still be found. They are checked
    // again without it.
    std::set<std::string> vicini = spazio_.vicini(*d);
    spazio_.chiudi(uri);
    diagnostiche_.erase(uri);
    letture_.erase(uri);
    da_analizzare_.erase(uri);
    // An empty list clears what the editor shows for the closed document.
    invia({{"jsonrpc", "2.0"},
           {"method", "textDocument/publishDiagnostics"},
           {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
    // The closed document must not be queued again with its neighbours.
    vicini.erase(uri);
    da_analizzare_.insert(vicini.begin(), vicini.end());
  }
  // Other notifications ($/cancelRequest, initialized, $/setTrace, ...) ask nothing of it.
}

Server::json Server::inizializza(const json& p) {
  const json& capacita = membro(p, "capabilities");
  // UTF-8 columns when the editor offers them, in the protocol's own words or in the older
  // `offsetEncoding`; UTF-16 otherwise, the protocol's default.
  auto offre_utf8 = [](const json& elenco) {
    // Each entry is compared with the JSON string `utf-8`.
    return elenco.is_array() && std::any_of(elenco.begin(), elenco.end(), [](const json& e) { return e == "utf-8"; });
  };
  if (offre_utf8(membro(membro(capacita, "general"), "positionEncodings")) || offre_utf8(membro(capacita, "offsetEncoding"))) {
    codifica_ = Codifica::utf8;
  }
  const json& documento = membro(capacita, "textDocument");
  // A missing member reads as null, so `== true` turns absence into false.
  snippet_ = membro(membro(membro(documento, "completion"), "completionItem"), "snippetSupport") == true;
  gerarchia_ = membro(membro(documento, "documentSymbol"), "hierarchicalDocumentSymbolSupport") == true;
  const std::string codifica = codifica_ == Codifica::utf8 ? "utf-8" : "utf-16";
  return {{"capabilities",
           {{"positionEncoding", codifica},
            {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
            {"hoverProvider", true},
            {"completionProvider", {{"triggerCharacters", {"["}}}},
            {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
            {"documentSymbolProvider", true},
            {"foldingRangeProvider", true}}},
          {"offsetEncoding", codifica},
          {"serverInfo", {{"name", "percorso"}, {"version", "0.1.0"}}}};
}

void Server::cambia(const json& p) {
  const json& t = p.at("textDocument");
  Documento* d = spazio_.trova(t.at("uri").get<std::string>());
  if (d == nullptr) return;
  for (const json& c : p.at("contentChanges")) {
    const std::string nuovo = c.at("text").get<std::string>();
    // A change without a range replaces the whole text.
    if (!c.contains("range")) {
      d->testo = TestoEditor(nuovo);
      continue;
    }
    const json& r = c.at("range");
    // Ranged changes are applied in order, each against the text the previous one left.
    d->testo.sostituisci(posizione_di(r.at("start")), posizione_di(r.at("end")), nuovo, codifica_);
  }
  // The version is taken only after every change is applied; it goes out with the next published
  // diagnostics.
  if (t.contains("version")) d->versione = intero(t["version"]);
  // The cached bytes are reset so that a later read converts the new text rather than reusing the
  // old.
  d->byte.reset();
  da_analizzare_.insert(d->uri);
}

Documento* Server::documento(const json& p) {
  // Pending analysis runs before any request reads a document, so answers never see stale
  // diagnostics.
  if (in_attesa()) analizza();
  return spazio_.trova(p.at("textDocument").at("uri").get<std::string>());
}

// --- the checks --------------------------------------------------------------------------------------

std::vector<Diagnostica> Server::controlli(
    const Documento& d, std::map<std::pair<std::string, std::string>, std::vector<Diagnostica>>& fatti) const {
  // The result starts with one `not_windows_1252` diagnostic, one column wide, for each character
  // the Windows-1252 conversion could not hold.
  const std::string nome = Spazio::nome_controllo(d);
  std::vector<Diagnostica> sue;
  for (const FuoriCodice& f : Spazio::byte(d).fuori) {
    sue.push_back({identificativo(Id::not_windows_1252).gravita, Id::not_windows_1252, std::nullopt,
                   Luogo{nome, f.linea, f.colonna, f.colonna + 1},
                   "the character " + esadecimale(f.carattere) +
                       " has no Windows-1252 byte: the file cannot hold it, and it is checked as `?`",
                   {},
                   {}});
  }
  // A line description with several trains says the same things in each pair: once.
  std::set<std::tuple<Id, std::int32_t, std::int32_t, std::string>> viste;
  for (Coppia& c : spazio_.coppie(d)) {
    if (c.linea_supplente) {
      sue.push_back({Gravita::errore, Id::line_description_missing, codice::linea_mancante, Luogo{nome, 0, 0, 0},
                     c.perche_senza_linea +
                         ": the compile step would stop with code 101; the train description is checked against a "
                         "stand-in line of 1,000,000 m",
                     {},
                     {}});
    }
    // `fatti` is shared by every document of one `analizza`. Example: a line with trains A and B
    // checks (line, A) and (line, B) once each, though three documents read them.
    const auto chiave = std::pair(c.descrizioni.linea.nome, c.descrizioni.treno.nome);
    auto it = fatti.find(chiave);
    if (it == fatti.end()) {
      it = fatti.emplace(chiave, controlla(c.descrizioni, {c.percorso, c.treno, 1, massimo_diagnostiche})).first;
    }
    for (const Diagnostica& g : it->second) {
      // Only diagnostics in this document's file, or in no file, are kept.
      if (g.luogo.file != nome && !g.luogo.file.empty()) continue;
      // Repeats across pairs, with the same id, place and message, are dropped.
      if (!viste.emplace(g.id, g.luogo.linea, g.luogo.colonna, g.messaggio).second) continue;
      sue.push_back(g);
    }
  }
  return sue;
}

void Server::analizza() {
  // Every document related to a queued one is checked again, since a change in one description
  // moves the checks of its pair.
  std::set<std::string> tutti;
  for (const std::string& uri : da_analizzare_) {
    if (const Documento* d = spazio_.trova(uri)) {
      const std::set<std::string> v = spazio_.vicini(*d);
      tutti.insert(v.begin(), v.end());
    }
  }
  // The queue is emptied before the checks run.
  da_analizzare_.clear();
  spazio_.dimentica_disco();
  std::map<std::pair<std::string, std::string>, std::vector<Diagnostica>> fatti;
  for (const std::string& uri : tutti) {
    const Documento* d = spazio_.trova(uri);
    if (d == nullptr) continue;
    // The cached reading is dropped so hover, completion and the outline read the checked text.
    letture_.erase(uri);
    diagnostiche_[uri] = controlli(*d, fatti);
    pubblica(*d);
  }
}

void Server::pubblica(const Documento& d) {
  json elenco = json::array();
  for (const Diagnostica& g : diagnostiche_[d.uri]) elenco.push_back(in_lsp(g, d));
  invia({{"jsonrpc", "2.0"},
         {"method", "textDocument/publishDiagnostics"},
         {"params", {{"uri", d.uri}, {"version", d.versione}, {"diagnostics", std::move(elenco)}}}});
}

Server::json Server::intervallo(const Luogo& l, const TestoEditor& t) const {
  auto punto = [](const Posizione& p) { return json{{"line", p.riga}, {"character", p.colonna}}; };
  // A place with no line becomes an empty range at the document's start.
  if (l.linea <= 0) return {{"start", punto({0, 0})}, {"end", punto({0, 0})}};
  // The start column is at least 1, and the end never comes before the start.
  const std::int32_t colonna = std::max(l.colonna, 1);
  const Posizione a = t.posizione(l.linea, colonna, codifica_);
  const Posizione b = t.posizione(l.linea, std::max(l.colonna_fine, colonna), codifica_);
  return {{"start", punto(a)}, {"end", punto(b)}};
}

// A check name maps to the URI of the open document that carries it, or else to `uri_di`.
std::string Server::uri_del_nome(const std::string& nome) const {
  for (const auto& [uri, d] : spazio_.documenti()) {
    if (Spazio::nome_controllo(d) == nome) return uri;
  }
  return uri_di(nome);
}

Server::json Server::in_lsp(const Diagnostica& g, const Documento& d) const {
  const std::string id(nome_id(g.id));
  json j = {{"range", intervallo(g.luogo, d.testo)},
            {"severity", g.gravita == Gravita::errore ? gravita_errore : gravita_avviso},
            {"code", id},
            {"source", "percorso"},
            {"message", utf8_da_cp1252(g.messaggio)}};
  // A link to the reference is added only when the reference gives a non-empty address.
  if (riferimento_.indirizzo) {
    if (const std::string href = riferimento_.indirizzo(id); !href.empty()) j["codeDescription"] = {{"href", href}};
  }
  json note = json::array();
  for (const Nota& n : g.note) {
    const TestoEditor* t = spazio_.testo_di(n.luogo.file);
    if (t == nullptr) continue;  // a place in a stand-in, or in a file that cannot be read
    note.push_back({{"location", {{"uri", uri_del_nome(n.luogo.file)}, {"range", intervallo(n.luogo, *t)}}},
                    {"message", utf8_da_cp1252(n.messaggio)}});
  }
  // Related information is sent only when at least one note could be placed.
  if (!note.empty()) j["relatedInformation"] = std::move(note);
  return j;
}

}  // namespace scenario
