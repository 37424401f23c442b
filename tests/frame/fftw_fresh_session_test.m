## In a fresh Octave, whose own FFT planner has not run yet, a long transform
## runs on FFTW's threads as Octave's own fft would: the call brings up
## Octave's planner with the thread count a fresh Octave reports, and FFTW's
## worker threads are there after it.  A count the user set before the call
## stays in force.  Each case is an octave-cli of its own, started with the
## environment of this one (ctest sets OMP_NUM_THREADS, which Octave's
## planner follows).

%!function out = fresh_session (code)
%!  octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%!  mex_dir = fileparts (which ("vkdft_pinknoise"));
%!  ## The threads of the process, before and after `code`, then Octave's count.
%!  script = sprintf (['addpath ("%s"); tasks = @() numel (dir ("/proc/self/task")) - 2; ', ...
%!                     'before = tasks (); %s; after = tasks (); ', ...
%!                     'printf ("%%d %%d %%d\\n", before, after, fftw ("threads"));'], mex_dir, code);
%!  [status, text] = system (sprintf ("'%s' --no-gui --norc --quiet --no-history --eval '%s' 2>/dev/null", ...
%!                                    octave, script));
%!  v = sscanf (text, "%d %d %d");
%!  assert (numel (v) == 3, "no figures from the child: %s", text);
%!  out = struct ("before", v(1), "after", v(2), "threads", v(3));
%!endfunction

%!test
%! long = "x = randn (2^20, 1); vkdft_pinknoise (x)";
%! fresh = fresh_session ("");
%! got = fresh_session (long);
%! assert (got.threads == fresh.threads, "the call made the count %d, a fresh Octave has %d", got.threads, fresh.threads);
%! if (fresh.threads > 1)
%!   assert (got.after > got.before, "no FFTW thread was started by the call");
%! endif
%! ## A count set first is kept, and one thread starts none.
%! for t = [1 3]
%!   got = fresh_session (sprintf ('fftw ("threads", %d); %s', t, long));
%!   assert (got.threads, t);
%!   if (t == 1)
%!     assert (got.after == got.before, "threads started against a count of 1");
%!   endif
%! endfor

## A short transform first, which the layer runs on one thread and which
## asks nothing of Octave, does not keep a later long one from bringing the
## planner up.
%!test
%! fresh = fresh_session ("");
%! got = fresh_session ("x = randn (4096, 1); vkdft_pinknoise (x); y = randn (2^20, 1); vkdft_pinknoise (y)");
%! assert (got.threads, fresh.threads);
%! if (fresh.threads > 1)
%!   assert (got.after > got.before);
%! endif
