/*
 * Prints the booklet's pedigree page, built from the ordinary pedigree print. pedigreeLivret
 * computes the puppy's tree and replaces its lines with the booklet's. layoutPedigreeLivret takes
 * layoutPedigree, tags each printed item with an XML element name and sorts the items into the
 * order of etiquettesXmlLivret. Impression_Pedigree_Livret computes the tree through tables it
 * opens for itself, then prepares the output. It composes the page from a reader that yields one
 * record, with the tree's values common to it.
 */
#include "kennel/pedigree/pedigree_livret.h"

#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "kennel/pedigree/geometrie.h"
#include "kennel/pedigree/pedigree_fenetres.h"

#include <algorithm>

namespace kennel {

using namespace rt::report;
using pedigree::kCases;

namespace {

const QString kNom = QStringLiteral("Impression_Pedigree_Livret");
// Builds QStrings from UTF-8 literals, so that captions with accents compare equal to the texts
// layoutPedigree gave its items.
QString u(const char *s) { return QString::fromUtf8(s); }


} // namespace

const QStringList &etiquettesXmlLivret()
{
    // Built once, on the first call. The order is: the header items, the rate caption and value,
    // the subject's body name and three lines, then slots 2 to 15 each with the lines
    // lignesImprimees prints, then slot 16, the "%" sign and slots 17 to 31 by name only.
    static const QStringList t = [] {
        QStringList l{QStringLiteral("ZMX:TITRE"), QStringLiteral("ZMX:ADRESSE1"), QStringLiteral("String46"),
                      QStringLiteral("Ascendant_Name_1"), QStringLiteral("ZMX:ADRESSE2"), QStringLiteral("ZMX:CP"),
                      QStringLiteral("ZMX:VILLE"), QStringLiteral("String66"), QStringLiteral("DateImpression"),
                      QStringLiteral("stringTC"), QStringLiteral("TauxCons"), QStringLiteral("Ascendant_Name_1:2")};
        for (int i = 1; i <= 3; ++i)
            l << QStringLiteral("Info_Ascendant_1_%1").arg(i);
        for (int s = 2; s <= 15; ++s) {
            l << QStringLiteral("Ascendant_Name_%1").arg(s);
            for (int i = 1; i <= pedigree::lignesImprimees(s); ++i)
                l << QStringLiteral("Info_Ascendant_%1_%2").arg(s).arg(i);
        }
        l << QStringLiteral("Ascendant_Name_16") << QStringLiteral("stringTC:2");
        for (int s = 17; s <= kCases; ++s)
            l << QStringLiteral("Ascendant_Name_%1").arg(s);
        return l;
    }();
    return t;
}

pedigree::Pedigree pedigreeLivret(qint32 idChiot, const pedigree::Source &source)
{
    // calculer fills the ids, names, found flags and lines; the booklet then rewrites the lines
    // below.
    pedigree::Pedigree p = pedigree::calculer({pedigree::Genre::Chiot, idChiot, 0, 0}, source);
    // The booklet's lines; a box whose id names no record stays empty.
    if (const std::optional<pedigree::FicheChiot> c = source.chiot(idChiot))
        p.lignes[1] = pedigree::lignesChiotLivret(*c);
    else
        p.noms[1].clear();
    // Unoccupied slots stay as calculer left them. An occupied slot whose id matched no record
    // loses both its name and its lines.
    for (int s = 2; s <= kCases; ++s) {
        if (!p.occupe(s))
            continue;
        if (!p.trouves[size_t(s)]) {
            p.noms[size_t(s)].clear();
            p.lignes[size_t(s)] = {};
            continue;
        }
        // If the animal cannot be read here, the box keeps the lines calculer built.
        if (const std::optional<pedigree::Fiche> f = source.animal(p.ids[size_t(s)]))
            p.lignes[size_t(s)] = pedigree::lignesAncetreLivret(*f, source.titres(f->id), source.libelle1);
    }
    return p;
}

Layout layoutPedigreeLivret()
{
    // Starts from the pedigree print's layout, so the geometry is the same; only the tags and the
    // item order change.
    Layout l = layoutPedigree();
    // The items named by what they print: a field by its value, a text by itself.
    QHash<QString, QString> entete{{QStringLiteral("ZMX:TITRE"), QStringLiteral("ZMX:TITRE")},
                                   {QStringLiteral("ZMX:ADRESSE1"), QStringLiteral("ZMX:ADRESSE1")},
                                   {QStringLiteral("ZMX:ADRESSE2"), QStringLiteral("ZMX:ADRESSE2")},
                                   {QStringLiteral("ZMX:CP"), QStringLiteral("ZMX:CP")},
                                   {QStringLiteral("ZMX:VILLE"), QStringLiteral("ZMX:VILLE")},
                                   {u("Pédigrée de "), QStringLiteral("String46")},
                                   {QStringLiteral("NOM_1"), QStringLiteral("Ascendant_Name_1")},
                                   {QStringLiteral("Edité par ZEMB-Elevage le "), QStringLiteral("String66")},
                                   {kPrintDate, QStringLiteral("DateImpression")}};
    // Only header items whose text appears in the map are tagged; every other header item keeps no
    // tag.
    for (Item &i : l.pageHeader.items)
        if (const auto it = entete.constFind(i.text); it != entete.cend())
            i.tagged(*it);
    // NOM_1 and the rate line appear in both bands, so their body copies take tags ending in ":2"
    // and the element names stay distinct.
    QHash<QString, QString> corps{{u("Taux de consanguinité :"), QStringLiteral("stringTC")},
                                  {QStringLiteral("TAUXCONS"), QStringLiteral("TauxCons")},
                                  {QStringLiteral("%"), QStringLiteral("stringTC:2")},
                                  {QStringLiteral("NOM_1"), QStringLiteral("Ascendant_Name_1:2")}};
    for (int s = 2; s <= kCases; ++s)
        corps.insert(QStringLiteral("NOM_%1").arg(s), QStringLiteral("Ascendant_Name_%1").arg(s));
    for (int s = 1; s <= kCases; ++s)
        for (int i = 1; i <= 3; ++i)
            corps.insert(QStringLiteral("LIGNE_%1_%2").arg(s).arg(i), QStringLiteral("Info_Ascendant_%1_%2").arg(s).arg(i));
    for (Band &b : l.details)
        for (Item &i : b.items)
            if (i.kind != ItemKind::Box && i.kind != ItemKind::Line)
                if (const auto it = corps.constFind(i.text); it != corps.cend())
                    i.tagged(*it);
    // The XML output writes the items in their band's order: the named
    // items in the order of the table, the others (boxes, rules) first.
    const QStringList &ordre = etiquettesXmlLivret();
    // indexOf gives -1 for an untagged item or for a tag missing from the list, so those items
    // sort first. stable_sort keeps items with equal indices in their layout order.
    auto trier = [&ordre](std::vector<Item> &items) {
        std::stable_sort(items.begin(), items.end(), [&ordre](const Item &a, const Item &b) {
            return ordre.indexOf(a.xmlTag) < ordre.indexOf(b.xmlTag);
        });
    };
    trier(l.pageHeader.items);
    for (Band &b : l.details)
        trier(b.items);
    return l;
}

rt::Task<Result> Impression_Pedigree_Livret(rt::Context &ctx, qint32 idChiot, impression::Sortie sortie)
{
    // The tree first, through instances of its own.
    pedigree::Pedigree arbre;
    {
        // The set is local to this block, so its tables close before the output is prepared. The
        // source gets an empty caption for free field 1.
        rt::db::TableSet propres;
        for (const rt::db::TableDecl *d : {&common::CHIOTS(), &common::REPROD_ALIAS_PEDIGREE(),
                                           &common::EXPOSITIONS_ALIAS(), &common::TRAVAILCONCOURS()})
            common::CheckOpen(propres[*d], 1);
        arbre = pedigreeLivret(idChiot, pedigree::sourceTables(propres, QString()));
    }
    impression::Preparation prep(ctx, {&common::PROPRIETAIRES()});
    if (!prep.prete()) {
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return Result{};
    }
    Procedure p;
    p.layout = layoutPedigreeLivret();
    p.common = valeursPedigree(arbre);
    // Nothing drives the page: this reader gives Record on its first call and End on every later
    // call, so the body band prints once.
    auto lue = std::make_shared<bool>(false);
    p.read = [lue]() {
        if (*lue)
            return Read::End;
        *lue = true;
        return Read::Record;
    };
    p.step = [](Composer &c) { c.print(QStringLiteral("corps")); };
    PdfInfo pdf;
    pdf.title = QStringLiteral("ZEMB-Elevage");
    pdf.subject = QStringLiteral("Imprime_Pedigree_Livret");
    pdf.author = QStringLiteral("Imprime_Pedigree_Livret");
    pdf.creator = QStringLiteral("zembkennel");
    // The options start from the common settings for one expected record. They are then
    // overridden: five targets, the choice made in the preview, and the preview forced on whatever
    // the print preference says.
    Options o = impression::options(prep, kNom, 1, pdf);
    o.targets = {Target::Printer, Target::Xml, Target::Text, Target::Pdf, Target::Html};
    o.choice = TargetChoice::InPreview;
    o.skipPreview = false;
    o.alwaysPreview = true;
    co_return co_await impression::executer(ctx, prep, std::move(p), std::move(o), sortie);
}

} // namespace kennel
