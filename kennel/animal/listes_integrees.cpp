/*
 * Builds the embedded lists of the breeding-animal form's tabs: trials, shows, owners, feeding and
 * care. ListeAnimal ties the EmbeddedList to its own table in the context's table set and opens
 * that table together with any joined ones. Each derived constructor fills an EmbeddedDesc and
 * hands it to setDesc: the key on the animal, the locator field, columns made by texte, date,
 * nombre and coche, and the detail form to call. The feeding and care lists keep only origin "R"
 * rows, set the globals their forms read before an insert, and fill a side group from the buffer
 * whenever browser().onChanged fires. The care list also opens the prescription and prints the
 * animal's care register.
 */
#include "kennel/animal/listes_integrees.h"

#include "common/form/form_services.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "common/url_handler.h"
#include "common/zoom_window.h"
#include "kennel/animal/impression_soins.h"
#include "kennel/animal/refresh_rules.h"
#include "runtime/date.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

namespace kennel::animal {

using rt::db::Record;
using rt::db::Table;
using namespace rt::list;

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

// Row records are indexed by view table: 0 is the list's own table and 1 the joined one, as the
// texte calls on CLS and TAL pass it.
const Record &rec(const Row &r, int table) { return r.records[size_t(table)]; }

// A column of text (cut to `width` characters) of the view's table `table`,
// sized for `sample`.
ListColumn texte(const QString &caption, const rt::db::TableDecl &decl, const char *name, int table, int width,
                 const QString &sample, const char *sortLabel, Qt::Alignment align = kLeft)
{
    const QString f = QString::fromLatin1(name);
    return {caption,
            [f, table, width](const Row &r, int role) -> QVariant {
                // Only the display role answers. Trailing spaces are trimmed before the cut, e.g.
                // width 3 on "10e   " gives "10e".
                if (role != Qt::DisplayRole)
                    return {};
                return rt::db::trimRight(rec(r, table).text(f)).left(width);
            },
            sample, QString::fromLatin1(sortLabel), field(decl, f, table), align};
}

// A date column through its picture ("@d14b" month and year, "@d6" ...),
// sized for the widest month.
ListColumn date(const QString &caption, const rt::db::TableDecl &decl, const char *name, const char *picture,
                const char *sortLabel, Qt::Alignment align = kLeft)
{
    const QString f = QString::fromLatin1(name);
    const rt::picture::Picture p = rt::picture::Picture::parse(QString::fromLatin1(picture));
    return {caption,
            [f, p](const Row &r, int role) -> QVariant {
                if (role != Qt::DisplayRole)
                    return {};
                // Dates are always read from the list's own table (index 0) as day numbers
                // formatted by the picture.
                return rt::picture::formatDate(std::int32_t(rec(r, 0).integer(f)), p);
            },
            rt::picture::formatDate(rt::date::fromYmd(2000, 9, 28), p), QString::fromLatin1(sortLabel),
            field(decl, f), align};
}

// A whole number through its picture, sized for its width of digits;
// `fromText`: a text field read as a number.
ListColumn nombre(const QString &caption, const rt::db::TableDecl &decl, const char *name, const char *picture,
                  const char *sortLabel, Qt::Alignment align, bool fromText = false)
{
    const QString f = QString::fromLatin1(name);
    const rt::picture::Picture p = rt::picture::Picture::parse(QString::fromLatin1(picture));
    return {caption,
            [f, p, fromText](const Row &r, int role) -> QVariant {
                if (role != Qt::DisplayRole)
                    return {};
                // With fromText the text is trimmed and read as a number; text that is not a
                // number reads as 0. Example: " 12 " becomes 12.
                const qint64 v = fromText ? rec(r, 0).text(f).trimmed().toLongLong() : rec(r, 0).integer(f);
                return rt::picture::formatNumber(v, p).trimmed();
            },
            QString(std::max(1, p.width), u'0'), QString::fromLatin1(sortLabel), field(decl, f), align};
}

// A judge's name as the trial and show lists show it.
QString juge() { return QStringLiteral("M. Jean Dupont-Martin"); }

// The tick of the best title or the current owner: a flag that reads as 1.
ListColumn coche(const rt::db::TableDecl &decl, const char *name, const char *sortLabel)
{
    const QString f = QString::fromLatin1(name);
    return {QString(),
            [f](const Row &r, int role) -> QVariant {
                // The icon appears only when the trimmed flag reads as 1. Blank, "0" or other text
                // shows nothing.
                if (role == Qt::DecorationRole && rec(r, 0).text(f).trimmed().toInt() == 1)
                    return rt::icons::icon(QStringLiteral("~Mark.ico"));
                return {};
            },
            QString(), QString::fromLatin1(sortLabel), field(decl, f), kLeft, true};
}

rt::form::FormCall formulaire(const char *name)
{
    const QString procedure = QString::fromLatin1(name);
    // The procedure is looked up by name through callProcedure each time the call runs.
    return [procedure](rt::Context &c) { return common::callProcedure(c, procedure); };
}

QLabel *valeur(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(120);
    return l;
}

QPlainTextEdit *memo(QWidget *parent)
{
    auto *m = new QPlainTextEdit(parent);
    m->setReadOnly(true);
    m->setMaximumHeight(90);
    return m;
}

} // namespace

