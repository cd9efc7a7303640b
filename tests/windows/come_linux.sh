#!/usr/bin/env bash
# The Windows programs under wine, run from outside as a person runs them, against the Linux
# build's programs on the same inputs:
#   - scenario.exe alone in an empty folder, started from another one, leaves the six files of
#     the Linux run byte for byte and nothing else;
#   - percorso.exe export, check (the same diagnostics, in words and as JSON), compile (the same
#     three files and JSON), dump (text and JSON), render (the page and the three SVG figures,
#     from the descriptions and from the binary files) and decompile give what percorso gives;
#   - percorso.exe decompile on generated scenarios gives what percorso gives;
#   - percorso.exe documents and lsp (a whole editor's session on its standard input: the same
#     frames, byte counts and all) give what percorso gives;
#   - percorso.exe package makes the same program as percorso package --target windows, and
#     that program, alone in an empty folder under wine, leaves the files the Linux packaged
#     program leaves;
#   - scripts/confronta compiles generated and mutated pairs with both builds and finds the
#     same bytes, codes and file names (the names of odd routes and trains included).
#
#   come_linux.sh WINE_SH PREFIX WINDOWS_BIN LINUX_BIN SOURCE_DIR [PAIRS]
#
# Exit status 0 when everything agrees, 1 otherwise, 77 (skipped) when there is no Linux
# build to compare with.
set -uo pipefail
wine_sh=$1 prefisso=$2 win=$3 lin=$4 sorgenti=$5 coppie=${6:-40}

if [ ! -x "$lin/percorso" ] || [ ! -x "$lin/scenario" ]; then
  echo "no Linux build in $lin to compare with (cmake --build --preset release first)"
  exit 77
fi
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
diversi=0

w() { "$wine_sh" "$prefisso" "$@"; }
uguali() {  # what, then two files that must hold the same bytes
  if cmp -s "$2" "$3"; then
    echo "same: $1"
  else
    echo "DIFFERENT: $1 ($2, $3)"
    diff <(od -c "$2" | head -20) <(od -c "$3" | head -20) | head -10
    diversi=1
  fi
}
# Runs one percorso command with both builds in $lavoro/lin and $lavoro/win, each in its own
# copy of the inputs, and compares exit status, standard output and standard error. A path the
# program joins itself has the system's separator: with BARRE=1, `\` is read as `/` in what
# Windows prints on standard output (the files written).
entrambi() {  # name, then percorso's arguments
  local nome=$1
  shift
  (cd "$lavoro/lin" && "$lin/percorso" "$@" >"../$nome.lin.out" 2>"../$nome.lin.err"; echo $? >"../$nome.lin.stato")
  (cd "$lavoro/win" && w "$win/percorso.exe" "$@" >"../$nome.win.out" 2>"../$nome.win.err"; echo $? >"../$nome.win.stato")
  if [ "${BARRE:-0}" = 1 ]; then
    tr '\\' / <"$lavoro/$nome.win.out" >"$lavoro/$nome.win.barre"
  else
    cp "$lavoro/$nome.win.out" "$lavoro/$nome.win.barre"
  fi
  uguali "percorso $nome: exit status" "$lavoro/$nome.lin.stato" "$lavoro/$nome.win.stato"
  uguali "percorso $nome: standard output" "$lavoro/$nome.lin.out" "$lavoro/$nome.win.barre"
  uguali "percorso $nome: standard error" "$lavoro/$nome.lin.err" "$lavoro/$nome.win.err"
}

