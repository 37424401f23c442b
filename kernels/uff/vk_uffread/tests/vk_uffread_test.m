## vk_uffread as the application calls it: [status, data] =
## vk_uffread(filepath, headerOnly), on the sample files (references read
## with Octave's own fread and sscanf), on files written here in every
## binary number format, and on damaged files.

## The sample files (tests/data, beside the helpers).
%!function d = fixtures ()
%!  d = fullfile (fileparts (which ("uff_test_file")), "data");
%!endfunction

%!function [s, d] = read_bytes (bytes, varargin)
%!  name = uff_test_file (bytes);
%!  gone = onCleanup (@() delete (name));
%!  [s, d] = vk_uffread (name, varargin{:});
%!endfunction

%!function t = pad (t, n)
%!  t = [t repmat(" ", 1, n - numel (t))];
%!endfunction

## The n values of the binary block after the header line and records 1
## to 11, read with fread.
%!function v = block (f, n, precision)
%!  fid = fopen (f, "r");
%!  for k = 1:13
%!    fgetl (fid);
%!  endfor
%!  v = fread (fid, n, precision, 0, "ieee-le");
%!  fclose (fid);
%!endfunction

%!function v = numbers (lines)
%!  v = sscanf (strrep (strjoin (lines.', " "), "D", "E"), "%f");
%!endfunction

## ------------------------------------------------------------ call checks

%!test
%! f = fullfile (fixtures (), "psd58.uff");
%! [s, d] = vk_uffread ();
%! assert ({s, d}, {-4, "Too few inputs."});
%! [s, d] = vk_uffread (5);
%! assert ({s, d}, {-5, "Input is not of type char."});
%! [s, d] = vk_uffread ({f});
%! assert ({s, d}, {-5, "Input is not of type char."});
%! ## No characters, whatever the extents: nothing is sized by the columns.
%! for e = {"", char(zeros (3, 0)), char(zeros (0, 5)), char(zeros (0, 2^40)), char(zeros (2, 0, 3))}
%!   [s, d] = vk_uffread (e{1});
%!   assert ({s, d}, {-1, "Empty filepath input."}, mat2str (size (e{1})));
%! endfor
%! [s, d] = vk_uffread ([f; f]);        # more characters than columns
%! assert ({s, d}, {-2, "Could not read filepath."});
%! [s, d] = vk_uffread ("/nonexistent/dir/file.unv");
%! assert ({s, d}, {-3, "File does not exist."});
%! [s, d] = vk_uffread (repmat ("a", 1, 10000));
%! assert ({s, d}, {-3, "File does not exist."});
%! [s, d] = vk_uffread (["  " f]);      # leading blanks belong to the name
%! assert (s, -3);
%! [s, d] = vk_uffread ([f(1:end-1) char(0) "f"]);
%! assert (s, -3);
%! [s, d] = vk_uffread (tempdir ());     # exists, but cannot be opened as a file
%! assert ({s, d}, {21, "Read error: check IOSTAT code."});
%! [s, d] = vk_uffread ([f "   "]);      # trailing blanks do not
%! assert (s, 1);
%! assert (iscell (d) && numel (d) == 1);
%! ## A name with bytes beyond ASCII (UTF-8) is passed as it stands.
%! g = [tempname() "_\xC3\xA4\xC3\xB6.unv"];
%! copyfile (f, g);
%! gone = onCleanup (@() delete (g));
%! [s, d] = vk_uffread (g);
%! assert ({s, numel(d)}, {1, 1});

## The number of outputs: exactly two.
%!test
%! f = fullfile (fixtures (), "psd58.uff");
%! s = vk_uffread (f);
%! assert (s, -7);
%! vk_uffread (f);
%! assert (ans, -7);
%! [s, d, ~] = vk_uffread (f);
%! assert ({s, d}, {-7, "2 output arguments are needed."});
%! [s, d] = vk_uffread (f, 1);
%! assert (s, 1);
%! s = vk_uffread ();
%! assert (s, -4);

## headerOnly: a double whose first element truncates to 1 or more.
%!test
%! f = fullfile (fixtures (), "binary8byte_58b.uff");
%! cases = {0.9, false; 1.5, true; 1, true; 1e300, true; [2 0], true; true, false;
%!          [], false; single(2), false; "1", false; -3, false; NaN, false; int8(1), false};
%! for c = 1:rows (cases)
%!   [s, d] = vk_uffread (f, cases{c, 1});
%!   assert (s, 1);
%!   assert (isequal (d{1}.data, 0) == cases{c, 2}, "case %d", c);
%! endfor
%! [s, d] = vk_uffread (f, 1, "ignored");
%! assert (isequal (d{1}.data, 0));

## ----------------------------------------------------------- sample files

%!test
%! f = fullfile (fixtures (), "sample58_ascii.uff");
%! [s, d] = vk_uffread (f);
%! assert (s, 1);
%! assert (size (d), [1 1]);
%! a = d{1};
%! lines = uff_test_lines (f);
%! want = single (numbers (lines(14:end-1)));
%! assert (numel (want), 79292);
%! assert (class (a.data), "single");
%! assert (size (a.data), [79292 1]);
%! assert (isequal (a.data, want));
%! ## abscissa: time (17) with an increment below 1e-4: 2 / round (2 / dx).
%! dx = 2 / round (2 / double (single (1.52588e-05)));
%! assert (a.dx, dx);
%! assert (a.x0, 0);
%! assert (class (a.x), "single");
%! assert (isequal (a.x, single ((0:79291)' * dx)));
%! assert (a.ID1, pad ("Mic 01.0Scalar", 80));
%! assert (a.date, pad ("18-Apr-16 13:49:58", 80));
%! assert (size (a.ID4), [1 120]);
%! assert ({a.rspEntName, a.rspDir, a.refEntName}, {"Mic 01    ", 1, "NONE      "});
%! assert ([a.dataFormatType a.numValues a.evenSpacing a.zAxisValue], [2 79292 1 0]);
%! assert ({a.abscDataType, a.abscAxisLabel, a.abscAxisUnitLabel}, {17, pad("time", 20), pad("s", 20)});
%! assert ({a.ordNumDataType, a.ordNumAxisLabel, a.ordNumAxisUnitLabel}, {21, pad("Pressure", 20), pad("Pa", 20)});
%! assert (a.dataType, "ASCII");
%! assert (numfields (a), 49);
%! names = fieldnames (a);
%! assert (names([1:3 19 23 49])', {"datasetType", "x", "data", "dataFormatType", "dx", "dataType"});

## The binary form of the same measurement: the block read with fread.
%!test
%! F = fixtures ();
%! f = fullfile (F, "sample58b_binary.uff");
%! [s, d] = vk_uffread (f);
%! assert (s, 1);
%! b = d{1};
%! assert (isequal (b.data, block (f, 79292, "float32=>single")));
%! assert (b.dataType, "BINARY");
%! [~, t] = vk_uffread (fullfile (F, "sample58_ascii.uff"));
%! a = t{1};
%! assert (isequal (b.x, a.x));
%! assert (max (abs (double (b.data - a.data)) ./ abs (double (b.data))) < 6e-6);
%! a = rmfield (a, {"data", "dataType"}); b = rmfield (b, {"data", "dataType"});
%! assert (isequal (a, b));

%!test
%! f = fullfile (fixtures (), "binary8byte_58b.uff");
%! [s, d] = vk_uffread (f);
%! assert (s, 1);
%! a = d{1};
%! assert (class (a.data), "double");
%! assert (isequal (a.data, block (f, 250, "float64")));
%! assert (max (abs (a.data - sin (2 * pi * 5 * (0:249)' * 0.01))) < 1e-5);
%! assert (a.dx, double (single (0.01)));
%! assert (isequal (a.x, single ((0:249)' * double (single (0.01)))));
%! assert (a.rspEntName, "sine 5 Hz ");

%!test
%! f = fullfile (fixtures (), "testlab_151_164_18_15_82.uff");
%! [s, d] = vk_uffread (f);
%! assert (s, 1);
%! assert (cellfun (@(x) x.datasetType, d)', [151 164 82 82 82]);
%! lines = uff_test_lines (f);
%! h = d{1};
%! assert (h.modelName, pad ("AME_Test", 80));
%! assert (h.databaseProgram, pad ("LMS Test.Lab Rev project-15A", 80));
%! assert ({h.databaseCreatedDate, h.databaseCreatedTime}, {"11-Oct-17 ", "09:34:21  "});
%! assert ({h.fileCreatedDate, h.fileCreatedTime}, {"17-Oct-17 ", "13:50:13  "});
%! assert ([h.databaseVersion1 h.databaseVersion2 h.fileType], [0 0 0]);
%! u = d{2};
%! assert ({u.unitsCode, u.unitsString, u.unitsDescription}, {9, pad("US: USER_DEFINED", 22), pad("USER_DEFINED", 20)});
%! want = numbers (lines(14:15));
%! assert ([u.length u.force u.temperature u.temperatureOffset], want');
%! ## The three trace lines and their node lists, read from the file.
%! at = find (strcmp (lines, "    82"));
%! for i = 1:3
%!   t = d{2 + i};
%!   head = sscanf (lines{at(i) + 1}, "%d")';
%!   assert ([t.traceline t.numNodes t.colour], head);
%!   assert (t.ID, strtrim (lines{at(i) + 2}));
%!   nodes = sscanf (strjoin (lines(at(i) + 3 : at(i) + 2 + ceil (head(2) / 8)).', " "), "%d")';
%!   assert (t.nodes, int32 (nodes(1:head(2))));
%! endfor
%! assert (size (d{4}.nodes), [1 32]);

## Record 5 of the model header holds a date and a time, not integers: the
## reading stops there with a read error and keeps what came before.
%!test
%! [s, d] = vk_uffread (fullfile (fixtures (), "nx_151_164_2400_2411.uff"));
%! assert (s, -9);
%! assert (cellfun (@(x) x.datasetType, d)', [151 164]);
%! u = d{2};
%! assert ({u.unitsCode, u.unitsString, u.temperatureMode}, {5, "MM: mm (milli newton) ", 2});
%! assert ([u.length u.force u.temperature u.temperatureOffset], [1000 1000 1 273.15], eps (1000));
%! assert (d{1}.unvProgram, pad ("NX: Correlation", 80));

%!test
%! f = fullfile (fixtures (), "mesh_151_2411_2412_2414.uff");
%! [s, d] = vk_uffread (f);
%! assert (s, 1);
%! assert (cellfun (@(x) x.datasetType, d)', [151 2411]);
%! n = d{2};
%! lines = uff_test_lines (f);
%! at = find (strcmp (lines, "  2411"));
%! node_lines = lines(at + 1 : 2 : at + 882);
%! coord_lines = lines(at + 2 : 2 : at + 882);
%! ints = reshape (numbers (node_lines), 4, 441);
%! assert (n.node, int32 (1:441));
%! assert ([n.exportCoordinateNumber; n.displacementCoordinateNumber; n.colour], int32 (ints(2:4, :)));
%! assert (class (n.coordinate), "double");
%! assert (isequal (n.coordinate, reshape (numbers (coord_lines), 3, 441)));
%! assert (d{1}.modelName, pad ("tulay_01.unvo", 80));

%!test
%! f = fullfile (fixtures (), "time_history_short_last_line.uff");
%! [s, d] = vk_uffread (f);
%! assert (s, 1);
%! a = d{1};
%! lines = uff_test_lines (f);
%! assert (isequal (a.data, single (numbers (lines(14:16)))));
%! assert (numel (a.data), 13);
%! assert (a.dx, 2 / 40000);
%! ## ID1 is clamped (bytes above 127 become 127), labels are not.
%! assert (double (a.ID1(1:10)), [double("1x : m/s") 127 127]);
%! assert (double (a.ordNumAxisUnitLabel(1:5)), [double("m/s") 194 178]);

%!test
%! f = fullfile (fixtures (), "non_ascii_header_58.uff");
%! [s, d] = vk_uffread (f);
%! assert (s, 1);
%! a = d{1};
%! v = numbers (uff_test_lines (f)(14:15));
%! assert (class (a.data), "single");
%! assert (iscomplex (a.data));
%! assert (isequal (a.data, single (complex (v(1:2:end), v(2:2:end)))));
%! assert (a.dx, double (single (0.195313)));
%! assert (a.ordNumAxisUnitLabel, pad ("(1/N)*(m/s\xB2)", 20));

%!test
%! f = fullfile (fixtures (), "psd58.uff");
%! [s, d] = vk_uffread (f);
%! assert (s, 1);
%! a = d{1};
%! v = reshape (numbers (uff_test_lines (f)(14:end-1)), 3, []);
%! assert (size (a.data), [3201 1]);
%! assert (isequal (a.x, single (v(1, :)')));
%! assert (isequal (a.data, single (complex (v(2, :)', v(3, :)'))));
%! assert ([a.x0 a.dx a.evenSpacing], [0 0 0]);
%! assert (a.ordNumAxisLabel, pad ("g\xB2/Hz", 20));

## ------------------------------------------------------- written files

## The text form and every binary number format and byte order, every
## reader code, even and uneven, with LF and CR LF line ends: binary values
## come back exactly, text values as their decimal texts give them.
%!test
%! x = [-2 0.5 3 1024.75 7];
%! re = [0 1 -2.5 0.15625 -3.0517578125e-05];
%! im = [123456 -7/64 1 0 -1];
%! for number = {"text", "ieee-le", "ieee-be", "vax", "ibm"}
%!   binary = ! strcmp (number{1}, "text");
%!   for format = [2 4 5 6]
%!     cplx = format >= 5; dbl = format == 4 || format == 6;
%!     y = re;
%!     if (cplx)
%!       y = complex (re, im);
%!     endif
%!     if (binary && dbl)
%!       want = y(:);
%!     elseif (binary)
%!       want = single (y(:));
%!     else
%!       if (dbl)
%!         w = @(v) str2double (cellstr (num2str (v(:), "%20.12E")));
%!       else
%!         w = @(v) single (str2double (cellstr (num2str (v(:), "%13.5E"))));
%!       endif
%!       want = w (real (y));
%!       if (cplx)
%!         want = complex (want, w (imag (y)));
%!       endif
%!     endif
%!     for even = [1 0]
%!       for eol = {"\n", "\r\n"}
%!         f = struct ("format", format, "even", even, "x0", 0.5, "dx", 0.25, "x", x, "y", y,
%!                     "binary", binary, "number", number{1}, "eol", eol{1});
%!         [s, d] = read_bytes ([uff_test_dataset58(f) uff_test_dataset58(struct ("y", 1:3))]);
%!         msg = sprintf ("%s, format %d, even %d", number{1}, format, even);
%!         assert (s, 1, msg);
%!         assert (numel (d), 2, msg);
%!         a = d{1};
%!         assert (iscomplex (a.data), cplx, msg);
%!         assert (isequal (a.data, want), msg);
%!         if (even)
%!           assert (isequal (a.x, single (0.5 + (0:4)' * 0.25)), msg);
%!         else
%!           assert (isequal (a.x, single (x(:))), msg);
%!         endif
%!         assert (a.dataType, {"ASCII", "BINARY"}{binary + 1});
%!         assert (d{2}.data, single ((1:3)'));
%!       endfor
%!     endfor
%!   endfor
%! endfor

## Doubles with all their bits, in each format.
%!test
%! y = [pi; -exp(1); 1e-30; 6.02214076e23; 0];
%! for number = {"ieee-le", "ieee-be", "vax", "ibm"}
%!   [s, d] = read_bytes (uff_test_dataset58 (struct ("format", 4, "y", y, "binary", true, "number", number{1})));
%!   assert (s, 1);
%!   assert (isequal (d{1}.data, y), number{1});
%! endfor

## Header-only mode: identification and axes as in full mode, no values,
## the next dataset still found, with LF and CR LF line ends, text and
## binary.
%!test
%! for binary = [false true]
%!   for eol = {"\n", "\r\n"}
%!     f = struct ("format", 5, "even", 0, "x", 1:500, "y", complex (1:500, -1), "binary", binary, "eol", eol{1});
%!     bytes = [uff_test_dataset58(f) uff_test_dataset58(struct ("y", 1:3, "eol", eol{1}))];
%!     [s, full] = read_bytes (bytes);
%!     [s2, head] = read_bytes (bytes, 1);
%!     assert ([s s2], [1 1]);
%!     assert (numel (head), 2);
%!     for i = 1:2
%!       assert ({head{i}.x, head{i}.data}, {0, 0});
%!       assert (isequal (rmfield (head{i}, {"x", "data"}), rmfield (full{i}, {"x", "data"})));
%!     endfor
%!   endfor
%! endfor

## Increments of 0, also for time axes, give the even abscissa x0.
%!test
%! [s, d] = read_bytes (uff_test_dataset58 (struct ("x0", 2, "dx", 0, "y", 1:4)));
%! assert (s, 1);
%! assert (d{1}.dx, 0);
%! assert (d{1}.x, single ([2; 2; 2; 2]));

## Many datasets: the list outgrows its first allocation.
%!test
%! one = uff_test_dataset58 (struct ("y", 1:2));
%! [s, d] = read_bytes (repmat (one, 1, 4097));
%! assert (s, 1);
%! assert (size (d), [4097 1]);
%! assert (all (cellfun (@(a) isequal (a.data, single ([1; 2])), d)));

## ------------------------------------------------------------ damaged files

%!test
%! [s, d] = read_bytes ("");
%! assert ({s, d}, {0, "Unknown error."});
%! [s, d] = read_bytes ("\n    -1\n");
%! assert ({s, d}, {-6, "Filepath is ill-formed."});
%! [s, d] = read_bytes (["    -1\n  2414\n    -1\n    -1\n    15\n    -1\n"]);
%! assert ({s, d}, {0, "Unknown error."});
%! rand ("seed", 3);
%! for k = 1:20
%!   [s, d] = read_bytes (uint8 (floor (rand (1, 5000) * 256)));
%!   assert (any (s == [0 -6 -9]));
%!   assert (ischar (d));
%! endfor
%! ## Counts far beyond the file: refused at once, the datasets before kept.
%! one = char (uff_test_dataset58 (struct ("y", 1:2)));
%! big = strrep (one, "         2         1", "2000000000         1");
%! [s, d] = read_bytes ([one big]);
%! assert (s, -9);
%! assert (numel (d), 1);
%! neg = strrep (one, "         2         1", "        -5         1");
%! [s, d] = read_bytes ([one neg]);
%! assert ({s, numel(d)}, {-11, 1});
%! ## Binary: line count 12, floating-point format 4.
%! f = struct ("y", 1:3, "binary", true, "lines", 12);
%! [s, d] = read_bytes (uff_test_dataset58 (f));
%! assert ({s, d}, {-6, "Filepath is ill-formed."});
%! b = char (uff_test_dataset58 (setfield (f, "lines", 11)));
%! b(21) = "4";
%! [s, d] = read_bytes (b);
%! assert (s, -6);
%! ## A trace line of more than 250 nodes.
%! [s, d] = read_bytes ([one "    -1\n    82\n         1       251         8\nID\n    -1\n"]);
%! assert ({s, numel(d)}, {-11, 1});

## A file of several datasets cut at every line end and inside the binary
## block: the datasets before the cut come back unchanged, a dataset cut
## short never does.
%!test
%! bin = uff_test_dataset58 (struct ("format", 6, "even", 0, "x", 1:40, "y", complex (1:40, 2), "binary", true, "number", "ibm"));
%! txt = uff_test_dataset58 (struct ("format", 2, "y", (1:20) / 4));
%! tail = uint8 (["    -1\n  2411\n" sprintf("%10d%10d%10d%10d\n%25.16E%25.16E%25.16E\n", [1:3; ones(3, 3); 1:3; 4:6; 7:9]) "    -1\n"]);
%! bytes = [txt bin tail];
%! [s, all] = read_bytes (bytes);
%! assert ({s, numel(all)}, {1, 3});
%! cuts = [find(bytes == 10), numel(txt) + (400:37:numel(bin) - 20)];
%! for cut = cuts
%!   [s, d] = read_bytes (bytes(1:cut));
%!   assert (any (s == [0 1 -9 -10]), "cut %d: %d", cut, s);
%!   if (iscell (d))
%!     assert (isequal (d, all(1:numel (d))), "cut %d", cut);
%!   else
%!     assert (s <= 0);
%!   endif
%! endfor
