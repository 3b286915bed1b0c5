#!/bin/sh
# Reports, as warnings, the public classes and free functions that doxygen found without a brief, and
# doxygen's other warnings; the members of a class need none. Never fails: the reference is built
# all the same. Usage: report-missing-briefs.sh DOXYGEN_WARNINGS_LOG
log="$1"
undocumented='is not documented'
classes_and_functions='(Compound .*|Member .* \(function\) of (file|namespace) .*) is not documented'
missing=$(grep -E "$classes_and_functions" "$log")
other=$(grep -v "$undocumented" "$log" | grep 'warning:')
if [ -n "$missing" ]; then
  echo "$missing" | sed 's/^/api-reference: no brief: /'
  echo "api-reference: warning: $(echo "$missing" | wc -l) public classes and free functions have no brief"
fi
[ -z "$other" ] || echo "$other" | sed 's/^/api-reference: /'
exit 0
