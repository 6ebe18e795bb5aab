#!/usr/bin/env bash
# Measures both runs on synthetic schools of scales 1 and 4 (SCALES), best
# time of several runs each (RUNS) and the largest peak memory among them
# (/usr/bin/time). Not a test.
#  - import (and the check of the same import): against both floors of its
#    document, xmllint building a tree (--noout) and xmllint's streaming
#    reader (--stream --noout), each with its own time and peak memory;
#  - export (200,000 lessons a scale unit): against both floors of the result
#    document that it wrote;
#  - both runs of the Windows program (vindeleo-cli.exe under Wine) beside
#    them, at the scales of WINE_SCALES (1 by default: a larger school takes
#    minutes under Wine), when the Windows build is there or can be built;
#  - the refusal of documents that are long runs of faults (two megabytes of
#    dashes in a comment, of unclosed tags, invalid characters or '&' without
#    a name; an element with 80,000 attributes, namespace declarations or
#    declared attributes), by vindeleo-cli check, against the check and
#    xmllint's parse of a good document of the same size.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}

"$root/scripts/install-deps.sh"
build=${VINDELEO_BENCH_BUILD_DIR:-$root/build-release}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVINDELEO_DESKTOP=OFF -DVINDELEO_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target vindeleo-cli catalogue >/dev/null

# The Windows program under Wine, beside the Linux figures: when the Windows
# build is there or can be built.
windows=${VINDELEO_WINDOWS_BUILD_DIR:-$root/build-windows}
windows_cli=""
if [ -f "$windows/vindeleo-cli.exe" ] || VINDELEO_WINDOWS_BUILD_DIR="$windows" "$root/scripts/build-windows.sh" >/dev/null; then
  windows_cli="$windows/vindeleo-cli.exe"
else
  echo "(sin la compilación de Windows: solo las cifras de Linux)"
fi
wine_run=("$root/scripts/wine-run.sh" --prefix "$windows/wine")

work=$(mktemp -d "${TMPDIR:-/tmp}/vindeleo-bench.XXXXXX")
cleanup() {
  rm -rf "$work"
  if [ -n "$windows_cli" ]; then
    rm -rf "$windows/wine/drive_c/MTEMP"
    "${wine_run[@]}" --stop
  fi
}
trap cleanup EXIT
mkdir -p "$work/drive_c/MTEMP"
if [ -n "$windows_cli" ]; then
  "${wine_run[@]}" --start
  mkdir -p "$windows/wine/drive_c/MTEMP"
fi

WINEPREFIX="$work" /usr/bin/python3 - "$runs" "$work" "$build/vindeleo-cli" "$root/tools" "${SCALES:-1 4}" \
  "${WINE_SCALES:-1}" "$windows_cli" "${wine_run[@]}" <<'PY'
import os, shutil, subprocess, sys, time
runs, work, cli, tools = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
scales, wine_scales = sys.argv[5].split(), sys.argv[6].split()
windows_cli, wine_run = sys.argv[7], sys.argv[8:]
tables = os.path.join(os.environ["WINEPREFIX"], "drive_c", "MTEMP")

# The best time of several runs, and the largest peak memory among them (MiB,
# as /usr/bin/time measures the resident set).
def best(command):
    times, peaks = [], []
    for _ in range(runs):
        start = time.perf_counter()
        run = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, check=True)
        times.append(time.perf_counter() - start)
        peaks.append(int(run.stderr.decode().strip().splitlines()[-1]) / 1024)
    return min(times), max(peaks)

def best_time(command):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return min(times)

# Both floors of a document: xmllint building its tree, and xmllint's
# streaming reader.
def floors(path):
    return best(["xmllint", "--noout", path]), best(["xmllint", "--stream", "--noout", path])

def line(label, seconds, peak, tree, stream):
    print("  %-22s %8.3f s %8.1f MiB   %6.2fx tree   %6.2fx stream" % (label, seconds, peak, seconds / tree,
                                                                         seconds / stream))

