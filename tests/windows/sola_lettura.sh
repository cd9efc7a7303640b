#!/usr/bin/env bash
# A write refused under wine: a folder the user cannot write into, holding an old set.
#   - percorso.exe compile into it exits 2, says which file it could not write, and leaves the
#     old set whole;
#   - scenario.exe in it stops at its documents with its message and exit status 1, and
#     leaves the folder as it was.
# Root may write anywhere, so as root the programs run as the user nobody, in a wine prefix of
# their own (made on the spot, some seconds).
#
#   sola_lettura.sh WINE_SH PREFIX WINDOWS_BIN
set -uo pipefail
wine_sh=$1 prefisso=$2 win=$3

lavoro=$(mktemp -d)
trap 'chmod -R u+w "$lavoro"; rm -rf "$lavoro"' EXIT
chmod 755 "$lavoro"
come=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$lavoro"
  come=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$lavoro")
  prefisso=$lavoro/prefisso
fi
w() { "${come[@]}" "$wine_sh" "$prefisso" "$@"; }
diversi=0
errore() {
  echo "WRONG: $*"
  diversi=1
}

cd "$lavoro" || exit 1
w "$win/percorso.exe" export -o src >/dev/null 2>&1 || errore "export"
w "$win/percorso.exe" compile src/Valdora_linea.txt src/Valdora_Tarvo-.txt -o nuovi >/dev/null 2>&1 || errore "compile"
# The old set: the new one with other bytes, and the program beside it.
"${come[@]}" mkdir sola
for f in Valdora_linea.dat Valdora_Tarvo.sim Valdora_Tarvo.dat Valdora_Tarvo_note.txt; do
  "${come[@]}" sh -c "printf 'old %s' '$f' >sola/$f"
done
"${come[@]}" cp "$win/scenario.exe" sola/
chmod a-w sola
ls -A sola >prima

w "$win/percorso.exe" compile src/Valdora_linea.txt src/Valdora_Tarvo-.txt -o sola >/dev/null 2>compile.err
stato=$?
[ "$stato" -eq 2 ] || errore "percorso.exe compile into a read-only folder: exit status $stato, not 2"
grep -q "cannot write" compile.err || errore "percorso.exe compile says nothing of the write: $(cat compile.err)"
echo "percorso.exe compile: exit $stato: $(grep 'cannot write' compile.err)"

env -u DISPLAY "${come[@]}" "$wine_sh" "$prefisso" "$lavoro/sola/scenario.exe" 2>scenario.err
stato=$?
[ "$stato" -eq 1 ] || errore "scenario.exe in a read-only folder: exit status $stato, not 1"
grep -q "Cannot write" scenario.err || errore "scenario.exe says nothing of the write: $(cat scenario.err)"
echo "scenario.exe: exit $stato: $(tr '\n' ' ' <scenario.err | head -c 300)"

ls -A sola >dopo
cmp -s prima dopo || errore "the folder's files changed: $(diff prima dopo | tr '\n' ' ')"
for f in Valdora_linea.dat Valdora_Tarvo.sim Valdora_Tarvo.dat Valdora_Tarvo_note.txt; do
  [ "$(cat "sola/$f")" = "old $f" ] || errore "$f is not the old one"
done
[ "$diversi" -eq 0 ] && echo "the old set is whole, and nothing else is in the folder"
exit "$diversi"
