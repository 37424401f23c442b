## The DFT-fronted kernels plan with their own FFTW thread count and put the
## host's setting back: fftw ("threads") is the same after every call as
## before it, on the success path and on a refused call, and the results do
## not depend on the host's setting.

%!function out = run_dft_kernels (M, N)
%!  rand ("seed", 7); randn ("seed", 7);
%!  x = randn (M, N); L = floor (M / 2) + 1;
%!  X = complex (zeros (M, N)); A1 = zeros (L, N); P = zeros (L, N); G = zeros (M, N);
%!  S = complex (zeros (M, N, N)); C = complex (zeros (L, N, N));
%!  H = complex (zeros (L, N, N)); coh = zeros (L, N, N);
%!  vkdft_3D (x, X, A1, P, G, S, C, 0.5, uint32 ([1 2]), uint8 (3), H, coh);
%!  out.d3 = {X, A1, P, G, S, C, H, coh};
%!  X = complex (zeros (M, N)); A1 = zeros (L, N); G = zeros (M, N);
%!  S = complex (zeros (M, N)); C = complex (zeros (L, N));
%!  H = complex (zeros (L, N)); coh = zeros (L, N);
%!  vkdft_25D (x, X, A1, P, G, S, C, 0.5, uint32 (1), uint8 (3), H, coh);
%!  out.d25 = {X, A1, P, G, S, C, H, coh};
%!  A = zeros (L, N); P = zeros (L, N);
%!  vkdft_2D (x, A, P, 0.5);
%!  out.d2 = {A, P};
%!  y = x(:, 1) + 0;
%!  vkdft_pinknoise (y);
%!  out.pink = y;
%!endfunction

%!test
%! host = fftw ("threads");
%! unwind_protect
%!   ref = [];
%!   for t = [1 3 15]
%!     fftw ("threads", t);
%!     got = run_dft_kernels (4096, 5);
%!     assert (fftw ("threads"), t);
%!     if (isempty (ref))
%!       ref = got;
%!     else
%!       assert (isequal (got, ref), sprintf ("results differ with %d host threads", t));
%!     endif
%!   endfor
%! unwind_protect_cleanup
%!   fftw ("threads", host);
%! end_unwind_protect

## Lengths from which the layer plans threaded transforms: the pink-noise
## shaping gives the same bits whatever the host's setting.
%!test
%! host = fftw ("threads");
%! unwind_protect
%!   for M = [2^18, 2^20, 2^20 + 1, 3 * 2^18]
%!     randn ("seed", M); x = randn (M, 1);
%!     fftw ("threads", 1); y1 = x + 0; vkdft_pinknoise (y1);
%!     assert (fftw ("threads"), 1);
%!     fftw ("threads", 15); y15 = x + 0; vkdft_pinknoise (y15);
%!     assert (fftw ("threads"), 15);
%!     assert (isequal (y1, y15), sprintf ("M = %d", M));
%!   endfor
%! unwind_protect_cleanup
%!   fftw ("threads", host);
%! end_unwind_protect

## A refused call leaves the setting alone as well.
%!test
%! host = fftw ("threads");
%! unwind_protect
%!   fftw ("threads", 6);
%!   x = randn (64, 2);
%!   fail ("vkdft_3D (x, zeros (64, 2), zeros (33, 2), zeros (33, 2), zeros (64, 2), zeros (64, 4), zeros (33, 4), 0.5)");
%!   fail ("vkdft_pinknoise (single (x))");
%!   assert (fftw ("threads"), 6);
%! unwind_protect_cleanup
%!   fftw ("threads", host);
%! end_unwind_protect
