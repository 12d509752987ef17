// Tab 2 "Contrôles / Description": measurements, the hip, elbow, eye and
// DNA examinations, the ten free fields (6 to 10 as drop lists) with their
// captions from the settings record, the comments.
#include "kennel/animal/code_fields.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/animal/tabs.h"

#include <QComboBox>
#include <QGridLayout>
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
    auto *grid = new QGridLayout(page);
    int row = 0;
    auto label = [&](const QString &text, int col = 0) { grid->addWidget(new QLabel(text, page), row, col); };
    auto edit = [&](const char *field, Typing typing, int col) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(field));
        form.bindText(e, QString::fromLatin1(field), typing);
        grid->addWidget(e, row, col);
        return e;
    };
    auto number = [&](const char *field) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(field));
        form.bindNumber(e, QString::fromLatin1(field));
        grid->addWidget(e, row, 1);
    };

    label(u("Poids :"));
    number("POIDS");
    ++row;
    label(u("Taille :"));
    number("TAILLE");
    ++row;
    label(u("Tour de poitrine :"));
    edit("TOURPOITRINE", Typing::AsTyped, 1);
    ++row;

    // Examinations: date with its calendar, result.
    const std::tuple<const char *, const char *, const char *, const char *> exams[] = {
        {"Dysplasie hanches :", "HANCHESDATE", "DATEHANCHEBUTTON", "HANCHESRESULT"},
        {"Dysplasie coudes :", "COUDESDATE", "DATECOUDESBUTTON", "COUDESRESULT"},
        {"Examen oculaire :", "OCCULAIRESDATE", "DATEOCULAIRESBUTTON", "OCCULAIRERESULT"},
        {"ADN :", "ADNDATE", "DATEADNBUTTON", "ADNRESULTPERE"},
    };
    for (const auto &[caption, dateField, buttonName, result] : exams) {
        label(u(caption));
        auto *d = new QLineEdit(page);
        d->setObjectName(QString::fromLatin1(dateField));
        auto *b = new QPushButton(QStringLiteral("..."), page);
        b->setObjectName(QString::fromLatin1(buttonName));
        form.bindDate(d, QString::fromLatin1(dateField), b);
        grid->addWidget(d, row, 1);
        grid->addWidget(b, row, 2);
        edit(result, Typing::Capitals, 3);
        ++row;
    }
    auto *adn = new QPushButton(QStringLiteral("?"), page);
    adn->setObjectName(QStringLiteral("BUTTONEXPLICATIONCRITERESADN"));
    adn->setToolTip(u("Explication des critères ADN"));
    grid->addWidget(adn, row - 1, 4);
    QObject::connect(adn, &QPushButton::clicked, &form,
                     [&form] { form.context().spawn(form.callWindow(QStringLiteral("CriteresADN"))); });

    // Free fields: captions from the settings, 6 to 10 over their lists.
    for (int i = 1; i <= 10; ++i) {
        const QString field = QStringLiteral("CHAMPLIBRE%1").arg(i);
        auto *prompt = new QLabel(page);
        prompt->setObjectName(field + QStringLiteral(":PROMPT"));
        grid->addWidget(prompt, row, 0);
        if (i <= 5) {
            auto *e = new QLineEdit(page);
            e->setObjectName(field);
            form.bindText(e, field);
            grid->addWidget(e, row, 1, 1, 3);
        } else {
            auto *combo = new QComboBox(page);
            combo->setObjectName(field);
            for (const ChampCode &c : champsCode())
                if (QString::fromLatin1(c.champ) == field)
                    form.bindCode(combo, field, codeTable(c));
            grid->addWidget(combo, row, 1, 1, 3);
        }
        ++row;
    }
    label(u("Commentaires :"));
    auto *comments = new QPlainTextEdit(page);
    comments->setObjectName(QStringLiteral("COMMENTAIRES"));
    comments->setTabChangesFocus(true);
    form.bindMemo(comments, QStringLiteral("COMMENTAIRES"));
    grid->addWidget(comments, row, 1, 1, 4);
}

void rafraichirOngletControles(FicheReproducteur &form)
{
    const QStringList &captions = form.libellesChampsLibres();
    for (int i = 1; i <= 10; ++i)
        if (auto *l = form.findChild<QLabel *>(QStringLiteral("CHAMPLIBRE%1:PROMPT").arg(i)))
            l->setText(captions.value(i - 1));
}

} // namespace kennel
