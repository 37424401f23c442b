## Output arrays and work memory that cannot be had, under an address-space
## limit of about 1.5 GB (ulimit -v, set by ctest): the kernel's own
## out_of_memory error naming the bytes asked for, nothing written, and the
## process alive for the next call.  vk_uffread and vk_setenv answer with
## their statuses instead.

## The address-space limit of this process and what it already uses, in bytes.
%!function [limit, used] = address_space ()
%!  t = regexp (fileread ("/proc/self/limits"), 'Max address space\s+(\d+)', "tokens", "once");
%!  assert (! isempty (t), "run under an address-space limit (ulimit -v 1500000)");
%!  limit = str2double (t{1});
%!  v = regexp (fileread ("/proc/self/status"), 'VmSize:\s+(\d+)\s+kB', "tokens", "once");
%!  used = 1024 * str2double (v{1});
%!endfunction

## Raises `call` with identifier id and the message "<prefix>: failed to
## allocate <bytes> bytes for <what>".
%!function refused (call, id, bytes, what)
%!  try
%!    call ();
%!  catch err
%!    assert (err.identifier, id);
%!    prefix = strtok (id, ":");
%!    assert (err.message, sprintf ("%s: failed to allocate %s bytes for %s", prefix, bytes, what));
%!    return;
%!  end_try_catch
%!  error ("no error raised, %s expected", id);
%!endfunction

## Stationary loudness with both outputs requested.
%!function stationary_with_specific (x)
%!  [~, ~] = vk_zwicker_loudness_stationary (x, 0);
%!endfunction

## A char row of n bytes, made without a double temporary.
%!function s = long_text (n)
%!  s = "";
%!  s(n) = "x";
%!endfunction

## Every creator of the frame, in both interface generations: the bytes of
## the data it was asked for, also where they exceed 2^64 and the host's own
## arithmetic would wrap (2^62 x 2^62 doubles: 2^127 bytes).
%!test
%! big = 2^20;
%! for p = {"host_probe_730", "host_probe_800"}
%!   probe = str2func (p{1});
%!   id = [p{1} ":out_of_memory"];
%!   cases = {
%!     "real",           "double", "8796093022208"
%!     "real_uninit",    "single", "4398046511104"
%!     "real",           "int8",   "1099511627776"
%!     "complex",        "double", "17592186044416"
%!     "complex_uninit", "single", "8796093022208"
%!   };
%!   for c = 1:rows (cases)
%!     refused (@() probe (cases{c, 1}, big, big, cases{c, 2}), id, cases{c, 3}, "an output array");
%!   endfor
%!   refused (@() probe ("real", 2^62, 2^62, "double"), id, ...
%!            "170141183460469231731687303715884105728", "an output array");
%!   refused (@() probe ("cell", big, big), id, "8796093022208", "an output array");
%!   refused (@() probe ("work", 2^40), id, "8796093022208", "work memory");
%!   refused (@() probe ("work", 2^62), id, "36893488147419103232", "work memory");
%!   ## The same process goes on creating what fits.
%!   assert (probe ("work", 1000), 1);
%!   assert (size (probe ("complex", 300, 41, "double")), [300 41]);
%!   assert (size (probe ("cell", 2, 3)), [2 3]);
%! endfor

## Outputs of the plug-ins: the column maxima of 2^31 - 1 empty columns are
## 16 GiB; specific loudness of 2^20 spectra 2 GB while the total of 8 MB
## fits.
%!test
%! refused (@() vk_max (zeros (0, 2^31 - 1)), "vk_max:out_of_memory", "17179869176", "an output array");
%! refused (@() vk_maxabs (zeros (0, 2^31 - 1)), "vk_maxabs:out_of_memory", "17179869176", "an output array");
%! refused (@() vk_max (single (zeros (0, 2^40))), "vk_max:out_of_memory", "4398046511104", "an output array");
%! refused (@() vk_max (zeros (0, 2^50)), "vk_max:out_of_memory", "9007199254740992", "an output array");
%! assert (vk_max ([1 5; 3 2]), [3 5]);
%! x = zeros (28, 2^20);
%! refused (@() stationary_with_specific (x), "vk_zwicker_loudness_stationary:out_of_memory", "2013265920", "an output array");
%! total = vk_zwicker_loudness_stationary (x, 0);
%! assert (size (total), [1 2^20]);
%! assert (total(1), 0);

## The transforms' own memory, which FFTW cannot do without (it ends the
## process when its allocations fail): asked for before FFTW is, and refused
## with nothing written.  A prime length needs the most, about 100 bytes a
## point here: 1.9 GB for the prime 18500017, against 150 MB of signal.
%!test
%! M = 18500017;
%! x = zeros (M, 1);
%! x([1 end]) = [3 4];
%! try
%!   vkdft_pinknoise (x);
%!   error ("no error raised");
%! catch err
%!   assert (err.identifier, "vkdft_pinknoise:out_of_memory");
%!   assert (regexp (err.message, '^vkdft_pinknoise: failed to allocate \d+ bytes for work memory$'));
%! end_try_catch
%! assert (x([1 2 end]), [3; 0; 4]);
%! X = complex (zeros (M, 1)); X([1 end]) = 7i;
%! G = zeros (M, 1); G([1 end]) = 5;
%! S = complex (zeros (M, 1)); S([1 end]) = 6i;
%! P = [1; 2]; Pavg = [3; 4]; C = complex ([5; 6], 1);
%! try
%!   vkdft_3D (x, X, Pavg, P, G, S, C, 1);
%!   error ("no error raised");
%! catch err
%!   assert (err.identifier, "vkdft_3D:out_of_memory");
%!   assert (regexp (err.message, '^vkdft_3D: failed to allocate \d+ bytes for work memory$'));
%! end_try_catch
%! assert ({X([1 2 end]), G([1 2 end]), S([1 2 end]), P, Pavg, C}, ...
%!         {[7i; 0; 7i], [5; 0; 5], [6i; 0; 6i], [1; 2], [3; 4], complex([5; 6], 1)});

## The kernels with a status: a text that fits in the process once but not
## twice cannot be copied out of its char array, and is answered as such
## (vk_uffread -2 "Could not read filepath.", vk_setenv -2), nothing stored.
%!test
%! [limit, used] = address_space ();
%! s = long_text (round (0.7 * (limit - used)));
%! [status, data] = vk_uffread (s);
%! assert (status, -2);
%! assert (data, "Could not read filepath.");
%! root = tempname ();
%! old = getenv ("SORVEL_REGISTRY_ROOT");
%! unwind_protect
%!   mkdir (root);
%!   setenv ("SORVEL_REGISTRY_ROOT", root);
%!   assert (vk_setenv ("SorvelLong", s), -2);
%!   assert (vk_setenv (s, "value"), -2);
%!   clear s;
%!   assert (isempty (dir (fullfile (root, "HKEY_CURRENT_USER"))));
%!   assert (vk_setenv ("SorvelShort", "v"), 1);
%! unwind_protect_cleanup
%!   if (isempty (old))
%!     unsetenv ("SORVEL_REGISTRY_ROOT");
%!   else
%!     setenv ("SORVEL_REGISTRY_ROOT", old);
%!   endif
%!   confirm_recursive_rmdir (false, "local");
%!   if (exist (root, "dir"))
%!     rmdir (root, "s");
%!   endif
%! end_unwind_protect
