#!/bin/bash
# Builds the measurements (Release, in build-bench/), runs them, and writes
# their figures and the plot into docs/bench/:
#   sort_bench.csv      the sort benchmark, as the library writes it
#   sort_ratios.md      each sort against its C build, with the bar, and
#                       whether the two builds are the same instructions
#   sort_random.dat     time against n on random input (the plot's data)
#   sort_random.png     the plot, log-log
#   console_timing.md   pauses, tones, paced runs and the output path
# Then prints them. Usage: bench/run.sh   (about 8 to 10 minutes)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
docs=$root/docs/bench
mkdir -p "$docs"

if ! command -v gnuplot > /dev/null; then
  echo "== installing gnuplot"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq gnuplot-nox > /dev/null
fi

echo "== building (Release) in $build"
# Loops start on a 64-byte line in the workbench's sorts and their C
# build alike, so that where the linker happens to place either one does
# not decide the comparison.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBENCHMARKS=ON -DWERROR=ON \
  -DONLY_APPS="orderlab;markbook;bitladder" \
  "-DCMAKE_C_FLAGS_RELEASE=-O3 -falign-loops=64" \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -falign-loops=64" > "$build.configure.log"
cmake --build "$build" -j"$(nproc)" --target sort_bench console_timing > "$build.build.log"

echo "== sort benchmark"
# On one core throughout, so that no move between cores falls on one side.
pin=()
if command -v taskset >/dev/null; then
  pin=(taskset -c "$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')")  # the last core allowed
fi
"${pin[@]}" "$build/bin/sort_bench" --benchmark_min_time=0.1 \
  --benchmark_out="$docs/sort_bench.csv" --benchmark_out_format=csv

# The ratio table and the plot's data, from the library's CSV.
awk -F, -v ratios="$docs/sort_ratios.md" -v dat="$docs/sort_random.dat" '
  /^name,/ { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i }; header = 1; next }
  header {
    name = $1; gsub(/"/, "", name); split(name, part, "/")
    sort = part[1]; input = part[2]; n = part[3]
    if ($col["error_occurred"] != "") { bad[++nbad] = name; next }
    t = $col["us_per_sort"]; c = $col["c_us_per_sort"]; r = $col["ratio"]
    row[++rows] = sprintf("| %s | %s | %d | %d | %.3f | %.3f | %.3f | %s |", sort, input, n,
                          $col["iterations"], t, c, r, r <= 1.05 ? "met" : "**missed**")
    if (r > worst[sort]) worst[sort] = r
    if (!(sort in seen)) { seen[sort] = 1; order[++sorts] = sort }
    if (r > 1.05) missed++
    if (input == "random") { wb[sort, n] = t; cb[sort, n] = c; sizes[n] = 1 }
  }
  END {
    print "# Sorts against their C build\n" > ratios
    print "Time per sort in microseconds; the workbench function (C++) and the same source compiled as C take turns within every iteration (W C C W), and the ratio is the median over the iterations of the workbench time over the C time. Bar: ratio at most 1.05.\n" > ratios
    print "| sort | worst ratio | bar |\n|---|---:|---|" > ratios
    for (i = 1; i <= sorts; i++)
      printf "| %s | %.3f | %s |\n", order[i], worst[order[i]], worst[order[i]] <= 1.05 ? "met" : "**missed**" > ratios
    print "\n| sort | input | n | iterations | workbench us | C us | ratio | bar |\n|---|---|---:|---:|---:|---:|---:|---|" > ratios
    for (i = 1; i <= rows; i++) print row[i] > ratios
    for (i = 1; i <= nbad; i++) print "\nFailed: " bad[i] > ratios
    printf "n" > dat
    for (i = 1; i <= sorts; i++) printf " %s %s_C", order[i], order[i] > dat
    printf "\n" > dat
    m = 0; for (n in sizes) list[++m] = n + 0
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (list[j] < list[i]) { x = list[i]; list[i] = list[j]; list[j] = x }
    for (k = 1; k <= m; k++) {
      n = list[k]; printf "%d", n > dat
      for (i = 1; i <= sorts; i++) {
        s = order[i]
        if ((s, n) in wb) printf " %s %s", wb[s, n], cb[s, n] > dat; else printf " NaN NaN" > dat
      }
      printf "\n" > dat
    }
  }' "$docs/sort_bench.csv"

# The two builds of the sorts, instruction by instruction (addresses and
# offsets aside): the same instructions make the ratio 1 but for the noise.
lesson_o=$(find "$build/apps/orderlab" -name sorting.cpp.o | head -1)
c_o=$(find "$build/bench" -name c_sorts.c.o | head -1)
instructions() {
  objdump -d --no-show-raw-insn "$1" --disassemble="$2" | grep -P '^\s+[0-9a-f]+:' |
    sed 's/^\s*[0-9a-f]*:\s*//; s/<[^>]*>//g; s/0x[0-9a-f]*//g; s/\b[0-9a-f]\{3,\}\b//g'
}
{
  echo
  echo "Machine code (objdump, addresses and offsets aside), each function against its C build:"
  echo
  for pair in ExchangeSort:c_exchange_sort BubbleSort:c_bubble_sort cocktail_sort:c_cocktail_sort \
              InsertionSort:c_insertion_sort SelectionSort:c_selection_sort ShellSort:c_shell_sort; do
    cxx=$(nm "$lesson_o" | awk -v n="${pair%%:*}" '$2 == "T" && index($3, n) {print $3; exit}')
    a=$(instructions "$lesson_o" "$cxx")
    b=$(instructions "$c_o" "${pair#*:}")
    if [ -n "$a" ] && [ "$a" = "$b" ]; then verdict="the same $(echo "$a" | wc -l) instructions"; else verdict="**different**"; fi
    echo "- ${pair%%:*}: $verdict"
  done
} >>"$docs/sort_ratios.md"

gnuplot <<GNUPLOT
set terminal pngcairo size 1000,700 font "DejaVu Sans,11" noenhanced
set output "$docs/sort_random.png"
set title "The six sorts on random input (solid: workbench, dashed: the same source as C)"
set logscale xy
set xrange [80:40000]
set xlabel "n (numbers sorted)"
set ylabel "time per sort (microseconds)"
set key top left
set grid
set datafile missing "NaN"
plot for [i=0:5] "$docs/sort_random.dat" using 1:(column(2+2*i)) with linespoints lw 2 pt 7 lc i+1 title columnhead(2+2*i), \
     for [i=0:5] "$docs/sort_random.dat" using 1:(column(3+2*i)) with lines dt 2 lw 1 lc i+1 notitle
GNUPLOT

echo "== console timing"
"$build/bin/console_timing" "$docs/console_timing.md" > /dev/null || timing_failed=1

echo
cat "$docs/sort_ratios.md"
echo
cat "$docs/console_timing.md"
echo
echo "Figures and plot: $docs"
[ -z "${timing_failed:-}" ] || { echo "console timing reported a problem (see above)"; exit 1; }
