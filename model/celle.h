// What each kind of cell holds, packed and unpacked in one place, and the cell a feature at a
// position falls in. The stores pack through here; everything that reads cells back (dump,
// render, decompile, the checks) unpacks through here, so a packed value is written down once.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "model/aritmetica.h"
#include "model/modello.h"

namespace scenario {

// --- where a feature falls ----------------------------------------------------------------------

// Signals, slowdown points, speed-indicator boards and signs stand one cell on from their
// position: round(p / 50 + 1). Speed-cap points and the profiles (gradient, speed, adhesion)
// take round(p / 50).
[[nodiscard]] constexpr std::int64_t cella_punto(std::int64_t p) { return cella_di(p, 1); }
[[nodiscard]] constexpr std::int64_t cella_abbattimento(std::int64_t p) { return cella_di(p); }
[[nodiscard]] constexpr std::int64_t cella_profilo(std::int64_t p) { return cella_di(p); }
// The metre a point feature in cell i was written at, when it was a multiple of 50.
[[nodiscard]] constexpr std::int64_t metro_punto(std::int64_t i) { return (i - 1) * metri_cella; }
// The kinds of cell placed one cell on from their position (the others at round(p / 50)).
[[nodiscard]] constexpr bool un_passo_avanti(std::uint8_t tipo) {
  return tipo == tipo_cella::segnale || tipo == tipo_cella::fine_rallentamento ||
         tipo == tipo_cella::inizio_rallentamento || tipo == tipo_cella::avviso_rallentamento ||
         tipo == tipo_cella::indicatore_v_max || tipo == tipo_cella::cartello;
}

// A hill section covers the cells from round(inizio / 50) to round(fine / 50 - 1).
struct CelleTratto {
  std::int64_t prima;
  std::int64_t ultima;
};
[[nodiscard]] constexpr CelleTratto celle_montagna(std::int64_t inizio, std::int64_t fine) {
  return {cella_di(inizio), cella_di(fine, -1)};
}

// A slowdown at or before 1500 m has no warning point and no pre-warning steps; the warning
// point stands 1200 m before the start, and its four steps in the cells before round((x -
// 1200) / 50).
inline constexpr std::int64_t soglia_avviso = 1500;
inline constexpr std::int64_t distanza_avviso = 1200;
inline constexpr std::int64_t gradini_preavviso = 4;
[[nodiscard]] constexpr bool con_avviso(std::int64_t x) { return x > soglia_avviso; }
[[nodiscard]] constexpr std::int64_t cella_avviso(std::int64_t x) { return cella_punto(x - distanza_avviso); }
// Step j (0 to 3) of the pre-warning: cell m - j, and it holds the step number j + 1.
[[nodiscard]] constexpr std::int64_t cella_gradino(std::int64_t x, std::int64_t j) {
  return cella_di(x - distanza_avviso) - j;
}

// A station read after a slowdown may write its stop cell over the slowdown's start. The start's
// speed is lost with it, but the end keeps the speed, the step value and f_tt, the stop keeps
// the start's step value and f_tt, and the warning point (where the slowdown has one) stands 24
// cells before it. The stop cells (naming a station entry from 1 to `stazioni`) that took the
// start of a slowdown whose end has no start of its values, or that stand 24 cells after a
// warning point of their step value (the end then taken too, or written over), each with the
// start cell as it was written. Decompile, dump and render read such slowdowns through this
// one function.
[[nodiscard]] std::map<std::int64_t, Cella> inizi_sotto_fermate(const std::vector<Cella>& celle,
                                                               std::int32_t stazioni);

// A signal's four approach marks go 2, 4, 6 and 8 cells before it (b = 1 to 4).
inline constexpr std::int64_t marche_segnale = 4;
[[nodiscard]] constexpr std::int64_t cella_marca_segnale(std::int64_t segnale, std::int64_t b) {
  return segnale - 2 * b;
}

// A station's stop cell is round(fine_zona / 50 - 1), and must lie above cell 1; its four
// approach marks are in the cells round(fine_zona / 50 - z - 1), z = 1 to 4, those above 1.
inline constexpr std::int64_t marche_stazione = 4;
[[nodiscard]] constexpr bool fermata_possibile(std::int64_t fine_zona) { return fine_zona - metri_cella > metri_cella; }
[[nodiscard]] constexpr std::int64_t cella_fermata(std::int64_t fine_zona) { return cella_di(fine_zona, -1); }
[[nodiscard]] constexpr bool marca_stazione_possibile(std::int64_t fine_zona, std::int64_t z) {
  return fine_zona - metri_cella * (z + 1) > metri_cella;
}
[[nodiscard]] constexpr std::int64_t cella_marca_stazione(std::int64_t fine_zona, std::int64_t z) {
  return cella_di(fine_zona, -(z + 1));
}

// --- the profile bytes -------------------------------------------------------------------------

// A gradient is stored plus 100 in a byte (its low 8 bits), a speed limit as its fifth rounded
// (nothing when that does not fit a byte), an adhesion as its low 8 bits.
[[nodiscard]] constexpr std::uint8_t byte_pendenza(std::int64_t g) { return bassi_8(g + scarto_pendenza); }
[[nodiscard]] constexpr std::int32_t pendenza_di(std::uint8_t b) { return std::int32_t{b} - scarto_pendenza; }
[[nodiscard]] constexpr std::optional<std::uint8_t> byte_velocita(std::int64_t v) {
  return stretto<std::uint8_t>(arrotonda(v, passo_velocita));
}
[[nodiscard]] constexpr std::int32_t velocita_di(std::uint8_t b) { return std::int32_t{b} * passo_velocita; }

// --- signals ----------------------------------------------------------------------------------

// A signal's values as its row gives them. Each value of the s group is packed with the same
// value of the d group (s x 10 + d), and the two group codes share the last digit of the
// fourth value with the ratio (rapp x 10 + sx x 3 + dx): they read back apart while each
// stays a digit and 3 x sx + dx stays below 10.
struct Segnale {
  std::int32_t sx = 0, s1 = 0, s2 = 0, s3 = 0, rapp = 0, dx = 0, d1 = 0, d2 = 0, d3 = 0;
};
// The code the approach marks carry: 3 x sx + dx.
[[nodiscard]] constexpr std::int64_t codice_segnale(std::int64_t sx, std::int64_t dx) { return sx * 3 + dx; }
// Writes `valore1` to `valore4` (the kind and the time are the store's).
void metti_segnale(Cella& c, const Segnale& s);
// The values back, each digit field as the low digit of its packed value (floor division: a
// negative packed value reads back as the values that packed it, while they stayed digits).
[[nodiscard]] Segnale segnale_di(const Cella& c);

// An approach mark: the code times 10 plus the step (1 to 4), in a byte.
[[nodiscard]] constexpr std::uint8_t marca_avvicinamento(std::int64_t codice, std::int64_t passo) {
  return bassi_8(codice * 10 + passo);
}
struct Marca {
  std::int32_t codice;
  std::int32_t passo;
};
[[nodiscard]] constexpr Marca marca_di(std::uint8_t m) { return {m / 10, m % 10}; }
// A station's approach marks are 80 + z: the code a signal of 3 x sx + dx = 8 would give.
inline constexpr std::int64_t codice_marca_stazione = 8;

// The code an approach mark at step b (1 to 4) was written by. A mark keeps the low 8 bits of
// code x 10 + b, and so the code's low 7 bits: the code from 0 to 127 that writes this mark at
// this step, or nothing when none does (the mark less the step is odd).
[[nodiscard]] constexpr std::optional<std::int64_t> codice_della_marca(std::uint8_t m, std::int64_t passo) {
  const std::int64_t dieci_volte = (std::int64_t{m} - passo) & 0xFF;  // code x 10, modulo 256
  if (dieci_volte % 2 != 0) return std::nullopt;
  // code x 5 = dieci_volte / 2 modulo 128; 77 is 5's inverse modulo 128.
  return dieci_volte / 2 * 77 % 128;
}

// The ratio that packs with a code into a signal's fourth value: rapp x 10 + code, in 16 bits,
// gives `valore4`. Nothing when no ratio does (valore4 less the code is odd); otherwise the
// one nearest 0, so that a code that stayed a digit gives the ratio that was written.
[[nodiscard]] std::optional<std::int32_t> rapp_del_codice(std::int16_t valore4, std::int64_t codice);

// The group codes of a code: sx as large as it may be up to 3, dx the rest (3 x sx + dx =
// code); with `sx_due` (a signal that keeps its time) sx is 2.
struct CodiciSegnale {
  std::int64_t sx;
  std::int64_t dx;
};
[[nodiscard]] constexpr CodiciSegnale codici_del_codice(std::int64_t codice, bool sx_due = false) {
  std::int64_t sx = sx_due ? 2 : codice < 0 ? 0 : codice / 3 < 3 ? codice / 3 : 3;
  return {sx, codice - 3 * sx};
}

// A signal whose code 3 x sx + dx is 10 or more has carried into the ratio: `valore4` holds
// rapp x 10 + code, which `segnale_di` reads back as the code's last digit and a larger ratio.
// Its approach marks, two, four, six and eight cells before it, keep the whole code where no
// later feature wrote over them.
//
// The code a mark m at step b tells for the signal cell c: the code that writes m at b and
// packs with a ratio into c's fourth value; nothing when there is none. Decompile, dump and
// render read a signal's code from its marks through this one function.
[[nodiscard]] std::optional<std::int64_t> codice_dalla_marca(const Cella& c, std::uint8_t m, std::int64_t passo);
// The code the marks tell for the signal in cell i, when one of its marks tells a code of 10
// or more ending in the cell's digit and none tells the digit itself; nothing otherwise (a
// code that stayed a digit, or marks all written over).
[[nodiscard]] std::optional<std::int64_t> codice_riportato(const std::vector<Cella>& celle, std::int64_t i);
// The signal's values read with a code known from elsewhere (its marks): sx and dx split from
// the code, the ratio what the fourth value leaves.
[[nodiscard]] Segnale segnale_con_codice(const Cella& c, std::int64_t codice);

// --- speed-indicator boards --------------------------------------------------------------------

// A board's values as its row gives them: per rank the first-set and second-set speeds, packed
// as first x 20 + second / 5 (rounded, in 16 bits), and the stripe counts as first x 10 +
// second (low 16 bits). A pair reads back apart while the second speed is a multiple of 5
// below 100, the stripes while the second count is below 10.
struct Indicatore {
  std::int32_t vas = 0, vbs = 0, vcs = 0;
  std::int32_t strisces = 0;
  std::int32_t vad = 0, vbd = 0, vcd = 0;
  std::int32_t strisced = 0;
};
inline constexpr std::int64_t peso_prima_velocita = 20;
// Writes `valore1` to `valore4`; false, with the values before it written, when a speed pair
// does not fit 16 bits (the product in 32 bits, the sum rounded).
[[nodiscard]] bool metti_indicatore(Cella& c, const Indicatore& v);
[[nodiscard]] Indicatore indicatore_di(const Cella& c);

// --- slowdowns ------------------------------------------------------------------------------------

// A slowdown's start and end cells hold its speed, its step value (written only when not 0)
// and its code; the warning point the speed and the step value; each pre-warning step its
// number, and again as its step value when the slowdown has one.
struct PuntoRallentamento {
  std::int16_t v = 0;
  std::int16_t d_v = 0;
  std::int16_t f_tt = 0;
};
void metti_estremo_rallentamento(Cella& c, std::uint8_t tipo, std::int64_t v, std::int64_t f_tt, std::int64_t d_v);
void metti_avviso_rallentamento(Cella& c, std::int64_t v, std::int64_t d_v);
void metti_gradino(Cella& c, std::int64_t passo, std::int64_t d_v);
[[nodiscard]] constexpr PuntoRallentamento rallentamento_di(const Cella& c) { return {c.valore1, c.valore2, c.valore3}; }

// --- the other point features ---------------------------------------------------------------------

// A station stop holds its station's entry number; a speed-cap point its speed (a kind of its
// own when it has none); a sign the entry that holds its text.
void metti_fermata(Cella& c, std::int64_t stazione);
void metti_abbattimento(Cella& c, std::int64_t velocita);
void metti_cartello(Cella& c, std::int64_t voce);
[[nodiscard]] constexpr std::int32_t voce_della_cella(const Cella& c) { return c.valore1; }
[[nodiscard]] constexpr std::optional<std::int32_t> velocita_abbattimento(const Cella& c) {
  if (c.tipo == tipo_cella::abbattimento) return c.valore1;
  return std::nullopt;
}

}  // namespace scenario
