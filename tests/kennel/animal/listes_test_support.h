#pragma once
// What the tests of the animal's lists share: a breeding folder with rows
// written through the tests' own table instances (`data`), a host window in a
// context of its own that holds the lists as the animal form does, and a
// small care form standing in for `MAJ_Soins2`.
#include "common/form/form_services.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "kennel/animal/listes_integrees.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"
#include "tests/support/procedure_substitute.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace listestest {

using rt::db::Table;

inline QString u(const char *s) { return QString::fromUtf8(s); }
inline std::int32_t jour(int y, int m, int d) { return rt::date::fromQDate(QDate(y, m, d)); }

// The care form of the tests: the pathology and the date, numbered by id,
// the animal of a new care from IDCHIEN2 and FICHIERORIGINE; "suivant" asks
// the list for the next record.
class FicheSoinEssai : public rt::form::UpdateForm {
public:
    explicit FicheSoinEssai(rt::Context &ctx) : UpdateForm(ctx, common::form::services(), options())
    {
        auto *pathologie = new QLineEdit(this);
        pathologie->setObjectName("pathologie");
        auto *ok = new QPushButton("OK", this);
        ok->setObjectName("ok");
        auto *annuler = new QPushButton("Annuler", this);
        annuler->setObjectName("annuler");
        auto *suivant = new QPushButton("Suivant", this);
        suivant->setObjectName("suivant");
        bindText(pathologie, "PATHOLOGIE");
        setOkButton(ok);
        setCancelButton(annuler);
        QObject::connect(suivant, &QPushButton::clicked, this, [this] { navigate(rt::vcr::Next); });
    }
    static rt::form::Options options()
    {
        rt::form::Options o;
        o.procedure = "MAJ_Soins2";
        o.iniFile = "./Fichiers/essai.ini";
        o.table = &common::SOINS();
        return o;
    }

protected:
    void prime(rt::db::Record &r) override
    {
        r.setInteger("IDCHIEN", common::IDCHIEN2);
        r.setText("FICHIERORIGINE", common::FICHIERORIGINE);
        r.setInteger("DATESOIN", jour(2024, 6, 1));
    }
};

// What the stand-in saw of each call.
struct Appel {
    int request;
    qint64 id;          // SOI:ID in the buffer when the form opened
    qint32 idChien2;    // the globals an insert hands over
    QString origine;
};
inline std::vector<Appel> appels;

inline rt::Task<> MAJ_Soins2_Essai(rt::Context &ctx)
{
    rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::SOINS()];
    appels.push_back({ctx.GLOBALREQUEST, t.integer("ID"), common::IDCHIEN2, common::FICHIERORIGINE});
    {
        FicheSoinEssai form(ctx);
        co_await form.exec();
    }
    common::IDCHIEN2 = 0;
    common::FICHIERORIGINE.clear();
}

// The host window: built by the test in its context, run until closed.
struct Hote {
    QPointer<QWidget> fenetre;
    rt::Context *ctx = nullptr;
};
using Construction = std::function<void(rt::Context &, QWidget &)>;

inline rt::Task<> hote(rt::Context &ctx, Hote *h, Construction construire)
{
    QWidget w;
    new QVBoxLayout(&w);
    w.resize(1100, 520);
    construire(ctx, w);
    h->fenetre = &w;
    h->ctx = &ctx;
    co_await ctx.run(w);
}

class ListesFixture : public testsupport::BreedingFolder {
protected:
    void SetUp() override
    {
        BreedingFolder::SetUp();
        rt::form::clearHistoryRecords();
        appels.clear();
        contexts = std::make_unique<rt::Contexts>();
    }
    void TearDown() override
    {
        if (h.fenetre)
            h.fenetre->close();
        formtest::settle();
        contexts.reset();
        for (const rt::db::TableDecl *d : common::declarationsElevage())
            if (Table *t = tables.find(d->label()))
                t->close();
        common::IDCHIEN2 = 0;
        common::FICHIERORIGINE.clear();
    }

    // Starts the host in a context of its own and waits for its window.
    void ouvrir(Construction construire)
    {
        contexts->start([this, construire](rt::Context &c) { return hote(c, &h, construire); },
                        QStringLiteral("hote"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return h.fenetre && h.fenetre->isVisible(); }));
        formtest::settle();
    }

    // The texts of column `col` of a list's page, in order.
    static QStringList colonne(rt::list::EmbeddedList &l, int col)
    {
        QStringList out;
        QAbstractItemModel *m = l.list()->view()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, col).data(Qt::DisplayRole).toString();
        return out;
    }
    static QString surligne(rt::list::EmbeddedList &l, int col)
    {
        const int r = l.browser().highlighted();
        return r < 0 ? QString() : l.list()->view()->model()->index(r, col).data().toString();
    }

    // The update form the list opened, once its window shows.
    template <class F>
    F *formulaire()
    {
        F *f = nullptr;
        testsupport::waitUntil([&] {
            f = h.ctx ? dynamic_cast<F *>(h.ctx->window()) : nullptr;
            return f && f->isVisible();
        });
        return f;
    }
    // Waits until the list has acted (its form closed and it read again).
    static bool fini(rt::list::EmbeddedList &l)
    {
        return testsupport::waitUntil([&] { return !l.acting(); }) && (formtest::settle(), true);
    }

    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    std::unique_ptr<rt::Contexts> contexts;
    Hote h;
    testsupport::MessageAnswers answers;
};

} // namespace listestest
