// `percorso lsp`: the wire, the editor's text and its positions, and scripted sessions
// (requests and notifications in, messages out) that hold the server to what `percorso check`
// says of the same files.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "aiuti.h"
#include "diagnostics/diagnostics.h"
#include "documents/documents.h"
#include "files/files.h"
#include "lsp/messaggi.h"
#include "lsp/server.h"
#include "lsp/spazio.h"
#include "lsp/testo_editor.h"
#include "text/text.h"

namespace scenario {
namespace {

using json = nlohmann::json;

// --- the wire ---------------------------------------------------------------------------------------

std::vector<LettoreMessaggi::Pezzo> tutti(LettoreMessaggi& l) {
  // Drains the reader: each prossimo call yields one ready piece, a body or a fault, until only an
  // incomplete frame is left, which stays buffered for the next aggiungi.
  std::vector<LettoreMessaggi::Pezzo> v;
  while (auto p = l.prossimo()) v.push_back(std::move(*p));
  return v;
}

// Both frames are fed in two halves split at every byte offset, so the reader must give the same
// two bodies whether the cut falls in a header, in the blank line or inside a body.
TEST(LspMessaggi, FramesAreCutWhereverTheBytesBreak) {
  // The second frame is written by hand with a lowercase header name and an extra Content-Type
  // line; its body `{"b":2}` is exactly the 7 bytes it declares.
  const std::string due = incornicia(json{{"a", 1}}) + "content-length: 7\r\nContent-Type: x\r\n\r\n{\"b\":2}";
  // taglio runs from 0 to due.size() inclusive, so the cases where the first or the second half is
  // empty are tried too.
  for (std::size_t taglio = 0; taglio <= due.size(); ++taglio) {
    LettoreMessaggi l;
    l.aggiungi(std::string_view(due).substr(0, taglio));
    // Pieces completed by the first half are taken before the rest arrives; together with those of
    // the second half they must make exactly the two frames.
    auto v = tutti(l);
    l.aggiungi(std::string_view(due).substr(taglio));
    for (auto& p : tutti(l)) v.push_back(std::move(p));
    ASSERT_EQ(v.size(), 2u) << taglio;
    EXPECT_EQ(v[0].corpo, "{\"a\":1}");
    EXPECT_EQ(v[1].corpo, "{\"b\":2}");
  }
}

TEST(LspMessaggi, ABrokenFrameIsSaidAndTheNextOneIsRead) {
  const std::string buono = incornicia(json{{"ok", true}});
  // Each case is a header block with no usable length, or one too long, followed by a good frame;
  // the reader must report the fault and still read the good frame after it.
  const struct {
    std::string cornice;
    std::string guasto;
  } casi[] = {
      {"Content-Length: x\r\n\r\n", "without a Content-Length"},
      {"Content-Type: y\r\n\r\n", "without a Content-Length"},
      {"garbage\r\n\r\n", "without a Content-Length"},
      {std::string(massimo_intestazione + 10, 'h') + "\r\n\r\n", "longer than"},
  };
  // A fresh reader per case, so no case's leftover bytes reach the next.
  for (const auto& c : casi) {
    LettoreMessaggi l;
    l.aggiungi(c.cornice);
    l.aggiungi(buono);
    const auto v = tutti(l);
    // At least two pieces: the first carries the fault, matched by a fragment of its text, and the
    // last the good body; the count in between is not fixed here.
    ASSERT_GE(v.size(), 2u) << c.cornice.substr(0, 40);
    EXPECT_NE(v.front().guasto.find(c.guasto), std::string::npos) << v.front().guasto;
    EXPECT_EQ(v.back().corpo, "{\"ok\":true}") << c.cornice.substr(0, 40);
  }
  // The body of a message too large to hold is dropped as it comes, never kept.
  LettoreMessaggi l;
  // A declared length 10 bytes over massimo_corpo is reported as soon as the header ends, before
  // any body byte has come.
  l.aggiungi("Content-Length: " + std::to_string(massimo_corpo + 10) + "\r\n\r\n");
  ASSERT_EQ(tutti(l).size(), 1u);
  // The body then arrives in eight chunks plus 10 more bytes with the good frame glued straight
  // after them, so the good frame starts inside the same call as the last skipped bytes.
  for (std::size_t i = 0; i < 8; ++i) l.aggiungi(std::string(massimo_corpo / 8, 'x'));
  l.aggiungi(std::string(10, 'x') + buono);
  const auto v = tutti(l);
  // Nothing is given for the dropped body: the single piece is the good frame.
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].corpo, "{\"ok\":true}");
}

// --- the editor's text --------------------------------------------------------------------------------

