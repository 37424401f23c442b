## -*- texinfo -*-
## @deftypefn {} {@var{v} =} sorvel_foreign_values ()
## Values of classes that no slot of a plug-in takes, as the two-column cell
## @var{v}: a label and @code{@@()} a new value, with buffers of its own.
## @end deftypefn
function v = sorvel_foreign_values ()
  v = {"@sin",                        @() @sin
       "struct ('a', 1)",             @() struct ("a", 1 + zeros (1))
       "struct ('a', {1, 2})",        @() struct ("a", {1 + zeros(1), 2 + zeros(1)})
       "{1, 2}",                      @() {1 + zeros(1), 2 + zeros(1)}
       "sparse ([1 0; 0 1])",         @() sparse ([1 0; 0 1])
       "sorvel_foreign_object ()",    @() sorvel_foreign_object ()
       "containers.Map ()",           @() containers.Map ()
       "containers.Map ({'a'}, {1})", @() containers.Map ({"a"}, {1 + zeros(1)})};
endfunction
