// The warnings: what the compile step accepts but drops or changes without a word.
#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include "diagnostics/controllo.h"
#include "model/archivi.h"
#include "model/celle.h"
#include "text/text.h"

namespace scenario {
namespace {

std::string minuscolo(std::string_view t) {
  std::string s(t);
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

std::string_view senza_spazi(std::string_view t) {
  const auto a = t.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  const auto b = t.find_last_not_of(" \t");
  return t.substr(a, b - a + 1);
}

bool intestazione(std::string_view t) {
  t = senza_spazi(t);
  return t.size() >= 2 && t.front() == '[' && t.back() == ']';
}

bool numerico(std::string_view t) {
  t = senza_spazi(t);
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) t.remove_prefix(1);
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// True when a text may stand in a field as a value the field keeps: a whole number in the
// range it keeps as given (an empty field reads as 0), or, in a text field, a text that is
// not a number.
bool sta_nel_campo(const CampoRiga& f, std::string_view t) {
  t = senza_spazi(t);
  if (f.larghezza == Larghezza::testo) return !t.empty() && !numerico(t);
  if (t.empty()) return f.minimo <= 0 && 0 <= f.massimo;
  if (!numerico(t)) return false;
  if (t[0] == '+') t.remove_prefix(1);
  std::int64_t v = 0;
  const auto [fine, errore] = std::from_chars(t.data(), t.data() + t.size(), v);
  return errore == std::errc{} && fine == t.data() + t.size() && f.minimo <= v && v <= f.massimo;
}

std::string_view prima_parola(std::string_view t) { return t.substr(0, t.find(' ')); }

// A field written as a comment is in other formats: the descriptions have none.
bool come_commento(std::string_view t) {
  t = senza_spazi(t);
  return t.starts_with(";") || t.starts_with("#") || t.starts_with("//") || t.starts_with("'");
}

constexpr std::string_view senza_commenti =
    "the descriptions have no comments: a field is passed over only when it holds no keyword, and a line that "
    "starts with a minus sign and holds no comma, `- like this`, is the one form the readers drop whole";

// The keyword an author may have meant, for "did you mean".
std::optional<std::string> forse(std::string_view campo, bool treno) {
  const std::string t = minuscolo(senza_spazi(campo));
  const std::string_view primo = prima_parola(t);
  std::optional<std::string> migliore;
  std::size_t minima = 3;
  for (const std::string& p : parole_suggerite(treno)) {
    const std::string_view primo_p = prima_parola(p);
    const std::size_t d = std::min(distanza(t, p), distanza(primo, primo_p));
    const std::size_t soglia = primo_p.size() >= 6 ? 2 : 1;
    if (d <= soglia && d < minima) {
      minima = d;
      migliore = p;
    }
  }
  return migliore;
}

// True when a keyword field begins as the exported descriptions begin a row of its kind: with
// the first word they write, or with one of the words it is recognised by.
bool scritta_come_si_scrive(std::string_view t, const DescrizioneRiga& r) {
  for (std::string_view p : {prima_parola(r.scritta), r.chiave.parola, r.chiave.anche}) {
    if (!p.empty() && t.starts_with(p)) return true;
  }
  return false;
}

// The words of the general rows that must stand in lower case, in the order of their rows.
std::string parole_esatte() {
  std::vector<std::string_view> parole;
  for (const DescrizioneRiga& r : tipi_riga_generale()) {
    if (!r.chiave.esatta) continue;
    for (std::string_view p : {r.chiave.anche, r.chiave.parola}) {
      if (!p.empty() && std::find(parole.begin(), parole.end(), p) == parole.end()) parole.push_back(p);
    }
  }
  std::string s;
  for (std::size_t i = 0; i < parole.size(); ++i) {
    if (i > 0) s += i + 1 == parole.size() ? " and " : ", ";
    s += tra_apici(parole[i]);
  }
  return s;
}

}  // namespace

// --- keyword fields -------------------------------------------------------------------------------

void Controllo::parole_chiave() {
  StatoParole stato;
  for (const bool treno : {false, true}) {
    stato.sezioni.clear();
    stato.dopo_ignota = false;
    // Every field of the file in reading order: the keyword fields kept and the rows' value
    // fields, each already in that order, merged as they go.
    std::size_t ic = 0, ir = 0, iv = 0;
    auto salta = [&] {
      while (ic < r_.campi.size() && r_.campi[ic].treno != treno) ++ic;
      while (ir < r_.righe.size() && (r_.righe[ir].treno != treno || iv >= r_.righe[ir].campi.size())) {
        ++ir;
        iv = 0;
      }
    };
    const std::string& file = treno ? d_.treno.nome : d_.linea.nome;
    stato.senza_generale = std::any_of(out_.begin(), out_.end(), [&](const Diagnostica& g) {
      return g.id == Id::no_general_block && g.luogo.file == file;
    });
    std::optional<Posto> precedente;
    for (salta(); ic < r_.campi.size() || ir < r_.righe.size(); salta()) {
      Posto posto{nullptr};
      const CampoLetto* valore = ir < r_.righe.size() ? &r_.righe[ir].campi[iv] : nullptr;
      const CampoLetto* chiave = ic < r_.campi.size() ? &r_.campi[ic].c : nullptr;
      if (chiave != nullptr &&
          (valore == nullptr || std::pair(chiave->linea, chiave->colonna) < std::pair(valore->linea, valore->colonna))) {
        posto = {chiave, &r_.campi[ic++]};
      } else {
        posto = {valore, nullptr, &r_.righe[ir], iv++};
      }
      if (!precedente || posto.c->linea != precedente->c->linea) stato.dopo_ignota = false;
      const Posto* prima = precedente && precedente->c->linea == posto.c->linea ? &*precedente : nullptr;
      if (posto.chiave != nullptr) campo_chiave(posto, prima, treno, stato);
      precedente = posto;
    }
    chiudi_gruppi(stato, treno);
  }
  if (stato.prima_curva && stato.curve_senza_piano > 1) {
    out_[*stato.prima_curva].messaggio += ", and so are the other " + n(stato.curve_senza_piano - 1) + " curve rows";
  }
  parole_scritte_altrimenti();
}

// A row passed over for a reason the rows after it share: said at the first only. Without a
// "[generale]" field at all, the error says it and the rows are only counted.
void Controllo::passata(StatoParole& s, Motivo m, const Luogo& qui, std::string messaggio) {
  StatoParole::Gruppo& g = s.gruppi[m];
  if (g.quanti++ == 0) g.primo = qui;
  g.ultimo = qui;
  if (g.detto || (m == prima_del_generale && s.senza_generale)) return;
  const std::size_t prima = out_.size();
  avviso(Id::row_without_effect, qui, std::move(messaggio));
  if (out_.size() > prima) g.detto = prima;
}

// The rows of each reason counted at the first one's warning, or at the error of a file that
// has no "[generale]" field; and the reason a general block that never ends does not.
void Controllo::chiudi_gruppi(StatoParole& s, bool treno) {
  const std::string& file = treno ? d_.treno.nome : d_.linea.nome;
  for (std::size_t m = 0; m < s.gruppi.size(); ++m) {
    StatoParole::Gruppo& g = s.gruppi[m];
    if (m == prima_del_generale && s.senza_generale && g.quanti > 0) {
      for (Diagnostica& e : out_) {
        if (e.id == Id::no_general_block && e.luogo.file == file) {
          nota(e, g.primo, n(g.quanti) + (g.quanti == 1 ? " row stands" : " rows stand") +
                               " in the file, and none is read; the first is here");
        }
      }
    }
    if (g.detto && g.quanti > 1) {
      const std::int64_t altri = g.quanti - 1;
      nota(out_[*g.detto], g.ultimo,
           "and " + n(altri) + (altri == 1 ? " more row" : " more rows") + " for the same reason, the last here");
    }
    if (m == nel_generale && g.detto) {
      const bool finisce = std::any_of(r_.campi.begin(), r_.campi.end(), [treno](const CampoVisto& c) {
        return c.treno == treno && c.sezione != Sezione::generale;
      });
      if (!finisce) {
        const std::span<const std::string_view> sezioni = intestazioni(treno);
        out_[*g.detto].messaggio += "; no header field" +
                                    (sezioni.size() > 1 ? " (such as " + tra_apici(sezioni[1]) + ")" : std::string()) +
                                    " ends the block before the file's last field, so it runs to the end of the file";
      }
    }
    g = {};
  }
}

// A field read where a keyword stands: a header given twice, a row where it has no effect.
void Controllo::campo_chiave(const Posto& posto, const Posto* prima, bool treno, StatoParole& s) {
  const CampoVisto& c = *posto.chiave;
  const std::string_view t = senza_spazi(c.c.testo);
  const Luogo qui = luogo(c.c, treno);
  if (t.empty()) return;
  if (intestazione(t) && c.righe == 0 && !c.prima_del_generale) {
    auto [it, nuova] = s.sezioni.emplace(minuscolo(t), &c);
    if (!nuova) {
      Diagnostica& g = avviso(Id::duplicate_section, qui,
                              "the section " + tra_apici(t) +
                                  " is given twice: headers mean nothing to the reader, so its rows simply follow the "
                                  "others");
      nota(g, luogo(it->second->c, treno), "the first " + tra_apici(t) + " is here");
    }
    return;
  }
  // Which rows of any section the field holds.
  const DescrizioneRiga* di_altra = nullptr;
  const DescrizioneRiga* propria = nullptr;
  if (!treno) {
    for (const auto& tabella : {tipi_riga_generale(), tipi_riga_linea()}) {
      for (const DescrizioneRiga& r : tabella) {
        if (r.chiave.riconosce(c.c.testo)) (r.sezione == c.sezione ? propria : di_altra) = &r;
      }
    }
  } else {
    for (const DescrizioneRiga& r : tipi_riga_treno()) {
      if (r.chiave.riconosce(c.c.testo)) propria = &r;
    }
  }
  const DescrizioneRiga* qualunque = propria != nullptr ? propria : di_altra;
  if (c.scartato) {
    if (qualunque != nullptr && t.front() != '-') {
      avviso(Id::row_without_effect, qui,
             tra_apici(t) + " holds a minus sign, so the reader drops it as a comment: the " +
                 std::string(qualunque->nome) + " is not read");
    }
    return;
  }
  if (c.prima_del_generale) {
    if (qualunque != nullptr && !contiene(t, marca_generale)) {
      passata(s, prima_del_generale, qui,
              "the " + std::string(qualunque->nome) + " " + tra_apici(t) + " stands before the " +
                  tra_apici(marca_generale) + " field: everything before it is passed over");
    }
    return;
  }
  if (!c.guardato) {
    if (qualunque != nullptr) {
      avviso(Id::row_without_effect, qui,
             tra_apici(t) + " is the file's last field: the reader stops there and never reads it as a row");
    }
    return;
  }
  if (c.righe != 0) {
    s.dopo_ignota = false;
    return;
  }
  campo_non_riga(posto, prima, treno, di_altra, propria, s);
}

// A field after a row's last one, on its line. What it most likely is: the rest of a text cut
// at a comma, or the sign of a field inserted inside the row, found where leaving one field
// out puts every value in its field's range; else just a field too many.
void Controllo::campo_in_piu(const RigaVista& r, const CampoLetto& c, bool treno) {
  const std::string_view t = senza_spazi(c.testo);
  const Luogo qui = luogo(c, treno);
  const std::span<const CampoRiga> campi = r.tipo->campi;
  const std::size_t quanti = campi.size();
  const bool completa = r.campi.size() == quanti && quanti > 0;
  const std::string_view ultimo = completa ? senza_spazi(testo_di(r, quanti - 1)) : std::string_view();
  if (completa && campi[quanti - 1].larghezza == Larghezza::testo && sta_nel_campo(campi[quanti - 1], ultimo) &&
      !numerico(t)) {
    Diagnostica& g = avviso(Id::extra_field, qui,
                            tra_apici(t) + " is the rest of the " + nome_campo(r, quanti - 1) +
                                ", cut at a comma: a comma ends a text field, so the text is " + tra_apici(ultimo) +
                                " and " + tra_apici(t) + " is passed over; to keep the comma, put the text in double "
                                "quotes: `\"" + std::string(ultimo) + ", " + std::string(t) + "\"`");
    nota(g, luogo_valore(r, quanti - 1), "the text as read");
    return;
  }
  // Each field against its range, and the row against its rules, with the field at `via` left
  // out (`quanti`: as read).
  std::vector<std::optional<std::int64_t>> numeri(quanti);
  const auto in_campo = [&](std::size_t via) {
    for (std::size_t i = 0, j = 0; i < quanti; ++i, ++j) {
      if (j == via) ++j;
      const std::string_view v = senza_spazi(j < quanti ? testo_di(r, j) : t);
      if (!sta_nel_campo(campi[i], v)) return false;
      numeri[i] = std::nullopt;
      std::int64_t x = 0;
      const std::string_view cifre = v.starts_with('+') ? v.substr(1) : v;
      if (campi[i].larghezza != Larghezza::testo &&
          std::from_chars(cifre.data(), cifre.data() + cifre.size(), x).ec == std::errc{}) {
        numeri[i] = x;
      }
    }
    return std::all_of(r.tipo->regole.begin(), r.tipo->regole.end(),
                       [&](const RegolaRiga& g) { return rispettata(g, numeri); });
  };
  if (completa && !in_campo(quanti)) {
    std::vector<std::size_t> dove;
    for (std::size_t k = 0; k < quanti; ++k) {
      if (in_campo(k)) dove.push_back(k);
    }
    if (!dove.empty()) {
      const std::size_t k = dove.front(), h = dove.back();
      const auto campo = [](std::size_t i) { return "field " + n(static_cast<std::int64_t>(i) + 2); };
      // Equal values side by side: any one of them is the one too many, so the place is exact.
      bool uguali = h - k + 1 == dove.size();
      for (std::size_t i = k; i <= h && uguali; ++i) uguali = senza_spazi(testo_di(r, i)) == senza_spazi(testo_di(r, k));
      const std::string valore = tra_apici(senza_spazi(testo_di(r, k)));
      const std::string dove_sta =
          dove.size() == 1 ? ": " + valore + " at " + campo(k)
          : uguali         ? ": one of the " + valore + " from " + campo(k) + " to " + campo(h)
                           : " somewhere from " + campo(k) + " to " + campo(h);
      Diagnostica& g = avviso(Id::extra_field, luogo_valore(r, k),
                              "the " + std::string(r.tipo->nome) + " seems to have a field too many" + dove_sta +
                                  ": left out, every value falls in its field's range; as written, each value from " +
                                  "there on is read one field to the right and " + tra_apici(t) +
                                  ", after the last field, is passed over");
      nota(g, qui, "passed over");
      return;
    }
  }
  avviso(Id::extra_field, qui,
         tra_apici(t) + " stands after the " + std::string(r.tipo->nome) + "'s last field (" +
             n(static_cast<std::int64_t>(quanti) + 1) + " fields): it is read as the next keyword field and passed over");
}

// A keyword field that is no row where it stands.
void Controllo::campo_non_riga(const Posto& posto, const Posto* prima, bool treno, const DescrizioneRiga* di_altra,
                               const DescrizioneRiga* propria, StatoParole& s) {
  const CampoVisto& c = *posto.chiave;
  const std::string_view t = senza_spazi(c.c.testo);
  const Luogo qui = luogo(c.c, treno);
  if (numerico(t) && prima != nullptr && prima->riga != nullptr && prima->indice + 1 == prima->riga->campi.size()) {
    const CampoLetto& v = *prima->c;
    const std::size_t tra = static_cast<std::size_t>(c.c.colonna - v.colonna_fine);
    if (tra == 1 && numerico(v.testo) && c.c.colonna_fine > c.c.colonna &&
        c.c.testo.find_first_of(" \t") == std::string_view::npos) {
      Diagnostica& g = avviso(Id::decimal_comma, luogo(v, treno),
                              nome_campo(*prima->riga, prima->indice) + " is written " +
                                  tra_apici(std::string(v.testo) + "," + std::string(t)) +
                                  ": a comma always ends a field, so the value is " + tra_apici(v.testo) + " and " +
                                  tra_apici(t) + " is read as a field of its own");
      nota(g, qui, "this field is passed over");
      // The comma and the digits after it go: the row then says the value it is read as.
      g.correzioni.push_back({{qui.file, v.linea, v.colonna_fine, c.c.colonna_fine}, {}});
      s.dopo_ignota = true;
      return;
    }
  }
  if (s.dopo_ignota) return;
  s.dopo_ignota = true;
  if (prima != nullptr && prima->riga != nullptr && prima->riga->chiave.linea != posto.c->linea) return;
  if (prima != nullptr && prima->riga != nullptr) {
    campo_in_piu(*prima->riga, c.c, treno);
    return;
  }
  if (di_altra != nullptr) {
    if (c.sezione == Sezione::generale) {
      passata(s, nel_generale, qui,
              "the " + std::string(di_altra->nome) +
                  " stands inside the general block, where only the general rows are read: it is passed over");
    } else {
      passata(s, dopo_il_generale, qui,
              "the " + std::string(di_altra->nome) + " stands after the general block, where it has no effect");
    }
    return;
  }
  if (propria != nullptr) {  // a curve while the plan is not built: said once, at the first
    if (s.curve_senza_piano++ == 0) {
      if (!oltre(Id::row_without_effect)) s.prima_curva = out_.size();
      avviso(Id::row_without_effect, qui,
             "curve rows are read only while the plan of the line is built: without it this row and its values are "
             "passed over");
    }
    return;
  }
  // The general rows' words must stand in lower case.
  bool maiuscole = false;
  for (const DescrizioneRiga& r : tipi_riga_generale()) {
    if (r.chiave.esatta && Chiave(r.chiave.parola, r.chiave.anche).riconosce(c.c.testo)) maiuscole = true;
  }
  if (!treno && maiuscole) {
    avviso(Id::row_without_effect, qui,
           tra_apici(t) + ": the words " + parole_esatte() + " must stand in lower case; as written the row is passed over");
    return;
  }
  if (come_commento(t)) {
    avviso(Id::no_comments, qui, tra_apici(t) + " looks like a comment, but " + std::string(senza_commenti));
    return;
  }
  if (oltre(Id::unknown_keyword)) {
    avviso(Id::unknown_keyword, qui, {});  // counted only
    return;
  }
  std::string messaggio = "unknown keyword " + tra_apici(t) + ": the field is no row of the " +
                          (treno ? "train" : "line") + " description and is passed over";
  const auto p = forse(t, treno);
  if (p) messaggio += "; did you mean " + tra_apici(*p) + "?";
  Diagnostica& g = avviso(Id::unknown_keyword, qui, messaggio);
  if (p) {
    // The keyword meant takes the place of the field's text, its blanks around it kept.
    const auto prima_del_testo = static_cast<std::int32_t>(c.c.testo.find_first_not_of(" \t"));
    const std::int32_t da = c.c.colonna + prima_del_testo;
    g.correzioni.push_back({{qui.file, qui.linea, da, da + static_cast<std::int32_t>(t.size())}, *p});
  }
}

// Rows taken from fields that are not written as their keyword.
void Controllo::parole_scritte_altrimenti() {
  for (const RigaVista& r : r_.righe) {
    const std::string t = minuscolo(senza_spazi(r.chiave.testo));
    const Luogo qui = luogo_chiave(r);
    if (intestazione(t)) {
      if (a_capo_detto_[indice(r)]) continue;  // its error says it
      avviso(Id::keyword_inside_word, qui,
             "the section header " + tra_apici(senza_spazi(r.chiave.testo)) + " holds the keyword " +
                 tra_apici(r.tipo->chiave.parola) + " and is read as a " + std::string(r.tipo->nome) +
                 ": its fields are taken from what follows");
      continue;
    }
    if (come_commento(t)) {
      avviso(Id::no_comments, qui,
             tra_apici(senza_spazi(r.chiave.testo)) + " looks like a comment, but it holds the keyword " +
                 tra_apici(r.tipo->chiave.parola) + " and is read as a " + std::string(r.tipo->nome) + "; " +
                 std::string(senza_commenti));
      continue;
    }
    if (!scritta_come_si_scrive(t, *r.tipo)) {
      avviso(Id::keyword_inside_word, qui,
             tra_apici(senza_spazi(r.chiave.testo)) + " is read as a " + std::string(r.tipo->nome) +
                 " because it holds the keyword " + tra_apici(r.tipo->chiave.parola));
      continue;
    }
    if (!r.di(TipoRiga::curva)) continue;
    const std::string_view resto = std::string_view(t).substr(r.tipo->scritta.size());
    const bool sinistra = curva_sinistra(t);
    const bool scritta = !resto.empty() && (resto[0] == lato_sinistro || resto[0] == lato_destro);
    int cifre = 0;
    for (char d : cifre_classe) cifre += t.find(d) != std::string::npos ? 1 : 0;
    if (cifre == 0) continue;  // no class at all: an error of its own (curve-without-class)
    if (!scritta || (resto[0] == lato_destro && sinistra) || cifre > 1) {
      avviso(Id::keyword_inside_word, qui,
             tra_apici(senza_spazi(r.chiave.testo)) + " is read as a " + (sinistra ? "left" : "right") +
                 " curve (an \"s\" anywhere in the field makes it left) of class " + n(classe_curva(t).value_or(0)) +
                 " (the first of the digits 1 to 6, tested in that order): write " + tra_apici(parola_curva(true, 0)) +
                 " or " + tra_apici(parola_curva(false, 0)) + " and one digit");
    }
  }
}

// --- values ------------------------------------------------------------------------------------------

void Controllo::righe() {
  for (const RigaVista& r : r_.righe) {
    a_capo(r);
    if (!r.riuscita) continue;
    valori_e_regole(r);
    posizione(r);
    vuoti(r);
    testo_lungo(r);
    orario(r);
  }
  montagne();
  orari_all_indietro();
  curve_perse();
  dopo_la_fine();
}

// Fields taken from the lines after the keyword's. A text that takes the next row's keyword
// swallows that row: an error, at the row short of fields.
void Controllo::a_capo(const RigaVista& r) {
  if (a_capo_detto_[indice(r)]) return;
  for (std::size_t i = 0; i < r.campi.size(); ++i) {
    if (r.campi[i].linea == r.chiave.linea) continue;
    const bool testo = i < r.tipo->campi.size() && r.tipo->campi[i].larghezza == Larghezza::testo;
    if (testo && parola_di_riga(r.campi[i].testo, r.treno)) {
      Diagnostica& g = errore(Id::row_swallows_next, std::nullopt, luogo_chiave(r),
                              "the " + std::string(r.tipo->nome) + " is short of fields on its line: its " +
                                  campo_n(r, i) + " is taken from line " + n(r.campi[i].linea) + ", " +
                                  tra_apici(senza_spazi(r.campi[i].testo)) +
                                  ", the keyword of the next row, which is lost; give the row all its fields");
      nota(g, luogo_valore(r, i), "this row is read as that field, not as a row");
      g.correzioni.push_back(campi_mancanti(r, i));
      return;
    }
    Diagnostica& g = avviso(Id::row_spans_lines, luogo_chiave(r),
                            "the " + std::string(r.tipo->nome) + " is short of fields on its line: " + nome_campo(r, i) +
                                " is taken from line " + n(r.campi[i].linea));
    nota(g, luogo_valore(r, i), "this field is read as field " + n(static_cast<std::int64_t>(i) + 2) + " of the row");
    g.correzioni.push_back(campi_mancanti(r, i));
    return;
  }
}

// The fields a row lacks on its own line, from field `da` on, added where its last field on
// that line ends: 0 for a number, the field's name for a text, for the author to change.
Correzione Controllo::campi_mancanti(const RigaVista& r, std::size_t da) const {
  const CampoLetto& ultimo = da > 0 ? r.campi[da - 1] : r.chiave;
  std::string testo;
  for (std::size_t i = da; i < r.tipo->campi.size(); ++i) {
    const CampoRiga& f = r.tipo->campi[i];
    testo += ", " + (f.larghezza == Larghezza::testo ? std::string(f.nome) : std::string("0"));
  }
  Luogo l = luogo(ultimo, r.treno);
  l.colonna = l.colonna_fine;
  return {std::move(l), std::move(testo)};
}

bool Controllo::parola_di_riga(std::string_view campo, bool treno) const {
  const auto riconosce = [campo](std::span<const DescrizioneRiga> righe) {
    return std::any_of(righe.begin(), righe.end(), [campo](const DescrizioneRiga& r) { return r.chiave.riconosce(campo); });
  };
  return treno ? riconosce(tipi_riga_treno()) : riconosce(tipi_riga_generale()) || riconosce(tipi_riga_linea());
}

// Values beyond what their field keeps, values kept less exactly than written, and the rules
// that tie a row's fields together.
void Controllo::valori_e_regole(const RigaVista& r) {
  for (std::size_t i = 0; i < r.numeri.size() && i < r.tipo->campi.size(); ++i) {
    if (!r.numeri[i]) continue;
    const std::int64_t v = *r.numeri[i];
    const CampoRiga& f = r.tipo->campi[i];
    const auto [a, b] = limiti_larghezza(f.larghezza);
    if ((f.minimo > a || f.massimo < b) && (v < f.minimo || v > f.massimo)) {
      const std::optional<std::int64_t> come = conservato(f, v);
      avviso(Id::value_wraps, luogo_valore(r, i),
             nome_campo(r, i) + " is " + tra_apici(testo_di(r, i)) + ": expected " + n(f.minimo) + " to " +
                 n(f.massimo) + "; " +
                 (come ? "it is stored as " + n(*come) : "the packed value it goes into no longer reads back as written"));
    }
  }
  for (const RegolaRiga& regola : r.tipo->regole) {
    if (rispettata(regola, r.numeri) || regola.regola != Regola::cifra_condivisa) continue;
    // Pack the row's values as the store does and read them back.
    Segnale s{static_cast<std::int32_t>(numero(r, 1)), static_cast<std::int32_t>(numero(r, 2)),
              static_cast<std::int32_t>(numero(r, 3)), static_cast<std::int32_t>(numero(r, 4)),
              static_cast<std::int32_t>(numero(r, 5)), static_cast<std::int32_t>(numero(r, 6)),
              static_cast<std::int32_t>(numero(r, 7)), static_cast<std::int32_t>(numero(r, 8)),
              static_cast<std::int32_t>(numero(r, 9))};
    Cella c;
    metti_segnale(c, s);
    const Segnale letto = segnale_di(c);
    avviso(Id::value_wraps, luogo_valore(r, regola.b),
           "the signal's codes sx " + n(s.sx) + " and dx " + n(s.dx) + " give 3 x sx + dx = " +
               n(codice_segnale(s.sx, s.dx)) +
               ": the two codes share one digit of the packed value, so they read back as sx " + n(letto.sx) +
               ", dx " + n(letto.dx) + " and rapp " + n(letto.rapp) + "; expected 3 x sx + dx up to 9");
  }
  if (r.di(TipoRiga::velocita) && r.numeri.size() >= 2 && r.numeri[1] && *r.numeri[1] % passo_velocita != 0) {
    avviso(Id::precision_lost, luogo_valore(r, 1),
           nome_campo(r, 1) + " is " + tra_apici(testo_di(r, 1)) +
               ": the cells keep speeds in steps of 5 km/h, so it is stored as " +
               n(arrotonda(*r.numeri[1], passo_velocita) * passo_velocita) + " km/h");
  }
  if (r.di(TipoRiga::indicatori)) {
    for (std::size_t i = 5; i <= 7 && i < r.numeri.size(); ++i) {
      if (r.numeri[i] && *r.numeri[i] % passo_velocita != 0) {
        avviso(Id::precision_lost, luogo_valore(r, i),
               nome_campo(r, i) + " is " + tra_apici(testo_di(r, i)) +
                   ": the board keeps it as a fifth, so it reads back as " +
                   n(arrotonda(*r.numeri[i], passo_velocita) * passo_velocita) + " km/h");
      }
    }
  }
}

// A position off the 50 m grid, or past the line's end.
void Controllo::posizione(const RigaVista& r) {
  if (!r.tipo->posizionale || r.numeri.empty() || !r.numeri[0]) return;
  const std::int64_t p = *r.numeri[0];
  if (p % metri_cella != 0 && !r.di(TipoRiga::stazione)) {
    const std::string come = n(arrotonda(p, metri_cella) * metri_cella);
    Diagnostica& g = avviso(Id::precision_lost, luogo_valore(r, 0),
                            nome_campo(r, 0) + " is " + tra_apici(testo_di(r, 0)) +
                                ": rows take effect in whole 50 m cells, so it is placed as if at " + come + " m");
    g.correzioni.push_back({luogo_valore(r, 0), come});
  }
  if (lunghezza_ != nullptr && p > lunghezza_linea() && !senza_lunghezza_) {
    Diagnostica& g = avviso(Id::beyond_line_end, luogo_valore(r, 0),
                            "the " + std::string(r.tipo->nome) + " at " + n(p) + " m lies past the line's end, in the " +
                                n(coda_percorso) + " m run-out");
    nota(g, luogo_valore(*lunghezza_, 0), "the line is " + n(lunghezza_linea()) + " m long, set here");
  }
}

// --- order and repeats ------------------------------------------------------------------------------

void Controllo::ordine_e_doppioni() {
  // Rows of one kind along the line, and general rows given twice.
  std::array<const RigaVista*, numero_tipi_riga> ultima{};
  std::array<std::optional<std::int64_t>, numero_tipi_riga> fine_precedente{};
  for (const RigaVista& r : r_.righe) {
    const auto k = static_cast<std::size_t>(r.tipo->tipo);
    const RigaVista* prima = ultima[k];
    ultima[k] = &r;
    // The end of the previous curve or hill section, then this one's for the next.
    const std::optional<std::int64_t> fine_prima = fine_precedente[k];
    if (r.numeri.size() >= 2 && r.numeri[0] && r.numeri[1]) {
      fine_precedente[k] = r.di(TipoRiga::curva) ? *r.numeri[0] + *r.numeri[1] : *r.numeri[1];
    }
    if (!r.tipo->posizionale) {
      if (prima != nullptr) {
        Diagnostica& g = avviso(Id::duplicate_row, luogo_chiave(r),
                                "the " + std::string(r.tipo->nome) + " is given twice: this one overwrites the first");
        nota(g, luogo_chiave(*prima), "the first is here");
      }
      continue;
    }
    if (prima == nullptr || r.numeri.empty() || !r.numeri[0] || prima->numeri.empty() || !prima->numeri[0]) continue;
    ordine(r, *prima, fine_prima);
  }
  fermate_sopra_altro();
}

// A positioned row against the one of its kind before it.
void Controllo::ordine(const RigaVista& r, const RigaVista& prima, std::optional<std::int64_t> fine_prima) {
  const std::int64_t p = *r.numeri[0], q = *prima.numeri[0];
  const std::string nome(r.tipo->nome);
  const bool profilo = r.di(TipoRiga::pendenza) || r.di(TipoRiga::velocita) || r.di(TipoRiga::aderenza);
  const bool tratto = r.di(TipoRiga::curva) || r.di(TipoRiga::montagna);
  if (r.di(TipoRiga::stazione) && p < q) {
    if (stazioni_fuori_ordine_.contains(&r)) return;
    Diagnostica& g = avviso(Id::stations_out_of_order, luogo_valore(r, 0),
                            "the station at " + n(p) + " m comes after the station at " + n(q) +
                                " m: stations are compared with the row before them and must follow the line");
    nota(g, luogo_chiave(prima), "the previous station row is here");
  } else if ((profilo || tratto) && p < q) {
    Diagnostica& g = avviso(Id::out_of_order, luogo_valore(r, 0),
                            "the " + nome + " at " + n(p) + " m comes after the one at " + n(q) +
                                " m: rows of this kind must come in increasing order of position");
    nota(g, luogo_chiave(prima), "the previous one is here");
  } else if (profilo && p == q) {
    Diagnostica& g = avviso(Id::duplicate_row, luogo_valore(r, 0),
                            "a second " + nome + " at " + n(p) +
                                " m: the first one's value fills one more cell and this one's follows it");
    nota(g, luogo_chiave(prima), "the first is here");
  }
  // Curves that overlap the one before (hill sections: what the store makes of it is said with
  // the hill sections).
  if (r.di(TipoRiga::curva) && p >= q && fine_prima && p < *fine_prima && p + numero(r, 1) > *fine_prima) {
    Diagnostica& g = avviso(Id::clashing_features, luogo_valore(r, 0),
                            "the " + nome + " starts at " + n(p) + " m, before the previous one ends at " +
                                n(*fine_prima) + " m: its curved metres start where the previous curve ends");
    nota(g, luogo_chiave(prima), "the previous one is here");
  }
}

// A station stop written over a feature placed before it.
void Controllo::fermate_sopra_altro() {
  for (const RigaVista* r : per_tipo(TipoRiga::stazione).righe) {
    if (!r->riuscita) continue;
    for (std::int64_t c : celle_della_riga(*r)) {
      const RigaVista* o = occupante(c, r);
      if (o == nullptr || o == r || o->di(TipoRiga::stazione)) continue;
      Diagnostica& g = avviso(Id::clashing_features, luogo_chiave(*r),
                              "the station's stop goes into cell " + n(c) + ", written over the " +
                                  std::string(o->tipo->nome) + " there without an error");
      nota(g, luogo_chiave(*o), "the " + std::string(o->tipo->nome) + " is here");
    }
  }
}

// --- the train's speeds against the boards ------------------------------------------------------------

void Controllo::velocita_e_cartelli() {
  // Rows by position, in file order on a tie; the last at or before a position is in force.
  auto per_posizione = [](std::vector<const RigaVista*>& v) {
    std::stable_sort(v.begin(), v.end(), [](const RigaVista* a, const RigaVista* b) { return *a->numeri[0] < *b->numeri[0]; });
  };
  auto in_vigore = [](const std::vector<const RigaVista*>& v, std::int64_t p) -> const RigaVista* {
    const auto dopo = std::upper_bound(v.begin(), v.end(), p, [](std::int64_t q, const RigaVista* c) { return q < *c->numeri[0]; });
    return dopo == v.begin() ? nullptr : *(dopo - 1);
  };
  std::vector<const RigaVista*> cartelli, velocita;
  for (const RigaVista* r : per_tipo(TipoRiga::indicatori).righe) {
    if (r->riuscita && r->numeri.size() >= 4 && r->numeri[0] && r->numeri[3]) cartelli.push_back(r);
  }
  for (const RigaVista* r : per_tipo(TipoRiga::velocita).righe) {
    if (r->numeri.size() >= 2 && r->numeri[0] && r->numeri[1]) velocita.push_back(r);
  }
  per_posizione(cartelli);
  for (TipoRiga t : {TipoRiga::velocita, TipoRiga::aderenza}) {
    const auto& righe = per_tipo(t).righe;
    const auto prima = std::find_if(righe.begin(), righe.end(),
                                    [](const RigaVista* r) { return r->numeri.size() >= 2 && r->numeri[0] && r->numeri[1]; });
    if (prima == righe.end() || cella_profilo(*(*prima)->numeri[0]) <= 0) continue;
    const bool v = t == TipoRiga::velocita;
    avviso(Id::first_row_not_at_zero, luogo_valore(**prima, 0),
           std::string("the first ") + (v ? "speed-limit" : "adhesion") + " row is at " + n(*(*prima)->numeri[0]) +
               " m: the cells before it get " + (v ? "a speed of 0 km/h" : "an adhesion of 0") +
               ", a value nobody chose; start the list at 0 m");
  }
  // At each speed row, the boards in force there.
  for (const RigaVista* r : velocita) {
    const std::int64_t p = *r->numeri[0];
    const RigaVista* cartello = in_vigore(cartelli, p);
    if (cartello == nullptr || *cartello->numeri[3] == *r->numeri[1]) continue;
    Diagnostica& g = avviso(Id::speed_disagrees_with_boards, luogo_valore(*r, 1),
                            "the train's limit from " + n(p) + " m is " + n(*r->numeri[1]) +
                                " km/h, but the boards in force there give rank C " + n(*cartello->numeri[3]) + " km/h");
    nota(g, luogo_valore(*cartello, 3), "the board in force, at " + n(*cartello->numeri[0]) + " m");
  }
  // At each board, the train's limit in force there: a speed row missing or moved.
  per_posizione(velocita);
  for (const RigaVista* c : cartelli) {
    const std::int64_t p = *c->numeri[0];
    const RigaVista* r = in_vigore(velocita, p);
    if (r == nullptr || *r->numeri[0] == p || *r->numeri[1] == *c->numeri[3]) continue;
    Diagnostica& g = avviso(Id::speed_disagrees_with_boards, luogo_valore(*c, 3),
                            "the board at " + n(p) + " m gives rank C " + n(*c->numeri[3]) +
                                " km/h, but the train's limit there is " + n(*r->numeri[1]) +
                                " km/h: a speed row at " + n(p) + " m is missing or stands elsewhere");
    nota(g, luogo_valore(*r, 1), "the speed row in force there, from " + n(*r->numeri[0]) + " m");
  }
}

// --- text -------------------------------------------------------------------------------------------

void Controllo::testi() {
  // A UTF-8 byte-order mark at the start of a file: said once, as itself.
  for (const auto& [d, treno] : {std::pair{&d_.linea, false}, std::pair{&d_.treno, true}}) {
    if (d->testo && d->testo->starts_with("\xEF\xBB\xBF")) {
      avviso(Id::utf8_text, {d->nome, 1, 1, 4},
             "the file starts with a UTF-8 byte-order mark: the descriptions are Windows-1252 text; save it as "
             "Windows-1252, without the mark");
    }
  }
  auto guarda = [this](const CampoLetto& c, bool treno) {
    std::string_view t = c.testo;
    if (c.linea == 1 && c.colonna == 1 && t.starts_with("\xEF\xBB\xBF")) t.remove_prefix(3);
    bool controllo = false, utf8 = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
      const auto b = static_cast<unsigned char>(t[i]);
      if ((b < 0x20 && b != '\t') || b == 0x7F) controllo = true;
      if (b >= 0xC2 && b <= 0xF4 && i + 1 < t.size() && (static_cast<unsigned char>(t[i + 1]) & 0xC0) == 0x80) {
        utf8 = true;
      }
    }
    if (controllo) {
      avviso(Id::control_character, luogo(c, treno),
             "the field " + tra_apici(t) + " holds a control byte: the simulator shows it as it is");
    }
    if (utf8) {
      const auto inteso = cp1252_da_utf8(t);
      std::string messaggio = "the field " + tra_apici(t) +
                              " holds UTF-8 bytes, but the files are Windows-1252: the simulator shows it as written "
                              "here";
      if (inteso) messaggio += ", not as " + tra_apici(*inteso);
      avviso(Id::utf8_text, luogo(c, treno), messaggio + "; save the description as Windows-1252");
    }
  };
  for (const CampoVisto& c : r_.campi) guarda(c.c, c.treno);
  for (const RigaVista& r : r_.righe) {
    for (std::size_t i = 0; i < r.campi.size() && i < r.tipo->campi.size(); ++i) {
      if (r.tipo->campi[i].larghezza == Larghezza::testo) guarda(r.campi[i], r.treno);
    }
  }
  tabulazioni();
}

// Values separated by tabs make one field: said once a line, at the first such field.
void Controllo::tabulazioni() {
  std::set<std::pair<bool, std::int32_t>> dette;
  auto guarda = [&](const CampoLetto& c, bool treno) {
    const std::string_view t = senza_spazi(c.testo);
    const auto tab = t.find('\t');
    if (tab == std::string_view::npos || !dette.insert({treno, c.linea}).second) return;
    avviso(Id::tab_separator, luogo(c, treno),
           "the field " + tra_apici(t) +
               " holds tabs between its values: a tab is a blank, not a separator, so this is one field; separate "
               "the values with commas");
  };
  for (const CampoVisto& c : r_.campi) guarda(c.c, c.treno);
  for (const RigaVista& r : r_.righe) {
    for (const CampoLetto& c : r.campi) guarda(c, r.treno);
  }
}

}  // namespace scenario
