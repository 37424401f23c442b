## The table of plug-in calls that the foreign-value and empty-extent tests
## run (sorvel_plugin_calls) names every plug-in that is built, once, and no
## other; every slot it lists as taking any value exists in the call and
## says why; every plug-in has calls with empty extents or the reason why
## not.  SORVEL_BUILT_KERNELS (set by ctest) lists the built plug-ins;
## unset, the plug-ins beside vk_sqrt.

%!test
%! t = sorvel_plugin_calls ();
%! built = getenv ("SORVEL_BUILT_KERNELS");
%! if (isempty (built))
%!   files = dir (fullfile (fileparts (which ("vk_sqrt")), "*.mex"));
%!   built = regexprep ({files.name}, '\.mex$', "");
%! else
%!   built = strsplit (built, ",");
%! endif
%! names = {t.kernel};
%! assert (numel (unique (names)), numel (names), "a plug-in has two rows");
%! assert (sort (names), sort (built));
%! for r = t
%!   c = r.call ();
%!   if (isfield (c, "files"))
%!     cellfun (@delete, c.files);
%!   endif
%!   for a = r.any
%!     assert (a.slot >= 1 && a.slot <= numel (c.args) && ! isempty (a.why), "%s: slot %d", r.kernel, a.slot);
%!   endfor
%!   assert (isempty (r.any) || ! isempty (r.check_any), "%s: no check of its slots that take any value", r.kernel);
%!   assert (! isempty (r.empty) || ! isempty (r.except), "%s: no empty-extent call and no reason", r.kernel);
%! endfor
