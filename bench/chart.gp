# SPDX-License-Identifier: MIT
# Bar chart of the median time per X25519 and per public key, with the
# spread (min to max over the interleaved rounds) as error bars. Variables
# set by scripts/bench: datafile (from report.py --chart-data), outfile,
# subtitle.
set terminal pngcairo size 1100,560 font "sans,11" background rgb "white"
set output outfile
set title "X25519 and public keys, time per operation (median over rounds, bars min–max)\n{/*0.8 ".subtitle."}"
set style data histogram
set style histogram errorbars gap 2 lw 1.5
set style fill solid 0.7 border -1
set boxwidth 0.8
set ylabel "µs per operation"
set yrange [0:*]
set grid ytics
set xtics nomirror scale 0 rotate by -25
set key off
plot datafile using 2:3:4:xtic(1) lc rgb "#3b6ea8"
