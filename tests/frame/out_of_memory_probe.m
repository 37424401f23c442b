## -*- texinfo -*-
## @deftypefn {} {} out_of_memory_probe (@var{kernel}, @var{M}, @var{N}, @var{threads})
## @deftypefnx {} {} out_of_memory_probe (@dots{}, @var{room})
## One call of the transform kernel @var{kernel} on @var{N} columns of
## @var{M} points with Octave's FFTW thread count set to @var{threads} (0:
## not set, as in a fresh session, whose first long transform brings up
## Octave's planner with its own count); run
## by out_of_memory_sweep.py in a process of its own.  With @var{room}, in a
## process under an address-space limit: an array of ballast first leaves
## about @var{room} bytes of the limit free.  Prints the address space the
## process takes before the call ("size <bytes>") and the room left ("room
## <bytes>", or "room unlimited"), then "completed", or "refused <bytes>"
## for the kernel's out_of_memory error with every array unchanged.  Exits
## with 0 for those two, with 1 for any other error or a changed array.
##
## Every array holds zeros but for a few sentinels, so that an unchanged
## array is known without a copy of it (a copy would double the memory of
## the probe).
## @end deftypefn
function out_of_memory_probe (kernel, M, N, threads, room)
  if (threads > 0)
    fftw ("threads", threads);
  endif
  ## The plug-in and the libraries it takes are loaded by a call of 8
  ## points before anything is measured.
  call (kernel, arrays (kernel, 8, 1));
  a = arrays (kernel, M, N);
  if (nargin > 4)
    [~, left] = address_space ();
    ballast = zeros (max (0, floor ((str2double (left) - room) / 8)), 1);
  endif
  [taken, left] = address_space ();
  printf ("size %d\nroom %s\n", taken, left);
  fflush (stdout);
  try
    call (kernel, a);
  catch err
    if (! strcmp (err.identifier, [kernel ":out_of_memory"]))
      printf ("error %s: %s\n", err.identifier, err.message);
      exit (1);
    endif
    changed = find (! cellfun (@unchanged, a(cellfun (@numel, a) > 1)));
    if (! isempty (changed))
      printf ("refused, but array %d changed: %s\n", changed(1), err.message);
      exit (1);
    endif
    t = regexp (err.message, '^\w+: failed to allocate (\d+) bytes for work memory$', "tokens", "once");
    if (isempty (t))
      printf ("refused with the message %s\n", err.message);
      exit (1);
    endif
    printf ("refused %s\n", t{1});
    exit (0);
  end_try_catch
  printf ("completed\n");
  exit (0);
endfunction

## The arrays of a call on N columns of M points.
function a = arrays (kernel, M, N)
  L = floor (M / 2) + 1;  # every line the kernels may fill
  switch (kernel)
    case "vkdft_pinknoise"
      a = {real_array(M, 1)};
    case "vkdft_2D"
      a = {real_array(M, N), real_array(L, N), real_array(L, N), 0.5};
    case "vkdft_3D"
      a = {real_array(M, N), complex_array(M, N), real_array(L, N), real_array(L, N), ...
           real_array(M, N), complex_array(M, N, N), complex_array(L, N, N), 0.5};
    case "vkdft_25D"
      a = {real_array(M, N), complex_array(M, N), real_array(L, N), real_array(L, N), ...
           real_array(M, N), complex_array(M, N), complex_array(L, N), 0.5, uint32(1)};
    otherwise
      error ("no probe for %s", kernel);
  endswitch
endfunction

function call (kernel, a)
  feval (kernel, a{:});
endfunction

## Zeros but for the sentinels, made without temporaries of their size.
function v = real_array (varargin)
  v = zeros (varargin{:});
  [k, want] = sentinels (v);
  v(k) = want;
endfunction

function v = complex_array (varargin)
  v = complex (zeros (varargin{:}));
  [k, want] = sentinels (v);
  v(k) = want;
endfunction

## Where an array holds its sentinels, and their values.
function [k, want] = sentinels (v)
  n = numel (v);
  k = unique ([1, ceil(n / 2), n]);
  want = [3, -5, 7];
  if (iscomplex (v))
    want = [3i, 5-1i, -7];
  endif
  want = want(1:numel (k));
endfunction

function t = unchanged (v)
  [k, want] = sentinels (v);
  t = nnz (v) == numel (k) && isequal (v(k)(:).', want);
endfunction

## The address space this process takes, and what it may still take, in
## bytes.
function [taken, room] = address_space ()
  v = regexp (fileread ("/proc/self/status"), 'VmSize:\s+(\d+)\s+kB', "tokens", "once");
  taken = 1024 * str2double (v{1});
  t = regexp (fileread ("/proc/self/limits"), 'Max address space\s+(\w+)', "tokens", "once");
  if (strcmp (t{1}, "unlimited"))
    room = "unlimited";
  else
    room = sprintf ("%d", str2double (t{1}) - taken);
  endif
endfunction
