// The completion pass: one forward pass over cells 1 .. ultima_cella - 2 that adds speed-cap
// points (cell kind 12, value 180) before signals behind a slowdown warning board (rule A),
// ahead of a slowdown (rule B), inside a slow slowdown (rule C) and before a signal shortly
// after a slowdown (rule D), with fixed fall-back cells when the preferred one is taken.
#pragma once

#include <cstdint>
#include <vector>

#include "model/esito.h"
#include "model/modello.h"

namespace scenario {

// The value of every point the pass places, and the cap it puts on a point already there.
inline constexpr std::int16_t valore_punto = 180;
// Rule A looks this many cells back from a warning board for signals, not below the cell after.
inline constexpr std::int32_t profondita_segnali = 20;
inline constexpr std::int32_t cella_segnale_minima = 3;
// Rule B: the three groups of cells before a slowdown start, each tried in this order.
inline constexpr std::int32_t gruppi_avvicinamento[3][3] = {{5, 6, 7}, {11, 12, 13}, {18, 19, 20}};
// Rule C: slowdowns below this speed get a point every this many cells; rule D looks this many
// cells after the slowdown's end for a signal.
inline constexpr std::int16_t soglia_lenta = 110;
inline constexpr std::int32_t passo_interno = 8;
inline constexpr std::int32_t ricerca_dopo = 12;

// Runs the pass. Each case that finds no free cell sets the error state (11, 12 or 13 with
// its position, replacing any earlier code) and the pass goes on; the outcomes are returned
// in the order they were set. A model without cells is left as it is.
std::vector<Esito> completa_celle(Modello& m);

}  // namespace scenario
