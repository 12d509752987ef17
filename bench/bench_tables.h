#pragma once
// What the benchmarks that fill tables share: stopping on a failed step,
// and a table of the set opened once.
#include "runtime/storage/tableset.h"

#include <cstdio>
#include <cstdlib>

namespace bench {

[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

inline rt::db::Table &opened(rt::db::TableSet &tables, const rt::db::TableDecl &decl)
{
    rt::db::Table &t = tables[decl];
    if (!t.isOpen() && t.open() != 0)
        fail("open");
    return t;
}

} // namespace bench
