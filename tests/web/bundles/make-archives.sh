#!/bin/sh
# Writes the browser test's archives from the folders beside this script: each bundle as an .lzh
# (with Debian's jlha-utils, as hobbyists' bundles come) and as a .zip. The archives are kept in
# the repository, so that the test needs neither tool.
set -eu
cd "$(dirname "$0")"
for bundle in face hat; do
  rm -f "$bundle.lzh" "$bundle.zip"
  (cd "$bundle" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | xargs lha a "../$bundle.lzh" > /dev/null)
  (cd "$bundle" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | xargs zip -q -X "../$bundle.zip")
done
