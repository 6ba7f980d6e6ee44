#!/usr/bin/env bash
# Runs one compilation through ccache so that its result serves every clone
# of the project, wherever it lies:
#   compilercache.sh <source root> <ccache> <compiler> <arguments>...
# ccache writes the paths under the root relative to the build folder, but
# not those that follow -Xclang (clang's precompiled header), so they are
# made relative here. A precompiled header itself names its inputs by
# absolute path, so it is cached for this clone only; beside it goes a
# checksum of its inputs' contents (ccache reads it in place of the header's
# bytes), so the files compiled with it hit the cache in any clone.
set -u
root=$1 ccache=$2
shift 2

export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 CCACHE_PCH_EXTSUM=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# A gcc and a clang build of the project with debug information pass
# ccache's default 5 GB, and then each evicts the other.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-12G}

args=() prev='' output='' depfile=''
for arg in "$@"; do
    if [ "$prev" = -Xclang ] && [[ $arg == "$root"/* ]]; then
        arg=$(realpath -m --relative-to="$PWD" "$arg")
    fi
    case $prev in
        -o) output=$arg ;;
        -MF) depfile=$arg ;;
    esac
    args+=("$arg")
    prev=$arg
done

if [[ $output != *.pch ]]; then
    exec "$ccache" "${args[@]}"
fi

rm -f "$output.sum"
env -u CCACHE_BASEDIR "$ccache" "$@" || exit
[ -n "$depfile" ] && [ -f "$depfile" ] || exit 0
# The inputs from the depfile (escaped blanks kept), each as the hash of its
# contents and its path below the root.
sed -e 's/\\$//' -e 's/^[^:]*://' -e 's/\\ /\x01/g' "$depfile" | tr ' ' '\n' | tr '\001' ' ' |
    grep -v '^$' | sort -u |
    while IFS= read -r file; do
        [[ $file == /* ]] || file=$PWD/$file
        file=$(realpath -m "$file")
        sum=$(sha256sum <"$file") || exit
        printf '%s %s\n' "${sum%% *}" "${file#"$root"/}"
    done >"$output.sum.inputs" || { rm -f "$output.sum.inputs"; exit 0; }
sha256sum <"$output.sum.inputs" | cut -d' ' -f1 >"$output.sum"
rm -f "$output.sum.inputs"