for scale in scales:
    document = os.path.join(work, "school-%s.xml" % scale)
    result = os.path.join(work, "ResultadoTuvaneschool-%s.xml" % scale)
    subprocess.run(["/usr/bin/python3", os.path.join(tools, "make-large-school.py"), document, "--scale", scale],
                   check=True)
    lessons = int(200000 * float(scale))
    print()
    print("scale %s: document %d bytes" % (scale, os.path.getsize(document)))
    (tree, tree_peak), (stream, stream_peak) = floors(document)
    print("  %-22s %8.3f s %8.1f MiB" % ("xmllint --noout", tree, tree_peak))
    print("  %-22s %8.3f s %8.1f MiB" % ("xmllint --stream", stream, stream_peak))
    imported, imported_peak = best([cli, "import", document, "--template", "J1"])
    line("import", imported, imported_peak, tree, stream)
    # The check runs the same import aside and reports on it.
    checked, checked_peak = best([cli, "check", document, "--template", "J1"])
    line("check", checked, checked_peak, tree, stream)
    windows_imported = None
    if windows_cli and scale in wine_scales:
        windows_imported = best_time(wine_run + [windows_cli, "import", document, "--template", "J1"])
        print("  %-22s %8.3f s %12s   %6.2fx tree   %6.2fx stream   (%.2f times Linux)" % (
            "import (Wine)", windows_imported, "", windows_imported / tree, windows_imported / stream,
            windows_imported / imported))

    subprocess.run(["/usr/bin/python3", os.path.join(tools, "make-large-soluc.py"), tables,
                    os.path.join(tables, "SOLUC.DBF"), "--lessons", str(lessons)], check=True, stdout=subprocess.DEVNULL)
    exported, exported_peak = best([cli, "export", document])
    print("scale %s: result %d bytes (%d lessons)" % (scale, os.path.getsize(result), lessons))
    (tree, tree_peak), (stream, stream_peak) = floors(result)
    print("  %-22s %8.3f s %8.1f MiB" % ("xmllint --noout", tree, tree_peak))
    print("  %-22s %8.3f s %8.1f MiB" % ("xmllint --stream", stream, stream_peak))
    line("export", exported, exported_peak, tree, stream)
    if windows_cli and scale in wine_scales:
        # The Windows program's tables hold the same school: SOLUC joins them.
        windows_tables = os.path.join(wine_run[2], "drive_c", "MTEMP")
        shutil.copy(os.path.join(tables, "SOLUC.DBF"), os.path.join(windows_tables, "SOLUC.DBF"))
        windows_exported = best_time(wine_run + [windows_cli, "export", document])
        print("  %-22s %8.3f s %12s   %6.2fx tree   %6.2fx stream   (%.2f times Linux)" % (
            "export (Wine)", windows_exported, "", windows_exported / tree, windows_exported / stream,
            windows_exported / exported))
    os.remove(result)
PY

# The refusals, each beside a good document of the same size.
/usr/bin/python3 "$root/tools/make-hostile-documents.py" "$work/hostile" >"$work/hostile.txt"
WINEPREFIX="$work" /usr/bin/python3 - "$runs" "$build/vindeleo-cli" "$work/hostile.txt" <<'PY'
import os, subprocess, sys, time
runs, cli, listing = int(sys.argv[1]), sys.argv[2], sys.argv[3]

def best(command, status):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
        if run.returncode != status:
            sys.exit("%s: exit %d, not %d" % (" ".join(command), run.returncode, status))
    return min(times), (run.stdout.decode("utf-8", "replace").splitlines() or [""])[0]

print()
print("refusal (check), against a good document of the same size (its check, its xmllint --noout):")
print("%-24s %9s %9s %9s %9s %6s  %s" % ("shape", "bytes", "refused", "good", "xmllint", "ratio", "message"))
for line in open(listing):
    name, hostile, good = line.split()
    refused, message = best([cli, "check", hostile], 1)
    checked, _ = best([cli, "check", good], 0)
    parsed, _ = best(["xmllint", "--noout", good], 0)
    print("%-24s %9d %8.3fs %8.3fs %8.3fs %6.2f  %s" % (name, os.path.getsize(hostile), refused, checked, parsed,
                                                        refused / parsed, message[:60]))
PY
