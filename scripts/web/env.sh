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
acorn_dir="$(dpkg -L node-acorn | grep -m1 '/acorn/package.json$')"
export NODE_PATH="$(dirname "$(dirname "$acorn_dir")")${NODE_PATH:+:$NODE_PATH}"
unset acorn_dir
