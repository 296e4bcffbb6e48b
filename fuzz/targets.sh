# Sourced by the fuzz scripts: configures and builds the clang fuzz build and
# sets FUZZ_TARGETS (the targets that exist) and fuzz_max_len.
FUZZ_BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
# Process-wide caches of fontconfig and Qt are not leaks of ours (see the file).
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"

fuzz_build() {
  # Line tables (-g1) are enough for the sanitizers' stack traces.
  CC=clang CXX=clang++ cmake -S . -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DORVEL_FUZZ=ON -DORVEL_BENCH=OFF >/dev/null
  cmake --build "$FUZZ_BUILD" --target fuzz_all --parallel "$(nproc)"
  bash fuzz/prepare-corpus "$FUZZ_BUILD"
  mapfile -t FUZZ_TARGETS < "$FUZZ_BUILD/fuzz/targets.txt"
}

# The dictionary of a target: its own, or the report file's for the
# targets that read whole report files; nothing when there is none.
fuzz_dict() {
  case "$1" in
    report | dump_json | print) [ -f "fuzz/dict/$1.dict" ] && echo "fuzz/dict/$1.dict" || echo "fuzz/dict/report.dict" ;;
    *) [ -f "fuzz/dict/$1.dict" ] && echo "fuzz/dict/$1.dict" || true ;;
  esac
}

# Largest input worth trying per target: a page or a picture, not a library.
fuzz_max_len() {
  case "$1" in
    metafile) echo 131072 ;;
    *) echo 65536 ;;
  esac
}
