#!/bin/sh
# scenario.exe under wine on a virtual display: it makes its window (so the wait text is not on
# standard error), ends with status 0 and leaves the six files beside it. Exit status 77
# (skipped) where no virtual X server can start.
#
#   finestra.sh WINE_SH PREFIX WINDOWS_BIN SOURCE_DIR
set -u
wine_sh=$1 prefisso=$2 win=$3 sorgenti=$4

# Wine keeps one desktop for each wine server, made for the display of the first program that
# needed it: this test runs alone (RUN_SERIAL) on a server of its own, started for it and ended
# after it, so neither it nor a later test meets a desktop made for another display.
server=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
WINEPREFIX=$prefisso "$server" -k 2>/dev/null
WINEPREFIX=$prefisso "$server" -w 2>/dev/null
lavoro=$(mktemp -d) || exit 1
trap 'WINEPREFIX=$prefisso "$server" -k 2>/dev/null; rm -rf "$lavoro"' EXIT
cp "$win/scenario.exe" "$lavoro/"
sh "$sorgenti/tests/con_xvfb.sh" "$wine_sh" "$prefisso" "$lavoro/scenario.exe" 2>"$lavoro/err"
stato=$?
[ "$stato" -eq 77 ] && { cat "$lavoro/err"; exit 77; }
sbagliato=0
[ "$stato" -eq 0 ] || { echo "WRONG: exit status $stato: $(cat "$lavoro/err")"; sbagliato=1; }
if grep -q Attendere "$lavoro/err"; then
  echo "WRONG: the wait text went to standard error: no window was made"
  sbagliato=1
fi
elenco=$(cd "$lavoro" && ls -A | grep -v -x -e err -e scenario.exe | tr '\n' ' ')
atteso="Valdora_Tarvo.dat Valdora_Tarvo.sim Valdora_Tarvo_note.txt Valdora_Tarvo_rallentamenti.txt Valdora_Tarvo_scheda_treno.txt Valdora_linea.dat "
[ "$elenco" = "$atteso" ] || { echo "WRONG: the folder holds $elenco"; sbagliato=1; }
[ "$sbagliato" -eq 0 ] && echo "the window was made; the six files are there"
exit "$sbagliato"
