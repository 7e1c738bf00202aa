# Shared set-up for the scripts: package installs and the build folders.
# Sourced, not run.

QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QV_BUILD="${QV_BUILD:-$QV_ROOT/build}"
QV_JOBS="${QV_JOBS:-$(nproc)}"

# Installs the Debian packages named that are missing.
qv_ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if ((${#missing[@]})); then
    echo "== installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
    if [ -z "${QV_APT_UPDATED:-}" ]; then
      $sudo apt-get update -qq
      export QV_APT_UPDATED=1
    fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
      "${missing[@]}" >/dev/null
  fi
}

# What every native build needs.
qv_ensure_build_packages() {
  qv_ensure_packages build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev \
    libbenchmark-dev libstb-dev nlohmann-json3-dev fonts-wqy-microhei
}

# Configures (once) and builds one build folder of $QV_BUILD, all of it or
# the targets named after "--":
#   qv_build NAME [cmake args...] [-- TARGET...]
qv_build() {
  local name="$1"
  shift
  local dir="$QV_BUILD/$name"
  local args=() targets=()
  while (($#)); do
    if [ "$1" = "--" ]; then
      shift
      targets=("$@")
      break
    fi
    args+=("$1")
    shift
  done
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$QV_ROOT" -B "$dir" -G Ninja "${args[@]}" >/dev/null
  fi
  if ((${#targets[@]})); then
    cmake --build "$dir" -j "$QV_JOBS" --target "${targets[@]}"
  else
    cmake --build "$dir" -j "$QV_JOBS"
  fi
}
