/*
 * Builds and runs the form of one owner link in two variants, each a row of linkVariant: in one
 * the dog and the owner are picked, in the other the dog is the calling form's animal and stays
 * fixed. The form checks and shows the dog (breeding stock or puppies) and the owner by reading
 * them into their tables' buffers, so dogKnown and ownerKnown both test and load. The pickers
 * write the chosen id back into the link record and put GLOBALREQUEST back as they found it.
 */
#include "kennel/thirdparties/maj_reprod_tiers.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/thirdparties/select_tiers.h"
#include "runtime/date.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/storage/record.h"
#include "runtime/storage/table.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Only the procedure name and the link table come from the variant. The three other tables are the
// ones reached through tableOf by dogKnown, ownerKnown and the pickers.
rt::form::Options linkOptions(const LinkVariant &v)
{
    rt::form::Options o;
    o.procedure = QString::fromLatin1(v.procedure);
    o.iniFile = common::kKennelIni;
    o.table = &v.table();
    o.otherTables = {&common::REPRODUCTEURS(), &common::CHIOTS(), &common::TIERS()};
    o.disableOkOnView = true;
    o.cancelQuestion = rt::form::CancelQuestion::None;
    o.captions = {{rt::request::Insert, u("Ajouter une liaison")},
                  {rt::request::Change, u("Modifier une liaison")},
                  {rt::request::View, u("View Record")}};
    return o;
}

// The record of `decl` whose id is `id`, read into the context's buffer;
// false (the buffer cleared) when none has it.
bool readById(rt::db::Table &t, qint64 id)
{
    // Clearing first means a false return, including for an id of 0 or below, always leaves an
    // empty buffer.
    t.record().clear();
    t.record().clearMemos();
    if (id <= 0)
        return false;
    t.setInteger("ID", id);
    // A get result of 0 means the key found the record; on any other result the ID just set is
    // cleared again, so no stale key stays in the buffer.
    if (t.get("KEY_ID") == 0)
        return true;
    t.record().clear();
    t.record().clearMemos();
    return false;
}

} // namespace

const LinkVariant &linkVariant(LinkForm form)
{
    // Rows are indexed by the enum's value (Liste 0, Reproducteur 1), so they must stay in the
    // enum's order.
    static const LinkVariant variants[] = {
        {"MAJ_Reprod_Tiers", common::REPROD_PROP, true},
        {"MAJ_Reprod_Tiers_2", common::REPROD_PROP_ALIAS, false},
    };
    return variants[int(form)];
}

FicheLiaison::FicheLiaison(rt::Context &ctx, const LinkVariant &variant)
    : UpdateForm(ctx, common::form::services(), linkOptions(variant)), variant_(variant)
{
    setWindowIcon(rt::icons::icon(QStringLiteral("PG.ICO")));
    auto *id = new QLabel(this);
    id->setObjectName(QStringLiteral("id"));
    auto *cree = new QLabel(this);
    cree->setObjectName(QStringLiteral("creee"));
    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(u("Fiche N° :"), this));
    header->addWidget(id);
    header->addWidget(new QLabel(u(", créée le :"), this));
    header->addWidget(cree);
    header->addStretch();

    auto *grid = new QGridLayout;
    auto *dogButton = new QPushButton(u("Reproducteur"), this);
    dogButton->setObjectName(QStringLiteral("choisirChien"));
    dogButton->setToolTip(u("Choisir un reproducteur"));
    dogButton->setAutoDefault(false);
    // With a fixed dog the picker button is hidden and the id cannot be typed.
    dogButton->setVisible(variant.choosesDog);
    dog_ = new QLineEdit(this);
    dog_->setObjectName(QStringLiteral("idChien"));
    dog_->setReadOnly(!variant.choosesDog);
    dogName_ = new QLabel(this);
    dogName_->setObjectName(QStringLiteral("nomChien"));
    // Reserves room for about 40 characters of the dog's name.
    dogName_->setMinimumWidth(dogName_->fontMetrics().horizontalAdvance(QString(40, u'n')));
    auto *ownerButton = new QPushButton(u("Propriétaire"), this);
    ownerButton->setObjectName(QStringLiteral("choisirProprietaire"));
    ownerButton->setToolTip(u("Sélectionner un propriétaire"));
    ownerButton->setAutoDefault(false);
    owner_ = new QLineEdit(this);
    owner_->setObjectName(QStringLiteral("idTiers"));
    ownerLine_ = new QLabel(this);
    ownerLine_->setObjectName(QStringLiteral("proprietaire"));
    ownerLine_->setWordWrap(true);
    auto *actuel = new QCheckBox(u("Cochez si c'est l'actuel propriétaire"), this);
    actuel->setObjectName(QStringLiteral("actuel"));
    grid->addWidget(dogButton, 0, 0);
    grid->addWidget(dog_, 0, 1);
    grid->addWidget(dogName_, 0, 2);
    grid->addWidget(ownerButton, 1, 0);
    grid->addWidget(owner_, 1, 1);
    grid->addWidget(ownerLine_, 1, 2);
    grid->addWidget(actuel, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setToolTip(u("Valider l'enregistrement"));
    ok->setAutoDefault(false);
    auto *annuler = new QPushButton(QStringLiteral("Annuler"), this);
    annuler->setObjectName(QStringLiteral("annuler"));
    annuler->setToolTip(u("Annuler l'opération"));
    annuler->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(annuler);
    auto *main = new QVBoxLayout(this);
    main->addLayout(header);
    main->addLayout(grid);
    main->addLayout(buttons);
    setOkButton(ok);
    setCancelButton(annuler);
    // Chains each widget to the next: dog picker, dog id, owner picker, owner id, check box, OK,
    // Annuler.
    const std::vector<QWidget *> order = {dogButton, dog_, ownerButton, owner_, actuel, ok, annuler};
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    bindDisplay(id, QStringLiteral("ID"), QStringLiteral("@n06"));
    bindDisplay(cree, QStringLiteral("DATECREATION"), QStringLiteral("@d06"));
    // The caller's dog is never replaced, not even by the history key.
    bindNumber(dog_, QStringLiteral("IDCHIEN")).setRecallable(variant.choosesDog);
    bindNumber(owner_, QStringLiteral("TIERSID"));
    bindCheck(actuel, QStringLiteral("ACTUEL"), QStringLiteral("1"), QString());

    connect(dogButton, &QPushButton::clicked, this, [this] { context().spawn(chooseDog()); });
    connect(ownerButton, &QPushButton::clicked, this, [this] { context().spawn(chooseOwner()); });
    // Moving into an id field that names nothing opens its picker.
    if (variant.choosesDog)
        bindingOf(dog_)->pickerOnFocus([this] { return dogKnown(); }, [this] { return chooseDog(); });
    bindingOf(owner_)->pickerOnFocus([this] { return ownerKnown(); }, [this] { return chooseOwner(); });
}

