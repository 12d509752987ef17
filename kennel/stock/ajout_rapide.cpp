/*
 * A quick-add form for a breeding animal, in three kinds: a female, a male, or an animal shown
 * from the register LivreES. optionsOf turns the kind into the UpdateForm options: procedure name,
 * table alias, captions, refused requests and history key. build then lays out and binds the
 * fields, in an order and with messages that depend on the kind. prime fills a new record's
 * defaults before the form shows it, and refreshWindow keeps the death date enabled only while the
 * presence allows it. Each of the three procedures at the end opens one kind and waits for the
 * form to close.
 */
#include "kennel/stock/ajout_rapide.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/date.h"
#include "runtime/icons.h"
#include "runtime/storage/record.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kennel {

namespace {

// Turns a UTF-8 literal into a QString, so that accented captions such as "mâle" or "Libellé"
// survive; the plain ASCII codes use fromLatin1 instead.
QString u(const char *s) { return QString::fromUtf8(s); }

// The register kind breaks out to the final return, so the function returns a name on every path,
// even for a value outside the enum; the three names match the procedures registered at the end.
const char *procedureName(AjoutRapide kind)
{
    switch (kind) {
    case AjoutRapide::Femelle:
        return "Ajout_Rapide_Femelle";
    case AjoutRapide::Male:
        return "Ajout_Rapide_Male";
    case AjoutRapide::ReproducteurLivreES:
        break;
    }
    return "Ajout_Rapide_Reproducteur_LivreES";
}

// Only the male form writes through the sire alias; the female and the register forms both use the
// dam alias.
rt::form::Options optionsOf(AjoutRapide kind)
{
    using namespace rt::request;
    rt::form::Options o;
    o.procedure = QString::fromLatin1(procedureName(kind));
    o.iniFile = common::kKennelIni;
    o.table = kind == AjoutRapide::Male ? &common::REPROD_ALIAS_PERE() : &common::REPROD_ALIAS_MERE();
    if (kind == AjoutRapide::ReproducteurLivreES) {
        // Shows only: the register's insert stays refused until the register
        // decides which defaults a new animal takes there.
        o.captions[View] = QStringLiteral("View Record");
        // In the register form every request but View is refused, so the form can only show a
        // record.
        o.refused = {{Insert, 19}, {Change, 20}, {Delete, 21}};
        o.cancelQuestion = rt::form::CancelQuestion::None;
        o.viewOkKeepsHistory = true;
        o.numbered = false;
        o.historyKey = rt::form::HistoryKey::CtrlApostrophe;
    } else {
        o.captions[Insert] = QStringLiteral("Ajouter un enregistrement");
        o.captions[View] = QStringLiteral("Ajouter un enregistrement");
        o.refused = {{Change, 20}, {Delete, 21}};
        o.historyKey = rt::form::HistoryKey::CtrlH;
        // OK is disabled when viewing only in the male form; the female form keeps it enabled.
        o.disableOkOnView = kind == AjoutRapide::Male;
    }
    return o;
}

// A prompt with its "*" mark when the field is marked.
QWidget *prompt(const QString &text, bool marked, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    // Zero margins keep a marked prompt lined up with the plain QLabel prompts in the grid's first
    // column.
    row->setContentsMargins(0, 0, 0, 0);
    if (marked) {
        auto *mark = new QLabel(QStringLiteral("*"), box);
        mark->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
        row->addWidget(mark);
    }
    row->addWidget(new QLabel(text, box));
    row->addStretch();
    return box;
}

// One presence choice: the radio button's caption, the code stored in PRESENTELEVAGE, and the
// button's tooltip.
struct PresenceCode {
    const char *text;
    const char *value;
    const char *tip;
};
// The presence code R (retired) is not offered here.
const PresenceCode kPresence[] = {
    {"O (Présent)", "O", "Est présent à l'élevage."},
    {"N (Absent)", "N", "N'est plus présent à l'élevage."},
    {"E (Extérieur)", "E", "Extérieur à l'élevage."},
    {"X (Etalon utilisé)", "X", "Utilisé comme étalon."},
    {"I (Issu de l'élevage)", "I", "Utilisé comme étalon."},
};

// Sets only the table and the not-found message; build adds the question and the column heading
// afterwards, per kind.
rt::form::CodeTable codeTable(const rt::db::TableDecl *table, const QString &caption)
{
    rt::form::CodeTable code;
    code.table = table;
    code.caption = caption;
    return code;
}

} // namespace

