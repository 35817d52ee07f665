#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 (AddressSanitizer and UndefinedBehaviorSanitizer on)
# and runs each for SECONDS (default 8) from a corpus seeded with real files: the built asset
# folder's JSON, sounds and voice report, a voice pack exported by the game's own code, and the
# seeds/ folder (a store, configuration files, scripts).
#
#     tests/fuzz/run.sh [SECONDS] [TARGET...]
#
# Fails on any crash, sanitizer report, time-out or memory blow-up; the input that did it is left
# in build-fuzz/ (crash-*, timeout-*, oom-*). The corpus grows across runs in build-fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-8}
shift || true
out=build-fuzz
resources=build/JobtownResources
mkdir -p "$out/corpus"
cxx=${FUZZ_CXX:-clang++-14}
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
  -fsanitize-recover=pointer-overflow -I.)
# Every report stops the run; the one known report inside rapidjson is suppressed (see the file).
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/tests/fuzz/ubsan.supp"

declare -A sources=(
  [store]="engine/core/store.cpp engine/core/file_utils.cpp engine/core/json_text.cpp engine/base/log.cpp"
  [item_list]="engine/core/json_text.cpp"
  [manifest]="engine/core/manifest.cpp engine/core/json_text.cpp"
  [config]="platform/desktop/config_file.cpp platform/desktop/options.cpp platform/desktop/user_folders.cpp
            engine/core/file_utils.cpp engine/core/manifest.cpp engine/core/json_text.cpp"
  [script]="engine/automation/script_runner.cpp"
  [sound_length]="engine/audio/sound_file_length.cpp engine/core/file_utils.cpp"
  [voice_report]="app/voices/voice_pack.cpp app/voices/voice_sound.cpp engine/core/file_utils.cpp engine/base/log.cpp"
  [voice_pack]="app/voices/voice_pack.cpp app/voices/voice_sound.cpp engine/audio/sound_file_length.cpp
                engine/core/file_utils.cpp engine/base/log.cpp"
)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(store item_list manifest config script sound_length voice_report voice_pack)

seed() {  # seed TARGET FILE...: real files into the target's corpus
  local dir="$out/corpus/$1"
  shift
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/seed-$(basename "$f" | tr ' ' _)"; done
  return 0
}

for t in "${targets[@]}"; do
  # shellcheck disable=SC2086
  "$cxx" "${flags[@]}" -o "$out/${t}_fuzz" "tests/fuzz/${t}_fuzz.cpp" ${sources[$t]}
  mkdir -p "$out/corpus/$t"
  cp tests/fuzz/seeds/"$t"/* "$out/corpus/$t/" 2>/dev/null || true
done
for t in "${targets[@]}"; do
  case $t in
    item_list) seed item_list "$resources/json/"*.json ;;
    manifest) seed manifest "$resources/manifest.json" ;;
    voice_report) seed voice_report "$resources/voice_report.tsv" ;;
    sound_length) seed sound_length "$resources/sfx/common/button_click.mp3" "$resources/sfx/baker/encouragement_1.mp3" ;;
    voice_pack)  # a pack exported by the game's own code, and one of its line files
      # shellcheck disable=SC2086
      "$cxx" -std=c++20 -O1 -I. -o "$out/voice_pack_seed" tests/fuzz/voice_pack_seed.cpp ${sources[voice_pack]}
      "$out/voice_pack_seed" "$out/corpus/voice_pack" ;;
  esac
done

failed=0
for t in "${targets[@]}"; do
  log="$out/$t.log"
  if (cd "$out" && "./${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 "corpus/$t") >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $t: $runs runs in ${seconds} s, no crash"
  else
    echo "fuzz: $t FAILED (see $log)" >&2
    tail -30 "$log" >&2
    failed=1
  fi
done
exit $failed
