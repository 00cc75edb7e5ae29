#!/usr/bin/env bash
# Fails when a file outside src/platform/ includes a header of the window
# system, the media pipeline, GLib, libxml2, libcurl or iconv: those are
# reached only through the small interfaces declared in src/platform/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]*|Qt[A-Za-z]*/[^>"]*|gst/[^>"]*|glib[^>"]*|gio/[^>"]*|gobject/[^>"]*|libxml/[^>"]*|curl/[^>"]*|iconv\.h)[>"]'
hits=$(git ls-files -- 'src/*' 'tests/*' 'bench/*' 'fuzz/*' 'tools/*' | grep -E '\.(c|cc|cpp|h|hpp)$' \
    | grep -v '^src/platform/' | grep -v '^tests/platform/' | xargs -r grep -nE "$pattern" || true)
if [ -n "$hits" ]; then
    echo "These files include platform headers outside src/platform/:"
    echo "$hits"
    exit 1
fi
echo "platform boundary: clean"