// Editors spell a file as file:///home/... or file:///C:/... (the drive's colon escaped or not,
// any letter escaped): each comes back as the file, and the file as an address comes back to it.
TEST(LspIndirizzi, AFilesAddressComesBackToTheFileOnEitherSystem) {
  // Round trips through uri_di and file_di, with a name holding a non-ASCII letter and a space
  // (da_utf8 builds it from UTF-8 bytes) and a folder name with a space, all of which need
  // escaping in an address.
  const std::filesystem::path cartella = std::filesystem::temp_directory_path();
  for (const std::filesystem::path& p : {cartella / da_utf8("Citt\xC3\xA0 nuova_linea.txt"), cartella / "a b" / "T_1-.txt"}) {
    EXPECT_EQ(file_di(uri_di(p)), p) << uri_di(p);
  }
  // The localhost host form is accepted and %20 decodes to a space.
  EXPECT_EQ(file_di("file://localhost/tmp/x%20y_linea.txt"), std::filesystem::path("/tmp/x y_linea.txt"));
  // A scheme other than file gives no file.
  EXPECT_EQ(file_di("http://x/y"), std::nullopt);
  // A drive is a drive only where paths have drives.
  const bool unita = std::filesystem::path("C:/").has_root_name();
  // With drives, the escaped %3A becomes a colon and the leading slash goes; without drives, the
  // same text stays a folder under the root. The letter's case is kept either way.
  EXPECT_EQ(file_di("file:///c%3A/Users/x.txt"), std::filesystem::path(unita ? "c:/Users/x.txt" : "/c:/Users/x.txt"));
  EXPECT_EQ(file_di("file:///C:/Users/x.txt"), std::filesystem::path(unita ? "C:/Users/x.txt" : "/C:/Users/x.txt"));
}

TEST(LspTesto, ColumnsCrossBetweenBytesAndTheNegotiatedUnits) {
  // "Città" then a character outside the code page and outside the 16-bit plane, on the second
  // of three lines with three kinds of line end.
  const TestoEditor t("a\r\nCitt\u00e0,\U0001F682,x\rz\n");
  // Three line ends (CRLF, CR, LF) give four lines, the last one empty after the final LF; riga
  // returns a line without its end.
  ASSERT_EQ(t.righe(), 4u);
  EXPECT_EQ(t.riga(1), "Citt\u00e0,\U0001F682,x");
  // Byte column 8 is the `x` (C i t t à , 🚂 , x): after the 🚂, UTF-16 counts 2 units, UTF-8 4.
  EXPECT_EQ(t.posizione(2, 9, Codifica::utf16).colonna, 9);
  // In UTF-8 à takes 2 units and the 🚂 4: 4 + 2 + 1 + 4 + 1 = 12.
  EXPECT_EQ(t.posizione(2, 9, Codifica::utf8).colonna, 12);
  // Byte 5 is à itself, with 4 units before it; byte 6, the comma, comes after à's 2 units, at 6.
  EXPECT_EQ(t.posizione(2, 5, Codifica::utf8).colonna, 4);
  EXPECT_EQ(t.posizione(2, 6, Codifica::utf8).colonna, 6);
  // luogo goes back: a 0-based line and a column in units give the 1-based byte column, 9 for x
  // from either encoding.
  EXPECT_EQ(t.luogo({1, 9}, Codifica::utf16).colonna, 9);
  EXPECT_EQ(t.luogo({1, 12}, Codifica::utf8).colonna, 9);
  // A column past the end clamps to the line's length, 10 UTF-16 units here.
  EXPECT_EQ(t.posizione(2, 99, Codifica::utf16).colonna, 10);  // past the end: the line's end
  EXPECT_EQ(t.posizione(3, 1, Codifica::utf16).riga, 2);

  std::vector<FuoriCodice> fuori;
  // in_cp1252 maps à to its byte 0xE0 and writes ? for a character it cannot hold, keeping each
  // line end as it was.
  EXPECT_EQ(t.in_cp1252(fuori, 10), "a\r\nCitt\xE0,?,x\rz\n");
  ASSERT_EQ(fuori.size(), 1u);
  // Each such character is recorded with its 1-based line, its 1-based byte column (7, where the ?
  // stands) and the character itself.
  EXPECT_EQ(fuori[0].linea, 2);
  EXPECT_EQ(fuori[0].colonna, 7);
  EXPECT_EQ(fuori[0].carattere, U'\U0001F682');
  // The euro sign and the code page's other letters above 0x7F have their byte.
  EXPECT_EQ(byte_cp1252(U'\u20AC'), 0x80);
  EXPECT_EQ(byte_cp1252(U'\u0151'), std::nullopt);
}