// --- Common part -------------------------------------------------------------------

ListeAnimal::ListeAnimal(rt::Context &ctx, const rt::db::TableDecl &table,
                         std::vector<const rt::db::TableDecl *> others, QWidget *parent)
    : EmbeddedList(ctx, common::form::services(), ctx.local<rt::db::TableSet>()[table], parent)
{
    // The list's own table goes first, ahead of any joined tables, and all are passed to
    // OpenTables together.
    others.insert(others.begin(), &table);
    // `open_` owns the OpenTables object for as long as the list lives.
    open_ = std::make_unique<common::OpenTables>(ctx.local<rt::db::TableSet>(), others, 1);
}

// Defaulted here, where checkopen.h is included, so the unique_ptr can destroy its OpenTables.
ListeAnimal::~ListeAnimal() = default;

Table &ListeAnimal::tableOf(const rt::db::TableDecl &decl) const
{
    return context().local<rt::db::TableSet>()[decl];
}

// --- Trials, shows, owners ---------------------------------------------------------

ListeTravail::ListeTravail(rt::Context &ctx, QWidget *parent)
    : ListeAnimal(ctx, common::TRAVAILCONCOURS(), {}, parent)
{
    const auto &d = common::TRAVAILCONCOURS();
    EmbeddedDesc s;
    s.tableName = QStringLiteral("TravailConcours");
    // Rows are read through the IDCHIEN key, with IDCHIEN as the locator.
    s.key = d.keyIndex(QStringLiteral("KEY_IDCHIEN"));
    s.locator = field(d, QStringLiteral("IDCHIEN"));
    s.columns = {coche(d, "BESTTITRE", "TCN:BestTitre"),
                 date(QStringLiteral("Date"), d, "DATE", "@d14b", "TCN:Date"),
                 texte(QStringLiteral("Lieu"), d, "LIEU", 0, 50, QStringLiteral("Fontainebleau"), "TCN:Lieu"),
                 texte(QStringLiteral("Type"), d, "TYPE", 0, 20, QStringLiteral("Pistage FCI"), "TCN:Type"),
                 texte(QStringLiteral("Catégorie"), d, "CATEGORIE", 0, 20, QStringLiteral("Échelon 3"), "TCN:Categorie"),
                 nombre(QStringLiteral("Place"), d, "CLASSEMENT", "@n3b", "TCN:Classement", kLeft, true),
                 texte(QStringLiteral("Juge"), d, "JUGE", 0, 30, juge(), "TCN:Juge")};
    s.form = formulaire("MAJ_Travail2");
    setDesc(std::move(s));
}

ListeExpositions::ListeExpositions(rt::Context &ctx, QWidget *parent)
    : ListeAnimal(ctx, common::EXPOSITIONS(), {&common::EXPOS_CLASSES()}, parent)
{
    const auto &d = common::EXPOSITIONS();
    const auto &cls = common::EXPOS_CLASSES();
    // Each show row's CLASSE is matched to a class row's LIBELLE, and the class columns read view
    // table 1.
    join(tableOf(cls), QStringLiteral("CLASSE"), QStringLiteral("LIBELLE"));
    EmbeddedDesc s;
    s.tableName = QStringLiteral("Expositions");
    s.key = d.keyIndex(QStringLiteral("KEY_IDCHIEN"));
    s.locator = field(d, QStringLiteral("IDCHIEN"));
    s.columns = {coche(d, "BESTTITRE", "EXP:BestTitre"),
                 date(QStringLiteral("Date"), d, "DATE", "@d14b", "EXP:Date"),
                 texte(QStringLiteral("Lieu"), d, "LIEU", 0, 60, QStringLiteral("Paris Villepinte"), "EXP:Lieu"),
                 texte(QStringLiteral("Classe"), cls, "ABV", 1, 5, QStringLiteral("INTER"), "CLS:ABV"),
                 texte(QStringLiteral("Classement"), d, "CLASSEMENT", 0, 3, QStringLiteral("10e"), "EXP:Classement"),
                 texte(QStringLiteral("Qualificatif"), d, "QUALIFICATIF", 0, 20, QStringLiteral("Très Prometteur"),
                        "EXP:Qualificatif"),
                 texte(QStringLiteral("Juge"), d, "JUGE", 0, 30, juge(), "EXP:Juge")};
    s.form = formulaire("MAJ_Expos2");
    setDesc(std::move(s));
}

