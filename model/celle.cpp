// The packed values of the cells, both ways.
#include "model/celle.h"

#include <tuple>

namespace scenario {
namespace {

// The digit and the rest of a packed value: floor division, so that unpacking inverts the
// packing for negative values too.
struct Cifra {
  std::int64_t resto;
  std::int64_t cifra;
};
// The quotient goes into resto and the remainder into cifra. Example: separa(-7, 10) has q 0, r
// -7, so r becomes 3 and q -1; -1 × 10 + 3 = -7.
constexpr Cifra separa(std::int64_t v, std::int64_t base) {
  std::int64_t q = v / base;
  std::int64_t r = v % base;
  if (r < 0) {
    r += base;
    q -= 1;
  }
  return {q, r};
}

constexpr std::int32_t come_32(std::int64_t v) { return static_cast<std::int32_t>(v); }

}  // namespace

// Each field packs a pair as first × 10 + second, kept to 16 bits by bassi_16; valore4 takes rapp
// with the code of sx and dx as its last digit.
void metti_segnale(Cella& c, const Segnale& s) {
  c.valore4 = bassi_16(std::int64_t{s.rapp} * 10 + codice_segnale(s.sx, s.dx));
  c.valore1 = bassi_16(std::int64_t{s.s1} * 10 + s.d1);
  c.valore2 = bassi_16(std::int64_t{s.s2} * 10 + s.d2);
  c.valore3 = bassi_16(std::int64_t{s.s3} * 10 + s.d3);
}

Segnale segnale_di(const Cella& c) {
  // Unpacks by base 10: a valore1 of 53 gives s1 5 and d1 3.
  const Cifra v1 = separa(c.valore1, 10), v2 = separa(c.valore2, 10), v3 = separa(c.valore3, 10);
  const Cifra v4 = separa(c.valore4, 10);
  // The last digit of valore4 is split again by 3: its quotient is sx, its remainder dx.
  const Cifra codici = separa(v4.cifra, 3);
  Segnale s;
  s.sx = come_32(codici.resto);
  s.dx = come_32(codici.cifra);
  s.rapp = come_32(v4.resto);
  s.s1 = come_32(v1.resto);
  s.d1 = come_32(v1.cifra);
  s.s2 = come_32(v2.resto);
  s.d2 = come_32(v2.cifra);
  s.s3 = come_32(v3.resto);
  s.d3 = come_32(v3.cifra);
  return s;
}

std::optional<std::int32_t> rapp_del_codice(std::int16_t valore4, std::int64_t codice) {
  // rapp x 10 = valore4 - code modulo 65536: rapp x 5 = half of it modulo 32768, and 19661 is
  // 5's inverse modulo 32768.
  const std::int64_t resto = (std::int64_t{valore4} - (codice & 0xFFFF)) & 0xFFFF;
  // An odd difference means no rapp × 10 fits, so this code is not the one in valore4.
  if (resto % 2 != 0) return std::nullopt;
  const std::int64_t rapp = resto / 2 * 19661 % 32768;
  // Maps to -16384..16383. Example: valore4 123, code 3: 120 / 2 = 60, 60 × 19661 mod 32768 = 12,
  // and 12 × 10 + 3 = 123.
  return come_32(rapp >= 16384 ? rapp - 32768 : rapp);
}

std::optional<std::int64_t> codice_riportato(const std::vector<Cella>& celle, std::int64_t i) {
  // A cell outside the vector has no code.
  if (i < 0 || i >= static_cast<std::int64_t>(celle.size())) return std::nullopt;
  const Segnale s = segnale_di(celle[static_cast<std::size_t>(i)]);
  const std::int64_t cifra = codice_segnale(s.sx, s.dx);
  std::optional<std::int64_t> riportato;
  for (std::int64_t b = 1; b <= marche_segnale; ++b) {
    const std::int64_t j = cella_marca_segnale(i, b);
    // Marks are read from b = 1 up; the first negative cell index ends the search.
    if (j < 0) break;
    const auto codice = codice_dalla_marca(celle[static_cast<std::size_t>(i)], celle[static_cast<std::size_t>(j)].preavviso, b);
    if (!codice) continue;
    // A mark giving the cell's own code means nothing is carried over.
    if (*codice == cifra) return std::nullopt;
    // Only the first code of two or more digits whose last digit is the cell's code is kept.
    if (*codice >= 10 && *codice % 10 == cifra && !riportato) riportato = codice;
  }
  return riportato;
}

std::map<std::int64_t, Cella> inizi_sotto_fermate(const std::vector<Cella>& celle, std::int32_t stazioni) {
  using Valori = std::tuple<std::int16_t, std::int16_t, std::int16_t>;
  auto valori = [](const Cella& x) { return Valori{x.valore1, x.valore2, x.valore3}; };
  // Ends that outnumber the starts of their values.
  std::map<Valori, std::int64_t> in_piu;
  for (const Cella& x : celle) {
    // Counts ends minus starts per triple of values; a count above 0 is an end whose start is
    // missing.
    if (x.tipo == tipo_cella::fine_rallentamento) ++in_piu[valori(x)];
    if (x.tipo == tipo_cella::inizio_rallentamento) --in_piu[valori(x)];
  }
  std::map<std::int64_t, Cella> inizi;
  // Cells between a warning point and its start.
  const std::int64_t avviso = distanza_avviso / metri_cella;
  const std::int64_t ultima_senza_avviso = cella_punto(soglia_avviso);
  for (std::size_t i = 0; i < celle.size(); ++i) {
    const Cella& x = celle[i];
    if (x.tipo != tipo_cella::fermata || x.valore1 < 1 || x.valore1 > stazioni) continue;
    const auto cella = static_cast<std::int64_t>(i);
    std::optional<Valori> v;
    // First a warning point `avviso` cells back with the same step value: the start gets the
    // warning's valore1, and only if that triple still has a spare end.
    if (cella >= avviso) {
      const Cella& a = celle[static_cast<std::size_t>(cella - avviso)];
      if (a.tipo == tipo_cella::avviso_rallentamento && a.valore2 == x.valore2) {
        v = Valori{a.valore1, x.valore2, x.valore3};
        if (const auto it = in_piu.find(*v); it == in_piu.end() || it->second <= 0) v.reset();
      }
    }
    // Only near the start of the line (cells up to the one of soglia_avviso): the first spare end
    // in map order with the stop's valore2 and valore3.
    for (auto it = in_piu.begin(); !v && cella <= ultima_senza_avviso && it != in_piu.end(); ++it) {
      if (it->second > 0 && std::get<1>(it->first) == x.valore2 && std::get<2>(it->first) == x.valore3) v = it->first;
    }
    if (!v) continue;
    // Uses up one spare end, so two stop cells never claim the same one.
    --in_piu[*v];
    // The rebuilt start keeps the stop cell's values but takes the start type and the found
    // valore1.
    Cella inizio = x;
    inizio.tipo = tipo_cella::inizio_rallentamento;
    inizio.valore1 = std::get<0>(*v);
    inizi.emplace(cella, inizio);
  }
  // A warning point always stands 24 cells before its start: a stop cell there, of the
  // warning's step value, took a start whose end it took too (a slowdown shorter than a cell),
  // or whose end was written over as well.
  for (std::size_t w = 0; w + static_cast<std::size_t>(avviso) < celle.size(); ++w) {
    const Cella& a = celle[w];
    const auto cella = static_cast<std::int64_t>(w) + avviso;
    const Cella& x = celle[static_cast<std::size_t>(cella)];
    // Cells already given a start in the first pass are left as they are.
    if (a.tipo != tipo_cella::avviso_rallentamento || x.tipo != tipo_cella::fermata || x.valore1 < 1 ||
        x.valore1 > stazioni || x.valore2 != a.valore2 || inizi.count(cella) != 0) {
      continue;
    }
    Cella inizio = x;
    inizio.tipo = tipo_cella::inizio_rallentamento;
    inizio.valore1 = a.valore1;
    inizi.emplace(cella, inizio);
  }
  return inizi;
}

std::optional<std::int64_t> codice_dalla_marca(const Cella& c, std::uint8_t m, std::int64_t passo) {
  const auto codice = codice_della_marca(m, passo);
  // A mark counts only if its code agrees with valore4, that is if rapp_del_codice finds a rapp.
  if (!codice || !rapp_del_codice(c.valore4, *codice)) return std::nullopt;
  return codice;
}

Segnale segnale_con_codice(const Cella& c, std::int64_t codice) {
  Segnale s = segnale_di(c);
  const CodiciSegnale g = codici_del_codice(codice);
  s.sx = come_32(g.sx);
  s.dx = come_32(g.dx);
  // When the code does not fit valore4, rapp stays as segnale_di read it.
  if (auto r = rapp_del_codice(c.valore4, codice)) s.rapp = *r;
  return s;
}

namespace {

// round(primo x 20 + secondo / 5) into a 16-bit field: the product in 32 bits, the sum exact.
std::optional<std::int16_t> coppia_velocita(std::int32_t primo, std::int32_t secondo) {
  const auto prodotto = stretto<std::int32_t>(std::int64_t{primo} * peso_prima_velocita);
  if (!prodotto) return std::nullopt;
  return stretto<std::int16_t>(arrotonda(std::int64_t{*prodotto} * passo_velocita + secondo, passo_velocita));
}

struct Coppia {
  std::int32_t prima;
  std::int32_t seconda;
};
Coppia coppia_di(std::int16_t v) {
  // The quotient by peso_prima_velocita is the first speed, the remainder × passo_velocita the
  // second.
  const Cifra c = separa(v, peso_prima_velocita);
  return {come_32(c.resto), come_32(c.cifra * passo_velocita)};
}

}  // namespace

bool metti_indicatore(Cella& c, const Indicatore& v) {
  // A pair that does not fit returns false with the fields before it already written.
  for (auto [campo, primo, secondo] : {std::tuple{&c.valore1, v.vas, v.vad}, std::tuple{&c.valore2, v.vbs, v.vbd},
                                       std::tuple{&c.valore3, v.vcs, v.vcd}}) {
    const auto coppia = coppia_velocita(primo, secondo);
    if (!coppia) return false;
    *campo = *coppia;
  }
  c.valore4 = bassi_16(std::int64_t{v.strisces} * 10 + v.strisced);
  return true;
}

Indicatore indicatore_di(const Cella& c) {
  const Coppia a = coppia_di(c.valore1), b = coppia_di(c.valore2), k = coppia_di(c.valore3);
  const Cifra strisce = separa(c.valore4, 10);
  return {a.prima, b.prima, k.prima, come_32(strisce.resto), a.seconda, b.seconda, k.seconda, come_32(strisce.cifra)};
}

void metti_estremo_rallentamento(Cella& c, std::uint8_t tipo, std::int64_t v, std::int64_t f_tt, std::int64_t d_v) {
  c.tipo = tipo;
  // A d_v of 0 leaves valore2 as it was.
  if (d_v != 0) c.valore2 = bassi_16(d_v);
  c.valore1 = bassi_16(v);
  c.valore3 = bassi_16(f_tt);
}

void metti_avviso_rallentamento(Cella& c, std::int64_t v, std::int64_t d_v) {
  c.tipo = tipo_cella::avviso_rallentamento;
  if (d_v != 0) c.valore2 = bassi_16(d_v);
  c.valore1 = bassi_16(v);
}

void metti_gradino(Cella& c, std::int64_t passo, std::int64_t d_v) {
  c.tipo = tipo_cella::preavviso_rallentamento;
  c.valore1 = bassi_16(passo);
  if (d_v != 0) c.valore2 = bassi_16(passo);
}

void metti_fermata(Cella& c, std::int64_t stazione) {
  c.tipo = tipo_cella::fermata;
  c.valore1 = bassi_16(stazione);
}

void metti_abbattimento(Cella& c, std::int64_t velocita) {
  // A speed of 0 or below gives the type without speed and leaves valore1 unchanged.
  if (velocita > 0) {
    c.tipo = tipo_cella::abbattimento;
    c.valore1 = bassi_16(velocita);
  } else {
    c.tipo = tipo_cella::abbattimento_senza_velocita;
  }
}

void metti_cartello(Cella& c, std::int64_t voce) {
  c.tipo = tipo_cella::cartello;
  c.valore1 = bassi_16(voce);
}

}  // namespace scenario