TEST(LspTesto, EditsReplaceTheRangeInEitherEncoding) {
  TestoEditor t("pendenza, 100, 2\r\n\U0001F682x, 1\r\n");
  t.sostituisci({1, 2}, {1, 3}, "stazione", Codifica::utf16);  // after the 🚂: two UTF-16 units
  EXPECT_EQ(t.riga(1), "\U0001F682stazione, 1");
  // In UTF-8 the 🚂 is 4 bytes, so 0..4 removes exactly it.
  t.sostituisci({1, 0}, {1, 4}, "", Codifica::utf8);
  EXPECT_EQ(t.riga(1), "stazione, 1");
  // `pendenza, ` is 10 columns, so 0:10 to 1:0 removes `100, 2` and the CRLF, joining the lines;
  // the empty last line keeps the count at 2.
  t.sostituisci({0, 10}, {1, 0}, "", Codifica::utf16);  // across a line end
  EXPECT_EQ(t.righe(), 2u);
  EXPECT_EQ(t.riga(0), "pendenza, stazione, 1");
}

// --- sessions ---------------------------------------------------------------------------------------

const std::string linea_buona =
    "[generale]\r\nlunghezza percorso, 20000\r\n[pendenze]\r\npendenza, 0, 0\r\n[fine]\r\n";
// Two stations, Borgo at 1000 m and Città at 5000 m, inside the 20000 m route of linea_buona;
// tests cut its last 8 characters, the closing `[fine]\r\n`, to append rows.
const std::string treno_buono =
    "[generale]\r\nvelocita, 0, 100\r\naderenza, 0, 80\r\n[stazioni]\r\n"
    "stazione, 1000, 12, 400, 0,0,0, 0,0,0, 0,0,0, 0, 0,0,0, Borgo\r\n"
    "stazione, 5000, 12, 400, 0,0,0, 0,0,0, 0,0,0, 0, 0,0,0, Città\r\n[fine]\r\n";

// A scripted editor: sends messages to a server in this process and reads what comes back.
class Sessione {
 public:
  // Runs the handshake the server needs before other requests: initialize with the given client
  // capabilities, then initialized. The reference callbacks produce text the tests find again, in
  // hover summaries and in a diagnostic's codeDescription href.
  explicit Sessione(json capacita = json::object()) {
    riferimento_.sommario = [](std::string_view id) -> std::optional<std::string> {
      return "summary of " + std::string(id);
    };
    riferimento_.indirizzo = [](std::string_view id) { return "file:///doc/errors.md#" + std::string(id); };
    server_ = std::make_unique<Server>(out_, log_, riferimento_);
    const json r = richiesta("initialize", {{"capabilities", std::move(capacita)}});
    // The encoding the server chose is kept so tests can check the negotiation; with no encodings
    // offered it is utf-16.
    codifica = r["result"]["capabilities"]["positionEncoding"];
    notifica("initialized", json::object());
  }

  // A notification carries no id, so no answer is awaited.
  void notifica(const std::string& metodo, json p) {
    server_->ricevi(json{{"jsonrpc", "2.0"}, {"method", metodo}, {"params", std::move(p)}}.dump());
  }
  // The answer to a request.
  json richiesta(const std::string& metodo, json p) {
    // Ids count up from 1 in each session. The answer is the message with the same id among those
    // read now; anything else read with it, such as publications, is dropped, and null comes back
    // if no answer came.
    const int id = ++ultimo_;
    server_->ricevi(json{{"jsonrpc", "2.0"}, {"id", id}, {"method", metodo}, {"params", std::move(p)}}.dump());
    for (json& m : messaggi()) {
      if (m.contains("id") && m["id"] == id) return m;
    }
    return nullptr;
  }
  // Passes the body untouched, for input that is not a well-formed request.
  void crudo(std::string_view corpo) { server_->ricevi(corpo); }
  // Every message out since the last call, as JSON.
  std::vector<json> messaggi() {
    // The server writes framed bytes into out_; they move into the reader and out_ is emptied so
    // no byte is read twice, while an incomplete frame waits in lettore_.
    lettore_.aggiungi(out_.str());
    out_.str({});
    while (auto p = lettore_.prossimo()) arrivati_.push_back(json::parse(p->corpo));
    // Leaves arrivati_ empty, so each message is returned once.
    return std::exchange(arrivati_, {});
  }
  // Every open uses version 1; the language id is empty unless given.
  void apri(const std::filesystem::path& file, const std::string& testo, const std::string& lingua = "") {
    notifica("textDocument/didOpen",
             {{"textDocument", {{"uri", uri(file)}, {"languageId", lingua}, {"version", 1}, {"text", testo}}}});
  }
  // The diagnostics published for each address once the waiting checks ran, the last of each.
  std::map<std::string, json> diagnostiche() {
    // Checks wait until analizza runs them; a later publication for an address overwrites the
    // earlier one in the map.
    server_->analizza();
    std::map<std::string, json> d;
    for (json& m : messaggi()) {
      if (m.value("method", "") == "textDocument/publishDiagnostics") d[m["params"]["uri"]] = m["params"]["diagnostics"];
    }
    return d;
  }
  static std::string uri(const std::filesystem::path& p) { return uri_di(p); }
  static json doc(const std::filesystem::path& p) { return {{"textDocument", {{"uri", uri(p)}}}}; }
  static json punto(std::int64_t riga, std::int64_t colonna) { return {{"line", riga}, {"character", colonna}}; }

