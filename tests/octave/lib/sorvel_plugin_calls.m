## -*- texinfo -*-
## @deftypefn  {} {@var{t} =} sorvel_plugin_calls ()
## @deftypefnx {} {@var{t} =} sorvel_plugin_calls (@var{kernel})
## The table of every plug-in in build/mex: how to call it validly, and how
## to call it with arrays that hold no elements but have huge extents; with
## @var{kernel} (not empty), only that plug-in's row.  One row (an element of
## the struct array @var{t}) per plug-in:
##
## @table @code
## @item kernel
## the plug-in's name.
## @item prefix
## what the identifiers of its errors start with (before the colon).
## @item call
## @code{@@() c}: a new valid call, @code{c.args} (every array freshly
## allocated, so that a write cannot reach a shared buffer) and @code{c.nout}
## (the number of outputs to ask for).  The call forms are those that read
## every slot: the forms with coherence and estimates, destinations rather
## than new outputs, the estimator Hr where a second reference is read.
## @item writes
## true when the valid call writes into one of its arguments.
## @item status
## true for the plug-ins that never raise: every outcome is the status in
## output 1, 1 for success.
## @item any
## the slots that take a value of any class by their documented meaning,
## with the reason: struct array (slot, why).
## @item check_any
## @code{@@(value, outs, ctx)}: "" when the call with @var{value} in such a
## slot behaved as documented, else what went wrong.
## @item cells
## slots holding a cell whose elements are read as arrays: those elements
## are replaced too.
## @item prepare, outside, finish
## for a plug-in with effects outside its arguments: @code{ctx = prepare ()}
## before each call, @code{outside (ctx)} what a call left there ("" for
## nothing), @code{finish (ctx)} clears it away.  Empty otherwise.
## @item empty
## @code{@@() e}: struct array (label, args, nout) of calls whose arrays hold
## no elements but have huge extents, which the plug-in's checks accept.
## @item except
## the empty-extent forms not tried, each with its reason.
## @end table
##
## The vk_uffread row writes its file with the helpers of that kernel's own
## test: kernels/uff/vk_uffread/tests must be on the path.
## @end deftypefn
function t = sorvel_plugin_calls (kernel)
  H = 2^31 - 1;   # the largest extent of a kernel that counts in 32 bits
  B = 2^40;       # a huge extent for the others

  t = [];
  ## ---------------------------------------------------------- spectral
  t = [t, row("vkdft_3D", @vkdft_3D_call, "empty", @() [
    empty_case("M = 2^31-1, N = 0", 0, zeros (H, 0), complex (zeros (H, 0)), zeros (H, 0), zeros (H, 0),
               zeros (H, 0), complex (zeros (H, 0, 0)), complex (zeros (H, 0, 0)), 0.5,
               uint32 ([1 2]), uint8 (4), complex (zeros (H, 0, 0)), zeros (H, 0, 0))
    empty_case("M = 0, N = 2^31-1", 0, zeros (0, H), complex (zeros (0, H)), zeros (0, H), zeros (0, H),
               zeros (0, H), complex (zeros (0, H, H)), complex (zeros (0, H, H)), 0.5,
               uint32 ([1 2]), uint8 (4), complex (zeros (0, H, H)), zeros (0, H, H))])];
  t = [t, row("vkdft_25D", @vkdft_25D_call, "empty", @() [
    empty_case("M = 2^31-1, N = 0", 0, zeros (H, 0), complex (zeros (H, 0)), zeros (H, 0), zeros (H, 0),
               zeros (H, 0), complex (zeros (H, 0)), complex (zeros (H, 0)), 0.5, uint32 (1),
               uint8 (1), complex (zeros (H, 0)), zeros (H, 0))
    empty_case("M = 0, N = 2^31-1", 0, zeros (0, H), complex (zeros (0, H)), zeros (0, H), zeros (0, H),
               zeros (0, H), complex (zeros (0, H)), complex (zeros (0, H)), 0.5, uint32 (1),
               uint8 (1), complex (zeros (0, H)), zeros (0, H))])];
  t = [t, row("vkdft_2D", @vkdft_2D_call, "empty", @() [
    empty_case("M = 2^31-1, N = 0", 0, zeros (H, 0), zeros (floor (H / 2) + 1, 0),
               zeros (floor (H / 2) + 1, 0), 0.5)
    empty_case("M = 0, N = 2^31-1", 0, zeros (0, H), zeros (0, H), zeros (0, H), 0.5)])];
  t = [t, row("vkdft_pinknoise", @() call_of (0, rv (8, 1)), "empty", @() [
    empty_case("M = 0, 2^40 columns", 0, zeros (0, B))],
    "except", {"M rows need M elements: a signal of many rows cannot be empty"})];
  t = [t, row("vk_processor3D", @vk_processor3D_call, "empty", @() [
    empty_case("M = 2^40, N = 0", 0, complex (zeros (B, 0)), 0.5, zeros (B, 0), complex (zeros (B, 0, 0)),
               zeros (B, 0), zeros (B, 0), complex (zeros (B, 0, 0)), zeros (B, 0, 0),
               complex (zeros (B, 0, 0)), uint8 (4), uint32 ([1 2]))
    empty_case("M = 0, N = 2^40", 0, complex (zeros (0, B)), 0.5, zeros (0, B), complex (zeros (0, B)),
               zeros (0, B), zeros (0, B), complex (zeros (0, B)), zeros (0, B),
               complex (zeros (0, B)), uint8 (4), uint32 ([1 2]))])];
  t = [t, row("vk_processor25D", @vk_processor25D_call, "empty", @() [
    empty_case("M = 2^40, N = 0", 0, complex (zeros (B, 0)), 0.5, uint32 (1), zeros (B, 0),
               complex (zeros (B, 0)), zeros (B, 0), zeros (B, 0), complex (zeros (B, 0)),
               zeros (B, 0), complex (zeros (B, 0)), uint8 (1))
    empty_case("M = 0, N = 2^40", 0, complex (zeros (0, B)), 0.5, uint32 (1), zeros (0, B),
               complex (zeros (0, B)), zeros (0, B), zeros (0, B), complex (zeros (0, B)),
               zeros (0, B), complex (zeros (0, B)), uint8 (1))])];
  t = [t, row("vk_processor2D", @() call_of (0, cv (4, 2), rv (3, 2), rv (3, 2), fresh (0.5)), "empty", @() [
    empty_case("M = 2^40, N = 0", 0, complex (zeros (B, 0)), zeros (B, 0), zeros (B, 0), 0.5)
    empty_case("M = 0, N = 2^40", 0, complex (zeros (0, B)), zeros (0, B), zeros (0, B), 0.5)])];
  t = [t, row("vk_FRF_3D", @() call_of (0, cv (4, 2, 2), rv (4, 2), cv (4, 2, 2), cv (3, 2, 2),
                                        rv (3, 2, 2), fresh (uint8 (4)), fresh (uint32 ([1 2]))),
    "empty", @() [
    empty_case("M = 2^40, N = 0", 0, complex (zeros (B, 0, 0)), zeros (B, 0), complex (zeros (B, 0, 0)),
               complex (zeros (B, 0, 0)), zeros (B, 0, 0), uint8 (4), uint32 ([1 2]))
    empty_case("M = 0, N = 2^40", 0, complex (zeros (0, B)), zeros (0, B), complex (zeros (0, B)),
               complex (zeros (0, B)), zeros (0, B), uint8 (4), uint32 ([1 2]))])];
  t = [t, row("vk_FRF_25D", @() call_of (0, cv (4, 2), rv (4, 2), cv (4, 2), cv (3, 2), rv (3, 2),
                                         fresh (uint8 (1)), fresh (uint32 (2))),
    "empty", @() [
    empty_case("M = 2^40, N = 0", 0, complex (zeros (B, 0)), zeros (B, 0), complex (zeros (B, 0)),
               complex (zeros (B, 0)), zeros (B, 0), uint8 (1), uint32 (1))
    empty_case("M = 0, N = 2^40", 0, complex (zeros (0, B)), zeros (0, B), complex (zeros (0, B)),
               complex (zeros (0, B)), zeros (0, B), uint8 (1), uint32 (1))])];

  ## -------------------------------------------------------- acoustics
  t = [t, row("vk_biquad", @() call_of (0, rv (5, 2), sos (), rv (2, 1), rv (2, 1, 2), rv (5, 2)),
    "empty", @() [
    empty_case("M = 2^40, N = 0, one section", 0, zeros (B, 0), sos (), zeros (2, 1), zeros (2, 1, 0),
               zeros (B, 0))
    empty_case("M = 0, N = 2^40, no section", 0, zeros (0, B), zeros (0, 6), zeros (1, 1), zeros (0, 0, B),
               zeros (0, B))
    empty_case("new output, M = 0, N = 2^40", 1, zeros (0, B), zeros (0, 6), zeros (1, 1), zeros (0, 0, B))],
    "except", {"sections: nsec rows need 6 nsec coefficients, so many sections cannot be empty"})];
  t = [t, row("vk_zwicker_octfilter", @octfilter_call, "empty", @() octfilter_empty (B),
    "except", {"N channels need 6 N 28 band states: many channels cannot be empty"})];
  t = [t, row("vk_levelrecorder_expavg", @() call_of (1, rv (5, 2), rv (5, 2), fresh (0.125),
                                                      fresh (8), rv (2, 2)),
    "empty", @() [
    empty_case("M = 2^40, N = 0", 1, zeros (B, 0), zeros (B, 0), 0.125, 8, zeros (2, 0))],
    "except", {"N channels need 2 N level states, and the statistics output is 3 x N: many channels cannot be empty"})];
  t = [t, row("vk_levelrecorder_filter", @() call_of (1, rv (5, 2), rv (5, 2), sos (), rv (2, 1),
                                                      rv (2, 1, 2), fresh (0.125), fresh (8), rv (2, 2)),
    "empty", @() [
    empty_case("M = 2^40, N = 0", 1, zeros (B, 0), zeros (B, 0), sos (), zeros (2, 1), zeros (2, 1, 0),
               0.125, 8, zeros (2, 0))],
    "except", {"N channels need 2 N level states, and the statistics output is 3 x N: many channels cannot be empty"})];
  t = [t, row("vk_sin_noise", @() call_of (0, rv (5, 2), fresh (0.5), fresh (0.1), rv (5, 2)),
    "empty", @() [
    empty_case("M = 2^40, N = 0", 0, zeros (B, 0), 0.5, 0.1, zeros (B, 0))
    empty_case("M = 0, N = 2^40", 0, zeros (0, B), 0.5, 0.1, zeros (0, B))
    empty_case("new output, M = 0, N = 2^40", 1, zeros (0, B), 0.5, 0.1)])];
  t = [t, row("vk_zwicker_loudness_stationary", @() call_of (2, rv (28, 2) / 100, fresh (1)),
    "writes", false, "empty", @() [
    empty_case("2^40 rows, N = 0", 2, zeros (B, 0), 1)],
    "except", {"N spectra need 28 N mean squares, and the outputs are 1 x N and 240 x N: many spectra cannot be empty"})];
  t = [t, row("vk_zwicker_loudness_varying", @() call_of (0, 60 + rv (8, 28, 1), fresh (0), rv (63, 1),
                                                          single (rv (2, 1))),
    "empty", @() [
    empty_case("M = 2^40, N = 0", 0, zeros (B, 0), 0, zeros (63, 0), zeros (B, 0, "single"))],
    "except", {"N channels need 63 N state values, M frames of a channel 28 M levels: neither can be many without elements"})];

  ## ------------------------------------------------------------ array
  t = [t, row("vk_sqrt", @() call_of (0, rv (3, 2), rv (3, 2)), "empty", @() elementwise_empty (B))];
  t = [t, row("vk_log10", @() call_of (0, rv (3, 2), fresh (10), rv (3, 2), fresh (2)),
    "empty", @() [
    empty_case("destination, M = 2^40, N = 0", 0, zeros (B, 0), 10, zeros (B, 0), 0)
    empty_case("destination, M = 0, N = 2^40", 0, zeros (0, B), 10, zeros (0, B), 0)
    empty_case("destination, M = 0, N = 2^40, column 2^40 left out", 0, zeros (0, B), 10, zeros (0, B - 1), B)
    empty_case("new output, M = 0, N = 2^40", 1, zeros (0, B), 10)])];
  t = [t, row("vk_invlog", @() call_of (0, rv (3, 2), fresh (10), rv (3, 2)),
    "empty", @() [
    empty_case("destination, M = 2^40, N = 0", 0, zeros (B, 0), 10, zeros (B, 0))
    empty_case("destination, M = 0, N = 2^40", 0, zeros (0, B), 10, zeros (0, B))
    empty_case("new output, M = 0, N = 2^40", 1, zeros (0, B), 10)])];
  t = [t, row("vk_sin", @() call_of (0, rv (3, 2), rv (3, 2)), "empty", @() [
    empty_case("new output, M = 2^40, N = 0", 1, zeros (B, 0))
    empty_case("new output, M = 0, N = 2^40", 1, zeros (0, B))],
    "except", {"into y: an x without two elements is refused (inplace:scalar)"})];
  t = [t, row("vk_10log10_DTS", @() call_of (1, rv (3, 2)), "writes", false, "empty", @() [
    empty_case("M = 2^40, N = 0", 1, zeros (B, 0))
    empty_case("M = 0, N = 2^40", 1, zeros (0, B))])];
  for name = {"vk_max", "vk_maxabs"}
    t = [t, row(name{1}, @() call_of (1, rv (3, 2)), "writes", false, "empty", @() [
      empty_case("M = 2^40, N = 0", 1, zeros (B, 0))],
      "except", {"N columns: the output is 1 x N by definition, so many columns are output memory, not work memory"})];
  endfor
  for name = {"vk_range", "vk_range_finite"}
    t = [t, row(name{1}, @() call_of (0, rv (3, 2), rv (1, 2), fresh (int32 ([1 3]))),
      "prefix", "vk_range", "empty", @() [
      empty_case("M = 2^40, N = 0, destination, row list", 0, zeros (B, 0), zeros (1, 2), int32 (1))
      empty_case("M = 0, N = 2^40, new output", 1, zeros (0, B))])];
  endfor
  t = [t, row("vk_indexed_data", @() call_of (0, rv (5, 2), fresh (2), rv (3, 2)), "empty", @() [
    empty_case("m = n = 2^40, N = 0", 0, zeros (B, 0), 1, zeros (B, 0))
    empty_case("m = n = 0, N = 2^40", 0, zeros (0, B), 1, zeros (0, B))])];
  t = [t, row("vk_replaceS", @() call_of (0, single (rv (5, 2)), fresh (int64 (2)), single (rv (2, 2))),
    "empty", @() [
    empty_case("mA = mB = 2^40, nA = 0", 0, zeros (B, 0, "single"), int64 (1), zeros (B, 0, "single"))
    empty_case("mA = mB = 0, nA = 2^40", 0, zeros (0, B, "single"), int64 (1), zeros (0, B, "single"))])];
  t = [t, row("vk_replace_LR", @() call_of (0, single (rv (5, 2)), fresh (int64 (2)), rv (2, 2), rv (2, 1)),
    "empty", @() [
    empty_case("mA = mP = 2^40, n = 0", 0, zeros (B, 0, "single"), int64 (1), zeros (B, 0), zeros (0, 1))],
    "except", {"n columns need n level offsets: many columns cannot be empty"})];
  t = [t, row("vk_buffer", @() call_of (0, rv (5, 2), rv (2, 2)), "empty", @() [
    empty_case("mA = mB = 2^40, nA = 0", 0, zeros (B, 0), zeros (B, 0))
    empty_case("mA = mB = 0, nA = 2^40", 0, zeros (0, B), zeros (0, B))])];
  t = [t, row("vk_num2cell_ip", @() call_of (0, rv (3, 2), {rv(3, 1), rv(3, 1)}, rv (1, 2)),
    "cells", 2, "empty", @() [
    empty_case("M = 2^40, N = 0", 0, zeros (B, 0), {}, zeros (1, 0))],
    "except", {"N columns need N cells: many columns cannot be empty"})];
  t = [t, row("vk_setenv", @() call_of (1, ["SORVEL_PROBE" ""], ["probe value" ""], fresh (0)),
    "writes", false, "status", true,
    "any", struct ("slot", 3, "why", "systemScope: a double whose first element exceeds 0.5 selects the machine's values, any other value the user's"),
    "check_any", @setenv_scope, "prepare", @registry_prepare, "outside", @registry_values,
    "finish", @registry_finish,
    "except", {"no extents: a name and a value of text"})];
  t = [t, row("vk_uffread", @uffread_call, "writes", false, "status", true,
    "any", struct ("slot", 2, "why", "headerOnly: a double whose first element is 1 or more selects the header-only mode, any other value the full reading"),
    "check_any", @uffread_mode,
    "except", {"no extents: the path of a file"})];

  if (nargin > 0 && ! isempty (kernel))
    t = t(strcmp ({t.kernel}, kernel));
    if (isempty (t))
      error ("sorvel_plugin_calls: no row for the plug-in '%s'", kernel);
    endif
  endif