// The form is built here, so it is complete before any caller reaches exec.
FicheAjoutRapide::FicheAjoutRapide(rt::Context &ctx, AjoutRapide kind, rt::form::Services &services)
    : UpdateForm(ctx, services, optionsOf(kind)), kind_(kind)
{
    build();
}

// Uses the application's shared form services, which the other constructor takes as a parameter.
FicheAjoutRapide::FicheAjoutRapide(rt::Context &ctx, AjoutRapide kind)
    : FicheAjoutRapide(ctx, kind, common::form::services())
{
}

// The three kinds share the widgets but differ in which ones exist, in the row order, the tooltips
// and the messages; the vector order collects the widgets in row order for the tab chain.
void FicheAjoutRapide::build()
{
    const bool male = kind_ == AjoutRapide::Male;
    const bool livre = kind_ == AjoutRapide::ReproducteurLivreES;
    const bool marks = !livre;

    setWindowTitle(livre ? u("Ajout rapide d'un reproducteur")
                         : male ? u("Ajout rapide d'un mâle") : u("Ajout rapide d'une femelle"));
    setWindowIcon(rt::icons::icon(livre ? QStringLiteral("application_form.ico") : QStringLiteral("PG.ICO")));

    auto *grid = new QGridLayout;
    int row = 0;
    // The label goes in column 0 when given, the control in column 1, and the row advances even
    // when there is no label.
    auto addRow = [&](QWidget *label, QWidget *control) {
        if (label)
            grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    };
    std::vector<QWidget *> order; // tab order

    // Id.
    auto *id = new QLabel(this);
    id->setObjectName(QStringLiteral("id"));
    addRow(new QLabel(livre ? u("Fiche N°. ") : u("Id :"), this), id);
    // ID is only displayed, never edited, using the format string as given.
    bindDisplay(id, QStringLiteral("ID"), QStringLiteral("@n_7b"));

    // Name, affix, affix place.
    auto *nom = new QLineEdit(this);
    nom->setObjectName(QStringLiteral("nom"));
    nom->setToolTip(livre ? u("Nom de la chienne") : u("Nom du chien"));
    auto *affixe = new QComboBox(this);
    affixe->setObjectName(QStringLiteral("affixe"));
    auto *place = new QCheckBox(u("Affixe placé devant le nom"), this);
    place->setObjectName(QStringLiteral("affixePlace"));
    place->setToolTip(livre ? u("Cocher si l'affixe est placé devant le nom de la chienne")
                            : u("Cocher si l'affixe est placé devant le nom"));

    // Code fields.
    auto *race = new QComboBox(this);
    race->setObjectName(QStringLiteral("race"));
    auto *couleur = new QComboBox(this);
    couleur->setObjectName(QStringLiteral("couleur"));
    auto *poils = new QComboBox(this);
    poils->setObjectName(QStringLiteral("poils"));
    if (livre) {
        race->setToolTip(u("Choisir une race"));
        couleur->setToolTip(u("Choisir une couleur"));
        poils->setToolTip(u("Choisir une texture de poils"));
    }

    // Presence box.
    auto *presence = new QGroupBox(u("[ Présent à l'élevage ]"), this);
    presence->setObjectName(QStringLiteral("presence"));
    auto *presenceLayout = new QVBoxLayout(presence);
    std::vector<std::pair<QRadioButton *, QString>> presenceChoices;
    // The register form keeps only two presence codes, present and no longer present; the other
    // forms offer all five.
    for (const PresenceCode &p : kPresence) {
        if (livre && QString::fromLatin1(p.value) != common::PRESENCE_PRESENT
            && QString::fromLatin1(p.value) != common::PRESENCE_PLUS_PRESENT)
            continue;
        auto *b = new QRadioButton(u(p.text), presence);
        b->setObjectName(QStringLiteral("presence_") + QString::fromLatin1(p.value));
        b->setToolTip(u(p.tip));
        presenceLayout->addWidget(b);
        presenceChoices.emplace_back(b, QString::fromLatin1(p.value));
    }

    // Sex box.
    auto *sexe = new QGroupBox(QStringLiteral("[ Sexe ]"), this);
    sexe->setObjectName(QStringLiteral("sexe"));
    auto *sexeLayout = new QHBoxLayout(sexe);
    auto *m = new QRadioButton(QStringLiteral("M"), sexe);
    m->setObjectName(QStringLiteral("sexe_M"));
    auto *f = new QRadioButton(QStringLiteral("F"), sexe);
    f->setObjectName(QStringLiteral("sexe_F"));
    sexeLayout->addWidget(m);
    sexeLayout->addWidget(f);
    if (livre) {
        m->setToolTip(u("Mâle."));
        f->setToolTip(u("Femelle."));
    } else {
        sexe->setToolTip(u("Choisir le sexe"));
    }
    // The male form cannot make a female.
    sexe->setEnabled(!male);

    // Identification numbers (not in the register form).
    QLineEdit *ident = nullptr, *lof = nullptr, *identPo = nullptr;
    if (!livre) {
        ident = new QLineEdit(this);
        ident->setObjectName(QStringLiteral("identification"));
        lof = new QLineEdit(this);
        lof->setObjectName(QStringLiteral("lof"));
        identPo = new QLineEdit(this);
        identPo->setObjectName(QStringLiteral("identPo"));
    }

    // The rows, in the order of the form.
    addRow(prompt(u("Nom :"), marks, this), nom);
    addRow(new QLabel(u("Affixe :"), this), affixe);
    addRow(nullptr, place);
    // Assigning here replaces the vector, so the tab chain starts with the name, the affix and its
    // placement.
    order = {nom, affixe, place};
    if (livre) {
        addRow(nullptr, sexe);
        order.insert(order.end(), {m, f});
    }
    addRow(prompt(u("Race :"), marks, this), race);
    addRow(new QLabel(u("Couleur :"), this), couleur);
    order.insert(order.end(), {race, couleur});
    // The next three blocks are lambdas so each kind can place them in its own order. Male: coat,
    // numbers, sex, presence. Register: presence, coat, death date, with sex already above race.
    // Female: presence, coat, numbers, sex.
    auto addPresence = [&] {
        // The presence row gets a prompt with the mark and empty text, and only in the marked
        // forms.
        addRow(marks ? prompt(QString(), true, this) : nullptr, presence);
        for (auto &[b, v] : presenceChoices)
            order.push_back(b);
    };
    auto addPoils = [&] {
        addRow(new QLabel(u("Poils :"), this), poils);
        order.push_back(poils);
    };
    auto addIdentification = [&] {
        addRow(new QLabel(u("N° Identification :"), this), ident);
        addRow(new QLabel(u("N°. LOF / Dossier :"), this), lof);
        addRow(new QLabel(u("Idententification P. O"), this), identPo);
        order.insert(order.end(), {ident, lof, identPo});
    };
    if (male) {
        addPoils();
        addIdentification();
        addRow(nullptr, sexe);
        order.insert(order.end(), {m, f});
        addPresence();
    } else if (livre) {
        addPresence();
        addPoils();
        dateDeces_ = new QLineEdit(this);
        dateDeces_->setObjectName(QStringLiteral("dateDeces"));
        decede_ = new QPushButton(u("Décédée(e) le"), this);
        decede_->setObjectName(QStringLiteral("decede"));
        decede_->setIcon(rt::icons::icon(QStringLiteral("calendar_mini.bmp")));
        decede_->setToolTip(u("Choisir une date"));
        addRow(decede_, dateDeces_);
        order.insert(order.end(), {dateDeces_, decede_});
    } else {
        addPresence();
        addPoils();
        addIdentification();
        addRow(nullptr, sexe);
        order.insert(order.end(), {m, f});
    }

    auto *note = new QLabel(u("(Fiche à compléter à partir de la gestion des reproducteurs)"), this);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    // With default and autoDefault off, neither button becomes the default, so Enter in a field
    // does not press OK through the default-button mechanism.
    ok->setDefault(false);
    ok->setAutoDefault(false);
    auto *annuler = new QPushButton(QStringLiteral("Annuler"), this);
    annuler->setObjectName(QStringLiteral("annuler"));
    annuler->setAutoDefault(false);
    order.insert(order.end(), {ok, annuler});
    // Chains focus pairwise, so Tab follows the vector from the name down to Annuler; a vector of
    // one element would chain nothing.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(annuler);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(note);
    main->addLayout(buttons);
    setOkButton(ok);
    setCancelButton(annuler);

    // Bindings.
    bindText(nom, QStringLiteral("NOM")).required(u("Nom obligatoire"));
    rt::form::CodeTable affixes = codeTable(&common::AFFIXES(), livre ? u("Enregistrement non trouvé!") : u("Affixe non trouvé!"));
    rt::form::CodeTable races = codeTable(&common::RACES(), livre ? u("Race pas dans la liste!")
                                    : male ? u("Race non trouvée !") : u("Race non trouvée!"));
    rt::form::CodeTable couleurs = codeTable(&common::COULEURS(), livre ? u("Couleur pas dans la liste!") : u("Couleur non trouvée!"));
    rt::form::CodeTable textures = codeTable(&common::POILS(), livre ? u("Texture pas dans la liste!") : u("Texture non trouvée!"));
    // Only the male race and the register colour carry a question; when it is unset, the code
    // table keeps only its not-found message.
    if (male)
        races.question = u("Voulez-vous l'ajouter ?");
    if (livre) {
        couleurs.question = u("Voulez-vous l'ajouter");
        affixes.heading = QStringLiteral("Libelle");
        races.heading = couleurs.heading = textures.heading = u("Libellé");
    } else if (male) {
        races.heading = u("Libellé");
    }
    bindCode(affixe, QStringLiteral("AFFIXE"), affixes);
    // The placement is stored as one of the text codes B or A, not as a boolean; prime's default
    // for it is A.
    bindCheck(place, QStringLiteral("AFFIXEPLACE"), QStringLiteral("B"), QStringLiteral("A"));
    bindCode(race, QStringLiteral("RACE"), races);
    bindCode(couleur, QStringLiteral("COULEUR"), couleurs);
    bindChoice(presenceChoices, QStringLiteral("PRESENTELEVAGE"));
    // Every presence change re-runs refreshWindow so the death date follows the choice; for the
    // female and male forms that call returns at once.
    for (auto &[b, v] : presenceChoices)
        connect(b, &QRadioButton::toggled, this, [this] { refreshWindow(); });
    bindCode(poils, QStringLiteral("POIL"), textures);
    if (!livre) {
        bindText(ident, QStringLiteral("IDENTIFICATION_NUM"));
        bindText(lof, QStringLiteral("LOF_NUM"));
        bindText(identPo, QStringLiteral("IDENT_PO"));
    } else {
        bindDate(dateDeces_, QStringLiteral("DATEDECES"), decede_);
    }
    // Sex is bound last; in the male form the box is disabled, so SEXE keeps the M that prime
    // wrote.
    bindChoice({{m, QStringLiteral("M")}, {f, QStringLiteral("F")}}, QStringLiteral("SEXE"));
}

