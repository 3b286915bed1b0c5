#!/bin/sh
# Fails when doxygen found a public declaration of the installed headers without a brief (a class, a
# function, a field, an enumeration or a type) that packaging/missing-briefs.txt does not list, or
# when that list names one that has a brief now (remove it from the list: it only shrinks, until it is
# empty and can go). Prints doxygen's other warnings. Usage: report-missing-briefs.sh DOXYGEN_WARNINGS_LOG
log="$1"
known="$(dirname "$0")/missing-briefs.txt"
undocumented='is not documented'
# "header: declaration", without the line number, which moves with every edit.
missing=$(grep "$undocumented" "$log" | sed -E 's|^.*/src/||; s/:[0-9]+: warning: /: /; s/ is not documented\.$//' | sort -u)
listed=$(grep -v '^#' "$known" 2>/dev/null | sort -u)
other=$(grep -v "$undocumented" "$log" | grep 'warning:')
[ -z "$other" ] || echo "$other" | sed 's/^/api-reference: /'
new=$(printf '%s\n' "$missing" | grep -vxF -e "$listed" | grep .)
gone=$(printf '%s\n' "$listed" | grep -vxF -e "$missing" | grep .)
status=0
if [ -n "$new" ]; then
  echo "$new" | sed 's/^/api-reference: no brief: /'
  echo "api-reference: $(echo "$new" | wc -l) public declarations have no brief (a \"//\" comment above them or after them on their line)"
  status=1
fi
if [ -n "$gone" ]; then
  echo "$gone" | sed 's/^/api-reference: has a brief now, remove it from packaging\/missing-briefs.txt: /'
  status=1
fi
[ -z "$listed" ] || echo "api-reference: $(echo "$listed" | wc -l) declarations of packaging/missing-briefs.txt still lack a brief"
[ $status -ne 0 ] || echo "api-reference: no declaration without a brief beyond packaging/missing-briefs.txt"
exit $status
