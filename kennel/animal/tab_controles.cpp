// Tab 2 "Contrôles / Description": measurements, the hip, elbow, eye and
// DNA examinations, the ten free fields (6 to 10 as drop lists) with their
// captions from the settings record, the comments.
#include "kennel/animal/code_fields.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/animal/tabs.h"
#include "runtime/form/field_width.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kennel {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

void construireOngletControles(FicheReproducteur &form, QWidget *page)
{
    using rt::form::Typing;
    // From content: the measurements on one row, the examinations one a
    // row (date, calendar, result), the free fields in two columns (1 to 5,
    // then the lists 6 to 10), the comments taking what is left.
    auto *grid = new QGridLayout(page);
    int row = 0;
    auto label = [&](const QString &text) { return new QLabel(text, page); };
    auto edit = [&](const char *field, Typing typing, int cap) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(field));
        form.bindText(e, QString::fromLatin1(field), typing);
        rt::form::fitWidthToLength(e, 0, cap);
        return e;
    };
    auto number = [&](const char *field) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(field));
        form.bindNumber(e, QString::fromLatin1(field));
        return e;
    };

    // The weight, the size and the examinations' dates put Caps Lock on and
    // only the free fields release it: the chest girth and the results
    // between them are typed as under Caps Lock (capitals, the French top
    // row's digits).
    {
        auto *mesures = new QHBoxLayout;
        QWidget *poids = number("POIDS");
        QWidget *taille = number("TAILLE");
        QWidget *poitrine = edit("TOURPOITRINE", Typing::Code, 10);
        grid->addWidget(label(u("Poids :")), row, 0);
        mesures->addWidget(poids);
        mesures->addWidget(label(u("Taille :")));
        mesures->addWidget(taille);
        mesures->addWidget(label(u("Tour de poitrine :")));
        mesures->addWidget(poitrine);
        mesures->addStretch();
        grid->addLayout(mesures, row++, 1, 1, 4);
    }

    // Examinations: date with its calendar, result.
    const std::tuple<const char *, const char *, const char *, const char *> exams[] = {
        {"Dysplasie hanches :", "HANCHESDATE", "DATEHANCHEBUTTON", "HANCHESRESULT"},
        {"Dysplasie coudes :", "COUDESDATE", "DATECOUDESBUTTON", "COUDESRESULT"},
        {"Examen oculaire :", "OCCULAIRESDATE", "DATEOCULAIRESBUTTON", "OCCULAIRERESULT"},
        {"ADN :", "ADNDATE", "DATEADNBUTTON", "ADNRESULTPERE"},
    };
    for (const auto &[caption, dateField, buttonName, result] : exams) {
        grid->addWidget(label(u(caption)), row, 0);
        auto *d = new QLineEdit(page);
        d->setObjectName(QString::fromLatin1(dateField));
        auto *b = new QPushButton(QStringLiteral("..."), page);
        b->setObjectName(QString::fromLatin1(buttonName));
        form.bindDate(d, QString::fromLatin1(dateField), b);
        auto *h = new QHBoxLayout;
        h->addWidget(d);
        h->addWidget(b);
        h->addWidget(edit(result, Typing::Result, 20), 1);
        grid->addLayout(h, row++, 1, 1, 3);
    }
    auto *adn = new QPushButton(QStringLiteral("?"), page);
    adn->setObjectName(QStringLiteral("BUTTONEXPLICATIONCRITERESADN"));
    adn->setToolTip(u("Explication des critères ADN"));
    grid->addWidget(adn, row - 1, 4);
    QObject::connect(adn, &QPushButton::clicked, &form,
                     [&form] { form.context().spawn(form.callWindow(QStringLiteral("CriteresADN"))); });

    // Free fields: captions from the settings, 6 to 10 over their lists.
    const int premier = row;
    for (int i = 1; i <= 10; ++i) {
        const QString field = QStringLiteral("CHAMPLIBRE%1").arg(i);
        const int r = premier + (i - 1) % 5;
        const int column = i <= 5 ? 0 : 2;
        auto *prompt = new QLabel(page);
        prompt->setObjectName(field + QStringLiteral(":PROMPT"));
        grid->addWidget(prompt, r, column);
        if (i <= 5) {
            auto *e = new QLineEdit(page);
            e->setObjectName(field);
            form.bindText(e, field);
            rt::form::fitWidthToLength(e, 0, 20);
            grid->addWidget(e, r, column + 1);
        } else {
            auto *combo = new QComboBox(page);
            combo->setObjectName(field);
            for (const ChampCode &c : champsCode())
                if (QString::fromLatin1(c.champ) == field)
                    form.bindCode(combo, field, codeTable(c));
            rt::form::fitWidthToLength(combo, 0, 20);
            grid->addWidget(combo, r, column + 1, 1, 2);
        }
    }
    row = premier + 5;
    grid->addWidget(label(u("Commentaires :")), row, 0, Qt::AlignTop);
    auto *comments = new QPlainTextEdit(page);
    comments->setObjectName(QStringLiteral("COMMENTAIRES"));
    comments->setTabChangesFocus(true);
    form.bindMemo(comments, QStringLiteral("COMMENTAIRES"));
    grid->addWidget(comments, row, 1, 1, 4);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void rafraichirOngletControles(FicheReproducteur &form)
{
    const QStringList &captions = form.libellesChampsLibres();
    for (int i = 1; i <= 10; ++i) {
        if (auto *l = form.findChild<QLabel *>(QStringLiteral("CHAMPLIBRE%1:PROMPT").arg(i)))
            l->setText(captions.value(i - 1));
        // A refusal names the field by its caption as the prompt shows it;
        // a field the settings leave without one is no "Champlibre1".
        if (rt::form::Binding *b = form.bindingOf(form.findChild<QWidget *>(QStringLiteral("CHAMPLIBRE%1").arg(i))))
            b->named(captions.value(i - 1).trimmed().isEmpty() ? QStringLiteral("Champ libre %1").arg(i) : QString());
    }
}

} // namespace kennel
