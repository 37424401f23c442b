## -*- texinfo -*-
## @deftypefn {} {@var{name} =} uff_test_file (@var{bytes})
## Writes @var{bytes} (uint8 or char) to a new temporary file and returns
## its name.
## @end deftypefn
function name = uff_test_file (bytes)
  name = [tempname() ".unv"];
  fid = fopen (name, "w");
  fwrite (fid, uint8 (bytes), "uint8");
  fclose (fid);
endfunction
