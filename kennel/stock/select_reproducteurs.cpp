/*
 * Builds the three pickers of breeding animals on the runtime picker framework, and the window
 * that picks a sire and a dam for the simulated pedigree. One column builder feeds every picker
 * description. The sire and dam descriptions differ only by a Jumeau record. Each description is
 * built once in a function-local static and reused by every later call. Each Select_ function
 * turns its filter and options into a PickerCall and awaits runPicker in the caller's context. The
 * parent chooser keeps the chosen ids in its own fields and the full names in
 * common::NOMCOMPLETPERE and NOMCOMPLETMERE, and enables "Simuler" only when both ids are set.
 */
#include "kennel/stock/select_reproducteurs.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/pedigree/pedigree_fenetres.h"
#include "kennel/stock/ajout_rapide.h"
#include "kennel/stock/echantillons.h"
#include "runtime/icons.h"
#include "runtime/list/picker.h"
#include "runtime/stable_layout.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace kennel {

using namespace rt::list;

namespace {

// The columns of the animal pickers: id, (presence), name, affix, breed,
// variety, sex icon, identification and LOF numbers.
std::vector<ListColumn> colonnes(const rt::db::TableDecl &d, bool presence, const QString &iconeFemelle,
                                 const QString &iconeMale)
{
    // Every column label is the table's prefix, a colon and the field label, so a prefix P and the
    // label "Nom" give "P:Nom".
    const QString p = d.prefix() + u':';
    // Makes a plain text column on field f of the row's first record. It answers only
    // Qt::DisplayRole; every other role gets an empty QVariant. Alignment defaults to left and
    // vertically centred.
    auto texte = [&d, &p](const char *f, const char *label, const QString &caption, const QString &sample,
                          Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        // The field name is copied into the column's lambda because the returned column outlives
        // this call.
        const QString name = QString::fromUtf8(f);
        return ListColumn{caption,
                          [name](const Row &r, int role) -> QVariant {
                              return role == Qt::DisplayRole ? QVariant(r.records[0].text(name)) : QVariant();
                          },
                          sample, p + QString::fromUtf8(label), field(d, name), align};
    };
    std::vector<ListColumn> c;
    c.push_back({QStringLiteral("Id"),
                 [](const Row &r, int role) -> QVariant {
                     if (role == Qt::DisplayRole)
                         return QStringLiteral("%1").arg(r.records[0].integer("ID"), 6, 10, QChar(u'0'));
                     return {};
                 },
                 echantillon::id(), p + QStringLiteral("Id"), field(d, "ID"), Qt::AlignRight | Qt::AlignVCenter});
    // Only descReproducteur asks for this column. It has no caption and a one-character sample.
    if (presence)
        c.push_back(texte("PRESENTELEVAGE", "PresentElevage", QString(), QStringLiteral("O")));
    c.push_back(texte("NOM", "Nom", QStringLiteral("Nom"), echantillon::nom()));
    c.push_back(texte("AFFIXE", "Affixe", QStringLiteral("Affixe"), echantillon::affixe()));
    c.push_back(texte("RACE", "Race", QStringLiteral("Race"), echantillon::race()));
    c.push_back(texte("VARIETE", "Variete", QStringLiteral("Variété"), echantillon::variete(),
                      Qt::AlignRight | Qt::AlignVCenter));
    // The sex column shows no text, only an icon for Qt::DecorationRole. "F" gives the female icon
    // and "M" the male icon. Any other value, blank included, gives no icon.
    c.push_back({QString(),
                 [iconeFemelle, iconeMale](const Row &r, int role) -> QVariant {
                     if (role != Qt::DecorationRole)
                         return {};
                     const QString s = r.records[0].text("SEXE");
                     if (s == u"F")
                         return rt::icons::icon(iconeFemelle);
                     if (s == u"M")
                         return rt::icons::icon(iconeMale);
                     return {};
                 },
                 QString(), p + QStringLiteral("Sexe"), field(d, "SEXE"), Qt::AlignCenter, true});
    c.push_back(texte("IDENTIFICATION_NUM", "Identification_Num", QStringLiteral("N° Identification"),
                      echantillon::identification()));
    c.push_back(texte("LOF_NUM", "LOF_Num", QStringLiteral("N° LOF"), echantillon::lof()));
    return c;
}

// The sire and dam pickers are twins: what differs is here.
struct Jumeau {
    // Held by reference, so a Jumeau must not outlive the declaration it names. Here it only lives
    // as the temporary passed to descJumeau.
    const rt::db::TableDecl &alias;
    // Plain C strings, each turned into a QString with fromUtf8 in descJumeau. sexe is the SEXE
    // code that the base condition requires.
    const char *procedure, *titre, *sexe, *conseilChoix, *conseilAjout, *femelle, *male, *nomErreur;
    // The quick-add form the picker runs for "Ajouter".
    rt::form::FormCall ajout;
    // When true, the picker's watched value is common::CHOIXID. Only the sire picker sets it.
    bool suitChoixId;
};

// Fills a PickerDesc from the twin's fields. The full list runs on KEY_NOM and letter search on
// KEY_NOM_AFFIXE. REPRODUCTEURS is listed as a further table beside the alias.
PickerDesc descJumeau(const Jumeau &j)
{
    PickerDesc s;
    s.procedure = QString::fromUtf8(j.procedure);
    s.iniFile = common::kKennelIni;
    s.title = QString::fromUtf8(j.titre);
    s.table = &j.alias;
    s.otherTables = {&common::REPRODUCTEURS()};
    s.readErrorName = QString::fromUtf8(j.nomErreur);
    s.keyAll = j.alias.keyIndex(QStringLiteral("KEY_NOM"));
    s.keyLetter = j.alias.keyIndex(QStringLiteral("KEY_NOM_AFFIXE"));
    s.name = field(j.alias, "NOM");
    // The base condition keeps only rows whose SEXE equals the twin's code. The caller's own
    // filter travels separately in the PickerCall.
    s.base = Cond::equal(field(j.alias, "SEXE"), QString::fromUtf8(j.sexe));
    s.columns = colonnes(j.alias, false, QString::fromUtf8(j.femelle), QString::fromUtf8(j.male));
    s.selectTip = QString::fromUtf8(j.conseilChoix);
    s.insertTip = QString::fromUtf8(j.conseilAjout);
    s.listTip = QStringLiteral("Tapez le début du nom pour faire une recherche.");
    s.form = j.ajout;
    if (j.suitChoixId)
        s.watched = [] { return qint64(common::CHOIXID); };
    return s;
}

// Built on the first call and returned by reference afterwards, so every Select_Pere shares one
// description.
const PickerDesc &descPere()
{
    static const PickerDesc s = descJumeau(
        {common::REPROD_ALIAS_PERE(), "Select_Pere", "Liste des reproducteurs mâles", "M", "Sélectionner ce mâle",
         "Ajouter un autre mâle", "~femelle.bmp", "~male.bmp", "Reprod_Alias_Pere",
         [](rt::Context &ctx) { return Ajout_Rapide_Male(ctx); }, true});
    return s;
}

const PickerDesc &descMere()
{
    static const PickerDesc s = descJumeau(
        {common::REPROD_ALIAS_MERE(), "Select_Mere", "Liste des reproducteurs femelles", "F",
         "Sélectionner cette femelle", "Ajouter uen femelle", "~Femelle.bmp", "~Male.bmp", "Reprod_Alias_Mere",
         [](rt::Context &ctx) { return Ajout_Rapide_Femelle(ctx); }, false});
    return s;
}

const PickerDesc &descReproducteur()
{
    // The lambda is invoked at once, so the static is initialised by its result only on the first
    // call.
    static const PickerDesc s = [] {
        const auto &d = common::REPRODUCTEURS();
        PickerDesc s;
        s.procedure = QStringLiteral("Select_Reproducteur");
        s.iniFile = common::kKennelIni;
        s.title = QStringLiteral("Liste des reproducteurs");
        s.icon = QStringLiteral("PG.ICO");
        s.table = &d;
        s.readErrorName = QStringLiteral("Reproducteurs");
        // Unlike the twins, this picker uses KEY_NOM_AFFIXE both for the full list and for letter
        // search.
        s.keyAll = s.keyLetter = d.keyIndex(QStringLiteral("KEY_NOM_AFFIXE"));
        s.name = field(d, "NOM");
        s.stopsOnAll = true;
        // This is the only picker that shows the presence column.
        s.columns = colonnes(d, true, QStringLiteral("~Femelle.bmp"), QStringLiteral("~Male.bmp"));
        s.selectTip = QStringLiteral("Valider le choix");
        s.listTip = QStringLiteral("Parcours enregistrements");
        // With this set, "Annuler" answers completed when the request is not Select, as the header
        // describes.
        s.cancelCompletesUnlessSelecting = true;
        return s;
    }();
    return s;
}

// Copies the request and the add flag from the options and moves the filter in.
// Select_Reproducteur passes ajout false, so its picker never offers "Ajouter".
PickerCall appel(rt::list::Cond filtre, const OptionsSelection &o)
{
    PickerCall c;
    c.request = o.request;
    c.filter = std::move(filtre);
    c.allowAdd = o.ajout;
    return c;
}

} // namespace

