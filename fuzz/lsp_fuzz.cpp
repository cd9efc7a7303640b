// Fuzz target: `percorso lsp`'s message loop. The input is the byte stream an editor sends:
// cut into frames, each body handed to the server, what waits checked after each message as
// if the editor then went quiet. Every message out must be a frame whose body is JSON-RPC: an
// answer with an id, or a notification with a method. Nothing may crash, and what the server
// writes stays in proportion to what it is sent.
#include <cstdlib>
#include <sstream>

#include "lsp/messaggi.h"
#include "lsp/server.h"

namespace {

// The server's output read back: frames of JSON-RPC objects, one after another to its end.
void controlla_uscita(const std::string& uscita) {
  scenario::LettoreMessaggi l;
  l.aggiungi(uscita);
  std::size_t fine = 0;
  while (auto p = l.prossimo()) {
    if (!p->guasto.empty()) std::abort();
    const nlohmann::json m = nlohmann::json::parse(p->corpo, nullptr, false);
    if (!m.is_object() || m.value("jsonrpc", "") != "2.0" || (!m.contains("id") && !m.contains("method"))) std::abort();
    fine = uscita.find("\r\n\r\n", fine) + 4 + p->corpo.size();
  }
  if (fine != uscita.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  std::ostringstream out, log;
  const scenario::RiferimentoLsp riferimento{[](std::string_view id) { return std::optional<std::string>(std::string(id)); },
                                             [](std::string_view id) { return "file:///errors.md#" + std::string(id); }};
  scenario::Server server(out, log, riferimento);
  scenario::LettoreMessaggi lettore;
  lettore.aggiungi(std::string_view(reinterpret_cast<const char*>(dati), n));
  while (auto pezzo = lettore.prossimo()) {
    if (pezzo->guasto.empty()) {
      server.ricevi(pezzo->corpo);
    } else {
      server.cornice_guasta(pezzo->guasto);
    }
    if (server.in_attesa()) server.analizza();
    if (server.uscita()) break;
  }
  const std::string uscita = out.str();
  controlla_uscita(uscita);
  return 0;
}
