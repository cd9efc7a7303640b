#!/usr/bin/env bash
# Ctrl+C under wine, which hands SIGINT to a console program as Ctrl+C: percorso.exe compile
# interrupted at any moment of its run ends with the old set in the folder or the new one,
# whole, and leaves no temporary file and no lock file behind.
#
#   interruzione.sh WINE_SH PREFIX WINDOWS_BIN [RUNS]
set -uo pipefail
wine_sh=$1 prefisso=$2 win=$3 corse=${4:-16}

lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
cd "$lavoro" || exit 1
w() { "$wine_sh" "$prefisso" "$@"; }
diversi=0

w "$win/percorso.exe" export -o src >/dev/null
w "$win/percorso.exe" compile src/Valdora_linea.txt src/Valdora_Tarvo-.txt -o nuovi >/dev/null 2>&1
tre=(Valdora_linea.dat Valdora_Tarvo.sim Valdora_Tarvo.dat)
inizio=$(date +%s%N)
w "$win/percorso.exe" compile src/Valdora_linea.txt src/Valdora_Tarvo-.txt -o misura >/dev/null 2>&1
durata=$((($(date +%s%N) - inizio) / 1000000))
echo "a whole compile takes $durata ms here; signals come from 0 to $((durata * 5 / 4)) ms into a run"

mkdir vecchi
for f in "${tre[@]}"; do printf 'old %s' "$f" >"vecchi/$f"; done
conta_vecchi=0 conta_nuovi=0 stati=""
for i in $(seq 1 "$corse"); do
  rm -rf out
  cp -r vecchi out
  # Started directly, not through a function, so the signal goes to wine itself (wine.sh execs it).
  "$wine_sh" "$prefisso" "$win/percorso.exe" compile src/Valdora_linea.txt src/Valdora_Tarvo-.txt -o out >/dev/null 2>&1 &
  figlio=$!
  sleep "$(awk -v d="$durata" -v i="$i" -v n="$corse" 'BEGIN { printf "%.3f", d * 1.25 * (i - 1) / n / 1000 }')"
  kill -INT "$figlio" 2>/dev/null
  wait "$figlio"
  stato=$?
  stati="$stati $stato"
  insieme=""
  for f in "${tre[@]}"; do
    if cmp -s "out/$f" "vecchi/$f"; then
      insieme="$insieme old"
    elif cmp -s "out/$f" "nuovi/$f"; then
      insieme="$insieme new"
    else
      insieme="$insieme broken"
    fi
  done
  case "$insieme" in
    " old old old") conta_vecchi=$((conta_vecchi + 1)) ;;
    " new new new") conta_nuovi=$((conta_nuovi + 1)) ;;
    *)
      echo "WRONG: run $i (exit $stato) left a mixed set:$insieme"
      diversi=1
      ;;
  esac
  resti=$(ls -A out | grep -v -x -e Valdora_linea.dat -e Valdora_Tarvo.sim -e Valdora_Tarvo.dat)
  if [ -n "$resti" ]; then
    echo "WRONG: run $i (exit $stato) left: $resti"
    diversi=1
  fi
done
echo "$corse runs interrupted (exit statuses:$stati): $conta_vecchi left the old set, $conta_nuovi the new one, whole"
exit "$diversi"