ListeProprietaires::ListeProprietaires(rt::Context &ctx, QWidget *parent)
    : ListeAnimal(ctx, common::REPROD_PROP_ALIAS(), {&common::TIERS_ALIAS()}, parent)
{
    const auto &d = common::REPROD_PROP_ALIAS();
    const auto &tal = common::TIERS_ALIAS();
    // Each owner link's TIERSID is matched to a tiers ID. Every column but the tick reads view
    // table 1.
    join(tableOf(tal), QStringLiteral("TIERSID"), QStringLiteral("ID"));
    EmbeddedDesc s;
    s.tableName = QStringLiteral("Reprod_Prop_Alias");
    s.key = d.keyIndex(QStringLiteral("KEY_REPRODUCTEURID"));
    s.locator = field(d, QStringLiteral("IDCHIEN"));
    s.columns = {coche(d, "ACTUEL", "RTA:Actuel"),
                 texte(QString(), tal, "CIVILITE", 1, 10, QStringLiteral("Monsieur"), "TAL:Civilite"),
                 texte(QStringLiteral("Nom"), tal, "NOM", 1, 20, QStringLiteral("Delacroix-Martin"), "TAL:Nom"),
                 texte(QStringLiteral("Prénom"), tal, "PRENOM", 1, 20, QStringLiteral("Jean-Baptiste"), "TAL:Prenom"),
                 texte(QStringLiteral("Affixe"), tal, "AFFIXE", 1, 50, QStringLiteral("des Terres de Valombre"), "TAL:Affixe")};
    s.form = formulaire("MAJ_Reprod_Tiers_2");
    setDesc(std::move(s));
}

// --- Feeding -------------------------------------------------------------------------

namespace {

// The rows of the breeding animal, not those of a puppy under the same number.
Cond origineReproducteur(const rt::db::TableDecl &d)
{
    // An exact-case match on "R".
    return Cond::equal(field(d, QStringLiteral("FICHIERORIGINE")), "R", Case::Exact);
}

// Before an insert the feeding and care forms take the animal from these.
std::function<void()> animalPourLeFormulaire(ListeAnimal *liste)
{
    return [liste] {
        // The globals are set just before the insert form opens. With no range the id is 0.
        common::FICHIERORIGINE = QStringLiteral("R");
        common::IDCHIEN2 = qint32(liste->range().value_or(0));
    };
}

} // namespace

