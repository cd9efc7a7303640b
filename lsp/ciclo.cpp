// The server's loop on the editor's pipe: read what comes, hand each message to the server,
// and check what waits once the editor has been quiet for `attesa_analisi` (or, under a
// stream of messages that never pauses, once a change has waited `attesa_massima`). The only
// part of the room that speaks to the system.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <ostream>

#include "lsp/lsp.h"
#include "lsp/messaggi.h"
#include "lsp/server.h"

namespace scenario {

int esegui_lsp(int ingresso, std::ostream& out, std::ostream& log, const RiferimentoLsp& riferimento) {
  using orologio = std::chrono::steady_clock;
  Server server(out, log, riferimento);
  LettoreMessaggi lettore;
  std::string blocco(std::size_t{1} << 16, '\0');
  std::optional<orologio::time_point> prima_attesa;  // when the oldest waiting change came
  for (;;) {
    int timeout = -1;
    if (!server.in_attesa()) prima_attesa.reset();  // checked meanwhile, for a request
    if (server.in_attesa()) {
      if (!prima_attesa) prima_attesa = orologio::now();
      const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(*prima_attesa + attesa_massima - orologio::now());
      timeout = static_cast<int>(std::clamp(resta, std::chrono::milliseconds{0}, attesa_analisi).count());
    }
    pollfd attesa{ingresso, POLLIN, 0};
    const int pronti = timeout == 0 ? 0 : ::poll(&attesa, 1, timeout);
    if (pronti < 0) {
      if (errno == EINTR) continue;
      log << "percorso lsp: cannot wait for the editor's messages\n";
      return 1;
    }
    if (pronti == 0) {
      server.analizza();  // the editor has been quiet long enough, or a change waited too long
      continue;
    }
    const ssize_t n = ::read(ingresso, blocco.data(), blocco.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      log << "percorso lsp: the editor closed the connection without `exit`\n";
      return 1;
    }
    lettore.aggiungi(std::string_view(blocco.data(), static_cast<std::size_t>(n)));
    while (auto pezzo = lettore.prossimo()) {
      if (!pezzo->guasto.empty()) {
        server.cornice_guasta(pezzo->guasto);
      } else {
        server.ricevi(pezzo->corpo);
      }
      if (const auto fine = server.uscita()) return *fine;
    }
  }
}

}  // namespace scenario
