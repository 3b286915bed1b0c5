# shellcheck shell=bash
# Sourced by the package test: dpkg into a private root, never into this machine's.

# dpkg_install_private ROOT DEB...: the packages installed by one dpkg run into ROOT, with a dpkg
# database of its own under ROOT (--admindir) and ROOT as the installation folder (--instdir). The
# dependencies are forced off (the root holds nothing else) and so are the triggers (the root has no
# ldconfig); everything else, an overwritten file of another package above all, is an error. Fails,
# with dpkg's output, when dpkg fails or prints an error or a warning.
dpkg_install_private() {
  local root="$1" admin
  shift
  admin="$root/var/lib/dpkg"
  mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
  touch "$admin/status" "$admin/available"
  local output status=0
  output=$(dpkg --admindir="$admin" --instdir="$root" --log=/dev/null --force-depends --force-not-root \
                --no-triggers --install "$@" 2>&1) || status=$?
  if [ $status -ne 0 ] || grep -qiE 'error|warning|overwrit' <<< "$output"; then
    echo "$output"
    echo "dpkg --install of ${*##*/} into the private root $root failed (status $status)"
    return 1
  fi
}
