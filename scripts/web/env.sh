# Sourced by the browser build's scripts: Emscripten's environment.
# Debian's Emscripten keeps its cache in a read-only place, so builds use a
# writable copy in build/web; its JavaScript optimiser needs Debian's node modules.
WEB_ROOT="${WEB_ROOT:-$(pwd)/build/web}"
WEB_DEPS="$WEB_ROOT/deps"
WEB_PREFIX="$WEB_DEPS/prefix"
export EM_CACHE="$WEB_ROOT/emcache"
if [ ! -d "$EM_CACHE/sysroot" ]; then
  mkdir -p "$WEB_ROOT"
  rm -rf "$EM_CACHE.tmp"
  cp -r "$(EM_CACHE= em-config CACHE)" "$EM_CACHE.tmp"
  mv "$EM_CACHE.tmp" "$EM_CACHE"
fi
# (awk reads dpkg's whole list: a reader that stops early would fail the pipe.)
acorn_dir="$(dpkg -L node-acorn | awk '/\/acorn\/package\.json$/ && !found { print; found = 1 }')"
[ -n "$acorn_dir" ] || { echo "web: node-acorn is not installed (scripts/install-deps node-acorn)" >&2; return 1; }
export NODE_PATH="$(dirname "$(dirname "$acorn_dir")")${NODE_PATH:+:$NODE_PATH}"
unset acorn_dir
