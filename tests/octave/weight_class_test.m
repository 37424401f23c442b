## The averaging weight of the spectral kernels is read as a double from any
## real numeric or logical scalar: a logical true acts as the weight 1 and
## false as 0 in every kernel that takes one that way.  (vkdft_2D takes a
## real double weight only and refuses a logical one: its own bad-input
## table.)  Each valid call comes from the table of plug-in calls, with
## every array fresh.

## The arguments of kernel's valid call after it ran with weight w in slot s.
%!function args = after_call (kernel, s, w)
%!  r = sorvel_plugin_calls (kernel);
%!  c = r.call ();
%!  args = c.args;
%!  args{s} = w;
%!  feval (kernel, args{:});
%!endfunction

%!test
%! weights = {"vkdft_3D", 8; "vkdft_25D", 8; "vk_processor3D", 2; "vk_processor25D", 2;
%!            "vk_processor2D", 4};
%! for k = 1:rows (weights)
%!   [kernel, s] = weights{k, :};
%!   one = after_call (kernel, s, 1);
%!   zero = after_call (kernel, s, 0);
%!   assert (! isequaln (one, zero), "%s: the weight was not read", kernel);
%!   assert (isequaln (after_call (kernel, s, true), one), "%s: true is not the weight 1", kernel);
%!   assert (isequaln (after_call (kernel, s, false), zero), "%s: false is not the weight 0", kernel);
%! endfor
