#!/usr/bin/env bash
# Applies the tree's clang-format style to every C++ file of the tree (tracked, or new and not
# ignored by git, so that a file not yet added is checked too), or, with --check, lists the files
# that differ from it and fails if there are any (nothing is written then).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=apply
if [[ "${1:-}" == "--check" ]]; then mode=check; elif [[ $# -gt 0 ]]; then
  echo "usage: tools/format.sh [--check]" >&2
  exit 2
fi
files=()
while IFS= read -r f; do
  [[ -f $f ]] && files+=("$f")  # a tracked file deleted in the working tree is not checked
done < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | sort -u)
if [[ $mode == apply ]]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi
bad=0
for f in "${files[@]}"; do
  if ! clang-format --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f" >&2
    bad=1
  fi
done
if [[ $bad -ne 0 ]]; then
  echo "format: run tools/format.sh to apply the style" >&2
  exit 1
fi
echo "format: clean"
