## -*- texinfo -*-
## @deftypefn {} {@var{bw} =} sorvel_stream_bandwidth ()
## This machine's single-thread memory bandwidth in GB/s, as measured by
## build/bench/stream_bandwidth_bench (built by the bench target): a struct
## with fields read, copy and update; NaN where the program is missing.
## @end deftypefn
function bw = sorvel_stream_bandwidth ()
  bw = struct ("read", NaN, "copy", NaN, "update", NaN);
  exe = fullfile (fileparts (mfilename ("fullpath")), "..", "build", "bench", "stream_bandwidth_bench");
  if (! exist (exe, "file"))
    return;
  endif
  [status, out] = system (exe);
  if (status != 0)
    return;
  endif
  for f = fieldnames (bw)'
    v = regexp (out, [f{1} " ([0-9.]+) GB/s"], "tokens", "once");
    if (! isempty (v))
      bw.(f{1}) = str2double (v{1});
    endif
  endfor
endfunction
