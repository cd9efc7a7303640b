/*
 * Names the five documents after the route and train, and turns a document's lines into its bytes.
 * The lines first go into a line table closed by an end marker, and are refused when they leave no
 * slot for that marker. The text is then every line before the first marker, each followed by CR
 * LF. The fixed array pairs each name function with its lines function, in the order pacchetto.cpp
 * fills a carried scenario's documents.
 */
#include "documents/scrittore.h"

#include <array>

#include "documents/documents.h"

namespace scenario {
namespace {

// Route, underscore, train, then the tail: "Valdora", "Tarvo" and "_note.txt" give
// "Valdora_Tarvo_note.txt".
std::string con_treno(const std::string& p, const std::string& t, std::string_view coda) {
  std::string nome = p;
  nome += '_';
  nome += t;
  nome += coda;
  return nome;
}

// The scenario program's five document writers, in their order.
const std::array<DocumentoIncorporato, 5> documenti{{
    {nome_descrizione_linea, righe_linea},      // the line description
    {nome_descrizione_treno, righe_treno},      // the train description
    {nome_note, righe_note},                    // the notes
    {nome_rallentamenti, righe_rallentamenti},  // the slowdown order
    {nome_scheda, righe_scheda_treno},          // the timetable sheet
}};

}  // namespace

std::string nome_descrizione_linea(const std::string& p, const std::string&) { return p + "_linea.txt"; }
std::string nome_descrizione_treno(const std::string& p, const std::string& t) { return con_treno(p, t, "-.txt"); }
std::string nome_note(const std::string& p, const std::string& t) { return con_treno(p, t, "_note.txt"); }
std::string nome_rallentamenti(const std::string& p, const std::string& t) {
  return con_treno(p, t, "_rallentamenti.txt");
}
std::string nome_scheda(const std::string& p, const std::string& t) { return con_treno(p, t, "_scheda_treno.txt"); }

std::optional<TabellaRighe> tabella_righe(std::span<const std::string_view> righe) {
  // The marker takes the last slot, so at most slot_tabella - 1 lines fit.
  if (righe.size() > slot_tabella - 1) return std::nullopt;
  TabellaRighe t(righe.begin(), righe.end());
  t.push_back(marcatore_fine);
  return t;
}

std::string testo_documento(const TabellaRighe& tabella) {
  std::string testo;
  for (std::string_view riga : tabella) {
    // A line equal to the marker ends the text there.
    if (riga == marcatore_fine) break;
    testo += riga;
    testo += "\r\n";
  }
  return testo;
}

std::span<const DocumentoIncorporato> documenti_incorporati() { return documenti; }

std::string testo_righe(std::span<const std::string_view> righe) {
  std::string testo;
  for (std::string_view riga : righe) (testo += riga) += "\r\n";
  return testo;
}

std::optional<std::string> testo_documento(const DocumentoIncorporato& d) {
  const auto tabella = tabella_righe(d.righe());
  if (!tabella) return std::nullopt;
  return testo_documento(*tabella);
}

}  // namespace scenario