echo "== scenario.exe alone in an empty folder, started from another folder"
mkdir -p "$lavoro/scenario-lin" "$lavoro/scenario-win" "$lavoro/altrove"
cp "$lin/scenario" "$lavoro/scenario-lin/"
cp "$win/scenario.exe" "$lavoro/scenario-win/"
(cd "$lavoro/altrove" && env -u DISPLAY "$lavoro/scenario-lin/scenario" 2>/dev/null)
# Its standard error is a Windows program's text: CR LF.
(cd "$lavoro/altrove" && env -u DISPLAY "$wine_sh" "$prefisso" "$lavoro/scenario-win/scenario.exe" 2>"$lavoro/scenario.err")
echo $? >"$lavoro/scenario.stato"
printf 'Attendere\r\n' >"$lavoro/attendere"
echo 0 >"$lavoro/zero"
uguali "scenario.exe exit status" "$lavoro/zero" "$lavoro/scenario.stato"
uguali "scenario.exe without a display: the wait text on standard error" "$lavoro/attendere" "$lavoro/scenario.err"
(cd "$lavoro/scenario-lin" && ls -A | grep -v '^scenario$') >"$lavoro/elenco.lin"
(cd "$lavoro/scenario-win" && ls -A | grep -v '^scenario.exe$') >"$lavoro/elenco.win"
uguali "the files scenario.exe leaves" "$lavoro/elenco.lin" "$lavoro/elenco.win"
[ -z "$(ls -A "$lavoro/altrove")" ] || { echo "DIFFERENT: scenario.exe wrote outside its folder"; diversi=1; }
while read -r f; do uguali "scenario.exe: $f" "$lavoro/scenario-lin/$f" "$lavoro/scenario-win/$f"; done <"$lavoro/elenco.lin"

echo "== percorso.exe"
mkdir -p "$lavoro/lin" "$lavoro/win"
for d in lin win; do
  cp -r "$sorgenti/docs/esempio" "$lavoro/$d/esempio"
done
BARRE=1 entrambi export export -o src
for f in Valdora_linea.txt Valdora_Tarvo-.txt Valdora_Tarvo_note.txt Valdora_Tarvo_rallentamenti.txt \
  Valdora_Tarvo_scheda_treno.txt; do
  uguali "export: $f" "$lavoro/lin/src/$f" "$lavoro/win/src/$f"
done
# A pair with errors and warnings of several kinds, made from the exported one.
for d in lin win; do
  sed -e 's/^pendenza,  1250,   -4,5/pedenza,  1250,   -4,5/' -e 's/^stazione,    4250/stazione,    4225/' \
    "$lavoro/$d/src/Valdora_Tarvo-.txt" >"$lavoro/$d/src/Rotto_Tarvo-.txt"
  sed -e 's/^pendenza,  1250,   -4,5/pedenza,  1250,   -4,5/' "$lavoro/$d/src/Valdora_linea.txt" \
    >"$lavoro/$d/src/Rotto_linea.txt"
done
entrambi check check src/Valdora_linea.txt src/Valdora_Tarvo-.txt
entrambi check-json check src/Valdora_linea.txt src/Valdora_Tarvo-.txt --json
entrambi check-rotto check src/Rotto_linea.txt src/Rotto_Tarvo-.txt --json
entrambi check-esempio check esempio/Monte_linea.txt esempio/Monte_Diretto-.txt -Werror
entrambi compile compile src/Valdora_linea.txt src/Valdora_Tarvo-.txt -o out --json
for f in Valdora_linea.dat Valdora_Tarvo.sim Valdora_Tarvo.dat; do
  uguali "compile: $f" "$lavoro/lin/out/$f" "$lavoro/win/out/$f"
  uguali "compile of the exported pair against scenario.exe: $f" "$lavoro/scenario-win/$f" "$lavoro/win/out/$f"
done
entrambi compile-rotto compile src/Rotto_linea.txt src/Rotto_Tarvo-.txt -o rotto --force --json
entrambi dump-linea dump out/Valdora_linea.dat --step 5000
entrambi dump-sim dump out/Valdora_Tarvo.sim --json
entrambi dump-treno dump out/Valdora_Tarvo.dat
entrambi render render src/Valdora_linea.txt src/Valdora_Tarvo-.txt -o pagina.html
uguali "render: the page" "$lavoro/lin/pagina.html" "$lavoro/win/pagina.html"
for figura in plan gradient speed; do
  entrambi "render-$figura" render src/Valdora_linea.txt src/Valdora_Tarvo-.txt --figure "$figura" -o "$figura.svg"
  uguali "render: the $figura figure" "$lavoro/lin/$figura.svg" "$lavoro/win/$figura.svg"