endfunction

## A row with the fields every row has; name-value pairs set the others.
function r = row (kernel, call, varargin)
  r = struct ("kernel", kernel, "prefix", kernel, "call", call, "writes", true,
              "status", false, "any", struct ("slot", {}, "why", {}), "check_any", [],
              "cells", [], "prepare", [], "outside", [], "finish", [], "empty", [],
              "except", {{}});
  for k = 1:2:numel (varargin)
    r.(varargin{k}) = varargin{k + 1};
  endfor
endfunction

function c = call_of (nout, varargin)
  c = struct ("args", {varargin}, "nout", nout);
endfunction

function e = empty_case (label, nout, varargin)
  e = struct ("label", label, "args", {varargin}, "nout", nout);
endfunction

## Fresh arrays: real with distinct values, complex with distinct non-zero
## imaginary parts (so that Octave keeps them complex), and a copy of a
## literal with a buffer of its own.
function a = rv (varargin)
  a = zeros (varargin{:});
  a(:) = 0.25 + (1:numel (a)) / 8;
endfunction

function a = cv (varargin)
  a = complex (rv (varargin{:}), rv (varargin{:}) / 4 + 0.5);
endfunction

function a = fresh (v)
  a = v + zeros (size (v), class (v));
endfunction

## One stable second-order section.
function s = sos ()
  s = fresh ([0.2 0.1 0.05 1 -0.5 0.25]);
