#pragma once
// The code fields of the breeding-animal form: each an editable drop list
// over a one-field code table, with the question asked when a typed value
// is not in it.
#include "runtime/form/bindings.h"

namespace kennel {

struct ChampCode {
    const char *champ;   // REP field, also the control's name
    const rt::db::TableDecl &(*table)();
    const char *titre;   // the question's caption; null: no question
    const char *question;
    bool unique;         // a label met twice is listed once
};

// Affix, breed, colour, coat and the free lists 6 to 10, in that order.
const std::vector<ChampCode> &champsCode();
rt::form::CodeTable codeTable(const ChampCode &c);

} // namespace kennel