ListeAlimentation::ListeAlimentation(rt::Context &ctx, QWidget *parent)
    : ListeAnimal(ctx, common::ALIMENTATION(), {}, parent)
{
    const auto &d = common::ALIMENTATION();
    EmbeddedDesc s;
    s.tableName = QStringLiteral("Alimentation");
    s.key = d.keyIndex(QStringLiteral("KEY_IDCHIEN"));
    s.filter = origineReproducteur(d);
    s.locator = field(d, QStringLiteral("FICHIERORIGINE"));
    s.columns = {date(QStringLiteral("Mis en place le"), d, "DATEMISEENSERVICE", "@d6b", "ALI:DateMiseEnService",
                      kCentre),
                 texte(QStringLiteral("Type"), d, "TYPEALIMENTATION", 0, 30, QStringLiteral("Croquettes"), "ALI:TypeAlimentation"),
                 texte(QStringLiteral("Marque"), d, "MARQUEALIMENT", 0, 30, QStringLiteral("Royal Canin"), "ALI:MarqueAliment"),
                 texte(QStringLiteral("Gamme"), d, "GAMMEALIMENT", 0, 30, QStringLiteral("Maxi Adult 5+"), "ALI:GammeAliment"),
                 nombre(QStringLiteral("Préconisée"), d, "RATIONPRECONISEE", "@n_6", "ALI:RationPreconisee",
                        kRight),
                 nombre(QStringLiteral("Distribuée"), d, "RATIONDISTRIBUEE", "@n_6", "ALI:RationDistribuee",
                        kRight)};
    s.form = formulaire("MAJ_Alimentation");
    s.beforeInsert = animalPourLeFormulaire(this);
    setDesc(std::move(s));

    // The two header bands over the columns.
    auto *bandes = new QWidget(this);
    auto *rangee = new QHBoxLayout(bandes);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(0);
    // Each band as wide as the columns under it: the date, then the three
    // food columns, then the two rations.
    const ListWidget *l = list();
    // Sums the widths of columns from `from` to `to`, both included.
    auto largeur = [l](int from, int to) {
        int w = 0;
        for (int i = from; i <= to; ++i)
            w += l->columnWidth(i);
        return w;
    };
    auto bande = [&](const QString &titre, int largeur) {
        auto *b = new QLabel(titre, bandes);
        b->setAlignment(Qt::AlignCenter);
        b->setFrameShape(QFrame::Panel);
        b->setFixedWidth(largeur);
        rangee->addWidget(b);
    };
    // The leading spacer is the view's frame plus the date column, so the first band starts over
    // column 1.
    rangee->addSpacing(l->view()->frameWidth() + largeur(0, 0));
    // "Aliment" spans columns 1 to 3 and "Ration" spans 4 and 5, matching the column order set
    // above.
    bande(QStringLiteral("Aliment"), largeur(1, 3));
    bande(QStringLiteral("Ration"), largeur(4, 5));
    rangee->addStretch();
    // The bands are measured after setDesc, which installs the columns whose widths are summed.
    addAbove(bandes);

    auto *groupe = new QGroupBox(this);
    groupe->setObjectName(QStringLiteral("GROUPALIMENT"));
    auto *form = new QFormLayout(groupe);
    auto ajoute = [&](const char *prompt, const char *name, const QString &unite = {}) {
        QLabel *v = valeur(groupe);
        // Keyed by field name, so showDetails and detail() find the labels.
        details_[QString::fromLatin1(name)] = v;
        if (unite.isEmpty()) {
            form->addRow(QString::fromUtf8(prompt), v);
            return;
        }
        auto *ligne = new QHBoxLayout;
        ligne->addWidget(v);
        ligne->addWidget(new QLabel(unite, groupe));
        form->addRow(QString::fromUtf8(prompt), ligne);
    };
    ajoute("Type alimentation :", "TYPEALIMENTATION");
    ajoute("Marque aliment :", "MARQUEALIMENT");
    ajoute("Gamme aliment  :", "GAMMEALIMENT");
    ajoute("Ration préconisée :", "RATIONPRECONISEE", QStringLiteral("grammes"));
    ajoute("Ration distribuée :", "RATIONDISTRIBUEE", QStringLiteral("grammes"));
    observations_ = memo(groupe);
    form->addRow(QStringLiteral("Observations :"), observations_);
    side()->addWidget(groupe);
    side()->addStretch();

    // The details follow the buffer: every read and every selection.
    browser().onChanged = [this] { showDetails(); };
    showDetails();
}

QLabel *ListeAlimentation::detail(const QString &f) const
{
    auto it = details_.find(f);
    // Returns nullptr for a name never added.
    return it == details_.end() ? nullptr : it->second;
}

void ListeAlimentation::showDetails()
{
    const Record &r = browser().table().record();
    // All five names were added in the constructor, so these lookups find existing labels.
    for (const char *f : {"TYPEALIMENTATION", "MARQUEALIMENT", "GAMMEALIMENT"})
        details_[QString::fromLatin1(f)]->setText(rt::db::trimRight(r.text(QString::fromLatin1(f))));
    for (const char *f : {"RATIONPRECONISEE", "RATIONDISTRIBUEE"})
        details_[QString::fromLatin1(f)]->setText(
            rt::picture::formatNumber(r.integer(QString::fromLatin1(f)), u"@n06b"));
    observations_->setPlainText(r.memo(QStringLiteral("OBSERVATIONS")));
}

// --- Care ------------------------------------------------------------------------------

namespace {

// What the prescription's picture shows for a PDF.

} // namespace