std::vector<ListColumn> colonnesReproducteurs(const rt::db::TableDecl &d, bool presence, const QString &iconeFemelle,
                                              const QString &iconeMale)
{
    return colonnes(d, presence, iconeFemelle, iconeMale);
}

rt::Task<int> Select_Pere(rt::Context &ctx, Cond filtre, OptionsSelection options)
{
    // The picker's response is passed straight back. On Completed, the REPROD_ALIAS_PERE buffer
    // holds the chosen sire.
    co_return co_await runPicker(ctx, descPere(), appel(std::move(filtre), options), common::form::services());
}

rt::Task<int> Select_Mere(rt::Context &ctx, Cond filtre, OptionsSelection options)
{
    co_return co_await runPicker(ctx, descMere(), appel(std::move(filtre), options), common::form::services());
}

rt::Task<int> Select_Reproducteur(rt::Context &ctx, Cond filtre, rt::db::Table *soins, int request)
{
    // Taken from the request before the await, so the writes below depend only on what the caller
    // asked for.
    const bool selecting = request == rt::request::Select;
    const int r = co_await runPicker(ctx, descReproducteur(), appel(std::move(filtre), {request, false}),
                                     common::form::services());
    // Nothing is written unless the request was Select and the picker completed. Other responses
    // leave soins and CHOIXID as they were.
    if (selecting && r == rt::response::Completed) {
        // The picker leaves the chosen animal in the context's REPRODUCTEURS buffer, and its id is
        // read from there.
        const qint64 id = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()].integer("ID");
        if (soins) {
            soins->setInteger("IDCHIEN", id);
            soins->setText("FICHIERORIGINE", QStringLiteral("R"));
        } else {
            // The id is narrowed to qint32 for the shared CHOIXID.
            common::CHOIXID = qint32(id);
        }
    }
    co_return r;
}