// The register form returns early and leaves the record as the base form gives it. The other two
// get A for placement, F for sex, present, and today for both creation and modification dates. The
// male form then overrides sex to M and presence to external.
void FicheAjoutRapide::prime(rt::db::Record &record)
{
    if (kind_ == AjoutRapide::ReproducteurLivreES)
        return;
    // The dictionary's defaults, then the form's own values.
    const std::int64_t today = rt::date::today();
    record.setText(QStringLiteral("AFFIXEPLACE"), QStringLiteral("A"));
    record.setText(QStringLiteral("SEXE"), QStringLiteral("F"));
    record.setText(QStringLiteral("PRESENTELEVAGE"), common::PRESENCE_PRESENT);
    record.setInteger(QStringLiteral("DATECREATION"), today);
    record.setInteger(QStringLiteral("DATEMODIFICATION"), today);
    if (kind_ == AjoutRapide::Male) {
        record.setText(QStringLiteral("SEXE"), QStringLiteral("M"));
        record.setText(QStringLiteral("PRESENTELEVAGE"), common::PRESENCE_EXTERIEUR);
    }
}

// dateDeces_ is created only in the register form, so the null test limits this method to that
// kind.
void FicheAjoutRapide::refreshWindow()
{
    if (!dateDeces_)
        return;
    // The death date only for an animal no longer present.
    const bool absent = rt::db::trimRight(record().text(QStringLiteral("PRESENTELEVAGE")))
        == common::PRESENCE_PLUS_PRESENT;
    dateDeces_->setEnabled(absent);
    decede_->setEnabled(absent);
}

// The form lives on the coroutine frame, so it stays alive until exec completes and is destroyed
// when the procedure returns.
rt::Task<> Ajout_Rapide_Femelle(rt::Context &ctx)
{
    FicheAjoutRapide form(ctx, AjoutRapide::Femelle);
    co_await form.exec();
}

rt::Task<> Ajout_Rapide_Male(rt::Context &ctx)
{
    FicheAjoutRapide form(ctx, AjoutRapide::Male);
    co_await form.exec();
}

rt::Task<> Ajout_Rapide_Reproducteur_LivreES(rt::Context &ctx)
{
    FicheAjoutRapide form(ctx, AjoutRapide::ReproducteurLivreES);
    co_await form.exec();
}

// The three names given here are the strings procedureName returns for each kind.
ZK_PROCEDURE(Ajout_Rapide_Femelle);
ZK_PROCEDURE(Ajout_Rapide_Male);
ZK_PROCEDURE(Ajout_Rapide_Reproducteur_LivreES);

} // namespace kennel