  Server& server() { return *server_; }
  std::string codifica;
  std::ostringstream log_;

 private:
  std::ostringstream out_;
  RiferimentoLsp riferimento_;
  // Declared after out_ and riferimento_, which it is built from, so it is built after them and
  // destroyed before them.
  std::unique_ptr<Server> server_;
  LettoreMessaggi lettore_;
  std::vector<json> arrivati_;
  int ultimo_ = 0;
};

// The diagnostics as `percorso check` gives them, for one file, in the protocol's terms that do
// not depend on the editor: line, id and words.
std::vector<std::tuple<int, std::string, std::string>> di_check(const std::vector<Diagnostica>& v, const std::string& file) {
  std::vector<std::tuple<int, std::string, std::string>> r;
  for (const Diagnostica& g : v) {
    if (g.luogo.file == file) r.emplace_back(std::max(g.luogo.linea - 1, 0), std::string(nome_id(g.id)), utf8_da_cp1252(g.messaggio));
  }
  return r;
}
// The same triple from published diagnostics: start line, code and message.
std::vector<std::tuple<int, std::string, std::string>> di_lsp(const json& v) {
  std::vector<std::tuple<int, std::string, std::string>> r;
  for (const json& g : v) r.emplace_back(g["range"]["start"]["line"].get<int>(), g["code"], g["message"]);
  return r;
}

class Lsp : public ::testing::Test {
 protected:
  // The train file is paired with this line file by name: the missing-line message quotes
  // `Mia_linea.txt` for it.
  std::filesystem::path linea() const { return dir / "Mia_linea.txt"; }
  std::filesystem::path treno() const { return dir / "Mia_Uno-.txt"; }
  prova::CartellaTemporanea dir;
};

TEST_F(Lsp, TheExportedPairGetsWhatCheckSaysOfItWordForWord) {
  const std::string l = testo_righe(righe_linea()), t = testo_righe(righe_treno());
  prova::scrivi_file(dir / "Valdora_linea.txt", l);
  prova::scrivi_file(dir / "Valdora_Tarvo-.txt", t);
  const Descrizioni d{leggi_descrizione(dir / "Valdora_linea.txt", false), leggi_descrizione(dir / "Valdora_Tarvo-.txt", false)};
  const auto attese = controlla(d, {"Valdora", "Tarvo", 1});
  // Keeps the comparisons below from passing on two empty lists.
  ASSERT_FALSE(attese.empty());

  Sessione s;
  EXPECT_EQ(s.codifica, "utf-16");
  // The line description open, the train description on disk only; then both open.
  s.apri(dir / "Valdora_linea.txt", utf8_da_cp1252_intero(l));
  auto pubblicate = s.diagnostiche();
  EXPECT_EQ(di_lsp(pubblicate[Sessione::uri(dir / "Valdora_linea.txt")]), di_check(attese, d.linea.nome));
  s.apri(dir / "Valdora_Tarvo-.txt", utf8_da_cp1252_intero(t));
  pubblicate = s.diagnostiche();
  EXPECT_EQ(di_lsp(pubblicate[Sessione::uri(dir / "Valdora_Tarvo-.txt")]), di_check(attese, d.treno.nome));

  // The decimal comma of `pendenza,  1250,   -4,5` at its field, with its id, reference and note.
  const json& g = pubblicate[Sessione::uri(dir / "Valdora_linea.txt")][0];
  EXPECT_EQ(g["code"], "decimal-comma");
  // Severity 2 is the protocol's Warning; the href comes from riferimento_.indirizzo.
  EXPECT_EQ(g["severity"], 2);
  EXPECT_EQ(g["codeDescription"]["href"], "file:///doc/errors.md#decimal-comma");
  EXPECT_EQ(g["range"], json::parse(R"({"start": {"line": 114, "character": 19}, "end": {"line": 114, "character": 21}})"));
  EXPECT_EQ(g["relatedInformation"][0]["message"], "this field is passed over");
  // The note of the other warning stands in the train description.
  const json& altra = pubblicate[Sessione::uri(dir / "Valdora_linea.txt")][1];
  // A related location may point into the other file of the pair.
  EXPECT_EQ(altra["relatedInformation"][0]["location"]["uri"], Sessione::uri(dir / "Valdora_Tarvo-.txt"));
}