namespace {

// The pickers started by name take the request from GLOBALREQUEST.
const common::ProcedureRegistrar parNomPere("Select_Pere", [](rt::Context &ctx) -> rt::Task<> {
    // Started by name: an empty filter, the request from GLOBALREQUEST and the quick add shown.
    // The response is not used here.
    co_await Select_Pere(ctx, {}, {ctx.GLOBALREQUEST, true});
});
const common::ProcedureRegistrar parNomMere("Select_Mere", [](rt::Context &ctx) -> rt::Task<> {
    co_await Select_Mere(ctx, {}, {ctx.GLOBALREQUEST, true});
});
const common::ProcedureRegistrar parNomReproducteur("Select_Reproducteur", [](rt::Context &ctx) -> rt::Task<> {
    // A null soins sends the chosen id to common::CHOIXID.
    co_await Select_Reproducteur(ctx, {}, nullptr, ctx.GLOBALREQUEST);
});

// --- The parent chooser of the pedigree simulation ------------------------------

class ChoixParents : public QWidget {
public:
    // Lays out three grid rows: the male row (button, id, name), the female row, and a row of
    // Simuler, RAZ and Fermer. Every widget is parented to this window. The click handlers spawn
    // coroutines on ctx_ instead of awaiting, so each slot returns at once.
    explicit ChoixParents(rt::Context &ctx) : ctx_(ctx)
    {
        setObjectName(QStringLiteral("Pedigree_Simulation_Choix_Parents"));
        setWindowTitle(QStringLiteral("Sélectionner les reproducteurs pour simuler un pédigrée"));
        auto *grid = new QGridLayout(this);
        auto bouton = [this](const char *nom, const char *texte, const char *conseil, const char *image) {
            auto *b = new QPushButton(QString::fromUtf8(texte), this);
            b->setObjectName(QString::fromUtf8(nom));
            b->setToolTip(QString::fromUtf8(conseil));
            // A null image gives a button with text only.
            if (image)
                b->setIcon(rt::icons::icon(QString::fromUtf8(image)));
            return b;
        };
        // Boxes as wide as what they show, empty or not: an id of six
        // digits, a name of about thirty characters.
        auto affichage = [this](const char *nom, const QString &exemple) {
            auto *l = new QLabel(this);
            l->setObjectName(QString::fromUtf8(nom));
            l->setFrameShape(QFrame::StyledPanel);
            rt::win::keepRoomFor(l, exemple);
            return l;
        };
        // The name box keeps room for 30 characters, the id box for six digits.
        const QString id = QStringLiteral("000000"), nom(30, u'x');
        choixMale_ = bouton("BUTTONCHOIXMALE", "Sélectionner un mâle ...", "Sélectionner le père.", nullptr);
        pereId_ = affichage("PEREID", id);
        nomPere_ = affichage("NOMCOMPLETPERE", nom);
        choixFemelle_ = bouton("BUTTONCHOIXFEMELLE", "Sélectionner une femelle ...", "Sélectionner la mère.", nullptr);
        mereId_ = affichage("MEREID", id);
        nomMere_ = affichage("NOMCOMPLETMERE", nom);
        simuler_ = bouton("OK", "Simuler", "Lancer le calcul et l'affichage du pédigére.", "chart_organisationR.jpg");
        raz_ = bouton("BUTTONRAZ", "RAZ", "Remise à zéro de la sélection des parents.", "draw-eraser.ico");
        fermer_ = bouton("FERMER", "Fermer", "Femer la fenêtre.", "close-icon_32.jpg");
        grid->addWidget(choixMale_, 0, 0);
        grid->addWidget(pereId_, 0, 1);
        grid->addWidget(nomPere_, 0, 2);
        grid->addWidget(choixFemelle_, 1, 0);
        grid->addWidget(mereId_, 1, 1);
        grid->addWidget(nomMere_, 1, 2);
        auto *boutons = new QHBoxLayout;
        for (QPushButton *b : {simuler_, raz_, fermer_})
            boutons->addWidget(b);
        grid->addLayout(boutons, 2, 0, 1, 3);
        // Only the name column takes spare width when the window grows.
        grid->setColumnStretch(2, 1);
        connect(choixMale_, &QPushButton::clicked, this, [this] { ctx_.spawn(choisir(true)); });
        connect(choixFemelle_, &QPushButton::clicked, this, [this] { ctx_.spawn(choisir(false)); });
        connect(simuler_, &QPushButton::clicked, this, [this] { ctx_.spawn(simuler()); });
        // RAZ zeroes both ids and clears the shared names. rafraichir then blanks every box and
        // disables "Simuler".
        connect(raz_, &QPushButton::clicked, this, [this] {
            pere_ = mere_ = 0;
            common::NOMCOMPLETPERE.clear();
            common::NOMCOMPLETMERE.clear();
            rafraichir();
        });
        connect(fermer_, &QPushButton::clicked, this, &QWidget::close);
        rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
        // At start both ids are 0, so the boxes are empty and "Simuler" is disabled.
        rafraichir();
    }

private:
    // Runs the sire or dam picker with a SEXE condition and reads the answer from that picker's
    // alias buffer. A completed pick stores the full name and the id. Any other response stores an
    // empty name and 0, which also drops an earlier choice.
    rt::Task<> choisir(bool male)
    {
        const auto &alias = male ? common::REPROD_ALIAS_PERE() : common::REPROD_ALIAS_MERE();
        const Cond sexe = Cond::equal(field(alias, "SEXE"), male ? "M" : "F");
        // Default options: a Select request with the quick add offered.
        const int r = male ? co_await Select_Pere(ctx_, sexe) : co_await Select_Mere(ctx_, sexe);
        const rt::db::Table &t = ctx_.local<rt::db::TableSet>()[alias];
        // Cancelling the picker clears an earlier choice.
        const bool choisi = r == rt::response::Completed;
        const QString nom = choisi ? common::NOMCOMPLET(t.text("NOM"), t.text("AFFIXE"), t.text("AFFIXEPLACE"), 60)
                                   : QString();
        // The id is narrowed to qint32. Zero is reserved for "no choice".
        const qint32 id = choisi ? qint32(t.integer("ID")) : 0;
        (male ? common::NOMCOMPLETPERE : common::NOMCOMPLETMERE) = nom;
        (male ? pere_ : mere_) = id;
        rafraichir();
    }