endfunction

## ------------------------------------------------ calls of the spectral kernels
## M = 4 lines, N = 2 channels, L = 3 one-sided lines; coherence and the
## estimates switched on; Hr where the kernel reads a second reference.
function c = vkdft_3D_call ()
  c = call_of (0, rv (4, 2), cv (4, 2), rv (3, 2), rv (3, 2), rv (4, 2), cv (4, 2, 2), cv (3, 2, 2),
               fresh (0.5), fresh (uint32 ([1 2])), fresh (uint8 (4)), cv (3, 2, 2), rv (3, 2, 2));
endfunction

function c = vkdft_25D_call ()
  c = call_of (0, rv (4, 2), cv (4, 2), rv (3, 2), rv (3, 2), rv (4, 2), cv (4, 2), cv (3, 2),
               fresh (0.5), fresh (uint32 (1)), fresh (uint8 (1)), cv (3, 2), rv (3, 2));
endfunction

function c = vkdft_2D_call ()
  c = call_of (0, rv (4, 2), rv (3, 2), rv (3, 2), fresh (0.5));
endfunction

function c = vk_processor3D_call ()
  c = call_of (0, cv (4, 2), fresh (0.5), rv (4, 2), cv (4, 2, 2), rv (3, 2), rv (3, 2), cv (3, 2, 2),
               rv (3, 2, 2), cv (3, 2, 2), fresh (uint8 (4)), fresh (uint32 ([1 2])));