void FicheLiaison::prime(rt::db::Record &record)
{
    // Seeds DATECREATION with today's date; the "creee" label is bound to that field.
    record.setInteger(QStringLiteral("DATECREATION"), rt::date::today());
}

bool FicheLiaison::dogKnown() const
{
    const qint64 idChien = record().integer(QStringLiteral("IDCHIEN"));
    if (!variant_.choosesDog) {
        // The caller's animal, in the buffer of the form that called: never
        // read over it.
        return idChien != 0 && tableOf(common::REPRODUCTEURS()).record().integer(QStringLiteral("ID")) == idChien;
    }
    // When the dog is chosen, chienDepuisId gives its origin, and the record is read from CHIOTS
    // for a puppy and from REPRODUCTEURS otherwise. The read leaves that record in the buffer,
    // which dogName relies on.
    const auto dog = common::chienDepuisId(qint32(idChien));
    if (!dog)
        return false;
    const rt::db::TableDecl &d =
        dog->origine == common::ORIGINE_CHIOT ? common::CHIOTS() : common::REPRODUCTEURS();
    return readById(tableOf(d), dog->id);
}

bool FicheLiaison::ownerKnown() const
{
    // Loads the owner into the TIERS buffer as a side effect, and ownerName reads it from there;
    // TIERSID 0 gives false.
    return readById(tableOf(common::TIERS()), record().integer(QStringLiteral("TIERSID")));
}

QString FicheLiaison::dogName() const
{
    // dogKnown both checks and loads the buffer read below; for a fixed dog this is the caller's
    // REPRODUCTEURS buffer as it stands.
    if (!dogKnown())
        return {};
    const auto dog = common::chienDepuisId(qint32(record().integer(QStringLiteral("IDCHIEN"))));
    const bool puppy = dog && dog->origine == common::ORIGINE_CHIOT;
    const rt::db::Record &r = tableOf(puppy ? common::CHIOTS() : common::REPRODUCTEURS()).record();
    return rt::db::trimRight(common::NOMCOMPLET(r.text(QStringLiteral("NOM")), r.text(QStringLiteral("AFFIXE")),
                                                r.text(QStringLiteral("AFFIXEPLACE"))))
        .trimmed();
}

QString FicheLiaison::ownerName() const
{
    if (!ownerKnown())
        return {};
    const rt::db::Record &r = tableOf(common::TIERS()).record();
    QStringList parts;
    // Blank fields are dropped, so no double spaces appear: with PRENOM and CODEPOSTAL empty, four
    // parts remain, joined by single spaces.
    for (const char *f : {"CIVILITE", "PRENOM", "NOM", "AFFIXE", "CODEPOSTAL", "VILLE"}) {
        const QString v = rt::db::trimRight(r.text(QString::fromLatin1(f)));
        if (!v.isEmpty())
            parts << v;
    }
    return parts.join(u' ');
}

