## -*- texinfo -*-
## @deftypefn {} {@var{lines} =} uff_test_lines (@var{name})
## The lines of file @var{name} as a cell column, line ends (LF, or CR LF)
## removed: an independent view of a sample file for the references.
## @end deftypefn
function lines = uff_test_lines (name)
  fid = fopen (name, "r");
  t = fread (fid, Inf, "uint8=>char").';
  fclose (fid);
  ## Split by hand: the files hold bytes that are not UTF-8.
  ends = [0 find(t == "\n")];
  if (ends(end) < numel (t))
    ends(end + 1) = numel (t) + 1;
  endif
  lines = cell (numel (ends) - 1, 1);
  for k = 1:numel (lines)
    lines{k} = t(ends(k) + 1 : ends(k + 1) - 1);
  endfor
  for k = 1:numel (lines)
    if (! isempty (lines{k}) && lines{k}(end) == "\r")
      lines{k}(end) = [];
    endif
  endfor
endfunction
