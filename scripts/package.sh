#!/bin/sh
# Builds the Debian package from debian/ with dpkg-buildpackage, in a copy
# of the tree (its tracked and new files) under build/package/ (or
# $ORVO_BUILD_DIR/package/), and prints the path of the .deb.
#   --check    builds the source package and the binaries twice, in two
#              folders at two times, and fails unless the .deb files are
#              byte for byte the same (naming the file that differs);
#              runs lintian at full strength on the .changes, .dsc and .deb
#              and fails on any tag not listed below; desktop-file-validate
#              and appstreamcli validate --pedantic on what it installs;
#              then installs it into an empty root with dpkg and checks
#              the command, the manual page, the font alias, the conffile
#              over an upgrade, what a purge leaves and what it pulls in
#              (CI runs this through test.sh)
#   --install  then installs it with apt-get (through sudo when not root)
# The suites are not run in the package build (nocheck): test.sh runs them
# on the tree. The compiler cache serves the second build.
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_BUILD_DIR:-$src/build}
out=$build/package
mode=${1:-}
version=$(cd "$src" && dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
jobs=$(nproc)
if [ "$(id -u)" = 0 ]; then SUDO=; ROOT=; else SUDO=sudo; ROOT=fakeroot; fi

# What lintian may say and nothing else: tags only an upload to Debian's
# archive (or a public project site) can mend. The README's packaging
# section says why for each.
allowed_tags="
initial-upload-closes-no-bugs
no-homepage-field
"

fail() { echo "package.sh: $*" >&2; exit 1; }

# The tree's tracked files and the new ones git does not ignore, as they
# are in the working tree, into folder $1.
export_tree() {
    mkdir -p "$1"
    (cd "$src" && git ls-files -co --exclude-standard -z) | (cd "$src" && xargs -0 sh -c \
        'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done' sh) |
        (cd "$src" && tar --null -T - -cf -) | tar -xf - -C "$1"
}

# dpkg-buildpackage in folder $1 with options $2; its log beside it.
build_in() {
    dir=$1/orvo-$version
    export_tree "$dir"
    log=$1/build.log
    if ! (cd "$dir" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -us -uc $2 > "$log" 2>&1); then
        tail -n 60 "$log" >&2
        fail "dpkg-buildpackage failed in $dir (log: $log)"
    fi
    # What the package build wrote into the exported tree is not needed again.
    rm -rf "$dir"
}

rm -rf "$out"
mkdir -p "$out"
case "$mode" in
--check) build_in "$out/first" "" ;;
*) build_in "$out/first" "-b" ;;
esac
deb=$out/first/orvo_${version}_$arch.deb
[ -f "$deb" ] || fail "no $deb"
echo "$deb"

# The files of two .deb files, compared one by one: names the first that differs.
compare_debs() {
    a=$1 b=$2 w=$3
    mkdir -p "$w/a" "$w/b"
    dpkg-deb -R "$a" "$w/a"
    dpkg-deb -R "$b" "$w/b"
    diff -r "$w/a" "$w/b" >&2 || true
    dpkg-deb -c "$a" > "$w/a.list"
    dpkg-deb -c "$b" > "$w/b.list"
    diff "$w/a.list" "$w/b.list" >&2 || true
}