done
entrambi render-binari render --binaries out -o binari.html
# The page names the folder it was drawn from, with the system's separator.
sed 's|out\\|out/|g' "$lavoro/win/binari.html" >"$lavoro/binari.win.html"
uguali "render --binaries: the page" "$lavoro/lin/binari.html" "$lavoro/binari.win.html"
(cd "$lavoro/lin" && "$lin/percorso" decompile out -o dec >/dev/null 2>"../decompila.lin.err"; echo $? >"../decompila.lin.stato")
(cd "$lavoro/win" && w "$win/percorso.exe" decompile out -o dec >/dev/null 2>"../decompila.win.err"; echo $? >"../decompila.win.stato")
uguali "decompile: exit status (0: the pair compiles back to the same files)" "$lavoro/decompila.lin.stato" "$lavoro/decompila.win.stato"
uguali "decompile: exit status 0" "$lavoro/zero" "$lavoro/decompila.win.stato"
for f in Valdora_linea.txt Valdora_Tarvo-.txt; do uguali "decompile: $f" "$lavoro/lin/dec/$f" "$lavoro/win/dec/$f"; done

BARRE=1 entrambi documents documents esempio/Monte_linea.txt esempio/Monte_Diretto-.txt -o doc \
  --header esempio/Valdora_Tarvo_intestazione.txt
for f in Monte_Diretto_note.txt Monte_Diretto_rallentamenti.txt Monte_Diretto_scheda_treno.txt; do
  uguali "documents: $f" "$lavoro/lin/doc/$f" "$lavoro/win/doc/$f"
done

