#pragma once

// Runs the benchmarks of a program that needs the toolkit: offscreen and with SDL's silent
// audio driver unless the environment says otherwise, with a throw-away settings store, and
// with the game's own sound files when the build has made them.
int runGuiBenchmarks(int argc, char** argv);

// The processor time this process has used so far, all threads (the mixer's included).
double processCpuSeconds();