check_reproducible() {
    # Another folder, of another length, and a later time.
    second=$(mktemp -d "${TMPDIR:-/tmp}/orvo-second-build.XXXXXX")
    build_in "$second" "-b"
    for f in "$out"/first/*.deb; do
        other=$second/$(basename "$f")
        [ -f "$other" ] || fail "the second build made no $(basename "$f")"
        if ! cmp -s "$f" "$other"; then
            compare_debs "$f" "$other" "$second/compare"
            fail "not reproducible: $(basename "$f") differs between $out/first and $second (see above)"
        fi
    done
    rm -rf "$second"
    echo "package.sh: two builds gave the same $(cd "$out/first" && ls *.deb | tr '\n' ' ')"
}

check_lintian() {
    changes=$out/first/orvo_${version}_$arch.changes
    [ -f "$changes" ] || fail "no $changes"
    lintian --pedantic --display-info --display-experimental --tag-display-limit 0 \
        --fail-on none "$changes" 2>&1 | grep -v '^running with root privileges is not recommended!$' > "$out/lintian.txt" || true
    cat "$out/lintian.txt"
    unexpected=$(sed -n 's/^[EWIPXO]: [^:]*: \([a-z0-9][a-z0-9+.-]*\).*/\1/p' "$out/lintian.txt" | sort -u |
        while read -r tag; do
            printf '%s\n' "$allowed_tags" | grep -qx "$tag" || echo "$tag"
        done)
    [ -z "$unexpected" ] || fail "lintian tags not allowed: $(echo $unexpected)"
    # Anything else lintian printed (an error of its own) fails too.
    if grep -v '^[EWIPXO]: ' "$out/lintian.txt" | grep -q .; then
        fail "lintian said more than tags"
    fi
}

