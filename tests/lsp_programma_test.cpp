// `percorso lsp` as the editor starts it: a whole session on its standard input.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "aiuti_posix.h"
#include "lsp/messaggi.h"

namespace scenario {
namespace {

using json = nlohmann::json;

class LspProgramma : public ::testing::Test {
 protected:
  prova::CartellaTemporanea dir;
};

// The program itself: the exit status of a session, and nothing on its output but messages.
TEST_F(LspProgramma, ThePercorsoLspProgramEndsWithTheStatusTheProtocolGives) {
  auto sessione = [&](const std::vector<json>& messaggi) {
    std::string ingresso = "Content-Length: 3\r\n\r\n{x}";  // a broken one first
    for (const json& m : messaggi) ingresso += incornicia(m);
    prova::scrivi_file(dir / "ingresso", ingresso);
    return prova::esegui("sh -c '" + std::string(PERCORSO_EXE) + " lsp < ingresso'", dir());
  };
  const json inizio = {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}};
  const json fine = {{"jsonrpc", "2.0"}, {"method", "exit"}};
  const auto pulita = sessione({inizio, {{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}}, fine});
  EXPECT_EQ(pulita.stato, 0) << pulita.err;
  LettoreMessaggi l;
  l.aggiungi(pulita.out);
  std::vector<json> risposte;
  while (auto p = l.prossimo()) risposte.push_back(json::parse(p->corpo));
  ASSERT_EQ(risposte.size(), 3u) << pulita.out;
  EXPECT_EQ(risposte[0]["error"]["code"], -32700);
  EXPECT_EQ(risposte[1]["result"]["serverInfo"]["name"], "percorso");
  EXPECT_EQ(sessione({inizio, fine}).stato, 1);
  EXPECT_EQ(sessione({inizio}).stato, 1);  // the input ends without exit
}

}  // namespace
}  // namespace scenario
