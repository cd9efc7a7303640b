// The notes, when the author gives none of their own: a short form that names the route, the
// line, the train and its consist, the clock's start and the slowdowns, from the data.
#include "forms/vista.h"
#include "text/text.h"

namespace scenario::moduli_interno {
namespace {

std::string quanti(std::int64_t n, std::string_view uno, std::string_view molti) {
  return std::to_string(n) + " " + std::string(n == 1 ? uno : molti);
}

}  // namespace

std::vector<std::string> forma_note(const Vista& v, const DatiModuli& d) {
  const std::string rientro(4, ' ');
  std::vector<std::string> r = {rientro + "Note al percorso " + v.nome_percorso + ", treno " + v.nome_treno + ".", ""};
  std::string lunghezza = km(v.lunghezza);
  for (char& c : lunghezza) c = c == '.' ? ',' : c;
  std::string linea = rientro + "Linea";
  if (!v.stazioni.empty()) linea += " " + v.stazioni.front().nome + "-" + v.stazioni.back().nome;
  linea += ": " + lunghezza + " km";
  if (!v.stazioni.empty()) linea += ", " + quanti(static_cast<std::int64_t>(v.stazioni.size()), "stazione", "stazioni");
  r.push_back(linea + ".");
  std::string treno = rientro + "Composizione: " + quanti(v.vetture, "vettura", "vetture");
  if (v.massa_frenata > 0) treno += ", massa frenata " + std::to_string(v.massa_frenata) + "%";
  r.push_back(treno + ".");
  if (!d.locomotiva.empty()) r.push_back(rientro + "Locomotiva: " + d.locomotiva + ".");
  std::string orologio = rientro + "L'orologio parte alle " + ora_h_mm_ss(v.orologio);
  if (!v.stazioni.empty()) orologio += " a " + v.stazioni.front().nome;
  r.push_back(orologio + ".");
  r.push_back(v.rallentamenti.empty()
                  ? rientro + "Rallentamenti: nessuno."
                  : rientro + "Rallentamenti: " + std::to_string(v.rallentamenti.size()) +
                        ", nell'ordine di rallentamento (Modulo M. 3).");
  return r;
}

}  // namespace scenario::moduli_interno
