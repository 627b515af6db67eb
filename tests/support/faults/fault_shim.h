#pragma once
// Test-only: a library that stands between a program and the C library's file calls and makes
// chosen calls fail, so that the tests can break a save at any step. It is either loaded into a
// built program with LD_PRELOAD, the rules then in the environment variable TICK_FAULT, or linked
// into a test, which arms it itself. No user's build carries it.
//
// Rules are "call:n:action", several joined by commas. The n-th counted call of `call` (one of
// open, write, fsync, fchmod, fchown, ftruncate, fstat, lstat, readlink, rename, close), or with
// "n+" that call and every later one, does `action`:
// - an errno name (ENOSPC, EIO, EACCES, EINTR, ...): fails with that errno, doing nothing;
// - "short" (write): writes only the first half of the bytes;
// - "plant" (an open that creates): first puts a stranger's file (the text "stranger\n") at the
//   name, so that the call meets a name already taken;
// - "stop": the process first stops itself (SIGSTOP), so that a test can send it a signal at
//   that step, then makes the call as usual once it is continued.
// Counted are only the calls on regular files and folders (and opens outside /dev and /proc), so
// that the terminal, pipes and serial devices do not move the count. With TICK_FAULT_TRACE set
// to a file name, each counted call is also appended to that file.

extern "C" {

// Arms `rules` (nullptr or "" for none) and starts counting and tracing afresh.
void tick_fault_arm(const char* rules);

// The counted calls since arming, one per line: the call, a blank, the name it concerned.
const char* tick_fault_trace();
}
