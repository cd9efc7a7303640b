// The server's loop on the editor's pipe: read what comes, hand each message to the server,
// and check what waits once the editor has been quiet for `attesa_analisi` (or, under a
// stream of messages that never pauses, once a change has waited `attesa_massima`). The pipe
// itself is read through `Ingresso`, the room's one use of the system.
#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>

#include "lsp/ingresso.h"
#include "lsp/lsp.h"
#include "lsp/messaggi.h"
#include "lsp/server.h"

namespace scenario {

int esegui_lsp(int ingresso, std::ostream& out, std::ostream& log, const RiferimentoLsp& riferimento) {
  using orologio = std::chrono::steady_clock;
  Server server(out, log, riferimento);
  LettoreMessaggi lettore;
  Ingresso pipe(ingresso);
  std::string arrivati;
  std::optional<orologio::time_point> prima_attesa;  // when the oldest waiting change came
  for (;;) {
    std::optional<std::chrono::milliseconds> attesa;
    if (!server.in_attesa()) prima_attesa.reset();  // checked meanwhile, for a request
    if (server.in_attesa()) {
      if (!prima_attesa) prima_attesa = orologio::now();
      const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(*prima_attesa + attesa_massima - orologio::now());
      attesa = std::clamp(resta, std::chrono::milliseconds{0}, attesa_analisi);
    }
    arrivati.clear();
    switch (pipe.leggi(attesa, arrivati)) {
      case Ingresso::Esito::guasto:
        log << "percorso lsp: cannot wait for the editor's messages\n";
        return 1;
      case Ingresso::Esito::chiuso:
        log << "percorso lsp: the editor closed the connection without `exit`\n";
        return 1;
      case Ingresso::Esito::tempo:
        server.analizza();  // the editor has been quiet long enough, or a change waited too long
        continue;
      case Ingresso::Esito::dati:
        break;
    }
    lettore.aggiungi(arrivati);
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
