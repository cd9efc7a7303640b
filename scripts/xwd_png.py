#!/usr/bin/env python3
"""The frame of a screen recording that shows the most, as a PNG cut to what it shows.

    xwd_png.py [--ultimo] FRAMES_DIR OUT.png

FRAMES_DIR holds the screen of a virtual X server as XWD files (Xvfb -fbdir), one per change,
in order, the first one the screen before anything was shown. The picture is the frame whose
pixels differ most from the first (the last such frame on a tie, when everything is painted),
or with --ultimo the last frame; cut to the box of what differs in it, with a margin. Only
32-bit TrueColor frames, as Xvfb writes them; the standard library alone.
"""
import os
import struct
import sys
import zlib


def leggi_xwd(percorso):
    with open(percorso, 'rb') as f:
        dati = f.read()
    campi = struct.unpack('>25I', dati[:100])
    (lunghezza_testata, _versione, _formato, _profondita, larghezza, altezza, _scarto, ordine, _unita, _ordine_bit,
     _pad, bit_pixel, byte_riga, _classe, _rosso, _verde, _blu, _bit_rgb, _voci, colori) = campi[:20]
    if bit_pixel != 32:
        sys.exit(f'{percorso}: {bit_pixel} bits a pixel; only 32 are read')
    inizio = lunghezza_testata + 12 * colori
    righe = []
    for y in range(altezza):
        riga = dati[inizio + y * byte_riga:inizio + y * byte_riga + 4 * larghezza]
        if ordine == 0:  # least significant byte first: blue, green, red, unused
            righe.append(bytes(b for i in range(0, len(riga), 4) for b in (riga[i + 2], riga[i + 1], riga[i])))
        else:
            righe.append(bytes(b for i in range(0, len(riga), 4) for b in (riga[i + 1], riga[i + 2], riga[i + 3])))
    return larghezza, altezza, righe


def diversi(a, b):
    """The pixels that differ between two frames, as (x, y) pairs."""
    punti = []
    for y, (ra, rb) in enumerate(zip(a, b)):
        if ra == rb:
            continue
        for x in range(len(ra) // 3):
            if ra[3 * x:3 * x + 3] != rb[3 * x:3 * x + 3]:
                punti.append((x, y))
    return punti


def scrivi_png(percorso, righe, larghezza):
    def pezzo(tipo, dati):
        return struct.pack('>I', len(dati)) + tipo + dati + struct.pack('>I', zlib.crc32(tipo + dati))
    grezzi = b''.join(b'\x00' + r for r in righe)
    testata = struct.pack('>IIBBBBB', larghezza, len(righe), 8, 2, 0, 0, 0)
    with open(percorso, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + pezzo(b'IHDR', testata) + pezzo(b'IDAT', zlib.compress(grezzi, 9)) +
                pezzo(b'IEND', b''))


def main():
    argomenti = sys.argv[1:]
    ultimo = argomenti[:1] == ['--ultimo']
    cartella, uscita = argomenti[-2], argomenti[-1]
    nomi = sorted(n for n in os.listdir(cartella) if n.endswith('.xwd'))
    if len(nomi) < 2:
        sys.exit(f'{cartella}: nothing was shown')
    larghezza, altezza, primo = leggi_xwd(os.path.join(cartella, nomi[0]))
    migliore, piu, riquadro = None, -1, None
    for n in nomi[-1:] if ultimo else nomi[1:]:
        _, _, fotogramma = leggi_xwd(os.path.join(cartella, n))
        punti = diversi(primo, fotogramma)
        if len(punti) >= piu and punti:
            migliore, piu = fotogramma, len(punti)
            xs, ys = [x for x, _ in punti], [y for _, y in punti]
            riquadro = [min(xs), min(ys), max(xs), max(ys)]
    if migliore is None:
        sys.exit(f'{cartella}: nothing was shown')
    margine = 12
    x0, y0 = max(riquadro[0] - margine, 0), max(riquadro[1] - margine, 0)
    x1, y1 = min(riquadro[2] + margine, larghezza - 1), min(riquadro[3] + margine, altezza - 1)
    scrivi_png(uscita, [r[3 * x0:3 * (x1 + 1)] for r in migliore[y0:y1 + 1]], x1 - x0 + 1)


if __name__ == '__main__':
    main()