endfunction

function c = vk_processor25D_call ()
  c = call_of (0, cv (4, 2), fresh (0.5), fresh (uint32 (1)), rv (4, 2), cv (4, 2), rv (3, 2),
               rv (3, 2), cv (3, 2), rv (3, 2), cv (3, 2), fresh (uint8 (1)));
endfunction

## ---------------------------------------------- calls of the acoustic kernels
## 48 samples (two level rows) of one channel through a 28-band bank.
function c = octfilter_call ()
  [bc, g, sc] = sorvel_third_octave_bank (48000);
  c = call_of (0, rv (48, 1) / 100, rv (2, 28, 1), bc, g, zeros (3, 2, 1, 28), sc, zeros (2, 2, 1, 28));
endfunction

function e = octfilter_empty (B)
  [bc, g, sc] = sorvel_third_octave_bank (48000);
  e = empty_case ("M = 2^40, N = 0", 0, zeros (B, 0), zeros (floor (B / 24), 28, 0), bc, g,
                  zeros (3, 2, 0, 28), sc, zeros (2, 2, 0, 28));
endfunction

## ------------------------------------------------ calls of the array kernels
## An element-wise kernel with a destination (the in-place mode) and with a
## new output.
function e = elementwise_empty (B)
  e = [empty_case("destination, M = 2^40, N = 0", 0, zeros (B, 0), zeros (B, 0))
       empty_case("destination, M = 0, N = 2^40", 0, zeros (0, B), zeros (0, B))
       empty_case("new output, M = 0, N = 2^40", 1, zeros (0, B))];