ListeSoins::ListeSoins(rt::Context &ctx, QWidget *parent) : ListeAnimal(ctx, common::SOINS(), {}, parent)
{
    const auto &d = common::SOINS();
    EmbeddedDesc s;
    s.tableName = QStringLiteral("Soins");
    s.key = d.keyIndex(QStringLiteral("KEY_IDCHIEN"));
    s.filter = origineReproducteur(d);
    s.locator = field(d, QStringLiteral("FICHIERORIGINE"));
    s.columns = {date(QStringLiteral("Date"), d, "DATESOIN", "@d6", "SOI:DateSoin", kRight),
                 texte(QStringLiteral("Pathologie"), d, "PATHOLOGIE", 0, 30, QStringLiteral("Gastro-entérite"), "SOI:Pathologie"),
                 texte(QStringLiteral("Type soin"), d, "TYPESOIN", 0, 30, QStringLiteral("Vaccination"), "SOI:TypeSoin"),
                 texte(QStringLiteral("Soignant"), d, "SOIGNANT", 0, 30, QStringLiteral("Dr Delacroix"), "SOI:Soignant")};
    s.form = formulaire("MAJ_Soins2");
    s.beforeInsert = animalPourLeFormulaire(this);
    setDesc(std::move(s));

    auto *groupe = new QGroupBox(this);
    groupe->setObjectName(QStringLiteral("GROUPSOINS"));
    auto *form = new QFormLayout(groupe);
    typeVaccins_ = valeur(groupe);
    form->addRow(QStringLiteral("Si vaccination, type de vaccin :"), typeVaccins_);
    duree_ = valeur(groupe);
    auto *pendant = new QHBoxLayout;
    pendant->addWidget(duree_);
    pendant->addWidget(new QLabel(QStringLiteral("jour(s)"), groupe));
    form->addRow(QStringLiteral("Pendant :"), pendant);
    commentaires_ = memo(groupe);
    form->addRow(QStringLiteral("Commentaires :"), commentaires_);
    ordonnancePrompt_ = new QLabel(QStringLiteral("Ordonnance :"), groupe);
    ordonnanceArea_ = new QPushButton(groupe);
    ordonnanceArea_->setObjectName(QStringLiteral("REGIONORDONNANCE"));
    ordonnanceArea_->setFlat(true);
    ordonnanceArea_->setFixedSize(120, 90);
    ordonnanceArea_->setCursor(Qt::PointingHandCursor);
    ordonnanceImage_ = new QLabel(ordonnanceArea_);
    ordonnanceImage_->setScaledContents(true);
    ordonnanceImage_->setGeometry(0, 0, 120, 90);
    ordonnanceImage_->setAttribute(Qt::WA_TransparentForMouseEvents);
    form->addRow(ordonnancePrompt_, ordonnanceArea_);
    side()->addWidget(groupe);
    print_ = new QPushButton(QStringLiteral("Impression relevé"), this);
    print_->setObjectName(QStringLiteral("BUTTON45"));
    print_->setIcon(rt::icons::icon(QStringLiteral("printer.ico")));
    print_->setToolTip(QStringLiteral("Imprime un relevé des soins de l'année."));
    side()->addWidget(print_);
    side()->addStretch();

    browser().onChanged = [this] { showDetails(); };
    connect(ordonnanceArea_, &QPushButton::clicked, this, &ListeSoins::openOrdonnance);
    // imprimer is spawned on the context, so the click returns before printing ends.
    connect(print_, &QPushButton::clicked, this, [this] { context().spawn(imprimer()); });
    showDetails();
}

void ListeSoins::showDetails()
{
    const Record &r = browser().table().record();
    typeVaccins_->setText(rt::db::trimRight(r.text(QStringLiteral("TYPEVACCINS"))));
    duree_->setText(rt::picture::formatNumber(r.integer(QStringLiteral("DUREETRAITEMENT")), u"@n3b").trimmed());
    commentaires_->setPlainText(r.memo(QStringLiteral("COMMENTAIRES")));
    // Trailing spaces are trimmed from the stored name before the thumbnail is chosen.
    const QString nom = rt::db::trimRight(r.text(QStringLiteral("ORDONNANCE")));
    const Vignette v = vignetteOrdonnance(nom);
    ordonnancePrompt_->setVisible(v.visible);
    ordonnanceArea_->setVisible(v.visible);
    ordonnanceImage_->setVisible(v.visible);
    ordonnanceShown_ = v.image;
    // An image is set only when the thumbnail is visible and is either the PDF image or a plain
    // file name; otherwise the pixmap is cleared.
    ordonnanceImage_->setPixmap(v.visible && (v.image == soins::kImagePdf || rt::paths::isPlainFileName(nom))
                                    ? soins::imageVignette(v.image, 90)
                                    : QPixmap());
}

void ListeSoins::openOrdonnance()
{
    // syncRecord first brings the selected row into the buffer, so ORDONNANCE is that row's value.
    syncRecord();
    soins::ouvrirOrdonnance(this, browser().table().text(QStringLiteral("ORDONNANCE")));
}

rt::Task<> ListeSoins::imprimer()
{
    syncRecord();
    // The list may be destroyed while the report runs, so refresh only happens if it still exists.
    QPointer<ListeSoins> self(this);
    // The animal's id is the list's range, or 0 when the list has none.
    const qint32 id = qint32(range().value_or(0));
    co_await IMPRESSION_SOINS_REPRODUCTEURS(context(), id);
    if (self)
        self->refresh(false);
}

} // namespace kennel::animal
