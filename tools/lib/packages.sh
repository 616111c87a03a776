# Sourced by the set-up scripts: installs the Debian packages named that are not installed yet,
# refreshing the package lists first, and does nothing (no sudo, no network) when all are there.
# A name may carry an architecture ("libfoo-dev:arm64"); its architecture is enabled if need be.
install_missing_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  for p in "${missing[@]}"; do
    if [[ "$p" == *:* ]] && ! dpkg --print-foreign-architectures | grep -qx "${p##*:}"; then
      $sudo dpkg --add-architecture "${p##*:}"
    fi
  done
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}