TEST_F(Lsp, AnEditToTheLineRefreshesItsTrainsAndBurstsAreCheckedOnce) {
  prova::scrivi_file(linea(), linea_buona);
  Sessione s;
  s.apri(linea(), linea_buona);
  // fino drops the closing `[fine]\r\n` (8 characters) so a third station at 12000 m can go before
  // a new one.
  const std::string fino = treno_buono.substr(0, treno_buono.size() - 8);
  s.apri(treno(), fino + "stazione, 12000, 12, 400, 0,0,0, 0,0,0, 0,0,0, 0, 0,0,0, Fine\r\n[fine]\r\n");
  auto d = s.diagnostiche();
  // One publication per open description; the train's is empty while the route is 20000 m.
  EXPECT_EQ(d.size(), 2u);
  EXPECT_TRUE(d[Sessione::uri(treno())].empty()) << d[Sessione::uri(treno())];
  // Four keystrokes that make the line 2000 m long: checked once, and the open train
  // description hears that its last station lies beyond the route.
  const std::pair<int, const char*> tasti[] = {{25, "2"}, {21, "0"}, {22, "0"}, {23, "0"}};
  for (const auto& [fine, c] : tasti) {
    // `lunghezza percorso, ` is 20 columns, so 20000 spans 20..25: the first keystroke replaces it
    // with 2, the others insert a 0 at 21, 22 and 23 with empty ranges, giving 2000.
    const int inizio = fine == 25 ? 20 : fine;
    const json cambio = {{"range", {{"start", Sessione::punto(1, inizio)}, {"end", Sessione::punto(1, fine)}}}, {"text", c}};
    s.notifica("textDocument/didChange",
               {{"textDocument", {{"uri", Sessione::uri(linea())}, {"version", 2}}}, {"contentChanges", json::array({cambio})}});
  }
  // The four changes are only queued until analizza.
  EXPECT_TRUE(s.server().in_attesa());
  EXPECT_TRUE(s.messaggi().empty());  // nothing published while the keystrokes come
  s.server().analizza();
  const auto m = s.messaggi();
  ASSERT_EQ(m.size(), 2u);  // one publication for each open description
  // The order of the two publications is not relied on, so the train's is picked by address.
  const json& treno_pubblicato = m[0]["params"]["uri"] == Sessione::uri(treno()) ? m[0] : m[1];
  const json& oltre = treno_pubblicato["params"]["diagnostics"];
  const auto g = std::find_if(oltre.begin(), oltre.end(), [](const json& x) { return x["code"] == "beyond-route"; });
  ASSERT_NE(g, oltre.end()) << oltre;
  EXPECT_EQ((*g)["severity"], 1);
  EXPECT_EQ((*g)["range"]["start"]["line"], 6);
}

TEST_F(Lsp, ATrainWithoutItsLineIsSaidAndCheckedAlone) {
  Sessione s;
  s.apri(treno(), "[generale]\r\nvelocita, 0, 100\r\nstazione, 1025, 12, 400, 0,0,0, 0,0,0, 0,0,0, 0, 0,0,0, B\r\n[fine]\r\n");
  const json d = s.diagnostiche()[Sessione::uri(treno())];
  // The train's own rows are still checked: the station at 1025 m draws
  // station-position-not-multiple.
  ASSERT_GE(d.size(), 2u) << d;
  EXPECT_EQ(d[0]["code"], "line-description-missing");
  EXPECT_EQ(d[0]["severity"], 1);
  EXPECT_NE(d[0]["message"].get<std::string>().find("no line description `Mia_linea.txt` in this folder"), std::string::npos);
  auto ha = [](const json& v, const char* id) {
    return std::any_of(v.begin(), v.end(), [id](const json& g) { return g["code"] == id; });
  };
  EXPECT_TRUE(ha(d, "station-position-not-multiple")) << d;
  // Saved beside it, the line description is found at the next check.
  prova::scrivi_file(linea(), linea_buona);
  // didSave prompts a new check, which now finds the line description beside it.
  s.notifica("textDocument/didSave", Sessione::doc(treno()));
  const json dopo = s.diagnostiche()[Sessione::uri(treno())];
  EXPECT_FALSE(ha(dopo, "line-description-missing")) << dopo;
  EXPECT_TRUE(ha(dopo, "station-position-not-multiple")) << dopo;
}