echo "== percorso.exe lsp: an editor's session on standard input"
# Frames as an editor sends them: a broken one, then initialize, a description opened with a
# mistake in it, a hover there, shutdown and exit. The reference's address is the source tree's
# on both, which wine spells with its drive (file:///Z:/...).
python3 - "$lavoro/sessione" <<'PY'
import json, sys
testo = "[generale]\r\nlunghezza percorso, 20000\r\n[pendenze]\r\npendenza, 1020, -4,5\r\n[fine]\r\n"
uri = "file:///nessuno/Prova_linea.txt"
messaggi = [
    {"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}},
    {"jsonrpc": "2.0", "method": "initialized", "params": {}},
    {"jsonrpc": "2.0", "method": "textDocument/didOpen",
     "params": {"textDocument": {"uri": uri, "languageId": "percorso", "version": 1, "text": testo}}},
    {"jsonrpc": "2.0", "id": 2, "method": "textDocument/hover",
     "params": {"textDocument": {"uri": uri}, "position": {"line": 3, "character": 17}}},
    {"jsonrpc": "2.0", "id": 3, "method": "shutdown"},
    {"jsonrpc": "2.0", "method": "exit"},
]
with open(sys.argv[1], "wb") as f:
    f.write(b"Content-Length: 3\r\n\r\n{x}")
    for m in messaggi:
        corpo = json.dumps(m).encode()
        f.write(b"Content-Length: %d\r\n\r\n" % len(corpo) + corpo)
PY
(cd "$lavoro/lin" && "$lin/percorso" lsp <"$lavoro/sessione" >"$lavoro/lsp.lin" 2>/dev/null; echo $? >"$lavoro/lsp.lin.stato")
(cd "$lavoro/win" && w "$win/percorso.exe" lsp <"$lavoro/sessione" >"$lavoro/lsp.win" 2>/dev/null; echo $? >"$lavoro/lsp.win.stato")
uguali "lsp: exit status" "$lavoro/lsp.lin.stato" "$lavoro/lsp.win.stato"
uguali "lsp: exit status 0" "$lavoro/zero" "$lavoro/lsp.win.stato"
# Each output read strictly frame by frame (a line end changed on the way breaks the counts),
# then the bodies compared.
python3 - "$lavoro/lsp.lin" "$lavoro/lsp.win" <<'PY' || diversi=1
import json, re, sys
def cornici(nome):
    dati, corpi = open(nome, "rb").read(), []
    while dati:
        m = re.match(rb"Content-Length: (\d+)\r\n\r\n", dati)
        if not m:
            sys.exit(f"DIFFERENT: lsp: {nome} holds no frame at {dati[:40]!r}")
        fine = m.end() + int(m.group(1))
        corpi.append(json.loads(dati[m.end():fine].decode().replace("file:///Z:/", "file:///")))
        dati = dati[fine:]
    return corpi
lin, win = cornici(sys.argv[1]), cornici(sys.argv[2])
if lin != win or len(lin) < 4:
    sys.exit(f"DIFFERENT: lsp: {len(lin)} frames from Linux, {len(win)} from Windows, or they differ")
print(f"same: lsp: {len(lin)} frames")
PY

echo "== percorso.exe package: the author's scenario as a program of its own"
# The author's own notes carried byte for byte; the slowdown order and the sheet made from the data.
printf 'Note di Monte: linea di prova.\r\n' >"$lavoro/note.txt"
cp "$lavoro/note.txt" "$lavoro/lin/" && cp "$lavoro/note.txt" "$lavoro/win/"
(cd "$lavoro/lin" && "$lin/percorso" package esempio/Monte_linea.txt esempio/Monte_Diretto-.txt -o Monte \
  --notes note.txt >/dev/null 2>"$lavoro/pacchetto.lin.err" &&
  "$lin/percorso" package esempio/Monte_linea.txt esempio/Monte_Diretto-.txt -o Monte-lin.exe --target windows \
    --notes note.txt --stub "$win/scenario.exe" >/dev/null 2>>"$lavoro/pacchetto.lin.err"; echo $? >"$lavoro/pacchetto.lin.stato")
(cd "$lavoro/win" && w "$win/percorso.exe" package esempio/Monte_linea.txt esempio/Monte_Diretto-.txt -o Monte.exe \
  --notes note.txt >/dev/null 2>"$lavoro/pacchetto.win.err"; echo $? >"$lavoro/pacchetto.win.stato")
uguali "package: exit status 0 (Linux)" "$lavoro/zero" "$lavoro/pacchetto.lin.stato"
uguali "package: exit status 0 (Windows)" "$lavoro/zero" "$lavoro/pacchetto.win.stato"
uguali "package: percorso.exe makes the program percorso makes with --target windows" \
  "$lavoro/lin/Monte-lin.exe" "$lavoro/win/Monte.exe"
mkdir -p "$lavoro/gioco-lin" "$lavoro/gioco-win"
cp "$lavoro/lin/Monte" "$lavoro/gioco-lin/" && cp "$lavoro/win/Monte.exe" "$lavoro/gioco-win/"
(cd "$lavoro/gioco-lin" && env -u DISPLAY ./Monte 2>/dev/null)
(cd "$lavoro/gioco-win" && env -u DISPLAY "$wine_sh" "$prefisso" "$lavoro/gioco-win/Monte.exe" 2>/dev/null)
echo $? >"$lavoro/gioco.stato"
uguali "the packaged Monte.exe: exit status 0" "$lavoro/zero" "$lavoro/gioco.stato"
(cd "$lavoro/gioco-lin" && ls -A | grep -v '^Monte$') >"$lavoro/gioco.lin"
(cd "$lavoro/gioco-win" && ls -A | grep -v '^Monte.exe$') >"$lavoro/gioco.win"
uguali "the files the packaged programs leave" "$lavoro/gioco.lin" "$lavoro/gioco.win"
while read -r f; do uguali "the packaged Monte.exe: $f" "$lavoro/gioco-lin/$f" "$lavoro/gioco-win/$f"; done <"$lavoro/gioco.lin"
[ -s "$lavoro/gioco.lin" ] || { echo "DIFFERENT: the packaged program left no files"; diversi=1; }
uguali "the packaged Monte.exe: the author's notes byte for byte" "$lavoro/note.txt" "$lavoro/gioco-win/Monte_Diretto_note.txt"
# Its binary files are what percorso compile makes of the same descriptions.
(cd "$lavoro/lin" && "$lin/percorso" compile esempio/Monte_linea.txt esempio/Monte_Diretto-.txt -o monte >/dev/null 2>&1)
for f in Monte_linea.dat Monte_Diretto.sim Monte_Diretto.dat; do
  uguali "the packaged Monte.exe against percorso compile: $f" "$lavoro/lin/monte/$f" "$lavoro/gioco-win/$f"
done
# A packaged program changed after it was made (its last byte gone) refuses to run and writes
# nothing.
mkdir -p "$lavoro/guasto-win"
head -c -1 "$lavoro/win/Monte.exe" >"$lavoro/guasto-win/Monte.exe"
(cd "$lavoro/guasto-win" && env -u DISPLAY "$wine_sh" "$prefisso" "$lavoro/guasto-win/Monte.exe" 2>"$lavoro/guasto.err")
stato=$?
if [ "$stato" = 1 ] && [ "$(ls -A "$lavoro/guasto-win")" = Monte.exe ] && grep -q "Nothing was written" "$lavoro/guasto.err"; then
  echo "same: a damaged Monte.exe refuses to run and writes nothing"
else
  echo "DIFFERENT: a damaged Monte.exe ended with $stato and left: $(ls -A "$lavoro/guasto-win")"
  cat "$lavoro/guasto.err"
  diversi=1
fi

echo "== percorso.exe decompile on generated scenarios"
# Pairs of scripts/confronta's generator compiled by the Linux build (--force: what the compile
# step writes even of a broken pair), then decompiled by both builds: the same exit status and
# the same descriptions (compared by content: odd names are spelt otherwise on each system).
python3 - "$sorgenti/scripts/confronta" "$lin/percorso" "$win/percorso.exe" "$wine_sh" "$prefisso" "$lavoro" <<'PY' || diversi=1
import hashlib, importlib.machinery, os, subprocess, sys
sorgente, lin, win, wine_sh, prefisso, lavoro = sys.argv[1:]
g = importlib.machinery.SourceFileLoader("confronta", sorgente).load_module()
esportati = os.path.join(lavoro, "lin", "src")
incorporata = tuple(g.Descrizione.da_byte(open(os.path.join(esportati, n), "rb").read())
                    for n in ("Valdora_linea.txt", "Valdora_Tarvo-.txt"))
def contenuti(cartella):
    if not os.path.isdir(cartella):
        return []
    return sorted(hashlib.sha256(open(os.path.join(cartella, n), "rb").read()).hexdigest() for n in os.listdir(cartella))
provati = diversi = 0
for i in range(40):
    if provati == 8:
        break
    c = g.crea_coppia(31, i, incorporata)
    cartella = os.path.join(lavoro, f"gen{i}")
    os.makedirs(cartella)
    l, t = g.nome_file(c.percorso, c.nome_treno)
    open(os.path.join(cartella, l), "wb").write(c.linea)
    open(os.path.join(cartella, t), "wb").write(c.treno)
    subprocess.run(g.comando(lin, l, t, "out", c.percorso, c.nome_treno, i % 2 == 1), cwd=cartella,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if len(contenuti(os.path.join(cartella, "out"))) != 3:
        continue  # nothing whole to decompile
    provati += 1
    esiti = []
    for chi, prima in (("lin", [lin]), ("win", [wine_sh, prefisso, win])):
        p = subprocess.run(prima + ["decompile", "out", "-o", "dec-" + chi], cwd=cartella,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        esiti.append((p.returncode, contenuti(os.path.join(cartella, "dec-" + chi))))
    if esiti[0] != esiti[1]:
        diversi += 1
        print(f"DIFFERENT: decompile of generated pair {i}: exit {esiti[0][0]} on Linux, {esiti[1][0]} on Windows")
print(f"{'same' if diversi == 0 else 'DIFFERENT'}: decompile of {provati} generated scenarios")
sys.exit(1 if diversi or provati == 0 else 0)
PY

echo "== generated and mutated pairs compiled by both builds (scripts/confronta, $coppie pairs)"
printf '#!/bin/sh\nexec "%s" "%s" "%s" "$@"\n' "$wine_sh" "$prefisso" "$win/percorso.exe" >"$lavoro/percorso-wine"
chmod +x "$lavoro/percorso-wine"
if python3 "$sorgenti/scripts/confronta" "$lin/percorso" "$lavoro/percorso-wine" --pairs "$coppie" --seed 23; then
  echo "same: $coppie pairs"
else
  echo "DIFFERENT: scripts/confronta found pairs the builds compile differently"
  diversi=1
fi

exit "$diversi"
