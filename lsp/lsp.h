// `percorso lsp`: the checks, the reference and the fixes inside an author's editor, as a
// language server (the Language Server Protocol 3.17: JSON-RPC 2.0 with `Content-Length`
// framing, on standard input and output). A thin protocol layer over the same checks as
// `percorso check` (`controlla`): the editor's Unicode text becomes the Windows-1252 bytes the
// readers read, the checks run on the pair of descriptions, and their places come back as
// positions in the encoding negotiated with the editor. Hover and completion read the table of
// row kinds; the quick fixes are the edits the diagnostics carry.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace scenario {

// What the server shows of the error reference, which its caller holds: the one-line summary
// of a diagnostic id (nothing for a key the reference lacks), and the address of the
// reference's entry for an id, where the editor opens it (empty: none is given).
struct RiferimentoLsp {
  std::function<std::optional<std::string>(std::string_view id)> sommario;
  std::function<std::string(std::string_view id)> indirizzo;
};

// Runs the server on the file descriptor `ingresso` (messages in) and `out` (messages out)
// until the editor says `exit`, or its input ends. `log` takes the server's own words. Returns
// the exit status: 0 after `shutdown` then `exit`, 1 otherwise.
int esegui_lsp(int ingresso, std::ostream& out, std::ostream& log, const RiferimentoLsp& riferimento);

}  // namespace scenario
