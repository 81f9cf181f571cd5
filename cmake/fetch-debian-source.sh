#!/bin/sh
# Fetches files of one Debian source package, at one version, into a cache folder, and checks
# each against the SHA-256 it is given. A file already in the cache with the right SHA-256 is not
# fetched again, and a fetched file that fails the check never takes its place in the cache.
#
# The files come through apt's own machinery, with a sources list of the script's own in the
# cache folder: a deb-src entry for each deb entry the machine already has, so that the package
# comes from the archive the machine already trusts. The machine's apt setup, lists and caches
# are left alone. Each entry is tried on its own, as an archive may list a version whose files
# it no longer has.
#
# Usage: fetch-debian-source.sh CACHE_DIR PACKAGE VERSION FILE SHA256 [FILE SHA256]...
set -eu

if [ "$#" -lt 5 ] || [ $(($# % 2)) -ne 1 ]; then
  echo "usage: $0 CACHE_DIR PACKAGE VERSION FILE SHA256 [FILE SHA256]..." >&2
  exit 2
fi
cache=$1
package=$2
version=$3
shift 3
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

# Whether every file is in the cache and right; with "report", says which is not.
cached() {
  set -- $wanted
  while [ "$#" -gt 0 ]; do
    if [ ! -f "$cache/$1" ]; then
      [ "$report" = report ] && echo "$0: $package $version: $1 is not in $cache" >&2
      return 1
    fi
    if [ "$(sha256sum "$cache/$1" | cut -d ' ' -f 1)" != "$2" ]; then
      [ "$report" = report ] && echo "$0: $package $version: $1 does not have the SHA-256 $2" >&2
      return 1
    fi
    shift 2
  done
}
wanted=$*
report=quiet
if cached; then
  exit 0
fi

if ! command -v apt-get >/dev/null; then
  echo "$0: $package $version is not in $cache, and fetching it needs apt-get" >&2
  exit 1
fi

# The key an entry of the machine is signed by, when it names a keyring file: a one-line entry's
# signed-by option, or a deb822 stanza's Signed-By field.
keyring_of() {
  file=${1%:*}
  number=${1##*:}
  case $file in
    *.sources)
      awk -v want="$number" '
        BEGIN { stanza = 1 }
        /^[ \t]*$/ { if (inside) stanza++; inside = 0; next }
        /^#/ { next }
        { inside = 1 }
        stanza == want && tolower($1) == "signed-by:" && $2 ~ /^\// { print $2; exit }
      ' "$file"
      ;;
    *)
      sed -n "${number}p" "$file" | sed -n 's/.*\[[^]]*signed-by=\([^] ]*\).*/\1/p'
      ;;
  esac
}

apt_dir="$cache/apt"
downloads="$cache/downloads"
rm -rf "$apt_dir" "$downloads"
mkdir -p "$apt_dir/parts"
apt-get indextargets --format '$(SOURCESENTRY) $(REPO_URI) $(RELEASE) $(COMPONENT)' 'Target-Of: deb' |
  awk '!seen[$2 " " $3 " " $4]++' >"$apt_dir/entries"
if [ ! -s "$apt_dir/entries" ]; then
  echo "$0: this machine's apt has no deb entry to take a deb-src entry from" >&2
  exit 1
fi

number=0
while read -r entry uri suite component; do
  number=$((number + 1))
  here="$apt_dir/$number"
  mkdir -p "$here/lists/partial" "$here/cache"
  keyring=$(keyring_of "$entry")
  options=
  [ -n "$keyring" ] && options="[signed-by=$keyring] "
  echo "deb-src $options$uri $suite $component" >"$here/sources.list"
  set -- -q -o "Dir::Etc::SourceList=$here/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts" \
    -o "Dir::State::Lists=$here/lists" -o "Dir::Cache=$here/cache" -o "APT::Sandbox::User=root"
  echo "$0: looking for $package $version in $(cat "$here/sources.list")"
  apt-get "$@" update </dev/null >"$here/log" 2>&1 || continue
  rm -rf "$downloads"
  mkdir -p "$downloads"
  (cd "$downloads" && apt-get "$@" source --download-only "$package=$version" </dev/null >>"$here/log" 2>&1) || continue
  set -- $wanted
  while [ "$#" -gt 0 ]; do
    if [ -f "$downloads/$1" ] && [ "$(sha256sum "$downloads/$1" | cut -d ' ' -f 1)" = "$2" ]; then
      mv "$downloads/$1" "$cache/$1"
    fi
    shift 2
  done
  report=quiet
  if cached; then
    rm -rf "$apt_dir" "$downloads"
    echo "$0: $package $version: fetched and checked into $cache"
    exit 0
  fi
done <"$apt_dir/entries"

echo "$0: could not fetch $package $version with its SHA-256 from any deb-src entry (apt's logs: $apt_dir/*/log)" >&2
report=report
cached || true
exit 1
