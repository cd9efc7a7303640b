// The editor's pipe on POSIX: poll for the time limit, then read what is there.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "lsp/ingresso.h"

namespace scenario {

// `blocco` is a 64 KiB buffer kept between calls; one call takes at most that many bytes.
struct Ingresso::Stato {
  int descrittore;
  std::string blocco = std::string(std::size_t{1} << 16, '\0');
};

Ingresso::Ingresso(int descrittore) : stato_(std::make_shared<Stato>(Stato{descrittore})) {}
Ingresso::~Ingresso() = default;

Ingresso::Esito Ingresso::leggi(std::optional<std::chrono::milliseconds> attesa, std::string& dati) {
  for (;;) {
    // With no limit given, -1 makes `poll` wait without end.
    const int timeout = attesa ? static_cast<int>(attesa->count()) : -1;
    pollfd p{stato_->descrittore, POLLIN, 0};
    // A zero limit skips `poll` and reports `tempo` at once, even when bytes are waiting.
    const int pronti = timeout == 0 ? 0 : ::poll(&p, 1, timeout);
    if (pronti < 0) {
      // An interrupted `poll` is retried with the whole limit again.
      if (errno == EINTR) continue;
      return Esito::guasto;
    }
    if (pronti == 0) return Esito::tempo;
    const ssize_t n = ::read(stato_->descrittore, stato_->blocco.data(), stato_->blocco.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // A read of 0 bytes, and any failure other than EINTR or EAGAIN, is reported as `chiuso`.
    if (n <= 0) return Esito::chiuso;
    // Appends, so what `dati` already held is kept.
    dati.append(stato_->blocco.data(), static_cast<std::size_t>(n));
    return Esito::dati;
  }
}

}  // namespace scenario
