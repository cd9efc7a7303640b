#!/usr/bin/env bash
# scripts/confronta must find nothing when a build is compared with itself, and must catch each
# kind of change a new build could make to what the compile step leaves: a byte of a written
# file, the exit status, the JSON's report, a file not written. Each fake build below runs the
# real one and changes one thing; a difference must be named, kept with --keep, and the same
# pair redone alone with --pair must show the same difference.
# Usage: confronta_test.sh PERCORSO CONFRONTA
set -euo pipefail
percorso=$(realpath "$1")
confronta=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fallito=0
errore() { echo "FAIL: $*"; fallito=1; }

# A fake build: runs percorso, then the given shell lines with $uscita (the output folder) and
# $stato (the exit status) set, then exits with $stato.
finto() {
  cat >"$tmp/$1" <<FINE
#!/usr/bin/env bash
uscita=""; prima=""
for a in "\$@"; do [ "\$prima" = "-o" ] && uscita="\$a"; prima="\$a"; done
$2
FINE
  chmod +x "$tmp/$1"
}
finto byte "\"$percorso\" \"\$@\"; stato=\$?
for f in \"\$uscita\"/*.dat; do
  case \"\$f\" in *_linea.dat) ;; *) [ -f \"\$f\" ] && printf '\\377' | dd of=\"\$f\" bs=1 seek=100 conv=notrunc 2>/dev/null ;; esac
done
exit \$stato"
finto stato "\"$percorso\" \"\$@\"; stato=\$?; [ \$stato = 1 ] && stato=0; exit \$stato"
finto rapporto "\"$percorso\" \"\$@\" | sed 's/\"report\":null/\"report\":1250/'; exit \${PIPESTATUS[0]}"
finto manca "\"$percorso\" \"\$@\"; stato=\$?; rm -f \"\$uscita\"/*_linea.dat; exit \$stato"

uscita=$(python3 "$confronta" "$percorso" "$percorso" --pairs 12 --seed 3) || errore "same build: exit status $?"
grep -q "plan: 12 identical, 0 different; no-line-data: 12 identical, 0 different; missing file: 2 identical" \
  <<<"$uscita" || errore "same build: $uscita"

# fake build | what the difference line must say
while IFS='|' read -r nome atteso; do
  stato=0
  uscita=$(python3 "$confronta" "$percorso" "$tmp/$nome" --pairs 12 --seed 3 --keep "$tmp/keep-$nome") || stato=$?
  [ "$stato" = 1 ] || errore "$nome: exit status $stato, expected 1"
  riga=$(grep '^  seed 3 pair' <<<"$uscita" | grep -m1 -F -- "$atteso") || { errore "$nome: no line with '$atteso' in: $uscita"; continue; }
  # The pair named on the line, kept and redone alone.
  coppia=$(sed -E 's/^ *seed 3 pair ([0-9]+) .*/\1/' <<<"$riga")
  cartella="$tmp/keep-$nome/seed-3-pair-$coppia"
  [ -f "$cartella/command.txt" ] && ls "$cartella"/*_linea.txt "$cartella"/*-.txt "$cartella"/old-*.json \
    "$cartella"/new-*.json >/dev/null || errore "$nome: pair $coppia not kept in full"
  stato=0
  da_sola=$(python3 "$confronta" "$percorso" "$tmp/$nome" --seed 3 --pair "$coppia") || stato=$?
  [ "$stato" = 1 ] && grep -qxF -- "$riga" <<<"$da_sola" || errore "$nome: --pair $coppia does not redo: $da_sola"
done <<'CASI'
byte|.dat: 
stato|exit status 1 / 0
rapporto|report None / 1250
manca|folder [
CASI

# A missing file is compared as well: a build that reports it differently is caught.
finto assente "[ -e \"\$2\" ] || { echo '{\"code\":101}'; exit 2; }; exec \"$percorso\" \"\$@\""
stato=0
uscita=$(python3 "$confronta" "$percorso" "$tmp/assente" --pairs 1 --seed 3) || stato=$?
[ "$stato" = 1 ] && grep -q "missing line description: code None / 101" <<<"$uscita" || errore "missing file: $uscita"

exit $fallito