endfunction

## vk_setenv: the registry kept in a folder of the test's own, ctx.root;
## ctx.before is what SORVEL_REGISTRY_ROOT held, for registry_finish.
function ctx = registry_prepare ()
  ctx = struct ("root", tempname (), "before", getenv ("SORVEL_REGISTRY_ROOT"));
  mkdir (ctx.root);
  setenv ("SORVEL_REGISTRY_ROOT", ctx.root);
endfunction

## Every value stored anywhere below the registry folder (the lines of its
## values files but comments).
function s = registry_values (ctx)
  s = "";
  for f = values_files (ctx.root)
    for line = strsplit (fileread (f{1}), "\n")
      if (! isempty (strtrim (line{1})) && line{1}(1) != ";")
        s = [s sprintf("%s in %s; ", line{1}, f{1})];
      endif
    endfor
  endfor
endfunction

function f = values_files (d)
  f = {};
  for e = dir (d)'
    if (any (strcmp (e.name, {".", ".."})))
      continue;
    endif
    p = fullfile (d, e.name);
    if (e.isdir)
      f = [f, values_files(p)];
    elseif (strcmp (e.name, "values.txt"))
      f{end + 1} = p;
    endif
  endfor
endfunction

function registry_finish (ctx)
  if (isempty (ctx.before))
    unsetenv ("SORVEL_REGISTRY_ROOT");
  else
    setenv ("SORVEL_REGISTRY_ROOT", ctx.before);
  endif
  confirm_recursive_rmdir (false, "local");
  rmdir (ctx.root, "s");