TEST_F(Lsp, CharactersOutsideTheCodePageAreSaidAndColumnsFollowTheEncoding) {
  prova::scrivi_file(linea(), linea_buona);
  // "Győr" (ő has no Windows-1252 byte) and an unknown keyword after a 🚂 on its line.
  const std::string t = "[generale]\r\nvelocita, 0, 100\r\naderenza, 0, 80\r\n"
                        "stazione, 1000, 12, 400, 0,0,0, 0,0,0, 0,0,0, 0, 0,0,0, Gy\u0151r\r\n"
                        "stazione, 2000, 12, 400, 0,0,0, 0,0,0, 0,0,0, 0, 0,0,0, \U0001F682, sabbbia\r\n[fine]\r\n";
  for (const char* codifica : {"utf-16", "utf-8"}) {
    // Each run offers one encoding, and the server must take it.
    Sessione s(json{{"general", {{"positionEncodings", {codifica}}}}});
    EXPECT_EQ(s.codifica, codifica);
    s.apri(treno(), t);
    const json d = s.diagnostiche()[Sessione::uri(treno())];
    ASSERT_GE(d.size(), 2u) << d;
    EXPECT_EQ(d[0]["code"], "not-windows-1252");
    EXPECT_EQ(d[0]["message"], "the character U+0151 has no Windows-1252 byte: the file cannot hold it, and it is checked as `?`");
    // ő sits at column 58 in both encodings because everything before it on the line is ASCII.
    EXPECT_EQ(d[0]["range"]["start"], Sessione::punto(3, 58));
    EXPECT_EQ(d[1]["code"], "not-windows-1252");
    const auto sabbia = std::find_if(d.begin(), d.end(), [](const json& g) { return g["code"] == "extra-field"; });
    ASSERT_NE(sabbia, d.end()) << d;
    // The 🚂 before sabbbia takes 4 UTF-8 units against 2 UTF-16 units, hence 62 against 60.
    EXPECT_EQ((*sabbia)["range"]["start"], Sessione::punto(4, std::string(codifica) == "utf-8" ? 62 : 60));
  }
}

// Each fix a diagnostic knows, applied as the editor applies it, mends what was said.
TEST_F(Lsp, QuickFixesMendWhatTheyAreOfferedFor) {
  const struct {
    const char* caso;
    std::string riga;  // the row put into the line description's [pendenze]
    const char* id;
    const char* titolo;
    std::string dopo;
  } casi[] = {
      {"misspelt keyword", "pedenza, 2400, 3", "unknown-keyword", "Replace `pedenza` with `pendenza`", "pendenza, 2400, 3"},
      {"decimal comma", "pendenza, 2400, -3,5", "decimal-comma", "Delete `,5`", "pendenza, 2400, -3"},
      {"position off the grid", "pendenza, 2420, 3", "precision-lost", "Replace `2420` with `2400`", "pendenza, 2400, 3"},
      {"a field short", "pendenza, 2400\r\n5", "row-spans-lines", "Add `, 0`", "pendenza, 2400, 0"},
  };
  // The train is on disk, so each line description is checked with it.
  prova::scrivi_file(treno(), treno_buono);
  for (const auto& c : casi) {
    const std::string testo = "[generale]\r\nlunghezza percorso, 20000\r\n[pendenze]\r\npendenza, 0, 0\r\n" + c.riga + "\r\n[fine]\r\n";
    Sessione s;
    s.apri(linea(), testo);
    const json d = s.diagnostiche()[Sessione::uri(linea())];
    ASSERT_FALSE(d.empty()) << c.caso;
    EXPECT_EQ(d[0]["code"], c.id) << c.caso << d;
    // The request carries the diagnostic in its context, as editors send it.
    const json azioni = s.richiesta("textDocument/codeAction",
                                    {{"textDocument", {{"uri", Sessione::uri(linea())}}},
                                     {"range", d[0]["range"]},
                                     {"context", {{"diagnostics", {d[0]}}}}})["result"];
    ASSERT_EQ(azioni.size(), 1u) << c.caso << azioni;
    EXPECT_EQ(azioni[0]["title"], c.titolo) << c.caso;
    EXPECT_EQ(azioni[0]["kind"], "quickfix");
    const json modifiche = azioni[0]["edit"]["changes"][Sessione::uri(linea())];
    ASSERT_EQ(modifiche.size(), 1u);
    // The edit is applied to the original text in UTF-16, the encoding negotiated by default.
    TestoEditor t(testo);
    const json& r = modifiche[0]["range"];
    t.sostituisci({r["start"]["line"], r["start"]["character"]}, {r["end"]["line"], r["end"]["character"]},
                  modifiche[0]["newText"].get<std::string>(), Codifica::utf16);
    EXPECT_EQ(t.riga(4), c.dopo) << c.caso;
    // A change without a range replaces the whole text.
    s.notifica("textDocument/didChange",
               {{"textDocument", {{"uri", Sessione::uri(linea())}, {"version", 2}}}, {"contentChanges", {{{"text", t.utf8()}}}}});
    const json dopo = s.diagnostiche()[Sessione::uri(linea())];
    // Only the fixed id must be gone; other diagnostics may remain.
    EXPECT_TRUE(std::none_of(dopo.begin(), dopo.end(), [&](const json& g) { return g["code"] == c.id; })) << c.caso << dopo;
  }
}

