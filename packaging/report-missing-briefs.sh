#!/bin/sh
# Fails when doxygen found a public declaration of the installed headers without a brief (a class, a
# function, a field, an enumeration or a type), and lists them. Prints doxygen's other warnings.
# Usage: report-missing-briefs.sh DOXYGEN_WARNINGS_LOG
log="$1"
undocumented='is not documented'
# "header: declaration", without the line number, which moves with every edit.
missing=$(grep "$undocumented" "$log" | sed -E 's|^.*/src/||; s/:[0-9]+: warning: /: /; s/ is not documented\.$//' | sort -u)
other=$(grep -v "$undocumented" "$log" | grep 'warning:')
[ -z "$other" ] || echo "$other" | sed 's/^/api-reference: /'
if [ -n "$missing" ]; then
  echo "$missing" | sed 's/^/api-reference: no brief: /'
  echo "api-reference: $(echo "$missing" | wc -l) public declarations have no brief (a \"//\" comment above them or after them on their line)"
  exit 1
fi
echo "api-reference: every public declaration has a brief"