endfunction

## Any value in input 3 writes the variable: into the machine's values for a
## double whose first element exceeds 0.5 (the sparse identity), into the
## user's for every other value.
function msg = setenv_scope (value, outs, ctx)
  msg = "";
  if (! isequal (outs{1}, 1))
    msg = sprintf ("status %s, want 1", mat2str (outs{1}));
    return;
  endif
  machine = isa (value, "double") && ! isempty (value) && full (value(1)) > 0.5;
  user_key = fullfile (ctx.root, "HKEY_CURRENT_USER", "environment.key", "values.txt");
  machine_key = fullfile (ctx.root, "HKEY_LOCAL_MACHINE", "system.key", "currentcontrolset.key",
                          "control.key", "session manager.key", "environment.key", "values.txt");
  want = 'REG_SZ "SORVEL_PROBE" "probe value\x00"';
  stored = @(f) exist (f, "file") && any (strcmp (strtrim (strsplit (fileread (f), "\n")), want));
  if (stored (user_key) == machine || stored (machine_key) != machine)
    msg = sprintf ("the value is not stored in the %s key alone", merge (machine, "machine's", "user's"));
  endif
endfunction

## vk_uffread: a dataset 58 of three values, written to a new file by the
## helpers of vk_uffread's own test (kernels/uff/vk_uffread/tests).
function c = uffread_call ()
  name = uff_test_file (uff_test_dataset58 (struct ("y", [1.5 2.5 3.5])));
  c = call_of (2, name, fresh (1));
  c.files = {name};
endfunction

## Any value in input 2 reads the file: header only (x and data the double
## 0) for a double whose first element, truncated, is 1 or more (the sparse
## identity), in full for every other value.
function msg = uffread_mode (value, outs, ~)
  msg = "";
  if (! isequal (outs{1}, 1) || ! iscell (outs{2}) || numel (outs{2}) != 1)
    msg = sprintf ("status %s, want 1 and one dataset", mat2str (outs{1}));
    return;
  endif
  header_only = isa (value, "double") && ! isempty (value) && fix (full (value(1))) >= 1;
  d = outs{2}{1}.data;
  if (header_only && ! isequal (d, 0))
    msg = "read in full, want the header only";
  elseif (! header_only && ! isequal (d, single ([1.5; 2.5; 3.5])))
    msg = "not read in full";
  endif
endfunction
