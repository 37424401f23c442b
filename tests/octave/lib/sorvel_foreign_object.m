## -*- texinfo -*-
## @deftypefn {} {@var{obj} =} sorvel_foreign_object ()
## A value object of a classdef class with one numeric property: a value
## that is not an array, which no plug-in takes.
## @end deftypefn
classdef sorvel_foreign_object
  properties
    data = [1 2; 3 4];
  endproperties
endclassdef
