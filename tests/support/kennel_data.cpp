/*
 * Writes test rows into breeding tables through a shared or owned TableSet. Each public builder
 * maps its struct's members to field names and goes through add, which calls write; write opens
 * the table through table(), clears the record, sets each field with setField and calls the
 * table's add(). A refused write is reported with ADD_FAILURE and the builder still returns *this,
 * so chained calls go on; tryRow returns the code instead.
 */
#include "tests/support/kennel_data.h"

#include "common/tables/declarations.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// A string or byte array goes to the memo of that name if the declaration has one, else to the
// text field; any other value is set as an integer through toLongLong().
void setField(rt::db::Table &t, const QString &name, const QVariant &value)
{
    const bool isText = value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
    if (isText && t.decl().memoIndex(name) >= 0)
        t.record().setMemo(name, value.toString());
    else if (isText)
        t.setText(name, value.toString());
    else
        t.setInteger(name, value.toLongLong());
}

// Only set fields are shown: {ID=7, NOM="Rex", PEREID=0} reads "ID=7 NOM=Rex".
QString describe(const Fields &fields)
{
    QStringList parts;
    for (const auto &[name, value] : fields)
        if (!value.toString().isEmpty() && value.toString() != QLatin1String("0"))
            parts << name + QLatin1Char('=') + value.toString();
    return parts.join(QLatin1Char(' '));
}

} // namespace

KennelData::KennelData(rt::db::TableSet &tables) : tables_(tables) {}

// own_ is declared before tables_, so the owned set exists when tables_ is bound to it.
KennelData::KennelData() : own_(std::make_unique<rt::db::TableSet>()), tables_(*own_) {}

KennelData::~KennelData() = default;

rt::db::Table &KennelData::table(const rt::db::TableDecl &decl)
{
    rt::db::Table &t = tables_[decl];
    // A failed open is reported once here; the unopened table is still returned and stays closed,
    // so each later call tries to open it again.
    if (!t.isOpen()) {
        if (const int rc = t.open())
            ADD_FAILURE() << "opening " << decl.label().toStdString() << ": " << rc << " "
                          << t.error().text.toStdString();
    }
    return t;
}

int KennelData::write(const rt::db::TableDecl &decl, const Fields &fields, const Fields &more)
{
    rt::db::Table &t = table(decl);
    if (!t.isOpen())
        return t.errorCode() ? t.errorCode() : rt::db::kNotOpen;
    // Values and memos of the previous row would otherwise carry into this one.
    t.record().clear();
    t.record().clearMemos();
    // `more` is set after `fields`, so a name in both takes the value from `more`.
    for (const Fields *list : {&fields, &more})
        for (const auto &[name, value] : *list)
            setField(t, name, value);
    return t.add();
}

void KennelData::add(const rt::db::TableDecl &decl, const Fields &fields, const Fields &more)
{
    rt::db::Table &t = table(decl);
    // Stops here because table() has already reported the failed open.
    if (!t.isOpen())
        return;
    if (const int rc = write(decl, fields, more))
        ADD_FAILURE() << "adding to " << decl.label().toStdString() << " (" << describe(fields).toStdString()
                      << " " << describe(more).toStdString() << "): " << rc << " " << t.error().text.toStdString();
}

KennelData &KennelData::codes(const rt::db::TableDecl &table, const QStringList &labels)
{
    for (const QString &label : labels)
        add(table, {{QStringLiteral("LIBELLE"), label}});
    return *this;
}

KennelData &KennelData::freeLists()
{
    // Each declaration is called to get its table; each gets one row with a blank label.
    for (auto *list : {&common::FICHIER_LIBRE_6, &common::FICHIER_LIBRE_7, &common::FICHIER_LIBRE_8,
                       &common::FICHIER_LIBRE_9, &common::FICHIER_LIBRE_10})
        codes((*list)(), {QString()});
    return *this;
}

KennelData &KennelData::animal(const Animal &a)
{
    add(common::REPRODUCTEURS(),
        {{QStringLiteral("ID"), a.id},
         {QStringLiteral("NOM"), a.nom},
         {QStringLiteral("SEXE"), a.sexe},
         {QStringLiteral("PRESENTELEVAGE"), a.presence},
         {QStringLiteral("PEREID"), a.pere},
         {QStringLiteral("MEREID"), a.mere},
         {QStringLiteral("AFFIXE"), a.affixe},
         {QStringLiteral("RACE"), a.race},
         {QStringLiteral("PRODUCTEURID"), a.producteur},
         {QStringLiteral("DATENAISSANCE"), a.naissance},
         {QStringLiteral("HANCHESRESULT"), a.hanches},
         {QStringLiteral("COUDESRESULT"), a.coudes}},
        a.more);
    return *this;
}

KennelData &KennelData::thirdParty(const ThirdParty &p)
{
    add(common::TIERS(),
        {{QStringLiteral("ID"), p.id}, {QStringLiteral("NOM"), p.nom}, {QStringLiteral("CIVILITE"), p.civilite}},
        p.more);
    return *this;
}

KennelData &KennelData::puppy(const Puppy &p)
{
    add(common::CHIOTS(),
        {{QStringLiteral("ID"), p.id},
         {QStringLiteral("NOM"), p.nom},
         {QStringLiteral("SEXE"), p.sexe},
         {QStringLiteral("ID_CLIENT"), p.client},
         {QStringLiteral("ID_MERE"), p.mere},
         {QStringLiteral("ID_PERE"), p.pere}},
        p.more);
    return *this;
}

KennelData &KennelData::care(const Care &c)
{
    add(common::SOINS(),
        {{QStringLiteral("ID"), c.id},
         {QStringLiteral("IDCHIEN"), c.chien},
         {QStringLiteral("FICHIERORIGINE"), c.origine},
         {QStringLiteral("DATESOIN"), c.date},
         {QStringLiteral("DATERENOUVELLEMENT"), c.renouvellement},
         {QStringLiteral("PATHOLOGIE"), c.pathologie},
         {QStringLiteral("ORDONNANCE"), c.ordonnance},
         {QStringLiteral("COMMENTAIRES"), c.commentaires}},
        c.more);
    return *this;
}

KennelData &KennelData::row(const rt::db::TableDecl &table, const Fields &fields)
{
    add(table, fields);
    return *this;
}

int KennelData::tryRow(const rt::db::TableDecl &decl, const Fields &fields)
{
    // An open that fails is still reported by table(); only the add's answer is returned without
    // failing the test.
    return write(decl, fields, {});
}

} // namespace testsupport
