## vk_setenv as the application calls it, with the registry kept in a
## temporary folder (SORVEL_REGISTRY_ROOT).  What a call stored is read back
## from the key's text file, decoded here independently of the plug-in.

## A new, empty registry: a new temporary folder, or the folder "registry"
## of the given one.  Keep `done` in a variable of the test block: when the
## block ends, passed or failed, it puts SORVEL_REGISTRY_ROOT back and
## removes the temporary folder (a folder in `parent` is the caller's).
%!function [root, done] = fresh_registry (parent)
%!  made = nargin == 0;
%!  if (made)
%!    root = tempname ();
%!  else
%!    root = fullfile (parent, "registry");
%!  endif
%!  before = getenv ("SORVEL_REGISTRY_ROOT");
%!  mkdir (root);
%!  done = onCleanup (@() forget_registry (root, made, before));
%!  setenv ("SORVEL_REGISTRY_ROOT", root);
%!endfunction

%!function forget_registry (root, made, before)
%!  if (isempty (before))
%!    unsetenv ("SORVEL_REGISTRY_ROOT");
%!  else
%!    setenv ("SORVEL_REGISTRY_ROOT", before);
%!  endif
%!  if (made && exist (root, "dir"))
%!    confirm_recursive_rmdir (false, "local");
%!    [ok, msg] = rmdir (root, "s");
%!    if (! ok)
%!      warning ("registry folder %s not removed: %s", root, msg);
%!    endif
%!  endif
%!endfunction

%!function f = values_file (root, scope)
%!  if (strcmp (scope, "user"))
%!    f = fullfile (root, "HKEY_CURRENT_USER", "environment.key", "values.txt");
%!  else
%!    f = fullfile (root, "HKEY_LOCAL_MACHINE", "system.key", "currentcontrolset.key", ...
%!                  "control.key", "session manager.key", "environment.key", "values.txt");
%!  endif
%!endfunction

## The bytes of a quoted string of the values file: \\, \" and \xHH escapes.
%!function b = unescape (s)
%!  b = zeros (1, 0); k = 1;
%!  while (k <= numel (s))
%!    if (s(k) != "\\")
%!      b(end+1) = double (s(k)); k += 1;
%!    elseif (s(k+1) == "x")
%!      b(end+1) = hex2dec (s(k+2:k+3)); k += 4;
%!    else
%!      b(end+1) = double (s(k+1)); k += 2;
%!    endif
%!  endwhile
%!endfunction

## Every value of a scope's environment key: type, name (char) and data bytes.
%!function v = stored (root, scope)
%!  v = struct ("type", {}, "name", {}, "data", {});
%!  f = values_file (root, scope);
%!  if (! exist (f, "file"))
%!    return;
%!  endif
%!  for line = strsplit (fileread (f), "\n")
%!    t = regexp (line{1}, '^(\S+) "((?:[^"\\]|\\.)*)" "((?:[^"\\]|\\.)*)"$', "tokens", "once");
%!    if (! isempty (t))
%!      name = char (unescape (t{2}));
%!      if (isempty (name))
%!        name = "";
%!      endif
%!      v(end+1) = struct ("type", t{1}, "name", name, "data", unescape (t{3}));
%!    endif
%!  endfor
%!endfunction

## The data bytes of the value of this name (any case), or "absent".
%!function d = data_of (root, scope, name)
%!  d = "absent";
%!  for x = stored (root, scope)
%!    if (strcmpi (x.name, name))
%!      d = x.data;
%!    endif
%!  endfor
%!endfunction

## A folder for another user, which that user may read but not change: made
## by mkdtemp in the system's temporary folder (not TMPDIR, which may be
## private), mode 755 and owned by this user, with a copy of the plug-in
## (mode 644), since the build folder may lie where the other user may not
## enter.  The caller removes it.
%!function shared = folder_for_other_user ()
%!  [rc, shared] = system (sprintf ("mktemp -d '%s/sorvel_vk_setenv.XXXXXX'", P_tmpdir ()));
%!  assert (rc, 0, shared);
%!  shared = strtrim (shared);
%!  [rc, out] = system (sprintf ("chmod 755 '%s' && install -m 644 '%s' '%s'", ...
%!                               shared, which ("vk_setenv"), shared));
%!  if (rc != 0)
%!    confirm_recursive_rmdir (false, "local");
%!    rmdir (shared, "s");
%!    error ("no folder for the other user: %s", out);
%!  endif
%!endfunction