TEST_F(Lsp, HoverSaysTheRowTheFieldAndWhatTheCompileStepMadeOfIt) {
  prova::scrivi_file(linea(), "[generale]\r\nlunghezza percorso, 20000\r\nprogressiva chilometrica uno, 0, 100000, 1\r\n"
                              "[pendenze]\r\npendenza, 0, 0\r\npendenza, 1250, -4,5\r\n[fine]\r\n");
  Sessione s;
  s.apri(treno(), treno_buono);
  s.apri(linea(), prova::leggi_file(linea()));
  auto hover = [&](const std::filesystem::path& f, int riga, int colonna) {
    const json r = s.richiesta("textDocument/hover", {{"textDocument", {{"uri", Sessione::uri(f)}}}, {"position", Sessione::punto(riga, colonna)}});
    // A null result, as for a header, gives an empty string.
    return r["result"].is_null() ? std::string() : r["result"]["contents"]["value"].get<std::string>();
  };
  // Column 3 falls in the keyword, 11 in the position 1250, 17 in the value -4,5.
  const std::string chiave = hover(linea(), 5, 3);
  EXPECT_NE(chiave.find("**gradient row** `pendenza`, under `[pendenze]`"), std::string::npos) << chiave;
  EXPECT_NE(chiave.find("- field 3: gradient (per mille), kept as written from -100 to 155; stored plus 100 in a byte"),
            std::string::npos) << chiave;
  const std::string valore = hover(linea(), 5, 17);
  EXPECT_NE(valore.find("The value -4 is stored as -4."), std::string::npos) << valore;
  EXPECT_NE(valore.find("Written `-4,5`, it is read as `-4`"), std::string::npos) << valore;
  // The summary comes from riferimento_.sommario.
  EXPECT_NE(valore.find("`decimal-comma` (warning): summary of decimal-comma"), std::string::npos) << valore;
  const std::string posizione = hover(linea(), 5, 11);
  EXPECT_NE(posizione.find("At 1250 m, km 1.250 (chainage km 101.350): the row's value holds from cell 25 on."),
            std::string::npos) << posizione;
  const std::string stazione = hover(treno(), 5, 2);
  EXPECT_NE(stazione.find("The station's zone runs from 4800 m, km 4.800 (chainage km 104.900) to 5200 m"), std::string::npos)
      << stazione;
  EXPECT_NE(stazione.find("The train stops in cell 103."), std::string::npos) << stazione;
  EXPECT_EQ(hover(linea(), 0, 3), "");  // a header: nothing to say
}

TEST_F(Lsp, CompletionOffersTheSectionsRowsAndStations) {
  prova::scrivi_file(linea(), linea_buona);
  // The client declares snippet support; items then come as snippets, insertTextFormat 2.
  Sessione s(json{{"textDocument", {{"completion", {{"completionItem", {{"snippetSupport", true}}}}}}}});
  const std::string t = treno_buono + "";
  s.apri(treno(), t.substr(0, t.size() - 8) + "[segnali]\r\nseg\r\nstazione, 9000, 12, 400, 0,0,0, 0,0,0, 0,0,0, 0, 0,0,0, \r\n[fine]\r\n");
  auto etichette = [&](int riga, int colonna) {
    std::vector<std::string> v;
    const json r = s.richiesta("textDocument/completion", {{"textDocument", {{"uri", Sessione::uri(treno())}}}, {"position", Sessione::punto(riga, colonna)}});
    for (const json& i : r["result"]) v.push_back(i["label"]);
    return std::pair(v, r["result"]);
  };
  // At the end of `seg` the items are the rows of [segnali] and section headers.
  const auto [righe, voci] = etichette(7, 3);
  EXPECT_EQ(std::count(righe.begin(), righe.end(), "segnale"), 1);
  EXPECT_EQ(std::count(righe.begin(), righe.end(), "stazione"), 0);  // not a row of [segnali]
  EXPECT_EQ(std::count(righe.begin(), righe.end(), "[stazioni]"), 1);
  const json segnale = *std::find_if(voci.begin(), voci.end(), [](const json& v) { return v["label"] == "segnale"; });
  EXPECT_EQ(segnale["insertTextFormat"], 2);
  EXPECT_EQ(segnale["textEdit"]["newText"].get<std::string>().substr(0, 30), "segnale, ${1:position}, ${2:sx");
  // The edit starts at column 0, so it replaces the typed `seg`.
  EXPECT_EQ(segnale["textEdit"]["range"]["start"], Sessione::punto(7, 0));
  // At the empty name field the items are the stations already written.
  const auto [nomi, _] = etichette(8, 56);
  EXPECT_EQ(nomi, (std::vector<std::string>{"Borgo", "Città"}));
}

