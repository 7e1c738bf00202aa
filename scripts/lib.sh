# Shared set-up for the scripts: the build folders. Sourced, not run.

QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The build folders: $QV_BUILD/<preset> for the configurations of
# CMakePresets.json (release, sanitize, windows, fuzz), and the scripts'
# outputs beside them.
QV_BUILD="${QV_BUILD:-$QV_ROOT/build}"
QV_JOBS="${QV_JOBS:-$(nproc)}"

# Installs the Debian packages named that are missing (scripts/setup, where
# the groups of packages are named).
qv_ensure_packages() {
  "$QV_ROOT/scripts/setup" --packages "$@"
}

# What every native build needs.
qv_ensure_build_packages() {
  "$QV_ROOT/scripts/setup" build
}

# Configures (once, with the preset of that name and the build folder
# $QV_BUILD/PRESET) and builds, all of it or the targets named after "--":
#   qv_build PRESET [cmake args...] [-- TARGET...]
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
    (cd "$QV_ROOT" && cmake --preset "$name" -B "$dir" "${args[@]}") >/dev/null
  fi
  if ((${#targets[@]})); then
    cmake --build "$dir" -j "$QV_JOBS" --target "${targets[@]}"
  else
    cmake --build "$dir" -j "$QV_JOBS"
  fi
}