## Runs code in a new Octave with the plug-in on its path and returns what it
## printed.  As another user, the child starts in the folder `shared` made by
## folder_for_other_user and loads the plug-in's copy there.
%!function out = octave_child (code, user, shared)
%!  mex = fileparts (which ("vk_setenv"));
%!  prefix = "";
%!  if (nargin > 1)
%!    mex = shared;
%!    prefix = sprintf ("cd '%s' && setpriv --reuid=%s --regid=nogroup --clear-groups ", shared, user);
%!  endif
%!  cmd = sprintf ('%s"%s" --no-gui --norc --quiet --no-history --eval "addpath (''%s''); %s"', ...
%!                 prefix, fullfile (OCTAVE_HOME (), "bin", "octave-cli"), mex, code);
%!  [rc, out] = system (cmd);
%!  assert (rc, 0, out);
%!  out = strtrim (out);
%!endfunction

## Trailing blanks leave name and value; the text and one NUL are stored as
## REG_SZ under the user key; names match in any case and keep their first
## spelling; leading blanks stay.
%!test
%! [root, done] = fresh_registry ();
%! assert (vk_setenv ("X", "abc  "), 1);
%! v = stored (root, "user");
%! assert (numel (v), 1);
%! assert ({v.type, v.name, v.data}, {"REG_SZ", "X", [double("abc") 0]});
%! assert (vk_setenv ("X ", "de"), 1);
%! assert (vk_setenv ("x", "fg"), 1);
%! v = stored (root, "user");
%! assert (numel (v), 1);
%! assert ({v.name, v.data}, {"X", [double("fg") 0]});
%! assert (vk_setenv ("  L", "  v  "), 1);
%! assert (data_of (root, "user", "  L"), [double("  v") 0]);
%! assert (data_of (root, "system", "X"), "absent");

## No elements deletes; deleting what is not there is -9; blanks only store
## the empty text (the NUL alone); a name of blanks addresses the unnamed value.
%!test
%! [root, done] = fresh_registry ();
%! assert (vk_setenv ("D", "here"), 1);
%! assert (vk_setenv ("D", ""), 1);
%! assert (data_of (root, "user", "D"), "absent");
%! assert (vk_setenv ("D", ""), -9);
%! assert (vk_setenv ("D", char (zeros (0, 3))), -9);
%! assert (vk_setenv ("B", "   "), 1);
%! assert (data_of (root, "user", "B"), 0);
%! assert (vk_setenv ("   ", "unnamed"), 1);
%! v = stored (root, "user");
%! assert ({v.name}, {"B", ""});
%! assert (vk_setenv (" ", ""), 1);
%! assert ({stored(root, "user").name}, {"B"});

## Every byte of the value is kept, NULs inside it included.
%!test
%! [root, done] = fresh_registry ();
%! assert (vk_setenv ("All", char (1:255)), 1);
%! assert (data_of (root, "user", "All"), [1:255 0]);
%! assert (vk_setenv ("Nul", ["a" char(0) "b"]), 1);
%! assert (data_of (root, "user", "Nul"), [97 0 98 0]);

## The scope: only a double whose first element exceeds 0.5 selects the
## machine's key.
%!test
%! [root, done] = fresh_registry ();
%! user = {true, 0.5, [], NaN, int32(1), single(1), "1", 0, -1, {1}, zeros(0, 3)};
%! system = {0.51, 1, [2 0], complex(1, 0), Inf};
%! scopes = [repmat({"user"}, 1, numel (user)), repmat({"system"}, 1, numel (system))];
%! third = [user, system];
%! for k = 1:numel (third)
%!   name = sprintf ("S%d", k);
%!   assert (vk_setenv (name, "v", third{k}), 1);
%!   other = {"user", "system"}(1 + strcmp (scopes{k}, "user"));
%!   assert (isequal (data_of (root, scopes{k}, name), [118 0]), "case %d", k);
%!   assert (isequal (data_of (root, other{1}, name), "absent"), "case %d", k);
%! endfor

