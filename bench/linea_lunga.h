// The 1,000,000 m line the benchmarks compile, check and edit.
#pragma once

#include <string>

namespace scenario::banco {

// A 1,000,000 m line: 400 curves of every class, a gradient every 2 km, boards and signs.
inline std::string linea_lunga() {
  std::string t =
      "[generale]\r\nlunghezza percorso,    1000000\r\nprogressiva chilometrica uno,    0,    0,    0\r\n"
      "sfondo uno,    1\r\nripetizione segnali 4 codici,    2100,    990000\r\n[curve]\r\n";
  for (int i = 0; i < 400; ++i) {
    const int inizio = 1000 + i * 2450;
    t += std::string(i % 2 ? "curvas" : "curvad") + std::to_string(1 + i % 6) + ",  " + std::to_string(inizio) +
         ",  " + std::to_string(300 + (i % 5) * 100) + "\r\n";
  }
  t += "[pendenze]\r\n";
  for (int p = 0; p < 1000000; p += 2000) t += "pendenza,  " + std::to_string(p) + ",   " + std::to_string(p / 2000 % 21 - 10) + "\r\n";
  t += "[cartelli]\r\n";
  for (int p = 1450; p < 990000; p += 5000) t += "indicatori_vmax,  " + std::to_string(p) + ",  140,  155,  165,  2,  ,  ,  ,  0\r\n";
  t += "[indicazioni]\r\n";
  for (int i = 0; i < 60; ++i) t += "cartello_indicatore,  " + std::to_string(3950 + i * 15000) + ",   (Cippo )(  Km  )\r\n";
  t += "[fine]\r\n";
  return t;
}

}  // namespace scenario::banco
