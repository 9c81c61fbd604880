# Sourced by the build scripts, with $src the source tree: sets $launcher to
# the CMake options that compile through ccache, when it is there. The
# settings travel in the launcher itself, so `cmake --build` on the tree
# later, without these scripts, finds the cache just as they do:
# - paths relative to the source tree, so every clone shares the cache;
# - the objects include the precompiled Qt headers, which ccache takes only
#   when told that their definitions and the files' fresh times are no
#   reason to compile again;
# - the inode cache: each object would otherwise hash the precompiled
#   header (some 40 MB) anew on every call, hit or miss; with it the header
#   is hashed once;
# - depend mode: on a miss ccache would otherwise run the preprocessor over
#   each source to hash what it includes, about a third more CPU time on a
#   cold build; it takes the compiler's own list of headers instead.
launcher=
if command -v ccache >/dev/null 2>&1; then
  ccache_run="env;CCACHE_BASEDIR=$src;CCACHE_NOHASHDIR=1"
  ccache_run="$ccache_run;CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
  ccache_run="$ccache_run;CCACHE_INODECACHE=${CCACHE_INODECACHE:-true};CCACHE_DEPEND=${CCACHE_DEPEND:-true};ccache"
  launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=$ccache_run -DCMAKE_C_COMPILER_LAUNCHER=$ccache_run"
fi