check_metadata() {
    files=$1
    desktop-file-validate "$files"/usr/share/applications/*.desktop
    # No network here; the metainfo names no address.
    appstreamcli validate --pedantic --no-net "$files"/usr/share/metainfo/*.metainfo.xml
    # The first start is in Chinese: the menu and a software centre say it
    # in Chinese too; the icon scales; no address that cannot resolve.
    entry=$files/usr/share/applications/com.dunmarsh.orvo.desktop
    info=$files/usr/share/metainfo/com.dunmarsh.orvo.metainfo.xml
    grep -q '^Keywords\[zh_CN\]=' "$entry" || fail "the desktop entry has no Chinese keywords"
    grep -q '^Categories=\(.*;\)\?Qt;' "$entry" || fail "the desktop entry is not in the Qt category"
    grep -q '<name xml:lang="zh_CN">' "$info" || fail "the metainfo has no Chinese name"
    grep -q '<summary xml:lang="zh_CN">' "$info" || fail "the metainfo has no Chinese summary"
    [ -s "$files/usr/share/icons/hicolor/scalable/apps/com.dunmarsh.orvo.svg" ] || fail "no scalable icon"
    [ -s "$files/usr/share/doc/orvo/scene-tab.png" ] || fail "the screenshot is not shipped"
    if grep -rl '\.invalid\b' "$info" "$entry" "$files/DEBIAN" 2>/dev/null; then
        fail "an address under .invalid is named (above)"
    fi
}

# A root with nothing but an empty dpkg database; the package's libraries
# come from this machine, so its programs run from the root's folders.
check_installed() {
    w=$1
    root=$w/root
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
    : > "$root/var/lib/dpkg/status"
    : > "$root/var/lib/dpkg/available"
    rdpkg() { $ROOT dpkg --root="$root" --force-depends --force-script-chrootless --log=/dev/null "$@"; }
    rdpkg -i "$deb" > "$w/dpkg.log" 2>&1 || { cat "$w/dpkg.log" >&2; fail "dpkg could not install $deb"; }

    # The command by its package's name, and the old name as a link.
    for name in orvo Orvo; do
        v=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$name" --version) || fail "$name --version failed"
        case "$v" in "Orvo V"*) ;; *) fail "$name --version printed: $v" ;; esac
    done
    grep -q "^Exec=orvo$" "$root/usr/share/applications/com.dunmarsh.orvo.desktop" || fail "the desktop entry does not start orvo"

    # The manual page renders without a warning.
    page=$root/usr/share/man/man1/orvo.1.gz
    [ -f "$page" ] || fail "no manual page $page"
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" > "$w/man.txt" 2> "$w/man.err" || fail "man -l $page failed"
    [ ! -s "$w/man.err" ] || { cat "$w/man.err" >&2; fail "man -l $page warned"; }
    grep -q "CallOrvoByHMI" "$w/man.txt" || fail "the manual page has no CallOrvoByHMI"

    # The font alias is active where fontconfig reads the system's
    # configuration: this machine's conf.d (without the package's alias,
    # should it be installed here), then the root's.
    fonts=$w/fonts
    mkdir -p "$fonts/conf.d" "$fonts/cache"
    for f in /etc/fonts/conf.d/*; do
        [ "$(basename "$f")" = 65-orvo-yahei.conf ] || ln -s "$(readlink -f "$f")" "$fonts/conf.d/"
    done
    # The root's links, as they resolve in the root (a link from /etc into
    # /usr is absolute).
    mkdir -p "$fonts/root.d"
    for f in "$root"/etc/fonts/conf.d/*; do
        [ -L "$f" ] || [ -f "$f" ] || continue
        target=$(readlink "$f" || true)
        case "$target" in
        /*) target=$root$target ;;
        "") target=$f ;;
        *) target=$(dirname "$f")/$target ;;
        esac
        [ -f "$target" ] || fail "$f leads to no file in the root"
        ln -s "$target" "$fonts/root.d/$(basename "$f")"
    done
    for with in without with; do
        include=
        [ "$with" = with ] && include="<include>$fonts/root.d</include>"
        cat > "$fonts/$with.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <cachedir>$fonts/cache</cachedir>
  <include>$fonts/conf.d</include>
  $include
</fontconfig>
EOF
    done
    got=$(LANG=C LC_ALL=C FONTCONFIG_FILE=$fonts/with.conf fc-match -f '%{family[0]}' "Microsoft YaHei")
    plain=$(LANG=C LC_ALL=C FONTCONFIG_FILE=$fonts/without.conf fc-match -f '%{family[0]}' "Microsoft YaHei")
    case "$got" in "WenQuanYi Micro Hei"|"Noto Sans CJK SC"|"Droid Sans Fallback") ;;
    *) fail "fc-match \"Microsoft YaHei\" with the package's fonts configuration gives \"$got\"" ;; esac
    [ "$got" != "$plain" ] || echo "package.sh: note: without the alias this machine also gives \"$plain\""

    # The conffile: an administrator's edit survives an upgrade, and when
    # the package's copy changed too, dpkg keeps the edit (asked, or told
    # to keep it) and puts the new one beside it.
    conf=$root/etc/orvo/network.config
    $ROOT dpkg-query --root="$root" -W -f='${Conffiles}\n' orvo | grep -q " /etc/orvo/network.config " ||
        fail "/etc/orvo/network.config is no conffile"
    echo '<!-- edited by the administrator -->' >> "$conf"
    repack "$w" "$version+1" keep
    rdpkg -i "$w/orvo_$version+1.deb" > "$w/dpkg.log" 2>&1 </dev/null || { cat "$w/dpkg.log" >&2; fail "upgrade failed"; }
    grep -q "edited by the administrator" "$conf" || fail "the upgrade lost the administrator's edit"
    repack "$w" "$version+2" change
    rdpkg --force-confold -i "$w/orvo_$version+2.deb" > "$w/dpkg.log" 2>&1 </dev/null ||
        { cat "$w/dpkg.log" >&2; fail "second upgrade failed"; }
    grep -q "edited by the administrator" "$conf" || fail "the second upgrade lost the administrator's edit"
    [ -f "$conf.dpkg-dist" ] || fail "the package's new network.config is not beside the kept one"
    [ "$($ROOT dpkg-query --root="$root" -W -f='${Version}' orvo)" = "$version+2" ] || fail "not upgraded"

    # A purge leaves nothing but dpkg's own database (Policy 10.7.3: the
    # conffile goes with it).
    rm -f "$conf.dpkg-dist"
    rdpkg -P orvo > "$w/dpkg.log" 2>&1 || { cat "$w/dpkg.log" >&2; fail "purge failed"; }
    left=$(cd "$root" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*')
    [ -z "$left" ] || fail "left after purge: $left"
    echo "package.sh: installed, upgraded twice and purged in an empty root"
}

# A copy of the package at version $2; "change" also changes its conffile.
repack() {
    w=$1 v=$2
    rm -rf "$w/repack"
    dpkg-deb -R "$deb" "$w/repack"
    sed -i "s/^Version: .*/Version: $v/" "$w/repack/DEBIAN/control"
    [ "$3" = change ] && echo '<!-- the next version -->' >> "$w/repack/etc/orvo/network.config"
    (cd "$w/repack" && find . -type f ! -path './DEBIAN/*' -printf '%P\0' | xargs -0 md5sum > DEBIAN/md5sums)
    dpkg-deb --root-owner-group -b "$w/repack" "$w/orvo_$v.deb" > /dev/null
}

