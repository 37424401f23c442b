## -*- texinfo -*-
## @deftypefn {} {@var{name} =} uff_test_file (@var{bytes})
## Writes @var{bytes} (uint8 or char) to a new temporary file and returns
## its name.
## @end deftypefn
function name = uff_test_file (bytes)
  name = [tempname() ".unv"];
  fid = fopen (name, "w");
  if (fid < 0)
    error ("uff_test_file: cannot write %s", name);
  endif
  written = false;
  unwind_protect
    fwrite (fid, uint8 (bytes), "uint8");
    written = true;
  unwind_protect_cleanup
    fclose (fid);
    if (! written)
      delete (name);
    endif
  end_unwind_protect
endfunction
