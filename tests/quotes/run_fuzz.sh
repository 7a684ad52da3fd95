#!/bin/sh
# Builds a fuzz target (the page walk unless told otherwise) with clang and libFuzzer in its
# own build folder and runs it for a bounded time. Exit 77 (skipped) when clang or libFuzzer
# is not installed.
# usage: run_fuzz.sh SOURCE_DIR BUILD_DIR [SECONDS [TARGET TEST_FOLDER]]
set -eu
src=$1
build=$2
seconds=${3:-20}
target=${4:-fuzz_page_walk}
folder=${5:-tests/quotes}

cxx=${KEVRO_FUZZ_CXX:-clang++-14}
if ! command -v "$cxx" >/dev/null 2>&1; then
    echo "$cxx not found: fuzzing skipped"
    exit 77
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$probe/p.cpp"
if ! "$cxx" -fsanitize=fuzzer,address "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
    echo "$cxx cannot link libFuzzer (libclang-rt-14-dev missing?): fuzzing skipped"
    exit 77
fi

generator=
if command -v ninja >/dev/null 2>&1; then generator="-G Ninja"; fi
# shellcheck disable=SC2086
cmake -S "$src" -B "$build" $generator -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$cxx" -DKEVRO_FUZZ=ON -DKEVRO_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=-fsanitize=address -fsanitize=fuzzer-no-link" >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target "$target" fuzz_seeds

# The corpus grows from run to run in the build folder; the seeds start it off with inputs
# made from real pages, written anew each run (libFuzzer reads both, adds only to the first).
corpus="$build/${target}_corpus"
seeds="$build/${target}_seeds"
mkdir -p "$corpus"
rm -rf "$seeds"
"$build/tests/fuzz/fuzz_seeds" "$target" "$seeds"
"$build/$folder/$target" -max_total_time="$seconds" -max_len=8192 \
    -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "$seeds"
