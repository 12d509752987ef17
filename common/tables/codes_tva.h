#pragma once
// The five VAT codes as one value: the invoice form, list and print take a
// `CodesTva` read once for their use, never a record buffer another window
// could change under them.
//
//   common::CodesTva tva;
//   if (common::CodesTva::lire(ctx.local<rt::db::TableSet>(), tva) == 0)
//       if (const auto &c = tva.code(2)) total = ... c->taux ...;
#include "runtime/decimal.h"

#include <QString>
#include <array>
#include <initializer_list>
#include <optional>

namespace rt::db {
class TableDecl;
class TableSet;
} // namespace rt::db

namespace common {

struct CodeTva {
    qint32 id = 0;
    rt::Decimal taux;     // in percent, two places
    QString libelle;      // CTV:LIBELLETVA
    QString compteDebit;  // deductible VAT (CTV:COMPTE_TVA_DEBIT)
    QString compteCredit; // collected VAT (CTV:COMPTE_TVA_CREDIT)
    bool operator==(const CodeTva &) const = default;
};

class CodesTva {
public:
    static constexpr int kNombre = 5;

    // Reads the codes 1 to 5 through the set's instance of `label`
    // (`CODESTVA_ALIAS` by default), opened here when it is closed and then
    // closed again. The five are read inside one read transaction (or the
    // caller's transaction), so a change of the codes made meanwhile by
    // another connection is seen whole or not at all. 0, or the file layer's
    // error (`out` unchanged).
    static int lire(rt::db::TableSet &tables, CodesTva &out, const rt::db::TableDecl *label = nullptr);
    // Codes given as values (each in its slot by id; an id outside 1 to 5
    // is left out).
    static CodesTva de(std::initializer_list<CodeTva> codes);

    // Code 1 to 5; an empty slot for a code missing from the table or a
    // number outside 1 to 5.
    const std::optional<CodeTva> &code(int id) const;
    // The code whose rate is `taux`, if any.
    std::optional<CodeTva> parTaux(const rt::Decimal &taux) const;

    bool operator==(const CodesTva &) const = default;

private:
    std::array<std::optional<CodeTva>, kNombre> codes_;
};

} // namespace common