    // Passes both ids as they stand. Only the enabled state of "Simuler" requires both to be
    // non-zero.
    rt::Task<> simuler() { co_await Pedigree_Simulation(ctx_, pere_, mere_); }

    void rafraichir()
    {
        // 0 shows as an empty box; 1234 shows as "001234".
        auto id = [](qint32 v) { return v ? QStringLiteral("%1").arg(v, 6, 10, QChar(u'0')) : QString(); };
        pereId_->setText(id(pere_));
        mereId_->setText(id(mere_));
        // A name is shown, trimmed, only while the matching id is set.
        nomPere_->setText(pere_ ? common::NOMCOMPLETPERE.trimmed() : QString());
        nomMere_->setText(mere_ ? common::NOMCOMPLETMERE.trimmed() : QString());
        simuler_->setEnabled(pere_ != 0 && mere_ != 0);
    }

    rt::Context &ctx_;
    QPushButton *choixMale_, *choixFemelle_, *simuler_, *raz_, *fermer_;
    QLabel *pereId_, *mereId_, *nomPere_, *nomMere_;
    // 0 means no animal chosen on that side.
    qint32 pere_ = 0, mere_ = 0;
};

} // namespace

// Resets both globals and opens the two alias buffers through the form services while the window
// runs. Whatever happens in the window, it answers Cancelled.
rt::Task<> Pedigree_Simulation_Choix_Parents(rt::Context &ctx)
{
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    {
        rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
        // Both alias buffers go to TablesInUse with a callback that opens each one through
        // common::form::services(). The inner block ends its life before the response is set.
        rt::db::TablesInUse inUse({&tables[common::REPROD_ALIAS_MERE()], &tables[common::REPROD_ALIAS_PERE()]},
                                  [&ctx](rt::db::Table &t) { common::form::services().openTable(ctx, t); });
        ChoixParents fenetre(ctx);
        const QString section = QStringLiteral("Pedigree_Simulation_Choix_Parents");
        // The saved placement is restored before the window runs, and saved again only after
        // ctx.run returns.
        common::INIRESTOREWINDOW(section, common::kKennelIni, &fenetre);
        co_await ctx.run(fenetre);
        common::INISAVEWINDOW(section, common::kKennelIni, &fenetre);
    }
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
}
ZK_PROCEDURE(Pedigree_Simulation_Choix_Parents);

} // namespace kennel
