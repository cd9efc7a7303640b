// The wire: JSON-RPC messages framed by a `Content-Length` header, cut out of the bytes the
// editor sends and framed for the answers. Bounded: a header or a body past its limit is
// dropped as it arrives, never held.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace scenario {

// The largest message body read: a description the checks read (32 MiB of Windows-1252) as
// JSON text, three bytes a character at worst, with room for the escapes.
inline constexpr std::size_t massimo_corpo = std::size_t{128} << 20;
// The largest header block: a few short lines.
inline constexpr std::size_t massimo_intestazione = 8192;

class LettoreMessaggi {
 public:
  // A message cut out of the stream: its body, or why a frame could not be read (the bytes
  // of that frame are dropped and the reading goes on after it).
  struct Pezzo {
    std::string corpo;
    std::string guasto;
  };

  void aggiungi(std::string_view byte);
  [[nodiscard]] std::optional<Pezzo> prossimo();

 private:
  void compatta();

  std::string buffer_;
  std::size_t letto_ = 0;       // bytes of buffer_ already taken
  std::size_t da_scartare_ = 0;  // bytes still to drop of a body too large to hold
};

// A message as it goes on the wire: its header, then its JSON text.
[[nodiscard]] std::string incornicia(const nlohmann::json& messaggio);

}  // namespace scenario
