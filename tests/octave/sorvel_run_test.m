% Runs the tests of one file:
%   sorvel_run_test.m <mex dir> <helper dir> <file.m> [<dir>:<dir>...]
args = argv();
addpath(args{1});
addpath(args{2});
if numel(args) >= 4
  addpath(args{4});
end
[d, name] = fileparts(args{3});
addpath(d);
pkg load signal
[n, nmax] = test(args{3}, "quiet", stdout);
printf("%s: %d passed, %d failed\n", name, n, nmax - n);
exit(double(n != nmax || nmax == 0));