void FicheLiaison::refreshWindow()
{
    dogName_->setText(dogName());
    ownerLine_->setText(ownerName());
    // A view shows the link and changes nothing.
    if (request() == rt::request::View) {
        dog_->setReadOnly(true);
        owner_->setReadOnly(true);
        // Disables the check box, the two buttons whose names start with "choisir", and OK;
        // Annuler stays enabled so the user can leave.
        for (QWidget *w : findChildren<QWidget *>())
            if (qobject_cast<QCheckBox *>(w) || w->objectName().startsWith(u"choisir") || w == okButton())
                w->setEnabled(false);
    }
}

void FicheLiaison::refuse(const QString &text, QWidget *focus)
{
    rt::msg::Box box;
    box.text = text;
    box.icon = rt::msg::Icon::None;
    box.beep = true;
    rt::msg::show(box, this);
    // The refused field is passed to placeFocus to receive focus.
    placeFocus([focus] { focus->setFocus(); });
}

// A dog and an owner that exist: 0, or an id naming nothing, is refused.
bool FicheLiaison::validate()
{
    // The dog is checked before the owner, so only the first failure is shown; both checks also
    // load the buffers the labels read.
    if (!dogKnown()) {
        refuse(u("Vous devez sélectionner un reproducteur!"), dog_);
        return false;
    }
    if (!ownerKnown()) {
        refuse(u("Vous devez sélectionner un propriétaire!"), owner_);
        return false;
    }
    return true;
}

rt::Task<> FicheLiaison::chooseDog()
{
    if (!variant_.choosesDog || request() == rt::request::View)
        co_return;
    rt::Context &ctx = context();
    // The caller's GLOBALREQUEST is saved, set to Select for Select_Reproducteur, and restored in
    // take whatever the response.
    const int request = ctx.GLOBALREQUEST;
    rt::db::Table &rep = tableOf(common::REPRODUCTEURS());
    rep.record().clear();
    // The buffer starts on the current IDCHIEN (0 for none); take reads the chosen ID back from
    // this same buffer.
    rep.setInteger("ID", record().integer(QStringLiteral("IDCHIEN")));
    ctx.GLOBALREQUEST = rt::request::Select;
    // The refresh reads the dog again by the record's id into this buffer:
    // the choice is taken first.
    rt::Task<> call = common::callProcedure(ctx, QStringLiteral("Select_Reproducteur"));
    std::function<void(int)> take = [this, &ctx, &rep, request](int response) {
        // A cancelled choice, or one that ends with ID 0, keeps the old IDCHIEN.
        if (response == rt::response::Completed && rep.integer("ID") != 0)
            record().setInteger(QStringLiteral("IDCHIEN"), rep.integer("ID"));
        ctx.GLOBALREQUEST = request;
    };
    co_await callWindow(std::move(call), std::move(take));
}

rt::Task<> FicheLiaison::chooseOwner()
{
    if (request() == rt::request::View)
        co_return;
    rt::Context &ctx = context();
    // GLOBALREQUEST is not changed here, because selectThirdParty takes the request as an argument
    // (Select by default), but take still writes the saved value back.
    const int request = ctx.GLOBALREQUEST;
    rt::db::Table &tiers = tableOf(common::TIERS());
    tiers.record().clear();
    tiers.setInteger("ID", record().integer(QStringLiteral("TIERSID")));
    rt::Task<int> call = selectThirdParty(ctx, TiersPicker::Tiers);
    std::function<void(int)> take = [this, &ctx, &tiers, request](int response) {
        // As for the dog, only a completed choice with a nonzero ID replaces TIERSID.
        if (response == rt::response::Completed && tiers.integer("ID") != 0)
            record().setInteger(QStringLiteral("TIERSID"), tiers.integer("ID"));
        ctx.GLOBALREQUEST = request;
    };
    co_await callWindow(std::move(call), std::move(take));
}

namespace {

rt::Task<> runLink(rt::Context &ctx, LinkForm which)
{
    // The form lives in the coroutine frame until exec finishes; its variant_ reference points to
    // a static row of linkVariant, which outlives it.
    FicheLiaison form(ctx, linkVariant(which));
    co_await form.exec();
}

} // namespace

// The link list's entry uses the variant where the dog is chosen; the _2 entry uses the fixed-dog
// variant on the alias table.
rt::Task<> MAJ_Reprod_Tiers(rt::Context &ctx) { return runLink(ctx, LinkForm::Liste); }
rt::Task<> MAJ_Reprod_Tiers_2(rt::Context &ctx) { return runLink(ctx, LinkForm::Reproducteur); }

ZK_PROCEDURE(MAJ_Reprod_Tiers);
ZK_PROCEDURE(MAJ_Reprod_Tiers_2);

} // namespace kennel
