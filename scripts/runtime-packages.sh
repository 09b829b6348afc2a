#!/bin/sh
# Lists the Debian packages that hold the shared libraries a program needs (from ldd and dpkg), one a line,
# sorted, into a file: the exported game's README names them. A library no package holds is listed by name.
# One dpkg query answers for every library (a query per library takes minutes on a busy machine).
# usage: runtime-packages.sh PROGRAM OUTPUT
set -u
program="$1"
output="$2"
temporary="$output.tmp.$$"
ldd "$program" 2>/dev/null | awk '/=> \// { print $3 } /^[[:space:]]*\/[^ ]*ld-linux/ { print $1 }' |
  while read -r lib; do echo "$lib $(readlink -f "$lib")"; done > "$temporary.libs"
# Each library by the path ldd gives and by its real path (either may be the one a package lists).
{ cut -d' ' -f1 "$temporary.libs"; cut -d' ' -f2 "$temporary.libs"; } | sort -u |
  xargs -r dpkg -S 2>/dev/null > "$temporary.owners"
awk 'FNR == NR {
       split($0, parts, ": ");
       owner[parts[2]] = parts[1];
       next
     }
     {
       pkg = ($1 in owner) ? owner[$1] : (($2 in owner) ? owner[$2] : "");
       if (pkg == "") { n = split($1, name, "/"); print name[n] " (no Debian package found)"; next }
       split(pkg, each, ", ");
       for (i in each) { sub(/:.*/, "", each[i]); print each[i] }
     }' "$temporary.owners" "$temporary.libs" | sort -u > "$temporary"
status=$?
rm -f "$temporary.libs" "$temporary.owners"
[ "$status" -eq 0 ] && mv "$temporary" "$output"
