# Reads "LIBRARY<TAB>demangled function" lines (nm -C) and prints "CLASS<TAB>LIBRARY" for each
# member function, CLASS being the outermost class of its qualified name (namespaces, listed in
# NSLIST, stripped of nothing: "dt::World" for dt::World::Impl::step). Free functions, lambdas
# and thunks print nothing.
BEGIN {
  FS = "\t"
  n = split(NSLIST, names, " ")
  for (i = 1; i <= n; i++) ns[names[i]] = 1
  ns["std"] = 1
  ns["{anon}"] = 1
}
$2 ~ /^(non-)?virtual thunk to / { next }
{
  lib = $1
  s = $2
  gsub(/\(anonymous namespace\)/, "{anon}", s)
  gsub(/operator(<<=|>>=|<<|>>|<=>|<=|>=|<|>|->\*|->)/, "operatorX", s)
  # The qualified name ends at the first "(" outside template arguments and braces.
  depth = 0
  cut = length(s)
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1)
    if (c == "<" || c == "{") depth++
    else if (c == ">" || c == "}") depth--
    else if (c == "(" && depth == 0) { cut = i - 1; break }
  }
  q = substr(s, 1, cut)
  m = 0
  depth = 0
  start = 1
  for (i = 1; i <= length(q); i++) {
    c = substr(q, i, 1)
    if (c == "<" || c == "{") depth++
    else if (c == ">" || c == "}") depth--
    else if (depth == 0 && substr(q, i, 2) == "::") { part[++m] = substr(q, start, i - start); start = i + 2; i++ }
  }
  # part[1..m] qualify the function; the first that is no namespace is the class.
  key = ""
  for (i = 1; i <= m; i++) {
    key = key (key == "" ? "" : "::") part[i]
    if (!(part[i] in ns)) {
      if (substr(part[i], 1, 1) == "{") m = 0
      break
    }
    if (i == m) m = 0
  }
  if (m > 0) print key "\t" lib
}
