# shellcheck shell=bash
# Shared by scripts/update-abi-baseline.sh and tests/check_abi.sh (sourced): the libraries whose
# exported interface is guarded, and the form of their baseline.

# "NAME PACKAGE": lib<NAME>.so.0, shipped in PACKAGE, with its baseline packaging/PACKAGE.symbols.
zivo_abi_libraries=("zivo libzivo0" "zivo-gtk3 libzivo-gtk3-0")

# zivo_abi_write_baseline PACKAGE < dpkg-gensymbols output: the symbols file as the tree keeps it. The
# C++ standard library's templates that the library happens to instantiate with default visibility
# are exported too; they are not its interface, and a change of the code may stop emitting one, so
# they are (optional): their absence never fails the check.
zivo_abi_write_baseline() {
  local line symbol
  echo "# The exported interface of the library in $1, with the version that added each symbol."
  echo "# Regenerate with scripts/update-abi-baseline.sh; tests/check_abi.sh compares a build with it."
  while IFS= read -r line; do
    case "$line" in
      *'#MISSING'*) continue ;;
      ' '*)
        symbol=${line# }
        symbol=${symbol%%@*}
        if [[ "$(c++filt <<< "$symbol")" =~ ^(typeinfo\ name\ for\ |typeinfo\ for\ |vtable\ for\ )?([^\ \(]+\ |unsigned\ long\ )?(std|__gnu_cxx):: ]]; then
          line=" (optional)${line# }"
        fi ;;
      *) ;;
    esac
    echo "$line"
  done
}
