#!/usr/bin/env bash
# Installs what is missing, builds Quill in Release and generates an
# exercise: ./run.sh [quillgen-cli options] FOLDER   (try: ./run.sh --help)
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh build >&2
{ cmake --preset release >/dev/null && cmake --build --preset release >/dev/null; } >&2
exec build/bin/quillgen-cli "$@"
