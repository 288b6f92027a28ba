# SPDX-License-Identifier: MIT
# Bar chart of the median time per X25519, per public key and per Ed25519
# signature and verification over the interleaved rounds, with whiskers
# from the fastest to the slowest round. Each kind of row has a colour. Variables set
# by scripts/bench: datafile (from report.py --chart-data: label, median,
# min, max, kind, rounds), outfile, subtitle.
set terminal pngcairo size 1100,600 font "sans,11" background rgb "white"
set output outfile
stats datafile using 6 nooutput
rounds = int(STATS_max)
set title sprintf("X25519, public keys and Ed25519, time per operation over %d interleaved rounds\n{/*0.8 bar: median; whisker: fastest to slowest round}\n{/*0.8 %s}", rounds, subtitle)
x25519_colour = 0x3b6ea8
public_key_colour = 0xd98a2b
signature_colour = 0x4a9a5b
colour(kind) = kind == 0 ? x25519_colour : kind == 1 ? public_key_colour : signature_colour
set style fill solid 0.7 border -1
set boxwidth 0.7
set ylabel "µs per operation"
set yrange [0:*]
set xrange [-0.6:STATS_records - 0.4]
set grid ytics
set xtics nomirror scale 0 rotate by -25
set key top right
plot datafile using 0:2:(colour($5)):xtic(1) with boxes lc rgb variable notitle, \
     '' using 0:2:3:4 with yerrorbars lc rgb "black" pt 0 lw 1.5 notitle, \
     NaN with boxes lc rgb x25519_colour title "X25519(k, u): crypto\\_scalarmult and its like", \
     NaN with boxes lc rgb public_key_colour title "public key X25519(k, 9)", \
     NaN with boxes lc rgb signature_colour title "Ed25519: sign a 64-byte message, verify it"