## Refused calls: their status, nothing stored, and the status output even
## when no output is requested.
%!test
%! [root, done] = fresh_registry ();
%! assert (vk_setenv ("Keep", "1"), 1);
%! before = fileread (values_file (root, "user"));
%! cases = {
%!   -4, {}
%!   -4, {"X"}
%!   -5, {5, "a"}
%!   -5, {{"X"}, "a"}
%!   -6, {"", "a"}
%!   -6, {"", 5}
%!   -5, {zeros(1, 0), "a"}
%!   -5, {"X", 5}
%!   -5, {"X", {"a"}, 1}
%!   -5, {"X", 1, 1}
%! };
%! for c = 1:rows (cases)
%!   assert (vk_setenv (cases{c, 2}{:}) == cases{c, 1}, "case %d", c);
%! endfor
%! assert (fileread (values_file (root, "user")), before);
%! vk_setenv ("X");
%! assert (ans, -4);
%! vk_setenv ("Quiet", "q");
%! assert (ans, 1);
%! assert (data_of (root, "user", "Quiet"), [113 0]);

## A key that does not exist (-12), values that cannot be read back (-7 for
## a write, -9 for a delete, the file left alone).
%!test
%! [root, done] = fresh_registry ();
%! assert (vk_setenv ("A", "1", 1), 1);
%! f = values_file (root, "system");
%! fid = fopen (f, "w"); fputs (fid, "garbage\n"); fclose (fid);
%! assert (vk_setenv ("A", "2", 1), -7);
%! assert (vk_setenv ("A", "", 1), -9);
%! assert (fileread (f), "garbage\n");
%! confirm_recursive_rmdir (false, "local");
%! rmdir (fullfile (root, "HKEY_CURRENT_USER", "environment.key"), "s");
%! assert (vk_setenv ("A", "1"), -12);
%! assert (vk_setenv ("A", ""), -12);

## Values persist from one Octave process to the next.
%!test
%! [root, done] = fresh_registry ();
%! assert (vk_setenv ("Handover", "from parent"), 1);
%! assert (octave_child ("printf ('%g %g', vk_setenv ('HANDOVER', ''), vk_setenv ('Back', 'from child'))"), "1 1");
%! assert (data_of (root, "user", "Handover"), "absent");
%! assert (char (data_of (root, "user", "Back")), ["from child" char(0)]);
%! assert (vk_setenv ("Back", ""), 1);

## A user without administrator rights may write the user's values but not
## the machine's (access denied, -15), also where the machine's store does not
## exist and that user may not create it (without SORVEL_REGISTRY_ROOT, in
## /var/lib/sorvel).
%!test
%! [~, uid] = system ("id -u");
%! if (! strcmp (strtrim (uid), "0"))
%!   warning ("skipped: the other user is started by root");
%!   return;
%! endif
%! shared = folder_for_other_user ();
%! unwind_protect
%!   [root, done] = fresh_registry (shared);
%!   assert (vk_setenv ("Admin", "1", 1), 1);
%!   system (sprintf ("chown -R nobody '%s'", fullfile (root, "HKEY_CURRENT_USER")));
%!   assert (octave_child ("printf ('%g %g', vk_setenv ('Admin', '2', 1), vk_setenv ('Own', '3'))", ...
%!                         "nobody", shared), "-15 1");
%!   assert (data_of (root, "system", "Admin"), [49 0]);
%!   assert (data_of (root, "user", "Own"), [51 0]);
%!
%!   home = fullfile (shared, "home");
%!   mkdir (home);
%!   system (sprintf ("chown nobody '%s'", home));
%!   code = sprintf (["unsetenv ('SORVEL_REGISTRY_ROOT'); unsetenv ('XDG_CONFIG_HOME'); " ...
%!                    "setenv ('HOME', '%s'); printf ('%%g %%g', vk_setenv ('Machine', '1', 1), " ...
%!                    "vk_setenv ('Mine', '2'))"], home);
%!   assert (octave_child (code, "nobody", shared), "-15 1");
%!   assert (data_of (fullfile (home, ".config", "sorvel", "registry"), "user", "Mine"), [50 0]);
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (shared, "s");
%! end_unwind_protect
