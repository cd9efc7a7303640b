// The language server: one message in at a time, its answers and notifications out. The
// checks of a changed description wait until the editor has been quiet for `attesa_analisi`,
// so that a burst of keystrokes is checked once; a request about a description first checks
// what waits, so that every answer speaks of the text the editor holds.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "lsp/lsp.h"
#include "lsp/spazio.h"
#include "lsp/testo_editor.h"

namespace scenario {

// How long the server waits after a change before it checks: keystrokes closer than this are
// checked together.
inline constexpr std::chrono::milliseconds attesa_analisi{20};
// The longest a change waits while messages keep coming without a pause.
inline constexpr std::chrono::milliseconds attesa_massima{300};

// A message whose parameters are not what the protocol says: the request gets InvalidParams.
struct ParametriInvalidi : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A whole number of the protocol (a line, a column, a version); anything else is refused.
[[nodiscard]] std::int64_t intero(const nlohmann::json& j);
// A position of the protocol.
[[nodiscard]] Posizione posizione_di(const nlohmann::json& j);
// A member of an object, read without a copy; null when it is missing or `j` is no object.
[[nodiscard]] const nlohmann::json& membro(const nlohmann::json& j, std::string_view chiave);

class Server {
 public:
  Server(std::ostream& out, std::ostream& log, const RiferimentoLsp& riferimento);

  // One message body from the editor; a frame that could not be read.
  void ricevi(std::string_view corpo);
  void cornice_guasta(const std::string& perche);

  // Changes wait to be checked; check them now and publish what the checks say.
  [[nodiscard]] bool in_attesa() const { return !da_analizzare_.empty(); }
  void analizza();

  // The exit status, once the editor said `exit`.
  [[nodiscard]] std::optional<int> uscita() const { return uscita_; }

 private:
  using json = nlohmann::json;

  void richiesta(const json& id, const std::string& metodo, const json& parametri);
  void notifica(const std::string& metodo, const json& parametri);
  void invia(const json& messaggio);
  void rispondi(const json& id, json risultato);
  void errore(const json& id, int codice, const std::string& messaggio);
  json inizializza(const json& parametri);

  // The description a request names, with what waits checked first; nothing when the server
  // does not know it.
  Documento* documento(const json& parametri);
  void cambia(const json& parametri);
  void pubblica(const Documento& d);

  // Places and diagnostics in the editor's terms.
  json intervallo(const Luogo& l, const TestoEditor& t) const;
  json in_lsp(const Diagnostica& g, const Documento& d) const;
  std::string uri_del_nome(const std::string& nome) const;
  std::vector<Diagnostica> controlli(const Documento& d, std::map<std::pair<std::string, std::string>,
                                                                   std::vector<Diagnostica>>& fatti) const;

  // What the editor asks (risposte.cpp).
  json hover(const json& parametri);
  json completamento(const json& parametri);
  json azioni(const json& parametri);
  json simboli(const json& parametri);
  json pieghe(const json& parametri);
  const Lettura& lettura(const Documento& d);

  std::ostream& out_;
  std::ostream& log_;
  const RiferimentoLsp& riferimento_;
  Spazio spazio_;
  Codifica codifica_ = Codifica::utf16;
  bool inizializzato_ = false;
  bool chiuso_ = false;  // `shutdown` came
  std::optional<int> uscita_;
  bool snippet_ = false;    // the editor takes completion snippets
  bool gerarchia_ = false;  // the editor takes the outline as a tree
  std::set<std::string> da_analizzare_;
  std::map<std::string, std::vector<Diagnostica>> diagnostiche_;  // by address, as last published
  std::map<std::string, std::unique_ptr<Lettura>> letture_;        // by address, until the next check
};

}  // namespace scenario