# What the package pulls in on a minimal Debian (the packages of priority
# required and apt with what they depend on, as debootstrap's minbase
# installs): an apt simulation against such a dpkg database, made from this
# machine's, so no mirror is asked.
check_dependencies() {
    w=$1
    status=$w/minbase.status
    required=$(dpkg-query -W -f='${Package}\t${Priority}\n' | awk -F'\t' '$2 == "required" || $1 == "apt" {print $1}')
    # shellcheck disable=SC2086
    apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts --no-breaks \
        --no-replaces --no-enhances $required 2>/dev/null | grep -v '^[ <]' | sed 's/:.*//' | sort -u |
        while read -r p; do dpkg-query -s "$p" 2>/dev/null && echo; done > "$status" || true
    # apt-cache follows every alternative: what they bring with their own
    # unmet needs is no part of such a system.
    for _ in 1 2 3 4 5; do
        broken=$(apt-get -s -q -o Dir::State::status="$status" -o Debug::NoLocking=1 check 2>/dev/null |
            sed -n 's/^ \([^ ]*\) : .*/\1/p' | sort -u)
        [ -n "$broken" ] || break
        for p in $broken; do
            awk -v p="$p" 'BEGIN { RS = ""; ORS = "\n\n" } $0 !~ ("(^|\n)Package: " p "\n")' "$status" > "$status.new"
            mv "$status.new" "$status"
        done
    done
    count() {
        apt-get -s -q -o Dir::State::status="$status" -o Debug::NoLocking=1 -o APT::Get::Show-Versions=0 \
            "$@" install "$deb" 2>/dev/null | sed -n 's/^Inst \([^ ]*\) .*/\1/p' > "$w/pulled.txt"
        [ -s "$w/pulled.txt" ] || fail "apt-get could not simulate the install"
        # shellcheck disable=SC2046
        kb=$(apt-cache show --no-all-versions $(grep -v '^orvo$' "$w/pulled.txt") 2>/dev/null |
            awk '/^Installed-Size: / { kb += $2 } END { print kb + 0 }')
        echo "$(($(wc -l < "$w/pulled.txt") - 1)) packages, $((kb / 1024)) MB"
    }
    plain=$(count --no-install-recommends)
    for p in gstreamer1.0-plugins-good systemd libsoup2.4-1 libsoup-3.0-0 libjack-jackd2-0; do
        ! grep -qx "$p" "$w/pulled.txt" || fail "without Recommends the package still pulls in $p"
    done
    recommended=$(count --install-recommends)
    echo "package.sh: on a minimal Debian the package pulls in $plain; with its Recommends $recommended"
}

case "$mode" in
--check)
    check_reproducible
    check_lintian
    files=$(mktemp -d "${TMPDIR:-/tmp}/orvo-package-check.XXXXXX")
    trap 'rm -rf "$files"' EXIT
    dpkg-deb -R "$deb" "$files/files"
    check_metadata "$files/files"
    check_installed "$files"
    check_dependencies "$files"
    ;;
--install)
    $SUDO apt-get install -y "$deb"
    ;;
esac