TEST_F(Lsp, TheOutlineHoldsTheSectionsAndTheirRowsAndEachSectionFolds) {
  prova::scrivi_file(linea(), linea_buona);
  // Hierarchical symbols are asked for, so sections hold their rows as children.
  Sessione s(json{{"textDocument", {{"documentSymbol", {{"hierarchicalDocumentSymbolSupport", true}}}}}});
  s.apri(treno(), treno_buono);
  const json r = s.richiesta("textDocument/documentSymbol", Sessione::doc(treno()))["result"];
  ASSERT_EQ(r.size(), 3u) << r;
  EXPECT_EQ(r[0]["name"], "[generale]");
  EXPECT_EQ(r[1]["name"], "[stazioni]");
  ASSERT_EQ(r[1]["children"].size(), 2u);
  EXPECT_EQ(r[1]["children"][1]["name"], "Città (5000 m)");
  EXPECT_EQ(r[1]["children"][1]["selectionRange"]["start"], Sessione::punto(5, 0));
  const json pieghe = s.richiesta("textDocument/foldingRange", Sessione::doc(treno()))["result"];
  // Each section folds from its header to its last row: [generale] 0..2, [stazioni] 3..5.
  EXPECT_EQ(pieghe, json::parse(R"([{"startLine": 0, "endLine": 2, "kind": "region"}, {"startLine": 3, "endLine": 5, "kind": "region"}])"));
}

TEST_F(Lsp, TheWireIsRobustAndTheSessionEndsAsTheProtocolSays) {
  {
    Sessione s;
    // Unparsable JSON gets -32700; an array instead of an object gets -32600.
    s.crudo("{not json");
    s.crudo("[1, 2]");
    auto m = s.messaggi();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0]["error"]["code"], -32700);
    EXPECT_EQ(m[1]["error"]["code"], -32600);
    // An unknown method gets -32601, missing parameters -32602.
    EXPECT_EQ(s.richiesta("textDocument/definition", Sessione::doc(treno()))["error"]["code"], -32601);
    EXPECT_EQ(s.richiesta("textDocument/hover", json::object())["error"]["code"], -32602);
    // Parameters nested a million deep are read without a copy, and refused.
    s.crudo(R"({"jsonrpc": "2.0", "id": "fondo", "method": "textDocument/hover", "params": )" + std::string(1000000, '[') +
            std::string(1000000, ']') + "}");
    m = s.messaggi();
    ASSERT_EQ(m.size(), 1u);
    // The string id comes back unchanged in the answer.
    EXPECT_EQ(m[0]["id"], "fondo");
    EXPECT_EQ(m[0]["error"]["code"], -32602);
    // A file the server does not know: an empty answer.
    EXPECT_TRUE(s.richiesta("textDocument/hover", {{"textDocument", {{"uri", "file:///nessuno_linea.txt"}}}, {"position", Sessione::punto(0, 0)}})["result"].is_null());
    // For an unknown file documentSymbol gives an empty array, not null.
    EXPECT_EQ(s.richiesta("textDocument/documentSymbol", Sessione::doc("/nessuno_linea.txt"))["result"], json::array());
    EXPECT_TRUE(s.richiesta("shutdown", nullptr)["result"].is_null());
    // After shutdown any request gets -32600; exit then gives status 0.
    EXPECT_EQ(s.richiesta("textDocument/hover", json::object())["error"]["code"], -32600);
    s.notifica("exit", nullptr);
    EXPECT_EQ(s.server().uscita(), 0);
  }
  // Before initialize, and `exit` without `shutdown`.
  std::ostringstream out, log;
  // A reference with no callbacks set.
  const RiferimentoLsp r;
  Server server(out, log, r);
  server.ricevi(R"({"jsonrpc": "2.0", "id": 1, "method": "textDocument/hover", "params": {}})");
  // A request before initialize gets -32002.
  EXPECT_NE(out.str().find("-32002"), std::string::npos) << out.str();
  server.ricevi(R"({"jsonrpc": "2.0", "method": "exit"})");
  // exit without shutdown gives status 1.
  EXPECT_EQ(server.uscita(), 1);
}

}  // namespace
}  // namespace scenario
