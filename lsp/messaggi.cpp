/*
 * Cuts `Content-Length`-framed bodies out of a growing byte buffer, and frames outgoing JSON the
 * same way. `aggiungi` appends what arrives, after swallowing whatever is still owed of an
 * oversized body. `prossimo` looks for the blank line that ends a header block and reads the
 * length with `lunghezza`. It then returns either a whole body or the reason the frame was
 * skipped, and moves `letto_` past what it consumed. `compatta` runs at the start of each
 * `prossimo` and reclaims consumed bytes. One `aggiungi` may bring several frames, and each is
 * taken by its own call to `prossimo`.
 */
#include "lsp/messaggi.h"

#include <algorithm>
#include <charconv>

namespace scenario {
namespace {

// Its four bytes also set how many trailing bytes `prossimo` keeps when a header overruns its
// limit.
constexpr std::string_view fine_intestazione = "\r\n\r\n";

// Folds only ASCII `A`–`Z`, so `content-length` and `CONTENT-LENGTH` both match; every other byte
// must be equal as it stands.
bool uguali_senza_maiuscole(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto minuscola = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return minuscola(x) == minuscola(y);
         });
}

// Only spaces and tabs are trimmed, because CR and LF are already gone once the block is split on
// CRLF.
std::string_view senza_spazi(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

// The body length a header block gives; nothing when it gives none that can be read.
std::optional<std::size_t> lunghezza(std::string_view intestazione) {
  // A later `Content-Length` line overwrites an earlier one; a block with none returns nothing.
  std::optional<std::size_t> trovata;
  while (!intestazione.empty()) {
    const std::size_t fine = intestazione.find("\r\n");
    const std::string_view riga = intestazione.substr(0, fine);
    // A last line with no CRLF is taken whole, which empties the view and ends the loop.
    intestazione.remove_prefix(fine == std::string_view::npos ? intestazione.size() : fine + 2);
    const std::size_t due_punti = riga.find(':');
    // A single line without a colon makes the whole block unreadable, even if a good length was
    // already found.
    if (due_punti == std::string_view::npos) return std::nullopt;
    // Other headers, such as a content type, are passed over unread.
    if (!uguali_senza_maiuscole(senza_spazi(riga.substr(0, due_punti)), "Content-Length")) continue;
    const std::string_view valore = senza_spazi(riga.substr(due_punti + 1));
    std::size_t n = 0;
    const auto [p, errore] = std::from_chars(valore.data(), valore.data() + valore.size(), n);
    // Rejects an empty value, trailing text such as `12a`, signs (unsigned `from_chars` takes no
    // `-` or `+`) and values past `size_t`.
    if (errore != std::errc() || p != valore.data() + valore.size() || valore.empty()) return std::nullopt;
    trovata = n;
  }
  return trovata;
}

}  // namespace

void LettoreMessaggi::aggiungi(std::string_view byte) {
  if (da_scartare_ > 0) {
    // Example: 10 bytes still owed and a chunk of 25 bytes: 10 are dropped, 15 are kept, and
    // nothing more is owed.
    const std::size_t via = std::min(da_scartare_, byte.size());
    da_scartare_ -= via;
    byte.remove_prefix(via);
  }
  buffer_.append(byte);
}

void LettoreMessaggi::compatta() {
  // Everything taken: clearing costs nothing and keeps the buffer from growing.
  if (letto_ == buffer_.size()) {
    buffer_.clear();
    letto_ = 0;
  } else if (letto_ > (std::size_t{1} << 16) && letto_ > buffer_.size() / 2) {
    buffer_.erase(0, letto_);
    letto_ = 0;
  }
}

std::optional<LettoreMessaggi::Pezzo> LettoreMessaggi::prossimo() {
  compatta();
  const std::string_view resto = std::string_view(buffer_).substr(letto_);
  const std::size_t fine = resto.find(fine_intestazione);
  if (fine == std::string_view::npos) {
    // A partial header within its limit may still be completed by later bytes, so nothing is taken
    // yet.
    if (resto.size() <= massimo_intestazione) return std::nullopt;
    // No header ends within its limit: what came is dropped, but for the bytes that may start
    // the end of a header.
    letto_ = buffer_.size() - (fine_intestazione.size() - 1);
    return Pezzo{{}, "a header block longer than " + std::to_string(massimo_intestazione) + " bytes"};
  }
  if (fine > massimo_intestazione) {
    // Only the header block and its blank line are skipped here.
    letto_ += fine + fine_intestazione.size();
    return Pezzo{{}, "a header block longer than " + std::to_string(massimo_intestazione) + " bytes"};
  }
  // Only the block's own bytes are parsed; the body is not looked at yet.
  const std::optional<std::size_t> n = lunghezza(resto.substr(0, fine));
  if (!n) {
    letto_ += fine + fine_intestazione.size();
    return Pezzo{{}, "a header block without a Content-Length that can be read"};
  }
  const std::size_t inizio = fine + fine_intestazione.size();
  // Example: a 200 MiB body with 1 MiB already buffered: that 1 MiB is taken now, and
  // `da_scartare_` becomes 199 MiB for `aggiungi` to drop as it arrives.
  if (*n > massimo_corpo) {
    // Too large to hold: dropped as it comes.
    const std::size_t qui = std::min(*n, resto.size() - inizio);
    da_scartare_ = *n - qui;
    letto_ += inizio + qui;
    return Pezzo{{}, "a message of " + std::to_string(*n) + " bytes, more than the " +
                         std::to_string(massimo_corpo >> 20) + " MiB read"};
  }
  // The body is not all here: `letto_` stays put, so the next call parses the same header again.
  if (resto.size() - inizio < *n) return std::nullopt;
  Pezzo p{std::string(resto.substr(inizio, *n)), {}};
  letto_ += inizio + *n;
  return p;
}

std::string incornicia(const nlohmann::json& messaggio) {
  // Text that is not UTF-8 (a file name on a disk that holds such bytes) becomes U+FFFD rather
  // than stopping the answer.
  const std::string testo = messaggio.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The length is the byte size of the UTF-8 text, which is what the header counts.
  return "Content-Length: " + std::to_string(testo.size()) + "\r\n\r\n" + testo;
}

}  // namespace scenario
